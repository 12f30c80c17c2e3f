// tq_page_order_test.cpp
#include <gtest/gtest.h>

#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

// Checks the rules that keep the page tree sound: repairing broken parents, numbering topics,
// placing merge entries and making a heading editable. Damage such as a missing parent or a cycle
// is written straight into Topics. CheckDataIntegrity then works without LoadTrees and returns how
// many repairs it made. The other tests load the trees first, because they look pages up as nodes
// or compare the outline.
class PageOrderTest : public StructureTest {};

TEST_F(PageOrderTest, IntegrityCheckRepairsAnOrphanAndATwoPageCycle) {
  AddTopic(QStringLiteral("Fine"), 0, 10000);
  // No page has the ID 999, which makes this one an orphan.
  const int orphan = AddTopic(QStringLiteral("Orphan"), 999, 10000);
  const int x = AddTopic(QStringLiteral("X"), 0, 10000);
  const int y = AddTopic(QStringLiteral("Y"), x, 10000);
  // Y was created under X, and X is now put under Y. This takes an UPDATE, since Y's ID is not
  // known when X is added.
  module->db->Execute(QStringLiteral("UPDATE Topics SET ParentID = ? WHERE ID = ?"), {y, x});
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_ORPHANED_TOPIC"), Yes());
  // Of the two pages of the cycle only the first reached is asked about.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CIRCULAR_REF"), Yes());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CIRCULAR_CHECKS_COMPLETED_CHANGES_MADE"), Ok());
  // One repair for the orphan and one for the cycle: making one of its two pages a root is enough.
  EXPECT_EQ(commands->CheckDataIntegrity(), 2);
  EXPECT_EQ(Count(QStringLiteral("select ParentID from Topics where ID=:A"), {orphan}), 0);
  const int xParent = Count(QStringLiteral("select ParentID from Topics where ID=:A"), {x});
  const int yParent = Count(QStringLiteral("select ParentID from Topics where ID=:A"), {y});
  // Exactly one of the two must have become a root; which one is left open. Comparing the two
  // results with != also fails if both were moved to the top.
  EXPECT_TRUE((xParent == 0) != (yParent == 0)) << xParent << " " << yParent;
  // The log names the ID of the missing parent, not that of the orphan.
  EXPECT_TRUE(Logged(QStringLiteral("Topic with ID:999 was not found")));

  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CIRCULAR_CHECKS_COMPLETED"), Ok());
  // A second run finds nothing to ask about, so the repairs must have been stored in the table.
  EXPECT_EQ(commands->CheckDataIntegrity(), 0);
}

TEST_F(PageOrderTest, NoToTheCycleAsksAboutTheSecondPage) {
  const int x = AddTopic(QStringLiteral("X"), 0, 10000);
  const int y = AddTopic(QStringLiteral("Y"), x, 10000);
  module->db->Execute(QStringLiteral("UPDATE Topics SET ParentID = ? WHERE ID = ?"), {y, x});
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CIRCULAR_REF"), No());
  // A refused repair leaves the cycle in place, so it is met again from the other page. Declining
  // both gives the closing message without changes and a result of 0.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CIRCULAR_REF"), No());
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_CIRCULAR_CHECKS_COMPLETED"), Ok());
  EXPECT_EQ(commands->CheckDataIntegrity(), 0);
  EXPECT_EQ(Count(QStringLiteral("select ParentID from Topics where ID=:A"), {x}), y);
}

TEST_F(PageOrderTest, TopicNumberCountsTopicsOnly) {
  AddTopic(QStringLiteral("H1"), 0, 10000, QStringLiteral("H"));
  AddTopic(QStringLiteral("T1"), 0, 20000);
  AddTopic(QStringLiteral("T2"), 0, 30000);
  AddTopic(QStringLiteral("H2"), 0, 40000, QStringLiteral("H"));
  AddTopic(QStringLiteral("T3"), 0, 50000);
  LoadTrees();
  // Numbers start at 1 and skip headings. T3 is the fifth page but the third topic, so 4 is
  // already past the end and 0 lies before the start.
  ASSERT_NE(commands->TopicNumberNode(3), nullptr);
  EXPECT_EQ(commands->TopicNumberNode(3)->Data.Title, u"T3");
  EXPECT_EQ(commands->TopicNumberNode(4), nullptr);
  EXPECT_EQ(commands->TopicNumberNode(0), nullptr);
  // Stepping past either end of the tree gives null and does not wrap around.
  EXPECT_EQ(commands->NextNode(vtC, Node(QStringLiteral("T3"))), nullptr);
  EXPECT_EQ(commands->PreviousNode(vtC, Node(QStringLiteral("H1"))), nullptr);
}

TEST_F(PageOrderTest, MergeEntryGoesUnderAHeadingOrAfterATopic) {
  const int h = AddTopic(QStringLiteral("H"), 0, 10000, QStringLiteral("H"));
  AddTopic(QStringLiteral("C"), h, 10000);
  AddTopic(QStringLiteral("T"), 0, 20000);
  LoadTrees();
  // A heading takes the entry in as its last child. C holds 10000 below H, so the entry gets
  // 20000.
  TVNode* m1 = commands->InsertMerge(Node(QStringLiteral("H")), QStringLiteral("other.chm::/toc.hhc"));
  ASSERT_NE(m1, nullptr);
  // T is a topic, so the entry becomes its next sibling and not its child.
  TVNode* m2 = commands->InsertMerge(Node(QStringLiteral("T")), QStringLiteral("more.chm::/toc.hhc"));
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(Shape(), u"H,.C,.other.chm::/toc.hhc,T,more.chm::/toc.hhc");
  ExpectRowsFollowTree();
  EXPECT_EQ(Value(QStringLiteral("select PageType from Topics where ID=:A"), {m1->Data.TableID}).toString(), u"I");
  EXPECT_EQ(Count(QStringLiteral("select ImageIndex from Topics where ID=:A"), {m1->Data.TableID}), 45);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where ID=:A"), {m1->Data.TableID}), 20000);
  EXPECT_EQ(m2->Data.PageKind, 2);
}

TEST_F(PageOrderTest, EditableHeadingGetsHelpIdAndContextStringFromItsTitle) {
  const int h = AddTopic(QStringLiteral("my first heading"), 0, 10000, QStringLiteral("H"), QStringLiteral("x"));
  // The heading must have no context string at the start, so that the command has to derive one
  // from the title.
  module->db->Execute(QStringLiteral("UPDATE Topics SET ContextString = NULL WHERE ID = ?"), {h});
  LoadTrees();
  ASSERT_TRUE(commands->MakeHeadingEditable(h));
  EXPECT_EQ(Count(QStringLiteral("select ImageIndex from Topics where ID=:A"), {h}), 21);
  EXPECT_GT(Count(QStringLiteral("select HelpID from Topics where ID=:A"), {h}), 0);
  // The words of 'my first heading' are joined into one. The comparison ignores case and accepts
  // further text around the name.
  EXPECT_TRUE(Value(QStringLiteral("select ContextString from Topics where ID=:A"), {h}).toString().contains(
      QStringLiteral("myFirstHeading"), Qt::CaseInsensitive));
  EXPECT_EQ(module->GetPageProperty(22), u"Yes");

  // The trees are not loaded again after this change, so the refusal depends on the command
  // reading ReferencedProject from the row.
  module->db->Execute(QStringLiteral("UPDATE Topics SET ReferencedProject = 2 WHERE ID = ?"), {h});
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_THIS_PAGE_IS_REFERENCED_EDIT_FROM_PROPERTIES"), Ok());
  EXPECT_FALSE(commands->MakeHeadingEditable(h));
}

}  // namespace
}  // namespace zeruzi::test
