// office_import_test.cpp
//
// The Office document import on documents LibreOffice makes: an RTF source of
// three bold-headed chapters split by page breaks, made into ".docx", ".odt"
// and ".doc" by soffice, converted back by the import's own converter run,
// read, given its topic markers, and cut into pages of a project made from
// the template. Also the title search and the marker placing on documents
// built item by item, and a converter that is missing or cancelled.
#include "import/office/office_import.h"
#include "import/office/topic_markers.h"

#include "app/charsets.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "pages/stored_page_container.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/process.h"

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

// Checks the import from the office file to the rows in Topics, and its parts on their own.
// SetUpTestSuite has soffice make the chapters document in three formats, once for the suite; the
// tests convert and load these with Read, place the markers with FindPageBreaks and hand the view
// to ImportOfficePages, in that order. StoredText then reads a stored page back. The tests at the
// end need no converter: Build fills a view item by item, and the title search and the marker
// placing run on it directly.
const QString kBegin = u"BEGIN TOPIC"_s;
const QString kIgnore = u"Ignore this Topic"_s;

// A 4 x 3 red PNG, as RTF writes a picture.
QByteArray PngHex() {
  // The picture is only 4 x 3 pixels, far from the size at which the document shows it, so a page
  // that used the pixels instead of the stated size would be noticed.
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  image.save(&png, "PNG");
  return png.data().toHex();
}

QByteArray ChaptersRtf() {
  // Two \page breaks give three chapters, and the bold paragraph that opens a chapter is where its
  // title comes from. The picture is stated as 600 x 450 twips; at 15 twips to a pixel that is 40
  // x 30.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
         "\\pard\\b Chapter One\\b0\\par\\pard First chapter text.\\par\n"
         "\\page\\pard\\b Chapter Two\\b0\\par\\pard Second chapter text.\\par\n"
         "\\pard{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " +
         PngHex() +
         "}\\par\n"
         "\\page\\pard\\b Chapter Three\\b0\\par\\pard Third chapter text.\\par}";
}

QString NewProject(const QString& folder) {
  QDir().mkpath(folder + u"/Images"_s);
  const QString path = folder + u"/p.mdb"_s;
  // QFile::copy does not overwrite, so a test that needs several projects has to give each a
  // folder of its own.
  EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, path));
  // The copy takes over the template's permissions. Where the template is read-only, the project
  // would be too, and the import could not write to it, so the owner's write permission is added.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  return path;
}

// The stored document's text and whether a marker is left in it.
QString StoredText(const QByteArray& stored, bool* hasMarker = nullptr, QSize* pictureSize = nullptr) {
  QBuffer packed;
  packed.setData(stored);
  packed.open(QIODevice::ReadOnly);
  auto plain = UnCompressStream(packed);
  // This return, like the one after a failed load, leaves hasMarker and pictureSize as the caller
  // set them. A caller should therefore start with values that fail its check.
  if (!plain) return u"<unreadable>"_s;
  // The marker class has to be known to the loader before the load; otherwise a marker left in the
  // page could not be recognised afterwards.
  RegisterTopicMarkerClass();
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  plain->seek(0);
  if (!view.LoadRVFFromStream(*plain)) return u"<unreadable>"_s;
  // In a stored page a picture is a control, not a picture item. Topic markers are controls as
  // well and are passed over. If a page had several pictures, the size of the last one would
  // remain.
  if (pictureSize) {
    view.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      QString name, tag;
      rv::TRVControl* control = nullptr;
      rv::TRVVAlign va;
      if (d->GetControlInfo(i, name, control, va, tag) && control && !TopicMarkerAt(*d, i))
        *pictureSize = QSize(control->Width, control->Height);
      return true;
    });
  }
  if (hasMarker) {
    *hasMarker = false;
    view.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      *hasMarker = *hasMarker || TopicMarkerAt(*d, i);
      return true;
    });
  }
  // simplified() turns line breaks and runs of blanks into single blanks, so the expected texts
  // can be written on one line.
  return view.RVData()->GetPlainText().simplified();
}

// Gives the titles in marker order. kIgnore is passed along as the title that marks a topic as
// ignored.
QStringList Titles(const rv::TCustomRVData& data) {
  QStringList titles;
  for (const TTopicMarkerPlace& p : CollectTopicMarkers(data, kIgnore)) titles << p.title;
  return titles;
}

class OfficeImportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The documents of every format, made once by LibreOffice from the RTF source.
    folder = new QTemporaryDir;
    QFile source(folder->filePath(u"chapters.rtf"_s));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(ChaptersRtf());
    // Closing writes out what is still buffered, so soffice reads the complete file.
    source.close();
    for (const char* format : {"docx", "odt", "doc"}) {
      QProcess run;
      run.setProcessChannelMode(QProcess::MergedChannels);
      run.start(u"soffice"_s, {u"--headless"_s, u"--norestore"_s,
                                u"-env:UserInstallation=file://"_s + folder->filePath(u"profile"_s),
                                u"--convert-to"_s, QString::fromLatin1(format), u"--outdir"_s,
                                folder->filePath(u"docs"_s), source.fileName()});
      // Two minutes are allowed for each run.
      ASSERT_TRUE(run.waitForFinished(120000));
      ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    }
  }
  // Deleting the QTemporaryDir also removes the documents and the soffice profile on disk.
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  // Only the converted formats lie in docs; the RTF source is one level up, in the suite's folder,
  // and is addressed there directly.
  static QString Document(const char* format) {
    return folder->filePath(u"docs/chapters."_s + QString::fromLatin1(format));
  }

  // The document converted by the import's own converter run and read.
  bool Read(const QString& path, rv::TCustomRichView& view) {
    QTemporaryDir work;
    QString rtf, error;
    if (!ConvertOfficeDocumentToRtf(OfficeConverterProgram(QString()), path, work.path(), rtf, error)) {
      ADD_FAILURE() << error.toStdString();
      return false;
    }
    if (!LoadOfficeRtf(rtf, view, error)) {
      ADD_FAILURE() << error.toStdString();
      return false;
    }
    return true;
  }

  // Shared by the tests of the suite, which only read from it. What a test writes goes into dir,
  // which is new for each test.
  static QTemporaryDir* folder;
  QTemporaryDir dir;
};

QTemporaryDir* OfficeImportTest::folder = nullptr;

TEST_F(OfficeImportTest, EveryFormatGivesAMarkerPerChapterTitledWithItsHeading) {
  for (const char* format : {"docx", "odt", "doc", "rtf"}) {
    // "rtf" is the source itself, not a product of soffice, so it needs a path of its own here.
    const QString path = QString::fromLatin1(format) == u"rtf"_s ? folder->filePath(u"chapters.rtf"_s) : Document(format);
    rv::TRVStyle style;
    rv::TRichView view(nullptr, &style);
    ASSERT_TRUE(Read(path, view)) << format;
    // Two page breaks give three markers, because the start of the document gets one as well.
    EXPECT_EQ(FindPageBreaks(*view.RVData(), kBegin), 3) << format;
    EXPECT_EQ(Titles(*view.RVData()), (QStringList{u"Chapter One"_s, u"Chapter Two"_s, u"Chapter Three"_s})) << format;
    // The marker for the first page is the document's very first item, ahead of the heading it is
    // titled with.
    const TTopicMarker* first = TopicMarkerAt(*view.RVData(), 0);
    ASSERT_NE(first, nullptr) << format;
    EXPECT_EQ(first->Caption, u"<BEGIN TOPIC> \"Chapter One\""_s);
  }
}

TEST_F(OfficeImportTest, AnIgnoredMarkerJoinsItsTextToThePageBeforeAndPicturesBecomeFiles) {
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  ASSERT_TRUE(Read(Document("docx"), view));
  ASSERT_EQ(FindPageBreaks(*view.RVData(), kBegin), 3);
  const QList<TTopicMarkerPlace> places = CollectTopicMarkers(*view.RVData(), kIgnore);
  // Giving the second marker the ignore text as its title is what takes it out: it no longer
  // begins a page, so three markers give two pages and Chapter Two's text and picture go into
  // Chapter One.
  TopicMarkerAt(*view.RVData(), places[1].itemNo)->SetTitle(kIgnore, kBegin);

  const QString project = NewProject(dir.filePath(u"p"_s));
  TOfficePagesRequest request;
  request.database = project;
  request.imagesFolder = dir.filePath(u"p/Images"_s);
  request.ignoreText = kIgnore;
  const TOfficePagesResult result = ImportOfficePages(view, request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(result.pages, 2);
  EXPECT_EQ(result.pictures, 1);
  EXPECT_EQ(QDir(request.imagesFolder).entryList(QDir::Files).size(), 1);

  zdb::TADOConnection db(nullptr, u"look"_s);
  db.Open(project);
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  // The newest pages are read backwards, last one first, and prepend() below puts them in document
  // order again. The limit keeps out topics that may stand before them.
  rows.SetCommandText(u"select Title, ContextString, RV, PageType from Topics order by Sequence desc limit 2"_s);
  rows.Open();
  QStringList seen;
  for (; !rows.Eof(); rows.Next()) {
    // Starts as true on purpose: if the page cannot be read, StoredText leaves it alone and the
    // check for a leftover marker fails.
    bool marker = true;
    QSize picture;
    const QString text = StoredText(rows.Fields(2).AsBytes(), &marker, &picture);
    // The picture keeps the size the document gave it (600 x 450 twips).
    if (rows.Fields(0).AsString() == u"Chapter One"_s) { EXPECT_EQ(picture, QSize(40, 30)); }
    EXPECT_FALSE(marker) << rows.Fields(0).AsString().toStdString();
    EXPECT_EQ(rows.Fields(3).AsString(), u"T"_s);
    seen.prepend(rows.Fields(0).AsString() + u" | "_s + rows.Fields(1).AsString() + u" | "_s + text);
  }
  ASSERT_EQ(seen.size(), 2);
  // Only the beginning is compared, because the picture comes after this text and may add
  // something of its own to the plain text. Chapter Three has no picture and is compared in full.
  EXPECT_TRUE(seen[0].startsWith(u"Chapter One | ChapterOne | Chapter One First chapter text. Chapter Two Second chapter text."_s))
      << seen[0].toStdString();
  EXPECT_EQ(seen[1], u"Chapter Three | ChapterThree | Chapter Three Third chapter text."_s);
  rows.Close();
  // Each page is a keyword of its own title.
  zdb::TADODataSet keys(nullptr, u"keys"_s);
  keys.SetConnection(&db);
  keys.SetCommandText(u"select count(*) from KeysTopics where Keyword in ('Chapter One', 'Chapter Three')"_s);
  keys.Open();
  EXPECT_EQ(keys.Fields(0).AsInteger(), 2);
}

TEST_F(OfficeImportTest, AMissingOrCancelledConverterMakesNothing) {
  QTemporaryDir work;
  QString rtf, error;
  bool cancelled = false;
  // An empty program name stands for no converter found; the next call names a program that does
  // not exist. Either way the message has to name OfficeConverter.
  EXPECT_FALSE(ConvertOfficeDocumentToRtf(QString(), Document("odt"), work.path(), rtf, error));
  EXPECT_TRUE(error.contains(u"OfficeConverter"_s)) << error.toStdString();
  // Cleared so that the message of the call before cannot satisfy the next check.
  error.clear();
  EXPECT_FALSE(ConvertOfficeDocumentToRtf(dir.filePath(u"no-such-soffice"_s), Document("odt"), work.path(), rtf, error));
  EXPECT_TRUE(error.contains(u"OfficeConverter"_s)) << error.toStdString();
  // The flag is already set when the call begins, so the result does not depend on how fast
  // soffice runs. The last argument is what tells a cancelled run from a failed one, as both
  // return false.
  std::atomic_bool cancel{true};
  error.clear();
  EXPECT_FALSE(ConvertOfficeDocumentToRtf(OfficeConverterProgram(QString()), Document("odt"), work.path(), rtf, error,
                                          &cancel, &cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(QFileInfo::exists(work.filePath(u"out/chapters.rtf"_s)));
}

// A project without a language of its own takes the one the document states
// for its text: a French document made by LibreOffice, saved as .docx and
// .odt, and an RTF file with its default language. One that states none,
// and a project that has pages and a language, keep theirs.
TEST_F(OfficeImportTest, AProjectWithoutALanguageTakesTheDocumentsOwn) {
  // The UI text tables are filled before the language names are turned into codes and back below,
  // and they are freed when the test ends.
  QFile english(u":/translations/ENGLISH.txt"_s);
  ASSERT_TRUE(english.open(QIODevice::ReadOnly));
  CreateUITextTables();
  *SL_UI_TEXTS = ReadUITextResource(english.readAll());
  // The language stands only in the default paragraph style (fr, FR); the text itself carries
  // none. The import has to find it there after LibreOffice has written it as .docx and as .odt.
  QFile flat(dir.filePath(u"french.fodt"_s));
  ASSERT_TRUE(flat.open(QIODevice::WriteOnly));
  flat.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
      "<office:styles><style:default-style style:family=\"paragraph\">"
      "<style:text-properties fo:language=\"fr\" fo:country=\"FR\"/></style:default-style></office:styles>"
      "<office:body><office:text><text:p>Bonjour</text:p><text:p>Le texte.</text:p></office:text></office:body>"
      "</office:document>\n");
  flat.close();
  for (const char* format : {"docx", "odt"}) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(u"soffice"_s, {u"--headless"_s, u"--norestore"_s,
                              u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s), u"--convert-to"_s,
                              QString::fromLatin1(format), u"--outdir"_s, dir.filePath(u"docs"_s), flat.fileName()});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
  }
  // Written after the soffice runs, because opening a file does not create its folder and docs is
  // made by their --outdir.
  QFile rtf(dir.filePath(u"docs/french.rtf"_s));
  ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
  // \deflang1036 is the document's default language: 1036 is 0x040c, the code for French (France)
  // expected below.
  rtf.write("{\\rtf1\\ansi\\deff0\\deflang1036{\\fonttbl{\\f0 Arial;}}\\pard\\b Bonjour\\b0\\par\\pard Le texte.\\par}");
  rtf.close();
  // Reads the stored properties from the Project row and turns the language name in them into its
  // code, so the cases can compare codes.
  const auto languageOf = [](const QString& project) {
    zdb::TADOConnection db(nullptr, u"language"_s);
    db.Open(project);
    zdb::TADODataSet row(nullptr, u"project"_s);
    row.SetConnection(&db);
    row.SetCommandText(u"select Properties from Project"_s);
    row.Open();
    TPropertyStore properties;
    properties.LoadFromStoredBytes(row.Fields(0).AsBytes());
    return LanguageNameToLanguageCode(properties.Item(ProjectProp::HelpLanguage));
  };
  // The template's own value is measured, not written down. It must differ from French, or the
  // first three cases would pass even if the import changed nothing.
  const QString untouched = languageOf(NewProject(dir.filePath(u"template"_s)));
  ASSERT_NE(untouched, u"0x040c"_s);
  struct TCase {
    const char* name;
    QString document;
    bool projectHasPages;
    QString language;
  };
  // The last case uses the German code 0x0407, which is neither the document's language nor
  // something a French document could bring in, so finding it afterwards proves that the import
  // left it alone.
  const TCase cases[] = {
      {"docx", dir.filePath(u"docs/french.docx"_s), false, u"0x040c"_s},
      {"odt", dir.filePath(u"docs/french.odt"_s), false, u"0x040c"_s},
      {"rtf", dir.filePath(u"docs/french.rtf"_s), false, u"0x040c"_s},
      {"rtf stating none", folder->filePath(u"chapters.rtf"_s), false, untouched},
      {"a project with pages and a language", dir.filePath(u"docs/french.docx"_s), true, u"0x0407"_s},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString project = NewProject(dir.filePath(u"lang%1"_s.arg(++n)));
    rv::TRVStyle style;
    rv::TRichView view(nullptr, &style);
    ASSERT_TRUE(Read(c.document, view));
    ASSERT_GE(FindPageBreaks(*view.RVData(), kBegin), 1);
    TOfficePagesRequest request;
    request.database = project;
    request.sourceFile = c.document;
    request.ignoreText = kIgnore;
    // The first import gives the project its pages and, as in the cases before, may set the
    // language to French. The update then replaces that with the case's own language, and the
    // import after this block is the one being tested.
    if (c.projectHasPages) {
      const TOfficePagesResult first = ImportOfficePages(view, request);
      ASSERT_TRUE(first.ok) << first.error.toStdString();
      zdb::TADOConnection db(nullptr, u"settle"_s);
      db.Open(project);
      // The whole property store is read, one item is changed and the whole is written back, so
      // the project's other properties survive the update.
      db.Execute(u"UPDATE Project SET Properties = ?"_s, {[&] {
                   zdb::TADODataSet row(nullptr, u"p"_s);
                   row.SetConnection(&db);
                   row.SetCommandText(u"select Properties from Project"_s);
                   row.Open();
                   TPropertyStore properties;
                   properties.LoadFromStoredBytes(row.Fields(0).AsBytes());
                   properties.SetItem(ProjectProp::HelpLanguage, LanguageCodeToLanguageName(c.language));
                   return properties.ToStoredBytes();
                 }()});
    }
    const TOfficePagesResult result = ImportOfficePages(view, request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(languageOf(project), c.language);
  }
  FreeUITextTables();
}

// Documents built item by item: the title search and the marker placing.
struct TItem {
  const char* text;  // nullptr: a picture
  // Chooses text style 1, the bold one, instead of style 0; see Build.
  bool bold = false;
  // false puts the item into the same paragraph as the one before it.
  bool paraStart = true;
  bool pageBreak = false;
};

// Fills the view from the list and sets up the two text styles the items refer to. The number of
// styles is cut to one first, so that the bold one appended after it is certain to be number 1. A
// call with an empty list still sets up the styles, which the last test makes use of.
void Build(rv::TCustomRichView& view, std::initializer_list<TItem> items) {
  rv::TRVStyle& style = *view.Style();
  style.TextStyles.resize(1);
  rv::TFontInfo bold = style.TextStyles[0];
  bold.Style = rv::fsBold;
  style.TextStyles << bold;
  for (const TItem& i : items) {
    std::unique_ptr<rv::TCustomRVItemInfo> item;
    if (i.text) {
      item = std::make_unique<rv::TRVTextItemInfo>(QString::fromUtf8(i.text), i.bold ? 1 : 0);
    } else {
      auto picture = std::make_unique<rv::TRVGraphicItemInfo>();
      QImage image(2, 2, QImage::Format_RGB32);
      image.fill(Qt::green);
      picture->Graphic = rv::TRVGraphic::FromImage(image, rv::TRVGraphic::ClassForExtension(u"png"_s));
      item = std::move(picture);
    }
    // The item stores the opposite of paraStart: whether it goes on in the paragraph before it.
    item->SameAsPrev = !i.paraStart;
    item->PageBreakBefore = i.pageBreak;
    view.RVData()->AddItem(std::move(item));
  }
}

// Each case gives the items and the titles expected, one title for each marker. Bold text decides
// where there is some: "Real heading" wins over the bold blanks before it and the body after it.
// Without bold text the last item read gives the title, trimmed, so " plain text " becomes "plain
// text" and the page with "plain" and "more" becomes "more". A document that opens with a picture
// gets "Unknown Title" even though bold text follows.
TEST(TopicMarkers, TitlesAndPlaces) {
  const struct {
    const char* name;
    std::initializer_list<TItem> items;
    QStringList titles;
  } cases[] = {
      {"one plain paragraph: its last item's text", {{"Just some"}, {" plain text ", false, false}}, {u"plain text"_s}},
      {"a picture first", {{nullptr}, {"After the picture", true}}, {u"Unknown Title"_s}},
      {"bold blanks are passed over", {{"   ", true}, {"Real heading", true}, {"body"}}, {u"Real heading"_s}},
      {"no page break: one marker", {{"Title", true}, {"a"}, {"b"}, {"c"}}, {u"Title"_s}},
      {"two page breaks in a row",
       {{"One", true}, {"x"}, {"Two", true, true, true}, {"Three", true, true, true}, {"y"}},
       {u"One"_s, u"Two"_s, u"Three"_s}},
      {"a page break with no bold text after it", {{"One", true}, {"x"}, {"plain", false, true, true}, {"more"}},
       {u"One"_s, u"more"_s}},
  };
  for (const auto& c : cases) {
    rv::TRVStyle style;
    rv::TRichView view(nullptr, &style);
    Build(view, c.items);
    // FindPageBreaks changes the view, so it has to come before the titles and places are
    // collected.
    EXPECT_EQ(FindPageBreaks(*view.RVData(), kBegin), int(c.titles.size())) << c.name;
    EXPECT_EQ(Titles(*view.RVData()), c.titles) << c.name;
    // Each page-break item now follows its marker, which took the break.
    for (const TTopicMarkerPlace& p : CollectTopicMarkers(*view.RVData(), kIgnore)) {
      EXPECT_TRUE(view.RVData()->GetItem(p.itemNo)->IsParaStart()) << c.name;
      // The marker at the very start stands for the beginning of the document, not for a page
      // break, and is left out of this check.
      if (p.itemNo > 0) { EXPECT_TRUE(view.RVData()->GetItem(p.itemNo)->PageBreakBefore) << c.name; }
    }
  }
  rv::TRVStyle style;
  rv::TRichView single(nullptr, &style);
  Build(single, {{"only"}});
  // A document of a single item gets no marker at all, not even the one at the start.
  EXPECT_EQ(FindPageBreaks(*single.RVData(), kBegin), 0);  // nothing was read
}

TEST(TopicMarkers, ThirtyParagraphsWithoutBoldEndTheSearch) {
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  // Called with no items, only for its text styles: the late paragraph below is added with style
  // 1.
  Build(view, {});
  for (int i = 1; i <= 40; ++i) view.RVData()->AddNL(QString::number(i), 0, 0);
  // The bold paragraph is item 40, the last one, and lies inside the range passed to
  // FindTopicTitle. Only the limit on paragraphs keeps it from becoming the title; the plain text
  // reached last, "30", is taken instead.
  view.RVData()->AddNL(u"Late bold"_s, 1, 0);
  // The thirtieth paragraph after the start is the last looked at.
  EXPECT_EQ(FindTopicTitle(*view.RVData(), 0, view.RVData()->ItemCount() - 1), u"30"_s);
}

}  // namespace
}  // namespace zeruzi
