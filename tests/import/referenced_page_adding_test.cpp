// referenced_page_adding_test.cpp
#include "import/referenced_page_adding.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>

#include "app/ui_texts.h"
#include "import/tq_referenced_pages.h"
#include "import_fixture.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvtable.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Checks how chosen pages of project B are added to the open project A as referenced pages, and
// what the log says about each. A test writes pages, links and keywords into the project files,
// opens A, registers B, and opens B through a second Tdm2 called chosen. AddReferencedPages takes
// both modules and a request, and returns the new ids and log lines, while the rows are read back
// through LocalField or Value. The document check is also tested directly through
// CheckPageDocument, which needs B's Links rows open in a dataset and looks up the targets in A.
class AddReferencedPagesTest : public ImportTest {
 protected:
  QVariant Topic(int id, const QString& field) { return LocalField(u"Topics"_s, id, field); }
  // Queries through the open module's connection, so it sees A's tables. Table and condition go
  // into the SQL as written, so callers supply their own quotes around text values.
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
  // In B the heading sits at the root and the child below it. The ids differ in A, so the copied
  // child must point to the heading's new id and not to B's.
  Run(b, u"UPDATE Topics SET ParentID = ?, PageType = 'H' WHERE ID = ?"_s, {0, heading});
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {heading, child});
  // One keyword exists in both projects and one only in B, which covers both linking to an
  // existing keyword and creating a new one.
  Run(b, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'shared')"_s);
  Run(b, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 2, 'only in B')"_s);
  Run(b, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('shared', 'b_child', 'B child')"_s);
  Run(b, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('only in B', 'b_child', 'B child')"_s);
  // A already uses help id 11 and the context string b_heading, and has a page at sequence 40.
  const int own = AddPage(a, u"A own"_s, "a", true, 11, u"b_heading"_s);
  // New pages follow the highest sequence in A, so 40 here leads to 41 and 42 below.
  Run(a, u"UPDATE Topics SET Sequence = 40 WHERE ID = ?"_s, {own});
  Run(a, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'shared')"_s);
  OpenA();
  const int id = Register(b);

  // B gets its own data module, so its tables can be read while A stays open in the first one.
  Tdm2 chosen(nullptr, module.get());
  ASSERT_TRUE(chosen.OpenProjectDatabase(b, true));
  TAddReferencedPagesRequest request;
  request.registerId = id;
  request.projectName = u"B"_s;
  // The parent comes before its child, and newIds follows the same order, so index 0 is the
  // heading and index 1 the child.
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
  // The id in B is kept beside the register id. Together they lead back to the source page when A
  // is refreshed.
  EXPECT_EQ(Topic(newHeading, u"ReferencedID"_s).toInt(), heading);
  // Clashes are replaced and reported.
  EXPECT_EQ(Topic(newHeading, u"HelpID"_s).toInt(), 10);
  // Help id 11 belongs to A's own page and is replaced, while 10 was free and stays. For context
  // strings it is the other way round: the heading's is taken and the child's is kept.
  EXPECT_NE(Topic(newChild, u"HelpID"_s).toInt(), 11);
  EXPECT_NE(Topic(newHeading, u"ContextString"_s).toString(), u"b_heading"_s);
  EXPECT_EQ(Topic(newChild, u"ContextString"_s).toString(), u"b_child"_s);
  int warnings = 0;
  // Each comparison adds 0 or 1. The two warnings are one for help id 11 and one for the context
  // string b_heading.
  for (const auto& line : result.log) warnings += line.style == kLogWarning;
  EXPECT_EQ(warnings, 2);
  bool helpIdReported = false;
  // Only the fixed beginning of the message is compared, and a match on any line is enough.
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
  // A refresh updates the pages already there, so the used count stays at 2 instead of growing to
  // 4.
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

  // The false selects popups instead of topics. Id 9999 matches no page in B and is passed over
  // without stopping the run, so one new id comes back for two requested.
  TAddReferencedPagesRequest popups{id, u"B"_s, false, {popup, 9999}};
  const auto added = AddReferencedPages(*module, chosen, popups);
  ASSERT_EQ(added.newIds.size(), 1);
  EXPECT_EQ(LocalField(u"Popups"_s, added.newIds[0], u"Title"_s).toString(), u"B popup"_s);
  EXPECT_EQ(LocalField(u"Popups"_s, added.newIds[0], u"ReferencedID"_s).toInt(), popup);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"UsedPopups"_s).toInt(), 1);

  // The last two values ask for the pages to be placed below a given page, so the new topic's
  // parent is the target's id and not 0.
  TAddReferencedPagesRequest below{id, u"B"_s, true, {topic}, true, target};
  const auto topics = AddReferencedPages(*module, chosen, below);
  ASSERT_EQ(topics.newIds.size(), 1);
  EXPECT_EQ(Topic(topics.newIds[0], u"ParentID"_s).toInt(), target);
}


// Hashes every byte, so even a change that no query would show makes a difference. A file that
// can't be opened gives an empty array.
QByteArray FileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each line as "style|text", so a failing case shows the whole log.
QStringList Lines(const QList<TAddLogLine>& log) {
  QStringList out;
  // A line with no text still shows its style, as in "-1|" for the blank lines of the log.
  for (const TAddLogLine& line : log) out << QString::number(line.style) + u'|' + line.text;
  return out;
}

void AddLinkText(rv::TCustomRVData& d, const QString& text, int style, const QString& tag) {
  // AddNL appends, so the new item is the last one and ItemCount() - 1 is its index. The tag is
  // the LinkID as text, which is how a document refers to a row of Links.
  d.AddNL(text, style, 0);
  d.SetItemTag(d.ItemCount() - 1, tag);
}

TEST_F(AddReferencedPagesTest, TheDocumentCheckReportsLinksVariablesConditionsAndImages) {
  // The documents below hold controls, whose classes have to be registered before a stored
  // document can be read back.
  RegisterPageControlClasses();
  AddPage(a, u"A target"_s, "a", true, 1, u"a_target"_s);
  AddPage(a, u"A popup"_s, "a", false, 2, u"a_popup"_s);
  // The link rows belong to B but their targets are looked up in A. Only a_target and a_popup
  // exist there, so b_only and b_popup must give warnings.
  const int toA = AddLink(b, u"T"_s, u"a_target"_s);
  const int onlyInB = AddLink(b, u"T"_s, u"b_only"_s);
  const int popupInA = AddLink(b, u"P"_s, u"a_popup"_s);
  const int popupOnlyInB = AddLink(b, u"P"_s, u"b_popup"_s);
  const int web = AddLink(b, u"I"_s, u"https://example.org/"_s);
  const int other = AddLink(b, u"X"_s, u"file.txt"_s);
  OpenA();
  Tdm2 chosen(nullptr, module.get());
  ASSERT_TRUE(chosen.OpenProjectDatabase(b, true));
  // One open dataset over B's links serves all the cases, so a check must find its row wherever
  // the previous check left the cursor.
  zdb::TDataSet& links = *chosen.dsA;
  links.SetConnection(chosen.db2);
  links.SetCommandText(u"select * from Links order by LinkID"_s);
  links.Open();

  using Build = std::function<void(rv::TCustomRVData&, int)>;
  // The number before the bar is the log style: 11 for a verified link, 18 for a warning, 21 for
  // an image reference.
  const QString verified = u"11|Link to Topic \"a_target\" verified OK."_s;
  const QString willNotWork =
      u"18|WARNING: A Link to a Topic \"b_only\", will not work because that page does not exist in this Project."_s;
  const QString variables = u"18|"_s + GetUIText(u"IDS_REFERENCED_PROJECT_VARIABLE_CHECK"_s);
  const QString conditions = u"18|"_s + GetUIText(u"IDS_REFERENCED_PROJECT_CONDITIONS_CHECK"_s);
  struct Case {
    const char* name;
    Build build;
    QStringList expected;
  };
  const Case cases[] = {
      {"a link to a topic A has", [&](auto& d, int jump) { AddLinkText(d, u"see"_s, jump, QString::number(toA)); },
       {verified}},
      {"a link to a topic only B has",
       [&](auto& d, int jump) { AddLinkText(d, u"see"_s, jump, QString::number(onlyInB)); }, {willNotWork}},
      {"popup links",
       [&](auto& d, int jump) {
         // Both links share one document, and the expected lines keep the order in which they
         // stand in it.
         AddLinkText(d, u"one"_s, jump, QString::number(popupInA));
         AddLinkText(d, u"two"_s, jump, QString::number(popupOnlyInB));
       },
       {u"11|Link to Popup \"a_popup\" verified OK."_s,
        u"18|WARNING: A Link to a Popup \"b_popup\", will not work because that page does not exist in this Project."_s}},
      {"an internet link", [&](auto& d, int jump) { AddLinkText(d, u"web"_s, jump, QString::number(web)); },
       {u"11|Link to Internet \"https://example.org/\" verified OK."_s}},
      {"links that say nothing: other type, unknown number, no number, plain text with a link's tag",
       [&](auto& d, int jump) {
         // Four ways to stay silent: type X is not reported, 99999 matches no row, and "abc" is no
         // number. The last has a valid tag but plain style 0, so the style decides whether text
         // is a link, not the tag alone.
         AddLinkText(d, u"file"_s, jump, QString::number(other));
         AddLinkText(d, u"gone"_s, jump, u"99999"_s);
         AddLinkText(d, u"odd"_s, jump, u"abc"_s);
         AddLinkText(d, u"plain"_s, 0, QString::number(onlyInB));
       },
       {}},
      {"a link inside a table cell is checked once",
       [&](auto& d, int jump) {
         // One row with two cells, of which the second holds the link. The check has to go into
         // nested documents, yet report the link once and not again for the table around it.
         auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
         rv::TRVTableCellData* cell = table->Cells(0, 1);
         // Empties the new cell first, so the link is the only thing in it.
         cell->Clear();
         AddLinkText(*cell, u"in cell"_s, jump, QString::number(onlyInB));
         d.AddNL(u"before"_s, 0, 0);
         d.AddItem(std::move(table));
       },
       {willNotWork}},
      {"a variable", [&](auto& d, int) { d.AddNL(u"Version [$version] here"_s, 0, 0); }, {variables}},
      {"a lone bracket is no variable", [&](auto& d, int) { d.AddNL(u"costs [5] $"_s, 0, 0); }, {}},
      {"a condition marker",
       [&](auto& d, int) {
         d.AddNL(u"text"_s, 0, 0);
         // The marker is filled in before it is moved, because AddControl takes over ownership and
         // leaves this pointer null.
         auto marker = std::make_unique<TCondition>();
         marker->Caption = u"1"_s;
         marker->Hint = u"IF"_s;
         d.AddControl(u"c"_s, std::move(marker), 0, rv::rvvaBaseline);
       },
       {conditions}},
      {"a page image is listed by its item name",
       [&](auto& d, int) {
         auto image = std::make_unique<TtqHotImage>();
         image->ImageName = u"logo.png"_s;
         d.AddControl(u"logo.png"_s, std::move(image), 0, rv::rvvaBaseline);
       },
       {u"21|Added Image reference to: \"logo.png\"."_s}},
      {"links come first, then variables, then controls",
       [&](auto& d, int jump) {
         // The document holds image, variable and link in that order, and the expected log is
         // exactly the reverse. Lines are thus grouped by kind, whatever the position in the page.
         auto image = std::make_unique<TtqHotImage>();
         image->ImageName = u"pic.gif"_s;
         d.AddControl(u"pic.gif"_s, std::move(image), 0, rv::rvvaBaseline);
         d.AddNL(u"[$name]"_s, 0, 0);
         AddLinkText(d, u"see"_s, jump, QString::number(toA));
       },
       {verified, variables, u"21|Added Image reference to: \"pic.gif\"."_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the whole list, so a missing, extra or misplaced line fails the case. Document
    // turns the build function into the bytes of a stored page.
    EXPECT_EQ(Lines(CheckPageDocument(*module, links, Document(c.build))), c.expected);
  }
  // The stored-page container holds the same document.
  rv::TRichView container;
  {
    // The buffer below reads from this array without copying it, so the array has to live as long
    // as the buffer does.
    QByteArray bare = Document([&](auto& d, int jump) { AddLinkText(d, u"see"_s, jump, QString::number(onlyInB)); });
    QBuffer in(&bare);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(container.LoadRVFFromStream(in));
  }
  QByteArray zipped;
  ASSERT_TRUE(StorePageDocument(container, zipped));
  // The same link must give the same single warning, whether the document arrives bare or in the
  // container that StorePageDocument writes.
  EXPECT_EQ(Lines(CheckPageDocument(*module, links, zipped)), QStringList{willNotWork});
  // Bytes that are no document give no lines.
  EXPECT_TRUE(CheckPageDocument(*module, links, QByteArray("not a document")).isEmpty());
  // A page without any stored document is treated like unreadable bytes: no lines and no failure.
  EXPECT_TRUE(CheckPageDocument(*module, links, QByteArray()).isEmpty());
}

TEST_F(AddReferencedPagesTest, AddingChecksEachPagesDocumentsAndWritesNothingIntoTheChosenProject) {
  RegisterPageControlClasses();
  AddPage(a, u"A target"_s, "a", true, 1, u"a_target"_s);
  const int toA = AddLink(b, u"T"_s, u"a_target"_s);
  const int onlyInB = AddLink(b, u"T"_s, u"b_only"_s);
  // The body gets the link that fails and the non-scrolling part the one that works, so the log
  // shows which of the two documents was checked first.
  const int page = AddPage(b, u"Linked"_s, Document([&](auto& d, int jump) {
                             AddLinkText(d, u"body"_s, jump, QString::number(onlyInB));
                           }),
                           true, 70, u"linked"_s);
  Run(b, u"UPDATE Topics SET RVNonscroll = ? WHERE ID = ?"_s,
      {Document([&](auto& d, int jump) { AddLinkText(d, u"top"_s, jump, QString::number(toA)); }), page});
  const int popup = AddPage(b, u"Popup"_s, Document([](auto& d, int) { d.AddNL(u"[$v]"_s, 0, 0); }), false, 71,
                            u"popup"_s);
  // Taken after the last write to B and before anything opens it for adding, so any later
  // difference comes from the adding itself.
  const QByteArray before = FileHash(b);
  OpenA();
  // Counted before the adding, because the test compares this number with the count afterwards to
  // show that B's link rows stay in B.
  const int linksInA = Value(a, u"SELECT count(*) FROM Links"_s).toInt();
  const int id = Register(b);
  Tdm2 chosen(nullptr, module.get());
  ASSERT_TRUE(chosen.OpenProjectDatabase(b, true));

  const auto topics = AddReferencedPages(*module, chosen, {id, u"B"_s, true, {page}});
  ASSERT_EQ(topics.newIds.size(), 1);
  // The verified line stands before the warning, so RVNonscroll is checked ahead of RV. Both fall
  // between the "Adding Topic" line and "Added OK", and empty lines of style -1 set the page off.
  const QStringList expected = {
      u"8|  Referenced Project = \"B\". Adding 1 Topic.  "_s,
      u"-1|"_s,
      u"11|Adding Topic \"Linked\""_s,
      u"11|Link to Topic \"a_target\" verified OK."_s,
      u"18|WARNING: A Link to a Topic \"b_only\", will not work because that page does not exist in this Project."_s,
      u"11|Added OK"_s,
      u"-1|"_s,
  };
  EXPECT_EQ(Lines(topics.log), expected);
  // Popups check their body only.
  const auto popups = AddReferencedPages(*module, chosen, {id, u"B"_s, false, {popup}});
  ASSERT_EQ(popups.newIds.size(), 1);
  // Looks for the one variable warning and leaves the other lines open. It comes from [$v] in the
  // popup's body.
  EXPECT_TRUE(Lines(popups.log).contains(u"18|"_s + GetUIText(u"IDS_REFERENCED_PROJECT_VARIABLE_CHECK"_s)));

  // The added page keeps its document as it was, links are not copied, and B is untouched.
  chosen.db2->Close();
  // The bytes must match exactly: the checks read the document, and adding neither rewrites it nor
  // changes the link numbers in its tags.
  EXPECT_EQ(LocalField(u"Topics"_s, topics.newIds[0], u"RV"_s).toByteArray(),
            Value(b, u"SELECT RV FROM Topics WHERE ID = "_s + QString::number(page)).toByteArray());
  EXPECT_EQ(Value(a, u"SELECT count(*) FROM Links"_s).toInt(), linksInA);
  // Covers both runs, topics and popups, since the hash is taken again only after chosen has
  // closed B.
  EXPECT_EQ(FileHash(b), before);
}

}  // namespace
}  // namespace zeruzi::test
