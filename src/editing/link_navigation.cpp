// link_navigation.cpp
//
// The rows behind a link, read afresh for each follow and each hover, so a
// target renamed or deleted a moment ago is seen as it is now; a referenced
// page's rows come from its own project's Links.
#include "editing/link_navigation.h"

#include "app/ui_texts.h"
#include "editing/link_rows.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

// Gives the ID of the first row with this context string in dm's database, or 0 when there is
// none. The table name is joined into the SQL because a parameter can't stand for a table, so pass
// only fixed names, as ResolveLink does; the context string is bound.
int PageIdOf(Tdm& dm, const QString& table, const QString& contextString) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qLinkTarget"));
  q.SetConnection(dm.db);
  q.SetCommandText(QStringLiteral("select ID from ") + table + QStringLiteral(" where ContextString=:A"));
  q.Parameters().ParamByName(QStringLiteral("A")).SetValue(contextString);
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

// Reads from referencedLinks when it is given and open, otherwise from the project's Links. A tag
// that is no link id and an id without a row both give nullopt, so callers can't tell them apart.
std::optional<TLinkRow> RowOfTag(Tdm& dm, const QString& tag, zdb::TDataSet* referencedLinks) {
  const std::optional<int> id = LinkIdOfTag(tag);
  if (!id) return std::nullopt;
  if (!referencedLinks || !referencedLinks->Active()) return ReadLinkRow(dm, *id);
  // Locate moves the cursor of the caller's dataset. A miss doesn't fall back to the project's
  // Links, where the same number could belong to another link.
  if (!referencedLinks->Locate(QStringLiteral("LinkID"), *id)) return std::nullopt;
  const auto text = [referencedLinks](const char* name) {
    // A column the dataset lacks reads as empty text instead of failing.
    zdb::TField* field = referencedLinks->FindField(QString::fromLatin1(name));
    return field ? field->AsString() : QString();
  };
  TLinkRow row;
  row.LinkID = *id;
  row.LinkFromCS = text("LinkFromCS");
  row.LinkToCS = text("LinkToCS");
  row.LinkType = text("LinkType");
  row.HelpFile = text("HelpFile");
  row.Window = text("Window");
  row.Frame = text("Frame");
  row.Bookmark = text("Bookmark");
  row.HtmlPopupWidth = text("HtmlPopupWidth");
  return row;
}

}  // namespace

// Without a row the result keeps its defaults. For a topic or popup whose page is gone, Kind is
// still set and PageId is 0.
TLinkDestination ResolveLink(Tdm& dm, const QString& tag, zdb::TDataSet* referencedLinks) {
  TLinkDestination d;
  const std::optional<TLinkRow> row = RowOfTag(dm, tag, referencedLinks);
  if (!row) return d;
  d.LinkID = row->LinkID;
  d.Target = row->LinkToCS;
  d.Bookmark = row->Bookmark;
  if (row->LinkType == u"T") {
    d.Kind = TLinkDestination::Topic;
    d.PageId = PageIdOf(dm, QStringLiteral("Topics"), row->LinkToCS);
  } else if (row->LinkType == u"P") {
    d.Kind = TLinkDestination::Popup;
    d.PageId = PageIdOf(dm, QStringLiteral("Popups"), row->LinkToCS);
  } else if (row->LinkType == u"I") {
    d.Kind = TLinkDestination::Internet;
  } else {
    // Macro and expandable links land here, with Target and Bookmark copied raw; for an "X" row
    // these are a picture and the hidden state, not a page and an anchor.
    d.Kind = TLinkDestination::Other;
  }
  return d;
}

QString LinkHoverText(Tdm& dm, const QString& tag, zdb::TDataSet* referencedLinks) {
  const std::optional<TLinkRow> row = RowOfTag(dm, tag, referencedLinks);
  if (!row)
    return GetUITextOrDefault(QStringLiteral("IDS_THIS_LINK_IS_BROKEN"),
                              QStringLiteral("This link is broken. Please right-click and select Delete Link then re-create it"));
  // Must come before the general text, which would show the switch's picture as a destination.
  if (row->LinkType == u"X")
    return GetUITextOrDefault(QStringLiteral("IDS_EXPANDABLE_PARAGRAPH"), QStringLiteral("Expandable Paragraph")) + u'#' +
           QString::number(row->LinkID);
  // With the English text, link 12 to Intro with bookmark Top reads "[12] - You can press Ctrl +
  // Click to go to: Intro#Top".
  QString text = u'[' + QString::number(row->LinkID) + QStringLiteral("] - ") +
                 GetUITextOrDefault(QStringLiteral("IDS_CTRL_CLICK_TO_FOLLOW_LINK"),
                                    QStringLiteral("You can press Ctrl + Click to go to:")) +
                 u' ' + row->LinkToCS;
  if (!row->Bookmark.isEmpty()) text += u'#' + row->Bookmark;
  return text;
}

QString LinkEditorHint(Tdm& dm, const QString& tag, zdb::TDataSet* referencedLinks) {
  const std::optional<TLinkRow> row = RowOfTag(dm, tag, referencedLinks);
  if (!row)
    return GetUITextOrDefault(QStringLiteral("IDS_THIS_LINK_IS_BROKEN"),
                              QStringLiteral("This link is broken. Please right-click and select Delete Link then re-create it"));
  return row->Bookmark.isEmpty() ? row->LinkToCS : row->LinkToCS + u'#' + row->Bookmark;
}

// The newest entry is at the front, so trimming from the back drops the oldest. Repeated visits
// are kept as separate entries.
void TNavigationHistory::Record(const TEntry& entry) {
  FEntries.prepend(entry);
  while (FEntries.size() > kEntries) FEntries.removeLast();
}

}  // namespace zeruzi
