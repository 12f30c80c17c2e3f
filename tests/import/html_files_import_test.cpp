// html_files_import_test.cpp
//
// The HTML files import into projects made from the template: titles from
// title elements or file names, context strings from file names, pictures
// copied, links between the imported files, the first heading moved into the
// non-scrolling region, and a file that cannot be read or a cancel leaving
// only whole pages.
#include "import/htmlfiles/html_files_import.h"

#include "editing/anchors.h"
#include "pages/stored_page_container.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Creates missing parent folders first, since QFile can't make them itself. Opening with WriteOnly
// empties an existing file, so a second call with the same path replaces the content. A failed
// ASSERT here returns from this helper only; the calling test is marked failed but carries on.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QString NewProject(const QString& folder) {
  QDir().mkpath(folder + u"/Images"_s);
  const QString path = folder + u"/p.mdb"_s;
  EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, path));
  // QFile::copy carries the source's permissions over, so a read-only template would give a
  // database that the import could not write to.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  return path;
}

// Turns a stored document into comparable text by unpacking it, loading it into a RichView and
// taking its plain text. simplified() folds line breaks and runs of spaces into single spaces, so
// the tests can compare against one-line strings. A failed unpack or load gives "<unreadable>",
// which keeps a broken document distinct from an empty one.
QString DocumentText(const QByteArray& stored) {
  QBuffer packed;
  packed.setData(stored);
  packed.open(QIODevice::ReadOnly);
  auto plain = UnCompressStream(packed);
  if (!plain) return u"<unreadable>"_s;
  // The style is declared before the view that points to it, so it is destroyed after the view.
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  plain->seek(0);
  return view.LoadRVFFromStream(*plain) ? view.RVData()->GetPlainText().simplified() : u"<unreadable>"_s;
}

struct TRow {
  QString title, contextString, body, nonscroll;
  int sequence = 0, helpId = 0;
};

// Reads the pages back through a connection of its own, so the tests see what is stored in the
// database and not what the import reports. Sorting by Sequence, with ID breaking ties, puts
// imported pages after those already there, which is why tests index from the old row count or
// from the end.
QList<TRow> Topics(const QString& database) {
  QList<TRow> rows;
  zdb::TADOConnection db(nullptr, u"look"_s);
  db.Open(database);
  zdb::TADODataSet ds(nullptr, u"rows"_s);
  ds.SetConnection(&db);
  ds.SetCommandText(u"select Title, ContextString, RV, RVNonscroll, Sequence, HelpID from Topics order by Sequence, ID"_s);
  ds.Open();
  // Fields are read by position, so the numbers must follow the column order of the select above.
  for (; !ds.Eof(); ds.Next())
    rows << TRow{ds.Fields(0).AsString(), ds.Fields(1).AsString(), DocumentText(ds.Fields(2).AsBytes()),
                 DocumentText(ds.Fields(3).AsBytes()), ds.Fields(4).AsInteger(), ds.Fields(5).AsInteger()};
  return rows;
}

// Writes each link as type, space, source>target#bookmark, for example "T intro>intro1#part". The
// '#' is there even when the bookmark is empty, so a link to a whole page ends in '#'. LinkID
// order keeps the list stable for exact comparison.
QStringList Links(const QString& database) {
  QStringList rows;
  zdb::TADOConnection db(nullptr, u"links"_s);
  db.Open(database);
  zdb::TADODataSet ds(nullptr, u"rows"_s);
  ds.SetConnection(&db);
  ds.SetCommandText(u"select LinkType, LinkFromCS, LinkToCS, Bookmark from Links order by LinkID"_s);
  ds.Open();
  for (; !ds.Eof(); ds.Next())
    rows << ds.Fields(0).AsString() + u' ' + ds.Fields(1).AsString() + u'>' + ds.Fields(2).AsString() + u'#' +
                ds.Fields(3).AsString();
  return rows;
}

// A mixed-case name is split at its capitals and put in upper case: myPageName gives MY PAGE NAME.
// Names that contain a space or are all capitals stay as they are. In page2.old.htm everything
// from the first dot goes and the digit is split off, giving PAGE 2. Folders in the path are
// ignored.
TEST(HtmlFilesImport, TitleFromTheFileName) {
  const struct {
    const char* file;
    const char* title;
  } cases[] = {
      {"myPageName.htm", "MY PAGE NAME"}, {"introduction.htm", "INTRODUCTION"}, {"intro.html", "INTRO"},
      {"my page.htm", "my page"},         {"README.htm", "README"},             {"page2.old.htm", "PAGE 2"},
      {"/some/folder/aB.htm", "A B"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TitleFromHtmlFileName(QString::fromUtf8(c.file)), QString::fromUtf8(c.title)) << c.file;
}

// The title element wins, whatever the case of its tag, and its entities are decoded. A title
// holding just a non-breaking space counts as empty, and one that is never closed is not used;
// both fall back to the file name.
TEST(HtmlFilesImport, TitleElementFirstElseTheFileName) {
  QTemporaryDir dir;
  const struct {
    const char* file;
    const char* html;
    const char* title;
  } cases[] = {
      {"a.htm", "<html><head><TITLE>Getting &amp; started</TITLE></head><body>x</body></html>", "Getting & started"},
      {"b.htm", "<html><head><title>&nbsp;</title></head><body>x</body></html>", "B"},
      {"myPageName.htm", "<p>no head</p>", "MY PAGE NAME"},
      {"c.htm", "<title>Opened but never closed", "C"},
  };
  for (const auto& c : cases) {
    Write(dir.filePath(QString::fromUtf8(c.file)), c.html);
    EXPECT_EQ(GetTitleForHtmlFile(dir.filePath(QString::fromUtf8(c.file))), QString::fromUtf8(c.title)) << c.file;
  }
  // A file that does not exist gives an empty title, not NONE from its name, so callers can tell
  // it apart from a page without a title.
  EXPECT_EQ(GetTitleForHtmlFile(dir.filePath(u"none.htm"_s)), QString());
}

// Gives every test its own temporary folder with HTML sources and a fresh project, so no test sees
// pages imported by another.
class HtmlFilesImportTest : public ::testing::Test {
 protected:
  // Writes three pages whose details the tests depend on. intro.htm and intro.html share a base
  // name, so their context strings collide. A failed ASSERT in SetUp makes GoogleTest skip the
  // test body.
  void SetUp() override {
    src = dir.filePath(u"html"_s);
    project = NewProject(dir.filePath(u"project"_s));
    images = dir.filePath(u"project/Images"_s);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QDir().mkpath(src + u"/pics"_s);
    ASSERT_TRUE(picture.save(src + u"/pics/red.png"_s));
    // The three links cover three outcomes: a page in the same import with an anchor, a web
    // address, and other.htm, which is not imported and so must leave no row in Links. The picture
    // sits in a subfolder, while its copy is expected directly in Images.
    Write(src + u"/intro.htm"_s,
          "<html><body><h1>Welcome</h1><p>First page <a href=\"intro.html#part\">on</a>, "
          "<a href=\"https://example.org/\">web</a>, <a href=\"other.htm\">gone</a>.</p>"
          "<p><img src=\"pics/red.png\" width=8 height=6></p></body></html>");
    Write(src + u"/intro.html"_s,
          "<html><head><title>Second</title></head><body><h2>Second heading</h2><p>Second text</p></body></html>");
    Write(src + u"/myPageName.htm"_s, "<html><body><p>Only one paragraph</p></body></html>");
  }

  // Titles are read from the files on disk, so those must be written before this is called.
  // moveFirstHeading keeps its default, which EachFileBecomesATopicAtTheEndOfTheContents relies on
  // being on; tests that want the heading in the body switch it off.
  THtmlFilesImportRequest Request() const {
    THtmlFilesImportRequest request;
    request.folder = src;
    request.database = project;
    request.imagesFolder = images;
    // The order matters: intro.htm comes first and takes the context string intro, which leaves
    // intro1 for intro.html.
    for (const char* name : {"intro.htm", "intro.html", "myPageName.htm"}) {
      const QString file = QString::fromUtf8(name);
      request.files << THtmlFileToImport{file, GetTitleForHtmlFile(src + u'/' + file)};
    }
    return request;
  }

  // QTemporaryDir deletes its folder when the fixture is destroyed, taking the sources, the
  // database and the images with it.
  QTemporaryDir dir;
  QString src, project, images;
};

TEST_F(HtmlFilesImportTest, EachFileBecomesATopicAtTheEndOfTheContents) {
  // The template may bring pages of its own, so the new ones are counted from here instead of from
  // zero.
  const int before = int(Topics(project).size());
  const THtmlFilesImportResult result = ImportHtmlFiles(Request());
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(result.pages, 3);
  EXPECT_EQ(result.pictures, 1);
  const QList<TRow> rows = Topics(project);
  ASSERT_EQ(int(rows.size()), before + 3);
  const TRow& intro = rows[before];
  const TRow& second = rows[before + 1];
  const TRow& single = rows[before + 2];
  EXPECT_EQ(intro.title, u"INTRO"_s);
  EXPECT_EQ(intro.contextString, u"intro"_s);
  EXPECT_EQ(second.title, u"Second"_s);
  EXPECT_EQ(second.contextString, u"intro1"_s);
  EXPECT_EQ(single.title, u"MY PAGE NAME"_s);
  EXPECT_EQ(single.contextString, u"myPageName"_s);
  EXPECT_LT(intro.sequence, second.sequence);
  EXPECT_LT(second.sequence, single.sequence);
  // Pages must not share a help ID, even when their file names differ only in the extension.
  EXPECT_NE(intro.helpId, second.helpId);
  // The first heading heads the page; the body keeps the rest.
  EXPECT_EQ(intro.nonscroll, u"Welcome"_s);
  EXPECT_FALSE(intro.body.contains(u"Welcome"_s)) << intro.body.toStdString();
  EXPECT_TRUE(intro.body.contains(u"First page"_s)) << intro.body.toStdString();
  EXPECT_EQ(second.nonscroll, u"Second heading"_s);
  // A page of one paragraph keeps it as its body.
  EXPECT_EQ(single.nonscroll, QString());
  EXPECT_EQ(single.body, u"Only one paragraph"_s);
  EXPECT_TRUE(QFileInfo::exists(images + u"/red.png"_s));
  // The link written as intro.html#part must point to intro1, the context string that file
  // received, and not to intro. The list is compared whole, so a row for the link to other.htm
  // would fail the test.
  EXPECT_EQ(Links(project), (QStringList{u"T intro>intro1#part"_s, u"I intro>https://example.org/#"_s}));
}

// What a page's HTML says beyond its text: its named anchors become the
// page's anchor controls (listed in Bookmarks), its style classes its look,
// its body background the page's own background picture, and each page is
// found in the index by its title.
TEST_F(HtmlFilesImportTest, AnchorsClassesBackgroundAndAnIndexEntryPerPage) {
  QImage tile(4, 4, QImage::Format_RGB32);
  tile.fill(Qt::yellow);
  ASSERT_TRUE(tile.save(src + u"/pics/tile.png"_s));
  Write(src + u"/styled.htm"_s,
        "<html><head><title>Styled</title><style>P.Note {color: red; font-size: 14pt}\r\n"
        ".Wide {text-align: center}</style></head><body background=\"pics/tile.png\">"
        "<p>Lead <a href=\"#part2\">down</a></p><p class=Note>Red text</p>"
        "<p class=\"Wide\"><a name=\"part2\">Centred</a> words</p>"
        "<table><tr><td><a name=\"incell\"></a>Cell text</td></tr></table></body></html>");
  THtmlFilesImportRequest request = Request();
  // With the heading move off, all the page's text stays in RV, the one document column this test
  // loads.
  request.moveFirstHeading = false;
  // The second file is given no title; the index entry checked at the end shows that the import
  // then takes one from the file name.
  request.files = {THtmlFileToImport{u"styled.htm"_s, u"Styled"_s}, THtmlFileToImport{u"myPageName.htm"_s, {}}};
  ASSERT_TRUE(ImportHtmlFiles(request).ok);

  zdb::TADOConnection db(nullptr, u"styled"_s);
  db.Open(project);
  zdb::TADODataSet ds(nullptr, u"rows"_s);
  ds.SetConnection(&db);
  ds.SetCommandText(u"select RV, Bookmarks, Properties from Topics where ContextString = 'styled'"_s);
  ds.Open();
  ASSERT_FALSE(ds.Eof());
  // Bookmarks holds one anchor per line, separated by CR LF, in document order, and includes the
  // anchor inside the table cell.
  EXPECT_EQ(ds.Fields(1).AsString(), u"part2\r\nincell"_s);
  TPropertyStore properties;
  properties.LoadFromStoredBytes(ds.Fields(2).AsBytes());
  EXPECT_EQ(properties.Item(PageProp::OverrideBackImage), u"Yes"_s);
  EXPECT_EQ(properties.Item(PageProp::BackImage), u"tile.png"_s);
  EXPECT_TRUE(QFileInfo::exists(images + u"/tile.png"_s));

  QBuffer packed;
  packed.setData(ds.Fields(0).AsBytes());
  packed.open(QIODevice::ReadOnly);
  auto plain = UnCompressStream(packed);
  ASSERT_TRUE(plain);
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  plain->seek(0);
  ASSERT_TRUE(view.LoadRVFFromStream(*plain));
  // The anchor in the table cell must be found too, although the loop below visits just the
  // top-level items.
  EXPECT_EQ(AnchorTexts(*view.RVData()), (QStringList{u"part2"_s, u"incell"_s}));
  rv::TCustomRVData& data = *view.RVData();
  // The checks in the loop run only when the text is found, so without these flags a page that
  // lost its text would pass.
  bool sawRed = false, sawCentred = false;
  for (int i = 0; i < data.ItemCount(); ++i) {
    // Items that are not text, such as tables, have negative style numbers in RichView, which must
    // not be used as an index into TextStyles.
    if (data.GetItemStyle(i) < 0) continue;
    if (data.GetItemText(i).contains(u"Red text"_s)) {
      sawRed = true;
      EXPECT_EQ(style.TextStyles[data.GetItemStyle(i)].Color, rv::clRed);
      EXPECT_EQ(style.TextStyles[data.GetItemStyle(i)].Size, 14);
    }
    if (data.GetItemText(i).contains(u"Centred"_s)) {
      sawCentred = true;
      EXPECT_EQ(style.ParaStyles[data.GetItemPara(i)].Alignment, rv::rvaCenter);
    }
  }
  EXPECT_TRUE(sawRed && sawCentred);
  // The anchor stands in the line of the text it marked, not on a line of its own.
  EXPECT_TRUE(data.GetPlainText().contains(u"Centred words"_s)) << data.GetPlainText().toStdString();

  zdb::TADODataSet keys(nullptr, u"keys"_s);
  keys.SetConnection(&db);
  // The join lists an entry only if its keyword is in Keys as well as in KeysTopics, so a page
  // linked to a keyword that was never added would be missing here.
  keys.SetCommandText(u"select k.Keyword, k.ContextString from KeysTopics k join Keys on Keys.Keyword = k.Keyword "
                      u"order by k.ContextString"_s);
  keys.Open();
  QStringList entries;
  for (; !keys.Eof(); keys.Next()) entries << keys.Fields(0).AsString() + u'>' + keys.Fields(1).AsString();
  EXPECT_EQ(entries, (QStringList{u"MY PAGE NAME>myPageName"_s, u"Styled>styled"_s}));
}

TEST_F(HtmlFilesImportTest, WithoutTheOptionTheHeadingStaysInTheBody) {
  THtmlFilesImportRequest request = Request();
  request.moveFirstHeading = false;
  ASSERT_TRUE(ImportHtmlFiles(request).ok);
  const QList<TRow> rows = Topics(project);
  // Three pages were added at the end, so the third row from the end is intro.htm.
  EXPECT_TRUE(rows[rows.size() - 3].body.startsWith(u"Welcome"_s)) << rows[rows.size() - 3].body.toStdString();
  EXPECT_EQ(rows[rows.size() - 3].nonscroll, QString());
}

TEST_F(HtmlFilesImportTest, AFileThatCannotBeReadChangesNothing) {
  const int before = int(Topics(project).size());
  THtmlFilesImportRequest request = Request();
  // The missing file goes second, after intro.htm, which is readable and has a picture. The
  // unchanged page count and the absent red.png below show that nothing of that earlier page was
  // written either.
  request.files.insert(1, THtmlFileToImport{u"missing.htm"_s, u"Missing"_s});
  const THtmlFilesImportResult result = ImportHtmlFiles(request);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.contains(u"missing.htm"_s)) << result.error.toStdString();
  EXPECT_EQ(int(Topics(project).size()), before);
  EXPECT_FALSE(QFileInfo::exists(images + u"/red.png"_s));
}

TEST_F(HtmlFilesImportTest, CancelKeepsTheWholePagesWrittenSoFar) {
  const int before = int(Topics(project).size());
  THtmlFilesImportRequest request = Request();
  // Returning false from the callback asks the import to stop. Here it goes on while done is 0 or
  // 1 and stops at 2, so two of the three pages are kept.
  request.progress = [](const QString&, int done, int) { return done < 2; };
  const THtmlFilesImportResult result = ImportHtmlFiles(request);
  EXPECT_TRUE(result.cancelled);
  // A cancelled import is not ok although its pages stay, so callers must look at cancelled to
  // tell it from a failure.
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.pages, 2);
  EXPECT_EQ(int(Topics(project).size()), before + 2);
}

// Context strings already in the project count as taken. The first run uses intro and intro1, so
// the second moves on to intro2 and intro3, and myPageName becomes myPageName1.
TEST_F(HtmlFilesImportTest, ASecondImportOfTheSameFilesGetsFreeNames) {
  ASSERT_TRUE(ImportHtmlFiles(Request()).ok);
  ASSERT_TRUE(ImportHtmlFiles(Request()).ok);
  QStringList names;
  for (const TRow& row : Topics(project)) names << row.contextString;
  for (const char* name : {"intro", "intro1", "intro2", "intro3", "myPageName", "myPageName1"})
    EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << " in " << names.join(u", "_s).toStdString();
}

// Files named outside ASCII: the pages keep their titles, and their context
// strings (the names of their files and link targets in every output) are
// ASCII, so compilers and readers find them; a link between them follows.
TEST_F(HtmlFilesImportTest, FilesNamedOutsideAsciiGetAsciiContextStringsAndKeepTheirTitles) {
  // The title's bytes are split into two literals because b and e are hex digits: without the
  // break, the \x9c escape would swallow the start of "bersicht". The href is the percent-encoded
  // UTF-8 of Справка.htm, so the link resolves only if it is decoded before it is matched to a
  // file.
  Write(src + u"/Übersicht.htm"_s,
        "<html><head><meta charset=\"utf-8\"><title>\xc3\x9c""bersicht</title></head>"
        "<body><p>See <a href=\"%D0%A1%D0%BF%D1%80%D0%B0%D0%B2%D0%BA%D0%B0.htm\">help</a>.</p></body></html>");
  Write(src + u"/Справка.htm"_s, "<html><head><title>Help</title></head><body><p>Text</p></body></html>");
  Write(src + u"/漢字テスト.htm"_s,
        "<html><head><meta charset=\"utf-8\"><title>\xe6\xbc\xa2\xe5\xad\x97</title></head><body><p>x</p></body></html>");
  THtmlFilesImportRequest request;
  request.folder = src;
  request.database = project;
  request.imagesFolder = images;
  // The linking page comes before its target, so the target's context string has to be known, or
  // filled in later, when the link is stored.
  for (const QString& file : {u"Übersicht.htm"_s, u"Справка.htm"_s, u"漢字テスト.htm"_s})
    request.files << THtmlFileToImport{file, GetTitleForHtmlFile(src + u'/' + file)};
  const int before = int(Topics(project).size());
  ASSERT_TRUE(ImportHtmlFiles(request).ok);
  const QList<TRow> rows = Topics(project);
  ASSERT_EQ(int(rows.size()), before + 3);
  EXPECT_EQ(rows[before].title, u"Übersicht"_s);
  EXPECT_EQ(rows[before].contextString, u"Ubersicht"_s);
  // Cyrillic letters are transliterated, while an accented Latin letter just loses its mark, as Ü
  // becomes U in the row before.
  EXPECT_EQ(rows[before + 1].contextString, u"Spravka"_s);
  EXPECT_EQ(rows[before + 2].title, u"漢字"_s);
  // When no ASCII letters can be got from the name, the context string falls back to page; the
  // title keeps its own characters.
  EXPECT_EQ(rows[before + 2].contextString, u"page"_s);
  EXPECT_TRUE(Links(project).contains(u"T Ubersicht>Spravka#"_s)) << Links(project).join(u", "_s).toStdString();
}

// The manual's name that documentation tools put at the end of every page's
// title (Texinfo, Sphinx) is left out of the pages' titles; an ending only
// some share, or one that would leave a title empty, stays.
TEST(HtmlFileTitles, TheEndingEveryTitleSharesIsLeftOut) {
  struct TCase {
    const char* name;
    QStringList titles, expected;
  };
  // Each case holds the titles of one import and the full list expected back, in the same order.
  // The ending goes from all titles or from none: with Guide and Intro - Guide, cutting would
  // leave the first title empty, so both stay. Identical titles and a single title are also left
  // alone, since there the shared part cannot be told from the title itself.
  const QList<TCase> cases = {
      {"Texinfo",
       {u"Introduction (libffi: the portable foreign function interface library)"_s,
        u"Index (libffi: the portable foreign function interface library)"_s},
       {u"Introduction"_s, u"Index"_s}},
      {"Sphinx",
       {u"Concepts \u2014 aiosmtpd 1.4.3 documentation"_s, u"Handlers \u2014 aiosmtpd 1.4.3 documentation"_s},
       {u"Concepts"_s, u"Handlers"_s}},
      {"no separator", {u"First chapter"_s, u"Second chapter"_s}, {u"First chapter"_s, u"Second chapter"_s}},
      {"not all share it", {u"A - Guide"_s, u"B - Guide"_s, u"C"_s}, {u"A - Guide"_s, u"B - Guide"_s, u"C"_s}},
      {"one would be empty", {u"Guide"_s, u"Intro - Guide"_s}, {u"Guide"_s, u"Intro - Guide"_s}},
      {"all the same", {u"Manual (x)"_s, u"Manual (x)"_s}, {u"Manual (x)"_s, u"Manual (x)"_s}},
      {"one title", {u"Intro (Guide)"_s}, {u"Intro (Guide)"_s}},
  };
  for (const TCase& c : cases) EXPECT_EQ(WithoutSharedTitleEnd(c.titles), c.expected) << c.name;
}

}  // namespace
}  // namespace zeruzi
