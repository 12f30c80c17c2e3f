// tq_contents_tree_test.cpp
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "mainwindow/structure/tq_contents_tree.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"
#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Runs the contents tree commands on a small project and checks after each one that nodes and rows
// still agree. Setup inserts five pages, loads the trees and then builds the command object over
// the fixture's structure commands. The tests cover moving a page by drop, including a failure
// that has to be undone, renaming it with its index keyword, and passing settings down a branch.
// Check marks and expansion concern only the tree and are tested through static functions.
class ContentsTreeTest : public StructureTest {
 protected:
  // A, H (heading: H1, H2), B
  void SetUp() override {
    StructureTest::SetUp();
    AddTopic(u"A"_s, 0, 10000);
    const int h = AddTopic(u"H"_s, 0, 20000, u"H"_s);
    AddTopic(u"H1"_s, h, 10000);
    AddTopic(u"H2"_s, h, 20000);
    AddTopic(u"B"_s, 0, 30000);
    LoadTrees();
    tree = std::make_unique<TContentsTreeCommands>(*commands);
  }
  void TearDown() override {
    // This object works on the fixture's commands, so it goes before the base class takes those
    // down.
    tree.reset();
    StructureTest::TearDown();
  }
  // Reads the properties from the table on every call, so the checks see what was saved and not
  // what a node remembers. The title must belong to an existing page, since the first row is read
  // without a test for an empty result.
  TPropertyStore StoreOf(const QString& title) {
    zdb::TADOQuery q(nullptr, u"qStore"_s);
    q.SetConnection(module->db);
    q.SetCommandText(u"select Properties from Topics where Title=:A"_s);
    q.Parameters().ParamByName(u"A"_s).SetValue(title);
    q.Open();
    TPropertyStore store;
    LoadStoreFromField(store, q.Fields(0));
    return store;
  }

  std::unique_ptr<TContentsTreeCommands> tree;
};

struct DropCase {
  const char* dragged;
  const char* target;
  TContentsDrop mode;
  bool moved;
  const char* contents;  // Title:ParentTitle:Sequence in tree order
};

// Dropping B above A numbers the top level 10000, 20000, 30000 and leaves H's children alone. When
// H1 leaves H, H2 keeps its 20000, because the level left behind is not closed up. The last three
// cases change nothing: a page dropped into its own branch, on itself, or nowhere.
TEST_F(ContentsTreeTest, DropTable) {
  // Only the level the entry lands on is numbered again.
  const DropCase cases[] = {
      {"B", "A", TContentsDrop::Above, true, "B::10000,A::20000,H::30000,H1:H:10000,H2:H:20000"},
      {"A", "H", TContentsDrop::OnNode, true, "H::20000,H1:H:10000,H2:H:20000,A:H:30000,B::30000"},
      {"H1", "B", TContentsDrop::Below, true, "A::10000,H::20000,H2:H:20000,B::30000,H1::40000"},
      {"A", "H2", TContentsDrop::Above, true, "H::20000,H1:H:10000,A:H:20000,H2:H:30000,B::30000"},
      {"H", "H1", TContentsDrop::OnNode, false, "A::10000,H::20000,H1:H:10000,H2:H:20000,B::30000"},
      {"A", "A", TContentsDrop::Below, false, "A::10000,H::20000,H1:H:10000,H2:H:20000,B::30000"},
      {"A", "B", TContentsDrop::Nowhere, false, "A::10000,H::20000,H1:H:10000,H2:H:20000,B::30000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dragged) + " to " + c.target);
    // Each case starts from the same rows.
    module->db->Execute(u"UPDATE Topics SET ParentID = 0, Sequence = 10000 WHERE Title = 'A'"_s);
    module->db->Execute(u"UPDATE Topics SET ParentID = 0, Sequence = 20000 WHERE Title = 'H'"_s);
    // The parent is looked up by title because row IDs are not fixed numbers.
    module->db->Execute(u"UPDATE Topics SET ParentID = (select ID from Topics where Title = 'H'), Sequence = 10000 WHERE Title = 'H1'"_s);
    module->db->Execute(u"UPDATE Topics SET ParentID = (select ID from Topics where Title = 'H'), Sequence = 20000 WHERE Title = 'H2'"_s);
    module->db->Execute(u"UPDATE Topics SET ParentID = 0, Sequence = 30000 WHERE Title = 'B'"_s);
    // The trees are filled again after the rows are reset, so that nodes moved by the previous
    // case are back in place too.
    LoadTrees();
    EXPECT_EQ(tree->DropContentsNode(Node(QString::fromLatin1(c.dragged)), Node(QString::fromLatin1(c.target)), c.mode),
              c.moved);
    QStringList seen;
    for (TVNode* node = vtC.GetFirst(); node; node = vtC.GetNext(node)) {
      // Pages at the top level have an empty parent title, which gives "B::10000", while a child
      // reads "H1:H:10000".
      seen << u"%1:%2:%3"_s.arg(node->Data.Title, node->Parent() ? node->Parent()->Data.Title : QString())
                  .arg(Count(u"select Sequence from Topics where ID=:A"_s, {node->Data.TableID}));
    }
    EXPECT_EQ(seen.join(u',').toStdString(), c.contents);
    ExpectRowsFollowTree();
  }
}

TEST_F(ContentsTreeTest, FailedDropLeavesRowsAndTreeAsTheyWere) {
  // The trigger makes any update that sets Sequence fail, so the drop breaks while it is numbering
  // the level. It is a temporary trigger and exists only on the connection that created it, hence
  // the call on the project's own handle.
  ASSERT_EQ(ExecOnHandle("CREATE TEMP TRIGGER fail_seq BEFORE UPDATE OF Sequence ON Topics "
                         "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"),
            SQLITE_OK);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_STRUCTURE_ROLLED_BACK"_s, Ok());
  EXPECT_FALSE(tree->DropContentsNode(Node(u"A"_s), Node(u"H"_s), TContentsDrop::OnNode));
  // The tree may change only if the rows did. After the rollback page A is still at the top level
  // in both.
  EXPECT_EQ(Shape(), u"A,H,.H1,.H2,B"_s);
  ExpectRowsFollowTree();
}

TEST_F(ContentsTreeTest, RenameCarriesTheIndexEntryAndKeywordAlong) {
  AddKey(u"A"_s);
  AddKey(u"Other"_s);
  // Page A has two keywords. Just the one that equals its old title may follow the rename; Other
  // has to stay.
  AddKeyTopic(u"A"_s, u"A"_s);
  AddKeyTopic(u"Other"_s, u"A"_s);
  LoadTrees();
  QString replaced;
  // Records the arguments as "id:old>new", which shows that the callback is given the title from
  // before the rename as well as the new one.
  tree->ReplaceNonscrollTitle = [&replaced](int id, const QString& from, const QString& to) {
    replaced = QString::number(id) + u':' + from + u'>' + to;
  };
  // The ID is taken before the rename, because afterwards the keyword can no longer be found by
  // its old text. The same row has to carry the new one.
  const int keyId = Count(u"select ID from Keys where Keyword='A'"_s);
  TVNode* page = Node(u"A"_s);
  ASSERT_TRUE(tree->RenameContentsPage(page, u"Apples"_s, true, true));
  EXPECT_EQ(page->Data.Title, u"Apples"_s);
  EXPECT_EQ(Value(u"select Title from Topics where ID=:A"_s, {page->Data.TableID}).toString(), u"Apples"_s);
  // The context string identifies the page and stays A, so only the keyword part of the entry
  // changes.
  EXPECT_EQ(Count(u"select count(*) from KeysTopics where ContextString='A' and Keyword='Apples'"_s), 1);
  EXPECT_EQ(Count(u"select count(*) from KeysTopics where Keyword='Other'"_s), 1) << "other keywords stay";
  EXPECT_EQ(Value(u"select Keyword from Keys where ID=:A"_s, {keyId}).toString(), u"Apples"_s);
  // The keyword node shows the new text without the trees being loaded again.
  EXPECT_EQ(vtI.FindNodeByTableID(keyId)->Data.ExtraText, u"Apples"_s);
  EXPECT_EQ(replaced, QString::number(page->Data.TableID) + u":A>Apples"_s);
}

TEST_F(ContentsTreeTest, RenameKeepsAKeywordOtherPagesStillUse) {
  AddKey(u"A"_s);
  AddKeyTopic(u"A"_s, u"A"_s);
  // Page B uses the keyword A as well, so renaming that keyword would change B's index entry too.
  // Only page A's entry moves to Apples, and the keyword A stays for B.
  AddKeyTopic(u"A"_s, u"B"_s);
  LoadTrees();
  ASSERT_TRUE(tree->RenameContentsPage(Node(u"A"_s), u"Apples"_s, false, true));
  EXPECT_EQ(Count(u"select count(*) from Keys where Keyword='A'"_s), 1);
  EXPECT_EQ(Count(u"select count(*) from KeysTopics where ContextString='B' and Keyword='A'"_s), 1);
  EXPECT_EQ(Count(u"select count(*) from KeysTopics where ContextString='A' and Keyword='Apples'"_s), 1);
}

TEST_F(ContentsTreeTest, RenameRefusesAReferencedPageAndAnEmptyTitle) {
  TVNode* page = Node(u"B"_s);
  // This image index makes the page count as a referenced one, which cannot be renamed here. It is
  // set on the node alone, so the refusal is decided from the tree.
  page->Data.ImageIndex = 55;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_REFERENCED_MSG"_s, Ok());
  EXPECT_FALSE(tree->RenameContentsPage(page, u"Bees"_s, false, true));
  // An empty title is refused without a message, so no second box is expected.
  EXPECT_FALSE(tree->RenameContentsPage(Node(u"A"_s), QString(), false, true));
  EXPECT_EQ(Count(u"select count(*) from Topics where Title in ('A', 'B')"_s), 2);
}

TEST_F(ContentsTreeTest, CascadeGivesTheWholeBranchThePanelsValues) {
  TCascadeValues values;
  values.Completed = true;
  // Eight flags, one for each Exclude column. The two sums below tell them apart: the four columns
  // set to true add up to 4, the other four to 0.
  values.Exclusions = {true, false, true, false, false, true, false, true};
  values.DocNoNewPage = u"Y"_s;
  values.AutoLinkIgnore = u"Y"_s;
  // Returns the number of pages changed, the starting page included: H, H1 and H2.
  EXPECT_EQ(tree->CascadeProperties(Node(u"H"_s), values), 3);
  for (const char* title : {"H", "H1", "H2"}) {
    SCOPED_TRACE(title);
    const QString t = QString::fromLatin1(title);
    EXPECT_EQ(Count(u"select Completed from Topics where Title=:A"_s, {t}), 1);
    EXPECT_EQ(Count(u"select ExcludeHtmlHelp + ExcludeWebsiteHelp + ExcludePDF + ExcludeWxWidgets from Topics "
                    "where Title=:A"_s, {t}), 4);
    EXPECT_EQ(Count(u"select ExcludeWinHelp + ExcludePrintable + ExcludeRTF + ExcludePocketPC from Topics "
                    "where Title=:A"_s, {t}), 0);
    // The image depends on the kind of page, so the heading and its topics get different numbers
    // from the same cascade.
    EXPECT_EQ(Count(u"select ImageIndex from Topics where Title=:A"_s, {t}), t == u"H" ? 1 : 9);
    const TPropertyStore store = StoreOf(t);
    // Ghost was left at its default, and the cascade writes that as an explicit N instead of
    // leaving the property out.
    EXPECT_EQ(store.Item(PageProp::GhostTopic), u"N"_s);
    EXPECT_EQ(store.Item(PageProp::DocNoNewPage), u"Y"_s);
    EXPECT_EQ(store.Item(PageProp::AutoLinkIgnore), u"Y"_s);
    EXPECT_TRUE(Node(t)->Data.Completed);
    EXPECT_TRUE(Node(t)->Data.ExcludePDF);
  }
  EXPECT_EQ(Count(u"select Completed from Topics where Title='A'"_s), 0) << "outside the branch";

  values.Ghost = true;
  // H1 has no children, so the cascade changes one page. With Ghost set the image becomes 46 in
  // the row and in the node.
  EXPECT_EQ(tree->CascadeProperties(Node(u"H1"_s), values), 1);
  EXPECT_EQ(Count(u"select ImageIndex from Topics where Title='H1'"_s), 46);
  EXPECT_EQ(Node(u"H1"_s)->Data.ImageIndex, 46);
  EXPECT_EQ(StoreOf(u"H1"_s).Item(PageProp::GhostTopic), u"Y"_s);
}

TEST_F(ContentsTreeTest, ThePagesOwnSettingsAreWhatTheCascadePassesOn) {
  TCascadeValues values;
  values.Completed = true;
  values.Ghost = true;
  // A mixed pattern that differs from the one in the previous test, so a flag read from the wrong
  // column would show up in the comparison.
  values.Exclusions = {false, true, false, true, false, false, true, false};
  values.DocNoNewPage = u"Y"_s;
  values.AutoLinkIgnore = u"N"_s;
  ASSERT_EQ(tree->CascadeProperties(Node(u"H1"_s), values), 1);
  // Reads the settings back by row ID, so what a cascade wrote must come out unchanged and could
  // be passed on again.
  const std::optional<TCascadeValues> read = tree->CascadeValuesOfPage(Node(u"H1"_s)->Data.TableID);
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->Completed);
  EXPECT_TRUE(read->Ghost);
  EXPECT_EQ(read->Exclusions, values.Exclusions);
  EXPECT_EQ(read->DocNoNewPage, u"Y"_s);
  EXPECT_EQ(read->AutoLinkIgnore, u"N"_s);
  const std::optional<TCascadeValues> plain = tree->CascadeValuesOfPage(Node(u"A"_s)->Data.TableID);
  ASSERT_TRUE(plain.has_value());
  // Page A never had a cascade, so it must read as neither completed nor ghost, and still return a
  // value.
  EXPECT_FALSE(plain->Completed || plain->Ghost);
  // A missing row gives no value at all, which keeps it apart from a page whose settings are all
  // off.
  EXPECT_FALSE(tree->CascadeValuesOfPage(987654).has_value()) << "a row that is gone";
}

TEST_F(ContentsTreeTest, CheckMarksCoverTheBranchAndOpenIt) {
  TContentsTreeCommands::SetBranchChecked(vtC, Node(u"H"_s), true);
  for (const char* title : {"H", "H1", "H2"}) {
    EXPECT_EQ(Node(QString::fromLatin1(title))->CheckState(), TCheckState::Checked) << title;
  }
  EXPECT_EQ(Node(u"A"_s)->CheckState(), TCheckState::Unchecked);
  // Checking a branch also opens it, so the marked children can be seen. Page A outside the branch
  // keeps its state.
  EXPECT_TRUE(Node(u"H"_s)->Expanded());
  TContentsTreeCommands::SetBranchChecked(vtC, Node(u"H"_s), false);
  EXPECT_EQ(Node(u"H1"_s)->CheckState(), TCheckState::Unchecked);
  // Closes every node in the tree, including H, which the check above had opened.
  TContentsTreeCommands::SetAllExpanded(vtC, false);
  EXPECT_FALSE(Node(u"H"_s)->Expanded());
}

}  // namespace
}  // namespace zeruzi::test
