// keyword_tree_test.cpp
#include "mainwindow/navigation/keyword_tree.h"

#include "app/globals.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "nav_fixture.h"
#include "platform/db/dataset.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the keyword tree against real Keys rows: load order, drag and drop, saving of settings when
// the focus leaves a keyword, and the jump from a keyword to its page. A test first calls Open,
// which replaces the template's keywords and loads the contents tree before the keyword tree. It
// then focuses a node and calls the pane's handlers directly. Results are checked twice where it
// matters, in the tree's shape and in the rows read back from the database.
struct KeyRow {
  int id, parent, sequence;
  const char* keyword;
};

class KeywordTest : public NavTest {
 protected:
  // The base comes first because the pane is built on its contents pane, state and hooks. The two
  // field hooks share one variable: what the pane shows lands in it, and what a test writes there
  // is read back as the user's input.
  void SetUp() override {
    NavTest::SetUp();
    keywords = std::make_unique<TKeywordTreePane>(*module, state, pages, *contents);
    keywords->ShowFields = [this](const TKeywordFields& f) { shown = f; };
    keywords->ReadFields = [this] { return shown; };
    keywords->vtI->resize(300, 300);
    keywords->vtI->show();
  }
  void TearDown() override {
    // Must go before the base destroys the contents pane that this pane was built with.
    keywords.reset();
    NavTest::TearDown();
  }
  // Keywords are pasted into the SQL between single quotes, so they must not contain an
  // apostrophe. The project has a single page, ID 1 with context string "cs1".
  void Open(const QList<KeyRow>& rows, bool autoSorted = false) {
    const QString path = MakeProjectWithPages({{1, 0, 10000, "Page"}});
    Exec(path, u"DELETE FROM Keys"_s);
    Exec(path, u"DELETE FROM KeysTopics"_s);
    for (const KeyRow& r : rows) {
      Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (%1, %2, %3, '%4')"_s.arg(r.id)
                     .arg(r.parent)
                     .arg(r.sequence)
                     .arg(QString::fromLatin1(r.keyword)));
    }
    module->Hooks.LoadTrees = [this, autoSorted](bool) {
      contents->LoadVContentsTree();
      // Written between the two loads: the project is open by then, and the keyword tree has yet
      // to be loaded and so sees the setting.
      if (autoSorted) module->SetProjectProperty(40, u"Yes"_s);
      keywords->LoadVIndexTree();
    };
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    // Raised after the load, so the focus changes made by the tests run with the flag on.
    state.BO_VTI_READY = true;
  }
  QString Shape() {
    QStringList out;
    const TVTreeModel& m = keywords->vtI->Model();
    for (TVNode* n = m.GetFirst(); n; n = m.GetNext(n)) out << QString(m.GetNodeLevel(n), u'.') + n->Data.ExtraText;
    return out.join(u' ');
  }
  // "keyword:parent:sequence" of every row, by ID.
  QString Rows() {
    // Reads through a dataset of its own, so the result is what was stored and not what the tree
    // holds. Ordering by ID keeps the rows in place when a drop changes their sequence.
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(module->db);
    q.SetCommandText(u"select Keyword, ParentID, Sequence from Keys order by ID"_s);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << u"%1:%2:%3"_s.arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString());
    return out.join(u' ');
  }
  TVNode* Node(int id) { return FindNodeWithID(keywords->vtI->Model(), id); }

  std::unique_ptr<TKeywordTreePane> keywords;
  TKeywordFields shown;
};

TEST_F(KeywordTest, OrderBySequenceOrByKeyword) {
  Open({{1, 0, 3, "cherry"}, {2, 0, 1, "apple"}, {3, 0, 2, "Banana"}, {4, 2, 1, "green"}});
  EXPECT_EQ(Shape(), u"apple .green Banana cherry"_s);
  EXPECT_TRUE(keywords->SortButtonVisible);
  module->CloseProjectDatabase();
  // By sequence this would read cherry, Banana, apple. The expected order also shows that case is
  // ignored, since a plain byte comparison would put Banana first.
  Open({{1, 0, 1, "cherry"}, {2, 0, 2, "Banana"}, {3, 0, 3, "apple"}}, true);
  EXPECT_EQ(Shape(), u"apple Banana cherry"_s);
  EXPECT_FALSE(keywords->SortButtonVisible);
}

TEST_F(KeywordTest, DropWritesParentAndRenumbers) {
  Open({{1, 0, 1, "alpha"}, {2, 0, 2, "beta"}, {3, 0, 3, "gamma"}, {4, 1, 1, "alpha sub"}});
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(3)));
  // The focused node is the one being dragged and the argument is the target. Sequence is
  // renumbered through the whole tree from top to bottom, not per parent: alpha 1, alpha sub 2,
  // gamma 3, beta 4.
  keywords->vtIDragDrop(Node(1), TDropMode::OnNode);
  EXPECT_EQ(Shape(), u"alpha .alpha sub .gamma beta"_s);
  EXPECT_EQ(Rows(), u"alpha:0:1 beta:0:4 gamma:1:3 alpha sub:1:2"_s);

  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(4)));
  // Dropping below beta gives the node beta's parent, here 0, and the numbers follow the new order
  // again.
  keywords->vtIDragDrop(Node(2), TDropMode::Below);
  EXPECT_EQ(Shape(), u"alpha .gamma beta alpha sub"_s);
  EXPECT_EQ(Rows(), u"alpha:0:1 beta:0:3 gamma:1:2 alpha sub:0:4"_s);

  // Onto itself or into its own sub-keywords: nothing moves or changes.
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(1)));
  keywords->vtIDragDrop(Node(1), TDropMode::OnNode);
  // The first drop made gamma a child of alpha, so this move would hang alpha below its own child
  // and cut both off from the root.
  keywords->vtIDragDrop(Node(3), TDropMode::OnNode);
  EXPECT_EQ(Rows(), u"alpha:0:1 beta:0:3 gamma:1:2 alpha sub:0:4"_s);
}

TEST_F(KeywordTest, DropInASelfSortingIndexTellsTheUser) {
  Open({{1, 0, 1, "alpha"}, {2, 0, 2, "beta"}}, true);
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(2)));
  dialogs->ExpectForm(u"MoveIndexAutoSortOff"_s, [](QDialog&) { return int(mrOk); });
  keywords->vtIDragDrop(Node(1), TDropMode::OnNode);
  // The new parent is stored even though the index sorts itself; the dialog informs and does not
  // stop the drop.
  EXPECT_EQ(Rows(), u"alpha:0:1 beta:1:2"_s);
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(KeywordTest, LeavingAKeywordSavesChangedSettingsOnly) {
  Open({{1, 0, 1, "alpha"}, {2, 0, 2, "beta"}});
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(1)));
  EXPECT_EQ(shown, TKeywordFields{});
  // Plays the user's typing. The next focus change makes the pane read the fields back and store
  // them for the keyword being left.
  shown.Comment = u"check this"_s;
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(2)));
  zdb::TADODataSet q(nullptr, u"q"_s);
  q.SetConnection(module->db);
  q.SetCommandText(u"select Comment from Keys where ID = 1"_s);
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), u"check this"_s);
  EXPECT_TRUE(Logged(u"Saving Index: alpha"_s));
  // Without this the message from the first save would still match, and the check for no second
  // save would fail.
  log.clear();
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(1)));
  EXPECT_FALSE(Logged(u"Saving Index"_s));
}

TEST_F(KeywordTest, DoubleClickGoesToTheKeywordsFirstPage) {
  Open({{1, 0, 1, "found"}});
  Exec(module->ProjectFile(), u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString) "
                              u"VALUES (7, 0, 20000, 'Target', 'T', 9, 'TargetCS')"_s);
  Exec(module->ProjectFile(), u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('found', 'TargetCS')"_s);
  // The rows were added behind the open dataset's back, so it has to be read again before the tree
  // is rebuilt from it.
  module->dsT->Requery();
  contents->LoadVContentsTree();
  BO_VTC_READY = true;
  // Hides the fixture's member of the same name; here it records that the contents tree was
  // brought to the front.
  bool shown = false;
  keywords->ShowContentsTree = [&] { shown = true; };
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(1)));
  did.clear();
  keywords->vtIDblClick(Node(1));
  EXPECT_TRUE(shown);
  ASSERT_TRUE(contents->vtC->FocusedNode());
  EXPECT_EQ(contents->vtC->FocusedNode()->Data.TableID, 7);
  EXPECT_EQ(did, QStringList{u"load 7"_s});
}

TEST_F(KeywordTest, DoubleClickOnAKeywordWithoutPageSaysSo) {
  Open({{1, 0, 1, "orphan"}});
  // The context string matches no page, so the double click has a link to follow but nowhere to
  // go, and must end in the message.
  Exec(module->ProjectFile(), u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('orphan', 'nowhere')"_s);
  ASSERT_TRUE(keywords->vtI->SetFocusedNode(Node(1)));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_BAD_KEYWORD"_s, TDialogAnswer{});
  keywords->vtIDblClick(Node(1));
  EXPECT_TRUE(dialogs->AllConsumed());
}

}  // namespace
