// vt_tree_test.cpp
#include "platform/vt/vt_tree.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <QApplication>
#include <QKeyEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/vt/vt_print.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Drives a shown TVTree with real mouse and key events as well as direct calls, and checks the
// order of its focus handlers. The fixture holds four root nodes, starts with the first one
// focused, and writes handler calls to a shared log, while the flag allow gives the answer to
// OnFocusChanging. Move reaches the second node by mouse, keyboard, code or incremental search, so
// the same expectations run for all four. Later tests use trees of their own for check boxes,
// header clicks and printing.
class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* t : {"alpha", "abacus", "beta", "cedar"}) {
      TVNode* n = tree.Model().AddChild(nullptr);
      n->Data.Title = QString::fromLatin1(t);
    }
    tree.resize(300, 300);
    tree.show();
    tree.SetIncrementalSearch(true, 2000);
    // Focus is set before the handlers are installed, so this first move leaves nothing in the
    // log.
    ASSERT_TRUE(tree.SetFocusedNode(Node(0)));
    InstallHandlers();
  }
  void InstallHandlers() {
    tree.OnChange = [this](TVNode* n) { log << u"change "_s + Name(n); };
    tree.OnFocusChanging = [this](TVNode* o, TVNode* n, int, int, bool& allowed) {
      log << u"changing "_s + Name(o) + u">"_s + Name(n);
      allowed = allow;
    };
    tree.OnFocusChanged = [this](TVNode* n, int) { log << u"changed "_s + Name(n); };
  }
  TVNode* Node(int i) { return tree.Model().Roots()[size_t(i)]; }
  static QString Name(TVNode* n) { return n ? n->Data.Title : u"null"_s; }
  // Events go to the viewport, where Qt item views receive the mouse. The node needs a visible
  // row, since the click position comes from its visualRect.
  void Click(TVNode* n) {
    const QPoint p = tree.visualRect(tree.Model().IndexOf(n)).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, tree.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, tree.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &release);
  }
  void Key(int key, const QString& text = {}) {
    QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&tree, &ev);
  }
  void Move(const std::string& how) {
    if (how == "mouse") Click(Node(1));
    if (how == "keyboard") Key(Qt::Key_Down);
    if (how == "code") tree.SetFocusedNode(Node(1));
    if (how == "search") {
      // The wait is longer than the 2000 ms search timeout, so letters typed in an earlier round
      // are forgotten. Then "a" still matches the focused alpha and "ab" moves to abacus, which
      // makes a single focus change.
      SleepWithMessages(2500);
      Key(Qt::Key_A, u"a"_s);
      Key(Qt::Key_B, u"b"_s);
    }
  }

  TVTree tree;
  QStringList log;
  bool allow = true;
};

// The words must match those tested in Move; an unknown one would move nothing.
const char* const kPaths[] = {"mouse", "keyboard", "code", "search"};

TEST_F(TreeFixture, EveryPathRunsTheSameHandshake) {
  for (const std::string how : kPaths) {
    SCOPED_TRACE(how);
    allow = true;
    // Returns to the first node with moves allowed, then clears the log so that this reset isn't
    // counted.
    ASSERT_TRUE(tree.SetFocusedNode(Node(0)));
    log.clear();
    Move(how);
    // The old node is left first (change null), then permission is asked, and just after that the
    // new node is announced, with OnFocusChanged last.
    EXPECT_EQ(log, (QStringList{u"change null"_s, u"changing alpha>abacus"_s, u"change abacus"_s, u"changed abacus"_s}));
    EXPECT_EQ(tree.FocusedNode(), Node(1));
    EXPECT_TRUE(tree.Selected(Node(1)));
    EXPECT_EQ(tree.currentIndex(), tree.Model().IndexOf(Node(1)));
  }
}

TEST_F(TreeFixture, ARefusalKeepsTheOldNodeOnEveryPath) {
  for (const std::string how : kPaths) {
    SCOPED_TRACE(how);
    allow = true;
    ASSERT_TRUE(tree.SetFocusedNode(Node(0)));
    allow = false;
    log.clear();
    Move(how);
    // The leaving call comes before the question, so it has already happened when the move is
    // refused. No further call announces that alpha stays.
    EXPECT_EQ(log, (QStringList{u"change null"_s, u"changing alpha>abacus"_s}));
    EXPECT_EQ(tree.FocusedNode(), Node(0));
    EXPECT_TRUE(tree.Selected(Node(0)));
    EXPECT_EQ(tree.currentIndex(), tree.Model().IndexOf(Node(0)));
  }
}

TEST_F(TreeFixture, ASecondMoveDuringTheHandshakeIsRefusedSilently) {
  bool inner = true;
  tree.OnFocusChanging = [&](TVNode*, TVNode*, int, int, bool&) {
    log << u"changing"_s;
    // The outer move to beta is still waiting for its answer here, so this request for cedar
    // returns false and adds no log entry of its own.
    inner = tree.SetFocusedNode(Node(3));
  };
  log.clear();
  EXPECT_TRUE(tree.SetFocusedNode(Node(2)));
  EXPECT_FALSE(inner);
  EXPECT_EQ(log, (QStringList{u"change null"_s, u"changing"_s, u"change beta"_s, u"changed beta"_s}));
  EXPECT_EQ(tree.FocusedNode(), Node(2));
}

TEST_F(TreeFixture, SearchStartsAgainAfterTheTimeout) {
  SleepWithMessages(2500);
  Key(Qt::Key_A, u"a"_s);
  Key(Qt::Key_B, u"b"_s);
  EXPECT_EQ(tree.FocusedNode(), Node(1));
  Key(Qt::Key_C, u"c"_s);  // "abc" matches nothing: the focus stays
  EXPECT_EQ(tree.FocusedNode(), Node(1));
  // One millisecond past the timeout, so the next letter starts a new buffer: "c" finds cedar,
  // where a longer "abcc" would match nothing.
  SleepWithMessages(2001);
  Key(Qt::Key_C, u"c"_s);
  EXPECT_EQ(tree.SearchBuffer(), u"c"_s);
  EXPECT_EQ(tree.FocusedNode(), Node(3));
}

TEST_F(TreeFixture, SilentSelectionAndFreedFocus) {
  log.clear();
  tree.SetSelected(Node(2), true);
  tree.ClearSelection();
  EXPECT_TRUE(log.isEmpty());
  // The rows shift up after this: Node(0) is now abacus, and the next move names null as the old
  // node.
  tree.Model().DeleteNode(Node(0));  // the focused node
  EXPECT_EQ(tree.FocusedNode(), nullptr);
  EXPECT_TRUE(log.isEmpty());
  EXPECT_TRUE(tree.SetFocusedNode(Node(0)));
  EXPECT_EQ(log.first(), u"changing null>abacus"_s);
}

TEST_F(TreeFixture, ATargetFreedOnTheWayIsNotFocused) {
  // A save on leaving may rebuild the tree: the node asked for is gone.
  tree.OnChange = [this](TVNode* n) {
    // A null node marks the leaving call, so beta is deleted before permission is asked.
    if (!n) tree.Model().DeleteNode(Node(2));
  };
  // Taken before the call, because Node(2) means cedar once beta is gone. The pointer dangles
  // afterwards and must not be dereferenced.
  TVNode* doomed = Node(2);
  log.clear();
  EXPECT_FALSE(tree.SetFocusedNode(doomed));
  // The fixture's OnFocusChanging would have logged, so the empty log shows that the move ended
  // before the question.
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(tree.FocusedNode(), Node(0));
  EXPECT_EQ(tree.Model().TotalCount(), 3);
}

TEST_F(TreeFixture, ExceptionsOfHandlersAreLoggedAndTheMoveGoesOn) {
  QStringList errors;
  tree.setObjectName(u"vtC"_s);
  tree.Model().OnLogError = [&](const QString& s) { errors << s; };
  // The handler throws without touching its bool argument, and the move is carried out. The log
  // text joins object name, handler name and exception message.
  tree.OnFocusChanging = [](TVNode*, TVNode*, int, int, bool&) { throw std::runtime_error("boom"); };
  EXPECT_TRUE(tree.SetFocusedNode(Node(2)));
  EXPECT_EQ(errors, QStringList{u"vtC.OnFocusChanging exception: boom"_s});
}

TEST_F(TreeFixture, DropTargetQuarters) {
  const QRect r = tree.visualRect(tree.Model().IndexOf(Node(2)));
  // DropTargetAt returns the node and writes the mode through this reference.
  TDropMode mode;
  EXPECT_EQ(tree.DropTargetAt(QPoint(r.center().x(), r.top()), mode), Node(2));
  EXPECT_EQ(mode, TDropMode::Above);
  tree.DropTargetAt(r.center(), mode);
  EXPECT_EQ(mode, TDropMode::OnNode);
  tree.DropTargetAt(QPoint(r.center().x(), r.bottom()), mode);
  EXPECT_EQ(mode, TDropMode::Below);
}

}  // namespace

namespace {

TEST(TVTreeChecks, AClickOnABoxAsksThenPropagates) {
  TVTree tree;
  TVTreeModel& m = tree.Model();
  TVNode* parent = m.AddChild(nullptr);
  TVNode* first = m.AddChild(parent);
  TVNode* second = m.AddChild(parent);
  for (TVNode* n : {parent, first, second}) m.SetCheckType(n, TCheckType::TriStateCheckBox);
  tree.resize(300, 300);
  tree.show();
  tree.FullExpand();
  int checking = 0, checked = 0;
  bool allow = true;
  tree.OnChecking = [&](TVNode*, TCheckState, bool& allowed) {
    ++checking;
    allowed = allow;
  };
  tree.OnChecked = [&](TVNode*) { ++checked; };
  const QRect r = tree.visualRect(m.IndexOf(first));
  // Five pixels in from the left edge of the row hits the check box instead of the text.
  // FullExpand comes first, since a child under a collapsed parent has no visible row.
  const QPoint box(r.left() + 5, r.center().y());
  QMouseEvent press(QEvent::MouseButtonPress, box, tree.viewport()->mapToGlobal(box), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  allow = false;
  QApplication::sendEvent(tree.viewport(), &press);
  EXPECT_EQ(first->CheckState(), TCheckState::Unchecked);
  allow = true;
  QApplication::sendEvent(tree.viewport(), &press);
  EXPECT_EQ(first->CheckState(), TCheckState::Checked);
  EXPECT_EQ(parent->CheckState(), TCheckState::Mixed);
  // The refused press was asked about but not reported: two calls of OnChecking, one of OnChecked.
  EXPECT_EQ(checking, 2);
  EXPECT_EQ(checked, 1);
  // Programmatic changes raise nothing.
  m.SetCheckState(second, TCheckState::Checked);
  EXPECT_EQ(checking, 2);
  EXPECT_EQ(checked, 1);
  // Space on the focused node toggles it too.
  ASSERT_TRUE(tree.SetFocusedNode(second));
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
  QApplication::sendEvent(&tree, &space);
  EXPECT_EQ(checking, 3);
  EXPECT_EQ(checked, 2);
  EXPECT_EQ(second->CheckState(), TCheckState::Unchecked);
  // The first child is still checked and the second no longer is, so the parent is mixed.
  EXPECT_EQ(parent->CheckState(), TCheckState::Mixed);
}

TEST(TVTreeHeader, AClickOnAColumnReachesTheHandler) {
  TVTree tree;
  tree.Model().SetColumns({u"A"_s, u"B"_s});
  tree.Model().AddChild(nullptr);
  tree.resize(300, 200);
  tree.show();
  EXPECT_FALSE(tree.isHeaderHidden());
  int clicked = -1;
  tree.OnHeaderClick = [&](int column, Qt::MouseButton, Qt::KeyboardModifiers) { clicked = column; };
  // Raises the header's signal directly, which tests the connection to OnHeaderClick without
  // depending on section positions.
  emit tree.header()->sectionClicked(1);
  EXPECT_EQ(clicked, 1);
}

}  // namespace

namespace {

TEST(PrintTree, VisibleRowsOverSeveralPagesWithoutHeader) {
  QTemporaryDir dir;
  TVTree tree;
  TVTreeModel& m = tree.Model();
  m.SetColumns({u"Title"_s, u"Id"_s});
  for (int i = 0; i < 200; ++i) m.AddChild(nullptr)->Data.Title = u"Row %1"_s.arg(i);
  TVNode* hidden = m.AddChild(m.GetFirst());  // under a collapsed node: not printed
  hidden->Data.Title = u"hidden"_s;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(u"tree.pdf"_s));
  int rows = 0;
  ASSERT_TRUE(PrintTree(tree, printer, false, &rows));
  // The model holds 201 nodes; the one under the collapsed first row isn't counted.
  EXPECT_EQ(rows, 200);
  QFile pdf(dir.filePath(u"tree.pdf"_s));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The newline in the pattern keeps the "/Type /Pages" entry from being counted as a page.
  EXPECT_GT(pdf.readAll().count("/Type /Page\n") + 0, 1);
}

}  // namespace
