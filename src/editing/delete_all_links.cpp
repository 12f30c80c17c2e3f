// delete_all_links.cpp
//
// Link integrity when a page is deleted. Each row is handled on its own: its
// linking page is read, the link made plain text, the page stored and the row
// deleted, so an error part way leaves every handled row done and the count
// true to what happened.
#include "editing/delete_all_links.h"

#include "app/diagnostic_log.h"
#include "editing/link_rows.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

// Undoes, one by one, the Links rows that point at a context string, changing page bytes in a
// throwaway editor and writing them back by SQL. DeleteAllLinks passes each stored field of a
// linking page to RemoveFromField, which loads it, lets RemoveLinkFromData clear the link's items
// and stores the result. PlainTextStyle supplies the look those items get. At the end the open
// datasets are requeried, so they show what the direct SQL changed.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The values are copied out of the query, so it is gone before the loop starts deleting from the
// same table.
struct TPendingRow {
  int LinkID = 0;
  QString LinkFromCS, LinkType;
};

// Loads field of the page row, removes the link, and gives back the stored
// bytes; false when the document could not be read (the page stays as stored).
bool RemoveFromField(const QByteArray& stored, int linkId, int& removed, QByteArray& rewritten) {
  rv::TRichViewEdit hidden;
  if (!LoadPageDocument(hidden, stored)) return false;
  removed = RemoveLinkFromData(*hidden.RVData(), linkId);
  if (removed == 0) return true;
  if (!StorePageDocument(hidden, rewritten)) throw std::runtime_error("the changed page cannot be stored");
  return true;
}

}  // namespace

// Changes a copy of the style, so text still using the link style keeps its look. Features not
// named here, such as bold, carry over.
int PlainTextStyle(rv::TRVStyle& style, int linkStyleNo) {
  rv::TFontInfo plain = style.TextStyles.value(linkStyleNo);
  plain.Jump = false;
  plain.Color = 0;
  plain.HoverColor = rv::clNone;
  plain.Style &= ~rv::fsUnderline;
  plain.Standard = false;
  // Looking for an equal style first lets many removed links share one entry instead of adding a
  // style for each.
  const int equal = style.FindTextStyle(plain, rv::rvscFull);
  return equal >= 0 ? equal : style.AddTextStyle(plain);
}

int RemoveLinkFromData(rv::TCustomRVData& data, int linkId) {
  rv::TRVStyle* style = data.GetRVStyle();
  if (!style) return 0;
  const QString tag = QString::number(linkId);
  int removed = 0;
  // Every item of a link made of several runs (mixed formatting) becomes plain text.
  data.ForEachItem([&](rv::TCustomRVData* d, int i) {
    rv::TCustomRVItemInfo* item = d->GetItem(i);
    // The tag alone does not decide: with linkId 12, an item tagged "12" that is no text, or whose
    // style is no hyperlink, stays as it is.
    if (!item->IsText() || !item->IsHyperlinkItem(style) || d->GetItemTag(i) != tag) return true;
    d->SetItemTag(i, QString());
    // The cast relies on the IsText test above. Each run gets a style derived from its own, so a
    // link with a bold and a normal run keeps that difference.
    static_cast<rv::TRVTextItemInfo*>(item)->TextStyleNo = PlainTextStyle(*style, item->StyleNo());
    ++removed;
    return true;
  });
  return removed;
}

// One try block surrounds the query and the loop, so the first error stops the remaining rows. It
// is logged and not passed on; the caller gets just the count reached.
int DeleteAllLinks(Tdm& dm, const QString& contextString, const std::function<void()>& processMessages) {
  MainLog().LogMessage(QStringLiteral("BEGIN JIDeleteALlLinks: ") + contextString);
  int deleted = 0;
  try {
    MainLog().LogMessage(QStringLiteral("Querying..."));
    QList<TPendingRow> rows;
    {
      zdb::TADOQuery q(nullptr, QStringLiteral("qGenericLinks"));
      q.SetConnection(dm.db);
      q.SetCommandText(QStringLiteral("select LinkID, LinkFromCS, LinkType from Links where LinkToCS=:X order by LinkFromCS"));
      q.Parameters().ParamByName(QStringLiteral("X")).SetValue(contextString);
      q.Open();
      for (q.First(); !q.Eof(); q.Next())
        rows.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString()});
    }
    MainLog().LogMessage(QStringLiteral("Query complete"));
    for (const TPendingRow& row : rows) {
      if (processMessages) processMessages();
      const bool linkToPage = row.LinkType == u"T" || row.LinkType == u"P";
      if (linkToPage) {
        MainLog().LogMessage(row.LinkType == u"T" ? QStringLiteral("TOPIC Link") : QStringLiteral("POPUP Link"));
        zdb::TADOQuery page(nullptr, QStringLiteral("qLinkingPage"));
        page.SetConnection(dm.db);
        bool popup = false;
        page.SetCommandText(QStringLiteral("select ID, RVNonscroll, RV from Topics where ContextString=:A"));
        page.Parameters().ParamByName(QStringLiteral("A")).SetValue(row.LinkFromCS);
        page.Open();
        // Popups is asked only when Topics has no such page, so a context string present in both
        // is treated as a topic.
        if (page.IsEmpty()) {
          page.Close();
          page.SetCommandText(QStringLiteral("select ID, RV from Popups where ContextString=:A"));
          page.Parameters().ParamByName(QStringLiteral("A")).SetValue(row.LinkFromCS);
          page.Open();
          popup = true;
        }
        if (page.IsEmpty()) {
          // The linking page was deleted before: nothing to write, the row still goes.
          MainLog().LogMessage(QStringLiteral("No page holds link ") + QString::number(row.LinkID) +
                               QStringLiteral(" any more: ") + row.LinkFromCS);
        } else {
          const int id = page.FieldByName(QStringLiteral("ID")).AsInteger();
          MainLog().LogMessage((popup ? QStringLiteral("Removing links for Popup=") : QStringLiteral("Removing links for Topic=")) +
                               row.LinkFromCS);
          // A topic has two documents and the link may sit in either, so both are searched.
          const QStringList fields = popup ? QStringList{QStringLiteral("RV")}
                                           : QStringList{QStringLiteral("RVNonscroll"), QStringLiteral("RV")};
          for (const QString& field : fields) {
            int removed = 0;
            QByteArray rewritten;
            if (!RemoveFromField(page.FieldByName(field).AsBytes(), row.LinkID, removed, rewritten)) {
              MainLog().LogWarning(QStringLiteral("DeleteAllLinks: the ") + field + QStringLiteral(" of ") + row.LinkFromCS +
                                   QStringLiteral(" cannot be read; left as stored"));
              continue;
            }
            MainLog().LogMessage(field + QStringLiteral(" Deleted these links from ") + row.LinkFromCS + QStringLiteral(" = ") + QString::number(removed));
            // Without a removed item, rewritten is still empty; storing it would wipe the field.
            if (removed == 0) continue;
            // The column name is joined into the SQL because a parameter cannot stand for a
            // column; it comes from the fixed lists above.
            dm.db->Execute((popup ? QStringLiteral("UPDATE Popups SET ") : QStringLiteral("UPDATE Topics SET ")) + field +
                               QStringLiteral(" = ? WHERE ID = ?"),
                           {rewritten, id});
          }
        }
      }
      // Comes after the page update: if that throws, the row remains and a later run can find the
      // link again.
      dm.db->Execute(QStringLiteral("DELETE FROM Links WHERE LinkID = ?"), {row.LinkID});
      ++deleted;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("DeleteAllLinks exception: ") + What(e));
  }
  // Runs after an error too, as earlier rows have already changed the database. Each dataset has
  // its own try, so one failing requery does not keep the others from theirs.
  for (zdb::TDataSet* d : {static_cast<zdb::TDataSet*>(dm.dsT), static_cast<zdb::TDataSet*>(dm.dsP),
                           static_cast<zdb::TDataSet*>(dm.dsLinks)}) {
    try {
      // A dataset with an edit under way is not in Browse and is skipped, so its unsaved values
      // are not disturbed.
      if (d && d->Active() && d->State() == zdb::DsState::Browse) d->Requery();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("DeleteAllLinks exception: ") + What(e));
    }
  }
  return deleted;
}

}  // namespace zeruzi
