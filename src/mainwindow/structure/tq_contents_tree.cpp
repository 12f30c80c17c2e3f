// tq_contents_tree.cpp
#include "mainwindow/structure/tq_contents_tree.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/structure/structure_commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Changes the contents tree and the Topics rows behind it, in two different orders. A drop moves
// the node first, reads its new parent from the tree and then writes the rows, so a failure has to
// be undone in the tree as well. A rename and a cascade write the rows first and touch the nodes
// after the commit, so a rollback leaves the tree as it was. These three do nothing while the
// structure commands are busy, and on success they refresh the data sets before updating the
// screen. Check marks and expanding touch node state alone, with no database work.
constexpr int kTopicImage = 9;
constexpr int kHeadingImage = 1;
constexpr int kGhostImage = 46;

// The order is shared with TCascadeValues::Exclusions and NodeExclusion: index 3 is
// ExcludePrintable in each of them. Reordering one list alone would write a flag into the column
// or node field of another output.
const char* const kExclusionFields[8] = {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp",
                                         "ExcludePrintable", "ExcludeRTF",     "ExcludePDF",
                                         "ExcludePocketPC",  "ExcludeWxWidgets"};

// Gives the address of the flag inside d, so the caller can assign through it; the pointer lasts
// as long as d does. The index is not checked and must be 0 to 7.
bool* NodeExclusion(TDBVTData& d, int i) {
  bool* flags[8] = {&d.ExcludeHtmlHelp, &d.ExcludeWinHelp, &d.ExcludeWebsiteHelp, &d.ExcludePrintable,
                    &d.ExcludeRTF,      &d.ExcludePDF,     &d.ExcludePocketPC,     &d.ExcludeWxWidgets};
  return flags[i];
}

// Puts node back at index under parent (the top level when parent is nullptr).
void PutBack(TVTreeModel& tree, TVNode* node, TVNode* parent, int index) {
  const std::vector<TVNode*>& siblings = parent ? parent->Children() : tree.Roots();
  if (index < int(siblings.size()) && siblings[size_t(index)] != node) {
    tree.MoveTo(node, siblings[size_t(index)], TAttachMode::InsertBefore);
  } else if (parent) {
    // Reached when the old index lies past the last child. A page that was third of three and went
    // to another level has index 2 with two siblings left, so it is appended.
    tree.MoveTo(node, parent, TAttachMode::AddChildLast);
  } else if (!siblings.empty() && siblings.back() != node) {
    // The top level has no parent node to append to, so the last root serves as the anchor
    // instead.
    tree.MoveTo(node, siblings.back(), TAttachMode::InsertAfter);
  }
}

}  // namespace

// Keeps a reference and no copy: the structure commands must outlive this object, which works
// through their data module, trees and hooks.
TContentsTreeCommands::TContentsTreeCommands(TStructureCommands& commands) : c(commands) {}

bool TContentsTreeCommands::DropContentsNode(TVNode* dragged, TVNode* target, TContentsDrop mode) {
  if (c.Busy() || !dragged || !target || target == dragged || mode == TContentsDrop::Nowhere) return false;
  // Parent and index are read before the move because the move changes both; the catch block of
  // the transaction hands them to PutBack.
  TVNode* oldParent = dragged->Parent();
  const int oldIndex = dragged->Index();
  try {
    // A page cannot go below itself; the tree refuses that move.
    if (c.vtC.IsAncestor(dragged, target)) return false;
    switch (mode) {
      case TContentsDrop::Above: c.vtC.MoveTo(dragged, target, TAttachMode::InsertBefore); break;
      case TContentsDrop::OnNode: c.vtC.MoveTo(dragged, target, TAttachMode::AddChildLast); break;
      case TContentsDrop::Below: c.vtC.MoveTo(dragged, target, TAttachMode::InsertAfter); break;
      case TContentsDrop::Nowhere: return false;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtCDragDrop exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
  const int id = dragged->Data.TableID;
  MainLog().LogMessage(QStringLiteral("FocusedNode ID: %1, Title: %2").arg(id).arg(dragged->Data.Title));
  try {
    TStructureTransaction transaction(c.dm);
    TVNode* parent = dragged->Parent();
    // The top level is stored as ParentID 0. Dropped on page 7 an entry gets 7; dropped above or
    // below a root it gets 0.
    const int parentId = parent ? parent->Data.TableID : 0;
    if (parent) MainLog().LogMessage(QStringLiteral("Parent = ") + parent->Data.Title);
    MainLog().LogMessage(QStringLiteral("Setting dm.dsT.FieldByName(ID) [%1] ParentID=%2").arg(id).arg(parentId));
    c.Exec(QStringLiteral("UPDATE Topics SET ParentID = ? WHERE ID = ?"), {parentId, id});
    if (parent) {
      // The node already stands in its new place, so passing it names the level it landed on, not
      // the one it left.
      c.ResequenceContentsCurrentLevel(dragged);
    } else {
      MainLog().LogMessage(QStringLiteral("SequenceContentsRootNodes"));
      c.SequenceContentsRootNodes();
    }
    // The level it left keeps its numbers: they are still in order.
    transaction.Commit();
  } catch (const std::exception& e) {
    PutBack(c.vtC, dragged, oldParent, oldIndex);
    c.ReportRollback(QStringLiteral("vtCDragDrop"), e);
    return false;
  }
  c.RefreshDataSets();
  if (c.Hooks.SelectContentsNode) c.Hooks.SelectContentsNode(dragged);
  return true;
}

// The old title is what ties the pieces together: index rows and the keyword are found by it, and
// the editors get it to look for in the text. An empty or unchanged title returns false without a
// message. Rows are written first; nodes and the non-scrolling title follow only after the commit.
bool TContentsTreeCommands::RenameContentsPage(TVNode* node, const QString& newTitle, bool updateNonscroll,
                                               bool updateIndexEntry) {
  if (c.Busy()) return false;
  if (!node) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_CONTENTS_ENTRY"), {},
                         MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (node->Data.ImageIndex == 55 || node->Data.ImageIndex == 57) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_REFERENCED_MSG"), {},
                         MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const QString oldTitle = node->Data.Title;
  // The cut comes before the comparison, so a 300-character title whose first 255 characters equal
  // the old title counts as unchanged.
  const QString title = newTitle.left(255);
  if (title.isEmpty() || title == oldTitle) return false;
  const int id = node->Data.TableID;
  // A merge entry has no index entry of its own.
  if (node->Data.PageKind == 2) updateIndexEntry = false;
  // Stays 0 unless the Keys row itself is renamed; after the commit, 0 means the keyword tree has
  // nothing to update.
  int renamedKeyId = 0;
  try {
    TStructureTransaction transaction(c.dm);
    const QString cs = c.Scalar(QStringLiteral("select ContextString from Topics where ID=:A"), {id}).toString();
    MainLog().LogMessage(QStringLiteral("Updating Keywords tables"));
    // An empty context string is kept out because it would match the index rows of other pages
    // that have none either.
    if (updateIndexEntry && !cs.isEmpty()) {
      // Must run before othersOnOld is counted. If this page has the only row under "Setup", the
      // count is 0 after this update but would be 1 before it, and the keyword would keep its old
      // name.
      c.Exec(QStringLiteral("UPDATE KeysTopics SET Keyword = ? WHERE ContextString = ? AND Keyword = ?"),
             {title, cs, oldTitle});
      // Keyword and Title are matched separately, so a row that carries the old name in only one
      // of them has just that one changed.
      c.Exec(QStringLiteral("UPDATE KeysTopics SET Title = ? WHERE ContextString = ? AND Title = ?"),
             {title, cs, oldTitle});
      // The keyword itself follows only when no other page still files under
      // the old name and the new name is not a keyword already; otherwise
      // those pages would lose their entry or the index would list it twice.
      const int othersOnOld =
          c.Scalar(QStringLiteral("select count(*) from KeysTopics where Keyword=:A"), {oldTitle}).toInt();
      const int existingNew = c.Scalar(QStringLiteral("select count(*) from Keys where Keyword=:A"), {title}).toInt();
      // If the old name is listed more than once, the row with the lowest ID is the one renamed.
      // With no match, min still yields a row holding null, hence the null test below.
      const QVariant keyId =
          c.Scalar(QStringLiteral("select min(ID) from Keys where Keyword=:A"), {oldTitle});
      if (othersOnOld == 0 && existingNew == 0 && keyId.isValid() && !keyId.isNull()) {
        renamedKeyId = keyId.toInt();
        c.Exec(QStringLiteral("UPDATE Keys SET Keyword = ? WHERE ID = ?"), {title, renamedKeyId});
      }
    }
    MainLog().LogMessage(QStringLiteral("Keywords tables updated"));
    c.Exec(QStringLiteral("UPDATE Topics SET Title = ? WHERE ID = ?"), {title, id});
    transaction.Commit();
  } catch (const std::exception& e) {
    c.ReportRollback(QStringLiteral("EditContentsTitle"), e);
    return false;
  }
  c.RefreshDataSets();
  // Called after the commit, so a rolled-back rename leaves the page text alone. The editors
  // receive the title as cut to 255 characters, the same one that was stored.
  if (updateNonscroll && ReplaceNonscrollTitle) ReplaceNonscrollTitle(id, oldTitle, title);
  // Only this row changes: a reset of the whole tree would fold every other chapter.
  node->Data.Title = title;
  c.vtC.NodeChanged(node);
  if (renamedKeyId != 0) {
    if (TVNode* key = c.vtI.FindNodeByTableID(renamedKeyId)) {
      key->Data.ExtraText = title;
      key->Data.Title = title;
      c.vtI.NodeChanged(key);
    }
  }
  // Navigation nodes carry the Topics ID like contents nodes do; a page that is not listed there
  // is simply passed over.
  if (TVNode* row = c.vtNav.FindNodeByTableID(id)) {
    row->Data.Title = title;
    c.vtNav.NodeChanged(row);
  }
  if (c.Hooks.SelectContentsNode) c.Hooks.SelectContentsNode(node);
  return true;
}

// Flattens the branch into a list, edits one row per node in a single transaction, and updates the
// nodes after the commit. A node whose row is missing is logged and left out of the count; 0 also
// stands for busy, no branch or a rollback.
int TContentsTreeCommands::CascadeProperties(TVNode* branch, const TCascadeValues& values) {
  if (c.Busy() || !branch) return 0;
  std::vector<TVNode*> nodes;
  c.vtC.IterateSubtree(branch, [&nodes](TVNode* n) { nodes.push_back(n); });
  struct TChange {
    TVNode* node;
    int image;
  };
  // Node changes are gathered here and applied only after the commit: if the tenth page fails, the
  // first nine nodes still show their old values, as their rows do.
  std::vector<TChange> changes;
  try {
    TStructureTransaction transaction(c.dm);
    for (TVNode* node : nodes) {
      MainLog().LogMessage(QStringLiteral("Node := ") + node->Data.Title);
      const int id = node->Data.TableID;
      auto row = c.Query(QStringLiteral("select * from Topics where ID=:A"), {id});
      if (row->IsEmpty()) {
        MainLog().LogMessage(QStringLiteral("ERROR: Could not find the tableid %1").arg(id));
        continue;
      }
      // Ghost wins over the page type: a heading gets image 46 with Ghost set and image 1 without
      // it. Any type other than "H" gets image 9.
      const int image =
          values.Ghost ? kGhostImage
                       : (row->FieldByName(QStringLiteral("PageType")).AsString() == u"H" ? kHeadingImage : kTopicImage);
      row->Edit();
      // A new store for each row, so no property of the previous page can carry over into this
      // one.
      TPropertyStore store;
      LoadStoreFromField(store, row->FieldByName(QStringLiteral("Properties")));
      // A store still in the older document form cannot be read here; it is
      // left as it is rather than replaced by one holding only these items.
      if (store.Count() == 0 || IsTextPageStore(store)) {
        InitialisePageStore(store, false);
        // The ghost state is kept twice, as this property and as the image index.
        // CascadeValuesOfPage reads the property and falls back on the image, so the two must be
        // written together.
        store.SetItem(PageProp::GhostTopic, values.Ghost ? QStringLiteral("Y") : QStringLiteral("N"));
        store.SetItem(PageProp::DocNoNewPage, values.DocNoNewPage);
        store.SetItem(PageProp::AutoLinkIgnore, values.AutoLinkIgnore);
        SaveStoreToField(store, row->FieldByName(QStringLiteral("Properties")));
      } else {
        // Only the three properties are passed over here. The image, lock and output flags below
        // are still written, and the page counts as changed.
        MainLog().LogMessage(QStringLiteral("Properties of page %1 kept: older form").arg(id));
      }
      row->FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(image);
      row->FieldByName(QStringLiteral("Completed")).SetAsBoolean(values.Completed);
      for (int i = 0; i < 8; ++i) {
        row->FieldByName(QString::fromLatin1(kExclusionFields[i])).SetAsBoolean(values.Exclusions[size_t(i)]);
      }
      row->Post();
      changes.push_back({node, image});
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    c.ReportRollback(QStringLiteral("IterateContentsTreeAndCascadeProperties"), e);
    return 0;
  }
  c.RefreshDataSets();
  for (const TChange& change : changes) {
    TDBVTData& d = change.node->Data;
    d.ImageIndex = change.image;
    d.Completed = values.Completed;
    for (int i = 0; i < 8; ++i) *NodeExclusion(d, i) = values.Exclusions[size_t(i)];
    c.vtC.NodeChanged(change.node);
  }
  return int(changes.size());
}

// Reads the same columns and property items that CascadeProperties writes, so the result can be
// passed to it as it is.
std::optional<TCascadeValues> TContentsTreeCommands::CascadeValuesOfPage(int pageId) {
  auto row = c.Query(QStringLiteral("select * from Topics where ID=:A"), {pageId});
  if (row->IsEmpty()) return std::nullopt;
  TCascadeValues values;
  values.Completed = row->FieldByName(QStringLiteral("Completed")).AsBoolean();
  for (int i = 0; i < 8; ++i) {
    values.Exclusions[size_t(i)] = row->FieldByName(QString::fromLatin1(kExclusionFields[i])).AsBoolean();
  }
  TPropertyStore store;
  LoadStoreFromField(store, row->FieldByName(QStringLiteral("Properties")));
  // When the store is not in text form, DocNoNewPage and AutoLinkIgnore stay empty strings, and
  // only the ghost state has a substitute source.
  if (IsTextPageStore(store)) {
    values.Ghost = store.Item(PageProp::GhostTopic) == u"Y";
    values.DocNoNewPage = store.Item(PageProp::DocNoNewPage);
    values.AutoLinkIgnore = store.Item(PageProp::AutoLinkIgnore);
  } else {
    // An older store that cannot be read here: the tree's image says whether it is a ghost page.
    values.Ghost = row->FieldByName(QStringLiteral("ImageIndex")).AsInteger() == kGhostImage;
  }
  return values;
}

// Nodes with children are expanded when unchecking too, not only when checking. An exception ends
// the walk, and the nodes already visited keep their new state.
void TContentsTreeCommands::SetBranchChecked(TVTreeModel& tree, TVNode* branch, bool checked) {
  if (!branch) return;
  try {
    tree.IterateSubtree(branch, [&tree, checked](TVNode* node) {
      tree.SetCheckState(node, checked ? TCheckState::Checked : TCheckState::Unchecked);
      if (tree.HasChildren(node)) tree.SetExpandedFlag(node, true);
    });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("IndexTreeCallBack exception: ") + QString::fromUtf8(e.what()));
  }
}

void TContentsTreeCommands::SetAllExpanded(TVTreeModel& tree, bool expanded) {
  try {
    // Leaves are skipped, as the flag matters only where there are children. On an empty tree
    // GetFirst gives null and the loop does not run.
    for (TVNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
      if (tree.HasChildren(node)) tree.SetExpandedFlag(node, expanded);
    }
  } catch (const std::exception&) {
    // Expanding is a convenience; a failure leaves the tree as it is.
  }
}

}  // namespace zeruzi
