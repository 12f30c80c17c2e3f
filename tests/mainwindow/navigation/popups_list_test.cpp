// popups_list_test.cpp
#include "mainwindow/navigation/popups_list.h"

#include "app/globals.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "nav_fixture.h"
#include "platform/db/dataset.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Drives a TPopupsPane against a small project database and checks the order of its list, the rows
// it writes and the page callbacks it makes. The callbacks append short words to did, so a test
// can assert which loads and saves happened and in what order. OpenWithPopups comes first in each
// test, then ShowPopupsTab where a popup has to be selected, then focus changes or menu clicks.
// Results are compared in two places, the tree node and the row read back by SQL, because an edit
// has to reach both.
class PopupsTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    // This id is a global and outlives a test, so it is reset here; a value left by one test could
    // make the next one treat its popup as already loaded.
    I_CURRENT_POPUP_ID = -1;
    pages.LoadPopupBody = [this](TVNode* n) { did << u"body %1"_s.arg(n->Data.TableID); };
    pages.SaveAll = [this] { did << u"save all"_s; };
    // The return value decides whether the pane may leave the current popup: false, given while
    // cancelSave is set, makes the focus change fail.
    pages.SavePopupHelpText = [this] {
      did << u"save popup"_s;
      return !cancelSave;
    };
    window.PopupsTabShown = [] { return true; };
    window.SetPopupsCaption = [this](const QString& c) { popupsCaption = c; };
    popups = std::make_unique<TPopupsPane>(*module, state, pages, window);
    popups->vtP->resize(400, 300);
    popups->vtP->show();
  }
  // The pane was built from the module and the other objects of the base fixture, so it goes
  // before the base tears down.
  void TearDown() override {
    popups.reset();
    NavTest::TearDown();
  }
  // Replaces the project's popups with three that each lack something different: 11 has no title,
  // help id or context string, 12 has no help id and a NULL status, 13 has no context string.
  void OpenWithPopups() {
    const QString path = MakeProjectWithPages({{1, 0, 10000, "Page"}});
    Exec(path, u"DELETE FROM Popups"_s);
    Exec(path, u"INSERT INTO Popups (ID, ParentID, Title, HelpID, ContextString, StatusIndex) VALUES "
               u"(11, 0, '', 0, '', 2), (12, 0, 'beta', 0, 'BetaCS', NULL), (13, 0, 'Alpha', 5, '', 1)"_s);
    // Set before the project is opened, since opening it is what fills the trees; no test calls
    // the load itself.
    module->Hooks.LoadTrees = [this](bool) {
      contents->LoadVContentsTree();
      popups->LoadVPopupsTree();
    };
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  }
  // Switching the left pane to the popups loads the first popup.
  void ShowPopupsTab() {
    // The flag is up only during this one call, so that later selections count as ordinary focus
    // changes and not as part of a tab switch.
    state.BO_LEFT_TAB_CHANGING = true;
    popups->vtPFocusChanged(nullptr, 0);
    state.BO_LEFT_TAB_CHANGING = false;
  }
  QStringList Titles() {
    QStringList out;
    for (TVNode* n : popups->vtP->Model().Roots()) out << n->Data.Title;
    return out;
  }
  // Reads title, help id and context string from the database, past the tree, so a change made
  // only in the node would show up as a difference.
  QStringList Row(int id) {
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(module->db);
    q.SetCommandText(u"select Title, HelpID, ContextString from Popups where ID = %1"_s.arg(id));
    q.Open();
    return {q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString()};
  }
  TVNode* Node(int id) { return FindNodeWithID(popups->vtP->Model(), id); }

  std::unique_ptr<TPopupsPane> popups;
  QString popupsCaption;
  bool cancelSave = false;
};

TEST_F(PopupsTest, FillsSortedByTitleAndSortsByEveryColumn) {
  OpenWithPopups();
  EXPECT_EQ(popupsCaption, u"Popups (3)"_s);
  EXPECT_EQ(Titles(), (QStringList{u""_s, u"Alpha"_s, u"beta"_s}));
  EXPECT_EQ(Node(11)->Data.PageKind, 0);
  EXPECT_EQ(Node(11)->Data.ImageIndex, 0);
  int index = -1;
  bool ghosted = false;
  // The state picture is the status less one: popup 13 has status 1 and gets index 0.
  popups->vtPGetImageIndex(Node(13), TImageKind::State, 0, ghosted, index);
  EXPECT_EQ(index, 0);
  popups->vtPGetImageIndex(Node(13), TImageKind::Normal, 0, ghosted, index);
  EXPECT_EQ(index, 53);

  // The first click on a column sorts upwards and equal ids keep their order, so 11 stays ahead of
  // 12; the second click turns the direction round and brings the popup with help id 5 to the
  // front.
  popups->vtPHeaderClick(1, Qt::LeftButton);  // help ids 0, 0, 5
  EXPECT_EQ(Titles(), (QStringList{u""_s, u"beta"_s, u"Alpha"_s}));
  popups->vtPHeaderClick(1, Qt::LeftButton);
  EXPECT_EQ(popups->vtP->Model().SortDirection(), TSortDirection::Descending);
  EXPECT_EQ(Titles().first(), u"Alpha"_s);
  popups->popPSortByContextStringClick();
  // Context strings "", "", "BetaCS": the two empty ones keep their order.
  EXPECT_EQ(Titles(), (QStringList{u"Alpha"_s, u""_s, u"beta"_s}));
  // Status: one popup has none, so its pairs fail, are logged and count as equal.
  popups->popPSortByStatusImageClick();
  EXPECT_TRUE(Logged(u"vtPCompareNodes exception: "_s));
  // The flag is down again once the status sort is done, and the sort column reads 1, the one
  // clicked above.
  EXPECT_FALSE(state.BO_SORT_BY_STATUS);
  EXPECT_EQ(popups->vtP->Model().SortColumn(), 1);
}

// Selecting a popup fills only its gaps: 11 gets a title, a help id and a context string, 12 only
// a help id, and 13 only a context string, its 5 being kept. New help ids must differ from each
// other.
TEST_F(PopupsTest, FirstSelectionFillsWhatIsMissingOnce) {
  OpenWithPopups();
  ShowPopupsTab();
  ASSERT_TRUE(popups->vtP->SetFocusedNode(Node(11)));
  ASSERT_TRUE(popups->vtP->SetFocusedNode(Node(12)));
  ASSERT_TRUE(popups->vtP->SetFocusedNode(Node(13)));
  const QStringList first = Row(11);
  EXPECT_EQ(first[0], u"Double-click to change your Popup Title"_s);
  EXPECT_NE(first[1], u"0"_s);
  EXPECT_FALSE(first[2].isEmpty());
  EXPECT_EQ(Node(11)->Data.Title, first[0]);
  EXPECT_EQ(QString::fromUtf8(Node(11)->Data.ContextString), first[2]);
  const QStringList second = Row(12);
  EXPECT_EQ(second[0], u"beta"_s);
  EXPECT_NE(second[1], u"0"_s);
  EXPECT_NE(second[1], first[1]);
  EXPECT_EQ(second[2], u"BetaCS"_s);
  EXPECT_EQ(Row(13)[1], u"5"_s);
  EXPECT_FALSE(Row(13)[2].isEmpty());
  // The tab switch loaded the first popup (11) already.
  EXPECT_EQ(did.filter(u"body"_s), (QStringList{u"body 11"_s, u"body 12"_s, u"body 13"_s}));
  // Reselecting the popup in the editor does not load its body again.
  did.clear();
  I_CURRENT_POPUP_ID = 13;
  popups->vtPFocusChanged(Node(13), 0);
  EXPECT_TRUE(did.filter(u"body"_s).isEmpty());
}

// The cancelled attempt records a save but no body load, and focus and current id both stay at 13.
// The second attempt saves again and only then loads 12, which gives the three entries in did.
TEST_F(PopupsTest, ACancelledSaveKeepsThePopup) {
  OpenWithPopups();
  ShowPopupsTab();
  ASSERT_TRUE(popups->vtP->SetFocusedNode(Node(13)));
  did.clear();
  cancelSave = true;
  EXPECT_FALSE(popups->vtP->SetFocusedNode(Node(12)));
  EXPECT_EQ(popups->vtP->FocusedNode(), Node(13));
  EXPECT_EQ(I_CURRENT_POPUP_ID, 13);
  cancelSave = false;
  EXPECT_TRUE(popups->vtP->SetFocusedNode(Node(12)));
  EXPECT_EQ(did, (QStringList{u"save popup"_s, u"save popup"_s, u"body 12"_s}));
}

}  // namespace

namespace {

TEST_F(PopupsTest, EditingTheTitleWritesRowAndNodeUnlessEmptyOrSame) {
  OpenWithPopups();
  // Nothing is selected yet, so the command has to stop at a message and ask for no title.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_SELECT_POPUP_ENTRY"_s, TDialogAnswer{});
  popups->popPopupEditTitleClick();
  EXPECT_TRUE(dialogs->AllConsumed());

  ShowPopupsTab();
  ASSERT_TRUE(popups->vtP->SetFocusedNode(Node(13)));
  // One answer for each click below: empty, unchanged and new. The preset is "Alpha" all three
  // times, which shows that the first two answers left the title alone. takeFirst needs an answer
  // in the list, so the loop may not run longer than this.
  QStringList answers = {u""_s, u"Alpha"_s, u"Omega"_s};
  QStringList presets;
  popups->GetResponse = [&](const QString&, const QString& label, const QString& preset) -> std::optional<QString> {
    EXPECT_EQ(label, u"Title"_s);
    presets << preset;
    return answers.takeFirst();
  };
  for (int i = 0; i < 3; ++i) popups->popPopupEditTitleClick();
  EXPECT_EQ(presets, (QStringList{u"Alpha"_s, u"Alpha"_s, u"Alpha"_s}));
  EXPECT_EQ(Row(13)[0], u"Omega"_s);
  EXPECT_EQ(Node(13)->Data.Title, u"Omega"_s);
  // Pages are saved once for each prompt, even when the answer changes nothing.
  EXPECT_EQ(did.count(u"save all"_s), 3);
}

}  // namespace
