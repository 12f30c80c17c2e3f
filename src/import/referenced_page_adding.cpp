// referenced_page_adding.cpp
//
// Adding referenced pages: each chosen page is posted in three steps (the
// identifying fields, the copied content, the exclusion flags), so a failing
// copy still leaves a row that references the page and that the next refresh
// fills. The chosen project is only read. The document check reads each added
// page's documents into a scratch document and only reports: a referenced
// page keeps its link numbers and image names, which compiles resolve in its
// own project.
#include "import/referenced_page_adding.h"

#include <QHash>
#include <QStringList>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "import/page_row_copy.h"
#include "import/tq_dm2.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvitem.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Topic fields taken over unchanged in AddPage's second step. HelpID, ContextString, Title,
// ParentID, Sequence, PageType and BrowseID are missing on purpose: the first step sets them, some
// with replaced values, and listing HelpID here would bring a clashing number back.
const QStringList kTopicCopied = {
    QStringLiteral("FileName"),        QStringLiteral("SearchKeys"),     QStringLiteral("HLPContentsJump"),
    QStringLiteral("CHMContentsJump"), QStringLiteral("MarkAsNew"),      QStringLiteral("Filter"),
    QStringLiteral("Level"),           QStringLiteral("MergeFile"),      QStringLiteral("ModifiedDateTime"),
    QStringLiteral("Completed"),       QStringLiteral("PrimaryEditor"),  QStringLiteral("ExternalOnly"),
    QStringLiteral("BrowseName"),      QStringLiteral("Version"),        QStringLiteral("CompileFor"),
    QStringLiteral("Revised"),         QStringLiteral("UserFlag"),       QStringLiteral("UserField"),
    QStringLiteral("RtfNeedsWriting"), QStringLiteral("HtmlNeedsWriting"), QStringLiteral("Properties"),
    QStringLiteral("Rtf"),             QStringLiteral("RtfNonscroll"),   QStringLiteral("RtfPrepared"),
    QStringLiteral("Html"),            QStringLiteral("HtmlNonscroll"),  QStringLiteral("HtmlPrepared"),
    QStringLiteral("Bookmarks"),       QStringLiteral("RV"),             QStringLiteral("RVNonscroll"),
    QStringLiteral("BuildTags")};

// The popup counterpart. ReadOnly is copied here from the source page, while for topics AddPage
// sets it to true itself.
const QStringList kPopupCopied = {
    QStringLiteral("FileName"),        QStringLiteral("SearchKeys"),     QStringLiteral("Filter"),
    QStringLiteral("ModifiedDateTime"), QStringLiteral("Completed"),     QStringLiteral("PrimaryEditor"),
    QStringLiteral("PlainText"),       QStringLiteral("ReadOnly"),       QStringLiteral("ExternalOnly"),
    QStringLiteral("Version"),         QStringLiteral("CompileFor"),     QStringLiteral("Revised"),
    QStringLiteral("UserFlag"),        QStringLiteral("UserField"),      QStringLiteral("RtfNeedsWriting"),
    QStringLiteral("HtmlNeedsWriting"), QStringLiteral("Properties"),    QStringLiteral("Rtf"),
    QStringLiteral("RtfPrepared"),     QStringLiteral("Html"),           QStringLiteral("Plain"),
    QStringLiteral("Bookmarks"),       QStringLiteral("RV"),             QStringLiteral("RVNonscroll"),
    QStringLiteral("BuildTags")};

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString F(zdb::TDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)).AsString(); }

// True when some row of the open data set has value in the field; the cursor
// is left where it was.
bool Exists(zdb::TDataSet& rows, const QString& field, const QVariant& value) {
  const int index = rows.FieldByName(field).Index();
  // This is a linear pass that stops at the first match, reading by row number instead of moving
  // the cursor. With 2000 topics in the project, adding 50 pages can mean about 100,000
  // comparisons for the help ids alone.
  for (int row = 0; row < rows.RecordCount(); ++row) {
    if (rows.RowValue(row, index) == value) return true;
  }
  return false;
}

// Does one run and holds references only, so the arguments must outlive it. Three data sets of the
// chosen module have fixed jobs during the run: dsVTDb stands on the page being copied, dsA holds
// the links for the document check, and dsX is reopened for the keywords of each topic. Using one
// of them for something else inside the loop would lose the current page or the links.
class TAdder {
 public:
  TAdder(Tdm& store, Tdm2& chosen, const TAddReferencedPagesRequest& request, TAddReferencedPagesResult& result)
      : FStore(store), FChosen(chosen), FRequest(request), FResult(result) {}

  void Run() {
    zdb::TDataSet& source = *FChosen.dsVTDb;
    // The wizard filled its tree from this same data set. Opening it again reads the pages as they
    // are now, not as they were when the tree was built.
    source.Close();
    source.SetConnection(FChosen.db2);
    source.SetCommandText(FRequest.topics ? QStringLiteral("select * from Topics order by ParentID, Sequence")
                                          : QStringLiteral("select * from Popups order by Title"));
    source.Parameters().Clear();
    source.Open();
    Log(kLogHeading, QStringLiteral("  ") + LoadStrWV(QStringLiteral("IDS_REFERENCED_PROJECT"), FRequest.projectName) +
                         QStringLiteral(". ") +
                         LoadStrWV(CountedKey(FRequest.topics ? QStringLiteral("IDS_ADDING_TOPICS")
                                                              : QStringLiteral("IDS_ADDING_POPUPS"),
                                              FRequest.sourceIds.size()),
                                   QString::number(FRequest.sourceIds.size())) +
                         QStringLiteral("  "));
    Log(kLogRule, QString());
    // The links are opened once, before the loop, because CheckDocument looks them up for each
    // page added.
    zdb::TDataSet& links = *FChosen.dsA;
    links.Close();
    links.SetConnection(FChosen.db2);
    links.SetCommandText(QStringLiteral("select * from Links order by LinkID"));
    links.Parameters().Clear();
    links.Open();
    // New topics are numbered after the highest existing Sequence. With 1, 2 and 7 in the table
    // the first new topic gets 8; with an empty table the start value 1 is raised to 2. Popups
    // have no such order, and their value is not used.
    int sequence = 1;
    if (FRequest.topics) {
      zdb::TDataSet& dsT = *FStore.dsT;
      const int index = dsT.FieldByName(QStringLiteral("Sequence")).Index();
      for (int row = 0; row < dsT.RecordCount(); ++row) sequence = std::max(sequence, dsT.RowValue(row, index).toInt());
      ++sequence;
    }
    for (int sourceId : FRequest.sourceIds) {
      FStore.ProcessMessages();
      // A page deleted in the chosen project since the tree was loaded is passed over and uses up
      // no Sequence. If the second of three topics is gone, the other two still get 8 and 9.
      if (!source.Locate(QStringLiteral("ID"), sourceId)) continue;
      AddPage(source, sequence);
      if (FRequest.topics) ++sequence;
    }
    MainLog().LogMessage(FRequest.topics ? QStringLiteral("Finished Importing Topics")
                                         : QStringLiteral("Finished Importing Popups"));
  }

 private:
  void Log(int style, const QString& text) { FResult.log.append({style, text}); }

  // Expects source to stand on the page to add. An exception before the try block leaves this
  // method and ends the whole run; one inside it is logged and the next page follows. The clashes
  // are settled before the insert, so that the row is posted with its final help id and context
  // string.
  void AddPage(zdb::TDataSet& source, int sequence) {
    const bool topics = FRequest.topics;
    zdb::TDataSet& rows = topics ? *FStore.dsT : *FStore.dsP;
    const QString title = F(source, "Title");
    MainLog().LogMessage((topics ? QStringLiteral("Importing Topic Page: ") : QStringLiteral("Importing Popup Page: ")) +
                         title);
    if (topics)
      Log(kLogLine, LoadStrWV(F(source, "PageType") == u"T" ? QStringLiteral("IDS_ADDING_TOPIC")
                                                             : QStringLiteral("IDS_ADDING_HEADING"),
                              title));
    else
      Log(kLogLine, QStringLiteral("Adding Popup \"") + title + u'"');

    int helpId = source.FieldByName(QStringLiteral("HelpID")).AsInteger();
    // The clash is looked for in the table of the same kind only: a topic is compared with topics,
    // a popup with popups. Pages added earlier in this run count as well, since their rows are
    // already in that table.
    if (Exists(rows, QStringLiteral("HelpID"), helpId)) {
      const int old = helpId;
      helpId = topics ? FStore.GetNextHelpID() : FStore.GetNextPopupHelpID();
      Log(kLogWarning, LoadStrWV(QStringLiteral("IDS_WARNING_HELPID_ALREADY_EXISTS"), QString::number(old)) + u' ' +
                           LoadStrWV(QStringLiteral("IDS_WARNING_HELPID_REPLACED"), QString::number(helpId)));
    }
    QString contextString = F(source, "ContextString");
    if (Exists(rows, QStringLiteral("ContextString"), contextString)) {
      const QString old = contextString;
      // The replacement is built with the help id just settled, so this block must stay after the
      // HelpID check.
      contextString = FStore.GetContextString(old, QString::number(helpId));
      Log(kLogWarning,
          LoadStrWV(QStringLiteral("IDS_WARNING_CONTEXTSTRING_ALREADY_EXISTS"), old) + u' ' +
              LoadStrWV(QStringLiteral("IDS_WARNING_CONTEXTSTRING_REPLACED"), contextString));
    }

    rows.Insert();
    if (topics) {
      rows.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(55);
      rows.FieldByName(QStringLiteral("PageType")).SetAsString(F(source, "PageType"));
      rows.FieldByName(QStringLiteral("Sequence")).SetAsInteger(sequence);
      // BrowseID follows the final help id, not the one the page has in its own project.
      rows.FieldByName(QStringLiteral("BrowseID")).SetAsString(QString::number(helpId));
    }
    rows.FieldByName(QStringLiteral("HelpID")).SetAsInteger(helpId);
    // A provisional parent: the second step sets the real one. If that step fails, the page is
    // left at the top level.
    rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(0);
    rows.FieldByName(QStringLiteral("ContextString")).SetAsString(contextString);
    rows.FieldByName(QStringLiteral("Title")).SetAsString(title);
    rows.FieldByName(QStringLiteral("ReferencedProject")).SetAsInteger(FRequest.registerId);
    // Together with ReferencedProject this is the row's tie to its original, so it takes the
    // page's ID in the chosen project, not the new one.
    rows.FieldByName(QStringLiteral("ReferencedID")).SetAsInteger(source.FieldByName(QStringLiteral("ID")).AsInteger());
    rows.Post();
    // The ID can be read only after Post, since nothing here assigns it. It goes into newIds at
    // once, so the list also holds pages whose content copy fails later.
    const int newId = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    FResult.newIds << newId;

    zdb::TDataSet& reg = *FStore.dsRegister;
    // The counter goes up as soon as the row exists, whatever becomes of the copy. A missing
    // register row skips the count but not the page.
    if (reg.Locate(QStringLiteral("ID"), FRequest.registerId)) {
      const QString used = topics ? QStringLiteral("UsedTopics") : QStringLiteral("UsedPopups");
      reg.Edit();
      reg.FieldByName(used).SetAsInteger(reg.FieldByName(used).AsInteger() + 1);
      reg.Post();
    }
    const int sourceParent = source.FieldByName(QStringLiteral("ParentID")).AsInteger();
    // Noted before the copy is tried, so the children of a page whose copy fails still find their
    // parent.
    FNewIdOf.insert(source.FieldByName(QStringLiteral("ID")).AsInteger(), newId);

    try {
      // Edit works on the current row, so the cursor is first put on the new one by its ID;
      // otherwise another page could be overwritten.
      if (!rows.Locate(QStringLiteral("ID"), newId)) throw std::runtime_error("the new row was not found");
      rows.Edit();
      // If source page 12 has parent 5, and 5 was added as 301, page 12 goes below 301. If 5 was
      // not chosen, the lookup gives 0 and page 12 goes to the top level, even when below is set.
      // This relies on parents coming before their children in sourceIds.
      int parent = 0;
      if (sourceParent != 0)
        parent = FNewIdOf.value(sourceParent, 0);
      else if (FRequest.below)
        parent = FRequest.targetPageId;
      // Popups are a flat list, so their parent is 0 in any case.
      rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(topics ? parent : 0);
      CopyFields(source, rows, topics ? kTopicCopied : kPopupCopied);
      // Referenced topics are edited in their own project only.
      if (topics) rows.FieldByName(QStringLiteral("ReadOnly")).SetAsBoolean(true);
      rows.Post();
      // The content was posted just above, so it is kept even if copying the flags fails.
      rows.Edit();
      CopyFields(source, rows, PageExcludeFlags());
      if (topics) CopyFields(source, rows, {QStringLiteral("StatusIndex")});
      rows.Post();
    } catch (const std::exception& e) {
      // An edit left open would get in the way of the next page's Insert. Cancel drops only the
      // unposted step; what earlier steps posted stays.
      if (rows.State() != zdb::DsState::Browse && rows.State() != zdb::DsState::Inactive) rows.Cancel();
      MainLog().LogError((topics ? QStringLiteral("Import Topic exception CONTINUING: ")
                                 : QStringLiteral("Import Popup exception CONTINUING: ")) +
                         What(e));
    }
    // The keywords are searched under the context string in the chosen project but stored under
    // the one in the open project. If "Intro" had to be replaced, the new rows carry the
    // replacement.
    if (topics) AddKeywords(F(source, "ContextString"), contextString, title);
    if (topics) {
      MainLog().LogMessage(QStringLiteral("Loading Nonscroll"));
      CheckDocument(source, "RVNonscroll");
      MainLog().LogMessage(QStringLiteral("Loading Scroll"));
    }
    CheckDocument(source, "RV");
    Log(kLogLine, LoadStrWV(QStringLiteral("IDS_ADDED_OK"), QString()));
    Log(kLogRule, QString());
  }

  void CheckDocument(zdb::TDataSet& source, const char* field) {
    const zdb::TField& stored = source.FieldByName(QString::fromLatin1(field));
    // A page without a stored document adds nothing to the log.
    if (stored.IsNull()) return;
    FResult.log += CheckPageDocument(FStore, *FChosen.dsA, stored.AsBytes());
  }

  void AddKeywords(const QString& sourceContextString, const QString& contextString, const QString& title) {
    zdb::TDataSet& keys = *FChosen.dsX;
    keys.Close();
    keys.SetConnection(FChosen.db2);
    keys.SetCommandText(QStringLiteral("select * from KeysTopics where ContextString=:X"));
    keys.Parameters().ParamByName(QStringLiteral("X")).SetValue(sourceContextString);
    keys.Open();
    zdb::TDataSet& dsK = *FStore.dsK;
    zdb::TDataSet& dsKT = *FStore.dsKT;
    for (keys.First(); !keys.Eof(); keys.Next()) {
      const QString keyword = keys.FieldByName(QStringLiteral("Keyword")).AsString();
      // A keyword the open project lacks is created at the top level, wherever it stood in the
      // chosen project. When dsK is closed this part is left out, but the row tying the keyword to
      // the page is still tried.
      if (dsK.Active() && !Exists(dsK, QStringLiteral("Keyword"), keyword)) {
        dsK.Insert();
        dsK.FieldByName(QStringLiteral("Keyword")).SetAsString(keyword);
        dsK.FieldByName(QStringLiteral("ParentID")).SetAsInteger(0);
        dsK.Post();
        Log(kLogLine, LoadStrWV(QStringLiteral("IDS_ADDED_KEYWORD"), keyword));
      }
      // Each keyword has its own try block, so one row that cannot be posted does not cost the
      // page its remaining keywords.
      try {
        dsKT.Insert();
        dsKT.FieldByName(QStringLiteral("Keyword")).SetAsString(keyword);
        dsKT.FieldByName(QStringLiteral("ContextString")).SetAsString(contextString);
        dsKT.FieldByName(QStringLiteral("Title")).SetAsString(title);
        dsKT.Post();
      } catch (const std::exception& e) {
        // The keyword row may already be there (the page was added before).
        if (dsKT.State() == zdb::DsState::Insert) dsKT.Cancel();
        MainLog().LogMessage(QStringLiteral("Adding keyword row: ") + What(e));
      }
    }
    keys.Close();
  }

  Tdm& FStore;
  Tdm2& FChosen;
  const TAddReferencedPagesRequest& FRequest;
  TAddReferencedPagesResult& FResult;
  QHash<int, int> FNewIdOf;
};

// True when a table of the open project has a row whose ContextString is the
// link's target.
bool TargetExists(zdb::TDataSet* rows, const QString& contextString) {
  // A closed or absent table counts as "not found", which turns the link's log line into a
  // warning.
  return rows && rows->Active() && Exists(*rows, QStringLiteral("ContextString"), contextString);
}

QList<TAddLogLine> LinkLines(Tdm& store, zdb::TDataSet& chosenLinks, rv::TCustomRVData& document) {
  QList<TAddLogLine> lines;
  const rv::TRVStyle* style = document.GetRVStyle();
  document.ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    const rv::TCustomRVItemInfo* item = data->GetItem(itemNo);
    if (!item->IsText() || !item->IsHyperlinkItem(style)) return true;
    bool isNumber = false;
    // A link's tag holds its LinkID as text. " 42 " is read as 42, while "abc", "0" or a number
    // without a row in chosenLinks gives no log line.
    const int linkId = item->Tag.trimmed().toInt(&isNumber);
    if (!isNumber || linkId <= 0 || !chosenLinks.Locate(QStringLiteral("LinkID"), linkId)) return true;
    const QString type = chosenLinks.FieldByName(QStringLiteral("LinkType")).AsString();
    const QString target = chosenLinks.FieldByName(QStringLiteral("LinkToCS")).AsString();
    if (type == u"T" || type == u"P") {
      const bool topic = type == u"T";
      const bool found = TargetExists(topic ? store.dsT : store.dsP, target);
      const QString key = topic ? (found ? QStringLiteral("IDS_LINK_TO_TOPIC_VERIFIED")
                                         : QStringLiteral("IDS_LINK_TO_TOPIC_NOT_VERIFIED"))
                                : (found ? QStringLiteral("IDS_LINK_TO_POPUP_VERIFIED")
                                         : QStringLiteral("IDS_LINK_TO_POPUP_NOT_VERIFIED"));
      lines.append({found ? kLogLine : kLogWarning, LoadStrWV(key, target)});
    } else if (type == u"I") {
      lines.append({kLogLine, LoadStrWV(QStringLiteral("IDS_LINK_TO_INTERNET_VERIFIED"), target)});
    }
    return true;
  });
  return lines;
}

// Variables are written as "[$name]" in the text; the search, like the
// editor's, looks inside one text item at a time.
bool UsesVariables(rv::TCustomRVData& document) {
  // Returning false from the callback stops the walk, and ForEachItem then returns false itself.
  // The search therefore ends at the first "[$", and the negation turns "stopped early" into true.
  return !document.ForEachItem([](rv::TCustomRVData* data, int itemNo) {
    const auto* text = dynamic_cast<const rv::TRVTextItemInfo*>(data->GetItem(itemNo));
    return !(text && text->Text.contains(QStringLiteral("[$")));
  });
}

// Controls are told apart by their stored class name, so a document read
// before the page classes were registered is checked the same way.
QList<TAddLogLine> ControlLines(rv::TCustomRVData& document) {
  QList<TAddLogLine> lines;
  document.ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    QString name, tag;
    rv::TRVControl* control = nullptr;
    rv::TRVVAlign align{};
    if (!data->GetControlInfo(itemNo, name, control, align, tag) || !control) return true;
    const QString className = control->ClassName();
    if (className == u"TCondition") {
      lines.append({kLogWarning, GetUIText(QStringLiteral("IDS_REFERENCED_PROJECT_CONDITIONS_CHECK"))});
    } else if (className == u"TtqHotImage") {
      // The name stored with the item comes first; the image's own name is used when that one is
      // empty.
      if (const auto* image = dynamic_cast<const TtqHotImage*>(control); image && name.isEmpty())
        name = image->ImageName;
      lines.append({kLogImage, LoadStrWV(QStringLiteral("IDS_REFERENCED_PROJECT_ADDED_IMAGE_REFERENCE"), name)});
    }
    return true;
  });
  return lines;
}

}  // namespace

QList<TAddLogLine> CheckPageDocument(Tdm& store, zdb::TDataSet& chosenLinks, const QByteArray& stored) {
  QList<TAddLogLine> lines;
  // The lines come in a fixed order: links, variables, then controls. If a later check throws, the
  // lines of the finished checks are still returned.
  try {
    rv::TRichView preSaver;
    // The document is loaded into a scratch view that goes away on return, so the check cannot
    // change the page's stored bytes.
    if (!LoadPageDocument(preSaver, stored)) return lines;
    preSaver.Format();
    rv::TCustomRVData& document = *preSaver.RVData();
    if (chosenLinks.Active()) lines += LinkLines(store, chosenLinks, document);
    if (UsesVariables(document))
      lines.append({kLogWarning, GetUIText(QStringLiteral("IDS_REFERENCED_PROJECT_VARIABLE_CHECK"))});
    lines += ControlLines(document);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CheckPageDocument exception: ") + What(e));
  }
  return lines;
}

// Exceptions do not reach the caller. A failure that ends the run early, such as a chosen table
// that does not open, is logged, and the result holds the pages and log lines gathered until then.
// Pages already posted stay in the open project.
TAddReferencedPagesResult AddReferencedPages(Tdm& store, Tdm2& chosen, const TAddReferencedPagesRequest& request) {
  TAddReferencedPagesResult result;
  try {
    TAdder(store, chosen, request, result).Run();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FinishIt exception: ") + What(e));
  }
  return result;
}

}  // namespace zeruzi
