// tq_page_order.cpp
//
// The smaller structure commands: stepping through a tree, finding a page by
// its number, the data-integrity check that brings orphaned pages and two-page
// cycles back to the top level, merge entries, and making a heading editable.
#include "mainwindow/structure/structure_commands.h"

#include <QHash>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// TopicNumberNode counts only nodes with this image index, so a page whose image changes also
// drops out of the page numbering.
constexpr int kTopicImage = 9;
constexpr int kMergeImage = 45;
constexpr int kEditableHeadingImage = 21;

// A context-string base from a heading title: digits and the characters "A"
// to "z" stay, the first kept character after a space is upper-cased.
QString ContextBaseFromTitle(const QString& title) {
  // "How to print 2" becomes "HowToPrint2". Dropped characters do not clear afterSpace, so "a (b"
  // becomes "aB". A title with no character in the kept ranges gives an empty base.
  QString base;
  bool afterSpace = false;
  for (const QChar c : title) {
    if (c == u' ') {
      afterSpace = true;
      continue;
    }
    const ushort u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 65 && u <= 122)) {
      base += afterSpace ? c.toUpper() : c;
      afterSpace = false;
    }
  }
  return base;
}

}  // namespace

// Null means there is no further node: nothing focused, the end of the tree, or a step that came
// back to the same node.
TVNode* TStructureCommands::NextNode(TVTreeModel& tree, TVNode* focused) const {
  if (!focused) return nullptr;
  TVNode* next = tree.GetNext(focused);
  return next == focused ? nullptr : next;
}

TVNode* TStructureCommands::PreviousNode(TVTreeModel& tree, TVNode* focused) const {
  if (!focused) return nullptr;
  TVNode* previous = tree.GetPrevious(focused);
  return previous == focused ? nullptr : previous;
}

// Numbers start at 1 and follow tree order. The counter rises only on nodes with the topic image:
// with heading, topic, heading, topic, number 2 is the fourth node. A number beyond the last topic
// gives null.
TVNode* TStructureCommands::TopicNumberNode(int number) const {
  if (number <= 0) return nullptr;
  int counted = 0;
  for (TVNode* node = vtC.GetFirst(); node; node = vtC.GetNext(node)) {
    if (node->Data.ImageIndex == kTopicImage && ++counted == number) return node;
  }
  return nullptr;
}

int TStructureCommands::CheckDataIntegrity() {
  if (Hooks.SaveAll) Hooks.SaveAll();
  struct TRow {
    int id, parentId;
    QString title;
  };
  std::vector<TRow> rows;
  // Works as a running picture of the parents: it starts as the table's content and takes in each
  // accepted repair, so later rows are judged by the state after it.
  QHash<int, int> parentOf;
  {
    auto q = Query(QStringLiteral("select ID, ParentID, Title from Topics order by ParentID, Sequence"));
    for (q->First(); !q->Eof(); q->Next()) {
      rows.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsString()});
      parentOf.insert(rows.back().id, rows.back().parentId);
    }
  }
  // The answers are gathered first and written together, so no question is
  // shown while the transaction holds the database.
  QList<int> repaired;
  for (const TRow& row : rows) {
    // Taken from the map rather than from row.parentId. Suppose page 4 has parent 7 and page 7 has
    // parent 4. Page 7 comes first because of the ordering by ParentID; on Yes its entry becomes
    // 0. Page 4 still points at 7, but 7 no longer points back, so no second question appears.
    // After No, page 4 is asked about as well.
    const int parentId = parentOf.value(row.id);
    if (parentId == 0) continue;
    QString question;
    if (parentOf.contains(parentId)) {
      // A page that is its own parent passes this test too, since looking up its parent returns
      // the page itself.
      if (parentOf.value(parentId) == row.id) question = QStringLiteral("IDS_MSG_CIRCULAR_REF");
    } else {
      MainLog().LogWarning(QStringLiteral("Topic with ID:%1 was not found").arg(parentId));
      question = QStringLiteral("IDS_MSG_ORPHANED_TOPIC");
    }
    if (question.isEmpty()) continue;
    if (TranslatedMessageBox(QStringLiteral("IDS_WARNING"), question, row.title, MB_YESNO | MB_ICONWARNING) == mrYes) {
      parentOf[row.id] = 0;
      repaired << row.id;
    }
  }
  // Skipped when nothing was accepted, so a check without repairs opens no transaction.
  if (!repaired.isEmpty()) {
    try {
      TStructureTransaction transaction(dm);
      for (int id : repaired) Exec(QStringLiteral("UPDATE Topics SET ParentID = 0 WHERE ID = ?"), {id});
      transaction.Commit();
    } catch (const std::exception& e) {
      ReportRollback(QStringLiteral("mnuCheckforCircularReferencesClick"), e);
      // Zero is returned for a failed write as well as for a check that changed nothing; on
      // failure the closing message is left out.
      return 0;
    }
    RefreshDataSets();
  }
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                       repaired.isEmpty() ? QStringLiteral("IDS_MSG_CIRCULAR_CHECKS_COMPLETED")
                                          : QStringLiteral("IDS_MSG_CIRCULAR_CHECKS_COMPLETED_CHANGES_MADE"),
                       {}, MB_OK | MB_ICONINFORMATION);
  return int(repaired.size());
}

TVNode* TStructureCommands::InsertMerge(TVNode* focused, const QString& reference) {
  if (Busy() || reference.trimmed().isEmpty()) return nullptr;
  if (Hooks.SaveAll) Hooks.SaveAll();
  TVNode* node = nullptr;
  // Placement depends on the focused page: top level when the tree is empty or nothing is focused,
  // below it when its PageType is H, otherwise right after it as a sibling.
  if (vtC.TotalCount() == 0 || !focused) {
    node = vtC.AddChild(nullptr);
  } else if (Scalar(QStringLiteral("select PageType from Topics where ID=:A"), {focused->Data.TableID}).toString() == u"H") {
    node = vtC.AddChild(focused);
  } else {
    node = vtC.InsertNode(focused, TAttachMode::InsertAfter);
  }
  // Taken from the node's final place in the tree, so the three placements need no separate
  // handling; 0 is the top level.
  const int parentId = node->Parent() ? node->Parent()->Data.TableID : 0;
  try {
    TStructureTransaction transaction(dm);
    // Sequence 0 is only a placeholder; the level is resequenced once the node has its TableID.
    Exec(QStringLiteral("INSERT INTO Topics (PageType, ImageIndex, Title, HelpID, ContextString, SearchKeys, ParentID, "
                        "Sequence) VALUES ('I', ?, ?, 0, '', '', ?, 0)"),
         {kMergeImage, reference.left(255), parentId});
    node->Data.TableID = Scalar(QStringLiteral("select max(ID) from Topics")).toInt();
    ResequenceContentsCurrentLevel(node);
    transaction.Commit();
  } catch (const std::exception& e) {
    // The node was inserted ahead of the row, so a failed INSERT or resequencing has to remove it
    // again.
    vtC.DeleteNode(node);
    ReportRollback(QStringLiteral("mnuInsertMergeClick"), e);
    return nullptr;
  }
  FillPageNode(node, node->Data.TableID);
  RefreshDataSets();
  MainLog().LogMessage(QStringLiteral("Making the new Merge entry current"));
  if (Hooks.SelectContentsNode) Hooks.SelectContentsNode(node);
  CaptionsChanged();
  return node;
}

bool TStructureCommands::MakeHeadingEditable(int pageId) {
  auto row = Query(QStringLiteral("select ReferencedProject, HelpID, ContextString, Title from Topics where ID=:A"), {pageId});
  if (row->IsEmpty()) return false;
  // A heading that refers to another project is refused with a message, before anything is saved
  // or written.
  if (row->Fields(0).AsInteger() > 0) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_THIS_PAGE_IS_REFERENCED_EDIT_FROM_PROPERTIES"),
                         {}, MB_OK | MB_ICONWARNING);
    return false;
  }
  int helpId = row->Fields(1).AsInteger();
  QString cs = row->Fields(2).AsString();
  const QString title = row->Fields(3).AsString();
  // The values needed later are already copied out, so the query is released before the writes
  // begin.
  row.reset();
  if (Hooks.SaveAll) Hooks.SaveAll();
  dm.SetPageProjectProperty(PageProp::EditableHeading, QStringLiteral("Yes"));
  try {
    TStructureTransaction transaction(dm);
    // Existing values are kept and only gaps are filled. The help ID has to be settled first
    // because it is handed on when the context string is made: for "Getting started" the base is
    // "GettingStarted", passed together with that ID.
    if (helpId == 0) helpId = dm.GetNextHelpID();
    if (cs.isEmpty()) cs = dm.GetContextString(ContextBaseFromTitle(title), QString::number(helpId));
    Exec(QStringLiteral("UPDATE Topics SET ImageIndex = ?, HelpID = ?, ContextString = ? WHERE ID = ?"),
         {kEditableHeadingImage, helpId, cs, pageId});
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("btnMakeHeadingEditableClick"), e);
    return false;
  }
  RefreshDataSets();
  // The table is already updated here; a page without a node in the tree still counts as success
  // and merely skips the display part.
  if (TVNode* node = vtC.FindNodeByTableID(pageId)) {
    FillPageNode(node, pageId);
    // Set after FillPageNode, so the flag holds whatever the refill put into the node.
    node->Data.EditableHeading = true;
    vtC.NodeChanged(node);
    if (Hooks.FocusContentsNode) Hooks.FocusContentsNode(node);
  }
  return true;
}

}  // namespace zeruzi
