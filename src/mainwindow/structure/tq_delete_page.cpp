// tq_delete_page.cpp
//
// Deleting the focused contents page or popup. Every question is asked before
// anything is removed (the number of incoming links first); then the links,
// the index entries, the register count and the row go in one transaction,
// and only after the commit do the trees lose their nodes.
#include "mainwindow/structure/structure_commands.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Removes a page or a popup, using its context string as the key to the links and index entries
// that belong to it. Both commands count the incoming links, ask, delete in one transaction, and
// then pick the neighbour to show before the node goes. A contents page needs more: it is refused
// while it has children, its index entries go with it, and the register of a project it was taken
// from is counted down. A result of false means that nothing was deleted; after true the node
// passed in no longer exists.
struct TPageRow {
  bool found = false;
  QString ContextString, PageType;
  int ReferencedProject = 0;
};

const QString kProgramName = QStringLiteral("Zeruzi");

}  // namespace

bool TStructureCommands::DeleteContentsPage(TVNode* focused) {
  if (Busy()) return false;
  if (!focused) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_CONTENTS_TO_DELETE"), {},
                         MB_OK | MB_ICONINFORMATION);
    return false;
  }
  MainLog().LogMessage(QStringLiteral("Delete Topic BEGIN"));
  const int id = focused->Data.TableID;
  TPageRow page;
  {
    // The inner block ends the query before any dialog opens. If the row is missing, page keeps
    // its empty defaults and the command goes on, so a node without a row can still be removed.
    auto row = Query(QStringLiteral("select ContextString, PageType, ReferencedProject from Topics where ID=:A"), {id});
    if (!row->IsEmpty()) {
      page.found = true;
      page.ContextString = row->Fields(0).AsString();
      page.PageType = row->Fields(1).AsString();
      page.ReferencedProject = row->Fields(2).AsInteger();
    }
  }
  MainLog().LogMessage(QStringLiteral("  ContextString=") + page.ContextString);
  // Rows below this one would be left with a ParentID that no longer exists.
  if (vtC.HasChildren(focused)) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_NO_DELETE_WITH_CHILDREN"), {},
                         MB_OK | MB_ICONWARNING);
    return false;
  }
  const int links = LinkCount(page.ContextString);
  // A Yes to the links question also stands for the ordinary one, but not for type "I". A topic
  // gets one question with or without links; an "I" entry with three links gets two.
  bool confirmed = false;
  if (links > 0) {
    if (TranslatedMessageBox(QStringLiteral("IDS_MSG_JUMP_INTEGRITY_WARNING"), QStringLiteral("IDS_MSG_DELETE_PAGE_LINKS_COUNTED"),
                             QString::number(links), MB_YESNO | MB_ICONWARNING) != mrYes) {
      return false;
    }
    confirmed = true;
  }
  const QString confirmText = LoadStrWV(QStringLiteral("IDS_MSG_CONFIRM_DELETE_ITEM"), GetUIText(QStringLiteral("IDS_TOPIC_HEADING")));
  if (page.PageType == u"I") {
    // As with the conversion warning, 0 means go on, and the plain message box is mapped to the
    // same scale.
    const int answer = Hooks.ConfirmWithDontAskAgain
                           ? Hooks.ConfirmWithDontAskAgain(QStringLiteral("IDS_WARNING"), confirmText,
                                                           QStringLiteral("DeleteContentsEntry"))
                           : (TranslatedMessageBox(QStringLiteral("IDS_WARNING"), confirmText, {}, MB_OKCANCEL) == mrOk ? 0 : 7);
    if (answer != 0) return false;
    MainLog().LogMessage(QStringLiteral("Deleting Merge Contents Entry"));
  } else if (!confirmed) {
    if (TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_CONFIRM_DELETE_ITEM"),
                             GetUIText(QStringLiteral("IDS_TOPIC_HEADING")), MB_YESNO | MB_ICONWARNING) != mrYes) {
      return false;
    }
  }

  int removedLinks = 0;
  QList<int> droppedKeys;
  try {
    TStructureTransaction transaction(dm);
    if (links > 0) removedLinks = DeleteLinks(page.ContextString);
    if (page.ReferencedProject > 0) {
      // The CASE keeps the count from going below zero: 3 becomes 2, while 0 stays 0.
      Exec(QStringLiteral("UPDATE ProjectRegister SET UsedTopics = CASE WHEN UsedTopics > 0 THEN UsedTopics - 1 ELSE 0 END "
                          "WHERE ID = ?"),
           {page.ReferencedProject});
    }
    droppedKeys = RemoveIndexEntries(page.ContextString);
    Exec(QStringLiteral("DELETE FROM Topics WHERE ID = ?"), {id});
    // Runs whatever the link count was, unlike DeleteLinks above, which is called only when
    // incoming links were found.
    DeleteOwnLinkRows(page.ContextString);
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("mnuEditDeleteTopicClick"), e);
    return false;
  }
  MainLog().LogMessage(QStringLiteral("Deleted ok"));
  // Reports how many links were really removed, which need not equal the number counted before the
  // questions.
  if (links > 0) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_JUMP_INTEGRITY_REMOVED_ORPHANS"),
                         QString::number(removedLinks), MB_OK | MB_ICONINFORMATION);
  }
  DropKeywordNodes(droppedKeys);
  // Has to be chosen while focused is still in the tree, since its neighbours are found from its
  // place there.
  TVNode* next = NextToShow(vtC, focused);
  if (Hooks.PageDeleting) Hooks.PageDeleting(id, false);
  vtC.DeleteNode(focused);
  if (vtNav.TotalCount() > 0) {
    if (TVNode* navNode = vtNav.FindNodeByTableID(id)) vtNav.DeleteNode(navNode);
  }
  RefreshDataSets();
  MainLog().LogMessage(QStringLiteral("vtC entry deleted"));
  // No node to show means the tree has nothing left to select, so the empty view is shown instead.
  if (next) {
    if (Hooks.FocusContentsNode) Hooks.FocusContentsNode(next);
  } else {
    MainLog().LogMessage(QStringLiteral("Node = nil, nothing to select later"));
    if (Hooks.ShowEmptyContents) Hooks.ShowEmptyContents();
  }
  CaptionsChanged();
  MainLog().LogMessage(QStringLiteral("DELETED Topic: ") + page.ContextString);
  return true;
}

// Shorter than DeleteContentsPage: there is no check for children or page type, and no index
// entries are removed, as popups have no keywords.
bool TStructureCommands::DeletePopup(TVNode* focused) {
  if (Busy()) return false;
  MainLog().LogMessage(QStringLiteral("Delete Popup"));
  if (!focused) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_ITEM_TO_DELETE"),
                         GetUIText(QStringLiteral("IDS_POPUP")), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const int id = focused->Data.TableID;
  const QString cs = Scalar(QStringLiteral("select ContextString from Popups where ID=:A"), {id}).toString();
  const int links = LinkCount(cs);
  if (links > 0) {
    if (TranslatedMessageBox(QStringLiteral("IDS_MSG_JUMP_INTEGRITY_WARNING"), QStringLiteral("IDS_MSG_DELETE_PAGE_LINKS_COUNTED"),
                             QString::number(links), MB_YESNO | MB_ICONWARNING) != mrYes) {
      return false;
    }
  }
  // Asked even after the links question: the popup itself still goes.
  if (TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_CONFIRM_DELETE_ITEM"),
                           GetUIText(QStringLiteral("IDS_POPUP")), MB_YESNO | MB_ICONWARNING) != mrYes) {
    return false;
  }

  int removedLinks = 0;
  try {
    TStructureTransaction transaction(dm);
    // The links are removed together with the popup, so a failure in either leaves both in place.
    if (links > 0) removedLinks = DeleteLinks(cs);
    Exec(QStringLiteral("DELETE FROM Popups WHERE ID = ?"), {id});
    DeleteOwnLinkRows(cs);
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("btnDeletePopupClick"), e);
    return false;
  }
  if (links > 0) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_JUMP_INTEGRITY_REMOVED_ORPHANS"),
                         QString::number(removedLinks), MB_OK | MB_ICONINFORMATION);
  }
  // Taken before DeleteNode, while the popup still has neighbours in the tree; it is focused only
  // once the row and the node are gone.
  TVNode* next = NextToShow(vtP, focused);
  // Unsaved edits of the popup going must not reach the next one.
  if (Hooks.PageDeleting) Hooks.PageDeleting(id, true);
  vtP.DeleteNode(focused);
  RefreshDataSets();
  MainLog().LogMessage(QStringLiteral("vtP entry deleted"));
  if (next) {
    if (Hooks.FocusPopupNode) Hooks.FocusPopupNode(next);
  } else {
    MainLog().LogMessage(QStringLiteral("Node = nil, nothing to select later"));
    if (Hooks.ShowEmptyContents) Hooks.ShowEmptyContents();
  }
  CaptionsChanged();
  MainLog().LogWarning(QStringLiteral("DELETED Popups: ") + cs);
  return true;
}

}  // namespace zeruzi
