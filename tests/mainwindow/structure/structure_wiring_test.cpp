// structure_wiring_test.cpp
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/structure/tq_tasks.h"
#include "mainwindow/structure/tq_tasks_grid.h"
#include "app/ui_texts.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Drives the structure commands through real menu actions, toolbar buttons and the drop callback,
// then compares the tree titles with the project's tables. Setup builds a window of empty pages,
// creates the navigation panes in them, installs the commands over both and only then fills the
// trees through the module's hook. A test supplies its answers before it triggers anything: plain
// text questions take theirs from the responses list, forms and message boxes from expectations
// registered on dialogs.
QWidget* Pane(QWidget* parent, QTabWidget* tabs = nullptr) {
  auto* page = new QWidget(parent);
  new QVBoxLayout(page);
  if (tabs) tabs->addTab(page, u"tab"_s);
  return page;
}

// The main window's places, the real navigation panes in them and the
// structure commands installed over both, on a project of two pages.
class StructureWiringTest : public StructureTest {
 protected:
  void SetUp() override {
    StructureTest::SetUp();
    // The two rows are written before any tree exists; they show up only when the load hook runs
    // at the end of this setup.
    AddTopic(u"One"_s, 0, 10000);
    AddTopic(u"Two"_s, 0, 20000);
    places.owner = &window;
    places.pcMain = new QTabWidget(&window);
    places.tsContentsTopics = Pane(&window, places.pcMain);
    places.tsTasks = Pane(&window, places.pcMain);
    places.pcLeft = new QTabWidget(&window);
    places.tsC = Pane(&window, places.pcLeft);
    places.tsP = Pane(&window, places.pcLeft);
    places.pcTopics = new QTabWidget(&window);
    places.tsHT = Pane(&window, places.pcTopics);
    QWidget* tsNav = Pane(&window, places.pcTopics);
    places.pnlKeywordsContainer = Pane(&window);
    places.pnlTasks = Pane(places.tsTasks);
    places.tsTasks->layout()->addWidget(places.pnlTasks);
    // QMap::value returns a null pointer for a missing key, so the wiring gets null for every menu
    // name except the four registered below.
    places.Action = [this](const QString& name) { return actions.value(name); };
    places.AddPageFromAnotherProject = [this] { ++fromAnotherProject; };
    // Answers are used up in order. With the list empty the question returns nullopt, so a test
    // that forgets to queue an answer sees its command get no text.
    places.GetResponse = [this](const QString&, const QString&, const QString&) -> std::optional<QString> {
      if (responses.isEmpty()) return std::nullopt;
      return responses.takeFirst();
    };
    // The actions must be in the map before the install call, because the wiring finds them by
    // name through places.Action.
    for (const char* name : {"mnuAddTopicHeading", "mnuDeleteTopic", "mnuNextTopic", "mnuGoToTopicNumber"}) {
      actions.insert(QString::fromLatin1(name), new QAction(QString::fromLatin1(name), &window));
    }
    panes = new TNavigationPanes(*module, {places.pcLeft, places.tsC, places.tsP, places.pcTopics, places.tsHT, tsNav,
                                           places.pnlKeywordsContainer, Pane(&window)},
                                 &window);
    wiring = InstallStructureCommands(*module, panes, places);
    ASSERT_NE(wiring, nullptr);
    // Loading comes after the install, so the trees are filled while panes and wiring are both in
    // place.
    module->Hooks.LoadTrees(false);
  }
  void TearDown() override {
    // Closing the project here happens while the window and its panes still exist; they are
    // members and are destroyed only after TearDown has returned.
    module->CloseProjectDatabase();
    StructureTest::TearDown();
  }
  // Walks the contents tree from parent to child and puts one dot per level before each title, so
  // a page One under Two reads "Two,.One".
  QString Titles() {
    QStringList out;
    TVTreeModel& tree = panes->Contents->vtC->Model();
    for (TVNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
      out << QString(tree.GetNodeLevel(node), u'.') + node->Data.Title;
    }
    return out.join(u',');
  }
  // Searches all descendants of the window by object name. An unknown name gives a null pointer,
  // and triggering that would crash the test.
  QAction* Button(const char* name) {
    return window.findChild<QAction*>(QString::fromLatin1(name));
  }

  QWidget window;
  TStructurePlaces places;
  QMap<QString, QAction*> actions;
  QStringList responses;
  int fromAnotherProject = 0;
  TNavigationPanes* panes = nullptr;
  TStructureWiring* wiring = nullptr;
};

TEST_F(StructureWiringTest, AddTopicMenuAsksAndAddsBelowTheFocusedPage) {
  ASSERT_EQ(Titles(), u"One,Two"_s);
  panes->Contents->vtC->SetFocusedNode(panes->Contents->vtC->Model().GetFirst());
  // The answer has to be registered before trigger(), since the whole command, form included, has
  // run by the time trigger() returns.
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [](QDialog& d) {
    SetText(d, "fldTitle", u"Between"_s);
    Click(d, "btnOK");
    return int(mrOk);
  });
  actions[u"mnuAddTopicHeading"_s]->trigger();
  EXPECT_EQ(Titles(), u"One,Between,Two"_s);
  EXPECT_EQ(Count(u"select count(*) from Topics where Title='Between' and ParentID=0"_s), 1);
  // Tab 0 is the contents tab because tsC was added to pcLeft first. Its caption carries the page
  // count, which goes from 2 to 3 with the new page.
  EXPECT_EQ(places.pcLeft->tabText(0), u"Contents (3)"_s);
}

TEST_F(StructureWiringTest, AddMenuOnThePopupsTabAsksForAPopupTitle) {
  // The same menu action adds a page or a popup depending on the current left tab, so switching
  // the tab is what sends this one to Popups.
  places.pcLeft->setCurrentWidget(places.tsP);
  responses << u"Glossary term"_s;
  actions[u"mnuAddTopicHeading"_s]->trigger();
  EXPECT_EQ(Count(u"select count(*) from Popups where Title='Glossary term'"_s), 1);
  EXPECT_EQ(panes->Popups->vtP->Model().TotalCount(), 1);
}

TEST_F(StructureWiringTest, PopupsMenuAddsAndDeletesPopupsAndAsksTheWindowForOtherProjects) {
  places.pcLeft->setCurrentWidget(places.tsP);
  TVTree* vtP = panes->Popups->vtP;
  ASSERT_NE(wiring->popPopup, nullptr);
  EXPECT_EQ(wiring->popPopup->parent(), vtP);
  responses << u"Glossary term"_s;
  Button("mnuPopAddPopup")->trigger();
  ASSERT_EQ(vtP->Model().TotalCount(), 1);
  // The delete command works on the focused popup, so the new node is focused explicitly before
  // its menu entry is triggered.
  vtP->SetFocusedNode(vtP->Model().GetFirst());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_DELETE_ITEM"_s, Yes());
  Button("mnuPopDeletethisPopup")->trigger();
  EXPECT_EQ(Count(u"select count(*) from Popups"_s), 0);
  EXPECT_EQ(vtP->Model().TotalCount(), 0);
  Button("mnuPopAddaPopupfromanotherProject")->trigger();
  Button("mnuPopAddaTopicfromanotherProject")->trigger();
  // Two separate actions share one callback, so the counter reaches 2 only if both of them are
  // connected.
  EXPECT_EQ(fromAnotherProject, 2) << "both menus open the window's command";
}

TEST_F(StructureWiringTest, ToolbarMovesAndTheMenuDeletesTheFocusedPage) {
  TVTree* vtC = panes->Contents->vtC;
  vtC->SetFocusedNode(vtC->Model().GetFirst());
  ASSERT_NE(Button("btnContentsMoveDown"), nullptr);
  Button("btnContentsMoveDown")->trigger();
  EXPECT_EQ(Titles(), u"Two,One"_s);
  // One starts at 10000 and takes the second place's number, 20000, when it moves below Two.
  EXPECT_EQ(Count(u"select Sequence from Topics where Title='One'"_s), 20000);
  // Moving right makes a page the child of the sibling just above it, which is why One has to sit
  // below Two first.
  Button("btnContentsMoveRight")->trigger();
  EXPECT_EQ(Titles(), u"Two,.One"_s);
  EXPECT_EQ(Count(u"select ParentID from Topics where Title='One'"_s),
            Count(u"select ID from Topics where Title='Two'"_s));

  // Finds One again by its row ID and focuses it, so the delete does not depend on which node the
  // two moves left focused.
  vtC->SetFocusedNode(vtC->Model().FindNodeByTableID(Count(u"select ID from Topics where Title='One'"_s)));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_DELETE_ITEM"_s, Yes());
  actions[u"mnuDeleteTopic"_s]->trigger();
  EXPECT_EQ(Titles(), u"Two"_s);
  EXPECT_EQ(Count(u"select count(*) from Topics where Title='One'"_s), 0);
}

TEST_F(StructureWiringTest, GoToTopicNumberRefusesTextAndFocusesTheNumberedPage) {
  TVTree* vtC = panes->Contents->vtC;
  vtC->SetFocusedNode(vtC->Model().GetFirst());
  // "two" is not a number, so the command shows a message and the focus stays on One. The later
  // "2" picks the second entry of the tree.
  responses << u"two"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ENTER_NUMBER"_s, Ok());
  actions[u"mnuGoToTopicNumber"_s]->trigger();
  EXPECT_EQ(vtC->FocusedNode()->Data.Title, u"One"_s);
  responses << u"2"_s;
  actions[u"mnuGoToTopicNumber"_s]->trigger();
  EXPECT_EQ(vtC->FocusedNode()->Data.Title, u"Two"_s);
}

TEST_F(StructureWiringTest, DropOnAnEntryMakesTheFocusedPageItsLastChild) {
  TVTree* vtC = panes->Contents->vtC;
  TVTreeModel& tree = vtC->Model();
  // The drop callback is given only a target, a mode and a point. The dragged page is whichever
  // one has the focus, here Two, the node after the first.
  vtC->SetFocusedNode(tree.GetNext(tree.GetFirst()));
  ASSERT_TRUE(vtC->OnDragDrop);
  vtC->OnDragDrop(tree.GetFirst(), TDropMode::OnNode, QPoint());
  EXPECT_EQ(Titles(), u"One,.Two"_s);
  EXPECT_EQ(Count(u"select ParentID from Topics where Title='Two'"_s),
            Count(u"select ID from Topics where Title='One'"_s));
  EXPECT_EQ(vtC->FocusedNode()->Data.Title, u"Two"_s);
}

TEST_F(StructureWiringTest, ContentsMenuEditsTheTitleWithItsKeyword) {
  // AddKeyTopic takes the keyword first and the page's context string second; here both read One.
  // After the rename the keyword must be Uno while the context string is still One.
  AddKey(u"One"_s);
  AddKeyTopic(u"One"_s, u"One"_s);
  // The keyword rows were added after setup had filled the trees, so the trees are loaded again to
  // include them.
  module->Hooks.LoadTrees(false);
  TVTree* vtC = panes->Contents->vtC;
  vtC->SetFocusedNode(vtC->Model().GetFirst());
  QString shown;
  bool boxesChecked = false;
  dialogs->ExpectForm(u"TfrmChangeTitle"_s, [&](QDialog& d) {
    // The field and the check box are read while the form is open and before the title is
    // replaced, so they show what the command proposed.
    shown = d.findChild<QLineEdit*>(u"fldTitle"_s)->text();
    boxesChecked = d.findChild<QCheckBox*>(u"xbxUpdateIndex"_s)->isChecked();
    SetText(d, "fldTitle", u"Uno"_s);
    Click(d, "btnOK");
    return int(mrOk);
  });
  Button("popContentsEdit")->trigger();
  EXPECT_EQ(shown, u"One"_s);
  EXPECT_TRUE(boxesChecked);
  EXPECT_EQ(Titles(), u"Uno,Two"_s);
  EXPECT_EQ(Count(u"select count(*) from Topics where Title='Uno'"_s), 1);
  EXPECT_EQ(Count(u"select count(*) from Keys where Keyword='Uno'"_s), 1);
  EXPECT_EQ(Count(u"select count(*) from KeysTopics where Keyword='Uno' and ContextString='One'"_s), 1);
}

TEST_F(StructureWiringTest, ContentsMenuNamesTheDeleteAfterTheKindOfPage) {
  // Sequence 30000 puts the heading behind One and Two, so GetLast() finds it.
  AddTopic(u"Chapter"_s, 0, 30000, u"H"_s);
  module->Hooks.LoadTrees(false);
  TVTree* vtC = panes->Contents->vtC;
  vtC->SetFocusedNode(vtC->Model().GetLast());
  // Called directly in place of opening the menu. It sets the delete caption from the focused
  // page, so it has to run again after each change of focus.
  wiring->popContentsPopup();
  EXPECT_EQ(wiring->mnuPopDeletethisContentsentry->text(), GetUIText(u"IDS_DELETE_HEADING"_s));
  vtC->SetFocusedNode(vtC->Model().GetFirst());
  wiring->popContentsPopup();
  EXPECT_EQ(wiring->mnuPopDeletethisContentsentry->text(), GetUIText(u"IDS_DELETE_CONTENTS_ENTRY"_s));
}

TEST_F(StructureWiringTest, TasksGridLivesInItsPanelAndFollowsTheProject) {
  ASSERT_NE(wiring->Tasks, nullptr);
  EXPECT_EQ(wiring->Tasks->parentWidget(), places.pnlTasks);
  wiring->Tasks->btnAddTask->click();
  EXPECT_EQ(Count(u"select count(*) from Tasks"_s), 1);
  // The grid must not keep rows of a closed project: once the navigation is reset its model is
  // empty, although a task was added just before.
  module->CloseProjectDatabase();
  module->Hooks.ResetNavigation();
  EXPECT_EQ(wiring->Tasks->Model->rowCount(), 0);
}

}  // namespace
}  // namespace zeruzi::test
