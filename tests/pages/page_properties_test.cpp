// page_properties_test.cpp
//
// The page store of a loaded topic and the panel's values: a row without a
// store is initialised but not written, tree image 21 makes the heading
// editable and is written at once, every exclusion flag set turns the button
// to "Un-check All", an older store held as a rich-text document is read by
// its paragraphs, and broken editor colours are repaired.
#include "pages/page_properties.h"

#include "pages/page_editor_core.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "store/property_indexes.h"
#include "store/store_fixture.h"

#include "app/globals.h"

#include <QBuffer>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Each test gets a project of its own, made in SetUp but not opened there. Rows are inserted
// through the path first and the project is opened afterwards, so the module meets them as
// existing data.
class PagePropertiesTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Props"_s);
  }
  // An ASSERT in a helper leaves only the helper, so a failed open is recorded but the calling
  // test runs on.
  void Open() { ASSERT_TRUE(module->OpenProjectDatabase(path, false)); }
  // Writes a binary value over a separate short-lived connection. The bytes travel as a parameter
  // because they cannot be spelled out in the SQL text.
  void SetField(const QString& sql, const QByteArray& bytes) {
    zdb::TADOConnection db(nullptr, u"props"_s);
    db.Open(path);
    db.Execute(sql, {bytes});
    db.Close();
  }
  // Fetches the topic again before reading the field, so the result is what the database holds and
  // not what the module has changed in memory. It moves module->qT to that topic as a side effect.
  QByteArray StoredProperties(int id) {
    module->GetTopicFromTable(id);
    return module->qT->FieldByName(u"Properties"_s).AsBytes();
  }
  QString path;
};

TEST_F(PagePropertiesTest, AnEmptyStoreIsInitialisedButNotWritten) {
  // All eight exclusion flags are 1, which is what AllExcluded needs. The tree image is 9, and the
  // panel is expected to show -1 for it, unlike 21 in the next test, which is passed through.
  Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ImageIndex, ExcludeHtmlHelp, ExcludeWinHelp, "
             "ExcludeWebsiteHelp, ExcludePrintable, ExcludeRTF, ExcludePDF, ExcludePocketPC, ExcludeWxWidgets) "
             "VALUES (1, 'Plain', 'T', 9, 1, 1, 1, 1, 1, 1, 1, 1)"_s);
  Open();
  ASSERT_TRUE(module->GetTopicFromTable(1));
  bool initialised = false;
  const TTopicPanelValues values = LoadTopicProperties(*module, initialised);
  EXPECT_TRUE(initialised);
  // A store read from an empty field is filled up to at least the full number of page properties,
  // so any index below PageProp::Count can be read.
  EXPECT_GE(module->rvPageProperties.Count(), PageProp::Count);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(module->GetPageProperty(i), u"N"_s);
  EXPECT_TRUE(values.AllExcluded);
  EXPECT_EQ(values.ImageIndex, -1);
  EXPECT_FALSE(values.HeadingEditable);
  // The defaults exist in memory only; merely showing a topic must not alter its row.
  EXPECT_TRUE(StoredProperties(1).isEmpty());
}

TEST_F(PagePropertiesTest, TreeImage21MakesTheHeadingEditableAndIsWrittenAtOnce) {
  Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ImageIndex) VALUES (2, 'Chapter', 'H', 21)"_s);
  Open();
  ASSERT_TRUE(module->GetTopicFromTable(2));
  bool initialised = false;
  const TTopicPanelValues values = LoadTopicProperties(*module, initialised);
  EXPECT_TRUE(values.HeadingEditable);
  EXPECT_EQ(values.ImageIndex, 21);
  // A fresh store filled from the row proves the write took place during the load, with no save
  // call in between. The page's own ID, 2, is recorded along with the heading setting.
  TPropertyStore stored;
  stored.LoadFromStoredBytes(StoredProperties(2));
  EXPECT_EQ(stored.Item(PageProp::EditableHeading), u"Yes"_s);
  EXPECT_EQ(stored.Item(PageProp::PageID), u"2"_s);
}

TEST_F(PagePropertiesTest, AnOlderStoreHeldAsADocumentIsReadByItsParagraphs) {
  // Each paragraph is one property in index order: five "N" values, then the footnote as the
  // sixth, at index 5.
  rv::TRichView document;
  for (const QString& item : {u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"A-foot"_s})
    document.RVData()->AddNL(item, 0, 0);
  QBuffer rvf;
  rvf.open(QIODevice::ReadWrite);
  ASSERT_TRUE(document.SaveRVFToStream(rvf));
  Exec(path, u"INSERT INTO Topics (ID, Title, PageType) VALUES (3, 'Old', 'T')"_s);
  // The field has to be filled before the project is opened, since this goes through a connection
  // of its own.
  SetField(u"UPDATE Topics SET Properties = ? WHERE ID = 3"_s, rvf.data());
  Open();
  ASSERT_TRUE(module->GetTopicFromTable(3));
  TPropertyStore store;
  ASSERT_TRUE(LoadPageStoreFromField(store, module->qT->FieldByName(u"Properties"_s)));
  // The older store keeps its six items and is not filled up to PageProp::Count. Reading it must
  // not mark it as modified either, or a mere look at the page could lead to a write.
  EXPECT_EQ(store.Count(), 6);
  EXPECT_EQ(store.Item(PageProp::WinHelpAFootnote), u"A-foot"_s);
  EXPECT_FALSE(store.Modified());
}

TEST_F(PagePropertiesTest, TheCompileReadsAStoreWithoutChangingIt) {
  Exec(path, u"INSERT INTO Topics (ID, Title, PageType) VALUES (4, 'Compiled', 'T')"_s);
  Open();
  ASSERT_TRUE(module->GetTopicFromTable(4));
  TPropertyStore store;
  // Works on a store of the caller's and on the query row directly, not on the module's current
  // page store. The defaults are filled in there, yet the store stays unmodified and the row stays
  // empty.
  LoadCompilingPageProperties(store, *module->qT, false);
  EXPECT_GE(store.Count(), PageProp::Count);
  EXPECT_EQ(store.Item(0), u"N"_s);
  EXPECT_EQ(store.Item(PageProp::EditableHeading), QString());
  EXPECT_FALSE(store.Modified());
  EXPECT_TRUE(StoredProperties(4).isEmpty());
}

TEST_F(PagePropertiesTest, ForcedPropertySaveWritesThePageShown) {
  Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (5, 'Shown', 'T', 0)"_s);
  Open();
  // The window holds plain pointers to these editors, so they are declared before the core and
  // outlive it.
  rv::TRichViewEdit scroll, nonscroll;
  TPageWindow window;
  window.rvScroll = &scroll;
  window.rvNonscroll = &nonscroll;
  TPageEditorCore core(*module, window);
  BO_VTC_READY = true;
  // A value that cannot equal topic 5, set before the load so the core starts from a known state
  // whichever test ran earlier. Both of these are globals shared between tests.
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  core.LoadTopic(TPageNode{5, u"Shown"_s, false});
  // Changes the page store in memory; only the forced save that follows brings it into the row of
  // the page loaded.
  module->SetPageProjectProperty(PageProp::OverrideBackColor, u"Yes"_s);
  core.ForcePagePropertiesToBeSaved();
  TPropertyStore stored;
  stored.LoadFromStoredBytes(StoredProperties(5));
  EXPECT_EQ(stored.Item(PageProp::OverrideBackColor), u"Yes"_s);
  EXPECT_EQ(stored.Item(PageProp::PageID), u"5"_s);
  EXPECT_EQ(stored.Count(), PageProp::Count);
}

TEST_F(PagePropertiesTest, BrokenEditorColoursAreRepaired) {
  Open();
  // One value is no number at all, the other is a number but still counts as broken: 0 is replaced
  // as well.
  module->SetProjectProperty(ProjectProp::BackColorScroll, u"abc"_s);
  module->SetProjectProperty(ProjectProp::BackColorNonscroll, u"0"_s);
  rv::TRichViewEdit scroll, nonscroll;
  SetEditorBackgroundColors(*module, &scroll, &nonscroll);
  // The repair is written back to the project properties and not just applied to the editors.
  // 16777215 is white, and the two editors have different fallback colours.
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::BackColorScroll), u"16777215"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::BackColorNonscroll), u"16750950"_s);
  EXPECT_EQ(scroll.Color, rv::clWhite);
  EXPECT_EQ(nonscroll.Color, rv::TColor(16750950));
  // A usable colour is taken as it is: 255 reaches the editor unchanged.
  module->SetProjectProperty(ProjectProp::BackColorScroll, u"255"_s);
  SetEditorBackgroundColors(*module, &scroll, &nonscroll);
  EXPECT_EQ(scroll.Color, rv::TColor(255));
}

}  // namespace
}  // namespace zeruzi
