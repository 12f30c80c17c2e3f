// contents_tree_test.cpp
#include "mainwindow/navigation/contents_tree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/globals.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "nav_fixture.h"
#include "platform/db/dataset.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Checks how Topics rows become a nested contents tree, which pictures its entries show, and how a
// focus move is settled with the page editor. The shape cases load real project databases and
// compare the whole tree as one string. The handshake tests send mouse or key events, or call the
// focus helpers, and then read the stub editor's record in did together with the tree's focus and
// the id of the loaded page. Expected dialogs are queued before the move, because the question is
// asked while the move is still running.
TDialogAnswer Answer(int result) {
  TDialogAnswer a;
  a.result = result;
  return a;
}

// Walks the nodes in GetNext order and puts one dot per level before each title, so a under the
// root with child a1 reads "a .a1". Titles in the tables contain no blanks, since a blank
// separates the entries.
QString Shape(const TVTreeModel& m) {
  QStringList out;
  for (TVNode* n = m.GetFirst(); n; n = m.GetNext(n)) out << QString(m.GetNodeLevel(n), u'.') + n->Data.Title;
  return out.join(u' ');
}

struct ShapeCase {
  const char* name;
  QList<PageRow> rows;
  QString expected;
};

// In the cycle case neither page 1 nor page 2 leads up to the top level. Ordered by ParentID, page
// 2 (parent 1) is read before page 1 (parent 2), so the loop opens at page 2, which lands after
// "top" with page 1 below it.
const ShapeCase shapeCases[] = {
    {"nested by sequence", {{1, 0, 20000, "b"}, {2, 0, 10000, "a"}, {3, 2, 10000, "a1"}, {4, 3, 10000, "a11"}},
     u"a .a1 ..a11 b"_s},
    // Query order puts ParentID 1 before ParentID 5, yet 5's own row has ParentID 3.
    {"children read before their parent", {{1, 5, 10000, "deep"}, {5, 3, 10000, "mid"}, {3, 0, 10000, "top"}},
     u"top .mid ..deep"_s},
    // Rows come ordered by ParentID: the self-parented row is read last.
    {"self parent is top level", {{7, 7, 10000, "self"}, {8, 0, 20000, "other"}}, u"other self"_s},
    {"equal sequence keeps database order", {{2, 0, 10000, "first"}, {4, 0, 10000, "second"}, {3, 0, 5000, "zero"}},
     u"zero first second"_s},
    {"cycle does not hang", {{1, 2, 10000, "one"}, {2, 1, 10000, "two"}, {3, 0, 10000, "top"}}, u"top two .one"_s},
    {"orphan at the end", {{1, 99, 10000, "lost"}, {2, 0, 10000, "home"}}, u"home lost"_s},
};

TEST_F(NavTest, TreeShapeTable) {
  for (const auto& c : shapeCases) {
    SCOPED_TRACE(c.name);
    OpenWithContents(MakeProjectWithPages(c.rows));
    // The tree the dataset order gives: compare the shape, not the timing.
    EXPECT_EQ(Shape(contents->vtC->Model()), c.expected);
    // The caption counts database rows, so pages in a cycle and orphans count too: the cycle case
    // must show "Contents (3)".
    EXPECT_EQ(contentsCaption, u"Contents (%1)"_s.arg(c.rows.size()));
    module->CloseProjectDatabase();
  }
}

struct ImageCase {
  const char* name;
  int kind, stored;
  bool completed, expanded;
  int shown;
};

// Stored pictures 1 and 3 switch to 2 and 4 when the heading is open. For locked headings the
// expanded state decides between 49 and 50, as the rows storing 2 and 4 show. Pictures 7 and 45
// have no locked form and stay as stored.
const ImageCase imageCases[] = {
    {"topic", 1, 9, false, false, 9},         {"locked topic", 1, 9, true, false, 48},
    {"ghost", 1, 46, false, false, 46},       {"locked ghost", 2, 46, true, false, 52},
    {"merge entry", 2, 45, true, false, 45},  {"closed heading", 0, 1, false, false, 1},
    {"open heading", 0, 1, false, true, 2},   {"locked open heading", 0, 2, true, true, 49},
    {"locked closed heading", 0, 4, true, false, 50}, {"open heading 3", 0, 3, false, true, 4},
    {"editable heading", 0, 21, false, true, 21},     {"locked editable heading", 0, 21, true, false, 51},
    {"heading 7", 0, 7, false, true, 7},      {"heading 7 closed", 0, 7, true, false, 7},
};

TEST(ContentsImages, Table) {
  for (const auto& c : imageCases) {
    SCOPED_TRACE(c.name);
    TDBVTData d;
    d.PageKind = c.kind;
    d.ImageIndex = c.stored;
    d.Completed = c.completed;
    EXPECT_EQ(ContentsImageIndex(d, c.expanded), c.shown);
  }
  // Status text is trimmed and counts from one while images count from zero, so " 3 " gives 2.
  // Zero, empty and non-numeric text give -1, meaning no image.
  EXPECT_EQ(StatusStateImage(u" 3 "_s), 2);
  EXPECT_EQ(StatusStateImage(u"1"_s), 0);
  EXPECT_EQ(StatusStateImage(u"0"_s), -1);
  EXPECT_EQ(StatusStateImage(QString()), -1);
  EXPECT_EQ(StatusStateImage(u"x"_s), -1);
}

TEST_F(NavTest, RecordsAndImagesComeFromTheRows) {
  OpenWithContents(MakeProjectWithPages({{1, 0, 10000, "Locked", "T", 9, "3", true},
                                         {2, 0, 20000, "Heading", "H", 1, nullptr},
                                         {3, 2, 10000, "Child", "I", 45, "1"}}));
  TVTree& vtC = *contents->vtC;
  TVNode* locked = FindNodeWithID(vtC.Model(), 1);
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->Data.ContextString, QByteArray("cs1"));
  EXPECT_EQ(locked->Data.HelpID, QByteArray("1"));
  EXPECT_EQ(locked->Data.PageKind, 1);
  int index = -1;
  bool ghosted = false;
  contents->vtCGetImageIndex(locked, TImageKind::Normal, 0, ghosted, index);
  EXPECT_EQ(index, 48);
  contents->vtCGetImageIndex(locked, TImageKind::State, 0, ghosted, index);
  EXPECT_EQ(index, 2);
  TVNode* heading = FindNodeWithID(vtC.Model(), 2);
  EXPECT_EQ(heading->Data.PageKind, 0);
  // Preset to a value that is neither the old result nor the expected one, so -1 proves that the
  // call writes the index for a row without status.
  index = 5;
  contents->vtCGetImageIndex(heading, TImageKind::State, 0, ghosted, index);
  EXPECT_EQ(index, -1);
  vtC.SetExpanded(heading, true);
  contents->vtCGetImageIndex(heading, TImageKind::Normal, 0, ghosted, index);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(FindNodeWithID(vtC.Model(), 3)->Data.PageKind, 2);
  EXPECT_EQ(FindNodeWithID(vtC.Model(), 3)->Parent(), heading);
}

class Handshake : public NavTest {
 protected:
  // Opens three top-level pages and empties the record, so a test sees just its own moves. A
  // failing ASSERT here leaves this helper but not the calling test.
  void OpenThree() {
    OpenWithContents(MakeProjectWithPages({{1, 0, 10000, "One"}, {2, 0, 20000, "Two"}, {3, 0, 30000, "Three"}}));
    // The opening loaded the first page.
    ASSERT_EQ(did, QStringList{u"load 1"_s});
    did.clear();
  }
  TVNode* Node(int id) { return FindNodeWithID(contents->vtC->Model(), id); }
  // Sends a press without a release, straight to the viewport, where item views receive mouse
  // input. The node must be laid out inside the visible area for its rectangle to be usable;
  // sendEvent returns after handling, so results can be checked at once.
  void Click(int id) {
    TVTree& t = *contents->vtC;
    const QPoint p = t.visualRect(t.Model().IndexOf(Node(id))).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, t.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(t.viewport(), &press);
  }
  void KeyDown() {
    QKeyEvent ev(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(contents->vtC, &ev);
  }
  // The id counts for the mouse alone; the key moves one entry down from wherever the focus is.
  void Move(const std::string& how, int id) {
    if (how == "mouse") Click(id);
    if (how == "keyboard") KeyDown();  // from page 1 to page 2
  }
};

TEST_F(Handshake, UnmodifiedPageLoadsTheNextWithoutSaving) {
  OpenThree();
  Click(2);
  // A call to the save hook would have put "ask" before the load.
  EXPECT_EQ(did, QStringList{u"load 2"_s});
  EXPECT_EQ(contents->vtC->FocusedNode(), Node(2));
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, 2);
}

TEST_F(Handshake, CancelKeepsTheOldPageThenYesSavesAndLoads) {
  for (const std::string how : {"mouse", "keyboard"}) {
    SCOPED_TRACE(how);
    OpenThree();
    modified = true;
    dialogs->Expect(TDialogKind::MessageBox, u"Save the changes"_s, Answer(mrCancel));
    Move(how, 2);
    EXPECT_EQ(did, QStringList{u"ask"_s});
    // Cancel makes the save hook return false. Focus, selection, loaded page and the modified flag
    // must then agree on page 1, or the editor would show one page and the tree another.
    EXPECT_EQ(contents->vtC->FocusedNode(), Node(1));
    EXPECT_TRUE(contents->vtC->Selected(Node(1)));
    EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, 1);
    EXPECT_TRUE(modified);

    did.clear();
    dialogs->Expect(TDialogKind::MessageBox, u"Save the changes"_s, Answer(mrYes));
    Move(how, 2);
    EXPECT_EQ(did, (QStringList{u"ask"_s, u"save"_s, u"load 2"_s}));
    EXPECT_EQ(contents->vtC->FocusedNode(), Node(2));
    EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, 2);
    EXPECT_FALSE(modified);
    EXPECT_TRUE(dialogs->AllConsumed());
    module->CloseProjectDatabase();
    // The next pass expects exactly "load 1" after opening, so the record must be empty. That load
    // is not skipped as a repeat, because this pass ended on page 2.
    did.clear();
  }
}

TEST_F(Handshake, AMoveWhileAPageLoadsIsRefused) {
  OpenThree();
  // Raised by hand to imitate a page load in progress. The move must be turned down without a
  // question or a load, and the flag is lowered again before the checks.
  state.BO_LOADING_TOPIC = true;
  Click(3);
  state.BO_LOADING_TOPIC = false;
  EXPECT_EQ(contents->vtC->FocusedNode(), Node(1));
  EXPECT_TRUE(contents->vtC->Selected(Node(1)));
  EXPECT_TRUE(did.isEmpty());
}

TEST_F(Handshake, ProgrammaticMovesSaveToo) {
  OpenThree();
  modified = true;
  // Answering No lets the move go on and drops the changes, so the record shows "ask" and "load 3"
  // without "save". The answer is queued before the first call, which must not use it up.
  dialogs->Expect(TDialogKind::MessageBox, u"Save the changes"_s, Answer(mrNo));
  // An id nobody carries focuses the first entry: nothing moves.
  EXPECT_TRUE(GetNodeWithIDAndMakeCurrent(*contents->vtC, 42));
  EXPECT_TRUE(did.isEmpty());
  EXPECT_TRUE(GetNodeWithIDAndMakeCurrent(*contents->vtC, 3));
  EXPECT_EQ(did, (QStringList{u"ask"_s, u"load 3"_s}));
  EXPECT_TRUE(contents->SynchTopicsWithCurrentContentsEntry());
  EXPECT_EQ(module->dsT->FieldByName(u"ID"_s).AsInteger(), 3);
}

TEST_F(NavTest, EmptyProjectGivesAnEmptyTree) {
  OpenWithContents(MakeProjectWithPages({}));
  EXPECT_EQ(contents->vtC->Model().TotalCount(), 0);
  EXPECT_EQ(contentsCaption, u"Contents (0)"_s);
  // Here there is no first entry to fall back on, so the result is false, unlike for the unknown
  // id 42 in a filled tree.
  EXPECT_FALSE(GetNodeWithIDAndMakeCurrent(*contents->vtC, 0));
}

}  // namespace
