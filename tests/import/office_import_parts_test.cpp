// office_import_parts_test.cpp
//
// What the Office document import keeps of the author's work, on documents
// LibreOffice makes and converts back with the import's own converter run:
// links between the document's parts become page links (at the anchor they
// name) and links elsewhere keep the address written; vector pictures become
// PNG pictures of their size, or are named when they cannot be rendered;
// numbered lists restart, continue and start where the document has them,
// also across the pages the import cuts.
#include "import/office/office_import.h"
#include "import/office/office_metafiles.h"
#include "import/office/topic_markers.h"
#include "common/project_rows.h"
#include "office_fixtures.h"

#include "editing/anchors.h"
#include "pages/page_controls.h"
#include "pages/stored_page_container.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Sends small documents through the whole import and checks what reaches the project's database,
// its stored pages and its images folder. A source is written as RTF or flat ODT text, turned into
// another format by Convert where a test needs that, and loaded into a view by Read. Import then
// places the topic markers, cuts the view into pages of a fresh project and returns that project's
// path; Page reads a stored page back by its title. The expected page counts, titles and numbers
// all follow from the literal documents in the functions below, so those and the tests have to
// change together.
const QString kBegin = u"BEGIN TOPIC"_s;
const QString kIgnore = u"Ignore this Topic"_s;

// ASSERT_TRUE leaves only this helper when the file cannot be opened: the failure is recorded, but
// the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// source made into format by soffice, in source's own folder.
QString Convert(const QString& source, const char* format, const QString& profile) {
  QProcess run;
  // Both output channels are merged so that the readAll() in the exit code check also shows what
  // soffice wrote to its error channel.
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(u"soffice"_s, {u"--headless"_s, u"--norestore"_s, u"-env:UserInstallation=file://"_s + profile,
                            u"--convert-to"_s, QString::fromLatin1(format), u"--outdir"_s,
                            QFileInfo(source).absolutePath(), source});
  // The limit is two minutes, in milliseconds. A run that takes longer is recorded as a failure,
  // and the expected path is still returned.
  EXPECT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
  // The path is worked out from soffice's naming, not read from its output: docs/links.rtf made
  // into "docx" gives docs/links.docx. Nothing here checks that the file exists; a missing one
  // shows up when Read is called on it.
  return QFileInfo(source).absolutePath() + u'/' + QFileInfo(source).completeBaseName() + u'.' +
         QString::fromLatin1(format);
}

// Runs the two halves of the import's reading, the conversion to RTF and the loading of that RTF.
// The second runs only if the first succeeded, so error holds the message of the step that failed.
// The RTF lies in work, which is deleted on return, so the view must not need the file afterwards.
// A failure is recorded here, and the false result lets the test stop with ASSERT_TRUE before it
// uses a view that was not filled.
bool Read(const QString& path, rv::TCustomRichView& view) {
  QTemporaryDir work;
  QString rtf, error;
  if (!ConvertOfficeDocumentToRtf(OfficeConverterProgram(QString()), path, work.path(), rtf, error) ||
      !LoadOfficeRtf(rtf, view, error)) {
    ADD_FAILURE() << error.toStdString();
    return false;
  }
  return true;
}

using test::RowsFromProject;
using test::TemplateProject;

// What a stored page holds: its link tags, its anchors' names and the
// numbers its list markers show, in document order.
struct TStoredPage {
  // The numbers are the display strings of the markers, such as "5.", not counters.
  QStringList tags, anchors, numbers;
};

// Unpacks the stored bytes and loads them into a view of their own, with no other page around.
// What it finds was therefore stored in the page itself. If the bytes cannot be unpacked or
// loaded, the page comes back with empty lists, and a test sees missing tags or numbers instead of
// a crash.
TStoredPage ReadStored(const QByteArray& stored) {
  TStoredPage page;
  QBuffer packed;
  packed.setData(stored);
  packed.open(QIODevice::ReadOnly);
  auto plain = UnCompressStream(packed);
  if (!plain) return page;
  // The control classes are registered before the load, because a stored page can contain controls
  // that the loader has to create by class.
  RegisterPageControlClasses();
  RegisterTopicMarkerClass();
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  // Loading has to begin at the first byte, wherever the unpacking left the stream's position.
  plain->seek(0);
  if (!view.LoadRVFFromStream(*plain)) return page;
  view.Format();
  view.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    rv::TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Marker) page.numbers << static_cast<rv::TRVMarkerItemInfo*>(item)->DisplayString;
    const int styleNo = d->GetItemStyle(i);
    // A tag counts only on an item whose text style is a link style (Jump). Items that are not
    // text can have negative style numbers, which are ruled out before the lookup; value() gives a
    // default style for a number past the end.
    if (!item->Tag.isEmpty() && styleNo >= 0 && style.TextStyles.value(styleNo).Jump) page.tags << item->Tag;
    // Returning true keeps the walk going; the lists need the items up to the document's end.
    return true;
  });
  page.anchors = AnchorTexts(*view.RVData());
  return page;
}

class OfficeImportPartsTest : public ::testing::Test {
 protected:
  // FindPageBreaks has to run first: it puts the topic markers into the view, and
  // ImportOfficePages cuts at those markers. Both numbers are checked against pages, so a marker
  // lost between the two steps shows up. The view is changed by this, so a test that wants to look
  // at the document as it was read does so before calling Import.
  QString Import(rv::TCustomRichView& view, const QString& source, int pages) {
    EXPECT_EQ(FindPageBreaks(*view.RVData(), kBegin), pages);
    // The counter gives each call a folder of its own (p1, p2 and so on). QFile::copy does not
    // overwrite, so a second project in the same folder would fail.
    const QString project = TemplateProject(dir.filePath(u"p"_s + QString::number(++projects)));
    TOfficePagesRequest request;
    request.database = project;
    request.sourceFile = source;
    request.imagesFolder = QFileInfo(project).absolutePath() + u"/Images"_s;
    request.ignoreText = kIgnore;
    const TOfficePagesResult result = ImportOfficePages(view, request);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.pages, pages);
    return project;
  }
  TStoredPage Page(const QString& project, const QString& title) {
    zdb::TADOConnection db(nullptr, u"page"_s);
    db.Open(project);
    zdb::TADODataSet ds(nullptr, u"rv"_s);
    ds.SetConnection(&db);
    ds.SetCommandText(u"select RV from Topics where Title = '"_s + title + u"'"_s);
    ds.Open();
    // A title that no topic has gives an empty page, so a wrongly titled page fails in the
    // comparisons that follow.
    return ds.Eof() ? TStoredPage{} : ReadStored(ds.Fields(0).AsBytes());
  }

  QTemporaryDir dir;
  int projects = 0;
};

// Chapter One links to Chapter Two's heading, to a bookmark inside Chapter
// Two, to a web page, to a mail address and to a file beside the document;
// Chapter Two links back to the document's first heading. Word's unused
// bookmark stays out of the pages.
QByteArray LinksRtf() {
  // The bold paragraphs supply the page titles and the one \page makes two pages. The backslashes
  // are escaped twice, once for C++ and once for RTF: four in the source become two in the file,
  // which RTF reads as the single backslash of the field switch \l, a target inside the document.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
         "\\pard\\b {\\*\\bkmkstart intro}Chapter One{\\*\\bkmkend intro}\\b0\\par\n"
         "\\pard See {\\field{\\*\\fldinst HYPERLINK \\\\l \"second\"}{\\fldrslt the next chapter}}, "
         "{\\field{\\*\\fldinst HYPERLINK \\\\l \"detail\"}{\\fldrslt its detail}}, "
         "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/x\"}{\\fldrslt the site}}, "
         "{\\field{\\*\\fldinst HYPERLINK \"mailto:help@example.org\"}{\\fldrslt the desk}} and "
         "{\\field{\\*\\fldinst HYPERLINK \"other.pdf\"}{\\fldrslt the sheet}}.\\par\n"
         "\\page\\pard\\b {\\*\\bkmkstart second}Chapter Two{\\*\\bkmkend second}\\b0\\par\n"
         "\\pard Some text.\\par\\pard {\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}More text.\\par\n"
         "\\pard {\\*\\bkmkstart detail}The detail{\\*\\bkmkend detail} is here. Back to "
         "{\\field{\\*\\fldinst HYPERLINK \\\\l \"intro\"}{\\fldrslt the start}}.\\par}";
}

TEST_F(OfficeImportPartsTest, LinksBetweenTheDocumentsPartsBecomePageLinksAndOthersKeepTheirAddress) {
  const QString docs = dir.filePath(u"docs"_s);
  QDir().mkpath(docs);
  WriteFile(docs + u"/links.rtf"_s, LinksRtf());
  // The linked file is put beside the document, so the relative address other.pdf names something
  // that exists when soffice converts the source.
  WriteFile(docs + u"/other.pdf"_s, "%PDF-1.4\n");
  for (const char* format : {"docx", "odt"}) {
    SCOPED_TRACE(format);
    const QString source = Convert(docs + u"/links.rtf"_s, format, dir.filePath(u"profile"_s));
    rv::TRVStyle style;
    rv::TRichView view(nullptr, &style);
    ASSERT_TRUE(Read(source, view));
    const QString project = Import(view, source, 2);
    EXPECT_EQ(RowsFromProject(project, u"select LinkFromCS, LinkType, LinkToCS, Bookmark from Links order by LinkID"_s),
              (QStringList{u"ChapterOne|T|ChapterTwo|"_s, u"ChapterOne|T|ChapterTwo|detail"_s,
                           u"ChapterOne|I|https://example.org/x|"_s, u"ChapterOne|I|mailto:help@example.org|"_s,
                           u"ChapterOne|I|other.pdf|"_s, u"ChapterTwo|T|ChapterOne|"_s}));
    // Every link of the pages is one of those rows; only the anchor a link
    // reaches inside its page is an anchor of that page.
    const TStoredPage one = Page(project, u"Chapter One"_s), two = Page(project, u"Chapter Two"_s);
    EXPECT_EQ(one.tags.size(), 5);
    EXPECT_EQ(two.tags.size(), 1);
    // toInt() gives 0 for text that is not a number, so this also fails for a tag that still holds
    // an address or a bookmark name.
    for (const QString& tag : one.tags + two.tags) EXPECT_GT(tag.toInt(), 0) << tag.toStdString();
    EXPECT_TRUE(one.anchors.isEmpty());
    EXPECT_EQ(two.anchors, QStringList{u"detail"_s});
    // coalesce turns a null Bookmarks into an empty string, so both ways of having no bookmark
    // compare equal.
    EXPECT_EQ(RowsFromProject(project, u"select Title, coalesce(Bookmarks, '') from Topics order by ID"_s),
              (QStringList{u"Chapter One|"_s, u"Chapter Two|detail"_s}));
  }
}

// LibreOffice names a heading of its own documents by its text (and the
// import starts a page at every heading).
TEST_F(OfficeImportPartsTest, ALinkToAHeadingOfAnOdtDocumentFindsTheHeading) {
  const QString source = dir.filePath(u"head.fodt"_s);
  // The document has one page break, before Usage, and one real heading, Options. With the start
  // of the text that makes three pages: Start, Usage and Options. The link's target is written
  // "#Options|outline", the heading's text followed by the kind of target, and no bookmark of that
  // name exists in the document.
  WriteFile(source,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
            "<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
            "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
            "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
            "</style:style></office:automatic-styles>\n"
            "<office:body><office:text>\n"
            "<text:p><text:span text:style-name=\"B\">Start</text:span></text:p>\n"
            "<text:p>See <text:a xlink:type=\"simple\" xlink:href=\"#Options|outline\">the options</text:a>.</text:p>\n"
            "<text:p text:style-name=\"PB\"><text:span text:style-name=\"B\">Usage</text:span></text:p>\n"
            "<text:p>Some usage.</text:p>\n"
            "<text:h text:outline-level=\"2\">Options</text:h>\n"
            "<text:p>The options.</text:p>\n"
            "</office:text></office:body></office:document>\n");
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  ASSERT_TRUE(Read(source, view));
  // The heading starts a page of its own: the link opens that page.
  const QString project = Import(view, source, 3);
  EXPECT_EQ(RowsFromProject(project, u"select LinkFromCS, LinkType, LinkToCS, Bookmark from Links"_s),
            QStringList{u"Start|T|Options|"_s});
  EXPECT_EQ(Page(project, u"Start"_s).tags.size(), 1);
}

// A rectangle drawn as a Windows metafile (100 x 50 logical units) and as an
// enhanced metafile (200 x 100 device units), both filled with #3060C0.
QByteArray EmfRecords() {
  // Writes the records first and the header after them, because the header states the size of the
  // whole file. The four records take 24, 12, 24 and 20 bytes, so the size is 108 + 80 = 188. The
  // record count is 5 because the header is a record too, and there are 2 handles because index 0
  // is reserved and the brush takes index 1.
  QByteArray body, b;
  auto w32 = [](QByteArray& to, qint32 v) {
    for (int k = 0; k < 4; ++k) to.append(char((quint32(v) >> (8 * k)) & 0xFF));
  };
  auto rec = [&](int type, std::initializer_list<qint32> data) {
    w32(body, type);
    // A record's size includes its own type and size fields: RECTANGLE with four values is 8 + 4 *
    // 4 = 24 bytes. A wrong size would make a reader look for the next record in the wrong place.
    w32(body, 8 + 4 * int(data.size()));
    for (qint32 v : data) w32(body, v);
  };
  // The colour is stored with blue in the higher byte and red in the lowest, so 0x00C06030 is the
  // #3060C0 the tests look for.
  rec(39, {1, 0, 0x00C06030, 0});  // CREATEBRUSHINDIRECT
  rec(37, {1});                    // SELECTOBJECT
  rec(43, {0, 0, 200, 100});       // RECTANGLE
  rec(14, {0, 0, 20});             // EOF
  const int headerSize = 108;
  // The frame is in hundredths of a millimetre: 5292 x 2646 is about 200 x 100 pixels at 96 per
  // inch, the same as the bounds before it.
  for (qint32 v : {1, headerSize, 0, 0, 200, 100, 0, 0, 5292, 2646, 0x464D4520, 0x10000}) w32(b, v);
  w32(b, headerSize + int(body.size()));
  w32(b, 5);
  b.append(char(2)).append(char(0)).append(char(0)).append(char(0));  // handles, reserved
  for (qint32 v : {0, 0, 0, 1024, 768, 270, 203, 0, 0, 0, 270000, 203000}) w32(b, v);
  return b + body;
}

// The goal sizes are in twips, 15 to a pixel at 96 per inch: 1500 x 750 gives 100 x 50 and 3000 x
// 1500 gives 200 x 100, the sizes the rendering test expects. The words around the pictures matter
// as well, since a picture that cannot be rendered is named by its paragraph's text.
QByteArray MetafilesRtf() {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard\\b Drawings\\b0\\par\n"
         "\\pard Flow {\\pict\\wmetafile8\\picw3528\\pich1764\\picwgoal1500\\pichgoal750 " +
         test::RectangleWmf().toHex() + "} chart.\\par\n\\pard Plan {\\pict\\emfblip\\picw5292\\pich2646\\picwgoal3000\\pichgoal1500 " +
         EmfRecords().toHex() + "} view.\\par}";
}

// Collects the picture items in document order. The pointers still belong to data, so they are of
// use only while its items stay in place.
QList<rv::TRVGraphicItemInfo*> Pictures(rv::TCustomRVData& data) {
  QList<rv::TRVGraphicItemInfo*> pictures;
  data.ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (d->GetItem(i)->Kind() == rv::TRVItemKind::Picture)
      pictures << static_cast<rv::TRVGraphicItemInfo*>(d->GetItem(i));
    return true;
  });
  return pictures;
}

TEST_F(OfficeImportPartsTest, VectorPicturesBecomePngPicturesOfTheirSize) {
  WriteFile(dir.filePath(u"drawings.rtf"_s), MetafilesRtf());
  // The same drawings are taken once straight from the RTF and once after a round trip through
  // .docx, where LibreOffice has written them anew.
  for (const QString& source : {dir.filePath(u"drawings.rtf"_s), Convert(dir.filePath(u"drawings.rtf"_s), "docx",
                                                                         dir.filePath(u"profile"_s))}) {
    SCOPED_TRACE(source.toStdString());
    rv::TRVStyle style;
    rv::TRichView view(nullptr, &style);
    ASSERT_TRUE(Read(source, view));
    ASSERT_EQ(Pictures(*view.RVData()).size(), 2);
    QTemporaryDir work;
    // The list returned names the pictures that could not be rendered, so an empty one means both
    // were replaced.
    EXPECT_EQ(RenderOfficeMetafiles(OfficeConverterProgram(QString()), *view.RVData(), work.path()), QStringList{});
    const QList<QSize> sizes{{100, 50}, {200, 100}};
    // The pictures are collected again after the rendering, so the checks do not rely on item
    // pointers taken before it.
    const QList<rv::TRVGraphicItemInfo*> pictures = Pictures(*view.RVData());
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(pictures[k]->Graphic.ClassName, u"TPNGObject"_s);
      // (LibreOffice's own round trip may round by a pixel or two.)
      EXPECT_NEAR(pictures[k]->ImageWidth, sizes[k].width(), 2) << k;
      EXPECT_NEAR(pictures[k]->ImageHeight, sizes[k].height(), 2) << k;
      // The drawing itself, not a placeholder: the rectangle's colour in the middle.
      const QImage image = QImage::fromData(pictures[k]->Graphic.Data, "PNG");
      ASSERT_FALSE(image.isNull());
      const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
      EXPECT_EQ(middle.name(), u"#3060c0"_s) << k;
    }
    // The page stores the drawings as picture files of the images folder.
    const QString project = Import(view, source, 1);
    const QDir images(QFileInfo(project).absolutePath() + u"/Images"_s);
    const QStringList files = images.entryList(QDir::Files);
    // The images folder was made new for this project, so the two files in it can only come from
    // this import.
    EXPECT_EQ(files.size(), 2);
    for (const QString& f : files) {
      const QImage saved(images.filePath(f));
      ASSERT_FALSE(saved.isNull()) << f.toStdString();
      const QColor middle = saved.pixelColor(saved.width() / 2, saved.height() / 2);
      // The differences of the three channels are added up: a pixel of #3860C8 is off by 8 + 0 + 8
      // = 16 and passes, while a white or black one is far outside. The stored file gets this
      // margin; the rendered PNG above has to match exactly.
      EXPECT_LT(std::abs(middle.red() - 0x30) + std::abs(middle.green() - 0x60) + std::abs(middle.blue() - 0xC0), 24)
          << f.toStdString();
    }
  }
}

TEST_F(OfficeImportPartsTest, VectorPicturesThatCannotBeRenderedAreNamed) {
  WriteFile(dir.filePath(u"drawings.rtf"_s), MetafilesRtf());
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  ASSERT_TRUE(Read(dir.filePath(u"drawings.rtf"_s), view));
  QTemporaryDir work;
  // An empty program name means there is no converter to render with. Both pictures are then
  // listed, counted from 1 in document order, with their kind and their paragraph's text. The
  // blanks on either side of the picture, in "Flow " and " chart.", come out as one.
  const QStringList left = RenderOfficeMetafiles(QString(), *view.RVData(), work.path());
  EXPECT_EQ(left, (QStringList{u"picture 1 (a Windows metafile) in \"Flow chart.\""_s,
                               u"picture 2 (an enhanced metafile) in \"Plan view.\""_s}));
  EXPECT_TRUE(UnrenderedMetafilesText(left).contains(u"\n- picture 2 (an enhanced metafile) in \"Plan view.\""_s));
  // The pictures that were not rendered stay in the document as the metafiles they were, so
  // nothing of the author's is dropped.
  for (rv::TRVGraphicItemInfo* p : Pictures(*view.RVData())) EXPECT_EQ(p->Graphic.ClassName, u"TMetafile"_s);
}

// Lists that restart, continue an earlier list, start at 5, and go on past
// a page break into the next page.
QByteArray ListsFodt() {
  // The numbers follow from the list attributes. Alpha and Beta are 1 and 2; Gamma and Delta are
  // in a list that continues nothing and begin again at 1 and 2. Epsilon continues l1 and is 3.
  // Zeta has the start value 5, Eta is 6, and Theta, on the next page, continues l5 and is 7.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
         "<office:styles><text:list-style style:name=\"Num\"><text:list-level-style-number text:level=\"1\" "
         "style:num-format=\"1\" style:num-suffix=\".\"/></text:list-style></office:styles>\n"
         "<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
         "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
         "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
         "</style:style></office:automatic-styles>\n"
         "<office:body><office:text>\n"
         "<text:p><text:span text:style-name=\"B\">Steps</text:span></text:p>\n"
         "<text:list text:style-name=\"Num\" xml:id=\"l1\"><text:list-item><text:p>Alpha</text:p></text:list-item>"
         "<text:list-item><text:p>Beta</text:p></text:list-item></text:list>\n"
         "<text:p>Again:</text:p>\n"
         "<text:list text:style-name=\"Num\"><text:list-item><text:p>Gamma</text:p></text:list-item>"
         "<text:list-item><text:p>Delta</text:p></text:list-item></text:list>\n"
         "<text:p>Continued:</text:p>\n"
         "<text:list text:style-name=\"Num\" text:continue-list=\"l1\"><text:list-item><text:p>Epsilon</text:p>"
         "</text:list-item></text:list>\n"
         "<text:p>From five:</text:p>\n"
         "<text:list text:style-name=\"Num\" xml:id=\"l5\"><text:list-item text:start-value=\"5\"><text:p>Zeta</text:p>"
         "</text:list-item><text:list-item><text:p>Eta</text:p></text:list-item></text:list>\n"
         "<text:p text:style-name=\"PB\"><text:span text:style-name=\"B\">More steps</text:span></text:p>\n"
         "<text:list text:style-name=\"Num\" text:continue-list=\"l5\"><text:list-item><text:p>Theta</text:p>"
         "</text:list-item></text:list>\n"
         "</office:text></office:body></office:document>\n";
}

TEST_F(OfficeImportPartsTest, NumberedListsRestartContinueAndStartWhereTheDocumentDoes) {
  WriteFile(dir.filePath(u"lists.fodt"_s), ListsFodt());
  const QString docx = Convert(dir.filePath(u"lists.fodt"_s), "docx", dir.filePath(u"profile"_s));
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  ASSERT_TRUE(Read(docx, view));
  // The numbers are gathered from the whole document before Import cuts it, so a mistake in
  // reading the lists can be told from one made by the cutting.
  QStringList shown;
  view.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (d->GetItem(i)->Kind() == rv::TRVItemKind::Marker)
      shown << static_cast<rv::TRVMarkerItemInfo*>(d->GetItem(i))->DisplayString;
    return true;
  });
  EXPECT_EQ(shown, (QStringList{u"1."_s, u"2."_s, u"1."_s, u"2."_s, u"3."_s, u"5."_s, u"6."_s, u"7."_s}));
  // The page after the break goes on at 7.
  const QString project = Import(view, docx, 2);
  EXPECT_EQ(Page(project, u"Steps"_s).numbers,
            (QStringList{u"1."_s, u"2."_s, u"1."_s, u"2."_s, u"3."_s, u"5."_s, u"6."_s}));
  // Theta is alone on its page, and the page is loaded without the one before it, so the 7 has to
  // be stored with the page: counting its own items would give 1.
  EXPECT_EQ(Page(project, u"More steps"_s).numbers, QStringList{u"7."_s});
}

}  // namespace
}  // namespace zeruzi
