// referenced_page_adding_test.cpp
#include "import/referenced_page_adding.h"

#include "import/tq_referenced_pages.h"
#include "import_fixture.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class AddReferencedPagesTest : public ImportTest {
 protected:
  QVariant Topic(int id, const QString& field) { return LocalField(u"Topics"_s, id, field); }
  bool HasRow(const QString& table, const QString& where) {
    zdb::TADODataSet rows(nullptr, u"check"_s);
    rows.SetConnection(module->db);
    rows.SetCommandText(u"select * from "_s + table + u" where "_s + where);
    rows.Open();
    const bool found = !rows.IsEmpty();
    rows.Close();
    return found;
  }
};

TEST_F(AddReferencedPagesTest, TwoPagesOfBBecomeReadOnlyReferencedPagesOfAWithTheirHierarchyAndKeywords) {
  const int heading = AddPage(b, u"B heading"_s, "heading content", true, 10, u"b_heading"_s);
  const int child = AddPage(b, u"B child"_s, "child content", true, 11, u"b_child"_s);
  Run(b, u"UPDATE Topics SET ParentID = ?, PageType = 'H' WHERE ID = ?"_s, {0, heading});
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {heading, child});
  Run(b, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'shared')"_s);
  Run(b, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 2, 'only in B')"_s);
  Run(b, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('shared', 'b_child', 'B child')"_s);
  Run(b, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('only in B', 'b_child', 'B child')"_s);
  // A already uses help id 11 and the context string b_heading, and has a page at sequence 40.
  const int own = AddPage(a, u"A own"_s, "a", true, 11, u"b_heading"_s);
  Run(a, u"UPDATE Topics SET Sequence = 40 WHERE ID = ?"_s, {own});
  Run(a, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'shared')"_s);
  OpenA();
  const int id = Register(b);

  Tdm2 chosen(nullptr, module.get());
  ASSERT_TRUE(chosen.OpenProjectDatabase(b, true));
  TAddReferencedPagesRequest request;
  request.registerId = id;
  request.projectName = u"B"_s;
  request.sourceIds = {heading, child};
  const auto result = AddReferencedPages(*module, chosen, request);
  ASSERT_EQ(result.newIds.size(), 2);
  const int newHeading = result.newIds[0], newChild = result.newIds[1];

  EXPECT_EQ(Topic(newHeading, u"Title"_s).toString(), u"B heading"_s);
  EXPECT_EQ(Topic(newHeading, u"RV"_s).toByteArray(), QByteArray("heading content"));
  EXPECT_EQ(Topic(newChild, u"RV"_s).toByteArray(), QByteArray("child content"));
  EXPECT_EQ(Topic(newChild, u"ParentID"_s).toInt(), newHeading);
  EXPECT_EQ(Topic(newHeading, u"ParentID"_s).toInt(), 0);
  EXPECT_EQ(Topic(newHeading, u"Sequence"_s).toInt(), 41);
  EXPECT_EQ(Topic(newChild, u"Sequence"_s).toInt(), 42);
  for (int page : {newHeading, newChild}) {
    EXPECT_TRUE(Topic(page, u"ReadOnly"_s).toBool());
    EXPECT_EQ(Topic(page, u"ImageIndex"_s).toInt(), kReferencedTopicImage);
    EXPECT_EQ(Topic(page, u"ReferencedProject"_s).toInt(), id);
  }
  EXPECT_EQ(Topic(newHeading, u"ReferencedID"_s).toInt(), heading);
  // Clashes are replaced and reported.
  EXPECT_EQ(Topic(newHeading, u"HelpID"_s).toInt(), 10);
  EXPECT_NE(Topic(newChild, u"HelpID"_s).toInt(), 11);
  EXPECT_NE(Topic(newHeading, u"ContextString"_s).toString(), u"b_heading"_s);
  EXPECT_EQ(Topic(newChild, u"ContextString"_s).toString(), u"b_child"_s);
  int warnings = 0;
  for (const auto& line : result.log) warnings += line.style == kLogWarning;
  EXPECT_EQ(warnings, 2);
  bool helpIdReported = false;
  for (const auto& line : result.log)
    helpIdReported |= line.text.startsWith(u"WARNING: HelpID \"11\", already exists in this Project. To avoid"_s);
  EXPECT_TRUE(helpIdReported);
  EXPECT_EQ(result.log[0].style, kLogHeading);
  // Keywords: the new one is added once, both are linked to the page.
  EXPECT_TRUE(HasRow(u"Keys"_s, u"Keyword = 'only in B'"_s));
  EXPECT_TRUE(HasRow(u"KeysTopics"_s, u"Keyword = 'shared' and ContextString = 'b_child'"_s));
  EXPECT_TRUE(HasRow(u"KeysTopics"_s, u"Keyword = 'only in B' and ContextString = 'b_child'"_s));
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"UsedTopics"_s).toInt(), 2);

  // A refresh after B changes brings B's new title into A.
  chosen.db2->Close();
  Run(b, u"UPDATE Topics SET Title = 'B child, revised' WHERE ID = ?"_s, {child});
  InitialiseReferencedProjects(*module, *second);
  EXPECT_EQ(Topic(newChild, u"Title"_s).toString(), u"B child, revised"_s);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"UsedTopics"_s).toInt(), 2);
}

TEST_F(AddReferencedPagesTest, PopupsAndPagesBelowTheTargetAndVanishedSourcesAreSkipped) {
  const int popup = AddPage(b, u"B popup"_s, "popup", false, 5, u"b_popup"_s);
  const int topic = AddPage(b, u"B topic"_s, "topic", true, 6, u"b_topic"_s);
  const int target = AddPage(a, u"A target"_s, "a", true, 1, u"a_target"_s);
  OpenA();
  const int id = Register(b);
  Tdm2 chosen(nullptr, module.get());
  ASSERT_TRUE(chosen.OpenProjectDatabase(b, true));

  TAddReferencedPagesRequest popups{id, u"B"_s, false, {popup, 9999}};
  const auto added = AddReferencedPages(*module, chosen, popups);
  ASSERT_EQ(added.newIds.size(), 1);
  EXPECT_EQ(LocalField(u"Popups"_s, added.newIds[0], u"Title"_s).toString(), u"B popup"_s);
  EXPECT_EQ(LocalField(u"Popups"_s, added.newIds[0], u"ReferencedID"_s).toInt(), popup);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"UsedPopups"_s).toInt(), 1);

  TAddReferencedPagesRequest below{id, u"B"_s, true, {topic}, true, target};
  const auto topics = AddReferencedPages(*module, chosen, below);
  ASSERT_EQ(topics.newIds.size(), 1);
  EXPECT_EQ(Topic(topics.newIds[0], u"ParentID"_s).toInt(), target);
}

}  // namespace
}  // namespace zeruzi::test
