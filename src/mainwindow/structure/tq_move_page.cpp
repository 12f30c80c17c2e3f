// tq_move_page.cpp
//
// Moving a page (or a keyword) one step up, down, left or right in its tree,
// with everything under it. The tree moves first; then the moved row's
// ParentID and the numbers of the level it lands on are written in one
// transaction. The keyword variant of the tail is in tq_keywords.cpp.
#include "mainwindow/structure/structure_commands.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The node after node's subtree in tree order.
TVNode* NextOutsideSubtree(const TVTreeModel& tree, TVNode* node) {
  for (TVNode* n = node; n; n = n->Parent()) {
    if (TVNode* sibling = tree.GetNextSibling(n)) return sibling;
  }
  return nullptr;
}

}  // namespace

bool TStructureCommands::MoveTreeNode(TVTreeModel& tree, TVNode* node, TMoveDirection direction, bool keywordRules) {
  switch (direction) {
    case TMoveDirection::Up: {
      TVNode* target = tree.GetPrevious(node);
      if (!target) return false;
      TAttachMode mode = TAttachMode::InsertBefore;
      if (!tree.GetNextSibling(target) && tree.GetNodeLevel(node) < tree.GetNodeLevel(target)) {
        mode = TAttachMode::InsertAfter;
      }
      tree.MoveTo(node, target, mode);
      return true;
    }
    case TMoveDirection::Down: {
      // A page with children moves below its next sibling's branch: the node
      // right after it in tree order is its own child.
      TVNode* target = NextOutsideSubtree(tree, node);
      if (!target) return false;
      tree.MoveTo(node, target, tree.HasChildren(target) ? TAttachMode::AddChildFirst : TAttachMode::InsertAfter);
      return true;
    }
    case TMoveDirection::Left: {
      TVNode* parent = node->Parent();
      if (!parent) {
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_CNT_ENTRY_CANNOT_MOVE_MORE_LEFT"),
                             {}, MB_OK | MB_ICONINFORMATION);
        return false;
      }
      if (keywordRules) {
        tree.MoveTo(node, parent, TAttachMode::InsertBefore);
      } else if (!parent->Parent()) {
        MainLog().LogMessage(QStringLiteral("Root Node above us is: ") + parent->Data.Title);
        tree.MoveTo(node, parent, TAttachMode::InsertAfter);
      } else if (!tree.GetNextSibling(parent)) {
        tree.MoveTo(node, parent->Parent(), TAttachMode::AddChildLast);
      } else {
        tree.MoveTo(node, parent, TAttachMode::InsertBefore);
      }
      return true;
    }
    case TMoveDirection::Right: {
      TVNode* previous = tree.GetPreviousSibling(node);
      if (!previous) {
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                             QStringLiteral("IDS_MSG_CNT_ENTRY_CANNOT_MOVE_MORE_RIGHT"), {}, MB_OK | MB_ICONINFORMATION);
        return false;
      }
      tree.MoveTo(node, previous, TAttachMode::AddChildLast);
      return true;
    }
  }
  return false;
}

bool TStructureCommands::MoveContentsPage(TVNode* focused, TMoveDirection direction) {
  if (Busy() || !focused) return false;
  static const char* const names[] = {"btnContentsMoveUpClick", "btnContentsMoveDownClick", "btnContentsMoveLeftClick",
                                      "btnContentsMoveRightClick"};
  const QString routine = QString::fromLatin1(names[int(direction)]);
  MainLog().LogMessage(routine);
  TVNode* oldParent = focused->Parent();
  const int oldIndex = focused->Index();
  try {
    if (!MoveTreeNode(vtC, focused, direction, false)) return false;
  } catch (const std::exception& e) {
    MainLog().LogError(routine + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
  try {
    TStructureTransaction transaction(dm);
    TVNode* parent = focused->Parent();
    const int parentId = parent ? parent->Data.TableID : 0;
    if (parent) {
      MainLog().LogMessage(QStringLiteral("ID of Parent=%1, ParentTitle=%2").arg(parentId).arg(parent->Data.Title));
    }
    Exec(QStringLiteral("UPDATE Topics SET ParentID = ? WHERE ID = ? AND ParentID <> ?"),
         {parentId, focused->Data.TableID, parentId});
    MainLog().LogMessage(QStringLiteral("ParentID Updated"));
    ResequenceLevel(parent);
    transaction.Commit();
  } catch (const std::exception& e) {
    // The rows are as they were: put the node back where they say it is.
    const std::vector<TVNode*>& siblings = oldParent ? oldParent->Children() : vtC.Roots();
    if (oldIndex < int(siblings.size()) && siblings[size_t(oldIndex)] != focused) {
      vtC.MoveTo(focused, siblings[size_t(oldIndex)], TAttachMode::InsertBefore);
    } else if (oldParent) {
      vtC.MoveTo(focused, oldParent, TAttachMode::AddChildLast);
    } else if (!siblings.empty()) {
      vtC.MoveTo(focused, siblings.back(), TAttachMode::InsertAfter);
    }
    ReportRollback(routine, e);
    return false;
  }
  RefreshDataSets();
  if (Hooks.SelectContentsNode) Hooks.SelectContentsNode(focused);
  return true;
}

}  // namespace zeruzi
