// tq_convert_page.cpp
//
// Moving a page between the Topics and Popups tables: a topic becomes a popup,
// a popup a topic, or every popup a topic. The page keeps its context string,
// text, properties and flags; it gets a help id of its new table, its incoming
// links change type, and the index follows the rule that popups have no
// keywords. Each command is one transaction: a failure leaves both tables as
// they were.
#include "mainwindow/structure/structure_commands.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Columns the command sets anew, or that tie a row to its table or to another project.
const QStringList kNotCopied = {QStringLiteral("ID"),         QStringLiteral("ParentID"),  QStringLiteral("Sequence"),
                                QStringLiteral("PageType"),   QStringLiteral("ImageIndex"), QStringLiteral("HelpID"),
                                QStringLiteral("BrowseID"),   QStringLiteral("SearchKeys"),
                                QStringLiteral("ReferencedProject"), QStringLiteral("ReferencedID")};

// Every column both tables have, but those set anew: a page loses none of its
// flags, notes or documents on the way.
QStringList CopiedColumns(zdb::TADOConnection& db) {
  // The result follows the order of Topics, with names compared regardless of case. Callers use
  // the one list for both the INSERT and the SELECT side, which keeps the positions matched.
  const QStringList popupColumns = db.GetFieldNames(QStringLiteral("Popups"));
  QStringList columns;
  for (const QString& c : db.GetFieldNames(QStringLiteral("Topics"))) {
    if (kNotCopied.contains(c, Qt::CaseInsensitive) || !popupColumns.contains(c, Qt::CaseInsensitive)) continue;
    columns << c;
  }
  return columns;
}

// The brackets let a column name that is also an SQL keyword, or holds a space, pass as a name:
// Title and Notes become "[Title], [Notes]".
QString ColumnList(const QStringList& columns) {
  QStringList quoted;
  for (const QString& c : columns) quoted << u'[' + c + u']';
  return quoted.join(QStringLiteral(", "));
}

constexpr int kTopicImage = 9;

}  // namespace

// Checks and questions come first, then the save, then the transaction, and the trees last.
// Returns the new popup node, or nullptr when refused, cancelled or rolled back. On success
// focused has been deleted, so the caller must not use it again.
TVNode* TStructureCommands::ConvertTopicToPopup(TVNode* focused) {
  MainLog().LogMessage(QStringLiteral("btnTopicToPopupClick"));
  if (Busy() || !focused || vtC.TotalCount() == 0) return nullptr;
  const int oldId = focused->Data.TableID;
  auto row = Query(QStringLiteral("select PageType, ReferencedProject, ContextString from Topics where ID=:A"), {oldId});
  if (row->IsEmpty()) return nullptr;
  const QString pageType = row->Fields(0).AsString();
  const int referenced = row->Fields(1).AsInteger();
  const QString cs = row->Fields(2).AsString();
  // The values are copied out and the query is released, so no result set stays open across the
  // dialogs, the save and the transaction.
  row.reset();
  // The row is about to be deleted from Topics, and any children would keep a ParentID that points
  // to nothing.
  if (vtC.HasChildren(focused)) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_SINGLE_TOPIC"), {},
                         MB_OK | MB_ICONINFORMATION);
    return nullptr;
  }
  if (pageType != u"T") {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_TOPIC_ONLY"), {},
                         MB_OK | MB_ICONINFORMATION);
    return nullptr;
  }
  if (referenced > 0) {
    ShowMessage(QStringLiteral("This Topic is Referenced from another Project. You cannot convert it to a Popup."));
    return nullptr;
  }
  // An answer of 0 means go on. Without the hook the plain message box is mapped to the same
  // scale, OK to 0 and the rest to 7, so one test below serves both.
  const int answer = Hooks.ConfirmWithDontAskAgain
                         ? Hooks.ConfirmWithDontAskAgain(QStringLiteral("IDS_CONFIRM"),
                                                         QStringLiteral("IDS_MSG_CONVERTING_POPUPS_WARNING"),
                                                         QStringLiteral("ConvertTopicToPopup"))
                         : (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_CONVERTING_POPUPS_WARNING"),
                                                 {}, MB_OKCANCEL) == mrOk
                                ? 0
                                : 7);
  if (answer != 0) return nullptr;
  MainLog().LogMessage(QStringLiteral("wsCS=") + cs);
  // The copy below reads the stored row, so edits still in the editors have to be written before
  // it or they would be missing from the popup.
  if (Hooks.SaveAll) Hooks.SaveAll();

  int newId = 0;
  QList<int> droppedKeys;
  try {
    TStructureTransaction transaction(dm);
    const int helpId = dm.GetNextPopupHelpID();
    const QString columns = ColumnList(CopiedColumns(*dm.db));
    // The column list replaces %1 in both places and the first parameter fills HelpID. With the
    // columns Title and Notes it reads: INSERT INTO Popups ([Title], [Notes], HelpID) SELECT
    // [Title], [Notes], ? FROM Topics.
    Exec(QStringLiteral("INSERT INTO Popups (%1, HelpID) SELECT %1, ? FROM Topics WHERE ID = ?").arg(columns),
         {helpId, oldId});
    // Relies on a new row getting the highest ID, so it has to be read before anything else is
    // inserted into Popups.
    newId = Scalar(QStringLiteral("select max(ID) from Popups")).toInt();
    Exec(QStringLiteral("DELETE FROM Topics WHERE ID = ?"), {oldId});
    // The IDs are kept until after the commit, when DropKeywordNodes takes them; a rollback thus
    // leaves the keyword tree untouched.
    droppedKeys = RemoveIndexEntries(cs);
    // Without the test an empty context string would turn each link that has an empty target into
    // a popup link.
    if (!cs.isEmpty()) Exec(QStringLiteral("UPDATE Links SET LinkType = 'P' WHERE LinkToCS = ?"), {cs});
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("btnTopicToPopupClick"), e);
    return nullptr;
  }
  DropKeywordNodes(droppedKeys);
  // Runs while the node still exists and with the ID from the old table. The second argument is
  // false for a contents page and true for a popup.
  if (Hooks.PageDeleting) Hooks.PageDeleting(oldId, false);
  vtC.DeleteNode(focused);
  if (vtNav.TotalCount() > 0) {
    if (TVNode* navNode = vtNav.FindNodeByTableID(oldId)) vtNav.DeleteNode(navNode);
  }
  TVNode* node = vtP.AddChild(nullptr);
  FillPopupNode(node, newId);
  RefreshDataSets();
  MainLog().LogMessage(QStringLiteral("Changing to Popup Tab"));
  if (Hooks.ShowLeftTab) Hooks.ShowLeftTab(true);
  if (Hooks.FocusPopupNode) Hooks.FocusPopupNode(node);
  CaptionsChanged();
  return node;
}

// Mirrors ConvertTopicToPopup but asks nothing, and it also gives the new topic an index entry
// under its title. The result is the new contents node; focused is deleted on success.
TVNode* TStructureCommands::ConvertPopupToTopic(TVNode* focused) {
  MainLog().LogMessage(QStringLiteral("btnPopupToTopicClick"));
  if (Busy() || !focused || vtP.TotalCount() == 0) return nullptr;
  const int oldId = focused->Data.TableID;
  auto row = Query(QStringLiteral("select ReferencedProject, ContextString, Title from Popups where ID=:A"), {oldId});
  if (row->IsEmpty()) return nullptr;
  const int referenced = row->Fields(0).AsInteger();
  const QString cs = row->Fields(1).AsString();
  const QString title = row->Fields(2).AsString();
  row.reset();
  if (referenced > 0) {
    ShowMessage(QStringLiteral("This Popup is Referenced from another Project. You cannot convert it to a Topic."));
    return nullptr;
  }
  MainLog().LogMessage(QStringLiteral("wsCS=") + cs);
  if (Hooks.SaveAll) Hooks.SaveAll();

  // Added ahead of the transaction so that the node is in the tree when the root level is
  // numbered; the catch block therefore has to delete it.
  TVNode* node = vtC.AddChild(nullptr);
  int newKeyId = 0;
  try {
    TStructureTransaction transaction(dm);
    const int helpId = dm.GetNextHelpID();
    const QString columns = ColumnList(CopiedColumns(*dm.db));
    // The row goes in at the top level with Sequence 0 and is numbered by
    // SequenceContentsRootNodes further down. BrowseID takes the help id as text: 120 is stored as
    // "120".
    Exec(QStringLiteral("INSERT INTO Topics (%1, ParentID, Sequence, PageType, ImageIndex, HelpID, BrowseID) "
                        "SELECT %1, 0, 0, 'T', ?, ?, ? FROM Popups WHERE ID = ?")
             .arg(columns),
         {kTopicImage, helpId, QString::number(helpId), oldId});
    node->Data.TableID = Scalar(QStringLiteral("select max(ID) from Topics")).toInt();
    Exec(QStringLiteral("DELETE FROM Popups WHERE ID = ?"), {oldId});
    SequenceContentsRootNodes();
    if (!title.isEmpty()) {
      // An index row is identified by keyword and page together, so another page filed under the
      // same title does not prevent this one from being added.
      if (Scalar(QStringLiteral("select count(*) from KeysTopics where Keyword=:A and ContextString=:B"), {title, cs}).toInt() == 0) {
        Exec(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"), {title, cs, title});
      } else {
        MainLog().LogMessage(QStringLiteral("This Index entry already exists"));
      }
      // Case is ignored here: with "Setup" in the list, a popup titled "setup" adds no second
      // keyword. newKeyId then stays 0 and no keyword node is made.
      if (Scalar(QStringLiteral("select count(*) from Keys where lower(Keyword)=lower(:A)"), {title}).toInt() == 0) {
        MainLog().LogMessage(QStringLiteral("Adding Index entry"));
        Exec(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 0, ?)"), {title});
        newKeyId = Scalar(QStringLiteral("select max(ID) from Keys")).toInt();
      }
      // SearchKeys is among the columns not copied, so it is set here; a page without a title gets
      // none.
      Exec(QStringLiteral("UPDATE Topics SET SearchKeys = ? WHERE ID = ?"), {title, node->Data.TableID});
    }
    if (!cs.isEmpty()) Exec(QStringLiteral("UPDATE Links SET LinkType = 'T' WHERE LinkToCS = ?"), {cs});
    transaction.Commit();
  } catch (const std::exception& e) {
    vtC.DeleteNode(node);
    ReportRollback(QStringLiteral("btnPopupToTopicClick"), e);
    return nullptr;
  }
  FillPageNode(node, node->Data.TableID);
  // The data is copied after FillPageNode has filled it, so the navigation row has the same
  // TableID and can later be found by it. An empty navigation list stays empty.
  if (vtNav.TotalCount() > 0) vtNav.AddChild(nullptr)->Data = node->Data;
  if (newKeyId > 0) {
    TVNode* keyNode = vtI.AddChild(nullptr);
    keyNode->Data.TableID = newKeyId;
    keyNode->Data.Title = title;
    keyNode->Data.Keyword() = title;
  }
  if (Hooks.PageDeleting) Hooks.PageDeleting(oldId, true);
  vtP.DeleteNode(focused);
  RefreshDataSets();
  if (Hooks.ShowLeftTab) Hooks.ShowLeftTab(false);
  if (Hooks.FocusContentsNode) Hooks.FocusContentsNode(node);
  CaptionsChanged();
  return node;
}

// Converts the popups one by one inside a single transaction, so one failure takes back the whole
// run. No index entries are created here. Returns the number converted, without the referenced
// ones passed over.
int TStructureCommands::ConvertAllPopupsToTopics() {
  MainLog().LogMessage(QStringLiteral("popPConvertAllPopupsToTopicsClick"));
  if (Busy()) return 0;
  // The save comes before the question, so edits are stored even when the answer is No.
  if (Hooks.SaveAll) Hooks.SaveAll();
  if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONVERT_ALL_POPUPS_NOW"), {},
                           MB_YESNO | MB_ICONQUESTION) != mrYes) {
    return 0;
  }
  std::vector<TVNode*> converted;
  std::vector<TVNode*> added;
  bool skipped = false;
  try {
    TStructureTransaction transaction(dm);
    // New pages are numbered on from the highest Sequence in Topics: after 14 come 15, 16 and so
    // on. In an empty table max gives null, which counts as 0 and makes 1, raised to 2 below.
    int running = Scalar(QStringLiteral("select max(Sequence) from Topics")).toInt() + 1;
    if (running < 2) running = 2;
    const QString columns = ColumnList(CopiedColumns(*dm.db));
    // Loops over a copy of the root list, so a change to the list during the run cannot upset the
    // iteration. The popup nodes themselves are deleted only after the commit.
    for (TVNode* popup : std::vector<TVNode*>(vtP.Roots())) {
      const int id = popup->Data.TableID;
      auto row = Query(QStringLiteral("select ReferencedProject, ContextString from Popups where ID=:A"), {id});
      if (row->IsEmpty()) continue;
      if (row->Fields(0).AsInteger() >= 1) {
        skipped = true;
        continue;
      }
      const QString cs = row->Fields(1).AsString();
      row.reset();
      const int helpId = dm.GetNextHelpID();
      // running goes up only here, after the skips above, so popups that are passed over leave no
      // gap in the numbers.
      Exec(QStringLiteral("INSERT INTO Topics (%1, ParentID, Sequence, PageType, ImageIndex, HelpID, BrowseID) "
                          "SELECT %1, 0, ?, 'T', ?, ?, ? FROM Popups WHERE ID = ?")
               .arg(columns),
           {running++, kTopicImage, helpId, QString::number(helpId), id});
      const int newId = Scalar(QStringLiteral("select max(ID) from Topics")).toInt();
      Exec(QStringLiteral("DELETE FROM Popups WHERE ID = ?"), {id});
      // Only links to the pages that changed table change type: a referenced
      // popup left behind is still a popup.
      if (!cs.isEmpty()) Exec(QStringLiteral("UPDATE Links SET LinkType = 'T' WHERE LinkToCS = ?"), {cs});
      // The node gets just its ID for now and is filled after the commit. It is noted in added so
      // that a failure can remove it again.
      TVNode* node = vtC.AddChild(nullptr);
      node->Data.TableID = newId;
      added.push_back(node);
      converted.push_back(popup);
      if (Hooks.ProcessMessages) Hooks.ProcessMessages();
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    for (TVNode* node : added) vtC.DeleteNode(node);
    ReportRollback(QStringLiteral("popPConvertAllPopupsToTopicsClick"), e);
    return 0;
  }
  for (TVNode* node : added) {
    FillPageNode(node, node->Data.TableID);
    if (vtNav.TotalCount() > 0) vtNav.AddChild(nullptr)->Data = node->Data;
  }
  for (TVNode* popup : converted) {
    // The popup's node still holds its old Popups ID, which has to be read before the node is
    // deleted.
    if (Hooks.PageDeleting) Hooks.PageDeleting(popup->Data.TableID, true);
    vtP.DeleteNode(popup);
  }
  RefreshDataSets();
  if (Hooks.ShowLeftTab) Hooks.ShowLeftTab(false);
  if (vtC.RootNodeCount() > 0 && Hooks.FocusContentsNode) Hooks.FocusContentsNode(vtC.Roots().front());
  CaptionsChanged();
  if (skipped) {
    ShowMessage(QStringLiteral("Some Popups were not converted because they are Referenced from other Projects. "
                               "These popups need to be deleted manually."));
  } else {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_ALL_POPUPS_CONVERTED"), {},
                         MB_OK | MB_ICONINFORMATION);
  }
  return int(converted.size());
}

}  // namespace zeruzi
