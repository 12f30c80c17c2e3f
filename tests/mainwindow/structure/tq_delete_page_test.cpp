// tq_delete_page_test.cpp
#include <gtest/gtest.h>

#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

// Deletes contents pages and popups and checks what goes with them: links, index rows and tree
// nodes. The page Setup lies between Intro and Usage and has two incoming links, one outgoing
// link, one keyword of its own and one shared with Usage, so leftovers of each kind can be
// counted. Questions are queued in the order they must appear. A No or a failed write must leave
// rows and trees as they were. The FocusContentsNode hook stores in focused the node that the
// command wants focused after a deletion.
class DeletePageTest : public StructureTest {
 protected:
  void SetUp() override {
    StructureTest::SetUp();
    AddTopic(QStringLiteral("Intro"), 0, 10000);
    target = AddTopic(QStringLiteral("Setup"), 0, 20000);
    AddTopic(QStringLiteral("Usage"), 0, 30000);
    // These pages were added without a context string, so links and keywords refer to them by
    // title.
    AddLink(QStringLiteral("Intro"), QStringLiteral("Setup"), QStringLiteral("T"));
    AddLink(QStringLiteral("Usage"), QStringLiteral("Setup"), QStringLiteral("T"));
    AddLink(QStringLiteral("Setup"), QStringLiteral("Usage"), QStringLiteral("T"));
    AddKey(QStringLiteral("install"));
    AddKey(QStringLiteral("shared"));
    AddKeyTopic(QStringLiteral("install"), QStringLiteral("Setup"));
    AddKeyTopic(QStringLiteral("shared"), QStringLiteral("Setup"));
    AddKeyTopic(QStringLiteral("shared"), QStringLiteral("Usage"));
    LoadTrees();
    commands->Hooks.FocusContentsNode = [this](TVNode* node) { focused = node; };
  }
  int target = 0;
  TVNode* focused = nullptr;
};

TEST_F(DeletePageTest, CountsIncomingLinksBeforeRemovingThem) {
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_DELETE_PAGE_LINKS_COUNTED"), Yes());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_JUMP_INTEGRITY_REMOVED_ORPHANS"), Ok());
  ASSERT_TRUE(commands->DeleteContentsPage(Node(QStringLiteral("Setup"))));

  const auto& shown = dialogs->Shown();
  // The size is asserted before indexing, because shown[0] and shown[1] would be out of range if a
  // dialog were missing.
  ASSERT_EQ(shown.size(), 2u);
  // The question counts the links from Intro and Usage. Setup's own link to Usage is not part of
  // the number.
  EXPECT_TRUE(shown[0].request.text.contains(u'2')) << shown[0].request.text.toStdString();
  // The report also says 2, though three rows leave the Links table: the outgoing link is removed
  // without being counted.
  EXPECT_TRUE(shown[1].request.text.contains(QStringLiteral(": 2."))) << shown[1].request.text.toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Topics where ID=:A"), {target}), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Links where LinkToCS='Setup'")), 0);
  // Its own outgoing link goes with it.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Links")), 0);
  // A keyword only this page used goes, with its node; a shared one stays.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys where Keyword='install'")), 0);
  EXPECT_EQ(KeyNode(QStringLiteral("install")), nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys where Keyword='shared'")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where ContextString='Setup'")), 0);
  EXPECT_EQ(Shape(), u"Intro,Usage");
  // Focus moves to the page after the deleted one, Usage, and not back to Intro. A null here means
  // that no node was handed to the hook.
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->Data.Title, u"Usage");
}

TEST_F(DeletePageTest, NoToTheLinksQuestionChangesNothing) {
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_DELETE_PAGE_LINKS_COUNTED"), No());
  EXPECT_FALSE(commands->DeleteContentsPage(Node(QStringLiteral("Setup"))));
  // All three links survive, so the count for the question must be taken without removing
  // anything.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Links")), 3);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Topics")), 3);
  EXPECT_EQ(vtC.TotalCount(), 3);
}

TEST_F(DeletePageTest, HeadingWithChildrenIsRefused) {
  const int h = AddTopic(QStringLiteral("Chapter"), 0, 40000, QStringLiteral("H"));
  AddTopic(QStringLiteral("Section"), h, 10000);
  LoadTrees();
  // The refusal comes instead of a question, so there is nothing to confirm. The three pages from
  // SetUp plus Chapter and Section make the five that must remain.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_NO_DELETE_WITH_CHILDREN"), Ok());
  EXPECT_FALSE(commands->DeleteContentsPage(Node(QStringLiteral("Chapter"))));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Topics")), 5);
  EXPECT_EQ(vtC.TotalCount(), 5);
}

TEST_F(DeletePageTest, FailureHalfwayRollsBackLinksAndIndex) {
  // Blocking deletes on Topics lets the user's Yes go through and then breaks the deletion at the
  // page row. Whatever was already removed from Links, KeysTopics and Keys has to come back.
  FailDeletesFrom(QStringLiteral("Topics"));
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_DELETE_PAGE_LINKS_COUNTED"), Yes());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_STRUCTURE_ROLLED_BACK"), Ok());
  EXPECT_FALSE(commands->DeleteContentsPage(Node(QStringLiteral("Setup"))));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Links where LinkToCS='Setup'")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where ContextString='Setup'")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys")), 2);
  // The index tree must not lose the node of 'install' when the deletion of its row is rolled
  // back.
  EXPECT_NE(KeyNode(QStringLiteral("install")), nullptr);
  EXPECT_EQ(Shape(), u"Intro,Setup,Usage");
}

TEST_F(DeletePageTest, LastPageLeavesEmptyContents) {
  bool emptyShown = false;
  commands->Hooks.ShowEmptyContents = [&] { emptyShown = true; };
  // Without links, each deletion asks the plain confirmation instead of the question that counts
  // links.
  module->db->Execute(QStringLiteral("DELETE FROM Links"));
  for (const char* title : {"Intro", "Setup", "Usage"}) {
    dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CONFIRM_DELETE_ITEM"), Yes());
    // The node is looked up by title in each round, since the previous deletion changed the tree.
    ASSERT_TRUE(commands->DeleteContentsPage(Node(QString::fromLatin1(title))));
  }
  EXPECT_TRUE(emptyShown);
  EXPECT_EQ(vtC.TotalCount(), 0);
}

// For a contents page, Yes to the links question is enough. A popup needs a second Yes to the
// confirmation, and nothing may be removed between the two questions.
TEST_F(DeletePageTest, PopupAsksAboutLinksAndThenStillConfirms) {
  AddPopupRow(QStringLiteral("Term"), QStringLiteral("term"));
  AddLink(QStringLiteral("Intro"), QStringLiteral("term"), QStringLiteral("P"));
  LoadTrees();
  int deleting = 0;
  // Only calls for popups are counted, over both attempts. The final value of 1 shows that the
  // declined attempt never reached this hook.
  commands->Hooks.PageDeleting = [&](int, bool popup) { deleting += popup ? 1 : 0; };
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_DELETE_PAGE_LINKS_COUNTED"), Yes());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CONFIRM_DELETE_ITEM"), No());
  EXPECT_FALSE(commands->DeletePopup(vtP.GetFirst()));
  // The No came before anything was removed: the links are still there.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Links where LinkToCS='term'")), 1);

  // The link survived the first attempt, so the same question about links comes again before the
  // confirmation.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_DELETE_PAGE_LINKS_COUNTED"), Yes());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CONFIRM_DELETE_ITEM"), Yes());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_JUMP_INTEGRITY_REMOVED_ORPHANS"), Ok());
  EXPECT_TRUE(commands->DeletePopup(vtP.GetFirst()));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Popups")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Links where LinkToCS='term'")), 0);
  EXPECT_EQ(deleting, 1);
}

}  // namespace
}  // namespace zeruzi::test
