// status_images_test.cpp
#include "mainwindow/navigation/status_images.h"

#include <QAction>
#include <QMenu>

#include "mainwindow/navigation/navigation_list.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "nav_fixture.h"
#include "platform/db/dataset.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Checks the status commands across the three panes they serve: contents tree, navigation list and
// popups list. SetUp builds a project with an own page, a referenced page and one popup, then each
// test triggers a menu action and looks for the new status in the database row and in the nodes'
// ExtraText. The commands work on the panes passed to them, so they are made last and destroyed
// first. Statuses count from 1, while the state pictures in the trees count from 0.
class StatusTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    nav = std::make_unique<TNavigationListPane>(*module, state, pages, window, *contents);
    popups = std::make_unique<TPopupsPane>(*module, state, pages, window);
    commands = std::make_unique<TStatusImageCommands>(*module, *contents, *nav, *popups);
    const QString path = MakeProjectWithPages({{1, 0, 10000, "Own"}, {2, 0, 20000, "Referenced"}});
    // The rows are changed before the project is opened, so that the trees are filled with the
    // referenced mark and the popup already in place.
    Exec(path, u"UPDATE Topics SET ReferencedProject = 1 WHERE ID = 2"_s);
    Exec(path, u"INSERT INTO Popups (ID, HelpID, ContextString, Title, StatusIndex) VALUES (5, 900, 'tip', 'Tip', 1)"_s);
    OpenWithContents(path);
    state.BO_NAV_LOADED = true;
    nav->LoadVNavTree();
  }
  // Reverse order of construction: the commands refer to both panes, and the panes refer to
  // objects of the base fixture.
  void TearDown() override {
    commands.reset();
    popups.reset();
    nav.reset();
    NavTest::TearDown();
  }
  // Reads the stored value for a page, not for a popup; a page that never had a status gives an
  // empty string.
  QString StoredStatus(int id) {
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(module->db);
    q.SetCommandText(u"select StatusIndex from Topics where ID = %1"_s.arg(id));
    q.Open();
    return q.Fields(0).AsString();
  }
  std::unique_ptr<TNavigationListPane> nav;
  std::unique_ptr<TPopupsPane> popups;
  // The item of the "Set Status Image to..." submenu the commands build for
  // the contents tree's (or the popups list's) menu.
  QAction* StatusItem(bool popups, int n) {
    if (!menus[popups]) menus[popups] = commands->MakeStatusMenu(contents->vtC, popups);
    return menus[popups]->actions().value(n - 1);
  }
  std::unique_ptr<TStatusImageCommands> commands;
  QMenu* menus[2] = {nullptr, nullptr};
};

// One trigger has to update the Topics row, the focused contents node and the node of page 1 in
// the navigation list. Status 7 then shows as state picture 6.
TEST_F(StatusTest, SettingAStatusChangesRowTreeAndList) {
  ASSERT_EQ(contents->vtC->FocusedNode()->Data.TableID, 1);
  QAction* seventh = StatusItem(false, 7);
  ASSERT_NE(seventh, nullptr);
  EXPECT_EQ(seventh->objectName(), u"popStatusImage07"_s);
  // The window's own six pictures: a seventh status is not offered, but set it all the same.
  EXPECT_FALSE(seventh->isVisible());
  EXPECT_TRUE(StatusItem(false, 6)->isVisible());
  seventh->trigger();
  EXPECT_EQ(StoredStatus(1), u"7"_s);
  EXPECT_EQ(contents->vtC->FocusedNode()->Data.ExtraText, u"7"_s);
  EXPECT_EQ(FindNodeWithID(nav->vtNav->Model(), 1)->Data.ExtraText, u"7"_s);
  int index = -1;
  bool ghosted = false;
  contents->vtCGetImageIndex(contents->vtC->FocusedNode(), TImageKind::State, 0, ghosted, index);
  EXPECT_EQ(index, 6);
}

// The command answers with a message and leaves both the row and the node without a status.
TEST_F(StatusTest, AReferencedPageKeepsItsStatus) {
  ASSERT_TRUE(GetNodeWithIDAndMakeCurrent(*contents->vtC, 2));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_REFERENCED_MSG"_s, TDialogAnswer{});
  StatusItem(false, 3)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(StoredStatus(2), QString());
  EXPECT_EQ(contents->vtC->FocusedNode()->Data.ExtraText, QString());
}

TEST_F(StatusTest, APopupTakesItsStatusFromThePopupsSubmenu) {
  // SetUp only creates this pane, so its list is loaded here before popup 5 is looked up.
  popups->LoadVPopupsTree();
  TVNode* tip = FindNodeWithID(popups->vtP->Model(), 5);
  ASSERT_NE(tip, nullptr);
  // The popups tab comes to the front, then the popup is chosen.
  state.BO_LEFT_TAB_CHANGING = true;
  popups->vtPFocusChanged(nullptr, 0);
  state.BO_LEFT_TAB_CHANGING = false;
  ASSERT_TRUE(popups->vtP->SetFocusedNode(tip));
  QAction* fourth = StatusItem(true, 4);
  EXPECT_EQ(fourth->objectName(), u"popPStatusImage04"_s);
  EXPECT_EQ(fourth->text(), u"Status 4"_s);
  fourth->trigger();
  // tip was fetched before the trigger, so the command has to change that node in place; refilling
  // the list would leave the pointer dangling. The popup started with status 1.
  EXPECT_EQ(tip->Data.ExtraText, u"4"_s);
}

TEST_F(StatusTest, ShowStatusImagesSwitchesAndTheTreesFollow) {
  // The flag is set before the pictures are loaded, which gives a known shown state from which the
  // first click must hide them.
  module->mw.BO_STATUS_IMAGES_SHOWN = true;
  commands->LoadStatusImages();
  EXPECT_NE(contents->vtC->StateImages(), nullptr);
  EXPECT_EQ(commands->ShowStatusImagesCaption(u"x"_s), u"Hide Status Images"_s);
  // A click flips the flag, stores "No" or "Yes" as the project property and takes the state
  // pictures from the trees or gives them back. The caption names the next action, so it reads
  // "Hide" while they are shown.
  commands->mnuShowStatusImagesClick();
  EXPECT_EQ(module->GetProjectProperty(211), u"No"_s);
  EXPECT_FALSE(module->mw.BO_STATUS_IMAGES_SHOWN);
  EXPECT_EQ(contents->vtC->StateImages(), nullptr);
  EXPECT_EQ(popups->vtP->StateImages(), nullptr);
  EXPECT_EQ(commands->ShowStatusImagesCaption(u"x"_s), u"Show Status Images"_s);
  commands->mnuShowStatusImagesClick();
  EXPECT_EQ(module->GetProjectProperty(211), u"Yes"_s);
  EXPECT_NE(contents->vtC->StateImages(), nullptr);
  // The number is taken from the digits at the end of the object name; a name without digits gives
  // 0.
  EXPECT_EQ(TStatusImageCommands::StatusNumberFromName(u"popPStatusImage20"_s), 20);
  EXPECT_EQ(TStatusImageCommands::StatusNumberFromName(u"popStatusImage"_s), 0);
}

}  // namespace
