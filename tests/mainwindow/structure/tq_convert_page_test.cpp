// tq_convert_page_test.cpp
#include <gtest/gtest.h>

#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

// Converts pages in both directions, topic to popup and popup to topic, and checks that the
// database rows and the trees agree afterwards. SetUp stores its rows first and calls LoadTrees
// last, so the nodes handed to the commands mirror the tables; a test that adds more rows has to
// load again. Expected dialogs are queued with their answers before the command that shows them.
// The results are then read back by query from Topics, Popups, Keys, KeysTopics and Links, with
// topic holding the row ID of Term.
class ConvertPageTest : public StructureTest {
 protected:
  void SetUp() override {
    StructureTest::SetUp();
    AddTopic(QStringLiteral("Intro"), 0, 10000);
    topic = AddTopic(QStringLiteral("Term"), 0, 20000, QStringLiteral("T"), QStringLiteral("term_cs"));
    // UserField and ExcludePDF get recognisable values here, so a conversion that failed to copy
    // either column would show up in the Popups row.
    module->db->Execute(QStringLiteral("UPDATE Topics SET UserField = 'keep me', ExcludePDF = 1 WHERE ID = ?"), {topic});
    AddKey(QStringLiteral("term"));
    AddKey(QStringLiteral("shared"));
    AddKeyTopic(QStringLiteral("term"), QStringLiteral("term_cs"));
    // Only Term uses 'term', while 'shared' is also on Intro. Conversion must drop the first
    // keyword and keep the second.
    AddKeyTopic(QStringLiteral("shared"), QStringLiteral("term_cs"));
    AddKeyTopic(QStringLiteral("shared"), QStringLiteral("Intro"));
    // One link leads into Term and one leads out of it. Only the incoming one has a target that
    // changes kind, so only that one may be retyped.
    AddLink(QStringLiteral("Intro"), QStringLiteral("term_cs"), QStringLiteral("T"));
    AddLink(QStringLiteral("Term"), QStringLiteral("Intro"), QStringLiteral("T"));
    LoadTrees();
  }
  int topic = 0;
};

TEST_F(ConvertPageTest, TopicToPopupKeepsContextStringAndRetypesLinks) {
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CONVERTING_POPUPS_WARNING"), Ok());
  TVNode* popup = commands->ConvertTopicToPopup(Node(QStringLiteral("Term")));
  ASSERT_NE(popup, nullptr);
  // The new row sits in another table, so it is looked up by the ID in the returned node and not
  // by topic.
  const int id = popup->Data.TableID;
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Topics where ID=:A"), {topic}), 0);
  EXPECT_EQ(Value(QStringLiteral("select ContextString from Popups where ID=:A"), {id}).toString(), u"term_cs");
  EXPECT_EQ(Value(QStringLiteral("select Title from Popups where ID=:A"), {id}).toString(), u"Term");
  EXPECT_EQ(Value(QStringLiteral("select UserField from Popups where ID=:A"), {id}).toString(), u"keep me");
  EXPECT_EQ(Count(QStringLiteral("select ExcludePDF from Popups where ID=:A"), {id}), 1);
  // Both KeysTopics rows of term_cs go. That leaves 'term' without a page, so its Keys row goes as
  // well, while 'shared' still has Intro.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where ContextString='term_cs'")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys where Keyword='term'")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys where Keyword='shared'")), 1);
  EXPECT_EQ(Value(QStringLiteral("select LinkType from Links where LinkToCS='term_cs'")).toString(), u"P");
  // This link starts at the converted page, but its target Intro is still a topic, so it keeps T.
  EXPECT_EQ(Value(QStringLiteral("select LinkType from Links where LinkToCS='Intro'")).toString(), u"T");
  EXPECT_EQ(Shape(), u"Intro");
  EXPECT_EQ(vtP.TotalCount(), 1);
}

TEST_F(ConvertPageTest, InjectedFailureLeavesBothTablesUnchanged) {
  // The failure strikes after the warning was accepted and stops the conversion partway. The
  // command then has to undo its work, report the rollback and return null.
  FailDeletesFrom(QStringLiteral("KeysTopics"));
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CONVERTING_POPUPS_WARNING"), Ok());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_STRUCTURE_ROLLED_BACK"), Ok());
  EXPECT_EQ(commands->ConvertTopicToPopup(Node(QStringLiteral("Term"))), nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Topics where ID=:A"), {topic}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Popups")), 0);
  // Two rows are expected because Term carries both 'term' and 'shared'.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where ContextString='term_cs'")), 2);
  EXPECT_EQ(Value(QStringLiteral("select LinkType from Links where LinkToCS='term_cs'")).toString(), u"T");
  // The trees must match the restored rows: Term is still in the contents and no popup node was
  // left behind.
  EXPECT_EQ(Shape(), u"Intro,Term");
  EXPECT_EQ(vtP.TotalCount(), 0);
}

TEST_F(ConvertPageTest, HeadingsAndBranchesAreRefused) {
  const int h = AddTopic(QStringLiteral("Chapter"), 0, 30000, QStringLiteral("H"));
  LoadTrees();
  // A heading and a topic with children are refused with different messages. Neither refusal is
  // preceded by the conversion warning.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_SELECT_TOPIC_ONLY"), Ok());
  EXPECT_EQ(commands->ConvertTopicToPopup(Node(QStringLiteral("Chapter"))), nullptr);
  AddTopic(QStringLiteral("Child"), h, 10000);
  // Child starts under Chapter and is moved below Term directly in the table. Term becomes a
  // branch for the command only after the LoadTrees that follows.
  module->db->Execute(QStringLiteral("UPDATE Topics SET ParentID = ? WHERE Title = 'Child'"), {topic});
  LoadTrees();
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_SELECT_SINGLE_TOPIC"), Ok());
  EXPECT_EQ(commands->ConvertTopicToPopup(Node(QStringLiteral("Term"))), nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Popups")), 0);
}

TEST_F(ConvertPageTest, PopupToTopicLandsLastAndIsIndexedUnderItsTitle) {
  const int p = AddPopupRow(QStringLiteral("Glossary"), QStringLiteral("gloss"));
  AddLink(QStringLiteral("Intro"), QStringLiteral("gloss"), QStringLiteral("P"));
  LoadTrees();
  TVNode* node = commands->ConvertPopupToTopic(vtP.FindNodeByTableID(p));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(Shape(), u"Intro,Term,Glossary");
  // The last root page, Term, has Sequence 20000, so the new topic is placed one step of 10000
  // behind it.
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where ID=:A"), {node->Data.TableID}), 30000);
  EXPECT_EQ(Value(QStringLiteral("select PageType from Topics where ID=:A"), {node->Data.TableID}).toString(), u"T");
  EXPECT_EQ(Value(QStringLiteral("select UserField from Topics where ID=:A"), {node->Data.TableID}).toString(), u"note");
  // No keyword was added for this popup. The conversion itself makes the title a keyword, links it
  // to the page and adds its node to the index tree.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='Glossary' and ContextString='gloss'")), 1);
  EXPECT_NE(KeyNode(QStringLiteral("Glossary")), nullptr);
  EXPECT_EQ(Value(QStringLiteral("select LinkType from Links where LinkToCS='gloss'")).toString(), u"T");
  EXPECT_EQ(vtP.TotalCount(), 0);
}

TEST_F(ConvertPageTest, AllPopupsSkipsReferencedOnesAndKeepsTheirLinkType) {
  // With the last page at 50000, the two converted popups get 50001 and 50002. Converting all
  // popups counts up by one, unlike the single conversion with its step of 10000.
  module->db->Execute(QStringLiteral("UPDATE Topics SET Sequence = 50000 WHERE ID = ?"), {topic});
  AddPopupRow(QStringLiteral("One"), QStringLiteral("one"));
  AddPopupRow(QStringLiteral("Ref"), QStringLiteral("ref"), 1);
  AddPopupRow(QStringLiteral("Two"), QStringLiteral("two"));
  AddLink(QStringLiteral("Intro"), QStringLiteral("ref"), QStringLiteral("P"));
  AddLink(QStringLiteral("Intro"), QStringLiteral("two"), QStringLiteral("P"));
  LoadTrees();
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_CONVERT_ALL_POPUPS_NOW"), Yes());
  dialogs->Expect(TDialogKind::PlainMessage, QStringLiteral("Referenced from other Projects"), Ok());
  // The result counts converted popups only: One and Two, without Ref, which stays behind as the
  // single row in Popups.
  EXPECT_EQ(commands->ConvertAllPopupsToTopics(), 2);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where Title='One'")), 50001);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where Title='Two'")), 50002);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Popups")), 1);
  EXPECT_EQ(vtP.TotalCount(), 1);
  EXPECT_EQ(Value(QStringLiteral("select LinkType from Links where LinkToCS='two'")).toString(), u"T");
  // Ref is still a popup, so the link to it must stay P although the link to 'two' was retyped in
  // the same run.
  EXPECT_EQ(Value(QStringLiteral("select LinkType from Links where LinkToCS='ref'")).toString(), u"P");
}

}  // namespace
}  // namespace zeruzi::test
