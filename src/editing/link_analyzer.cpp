// link_analyzer.cpp
//
// The walk of the link analyzer. The Links table and the titles of all topics
// and popups are read once into memory, so a page costs one row read and the
// document walk; repairs go to the table at once and into the copy in memory.
// Each page's non-scrolling region is analysed before its body, cells in
// document order; the runs of one link (one LinkID on neighbouring items of a
// paragraph, as mixed formatting leaves it) are one reported link. A heading
// without a page of its own is compiled into no page, and a link to it opens
// the first page below it that has one: such a link is good, and says which
// page it opens, only when there is one.
#include "editing/link_analyzer.h"

#include <QHash>

#include <algorithm>
#include <map>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/link_rows.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(english));
}

struct TPageRef {
  int ID = 0, ParentID = 0, Sequence = 0;
  QString Title, ContextString;
  bool Referenced = false;
  // A heading without a page of its own (not editable, no outside file).
  bool HeadingWithoutPage = false;
  int Depth = 0;  // in the contents tree, set by ContentsOrder
};

// One link as it appears in a document: the tag and the text of its runs.
struct TFoundLink {
  QString Tag, Text;
};

class TAnalyzer {
 public:
  TAnalyzer(Tdm& dm, const TLinkAnalyzerOptions& options, TLinkAnalysis& result)
      : FDm(dm), FOptions(options), FResult(result) {}

  void Run(const std::function<bool(const QString&)>& progress) {
    LoadLinks();
    // Target titles and headings are the project's, in a translation run too.
    QList<TPageRef> topics = LoadPages(FDm.db,
                                       QStringLiteral("select ID, ParentID, Sequence, Title, ContextString, ReferencedProject, "
                                                      "PageType, Properties from Topics"),
                                       true, &FTopicTitles);
    NoteHeadingsWithoutPages(topics);
    QList<TPageRef> popups = LoadPages(FDm.db, QStringLiteral("select ID, 0, 0, Title, ContextString, 0 from Popups order by Title, ID"),
                                       false, &FPopupTitles);
    if (Translation()) {
      if (!FDm.dbTr || !FDm.dbTr->Connected()) throw std::runtime_error("no translation is open");
      topics = LoadPages(FDm.dbTr,
                         QStringLiteral("select ID, ParentID, Sequence, TranslatedTitle, ContextString, ReferencedProject "
                                        "from TranslatedTopics where TrLanguage=:L"),
                         true, nullptr);
      popups = LoadPages(FDm.dbTr,
                         QStringLiteral("select ID, 0, 0, TranslatedTitle, ContextString, 0 from TranslatedPopups "
                                        "where TrLanguage=:L order by TranslatedTitle, ID"),
                         false, nullptr);
    }
    MainLog().LogMessage(QStringLiteral("TOPICS"));
    for (const TPageRef& page : ContentsOrder(topics)) {
      if (page.Referenced) continue;  // pages of other projects are theirs to check
      if (progress && !progress(page.Title)) return Stop();
      AnalysePage(page, false);
    }
    FResult.HasPopups = !popups.isEmpty();
    for (const TPageRef& page : popups) {
      if (progress && !progress(page.Title)) return Stop();
      AnalysePage(page, true);
    }
    if (!Translation()) RemoveRowsOfMissingPages();
  }

 private:
  void Stop() {
    FResult.Cancelled = true;
    MainLog().LogMessage(QStringLiteral("Link analyzer cancelled"));
  }

  // Every link found in a document now names that document's page; a row
  // that still names a page no longer in the project belongs to no document
  // (its page was deleted) and would only be reported by the project check.
  void RemoveRowsOfMissingPages() {
    for (const TLinkRow& row : std::as_const(FLinks)) {
      if (FTopicTitles.contains(row.LinkFromCS) || FPopupTitles.contains(row.LinkFromCS)) continue;
      FDm.db->Execute(QStringLiteral("DELETE FROM Links WHERE LinkID = ?"), {row.LinkID});
      ++FResult.RemovedOrphans;
      MainLog().LogWarning(QStringLiteral("LINK of a deleted page removed: LinkID=") + QString::number(row.LinkID) +
                           QStringLiteral(", LinkFromCS=") + row.LinkFromCS);
    }
  }

  void LoadLinks() {
    zdb::TADOQuery q(nullptr, QStringLiteral("qAnalyzerLinks"));
    q.SetConnection(FDm.db);
    q.SetCommandText(QStringLiteral("select LinkID, LinkFromCS, LinkToCS, LinkType, HelpFile, Bookmark from Links"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      TLinkRow row;
      row.LinkID = q.Fields(0).AsInteger();
      row.LinkFromCS = q.Fields(1).AsString();
      row.LinkToCS = q.Fields(2).AsString();
      row.LinkType = q.Fields(3).AsString().trimmed().toUpper();
      row.HelpFile = q.Fields(4).AsString();
      row.Bookmark = q.Fields(5).AsString();
      FLinks.insert(row.LinkID, row);
    }
  }

  bool Translation() const { return !FOptions.TranslationLanguage.isEmpty(); }

  // A heading without a page of its own is compiled into no page: a link to
  // it opens the first page below it that has one. Keeps, for each such
  // heading, that page's title, or nothing when no page below it has one.
  void NoteHeadingsWithoutPages(const QList<TPageRef>& pages) {
    const QList<TPageRef> ordered = ContentsOrder(pages);
    for (int i = 0; i < ordered.size(); ++i) {
      if (!ordered[i].HeadingWithoutPage) continue;
      QString opens;
      for (int j = i + 1; j < ordered.size() && ordered[j].Depth > ordered[i].Depth; ++j) {
        if (ordered[j].HeadingWithoutPage) continue;
        opens = ordered[j].Title;
        break;
      }
      FHeadingOpens.insert(ordered[i].ContextString, opens);
    }
  }

  // The pages sql selects (ID, ParentID, Sequence, title, context string,
  // referenced project, and for the project's topics PageType and
  // Properties); titles (when given) gets each context string's title.
  QList<TPageRef> LoadPages(zdb::TADOConnection* connection, const QString& sql, bool topics,
                            QHash<QString, QString>* titles) {
    QList<TPageRef> pages;
    zdb::TADOQuery q(nullptr, QStringLiteral("qAnalyzerPages"));
    q.SetConnection(connection);
    q.SetCommandText(sql);
    if (sql.contains(u":L")) q.Parameters().ParamByName(QStringLiteral("L")).SetValue(FOptions.TranslationLanguage);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      TPageRef page;
      page.ID = q.Fields(0).AsInteger();
      page.ParentID = q.Fields(1).AsInteger();
      page.Sequence = q.Fields(2).AsInteger();
      page.Title = q.Fields(3).AsString();
      page.ContextString = q.Fields(4).AsString();
      page.Referenced = topics && q.Fields(5).AsInteger() != 0;
      if (q.FieldCount() > 7) {
        TPropertyStore store;
        store.LoadFromStoredBytes(q.Fields(7).AsBytes());
        page.HeadingWithoutPage = q.Fields(6).AsString() != QLatin1String("T") &&
                                  store.Item(PageProp::EditableHeading) != QLatin1String("Yes") &&
                                  store.Item(PageProp::IsExternalFile) != QLatin1String("Yes");
      }
      if (titles) titles->insert(page.ContextString, page.Title);
      pages.append(page);
    }
    return pages;
  }

  // Depth first as the contents tree shows the topics: children by Sequence;
  // a topic whose parent is gone comes after the tree rather than not at all.
  static QList<TPageRef> ContentsOrder(const QList<TPageRef>& topics) {
    QHash<int, int> indexOfId;
    for (int i = 0; i < topics.size(); ++i) indexOfId.insert(topics[i].ID, i);
    std::map<int, QList<int>> children;
    QList<int> roots, orphans;
    for (int i = 0; i < topics.size(); ++i) {
      const int parent = topics[i].ParentID;
      if (parent == 0) roots << i;
      else if (indexOfId.contains(parent) && parent != topics[i].ID) children[parent] << i;
      else orphans << i;
    }
    const auto bySequence = [&](int a, int b) {
      return topics[a].Sequence != topics[b].Sequence ? topics[a].Sequence < topics[b].Sequence : topics[a].ID < topics[b].ID;
    };
    std::sort(roots.begin(), roots.end(), bySequence);
    std::sort(orphans.begin(), orphans.end(), bySequence);
    for (auto& [id, list] : children) std::sort(list.begin(), list.end(), bySequence);
    QList<TPageRef> ordered;
    QList<bool> seen(topics.size(), false);
    std::function<void(int, int)> visit = [&](int i, int depth) {
      if (seen[i]) return;  // a cycle of parents must not loop
      seen[i] = true;
      ordered << topics[i];
      ordered.last().Depth = depth;
      const auto it = children.find(topics[i].ID);
      if (it == children.end()) return;
      for (int child : it->second) visit(child, depth + 1);
    };
    for (int i : roots) visit(i, 0);
    for (int i : orphans) visit(i, 0);
    for (int i = 0; i < topics.size(); ++i) visit(i, 0);  // members of a parent cycle
    return ordered;
  }

  void AnalysePage(const TPageRef& page, bool popup) {
    MainLog().LogMessage(page.Title);
    zdb::TADOQuery q(nullptr, QStringLiteral("qAnalyzerPage"));
    if (Translation()) {
      q.SetConnection(FDm.dbTr);
      q.SetCommandText(popup ? QStringLiteral("select RVTranslation from TranslatedPopups where ID=:A and TrLanguage=:L")
                             : QStringLiteral("select RVNonscrollTranslation, RVTranslation from TranslatedTopics "
                                              "where ID=:A and TrLanguage=:L"));
      q.Parameters().ParamByName(QStringLiteral("L")).SetValue(FOptions.TranslationLanguage);
    } else {
      q.SetConnection(FDm.db);
      q.SetCommandText(popup ? QStringLiteral("select RV from Popups where ID=:A")
                             : QStringLiteral("select RVNonscroll, RV from Topics where ID=:A"));
    }
    q.Parameters().ParamByName(QStringLiteral("A")).SetValue(page.ID);
    q.Open();
    if (q.IsEmpty()) {
      MainLog().LogWarning((popup ? QStringLiteral("Could not locate dm.dsPGeneric record: ")
                                  : QStringLiteral("Could not locate dm.X record: ")) +
                           QString::number(page.ID));
      return;
    }
    ++FResult.PagesChecked;
    TAnalysedPage analysed;
    analysed.Popup = popup;
    analysed.Title = page.Title;
    analysed.ContextString = page.ContextString;
    for (int f = 0; f < q.FieldCount(); ++f) {
      FEditor.Clear();
      if (!LoadPageDocument(FEditor, q.Fields(f).AsBytes()))
        MainLog().LogWarning(QStringLiteral("Link analyzer: a document of ") + page.Title + QStringLiteral(" cannot be read"));
      for (const TFoundLink& link : LinksOf(FEditor)) AnalyseLink(link, page.ContextString, analysed);
    }
    if (!analysed.Links.isEmpty()) FResult.Pages.append(analysed);
  }

  static QList<TFoundLink> LinksOf(rv::TRichViewEdit& editor) {
    QList<TFoundLink> links;
    rv::TRVStyle* style = editor.Style();
    const rv::TCustomRVData* lastData = nullptr;
    int lastItem = -2;
    editor.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      const rv::TCustomRVItemInfo* item = d->GetItem(i);
      if (!item->IsHyperlinkItem(style)) return true;
      const QString tag = d->GetItemTag(i);
      const QString text = item->IsText() ? d->GetItemText(i) : QString();
      const bool sameLink = d == lastData && i == lastItem + 1 && !links.isEmpty() && links.last().Tag == tag &&
                            !d->IsParaStart(i);
      if (sameLink) links.last().Text += text;
      else links.append({tag, text});
      lastData = d;
      lastItem = i;
      return true;
    });
    return links;
  }

  void Report(TAnalysedPage& page, const QString& code, const QString& text, const QString& linksTo,
              const QString& analysis, bool good) {
    const TLinkGroup group = LinkGroupOfCode(code);
    (good ? FResult.Good : FResult.Bad)[group]++;
    if (good && FOptions.BrokenOnly) return;
    MainLog().LogMessage(QStringLiteral("  ") + code + QStringLiteral(" LinkText=") + text + QStringLiteral(", LinksTo=") +
                         linksTo + QStringLiteral(", Analysis=") + analysis);
    page.Links.append({code, text, linksTo, analysis, good});
  }

  void AnalyseLink(const TFoundLink& link, const QString& pageCS, TAnalysedPage& page) {
    const bool hasText = !link.Text.trimmed().isEmpty();
    const std::optional<int> id = LinkIdOfTag(link.Tag);
    if (!id) {
      if (!hasText) return;
      MainLog().LogMessage(QStringLiteral("Bad link, selected text = ") + link.Text);
      Report(page, QStringLiteral("T"), link.Text, {},
             Text("IDS_PASTED_LINK", "This link does not link to anything. It may be a pasted link from MS Word."), false);
      return;
    }
    auto it = FLinks.find(*id);
    if (it == FLinks.end()) {
      if (hasText) Report(page, QStringLiteral("T"), link.Text, {}, Text("IDS_LINK_NO_LONGER_EXISTS", "This link no longer exists."), false);
      return;
    }
    TLinkRow& row = *it;
    if (row.LinkFromCS != pageCS) {
      FDm.db->Execute(QStringLiteral("UPDATE Links SET LinkFromCS = ? WHERE LinkID = ?"), {pageCS, row.LinkID});
      row.LinkFromCS = pageCS;
      ++FResult.RepairedFromCS;
      MainLog().LogWarning(QStringLiteral("LINK FROMCS was damaged - repaired."));
    }
    if (row.LinkType == u"X" || !hasText) return;
    const QString verified = Text("IDS_VERIFIED_OK", "Verified OK");
    const QString gone = Text("IDS_DESTINATION_PAGE_NO_LONGER_EXISTS", "The destination page no longer exists.");
    const QString manually = Text("IDS_NOT_VERIFIED_PLEASE_CHECK_MANUALLY", "Check URLs manually.");
    const bool topic = row.LinkType == u"T", popup = row.LinkType == u"P";
    if ((topic || popup) && !row.HelpFile.trimmed().isEmpty()) {
      // A page of another help file: this project cannot tell whether it exists.
      Report(page, popup ? QStringLiteral("P") : QStringLiteral("T"), link.Text, row.HelpFile + QStringLiteral("::") + row.LinkToCS,
             manually, true);
      return;
    }
    if (topic) {
      const QString code = row.Bookmark.isEmpty() ? QStringLiteral("T") : QStringLiteral("TB");
      const auto target = FTopicTitles.constFind(row.LinkToCS);
      const auto heading = FHeadingOpens.constFind(row.LinkToCS);
      if (target == FTopicTitles.constEnd()) {
        Report(page, code, link.Text, row.LinkToCS, gone, false);
      } else if (heading == FHeadingOpens.constEnd()) {
        Report(page, code, link.Text, *target, verified, true);
      } else if (heading->isEmpty()) {
        Report(page, code, link.Text, *target,
               Text("IDS_LINK_TO_HEADING_WITHOUT_PAGE",
                    "The heading has no page of its own and no page below it: the link leads nowhere."),
               false);
      } else {
        Report(page, code, link.Text, *target, LoadStrWV(QStringLiteral("IDS_LINK_OPENS_FIRST_PAGE_BELOW"), *heading), true);
      }
    } else if (popup) {
      const auto target = FPopupTitles.constFind(row.LinkToCS);
      const auto asTopic = FTopicTitles.constFind(row.LinkToCS);
      if (target != FPopupTitles.constEnd()) {
        Report(page, QStringLiteral("P"), link.Text, *target, verified, true);
      } else if (asTopic != FTopicTitles.constEnd()) {
        FDm.db->Execute(QStringLiteral("UPDATE Links SET LinkType = 'T' WHERE LinkID = ?"), {row.LinkID});
        row.LinkType = QStringLiteral("T");
        ++FResult.RepairedType;
        MainLog().LogWarning(QStringLiteral("LINK Type was damaged - changed from Popup to Topic."));
        Report(page, QStringLiteral("T"), link.Text, *asTopic, verified, true);
      } else {
        Report(page, QStringLiteral("P"), link.Text, row.LinkToCS, gone, false);
      }
    } else if (row.LinkType == u"I") {
      Report(page, QStringLiteral("I"), link.Text, row.LinkToCS, manually, true);
    } else if (row.LinkType == u"M") {
      Report(page, QStringLiteral("M"), link.Text, row.LinkToCS, verified, true);
    }
  }

  Tdm& FDm;
  const TLinkAnalyzerOptions& FOptions;
  TLinkAnalysis& FResult;
  QHash<int, TLinkRow> FLinks;
  QHash<QString, QString> FTopicTitles, FPopupTitles;
  // Headings without a page of their own: the title of the page a link to each opens.
  QHash<QString, QString> FHeadingOpens;
  rv::TRichViewEdit FEditor;  // one hidden editor, reused for every document
};

}  // namespace

TLinkGroup LinkGroupOfCode(const QString& code) {
  if (code == u"P") return lgPopups;
  if (code == u"I") return lgInternet;
  if (code == u"M") return lgMacro;
  return lgTopics;
}

TLinkAnalysis AnalyzeProjectLinks(Tdm& dm, const TLinkAnalyzerOptions& options,
                                  const std::function<bool(const QString& title)>& progress) {
  MainLog().LogMessage(QStringLiteral("BEGIN AnalyzeProjectLinks"));
  TLinkAnalysis result;
  result.Started = QDateTime::currentDateTime();
  result.ProjectName = plIni.ProjectName;
  result.TranslationLanguage = options.TranslationLanguage;
  // The repairs of one run are written together: one commit instead of one
  // per row. An error part way still commits what was repaired before it.
  bool ownTransaction = false;
  try {
    ownTransaction = !dm.db->InTransaction();
    if (ownTransaction) dm.db->BeginTrans();
    TAnalyzer(dm, options, result).Run(progress);
  } catch (const std::exception& e) {
    result.Error = What(e);
    MainLog().LogError(QStringLiteral("mnuLinkAnalyzerClick exception: ") + result.Error);
  }
  try {
    if (ownTransaction && dm.db->InTransaction()) dm.db->CommitTrans();
  } catch (const std::exception& e) {
    if (result.Error.isEmpty()) result.Error = What(e);
    MainLog().LogError(QStringLiteral("mnuLinkAnalyzerClick exception: ") + What(e));
  }
  MainLog().LogMessage(QStringLiteral("END AnalyzeProjectLinks"));
  return result;
}

}  // namespace zeruzi
