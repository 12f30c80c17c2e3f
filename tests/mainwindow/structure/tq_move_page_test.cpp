// tq_move_page_test.cpp
#include <gtest/gtest.h>

#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

// Moves pages up, down, left and right and checks that the contents tree and the rows in Topics
// stay in step. Build makes the same small tree anew for each case, so no case depends on an
// earlier move. After a move, Shape gives the outline, LevelSequences gives the numbers of the
// page's new level, and ExpectRowsFollowTree compares the rows with the tree. The last test breaks
// a renumbering partway and expects the starting state back.
class MovePageTest : public StructureTest {
 protected:
  // A; B with B1 and B2 (B2 has B2a); C
  void Build() {
    // Build runs repeatedly within one test, so the rows of the previous case have to go first.
    module->db->Execute(QStringLiteral("DELETE FROM Topics"));
    AddTopic(QStringLiteral("A"), 0, 10000);
    const int b = AddTopic(QStringLiteral("B"), 0, 20000, QStringLiteral("H"));
    AddTopic(QStringLiteral("B1"), b, 10000);
    const int b2 = AddTopic(QStringLiteral("B2"), b, 20000, QStringLiteral("H"));
    AddTopic(QStringLiteral("B2a"), b2, 10000);
    AddTopic(QStringLiteral("C"), 0, 30000);
    LoadTrees();
  }
  // The Sequence numbers of node's level in tree order.
  QString LevelSequences(TVNode* node) {
    QStringList out;
    // A root page has no parent node, so its level is the list of roots. Otherwise it is the
    // parent's children, with the page itself among them.
    for (TVNode* n : node->Parent() ? node->Parent()->Children() : vtC.Roots()) {
      out << Value(QStringLiteral("select Sequence from Topics where ID=:A"), {n->Data.TableID}).toString();
    }
    return out.join(u',');
  }
};

// A case with moves set to false leaves levelSequences unchecked. A null message means that no
// dialog is expected: Up and Down stop silently at the ends, while Left and Right explain a
// refusal.
struct MoveCase {
  const char* page;
  TMoveDirection direction;
  bool moves;
  const char* shape;
  const char* levelSequences;  // of the moved page's new level
  const char* message;         // the information shown instead of a move
};

TEST_F(MovePageTest, MoveTable) {
  using D = TMoveDirection;
  // Each leading dot is one level of depth, so B2a lies two levels below the root.
  const char* unchanged = "A,B,.B1,.B2,..B2a,C";
  // Up and Down pass the neighbouring line of the outline and take over its level. B2a moved down
  // passes C and becomes a root after it. Left places a page directly behind its former parent: B1
  // lands between B and C, and the roots are renumbered from 10000 to 40000, which takes C from
  // 30000 to 40000. Right needs a preceding page on the same level.
  const MoveCase cases[] = {
      {"A", D::Up, false, unchanged, "", nullptr},
      {"C", D::Up, true, "A,B,.B1,.B2,..B2a,..C", "10000,20000", nullptr},  // end of the last branch
      {"B1", D::Up, true, "A,B1,B,.B2,..B2a,C", "10000,20000,30000,40000", nullptr},
      {"B2", D::Up, true, "A,B,.B2,..B2a,.B1,C", "10000,20000", nullptr},
      {"B1", D::Down, true, "A,B,.B2,..B1,..B2a,C", "10000,20000", nullptr},  // first child of a page with children
      {"B2a", D::Down, true, "A,B,.B1,.B2,C,B2a", "10000,20000,30000,40000", nullptr},
      {"B", D::Down, true, "A,C,B,.B1,.B2,..B2a", "10000,20000,30000", nullptr},  // with its whole branch
      {"C", D::Down, false, unchanged, "", nullptr},
      {"A", D::Left, false, unchanged, "", "IDS_MSG_CNT_ENTRY_CANNOT_MOVE_MORE_LEFT"},
      {"B1", D::Left, true, "A,B,.B2,..B2a,B1,C", "10000,20000,30000,40000", nullptr},
      {"B2a", D::Left, true, "A,B,.B1,.B2,.B2a,C", "10000,20000,30000", nullptr},
      {"A", D::Right, false, unchanged, "", "IDS_MSG_CNT_ENTRY_CANNOT_MOVE_MORE_RIGHT"},
      {"B1", D::Right, false, unchanged, "", "IDS_MSG_CNT_ENTRY_CANNOT_MOVE_MORE_RIGHT"},
      {"C", D::Right, true, "A,B,.B1,.B2,..B2a,.C", "10000,20000,30000", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(int(c.direction)));
    Build();
    if (c.message) dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.message), Ok());
    TVNode* node = Node(QString::fromLatin1(c.page));
    // The ID is taken before the move and is nonzero only for pages with children, so 0 skips the
    // parent check further down.
    const int childParent = node->Children().empty() ? 0 : node->Data.TableID;
    EXPECT_EQ(commands->MoveContentsPage(node, c.direction), c.moves);
    EXPECT_EQ(Shape(), QString::fromLatin1(c.shape));
    ExpectRowsFollowTree();
    if (c.moves) { EXPECT_EQ(LevelSequences(node), QString::fromLatin1(c.levelSequences)); }
    // The pages under the moved page keep their parent.
    if (childParent) {
      EXPECT_EQ(Count(QStringLiteral("select ParentID from Topics where ID=:A"), {node->Children().front()->Data.TableID}),
                childParent);
    }
  }
}

TEST_F(MovePageTest, FailedWriteLeavesTreeAndRowsAsTheyWere) {
  Build();
  // Renumbering fails halfway: the row of A takes its new number, C's fails.
  const QByteArray sql =
      "CREATE TEMP TRIGGER fail_c BEFORE UPDATE OF Sequence ON Topics WHEN new.Title = 'C' "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END";
  // B1 moved left lands before C, so C must change from 30000 to 40000 and the trigger is sure to
  // fire.
  ASSERT_EQ(ExecOnHandle(sql), 0);
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_STRUCTURE_ROLLED_BACK"), Ok());
  EXPECT_FALSE(commands->MoveContentsPage(Node(QStringLiteral("B1")), TMoveDirection::Left));
  EXPECT_EQ(Shape(), u"A,B,.B1,.B2,..B2a,C");
  // The outline alone could look right while rows were half written, so the rows are compared with
  // it too.
  ExpectRowsFollowTree();
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where Title='A'")), 10000);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Topics where Title='B'")), 20000);
}

}  // namespace
}  // namespace zeruzi::test
