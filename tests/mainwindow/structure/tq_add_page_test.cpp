// tq_add_page_test.cpp
#include <gtest/gtest.h>

#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

// Checks how a focused page and a horizontal and vertical choice become a place in the tree, a
// ParentID and a Sequence. The first table tests the number rule alone, where an invalid QVariant
// means there is no neighbour on that side. The second runs placements through the real commands
// and compares tree and rows after each one. The other tests cover index entries, renumbering when
// there is no gap left, empty titles and popups.
struct SequenceCase {
  const char* name;
  QVariant previous, next;
  int expected;
};

// Numbers are spaced by 10000: with nothing after 30000 the result is 40000, and between 10000 and
// 20000 it is 15000. Between 10000 and 10001 no whole number is free, so the lower one comes back,
// and a caller must treat a result equal to its neighbour as no room.
TEST(NewSequenceNumber, Table) {
  const SequenceCase cases[] = {
      {"only child", {}, {}, 10000},
      {"first of several", {}, 20000, 10000},
      {"first before sequence 1", {}, 1, 0},
      {"first before sequence 0", {}, 0, 0},
      {"last", 30000, {}, 40000},
      {"midpoint", 10000, 20000, 15000},
      {"no room keeps the lower number", 10000, 10001, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NewSequenceNumber(c.previous, c.next), c.expected);
  }
}

// Build is not part of SetUp because some tests start from an empty project and the placement
// table rebuilds its pages for every case.
class AddPageTest : public StructureTest {
 protected:
  // A, H (heading: H1, H2), B
  void Build() {
    AddTopic(QStringLiteral("A"), 0, 10000);
    // The returned row ID becomes the ParentID of H1 and H2, so the heading has to be inserted
    // before its children.
    const int h = AddTopic(QStringLiteral("H"), 0, 20000, QStringLiteral("H"));
    AddTopic(QStringLiteral("H1"), h, 10000);
    AddTopic(QStringLiteral("H2"), h, 20000);
    AddTopic(QStringLiteral("B"), 0, 30000);
    LoadTrees();
  }
  // Every requested page is titled N, which makes the new page easy to spot in a shape string such
  // as "A,H,.H1,.N,.H2,B".
  TAddPageRequest Request(TAddHorizontal h, TAddVertical v, bool heading = false) {
    TAddPageRequest r;
    r.Heading = heading;
    r.Title = QStringLiteral("N");
    r.ContextString = QStringLiteral("New page");
    r.Horizontal = h;
    r.Vertical = v;
    return r;
  }
};

struct PlacementCase {
  const char* focused;
  TAddHorizontal horizontal;
  TAddVertical vertical;
  const char* shape;
};

// Left with Top or Bottom goes to the ends of the top level, but with Above or Below it stays
// beside the focused page, even inside a heading. In both Indent rows the page becomes the last
// child of the focused one: under H it follows H2, under A it is the only child.
TEST_F(AddPageTest, PlacementTable) {
  using H = TAddHorizontal;
  using V = TAddVertical;
  const PlacementCase cases[] = {
      {"H1", H::Left, V::Top, "N,A,H,.H1,.H2,B"},
      {"H2", H::Left, V::Above, "A,H,.H1,.N,.H2,B"},  // the focused page's level, not the top level
      {"H1", H::Left, V::Below, "A,H,.H1,.N,.H2,B"},
      {"H1", H::Left, V::Bottom, "A,H,.H1,.H2,B,N"},
      {"H", H::Indent, V::Below, "A,H,.H1,.H2,.N,B"},
      {"A", H::Indent, V::Top, "A,.N,H,.H1,.H2,B"},
      {"B", H::CurrentLevel, V::Above, "A,H,.H1,.H2,N,B"},
      {"H1", H::CurrentLevel, V::Below, "A,H,.H1,.N,.H2,B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    // The pages and index entries of the previous case are removed so that each shape starts from
    // the same five pages. Keys is left alone, so the keyword N from the first case is still there
    // in later ones.
    module->db->Execute(QStringLiteral("DELETE FROM Topics"));
    module->db->Execute(QStringLiteral("DELETE FROM KeysTopics"));
    Build();
    TVNode* added = commands->AddContentsPage(Node(QString::fromLatin1(c.focused)), Request(c.horizontal, c.vertical));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Shape(), QString::fromLatin1(c.shape));
    ExpectRowsFollowTree();
    // Siblings of the new page stay in tree order by Sequence.
    int last = -1;
    // A page without a parent has the tree's roots as its siblings.
    for (TVNode* n : added->Parent() ? added->Parent()->Children() : vtC.Roots()) {
      const int seq = Count(QStringLiteral("select Sequence from Topics where ID=:A"), {n->Data.TableID});
      // Strictly greater also rules out two siblings with the same number. Starting from -1 lets a
      // first sibling numbered 0 pass.
      EXPECT_GT(seq, last) << n->Data.Title.toStdString();
      last = seq;
    }
  }
}

TEST_F(AddPageTest, FirstPageOfEmptyProjectIsIndexedTopicAtTen000) {
  // With no pages there is nothing to focus, so a null focused node has to be accepted.
  TVNode* added = commands->AddContentsPage(nullptr, Request(TAddHorizontal::Left, TAddVertical::Top));
  ASSERT_NE(added, nullptr);
  const int id = added->Data.TableID;
  EXPECT_EQ(Count(QStringLiteral("select ParentID from Topics where ID=:A"), {id}), 0);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where ID=:A"), {id}), 10000);
  EXPECT_EQ(Value(QStringLiteral("select PageType from Topics where ID=:A"), {id}).toString(), u"T");
  EXPECT_EQ(Count(QStringLiteral("select ImageIndex from Topics where ID=:A"), {id}), 9);
  // The context string is read back from the row, because the index entry checked below must point
  // to the string that was really stored.
  const QString cs = Value(QStringLiteral("select ContextString from Topics where ID=:A"), {id}).toString();
  EXPECT_FALSE(cs.isEmpty());
  // A new page starts with the same value in BrowseID and HelpID.
  EXPECT_EQ(Value(QStringLiteral("select BrowseID from Topics where ID=:A"), {id}).toString(),
            Value(QStringLiteral("select HelpID from Topics where ID=:A"), {id}).toString());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='N' and ContextString=:A"), {cs}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys where Keyword='N'")), 1);
  ASSERT_NE(KeyNode(QStringLiteral("N")), nullptr);

  // Same title again: a second keyword row for the page, no second keyword.
  ASSERT_NE(commands->AddContentsPage(added, Request(TAddHorizontal::CurrentLevel, TAddVertical::Below)), nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys where Keyword='N'")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='N'")), 2);
  // A heading gets no index entry.
  ASSERT_NE(commands->AddContentsPage(added, Request(TAddHorizontal::CurrentLevel, TAddVertical::Below, true)), nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='N'")), 2);
}

TEST_F(AddPageTest, SequenceBetweenChildrenAndRenumberingWhenNoRoom) {
  const int h = AddTopic(QStringLiteral("H"), 0, 10000, QStringLiteral("H"));
  AddTopic(QStringLiteral("C1"), h, 10000);
  AddTopic(QStringLiteral("C2"), h, 20000);
  LoadTrees();
  TVNode* n = commands->AddContentsPage(Node(QStringLiteral("C1")), Request(TAddHorizontal::CurrentLevel, TAddVertical::Below));
  ASSERT_NE(n, nullptr);
  // Halfway between C1 at 10000 and C2 at 20000.
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where ID=:A"), {n->Data.TableID}), 15000);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where Title='C2'")), 20000);  // no renumbering

  // Leaves no room above C1: a page placed first before sequence 1 would get 0. The row is changed
  // without reloading the trees, so the tree still has the same nodes.
  module->db->Execute(QStringLiteral("UPDATE Topics SET Sequence = 1 WHERE Title = 'C1'"));
  TVNode* first = commands->AddContentsPage(Node(QStringLiteral("C1")), Request(TAddHorizontal::CurrentLevel, TAddVertical::Above));
  ASSERT_NE(first, nullptr);
  // Both added pages are called N. The first is the one just placed above C1, the second is the
  // earlier one below it.
  EXPECT_EQ(Shape(), u"H,.N,.C1,.N,.C2");
  QStringList seqs;
  for (TVNode* c : Node(QStringLiteral("H"))->Children()) {
    seqs << Value(QStringLiteral("select Sequence from Topics where ID=:A"), {c->Data.TableID}).toString();
  }
  // The whole level is numbered afresh in steps of 10000, and the order of the four children stays
  // as the tree shows it.
  EXPECT_EQ(seqs.join(u','), u"10000,20000,30000,40000");
}

TEST_F(AddPageTest, EmptyTitleAddsNothing) {
  TAddPageRequest r = Request(TAddHorizontal::Left, TAddVertical::Top);
  // A title of spaces counts as empty. The request is refused before anything is written, so the
  // tables and the tree all stay empty.
  r.Title = QStringLiteral("  ");
  EXPECT_EQ(commands->AddContentsPage(nullptr, r), nullptr);
  EXPECT_EQ(commands->AddPopup(QString()), nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Topics")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Popups")), 0);
  EXPECT_EQ(vtC.TotalCount(), 0);
}

TEST_F(AddPageTest, PopupGetsItsOwnHelpIdAndNode) {
  TVNode* p = commands->AddPopup(QStringLiteral("Glossary term"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(vtP.TotalCount(), 1);
  // The node's TableID refers to a row in Popups, not in Topics, so it must be looked up there.
  EXPECT_EQ(Value(QStringLiteral("select Title from Popups where ID=:A"), {p->Data.TableID}).toString(), u"Glossary term");
  EXPECT_FALSE(Value(QStringLiteral("select ContextString from Popups where ID=:A"), {p->Data.TableID}).toString().isEmpty());
  // Unlike a new topic, a popup gets no index entry.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics")), 0);
}

}  // namespace
}  // namespace zeruzi::test
