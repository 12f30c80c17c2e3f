// v2_migration_test.cpp
//
// A version-2 project written the way that version stored it (RTF pages with
// hidden-text jumps and text markers, option lines, MigrateImages rows) is
// opened through the real data module and converted in place.
#include "import/v2_migration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <stdexcept>

#include "../store/store_fixture.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvprops.h"
#include "platform/richview/rvstyle.h"
#include "store/property_store.h"
#include "store/v2_migration_seam.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Exercises the conversion at two levels: whole runs, started by opening a project or converting
// one translation language, and direct calls to the link and index steps. Whole runs fill a
// database with plain SQL, queue the expected message boxes, convert, and read the results back
// over separate connections. Two tests add a temporary unique index that makes the database refuse
// a write part way, check that nothing was kept, then drop it and convert again. The routine has
// to be installed before a project is opened, which SetUp does.
const char* const kTopicRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 See {\\uldb Other page}{\\v Other_Page} and "
    "{\\ul Glossary}{\\v Gloss} and {\\uldb Run}{\\v !ExecFile(x)} and {\\uldb Site}{\\uldb\\v http://example.com} "
    "and {\\uldb Big}{\\uldb\\v Big>wide}. Pic [$TQIMAGE 1] and \\{bmc pic.bmp\\} for MyVar here. \\{button \"Next\", JumpId(\"next\")\\} [$TQOBJECT2]\\par}";

class V2Migration : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The data module reaches the conversion through an installed hook, so this must happen before
    // any test opens a project.
    InstallV2MigrationRoutine();
  }
  void TearDown() override {
    // The hooks live outside the fixture and would stay in place for later tests, so both are
    // replaced with empty ones before the base class cleans up.
    InstallV2Migration({});
    InstallV2TranslationMigration({});
    StoreTest::TearDown();
  }

  // A project in the version-2 form: two topics (one with both regions), a
  // heading without context string, a popup, a variable and a picture row.
  QString MakeV2Project() {
    const QString path = MakeProject(u"Old"_s);
    const QString images = QFileInfo(path).absolutePath() + u"/Images"_s;
    QDir().mkpath(images);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Two files for two notations: pic1.bmp is reached through picture row 1 and [$TQIMAGE 1],
    // pic.bmp is named directly in the page's {bmc ...} text.
    EXPECT_TRUE(picture.save(images + u"/pic1.bmp"_s, "BMP"));
    EXPECT_TRUE(picture.save(images + u"/pic.bmp"_s, "BMP"));
    zdb::TADOConnection db;
    db.Open(path);
    QStringList lines;
    // Each option line holds its own number, L0 to L30, so a value found after the conversion
    // tells which old line it came from.
    for (int i = 0; i <= 30; ++i) lines << u"L%1"_s.arg(i);
    // The Language value marks the project as waiting for conversion. Success empties it, and a
    // failed run leaves it for the next opening.
    db.Execute(u"UPDATE Project SET Language = 'Migratev2', Properties = ?"_s, {lines.join(u"\r\n"_s).toLatin1()});
    // Eight lines, with the two footnotes at positions 5 and 6 and the macro at 7. The conversion
    // must keep them at those positions.
    const QByteArray pageLines = "N\r\nN\r\nN\r\nN\r\nN\r\nfootA\r\nfootB\r\nMacro()";
    // The search keys cover both forms: "plain" is a single keyword, and "master:sub" is a keyword
    // with a sub-keyword under it.
    db.Execute(u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString, SearchKeys, Rtf, "
               "RtfNonscroll, Properties) VALUES (0, 1, 'First', 'T', 'First', 'plain; master:sub;', ?, ?, ?)"_s,
               {QByteArray(kTopicRtf), QByteArray("{\\rtf1\\ansi Title band[$END]\\par}"), pageLines});
    db.Execute(u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString, Rtf) "
               "VALUES (0, 2, 'Other', 'T', 'Other_Page', ?)"_s,
               {QByteArray("{\\rtf1\\ansi Plain text only.\\par}")});
    // Without a context string this row stands for text that the conversion leaves where it is.
    db.Execute(u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString, Rtf) "
               "VALUES (0, 3, 'Chapter', 'H', '', ?)"_s,
               {QByteArray("{\\rtf1\\ansi Heading.\\par}")});
    // Links back to the first page, so popups are shown to go through link conversion as topics
    // do.
    db.Execute(u"INSERT INTO Popups (Title, ContextString, Rtf) VALUES ('Gloss', 'Gloss', ?)"_s,
               {QByteArray("{\\rtf1\\ansi A word {\\uldb back}{\\v First}.\\par}")});
    db.Execute(u"INSERT INTO Variables (Variable, ReplaceWith) VALUES ('MyVar', ?)"_s, {QByteArray("Acme Ltd")});
    // The id 2 is the number in the page's [$TQOBJECT2] marker, which ties this row to its place
    // in the text.
    db.Execute(u"INSERT INTO MigrateObjects (ID, ObjectType, Caption, Macro, Lines) "
               "VALUES (2, 'Related Topics', 'See also', '', 'First\r\nOther_Page')"_s);
    // The row stores a full path from another machine, while the converted control is expected to
    // carry just the file name, pic1.bmp.
    db.Execute(u"INSERT INTO MigrateImages (ID, ImageName, Alignment) VALUES (1, 'C:\\old\\pic1.bmp', 'bmc')"_s);
    db.Close();
    return path;
  }

  // Runs sql on the project file outside the data module and hands the open query to read.
  template <class F>
  static auto WithQuery(const QString& path, const QString& sql, F read) {
    // The connection and the query both end with this call, so read must return finished values
    // and nothing that points into the query.
    zdb::TADOConnection db;
    db.Open(path);
    zdb::TADOQuery q(nullptr, u"q"_s);
    q.SetConnection(&db);
    q.SetCommandText(sql);
    q.Open();
    return read(q);
  }
  static QVariant Value(const QString& path, const QString& sql) {
    // With no matching row the result is an invalid QVariant, which converts to an empty string,
    // empty bytes or 0. An emptiness check therefore cannot tell a missing row from an empty
    // field.
    return WithQuery(path, sql, [](zdb::TADOQuery& q) { return q.IsEmpty() ? QVariant() : q.Fields(0).Value(); });
  }
  // Gives one string per row with the fields joined by "|". An empty field leaves nothing between
  // the bars, as in "First|!ExecFile(x)|M||250".
  static QStringList Rows(const QString& path, const QString& sql) {
    return WithQuery(path, sql, [](zdb::TADOQuery& q) {
      QStringList rows;
      for (q.First(); !q.Eof(); q.Next()) {
        QStringList fields;
        for (int i = 0; i < q.FieldCount(); ++i) fields << q.Fields(i).AsString();
        rows << fields.join(u'|');
      }
      return rows;
    });
  }

  void ExpectOpened(const QString& path, const QString& resultKey) {
    // Opening asks first and reports afterwards, so the boxes are queued in that order.
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATE_PROJECT"_s, Ok());
    dialogs->Expect(TDialogKind::MessageBox, resultKey, Ok());
    // Opening returns true after a failed conversion as well; the result message is what differs
    // between the two outcomes.
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  }
};

TEST_F(V2Migration, OpeningConvertsPagesLinksPicturesVariablesAndTheIndex) {
  const QString path = MakeV2Project();
  ExpectOpened(path, u"IDS_MSG_MIGRATION_OK"_s);
  // Closes the project first, so the checks read what was stored in the file and not what the
  // module holds in memory.
  module->CloseProjectDatabase();

  EXPECT_EQ(Value(path, u"select Language from Project"_s).toString(), QString());
  // Links: jump, popup, macro with its "!", Internet address, jump into a window; the popup's jump back.
  EXPECT_EQ(Rows(path, u"select LinkFromCS, LinkToCS, LinkType, Window, HtmlPopupWidth from Links order by LinkID"_s),
            (QStringList{u"First|!ExecFile(x)|M||250"_s, u"First|http://example.com|I||250"_s,
                         u"First|Big|T|wide|250"_s, u"First|Other_Page|T||250"_s, u"First|Gloss|P||250"_s,
                         u"Gloss|First|T||250"_s}));

  rv::TCustomRichView view;
  ASSERT_TRUE(LoadPageDocument(view, Value(path, u"select RV from Topics where ContextString='First'"_s).toByteArray()));
  const rv::TCustomRVData& data = *view.RVData();
  const QString text = data.GetPlainText();
  // The markers are a step on the way from RTF to document, so one left in the text would mean
  // that its link, picture or object was not built.
  EXPECT_FALSE(text.contains(u"[$"_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"bmc"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"See Other page and Glossary and Run"_s)) << text.toStdString();
  QStringList linkTexts, controls;
  bool variableProtected = false;
  for (int i = 0; i < data.ItemCount(); ++i) {
    const int style = data.GetItemStyle(i);
    // Pictures and buttons are control items without text of their own, so they are recognised by
    // type and recorded with their class name.
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i))) {
      const rv::TStoredProperties props = rv::StoredPropertiesOf(*item->Control);
      QStringList values;
      // Keeps the four properties that identify a converted control. Their order is that of the
      // stored properties, and an empty value shows as nothing between two commas.
      for (const auto& [name, value] : props)
        if (name == u"Caption"_s || name == u"Macro"_s || name == u"HHType"_s || name == u"ImageName"_s)
          values << value.String;
      controls << item->Control->ClassName() + u':'  + values.join(u',');
      continue;
    }
    // Items with a negative style are not text and have no entry in TextStyles, so they must be
    // skipped before the lookup below.
    if (style < 0) continue;
    const rv::TFontInfo& font = view.Style()->TextStyles.at(style);
    if (font.Jump) linkTexts << data.GetItemText(i) + u'#' + data.GetItemTag(i);
    // Matches an item whose whole text is the variable's name. If the conversion left the name
    // inside a longer run, the flag would stay false.
    if (data.GetItemText(i) == u"MyVar"_s) variableProtected = font.Protection & rv::rvprModifyProtect;
  }
  // Items are read in text order while the tag is the LinkID, so "Other page" comes first with 4
  // and "Run" third with 1. Ids are given out by kind of link, not by position.
  EXPECT_EQ(linkTexts, (QStringList{u"Other page#4"_s, u"Glossary#5"_s, u"Run#1"_s, u"Site#2"_s, u"Big#3"_s}));
  EXPECT_EQ(controls, (QStringList{u"TtqHotImage:pic1.bmp"_s, u"TtqHotImage:pic.bmp"_s,
                                    u"TorvButton:Next,JumpId(\"next\")"_s, u"TorvButtonPanel:Related Topics,,Related Topics"_s}));
  EXPECT_TRUE(variableProtected);
  // The picture rows serve the conversion alone and are deleted once the pages hold real controls.
  EXPECT_EQ(Value(path, u"select count(*) from MigrateImages"_s).toInt(), 0);
  // The old text is emptied once the new document is stored; the failure test relies on exactly
  // this write.
  EXPECT_TRUE(Value(path, u"select Rtf from Topics where ContextString='First'"_s).toByteArray().isEmpty());
  // The fixed band is converted separately from the page's main text, and its [$END] marker must
  // be gone too.
  ASSERT_TRUE(LoadPageDocument(view, Value(path, u"select RVNonscroll from Topics where ContextString='First'"_s).toByteArray()));
  EXPECT_EQ(view.RVData()->GetPlainText().trimmed(), u"Title band"_s);
  // A heading without context string keeps its text for the author.
  EXPECT_FALSE(Value(path, u"select Rtf from Topics where Title='Chapter'"_s).toByteArray().isEmpty());

  // Stores: the page's WinHelp footnotes and macro survive; the project's option lines land where they belong.
  TPropertyStore page;
  page.LoadFromStoredBytes(Value(path, u"select Properties from Topics where ContextString='First'"_s).toByteArray());
  // Compares the first eight items, because the store may hold more than the old lines.
  EXPECT_EQ(page.Items().mid(0, 8), (QStringList{u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"footA"_s, u"footB"_s, u"Macro()"_s}));
  TPropertyStore project;
  project.LoadFromStoredBytes(Value(path, u"select Properties from Project"_s).toByteArray());
  for (const auto& [index, expected] : QList<std::pair<int, QString>>{{0, u"Yes"_s}, {7, u"L7"_s}, {8, u"L8"_s},
                                                                      {26, u"L26"_s}, {47, u"L7"_s}, {49, u"index.html"_s},
                                                                      {28, u"16777215"_s}, {10, QString()}})
    EXPECT_EQ(project.Item(index), expected) << index;

  // The index: plain keyword, master and its sub-keyword, each filed for the page.
  EXPECT_EQ(Rows(path, u"select k.Keyword, coalesce(p.Keyword, '') from Keys k left join Keys p on p.ID = k.ParentID "
                       "order by k.Keyword"_s),
            (QStringList{u"master|"_s, u"plain|"_s, u"sub|master"_s}));
  // The page is filed under the master keyword as well as under its sub-keyword, so two search
  // entries give three rows.
  EXPECT_EQ(Rows(path, u"select Keyword from KeysTopics where ContextString='First' order by Keyword"_s),
            (QStringList{u"master"_s, u"plain"_s, u"sub"_s}));

  // The variable's text became a document.
  rv::TCustomRichView variable;
  QByteArray stored = Value(path, u"select ReplaceWith from Variables"_s).toByteArray();
  ASSERT_TRUE(LoadPageDocument(variable, stored));
  EXPECT_EQ(variable.RVData()->GetPlainText().trimmed(), u"Acme Ltd"_s);

  // The copy taken first is the project as it was.
  const QString backup = QFileInfo(path).absolutePath() + u"/Old (version 2).mdb"_s;
  ASSERT_TRUE(QFileInfo::exists(backup));
  // The copy still has the mark that the conversion removes, so it was taken before that change.
  EXPECT_EQ(Value(backup, u"select Language from Project"_s).toString(), u"Migratev2"_s);
}

TEST_F(V2Migration, AFailurePartWayLeavesEverythingAsItWasAndTheNextOpeningConverts) {
  const QString path = MakeV2Project();
  // The database takes the first page's converted text and refuses the
  // second's: at most one page may have its old text emptied.
  ExecSqlite(path, u"CREATE UNIQUE INDEX one_converted ON Topics((Rtf IS NULL)) WHERE Rtf IS NULL"_s);
  ExpectOpened(path, u"IDS_MSG_MIGRATION_FAILED"_s);
  EXPECT_TRUE(Logged(u"MigrateDataFromV2 exception: "_s));
  module->CloseProjectDatabase();
  // The mark is still there, which is what makes the second opening below offer the conversion
  // again.
  EXPECT_EQ(Value(path, u"select Language from Project"_s).toString(), u"Migratev2"_s);
  // The first page had been converted before the second was refused, so finding its old text shows
  // that finished work was undone too.
  EXPECT_EQ(Value(path, u"select Rtf from Topics where ContextString='First'"_s).toByteArray(), QByteArray(kTopicRtf));
  EXPECT_TRUE(Value(path, u"select RV from Topics where ContextString='First'"_s).toByteArray().isEmpty());
  // Links, keywords and picture rows are changed in the same run as the pages, so they must all be
  // back at their starting counts.
  EXPECT_EQ(Value(path, u"select count(*) from Links"_s).toInt(), 0);
  EXPECT_EQ(Value(path, u"select count(*) from Keys"_s).toInt(), 0);
  EXPECT_EQ(Value(path, u"select count(*) from MigrateImages"_s).toInt(), 1);

  ExecSqlite(path, u"DROP INDEX one_converted"_s);
  // The second attempt starts from a new data module, with no state carried over from the failed
  // run.
  module = NewDm();
  ExpectOpened(path, u"IDS_MSG_MIGRATION_OK"_s);
  module->CloseProjectDatabase();
  EXPECT_EQ(Value(path, u"select Language from Project"_s).toString(), QString());
  // Six is the number an undisturbed conversion gives, so the failed attempt left no rows to be
  // doubled.
  EXPECT_EQ(Value(path, u"select count(*) from Links"_s).toInt(), 6);
  // Each attempt kept its own copy.
  EXPECT_TRUE(QFileInfo::exists(QFileInfo(path).absolutePath() + u"/Old (version 2) 2.mdb"_s));
}

// One input for the link step with the text and the row it should give. The "#" in expectedRtf
// stands for the LinkID, which is known only after the call.
struct TLinkCase {
  const char* rtf;
  const char* expectedRtf;  // "" : unchanged
  const char* linkRow;      // LinkToCS|LinkType|Window, "" : no row
};

TEST_F(V2Migration, HiddenTextTargetsBecomeLinkRowsAndMarkers) {
  const QString path = MakeProject(u"Links"_s);
  // No message boxes are queued, because a project without the mark opens without a conversion.
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  const TLinkCase cases[] = {
      {"{\\rtf1 no jumps here}", "", ""},
      {"{\\uldb Go}{\\v %Target}", "[$LINK#]{Go}[$END]", "Target|T|"},
      {"{\\uldb Go}{\\uldb\\v Dest>side}", "[$LINK#]{Go}[$END]", "Dest|T|side"},
      // Every hidden "*" target is read as a macro by the first pass.
      {"{\\uldb Go}{\\v *Star}", "[$LINK#]{Go}[$END]", "*Star|M|"},
      {"{\\uldb Web}{\\uldb\\v http://x.org}", "[$LINK#]{Web}[$END]", "http://x.org|I|"},
      {"{\\uldb Go}{\\v Far>win}", "[$LINK#]{Go}[$END]", "Far|T|"},
      {"{\\ul Pop}{\\v Up}", "[$LINK#]{Pop}[$END]", "Up|P|"},
      {"{\\uldb M}{\\v !Macro(1)}", "[$LINK#]{M}[$END]", "!Macro(1)|M|"},
  };
  for (const TLinkCase& c : cases) {
    SCOPED_TRACE(c.rtf);
    QStringList ids;
    // Returns the rewritten text and adds the id of each new link row to ids.
    const QByteArray out = MigrateLinksApril05(*module, c.rtf, u"From"_s, ids);
    // Text without a jump must come back byte for byte, with no row written.
    if (QByteArray(c.linkRow).isEmpty()) {
      EXPECT_EQ(out, QByteArray(c.rtf));
      EXPECT_TRUE(ids.isEmpty());
      continue;
    }
    // Stops the test here if there is no id, because ids.first() below needs one.
    ASSERT_EQ(ids.size(), 1);
    // With id 3, for example, "[$LINK#]{Go}[$END]" becomes "[$LINK3]{Go}[$END]" before the
    // comparison.
    EXPECT_EQ(out, QByteArray(c.expectedRtf).replace('#', ids.first().toLatin1()));
    // All cases share one project, so the row is fetched by its id and not by its position.
    EXPECT_EQ(Rows(path, u"select LinkToCS, LinkType, Window from Links where LinkID = "_s + ids.first()),
              QStringList{QString::fromLatin1(c.linkRow)});
  }
}

TEST_F(V2Migration, ATranslationLanguageIsConvertedOnceWithoutDoubledRowsAfterAFailure) {
  const QString path = MakeProject(u"Tr"_s);
  // The translated tables live in the language's own database.
  const QString language = QFileInfo(path).absolutePath() + u"/Tr_French.mdb"_s;
  {
    zdb::TADOConnection db;
    db.Open(path);
    // The value 47 marks the language as waiting for conversion. Success sets it to 0, and a
    // failed run must leave it at 47.
    db.Execute(u"INSERT INTO TranslatedProject (Project, TrLanguage, ImageIndex) VALUES ('Tr', 'French', 47)"_s);
    db.Execute(u"INSERT INTO Keys (ID, ParentID, Keyword) VALUES (1, 0, 'plain')"_s);
    db.Execute(u"INSERT INTO Keys (ID, ParentID, Keyword) VALUES (2, 0, 'master')"_s);
    // Only "plain" is filed for a page in the base index, which decides how many translated page
    // entries are expected later.
    db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('plain', 'First', 'First')"_s);
    db.Execute(u"INSERT INTO Windows (ID, Name, Title, HJump1Caption) VALUES (7, 'wide', 'Wide view', 'Next')"_s);
    // The id 5 is shared with the translated row below, and through it the base document is found
    // and stored as the original.
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, RV) "
               "VALUES (5, 0, 1, 'First', 'T', 'First', ?)"_s, {QByteArray("base document")});
    db.Execute(u"INSERT INTO Variables (Variable, ReplaceWith) VALUES ('MyVar', ?)"_s, {QByteArray("base variable")});
    db.Close();
    // Creates the language's file from the translation part of the schema; the connection was
    // closed above so that it can be opened on this second file.
    zdb::CreateDatabaseFromScript(language, zdb::SchemaScript(), {u"translation"_s});
    db.Open(language);
    // Original and translated keywords match by position: "plain" goes with "plat", and
    // "master:sub" with "maître:sous", whose part before the colon gives the master's translation.
    db.Execute(u"INSERT INTO TranslatedTopics (ID, TrLanguage, StatusIndex, TranslatedTitle, ContextString, Rtf, "
               "OriginalSearchKeys, TranslatedSearchKeys) VALUES (5, 'French', 1, 'Premier', 'First', ?, "
               "'plain; master:sub;', 'plat; maître:sous;')"_s,
               {QByteArray("{\\rtf1\\ansi Voir {\\uldb la page}{\\v First} et MyVar.\\par}")});
    db.Execute(u"INSERT INTO TranslatedVariables (ID, TrLanguage, StatusIndex, Variable, ReplaceWithTranslated) "
               "VALUES (1, 'French', 2, 'MyVar', ?)"_s, {QByteArray("Acme SA")});
    db.Execute(u"INSERT INTO TranslatedStrings (ID, TrLanguage, StatusIndex) VALUES (1, 'French', 0)"_s);
    db.Close();
  }
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  zdb::TADOConnection tr;
  tr.Open(language);

  // The language's database takes one translated keyword and refuses the
  // second, after the page was converted.
  ExecSqlite(language, u"CREATE UNIQUE INDEX one_keyword ON TranslatedKeys((TrLanguage IS NOT NULL))"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATION_FAILED"_s, Ok());
  // Called directly and not through opening, so just the result box is expected and no question
  // comes before it.
  EXPECT_FALSE(MigrateTranslationLanguageDataFromV2(*module, tr, u"French"_s));
  ExecSqlite(language, u"DROP INDEX one_keyword"_s);
  // A failed run must be undone in two databases: the mark lives in the project file, the keywords
  // and pages in the language file.
  EXPECT_EQ(Value(path, u"select ImageIndex from TranslatedProject"_s).toInt(), 47);
  EXPECT_EQ(Value(language, u"select count(*) from TranslatedKeys"_s).toInt(), 0);
  EXPECT_FALSE(Value(language, u"select Rtf from TranslatedTopics"_s).toByteArray().isEmpty());

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATION_OK"_s, Ok());
  ASSERT_TRUE(MigrateTranslationLanguageDataFromV2(*module, tr, u"French"_s));
  EXPECT_EQ(Value(path, u"select ImageIndex from TranslatedProject"_s).toInt(), 0);
  // Each base keyword once; the page's translated keywords carried over, the sub-keyword's master by its part before ":".
  EXPECT_EQ(Rows(language, u"select KeywordOriginal, KeywordTranslated, StatusIndex, TrRevision from TranslatedKeys order by ID"_s),
            (QStringList{u"plain|plat|2|1.0"_s, u"master|maître|2|1.0"_s}));
  // "master" has no page entry in the base index, so one row is expected although two keywords
  // were translated.
  EXPECT_EQ(Rows(language, u"select KeywordOriginal, ContextString from TranslatedKeysTopics"_s), QStringList{u"plain|First"_s});
  // A window without a translation starts with the base texts in its translated fields, so the
  // title appears twice.
  EXPECT_EQ(Rows(language, u"select Name, OriginalTitle, TranslatedTitle, TranslatedHJump1Caption from TranslatedWindows where ID = 7"_s),
            QStringList{u"wide|Wide view|Wide view|Next"_s});
  EXPECT_EQ(Value(language, u"select RVOriginal from TranslatedTopics"_s).toByteArray(), QByteArray("base document"));
  // As with base pages, the old text is emptied once the new document is stored.
  EXPECT_TRUE(Value(language, u"select Rtf from TranslatedTopics"_s).toByteArray().isEmpty());
  rv::TCustomRichView view;
  ASSERT_TRUE(LoadPageDocument(view, Value(language, u"select RVTranslation from TranslatedTopics"_s).toByteArray()));
  EXPECT_EQ(view.RVData()->GetPlainText().trimmed(), u"Voir la page et MyVar."_s);
  tr.Close();
  // The translated page's jump gets its row in the project's own Links table, not in the language
  // file.
  EXPECT_EQ(Rows(path, u"select LinkFromCS, LinkToCS, LinkType from Links"_s), QStringList{u"First|First|T"_s});
  // The base variable is copied byte for byte as the original, while the translated text is turned
  // into a document.
  EXPECT_EQ(Value(language, u"select ReplaceWithOriginal from TranslatedVariables"_s).toByteArray(), QByteArray("base variable"));
  ASSERT_TRUE(LoadPageDocument(view, Value(language, u"select ReplaceWithTranslated from TranslatedVariables"_s).toByteArray()));
  EXPECT_EQ(view.RVData()->GetPlainText().trimmed(), u"Acme SA"_s);
  // Topics: one amber; windows: one red (new rows have no status); keys red; variables one green; strings one red.
  EXPECT_EQ(Rows(language, u"select TopicsR, TopicsA, TopicsG, VG, StringsR, IndexR, IndexG from TranslatedStatus"_s),
            QStringList{u"0|1|0|1|1|0|2"_s});
}

TEST_F(V2Migration, SubKeywordsOfTheSameNameOnTwoPagesGiveTwoRows) {
  const QString path = MakeProject(u"Index"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  // Calls the index step directly, once for each page, so the second call meets keywords the first
  // has already stored.
  MigrateIndex(*module, u"Tools:Hammer"_s, u"one"_s, u"One"_s);
  // Leading spaces are dropped and ";" separates entries, so this gives "Tools" with "Hammer"
  // under it, and "Nails" on its own.
  MigrateIndex(*module, u"  Tools:Hammer; Nails"_s, u"two"_s, u"Two"_s);
  // The top-level "Tools" is reused by the second page, while "Hammer" gets a second row.
  EXPECT_EQ(Rows(path, u"select Keyword from Keys order by ID"_s),
            (QStringList{u"Tools"_s, u"Hammer"_s, u"Hammer"_s, u"Nails"_s}));
  // Each page is filed under each of its keywords, masters included: two rows for "one" and three
  // for "two".
  EXPECT_EQ(Rows(path, u"select Keyword, ContextString from KeysTopics order by ContextString, Keyword"_s),
            (QStringList{u"Hammer|one"_s, u"Tools|one"_s, u"Hammer|two"_s, u"Nails|two"_s, u"Tools|two"_s}));
}

}  // namespace
}  // namespace zeruzi::test
