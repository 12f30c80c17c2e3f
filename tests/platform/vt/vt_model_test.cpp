// vt_model_test.cpp
#include "platform/vt/vt_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Exercises TVTreeModel without a view: walking, deleting, moving, sorting, check states and
// copying. Add builds the trees, using the id as the title when none is given, and PreOrder writes
// the tree as titles with one dot per level, so a test can compare the whole shape after a change.
// Handlers for comparing, logging and freeing are set on the model directly, and the order in
// which they run is part of what is checked.
TVNode* Add(TVTreeModel& m, TVNode* parent, int id, const QString& title = {}) {
  TVNode* n = m.AddChild(parent);
  n->Data.TableID = id;
  n->Data.Title = title.isEmpty() ? QString::number(id) : title;
  return n;
}

QString PreOrder(const TVTreeModel& m) {
  QStringList out;
  for (TVNode* n = m.GetFirst(); n; n = m.GetNext(n)) out << u"%1%2"_s.arg(QString(m.GetNodeLevel(n), u'.'), n->Data.Title);
  return out.join(u' ');
}

TEST(TVTreeModel, WalksInPreOrderBothWays) {
  TVTreeModel m;
  TVNode* a = Add(m, nullptr, 1);
  Add(m, a, 2);
  TVNode* c = Add(m, a, 3);
  Add(m, c, 4);
  Add(m, nullptr, 5);
  EXPECT_EQ(PreOrder(m), u"1 .2 .3 ..4 5"_s);
  QStringList back;
  for (TVNode* n = m.GetLast(); n; n = m.GetPrevious(n)) back << n->Data.Title;
  EXPECT_EQ(back.join(u' '), u"5 4 3 2 1"_s);
  EXPECT_EQ(m.TotalCount(), 5);
  EXPECT_EQ(m.FindNodeByTableID(4)->Parent(), c);
  EXPECT_EQ(m.FindNodeByTableID(9), nullptr);
  // Deleting node 1 takes its whole subtree 2, 3 and 4 with it, so the count falls from 5 to 1.
  m.DeleteNode(a);
  EXPECT_EQ(PreOrder(m), u"5"_s);
  EXPECT_EQ(m.TotalCount(), 1);
}

TEST(TVTreeModel, MoveToRefusesItsOwnSubtree) {
  TVTreeModel m;
  TVNode* a = Add(m, nullptr, 1);
  TVNode* b = Add(m, a, 2);
  TVNode* c = Add(m, nullptr, 3);
  // Caught by hand because the message text is checked as well as the type.
  try {
    m.MoveTo(a, b, TAttachMode::AddChildLast);
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_STREQ(e.what(), "Target node cannot be a child node of the node to be moved.");
  }
  EXPECT_THROW(m.MoveTo(a, a, TAttachMode::InsertAfter), EPlatformError);
  // Both refused moves must leave the tree as it was.
  EXPECT_EQ(PreOrder(m), u"1 .2 3"_s);
  // The subtree travels with its node: 2 stays below 1 and sinks to level two. The next move takes
  // 2 out again and makes it a root before 3.
  m.MoveTo(a, c, TAttachMode::AddChildFirst);
  EXPECT_EQ(PreOrder(m), u"3 .1 ..2"_s);
  m.MoveTo(b, c, TAttachMode::InsertBefore);
  EXPECT_EQ(PreOrder(m), u"2 3 .1"_s);
}

TEST(TVTreeModel, SortIsStableAndSurvivesAFailingComparator) {
  TVTreeModel m;
  m.Name = u"vtX"_s;
  QStringList log;
  m.OnLogError = [&](const QString& s) { log << s; };
  for (const char* t : {"b1", "a1", "x", "b2", "a2"}) Add(m, nullptr, 0, QString::fromLatin1(t));
  // Compares first letters alone, so b1 and b2 are equal and their digits reveal whether the
  // original order survived.
  m.OnCompareNodes = [](TVNode* l, TVNode* r, int) {
    if (l->Data.Title == u"x"_s || r->Data.Title == u"x"_s) throw std::runtime_error("not a number");
    return int(l->Data.Title.at(0).unicode()) - int(r->Data.Title.at(0).unicode());
  };
  m.SortTree(0, TSortDirection::Ascending);
  // x counts as equal to all and stays between its neighbours; equal keys keep their order.
  QStringList order;
  for (TVNode* n : m.Roots()) order << n->Data.Title;
  // The exact order isn't asserted: with x equal to everything the comparison is no consistent
  // ordering, so where x lands depends on the sort algorithm.
  EXPECT_EQ(order.size(), 5);
  EXPECT_LT(order.indexOf(u"a1"_s), order.indexOf(u"a2"_s));
  EXPECT_LT(order.indexOf(u"b1"_s), order.indexOf(u"b2"_s));
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.first().startsWith(u"vtXCompareNodes exception: not a number"_s));
  // Sorting must also renumber the nodes, or Index() would still give the old positions.
  for (int i = 0; i < int(m.Roots().size()); ++i) EXPECT_EQ(m.Roots()[size_t(i)]->Index(), i);
  m.SortTree(0, TSortDirection::Descending);
  m.OnCompareNodes = nullptr;
  m.SortTree(0, TSortDirection::Descending);
  EXPECT_EQ(m.Roots().front()->Data.Title, u"x"_s);
}

TEST(TVTreeModel, TriStatePropagatesAndRadioUnchecksSiblings) {
  TVTreeModel m;
  TVNode* p = Add(m, nullptr, 1);
  TVNode* c1 = Add(m, p, 2);
  TVNode* c2 = Add(m, p, 3);
  for (TVNode* n : {p, c1, c2}) m.SetCheckType(n, TCheckType::TriStateCheckBox);
  m.ApplyUserCheck(c1, TCheckState::Checked);
  EXPECT_EQ(p->CheckState(), TCheckState::Mixed);
  m.ApplyUserCheck(c2, TCheckState::Checked);
  EXPECT_EQ(p->CheckState(), TCheckState::Checked);
  m.ApplyUserCheck(p, TCheckState::Unchecked);
  EXPECT_EQ(c1->CheckState(), TCheckState::Unchecked);
  EXPECT_EQ(c2->CheckState(), TCheckState::Unchecked);

  // Both buttons are roots, so top-level nodes count as siblings too.
  TVNode* r1 = Add(m, nullptr, 4);
  TVNode* r2 = Add(m, nullptr, 5);
  m.SetCheckType(r1, TCheckType::RadioButton);
  m.SetCheckType(r2, TCheckType::RadioButton);
  m.ApplyUserCheck(r1, TCheckState::Checked);
  m.ApplyUserCheck(r2, TCheckState::Checked);
  EXPECT_EQ(r1->CheckState(), TCheckState::Unchecked);
  EXPECT_EQ(r2->CheckState(), TCheckState::Checked);
}

TEST(TVTreeModel, CopyFromKeepsShapeAndRecordsAndFreesChildrenFirst) {
  TVTreeModel src;
  TVNode* a = Add(src, nullptr, 1);
  Add(src, a, 2)->Data.HelpID = "20";
  Add(src, nullptr, 3);
  TVTreeModel copy;
  copy.CopyFrom(src);
  EXPECT_EQ(PreOrder(copy), u"1 .2 3"_s);
  EXPECT_EQ(copy.FindNodeByTableID(2)->Data.HelpID, QByteArray("20"));
  QList<int> freed;
  copy.OnFreeNode = [&](TVNode* n) { freed << n->Data.TableID; };
  copy.Clear();
  // Node 2 is reported before its parent 1, so a handler sees a child while its parent still
  // exists.
  EXPECT_EQ(freed, (QList<int>{2, 1, 3}));
  EXPECT_EQ(copy.TotalCount(), 0);
}

}  // namespace
