// tq_add_page.cpp
//
// Adding a topic or heading to the contents and a popup to the popups list:
// the new node is placed first (the tree is the master of the order), then the
// row, its help id, context string, sequence number and, for a topic, its
// index entry are written in one transaction. The new topic's page store is
// written through SaveNewPage; filling the editors from a page template is
// left to the page editors.
#include "mainwindow/structure/structure_commands.h"

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/vt/vt_model.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Adds contents pages and popups so that tree nodes and database rows agree. AddPagePresets
// proposes a position from the focused page, PlaceNewNode turns the chosen position into a tree
// operation, and AddContentsPage derives the row's parent and sequence from where the node landed.
// Rows are written inside a TStructureTransaction; the other trees, the page hooks and the data
// sets are brought up to date after Commit. AddPopup has no position to work out, so its node
// follows the row.
constexpr int kTopicImage = 9;
constexpr int kHeadingImage = 1;

}  // namespace

// With no page focused, the defaults of TAddPagePresets stand. With one focused, the proposal is
// relative to it, so both ends of the contents are disabled: a heading proposes a child, for which
// Above is disabled too, and another page proposes a sibling below.
TAddPagePresets TStructureCommands::AddPagePresets(bool hasFocused, bool focusedIsHeading) {
  TAddPagePresets p;
  if (!hasFocused) return p;
  p.TopEnabled = false;
  p.BottomEnabled = false;
  p.Vertical = TAddVertical::Below;
  if (focusedIsHeading) {
    p.FocusedIsHeading = true;
    p.Horizontal = TAddHorizontal::Indent;
    p.AboveEnabled = false;
  } else {
    p.Horizontal = TAddHorizontal::CurrentLevel;
  }
  return p;
}

namespace {

// Indent ignores r.Vertical, and CurrentLevel treats everything except Above as below.
// Roots().front() is valid in the second switch because an empty tree has already returned.
TVNode* PlaceNewNode(TVTreeModel& tree, TVNode* focused, const TAddPageRequest& r) {
  if (tree.TotalCount() == 0 || !focused) {
    // Without a focused node, only far left with Top gets a special place, and only if a root
    // exists to go before; other requests are added at root level.
    if (r.Horizontal == TAddHorizontal::Left && r.Vertical == TAddVertical::Top && tree.RootNodeCount() > 0) {
      return tree.InsertNode(tree.Roots().front(), TAttachMode::InsertBefore);
    }
    return tree.AddChild(nullptr);
  }
  switch (r.Horizontal) {
    case TAddHorizontal::Indent:
      return tree.AddChild(focused);
    case TAddHorizontal::CurrentLevel:
      return tree.InsertNode(focused, r.Vertical == TAddVertical::Above ? TAttachMode::InsertBefore
                                                                         : TAttachMode::InsertAfter);
    case TAddHorizontal::Left:
      break;
  }
  switch (r.Vertical) {
    case TAddVertical::Top:
      return tree.InsertNode(tree.Roots().front(), TAttachMode::InsertBefore);
    case TAddVertical::Above:
      return tree.InsertNode(focused, TAttachMode::InsertBefore);
    case TAddVertical::Below:
      return tree.InsertNode(focused, TAttachMode::InsertAfter);
    case TAddVertical::Bottom:
      break;
  }
  return tree.AddChild(nullptr);
}

}  // namespace

TVNode* TStructureCommands::AddContentsPage(TVNode* focused, const TAddPageRequest& request) {
  if (Busy()) return nullptr;
  const QString title = request.Title.left(255);
  if (title.trimmed().isEmpty()) return nullptr;
  if (Hooks.SaveAll) Hooks.SaveAll();
  MainLog().LogMessage(QStringLiteral("BEGIN Add Topic"));

  TVNode* node = PlaceNewNode(vtC, focused, request);
  // A root node has parent ID 0, the value tested below to choose how the level is renumbered.
  const int parentId = node->Parent() ? node->Parent()->Data.TableID : 0;
  // Both IDs outlive the try block because the trees are filled after Commit; newKeyId stays 0
  // when no index row was added.
  int newId = 0;
  int newKeyId = 0;
  try {
    TStructureTransaction transaction(dm);
    const auto sequenceOf = [this](TVNode* n) -> QVariant {
      if (!n) return {};
      return Scalar(QStringLiteral("select Sequence from Topics where ID=:A"), {n->Data.TableID});
    };
    // The sequence comes from the rows of the nodes on either side, which is why the node must
    // already be in place. A missing neighbour gives an invalid QVariant.
    const int sequence = NewSequenceNumber(sequenceOf(vtC.GetPreviousSibling(node)), sequenceOf(vtC.GetNextSibling(node)));
    const int helpId = dm.GetNextHelpID();
    const QString typed = request.ContextString.isEmpty() ? title : request.ContextString;
    const QString cs = dm.GetContextString(typed, QString::number(helpId));
    Exec(QStringLiteral("INSERT INTO Topics (PageType, ImageIndex, Title, SearchKeys, ParentID, Sequence, HelpID, "
                        "ContextString, BrowseID, StatusIndex) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
         {request.Heading ? QStringLiteral("H") : QStringLiteral("T"), request.Heading ? kHeadingImage : kTopicImage,
          title, title, parentId, sequence, helpId, cs, QString::number(helpId)});
    // Must follow the insert directly: the highest ID is taken as the new row's.
    newId = Scalar(QStringLiteral("select max(ID) from Topics")).toInt();
    node->Data.TableID = newId;

    if (!request.Heading) {
      Exec(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"), {title, cs, title});
      // The keyword link above is written for each topic, but the keyword itself only once,
      // ignoring case: adding "Printing" when "printing" exists leaves newKeyId at 0 and adds no
      // index node.
      if (Scalar(QStringLiteral("select count(*) from Keys where lower(Keyword)=lower(:A)"), {title}).toInt() == 0) {
        Exec(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 0, ?)"), {title});
        newKeyId = Scalar(QStringLiteral("select max(ID) from Keys")).toInt();
      }
    }
    if (parentId == 0) {
      SequenceContentsRootNodes();
    } else if (sequence < 1) {
      ResequenceContentsCurrentLevel(node);
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    // The transaction has gone out of scope without Commit by now; the node placed ahead of it has
    // to be removed by hand.
    vtC.DeleteNode(node);
    ReportRollback(QStringLiteral("btnContentsAddClick"), e);
    return nullptr;
  }

  FillPageNode(node, newId);
  if (vtNav.TotalCount() > 0) {
    // Copies Data, so it has to come after FillPageNode.
    TVNode* navNode = vtNav.AddChild(nullptr);
    navNode->Data = node->Data;
  }
  if (newKeyId > 0) {
    TVNode* keyNode = vtI.AddChild(nullptr);
    keyNode->Data.TableID = newKeyId;
    keyNode->Data.Title = title;
    keyNode->Data.Keyword() = title;
    dm.SetProjectProperty(ProjectProp::IndexChangedSinceCompile, QStringLiteral("Yes"));
  }
  if (Hooks.SaveNewPage) Hooks.SaveNewPage(newId);
  RefreshDataSets();
  if (Hooks.SelectContentsNode) Hooks.SelectContentsNode(node);
  CaptionsChanged();
  // Refreshing and showing the page can leave the topics data set on another
  // row; the template and its save that follow work on the new one.
  if (dm.dsT && dm.dsT->Active() && dm.dsT->FieldByName(QStringLiteral("ID")).AsInteger() != newId) {
    MainLog().LogMessage(QStringLiteral("Oops 01, not pointing to the correct topic in the DB, correcting now!"));
    dm.dsT->Locate(QStringLiteral("ID"), newId);
  }
  MainLog().LogMessage(QStringLiteral("END Add Topic ********************"));
  return node;
}

TVNode* TStructureCommands::AddPopup(const QString& title) {
  if (Busy()) return nullptr;
  const QString cut = title.left(255);
  if (cut.trimmed().isEmpty()) return nullptr;
  if (Hooks.SaveAll) Hooks.SaveAll();
  int newId = 0;
  // The tree is touched only after Commit, so a failure here leaves no node to remove.
  try {
    TStructureTransaction transaction(dm);
    const int helpId = dm.GetNextPopupHelpID();
    const QString cs = dm.GetContextString(cut, QString::number(helpId));
    Exec(QStringLiteral("INSERT INTO Popups (HelpID, ContextString, Title, StatusIndex) VALUES (?, ?, ?, 1)"),
         {helpId, cs, cut});
    newId = Scalar(QStringLiteral("select max(ID) from Popups")).toInt();
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("btnAddPopupClick"), e);
    return nullptr;
  }
  TVNode* node = vtP.AddChild(nullptr);
  FillPopupNode(node, newId);
  RefreshDataSets();
  if (Hooks.FocusPopupNode) Hooks.FocusPopupNode(node);
  CaptionsChanged();
  return node;
}

}  // namespace zeruzi
