// tq_keywords.cpp
//
// Keyword editing on the keyword tree vtI and the Keys and KeysTopics tables:
// adding, deleting, renaming, moving and sorting keywords, and tying a keyword
// to one page. KeysTopics ties a keyword to a page by its text, so a rename
// rewrites every page's SearchKeys that used it. Keys.Sequence is one running
// number over the whole tree in tree order.
#include "mainwindow/structure/structure_commands.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Auto-sort counts as on only when the property reads exactly "Yes"; an unset or differently
// spelled value counts as off.
bool AutoSorted(const Tdm& dm) { return dm.GetProjectProperty(ProjectProp::AutoSortIndex) == u"Yes"; }

void WarnKeywordExists() {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_KEYWORD_EXISTS"), {}, MB_OK | MB_ICONWARNING);
}

}  // namespace

// The match is left to the database's own text comparison, so whether "index" finds "Index" is
// decided there and not here. RenameKeyword works around that with a separate letter-case check.
bool TStructureCommands::KeywordExists(const QString& keyword) {
  return Scalar(QStringLiteral("select count(*) from Keys where Keyword=:A"), {keyword}).toInt() > 0;
}

// Callers open the transaction; this method neither starts nor commits one. It costs one UPDATE
// per node and identifies rows by TableID, so a new node must have its TableID before this runs.
// Example: A (ID 5) with child B (ID 9), followed by top-level C (ID 7), gives A Sequence 1 and
// ParentID 0, B 2 and 5, C 3 and 0.
void TStructureCommands::RenumberKeywordTree() {
  MainLog().LogMessage(QStringLiteral("IterateSubtree BEGIN"));
  int counter = 0;
  for (TVNode* node = vtI.GetFirst(); node; node = vtI.GetNext(node)) {
    const int parentId = node->Parent() ? node->Parent()->Data.TableID : 0;
    Exec(QStringLiteral("UPDATE Keys SET Sequence = ?, ParentID = ? WHERE ID = ?"), {++counter, parentId, node->Data.TableID});
  }
  MainLog().LogMessage(QStringLiteral("IterateSubtree END"));
}

TVNode* TStructureCommands::AddKeyword(TVNode* focused, const QString& keyword, const QString& contextString,
                                       const QString& pageTitle) {
  MainLog().LogMessage(QStringLiteral("btnIndexAddClick"));
  // Blank text or a busy state returns null without a message; only a duplicate keyword gets a
  // warning.
  if (Busy() || keyword.trimmed().isEmpty()) return nullptr;
  // One Keys row per keyword text: pages are tied to keywords by their text.
  if (KeywordExists(keyword)) {
    WarnKeywordExists();
    return nullptr;
  }
  // With nothing focused the new keyword follows the last node of the tree; with an empty tree
  // focused stays null and the keyword becomes the first top-level node.
  if (vtI.TotalCount() > 0 && !focused) focused = vtI.GetLast();
  TVNode* node = nullptr;
  int parentId = 0;
  int base = 0;
  if (focused) {
    // The new keyword becomes a sibling of the focused one, so it takes over that row's ParentID,
    // not its ID. If the row is not found, parentId and base stay 0.
    auto row = Query(QStringLiteral("select ParentID, Sequence from Keys where ID=:A"), {focused->Data.TableID});
    if (!row->IsEmpty()) {
      parentId = row->Fields(0).AsInteger();
      base = row->Fields(1).AsInteger();
    }
    node = vtI.InsertNode(focused, TAttachMode::InsertAfter);
  } else {
    node = vtI.AddChild(nullptr);
  }
  // The node is already in the tree at this point, so each failure below has to take it out again.
  try {
    TStructureTransaction transaction(dm);
    MainLog().LogMessage(QStringLiteral("Adding Keyword: ") + keyword);
    // This number is provisional: after a keyword with Sequence 4 the new row gets 5, which the
    // following row may hold too. RenumberKeywordTree settles that below; under auto-sort the
    // renumbering is skipped and 5 stays.
    Exec(QStringLiteral("INSERT INTO Keys (ParentID, Keyword, Sequence) VALUES (?, ?, ?)"), {parentId, keyword, base + 1});
    // Read inside the same transaction as the INSERT, and relies on new rows getting the highest
    // ID. It must come before the renumbering, which finds this row through the node's TableID.
    node->Data.TableID = Scalar(QStringLiteral("select max(ID) from Keys")).toInt();
    node->Data.Title = keyword;
    node->Data.Keyword() = keyword;
    if (!AutoSorted(dm)) RenumberKeywordTree();
    // An empty contextString means the keyword is added on its own, tied to no page.
    if (!contextString.isEmpty()) {
      MainLog().LogMessage(QStringLiteral("Updating KeysTopics"));
      Exec(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
           {keyword, contextString, pageTitle});
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    // Nothing was committed, so a node left in the tree would stand for a keyword without a row.
    vtI.DeleteNode(node);
    ReportRollback(QStringLiteral("btnIndexAddClick"), e);
    return nullptr;
  }
  dm.SetProjectProperty(ProjectProp::IndexChangedSinceCompile, QStringLiteral("Yes"));
  RefreshDataSets();
  if (Hooks.FocusKeywordNode) Hooks.FocusKeywordNode(node);
  return node;
}

bool TStructureCommands::DeleteKeyword(TVNode* focused) {
  if (Busy()) return false;
  if (!focused) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_ITEM_TO_DELETE"),
                         GetUIText(QStringLiteral("IDS_KEYWORD")), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  MainLog().LogMessage(QStringLiteral("Delete Keyword"));
  // Child rows name this row in their ParentID, so deleting it would leave them pointing at
  // nothing. The user has to move them out first.
  if (vtI.HasChildren(focused)) {
    ShowMessage(QStringLiteral("Please move all keywords that are indented below this keyword, to a higher level before you "
                               "delete this keyword."));
    return false;
  }
  const int id = focused->Data.TableID;
  try {
    TStructureTransaction transaction(dm);
    // The text comes from the table, not from the node, because it has to match what KeysTopics
    // stores.
    const QString keyword = Scalar(QStringLiteral("select Keyword from Keys where ID=:A"), {id}).toString();
    // Pages are tied to the text: while another keyword of the same text
    // stays, its pages keep their rows.
    const bool shared =
        Scalar(QStringLiteral("select count(*) from Keys where Keyword=:A and ID<>:B"), {keyword, id}).toInt() > 0;
    if (!shared) {
      // The affected pages are collected before the DELETE, since afterwards no KeysTopics row
      // would tell which pages used the keyword.
      auto pages = Query(QStringLiteral("select distinct ContextString from KeysTopics where Keyword=:A"), {keyword});
      QStringList contextStrings;
      for (pages->First(); !pages->Eof(); pages->Next()) contextStrings << pages->Fields(0).AsString();
      pages.reset();
      Exec(QStringLiteral("DELETE FROM KeysTopics WHERE Keyword = ?"), {keyword});
      for (const QString& cs : contextStrings) {
        // SearchKeys is rebuilt from the rows that remain instead of cutting the word out of the
        // old string. A page with alpha, beta and gamma that loses beta ends up with
        // "alpha;gamma", in whatever order the query returns them. The joined text is clipped to
        // 255 characters, so a long list can lose its end there while KeysTopics keeps all its
        // rows.
        auto rows = Query(QStringLiteral("select Keyword from KeysTopics where ContextString=:A"), {cs});
        QStringList keywords;
        for (rows->First(); !rows->Eof(); rows->Next()) keywords << rows->Fields(0).AsString();
        Exec(QStringLiteral("UPDATE Topics SET SearchKeys = ? WHERE ContextString = ?"), {keywords.join(u';').left(255), cs});
      }
    }
    Exec(QStringLiteral("DELETE FROM Keys WHERE ID = ?"), {id});
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("btnIndexDeleteClick"), e);
    return false;
  }
  // The node to show next is worked out from focused, so this has to happen before focused is
  // deleted. The tree is touched only after the commit; a failed delete leaves it as it was.
  TVNode* next = NextToShow(vtI, focused);
  vtI.DeleteNode(focused);
  MainLog().LogMessage(QStringLiteral("vtI entry deleted"));
  RefreshDataSets();
  if (next && Hooks.FocusKeywordNode) Hooks.FocusKeywordNode(next);
  return true;
}

bool TStructureCommands::RenameKeyword(TVNode* focused, const QString& newKeyword) {
  MainLog().LogMessage(QStringLiteral("btnEditKeywordClick"));
  if (Busy()) return false;
  if (!focused) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_KEYWORD_FIRST"), {},
                         MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // Clipped before the checks below, so the duplicate test sees the same text that will be stored.
  const QString text = newKeyword.left(100);
  if (text.trimmed().isEmpty()) return false;
  const int id = focused->Data.TableID;
  // Renaming onto an existing keyword (the unchanged text included) would
  // merge two keywords' pages: refused with a message. Changing only the
  // letter case of this keyword is a rename of its own.
  const QString current = Scalar(QStringLiteral("select Keyword from Keys where ID=:A"), {id}).toString();
  // Going from "index" to "Index" gives true and skips the duplicate test, which could otherwise
  // find this very row. Unchanged text gives false, so the test finds the row itself and the
  // rename is refused.
  const bool caseOnly = current != text && current.compare(text, Qt::CaseInsensitive) == 0;
  if (!caseOnly && KeywordExists(text)) {
    WarnKeywordExists();
    return false;
  }
  try {
    TStructureTransaction transaction(dm);
    const QString old = Scalar(QStringLiteral("select Keyword from Keys where ID=:A"), {id}).toString();
    // When another Keys row has the same text, the page ties stay with that row: KeysTopics and
    // SearchKeys are left alone and only this Keys row gets the new text.
    const bool shared = Scalar(QStringLiteral("select count(*) from Keys where Keyword=:A and ID<>:B"), {old, id}).toInt() > 0;
    if (!shared) {
      // Pages are listed while their rows still carry the old text; after the UPDATE they could no
      // longer be told apart by it.
      auto pages = Query(QStringLiteral("select distinct ContextString from KeysTopics where Keyword=:A"), {old});
      QStringList contextStrings;
      for (pages->First(); !pages->Eof(); pages->Next()) contextStrings << pages->Fields(0).AsString();
      pages.reset();
      // Must run before the loop, which reads KeysTopics back to build each page's SearchKeys and
      // would otherwise write the old text again.
      Exec(QStringLiteral("UPDATE KeysTopics SET Keyword = ? WHERE Keyword = ?"), {text, old});
      for (const QString& cs : contextStrings) {
        MainLog().LogMessage(QStringLiteral("Processing ContextString:") + cs);
        auto rows = Query(QStringLiteral("select Keyword from KeysTopics where ContextString=:A"), {cs});
        QStringList keywords;
        for (rows->First(); !rows->Eof(); rows->Next()) keywords << rows->Fields(0).AsString();
        Exec(QStringLiteral("UPDATE Topics SET SearchKeys = ? WHERE ContextString = ?"), {keywords.join(u';').left(255), cs});
        if (Hooks.ProcessMessages) Hooks.ProcessMessages();
      }
    }
    MainLog().LogMessage(QStringLiteral("Updating Keyword: ") + text);
    Exec(QStringLiteral("UPDATE Keys SET Keyword = ? WHERE ID = ?"), {text, id});
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("btnEditKeywordClick"), e);
    return false;
  }
  // The node takes the new text only after the commit, so a failed rename leaves the tree showing
  // the old one.
  focused->Data.Title = text;
  focused->Data.Keyword() = text;
  vtI.NodeChanged(focused);
  RefreshDataSets();
  if (Hooks.FocusKeywordNode) Hooks.FocusKeywordNode(focused);
  return true;
}

bool TStructureCommands::MoveKeyword(TVNode* focused, TMoveDirection direction) {
  if (Busy() || !focused) return false;
  // Indexed by the numeric value of direction, so the order here has to follow TMoveDirection.
  static const char* const names[] = {"btnIndexMoveUpClick", "btnIndexMoveDownClick", "btnIndexMoveLeftClick",
                                      "btnIndexMoveRightClick"};
  const QString routine = QString::fromLatin1(names[int(direction)]);
  // No row has been written yet, so an exception here is only logged; the rollback report belongs
  // to the transaction below.
  try {
    // The last argument selects the keyword rule for a left move: the node lands directly before
    // its former parent. A false result means there was nowhere to go.
    if (!MoveTreeNode(vtI, focused, direction, true)) return false;
  } catch (const std::exception& e) {
    MainLog().LogError(routine + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
  try {
    TStructureTransaction transaction(dm);
    // Read after the move, so this is the new parent; 0 stands for the top level.
    const int parentId = focused->Parent() ? focused->Parent()->Data.TableID : 0;
    Exec(QStringLiteral("UPDATE Keys SET ParentID = ? WHERE ID = ?"), {parentId, focused->Data.TableID});
    MainLog().LogMessage(QStringLiteral("ParentID Updated"));
    // A move shifts the numbers of other keywords too, so the whole tree is renumbered. Under
    // auto-sort only ParentID is saved, and the user is told below that the index is sorted
    // automatically.
    if (!AutoSorted(dm)) RenumberKeywordTree();
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(routine, e);
    return false;
  }
  RefreshDataSets();
  if (AutoSorted(dm)) {
    if (Hooks.ConfirmWithDontAskAgain) {
      Hooks.ConfirmWithDontAskAgain(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_INDEX_AUTO_SORTED"),
                                    QStringLiteral("MoveIndexAutoSortOff"));
    } else {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_INDEX_AUTO_SORTED"), {},
                           MB_OK | MB_ICONINFORMATION);
    }
  }
  return true;
}

// Sorts the tree first and then writes its order to Keys, so Sequence follows what the tree shows.
// The silent flag drops only the closing message; a failure is still reported.
void TStructureCommands::SortIndexAscending(bool silent) {
  try {
    vtI.SortTree(0, TSortDirection::Ascending);
    TStructureTransaction transaction(dm);
    RenumberKeywordTree();
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("btnIndexSortAscendingClick"), e);
    return;
  }
  RefreshDataSets();
  if (!silent) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_INDEX_SORTED"), {},
                         MB_OK | MB_ICONINFORMATION);
  }
}

bool TStructureCommands::AddKeywordToPage(const QString& keyword, const QString& contextString, const QString& pageTitle) {
  // Trimming comes before clipping, so leading blanks do not use up the 100 characters.
  const QString text = keyword.trimmed().left(100);
  if (text.isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_SELECT_TEXT_FIRST"), {},
                         MB_OK | MB_ICONWARNING);
    return false;
  }
  int newKeyId = 0;
  bool added = false;
  try {
    TStructureTransaction transaction(dm);
    // An existing keyword is reused and newKeyId stays 0, which later tells that no tree node is
    // needed. A new one starts at the top level with Sequence 0 until the tree is next renumbered.
    if (Scalar(QStringLiteral("select count(*) from Keys where Keyword=:A"), {text}).toInt() == 0) {
      Exec(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 0, ?)"), {text});
      newKeyId = Scalar(QStringLiteral("select max(ID) from Keys")).toInt();
    }
    // One row per pair of keyword and page: adding the same keyword twice to a page inserts
    // nothing and leaves added false.
    if (Scalar(QStringLiteral("select count(*) from KeysTopics where Keyword=:A and ContextString=:B"), {text, contextString})
            .toInt() == 0) {
      Exec(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
           {text, contextString, pageTitle});
      added = true;
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportRollback(QStringLiteral("mnuPopAddKeywordClick"), e);
    return false;
  }
  // The node is created only after the commit, so unlike AddKeyword there is nothing to take out
  // of the tree on failure.
  if (newKeyId > 0) {
    TVNode* node = vtI.AddChild(nullptr);
    node->Data.TableID = newKeyId;
    node->Data.Title = text;
    node->Data.Keyword() = text;
    dm.SetProjectProperty(ProjectProp::IndexChangedSinceCompile, QStringLiteral("Yes"));
  }
  RefreshDataSets();
  // False therefore also covers a keyword the page already had, not just an error; callers cannot
  // tell the two apart from the result.
  if (!added) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_KEYWORD_ALREADY_USED"), {},
                         MB_OK | MB_ICONWARNING);
  } else if (Hooks.ShowStatus) {
    Hooks.ShowStatus(GetUIText(QStringLiteral("IDS_KEYWORD_ADDED")));
  }
  return added;
}

}  // namespace zeruzi
