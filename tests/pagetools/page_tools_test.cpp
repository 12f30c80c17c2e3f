// page_tools_test.cpp
//
// Find and replace, deleting several pages and the images report's queries
// on projects made from the template: Replace All through the page core
// changes every hit in bodies and header regions and saves each page, so no
// stored document keeps the text, and skips and names pages another author
// holds; the stored-page scan passes 2,000 pages without a hit and finds a
// Greek word; deleting a branch removes only the keywords no other page uses,
// moves children of a deleted heading up, and rolls everything back when one
// row cannot go; one image on three pages is listed once with three pages.
#include "pagetools/images_report.h"
#include "pagetools/page_deletion.h"
#include "pagetools/page_search.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include "app/globals.h"
#include "common/page_document.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pages/page_editor_core.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "store/store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class PageToolsTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    RegisterPageControlClasses();
    path = MakeProject(u"Tools"_s);
  }
  void TearDown() override {
    core.reset();
    StoreTest::TearDown();
  }
  void Sql(const QString& sql, const QVariantList& values = {}) { module->db->Execute(sql, values); }
  QVariant Value(const QString& sql) {
    zdb::TADODataSet rows(nullptr, u"value"_s);
    rows.SetConnection(module->db);
    rows.SetCommandText(sql);
    rows.Open();
    return rows.IsEmpty() ? QVariant() : rows.Fields(0).Value();
  }
  void AddTopic(int id, int parent, const QString& title, const QString& body, const QString& region = {},
                const QString& contextString = {}) {
    Sql(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, ReferencedProject, RV, "
        u"RVNonscroll) VALUES (?, ?, ?, ?, 'T', ?, 0, ?, ?)"_s,
        {id, parent, id, title, contextString, test::PageDocument(body),
         region.isEmpty() ? QVariant(QByteArray()) : QVariant(test::PageDocument(region))});
  }
  void OpenWithCore() {
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    BO_VTC_READY = true;
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    window.rvNonscroll = &rvNonscroll;
    window.rvScroll = &rvScroll;
    core = std::make_unique<TPageEditorCore>(*module, window);
  }
  // Every stored region of every topic, read as the editors read it.
  QStringList StoredTexts() {
    QStringList texts;
    zdb::TADODataSet rows(nullptr, u"rows"_s);
    rows.SetConnection(module->db);
    rows.SetCommandText(u"select RV, RVNonscroll from Topics order by ID"_s);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next())
      for (int f = 0; f < 2; ++f) {
        rv::TRichViewEdit doc;
        EXPECT_TRUE(LoadPageDocument(doc, rows.Fields(f).AsBytes()));
        texts << doc.RVData()->GetPlainText();
      }
    return texts;
  }

  QString path;
  rv::TRichViewEdit rvNonscroll, rvScroll;
  TPageWindow window;
  std::unique_ptr<TPageEditorCore> core;
};

TEST_F(PageToolsTest, ReplaceAllChangesBodiesAndRegionsAndSavesEachPage) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  AddTopic(1, 0, u"One"_s, u"a foo here"_s);
  AddTopic(2, 0, u"Two"_s, u"no hit"_s, u"region foo"_s);
  AddTopic(3, 0, u"Three"_s, u"FOO in capitals"_s);
  AddTopic(4, 0, u"Four"_s, u"and foo again"_s);
  module->CloseProjectDatabase();
  OpenWithCore();

  const TReplaceAllResult result =
      ReplaceAllInPages(*core, *module->db, false, {1, 2, 3, 4}, {u"foo"_s, false, false}, u"bar"_s);
  EXPECT_EQ(result.Replacements, 4);
  EXPECT_EQ(result.PagesChanged, 4);
  EXPECT_TRUE(result.Skipped.isEmpty());
  EXPECT_TRUE(result.Failed.isEmpty());
  const QStringList texts = StoredTexts();
  for (const QString& text : texts) EXPECT_FALSE(text.contains(u"foo"_s, Qt::CaseInsensitive)) << text.toStdString();
  EXPECT_TRUE(texts.contains(u"region bar"_s));
  EXPECT_TRUE(texts.contains(u"bar in capitals"_s));
  // The normal save keeps a restore point and clears the page's modified mark.
  EXPECT_FALSE(core->BO_RV_MODIFIED);
}

TEST_F(PageToolsTest, ReplaceAllHonoursCaseAndWholeWordAndSkipsHeldPages) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  AddTopic(1, 0, u"Mine"_s, u"cat Cat category"_s);
  AddTopic(2, 0, u"Held"_s, u"cat"_s);
  module->CloseProjectDatabase();
  OpenWithCore();
  QFile locks(module->TopicLockFile);
  ASSERT_TRUE(locks.open(QIODevice::WriteOnly));
  locks.write("2=bob:bob.login\r\n");
  locks.close();

  const TReplaceAllResult result =
      ReplaceAllInPages(*core, *module->db, false, {1, 2}, {u"cat"_s, true, true}, u"dog"_s);
  EXPECT_EQ(result.Replacements, 1);
  EXPECT_EQ(result.Skipped, QStringList{u"Held"_s});
  const QStringList texts = StoredTexts();
  EXPECT_EQ(texts.value(0), u"dog Cat category"_s);
  EXPECT_EQ(texts.value(2), u"cat"_s);  // the held page is untouched
}

TEST_F(PageToolsTest, ReplaceAllStopsWhenCancelled) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  AddTopic(1, 0, u"One"_s, u"foo"_s);
  AddTopic(2, 0, u"Two"_s, u"foo"_s);
  module->CloseProjectDatabase();
  OpenWithCore();
  const TReplaceAllResult result = ReplaceAllInPages(*core, *module->db, false, {1, 2}, {u"foo"_s}, u"bar"_s,
                                                     [](int done, int) { return done < 1; });
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Replacements, 1);
  EXPECT_EQ(StoredTexts().value(2), u"foo"_s);
}

// Replace All over the project works on the pages without the editors on
// show: they keep the author's page as it was shown, are not laid out again
// for every page, and no page counts as loaded afterwards, so the next
// selection loads the shown page afresh with what the walk saved in it.
TEST_F(PageToolsTest, ReplaceAllOverPagesLeavesTheShownEditorsAlone) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  AddTopic(1, 0, u"One"_s, u"a foo here"_s);
  AddTopic(2, 0, u"Two"_s, u"the shown foo"_s, u"region foo"_s);
  AddTopic(3, 0, u"Three"_s, u"foo and foo"_s);
  module->CloseProjectDatabase();
  OpenWithCore();
  core->LoadTopicById(2);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, 2);
  ASSERT_EQ(rvScroll.RVData()->GetPlainText(), u"the shown foo"_s);
  int updates = 0;
  for (rv::TRichViewEdit* editor : {&rvScroll, &rvNonscroll})
    editor->OnViewUpdate = [&updates](rv::TCustomRichView*) { ++updates; };

  const TReplaceAllResult result =
      ReplaceAllInPages(*core, *module->db, false, {1, 2, 3}, {u"foo"_s, false, false}, u"bar"_s);
  EXPECT_EQ(result.Replacements, 5);
  EXPECT_EQ(result.PagesChanged, 3);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(rvScroll.RVData()->GetPlainText(), u"the shown foo"_s);
  EXPECT_EQ(rvNonscroll.RVData()->GetPlainText(), u"region foo"_s);
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, -1);
  const QStringList texts = StoredTexts();
  EXPECT_EQ(texts.value(2), u"the shown bar"_s);
  EXPECT_EQ(texts.value(3), u"region bar"_s);
  EXPECT_EQ(texts.value(4), u"bar and bar"_s);
  core->LoadTopicById(2);
  EXPECT_EQ(rvScroll.RVData()->GetPlainText(), u"the shown bar"_s);
}

// Replace All in one page is one edit: the view is told once, however many
// hits the page holds (a table cell's among them), and one undo step brings
// the whole page back. Text that may not be changed keeps its hits.
TEST(ReplaceAllInEditor, OneEditOneUpdateOneUndoStep) {
  rv::TRichViewEdit editor;
  rv::TRVStyle& style = *editor.Style();
  rv::TFontInfo locked = style.TextStyles[0];
  locked.Protection = rv::rvprModifyProtect;
  const int lockedStyle = style.AddTextStyle(locked);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Cat, cat and a category."_s, 0, 0);
  d.AddNL(u"The cat sat; "_s, 0, 0);
  d.Add(u"a fixed cat"_s, lockedStyle);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  table->Cells(0, 0)->SetItemText(0, u"cell cat"_s);
  table->Cells(0, 1)->SetItemText(0, u"no hit"_s);
  d.AddItem(std::move(table));
  d.AddNL(u"cat"_s, 0, 0);
  editor.Format();
  const QString before = d.GetPlainText();
  int updates = 0;
  editor.OnViewUpdate = [&updates](rv::TCustomRichView*) { ++updates; };
  const struct {
    const char* name;
    TTextSearch search;
    int made;
    QString text;
  } cases[] = {
      {"any case", {u"cat"_s}, 6, u"dog, dog and a dogegory.\r\nThe dog sat; a fixed cat"_s},
      {"whole words of that case", {u"cat"_s, true, true}, 4, u"Cat, dog and a category.\r\nThe dog sat; a fixed cat"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    updates = 0;
    EXPECT_EQ(ReplaceAllInEditor(editor, c.search, u"dog"_s), c.made);
    EXPECT_EQ(updates, 1);
    const QString after = d.GetPlainText();
    EXPECT_TRUE(after.startsWith(c.text)) << after.toStdString();
    EXPECT_TRUE(after.contains(u"cell dog"_s)) << after.toStdString();
    EXPECT_TRUE(after.endsWith(u"dog"_s)) << after.toStdString();
    EXPECT_TRUE(editor.Modified);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(d.GetPlainText(), before);
    EXPECT_FALSE(editor.CanUndo());
  }
}

TEST_F(PageToolsTest, FindNextPassesTwoThousandPagesWithoutAHit) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  {
    zdb::TADOConnection& db = *module->db;
    db.BeginTrans();
    const QByteArray plain = test::PageDocument(u"nothing to see on this page"_s);
    for (int id = 1; id <= 2001; ++id)
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV) VALUES (?, 0, ?, ?, 'T', ?)"_s,
                 {id, id, u"Page %1"_s.arg(id), id == 2001 ? QVariant(test::PageDocument(u"\u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 world"_s)) : QVariant(plain)});
    db.CommitTrans();
  }
  QList<int> order;
  for (int id = 1; id <= 2001; ++id) order << id;
  QElapsedTimer timer;
  timer.start();
  const TTextSearch greek{u"\u039A\u0391\u039B\u0397\u039C\u0388\u03A1\u0391"_s, false, false};
  EXPECT_EQ(NextPageWithText(*module->db, false, order, 0, false, greek), 2000);
  EXPECT_LT(timer.elapsed(), 60000);
  // Upwards from the last page there is no other hit; with match case the capitals do not match.
  EXPECT_EQ(NextPageWithText(*module->db, false, order, 2000, true, greek), -1);
  EXPECT_EQ(NextPageWithText(*module->db, false, order, 0, false, {greek.Text, true, false}), -1);
  // Whole word: "world" matches, "worl" does not.
  EXPECT_EQ(NextPageWithText(*module->db, false, order, 1990, false, {u"worl"_s, false, true}), -1);
  EXPECT_EQ(NextPageWithText(*module->db, false, order, 1990, false, {u"world"_s, false, true}), 2000);
  int asked = 0;
  EXPECT_EQ(NextPageWithText(*module->db, false, order, 0, false, greek, [&] { return ++asked < 10; }), -1);
}

TEST_F(PageToolsTest, DeletingABranchDropsOnlyKeywordsNoOtherPageUses) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  Sql(u"INSERT INTO ProjectRegister (ID, ReferencedProject, UsedTopics) VALUES (1, 'Other', 1)"_s);
  AddTopic(1, 0, u"Heading"_s, QString(), QString(), u"heading"_s);
  AddTopic(2, 1, u"Child A"_s, QString(), QString(), u"child_a"_s);
  AddTopic(3, 1, u"Child B"_s, QString(), QString(), u"child_b"_s);
  AddTopic(4, 0, u"Kept"_s, QString(), QString(), u"kept"_s);
  AddTopic(5, 3, u"Grandchild"_s, QString(), QString(), u"grand"_s);
  Sql(u"UPDATE Topics SET ReferencedProject = 1 WHERE ID = 2"_s);
  Sql(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'shared'), (2, 0, 2, 'only branch'), "
      u"(3, 0, 3, 'two deleted')"_s);
  Sql(u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('shared', 'child_a'), ('shared', 'kept'), "
      u"('only branch', 'child_b'), ('two deleted', 'heading'), ('two deleted', 'child_a')"_s);

  // The heading and its first child; Child B stays and its own child with it.
  const TDeletePagesResult result = DeletePages(*module->db, false, {1, 2});
  EXPECT_EQ(result.Deleted, (QList<int>{1, 2}));
  EXPECT_EQ(result.RemovedKeywords, QList<int>{3});
  EXPECT_EQ(Value(u"select count(*) from Keys where Keyword = 'shared'"_s).toInt(), 1);
  EXPECT_EQ(Value(u"select count(*) from Keys where Keyword = 'only branch'"_s).toInt(), 1);
  EXPECT_EQ(Value(u"select count(*) from KeysTopics where ContextString in ('heading', 'child_a')"_s).toInt(), 0);
  EXPECT_EQ(Value(u"select ParentID from Topics where ID = 3"_s).toInt(), 0);  // moved to the top level
  EXPECT_EQ(Value(u"select ParentID from Topics where ID = 5"_s).toInt(), 3);  // kept below its parent
  EXPECT_EQ(Value(u"select UsedTopics from ProjectRegister where ID = 1"_s).toInt(), 0);

  // Deleting the rest of the branch now drops "only branch" too.
  const TDeletePagesResult second = DeletePages(*module->db, false, {3, 5});
  EXPECT_EQ(second.RemovedKeywords, QList<int>{2});
  EXPECT_EQ(Value(u"select count(*) from Topics"_s).toInt(), 1);
  EXPECT_EQ(Value(u"select count(*) from Keys"_s).toInt(), 1);
}

TEST_F(PageToolsTest, AFailedDeletionRollsEverythingBack) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  AddTopic(1, 0, u"First"_s, QString(), QString(), u"first"_s);
  AddTopic(2, 0, u"Second"_s, QString(), QString(), u"second"_s);
  Sql(u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('second only', 'second')"_s);
  // The index cleanup of the second page fails: the keyword table is gone.
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(module->db->Handle(), "DROP TABLE Keys", nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  EXPECT_THROW(DeletePages(*module->db, false, {1, 2}), EDeletePagesFailed);
  EXPECT_EQ(Value(u"select count(*) from Topics"_s).toInt(), 2);
  EXPECT_EQ(Value(u"select count(*) from KeysTopics"_s).toInt(), 1);
  EXPECT_FALSE(module->db->InTransaction());
}

TEST_F(PageToolsTest, PagesHeldByAnotherAuthorAreNotDeleted) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  AddTopic(1, 0, u"Free"_s, QString());
  AddTopic(2, 0, u"Held"_s, QString());
  const TDeletePagesResult result = DeletePages(*module->db, false, {1, 2}, [](int id) { return id == 2; });
  EXPECT_EQ(result.Deleted, QList<int>{1});
  EXPECT_EQ(result.Skipped, QStringList{u"Held"_s});
  EXPECT_EQ(Value(u"select Title from Topics"_s).toString(), u"Held"_s);
}

TEST_F(PageToolsTest, OneImageOnThreePagesIsListedOnceWithItsPages) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  AddTopic(1, 0, u"Alpha"_s, QString());
  AddTopic(2, 0, u"Beta"_s, QString());
  Sql(u"INSERT INTO Popups (ID, Title, PageType) VALUES (7, 'Tip', 'T')"_s);
  Sql(u"INSERT INTO Images (PageID, ImageName, Used, ISize, Missing) VALUES ('T1', 'logo.PNG', 2, 2048, 0), "
      u"('T2', 'logo.PNG', 1, 2048, 0), ('P7', 'logo.PNG', 1, 2048, 0), ('T1', 'gone.jpeg', 1, 0, 1), "
      u"('T9', 'old.gif', 1, 1001, 0)"_s);
  const QList<TImageUse> images = ImagesInUse(*module->db);
  ASSERT_EQ(images.size(), 3);
  EXPECT_EQ(images[1].Name, u"logo.PNG"_s);
  EXPECT_EQ(images[1].Used, 4);
  EXPECT_TRUE(images[0].Missing);
  const QList<TImagePage> pages = PagesOfImage(*module->db, u"logo.PNG"_s);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_FALSE(pages[0].Topic);
  EXPECT_EQ(pages[0].Title, u"Tip"_s);
  EXPECT_EQ(pages[1].Title, u"Alpha"_s);
  EXPECT_EQ(PagesOfImage(*module->db, u"old.gif"_s).value(0).Title, u"Not Found"_s);
  EXPECT_EQ(ImagesOfPage(*module->db, u"T1"_s).size(), 2);
  const TImageKindFigures inUse = InUseFigures(images);
  EXPECT_EQ(inUse.Count[2], 1);  // png, in any case
  EXPECT_EQ(inUse.Count[1], 1);  // gif
  EXPECT_EQ(inUse.Count[0], 0);  // jpeg is no kind
  EXPECT_EQ(inUse.TotalBytes(), 2048 + 1001);
}

TEST(ImagesReport, KilobytesAndFolderCount) {
  const struct {
    qint64 bytes, shown;
  } cases[] = {{0, 0}, {-5, -5}, {1, 1}, {1000, 1}, {1001, 0}, {1023, 0}, {2048, 2}};
  for (const auto& c : cases) EXPECT_EQ(KilobytesShown(c.bytes), c.shown) << c.bytes;

  QTemporaryDir dir;
  const auto write = [&](const QString& name, int size) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
  };
  write(u"a.JPG"_s, 10);
  write(u"b.jpg"_s, 20);
  write(u"c.jpeg"_s, 30);
  write(u".hidden.png"_s, 40);
  write(u"d.bmp"_s, 50);
  const TImageKindFigures files = CountImageFiles(dir.path());
  EXPECT_EQ(files.Count[0], 2);
  EXPECT_EQ(files.Bytes[0], 30);
  EXPECT_EQ(files.Count[2], 0);
  EXPECT_EQ(files.Count[3], 1);
  EXPECT_EQ(files.TotalCount(), 3);
  EXPECT_EQ(CountImageFiles(dir.filePath(u"none"_s)).TotalCount(), 0);
}

}  // namespace
}  // namespace zeruzi
