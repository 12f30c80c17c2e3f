// winhelp_round_trip_test.cpp
//
// A project whose topics have keywords, a heading, a browse sequence, a
// non-scrolling region, links to a topic and a popup, and a window of its own
// is compiled by the program's own WinHelp output; the sources it writes are
// imported into a second project made from the template and converted, and
// the second project must give back what the first one held.
#include "import/winhelp/winhelp_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include "app/plini.h"
#include "common/page_document.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "output/winhelp/winhelp_compiler.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "output/htmlhelp/page_controls.h"
#include "pages/tq_hot_image.h"
#include "store/property_indexes.h"
#include "store_fixture.h"
#include "common/project_rows.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Takes the first row of the result. A query without rows gives an empty string instead of an
// index out of range, so a row that is not there shows up as a failed comparison.
QString Value(const QString& path, const QString& sql) { return RowsFromProject(path, sql).value(0); }

// Gives one string for each row, with the columns joined by "|". Rows come in the order of the
// query, so queries that expect several rows need an "order by" to compare reliably.
QStringList Column(const QString& path, const QString& sql) { return RowsFromProject(path, sql); }

// A paragraph of text with one hyperlink (tagged with its Links row) in it.
QByteArray LinkedDocument(const QString& before, const QString& link, int linkId, const QString& after) {
  rv::TRichView view;
  rv::TFontInfo jump;
  jump.Jump = true;
  // The style belongs to this view, and its index marks the link item below. Loaded() later
  // recognises a link by the Jump flag of the item's style.
  const int jumpStyle = view.Style()->AddTextStyle(jump);
  rv::TCustomRVData& d = *view.RVData();
  d.AddNL(before, 0, 0);
  // Paragraph number -1 continues the current paragraph, so the three pieces of text read as one
  // line when loaded back.
  d.AddNL(link, jumpStyle, -1);
  // The tag goes on the item added last, which is the link. It is the LinkID as decimal text, so
  // it must match a row SetUp puts into Links: 1 for the topic link, 2 for the popup link.
  d.SetItemTag(d.ItemCount() - 1, QString::number(linkId));
  d.AddNL(after, 0, -1);
  view.Format();
  QByteArray stored;
  // EXPECT and not ASSERT, because gtest's fatal checks can't be used in a function that returns a
  // value. After a failure the bytes are returned as they are.
  EXPECT_TRUE(StorePageDocument(view, stored));
  return stored;
}

// The plain text and the hyperlink tags of a stored page document.
struct TLoaded {
  QString text;
  QStringList tags;
};
// Loads the bytes into a view of its own and reads back what LinkedDocument() put in. The tags
// come in document order, one for each text item that has a jump style.
TLoaded Loaded(const QByteArray& stored) {
  rv::TRichView view;
  EXPECT_TRUE(LoadPageDocument(view, stored));
  TLoaded loaded;
  // Runs of white space and line breaks become single spaces, so the tests compare the words and
  // not how the import split them into items or paragraphs.
  loaded.text = view.RVData()->GetPlainText().simplified();
  for (int i = 0; i < view.RVData()->ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = view.RVData()->GetItem(i);
    if (item->IsText() && view.Style()->TextStyles.value(item->StyleNo()).Jump)
      loaded.tags << view.RVData()->GetItemTag(i);
  }
  return loaded;
}

// Before each test the source project is filled, compiled to WinHelp and closed, and a second
// project is made as the target. A test thus starts with the written sources on disk, nothing
// imported yet and no project open in the module.
class WinHelpRoundTrip : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Lets the rich view load controls without their own classes; Pictures() then reads their
    // properties by name.
    rv::RegisterGenericControlClasses();
    source = MakeProject(u"Guide"_s);
    // The rows that came with the template go first, so the fixed ids below are free and the
    // counts in the tests cover just the pages inserted here.
    Exec(source, u"DELETE FROM Topics"_s);
    Exec(source, u"DELETE FROM Popups"_s);
    Exec(source, u"DELETE FROM Links"_s);
    Exec(source, u"DELETE FROM Keys"_s);
    Exec(source, u"DELETE FROM KeysTopics"_s);
    struct Row { int id, parent, seq; const char* title; const char* type; const char* cs; int help; const char* browse; };
    const Row rows[] = {
        {1, 0, 1, "Getting Started", "H", "GettingStarted", 10, ""},
        {2, 1, 1, "Introduction", "T", "Intro", 11, "3"},
        {3, 1, 2, "Installing the program", "T", "Setup", 12, "4"},
        {4, 0, 2, "Reference", "T", "Reference", 14, ""},
    };
    // A page with an empty browse text gets NULL for both browse columns, one with a number joins
    // the sequence 'tour'. Row 2 becomes ID 2, ParentID 1, Sequence 1, help id 11, BrowseName
    // 'tour', BrowseID 3. The texts are pasted between single quotes, so a title with an
    // apostrophe would break the statement.
    for (const Row& r : rows)
      Exec(source, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, "
                   "BrowseName, BrowseID, ModifiedDateTime) VALUES (%1, %2, %3, '%4', '%5', 9, '%6', %7, %8, %9, "
                   "'2026-12-01 10:00:00')"_s
                       .arg(r.id).arg(r.parent).arg(r.seq).arg(QLatin1String(r.title), QLatin1String(r.type),
                                                              QLatin1String(r.cs)).arg(r.help)
                       .arg(*r.browse ? u"'tour'"_s : u"NULL"_s, *r.browse ? QLatin1String(r.browse) : u"NULL"_s));
    Exec(source, u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (1, 'Term', 'Term', 20)"_s);
    // The LinkID values 1 and 2 are the tags given to LinkedDocument() below; change both
    // together.
    Exec(source, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (1, 'Reference', 'T', 'Intro')"_s);
    Exec(source, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (2, 'Term', 'P', 'Setup')"_s);
    Exec(source, u"DELETE FROM Windows WHERE Name <> 'Main'"_s);
    // The name, size and non-scrolling colour are compared again after the import, so other values
    // here need the same change in the round trip test.
    Exec(source, u"INSERT INTO Windows (Name, Title, Left, Top, Width, Height, BackColorScroll, BackColorNonscroll, "
                 "WAutoSizeHeight) VALUES ('wide', 'Wide Window', 10, 20, 600, 400, 16777215, 12632256, 0)"_s);
    struct Key { int id, parent; const char* keyword; const char* cs; };
    // Key 3 is a second-level keyword under key 2, "install". Key 5 uses "install" again for
    // another topic, to check that one keyword can lead to two topics.
    const Key keys[] = {{1, 0, "getting started", "Intro"}, {2, 0, "install", "Setup"}, {3, 2, "quickly", "Setup"},
                        {4, 0, "reference", "Reference"}, {5, 0, "install", "Reference"}};
    for (const Key& k : keys) {
      // Key 5 gets no Keys row because "install" already has one from key 2. The five entries
      // therefore make four Keys rows but five KeysTopics rows.
      if (k.id != 5)
        Exec(source, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (%1, %2, %1, '%3')"_s.arg(k.id).arg(
                         k.parent).arg(QLatin1String(k.keyword)));
      Exec(source, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('%1', '%2', 'x')"_s.arg(
                       QLatin1String(k.keyword), QLatin1String(k.cs)));
    }
    // The rows above were written by path; the documents below are binary and go in as bound
    // parameters through the open module. A fatal failure in SetUp keeps gtest from running the
    // test body.
    ASSERT_TRUE(module->OpenProjectDatabase(source, false));
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s,
                        {LinkedDocument(u"Welcome. See "_s, u"the reference"_s, 1, u" for details."_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 3"_s,
                        {LinkedDocument(u"Run the setup. A "_s, u"term"_s, 2, u" is explained."_s)});
    // Only this topic has a non-scrolling region, and its text differs from the scrolling one, so
    // a mix-up of the two regions would show.
    module->db->Execute(u"UPDATE Topics SET RVNonscroll = ? WHERE ID = 3"_s, {PageDocument(u"Setup band"_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 4"_s, {PageDocument(u"All the details."_s)});
    module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = 1"_s, {PageDocument(u"A word explained."_s)});
    // The tests rely on this name: the compiled files they look for are Guide.hpj, Guide001.rtf
    // and GuideP002.rtf.
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
    // Has to come after the documents above, because it replaces the one of topic 4, and before
    // the compile, so that the pictures reach the output.
    if (withPictures) AddPictures();
    TOutputRegistry outputs;
    // The registry holds this one output, under the same name that is passed to Compile() below.
    outputs.Add({u"winhelp"_s, [](TCompileSession& s) { return CompileWinHelpOutput(s); }});
    TCompileSession session(*module, outputs);
    session.FCommandLineFormat = u"winhelp"_s;
    const TCompileResult compiled = session.Compile(u"winhelp"_s);
    ASSERT_TRUE(compiled.ok) << compiled.message.toStdString();
    hpj = plIni.DirWinHelp + u"/Guide.hpj"_s;
    ASSERT_TRUE(QFileInfo::exists(hpj));
    // The tests open the target through this same module, so the source is closed first.
    module->CloseProjectDatabase();
    target = MakeProject(u"Back"_s, u"back"_s);
  }

  // Topic "Reference" gets pictures of the images folder: a PNG with
  // transparent parts shown smaller than it is, right-aligned, and a JPEG
  // inside a table cell.
  void AddPictures() {
    const QString images = plIni.DirSharedImages;
    QDir().mkpath(images);
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // Paints the left 20 of 40 columns red and leaves the rest transparent. At the shown width of
    // 20 the border falls at column 10, which lets the test check one pixel on each side.
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 30; ++y) clear.setPixelColor(x, y, Qt::red);
    ASSERT_TRUE(clear.save(images + u"/half.png"_s, "PNG"));
    QImage photo(24, 16, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    ASSERT_TRUE(photo.save(images + u"/cell.jpg"_s, "JPG"));
    // Takes the file's own size and the size on the page separately. For half.png these are 40x30
    // and 20x15, so the output has to scale it; for cell.jpg both are 24x16.
    const auto picture = [](const QString& name, const QSize& own, const QSize& shown, int alignment) {
      auto image = std::make_unique<TtqHotImage>();
      image->ImageName = name;
      image->ImageType = QFileInfo(name).suffix();
      image->ActualWidth = own.width();
      image->ActualHeight = own.height();
      image->Width = shown.width();
      image->Height = shown.height();
      image->WinHelpAlignment = alignment;
      image->Stretch = true;
      if (own != shown) image->HelpContext = 1;  // the author's size, kept on load
      return image;
    };
    rv::TRichView view;
    rv::TCustomRVData& d = *view.RVData();
    d.AddNL(u"All the details."_s, 0, 0);
    d.AddControl(u"HotImage"_s, picture(u"half.png"_s, {40, 30}, {20, 15}, 2), 0, rv::rvvaBaseline);
    auto item = std::make_unique<rv::TRVTableItemInfo>(1, 2);
    // The document takes ownership of the item in AddItem(), so a plain pointer is kept to fill
    // the cells afterwards.
    rv::TRVTableItemInfo* table = item.get();
    d.AddItem(std::move(item));
    table->Cells(0, 0)->Clear();
    table->Cells(0, 0)->AddNL(u"In a cell:"_s, 0, 0);
    table->Cells(0, 1)->Clear();
    table->Cells(0, 1)->AddControl(u"HotImage"_s, picture(u"cell.jpg"_s, {24, 16}, {24, 16}, 1), 0, rv::rvvaBaseline);
    view.Format();
    QByteArray stored;
    ASSERT_TRUE(StorePageDocument(view, stored));
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 4"_s, {stored});
  }

  // Imports the compiled sources into the target without a progress callback. The pages still hold
  // RTF afterwards; a test that wants page documents opens the target and calls
  // FinishWinHelpImport().
  TWinHelpImportResult Import() {
    TWinHelpImportRequest request;
    request.projectFile = hpj;
    request.database = target;
    request.imagesFolder = QFileInfo(target).absolutePath() + u"/Images"_s;
    request.title = WinHelpProjectTitle(hpj);
    return ImportWinHelpSources(request);
  }

  QString source, target, hpj;
  // SetUp() reads this, so a derived fixture must set it before calling the base SetUp().
  bool withPictures = false;
};

// The hot pictures of a stored page document, those of table cells too.
struct TPictureSeen {
  QString name;
  int alignment = 0;
  // The picture's own size as stored in ActualWidth and ActualHeight, not the size it is shown at.
  QSize size;
};
// Walks the items in document order and calls itself for each table cell, row by row, so a picture
// in a nested table is found too. Other kinds of items are passed over.
QList<TPictureSeen> Pictures(const rv::TCustomRVData& d) {
  QList<TPictureSeen> found;
  for (int i = 0; i < d.ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = d.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Control) {
      // Read by stored property names: these tests load controls without their own classes.
      const rv::TRVControl* control = static_cast<const rv::TRVControlItemInfo*>(item)->Control.get();
      if (control && control->ClassName() == u"TtqHotImage"_s)
        found << TPictureSeen{ControlText(*control, "ImageName"), int(ControlInt(*control, "WinHelpAlignment")),
                              QSize(int(ControlInt(*control, "ActualWidth")), int(ControlInt(*control, "ActualHeight")))};
    } else if (item->Kind() == rv::TRVItemKind::Table) {
      const auto* table = static_cast<const rv::TRVTableItemInfo*>(item);
      for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->ColCount(); ++c)
          if (const rv::TRVTableCellData* cell = table->Cells(r, c)) found << Pictures(*cell);
    }
  }
  return found;
}

class WinHelpPictureRoundTrip : public WinHelpRoundTrip {
 protected:
  void SetUp() override {
    // Must be set before the base SetUp() runs, since that one adds the pictures and compiles.
    withPictures = true;
    WinHelpRoundTrip::SetUp();
  }
};

// Every picture a topic names is a 24-bit bitmap in the BMROOT folder of the
// project file, at the size the page shows it; imported back, each is a
// picture of the page again (the one in the table cell in its cell), no
// "{bm…}" text left.
TEST_F(WinHelpPictureRoundTrip, PicturesGoOutAsBitmapsAndComeBackAsPictures) {
  QFile rtf(plIni.DirWinHelp + u"/Guide001.rtf"_s);
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  const QByteArray topics = rtf.readAll();
  // The braces are escaped, so the reference is plain text within the RTF. The letter after "bm"
  // carries the alignment: 2 was written as "bmr", 1 as "bmc".
  EXPECT_TRUE(topics.contains("\\{bmr half.bmp\\}")) << topics.toStdString();
  EXPECT_TRUE(topics.contains("\\{bmc cell.bmp\\}")) << topics.toStdString();
  const QString bitmaps = QDir(plIni.DirWinHelp).absoluteFilePath(u"../Images"_s);
  struct Case {
    const char* name;
    QSize size;
    QRgb left, right;
  };
  // The transparent half is laid on white.
  const Case cases[] = {{"half.bmp", {20, 15}, qRgb(255, 0, 0), qRgb(255, 255, 255)},
                        {"cell.bmp", {24, 16}, qRgb(0, 0, 255), qRgb(0, 0, 255)}};
  for (const Case& c : cases) {
    const QString path = bitmaps + u'/' + QLatin1String(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
    // Thirty bytes reach just past the bit count, a little-endian 16-bit number at offset 28 of a
    // BMP file: 14 bytes of file header plus 14 into the info header.
    const QByteArray header = file.read(30);
    EXPECT_EQ(header.left(2), QByteArray("BM")) << c.name;
    EXPECT_EQ(quint8(header[28]) | quint8(header[29]) << 8, 24) << c.name;
    const QImage image(path, "BMP");
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.size(), c.size) << c.name;
    // Allows each colour channel to differ by less than 40, because JPEG compression and scaling
    // don't keep colours exact.
    const auto near = [](QRgb a, QRgb b) {
      return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
    };
    // Samples the middle row two pixels in from either side. For half.bmp that is x = 2 and x = 18
    // at y = 7, well away from the border between red and white at x = 10.
    EXPECT_TRUE(near(image.pixel(2, c.size.height() / 2), c.left)) << c.name;
    EXPECT_TRUE(near(image.pixel(c.size.width() - 2, c.size.height() / 2), c.right)) << c.name;
  }
  // The pictures the author put in stay as they were.
  EXPECT_EQ(QImage(bitmaps + u"/half.png"_s).size(), QSize(40, 30));

  // Sources edited on Windows may name a file in another letter case.
  rtf.close();
  ASSERT_TRUE(rtf.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Changes the name in the RTF while the file on disk stays cell.bmp. On a file system that tells
  // letter case apart, the import must still find it, and the picture must carry the name cell.bmp
  // in the end.
  rtf.write(QByteArray(topics).replace("{bmc cell.bmp", "{bmc CELL.Bmp"));
  rtf.close();
  const TWinHelpImportResult result = Import();
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  ASSERT_TRUE(module->OpenProjectDatabase(target, false));
  // Turns the imported RTF into page documents, which is what RV is read for below. It works on
  // the project open in the module, so the target is opened before and closed after.
  ASSERT_TRUE(FinishWinHelpImport(*module));
  module->CloseProjectDatabase();
  zdb::TADOConnection db(nullptr, u"lookPictures"_s);
  db.Open(target);
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(&db);
  row.SetCommandText(u"select RV from Topics where ContextString = 'Reference'"_s);
  row.Open();
  ASSERT_FALSE(row.IsEmpty());
  rv::TRichView view;
  ASSERT_TRUE(LoadPageDocument(view, row.Fields(0).AsBytes()));
  EXPECT_FALSE(view.RVData()->GetPlainText().contains(u"{bm"_s)) << view.RVData()->GetPlainText().toStdString();
  const QList<TPictureSeen> pictures = Pictures(*view.RVData());
  // Fatal, because the checks below index both entries.
  ASSERT_EQ(pictures.size(), 2);
  EXPECT_EQ(pictures[0].name, u"half.bmp"_s);
  EXPECT_EQ(pictures[0].alignment, 2);
  // The imported picture is the bitmap written at the shown size, so its own size is now 20x15 and
  // no longer the 40x30 of half.png.
  EXPECT_EQ(pictures[0].size, QSize(20, 15));
  EXPECT_EQ(pictures[1].name, u"cell.bmp"_s);
  EXPECT_EQ(pictures[1].size, QSize(24, 16));
}

TEST_F(WinHelpRoundTrip, OurOwnOutputComesBackWhole) {
  EXPECT_EQ(WinHelpProjectName(hpj), u"Guide"_s);
  EXPECT_EQ(WinHelpProjectTitle(hpj), u"The Guide"_s);
  const TWinHelpImportResult result = Import();
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  // Pages 2, 3 and 4 count as topics; "Getting Started" is a heading and is counted apart.
  EXPECT_EQ(result.topics, 3);
  EXPECT_EQ(result.popups, 1);
  EXPECT_EQ(result.headings, 1);
  ASSERT_TRUE(module->OpenProjectDatabase(target, false));
  ASSERT_TRUE(FinishWinHelpImport(*module));
  module->CloseProjectDatabase();

  // Titles, context strings, help ids, tree and browse sequence.
  EXPECT_EQ(Column(target, u"select t.Title, t.PageType, t.ContextString, coalesce(p.Title, ''), "
                           "coalesce(t.BrowseName, ''), coalesce(t.BrowseID, '') from Topics t left join Topics p "
                           "on p.ID = t.ParentID order by t.ParentID <> 0, t.ParentID, t.Sequence"_s),
            (QStringList{u"Getting Started|H|GettingStarted|||"_s, u"Reference|T|Reference|||"_s,
                         u"Introduction|T|Intro|Getting Started|tour|3"_s,
                         u"Installing the program|T|Setup|Getting Started|tour|4"_s}));
  // The help ids of the pages survive unchanged, while the heading's 10 does not, as checked next.
  EXPECT_EQ(Column(target, u"select HelpID from Topics where PageType = 'T' order by HelpID"_s),
            (QStringList{u"11"_s, u"12"_s, u"14"_s}));
  // A heading gets a help id of its own above every imported one.
  EXPECT_GT(Value(target, u"select HelpID from Topics where PageType = 'H'"_s).toInt(), 14);
  EXPECT_EQ(Column(target, u"select Title, ContextString, HelpID from Popups"_s), QStringList{u"Term|Term|20"_s});
  // Keywords, with the second level under its first.
  EXPECT_EQ(Column(target, u"select coalesce(p.Keyword, ''), k.Keyword from Keys k left join Keys p on p.ID = k.ParentID "
                           "order by k.Keyword"_s),
            (QStringList{u"|getting started"_s, u"|install"_s, u"install|quickly"_s, u"|reference"_s}));
  // "install" appears twice, once for each topic that uses it, though Keys holds it once.
  EXPECT_EQ(Column(target, u"select Keyword, ContextString from KeysTopics order by ContextString, Keyword"_s),
            (QStringList{u"getting started|Intro"_s, u"install|Reference"_s, u"reference|Reference"_s,
                         u"install|Setup"_s, u"quickly|Setup"_s}));
  // Windows.
  EXPECT_EQ(Column(target, u"select Title, Left, Top, Width, Height, BackColorNonscroll from Windows "
                           "where Name = 'wide'"_s),
            QStringList{u"Wide Window|10|20|600|400|12632256"_s});
  // Text and links: a topic link and a popup link, each a Links row and a hyperlink.
  zdb::TADOConnection db(nullptr, u"lookWinHelp"_s);
  db.Open(target);
  // Reads one stored document over a connection separate from the module's. Without a matching row
  // it returns no bytes.
  const auto stored = [&](const QString& sql) {
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(&db);
    row.SetCommandText(sql);
    row.Open();
    return row.IsEmpty() ? QByteArray() : row.Fields(0).AsBytes();
  };
  const TLoaded intro = Loaded(stored(u"select RV from Topics where ContextString = 'Intro'"_s));
  EXPECT_EQ(intro.text, u"Welcome. See the reference for details."_s);
  ASSERT_EQ(intro.tags.size(), 1);
  // The link is looked up by the tag found in the document, since the import may number its Links
  // rows differently from the source. This checks that tag and row belong together.
  EXPECT_EQ(Value(target, u"select LinkToCS || '|' || LinkType || '|' || LinkFromCS from Links where LinkID = "_s +
                              intro.tags.first()),
            u"Reference|T|Intro"_s);
  const TLoaded setup = Loaded(stored(u"select RV from Topics where ContextString = 'Setup'"_s));
  EXPECT_EQ(setup.text, u"Run the setup. A term is explained."_s);
  ASSERT_EQ(setup.tags.size(), 1);
  EXPECT_EQ(Value(target, u"select LinkToCS || '|' || LinkType from Links where LinkID = "_s + setup.tags.first()),
            u"Term|P"_s);
  EXPECT_EQ(Loaded(stored(u"select RVNonscroll from Topics where ContextString = 'Setup'"_s)).text, u"Setup band"_s);
  EXPECT_EQ(Loaded(stored(u"select RV from Popups where ContextString = 'Term'"_s)).text, u"A word explained."_s);
  // No RTF left behind, no copy of a project that never was the author's.
  EXPECT_EQ(Value(target, u"select count(*) from Topics where Rtf is not null or RtfNonscroll is not null"_s).toInt(), 0);
  EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList({u"*version 2*"_s}).size(), 0);
}

TEST_F(WinHelpRoundTrip, AMissingTopicFileFailsTheImportAndNamesIt) {
  // The file is removed after the project file that lists it was written, so the import meets a
  // name it can't open. The result must give that name both within the message and alone, without
  // a folder.
  QFile::remove(plIni.DirWinHelp + u"/GuideP002.rtf"_s);
  const TWinHelpImportResult result = Import();
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.contains(u"GuideP002.rtf"_s)) << result.error.toStdString();
  EXPECT_EQ(result.missingFile, u"GuideP002.rtf"_s);
}

TEST_F(WinHelpRoundTrip, CancelKeepsThePagesImportedSoFar) {
  // Built by hand instead of through Import(), which sets no progress callback.
  TWinHelpImportRequest request;
  request.projectFile = hpj;
  request.database = target;
  request.imagesFolder = QFileInfo(target).absolutePath() + u"/Images"_s;
  QStringList shown;
  request.progress = [&](const QString& status) {
    shown << status;
    // Returning false asks the import to stop. The status is recorded first, so the list also
    // holds the one that led to the stop.
    return !status.contains(u"page 2"_s);
  };
  const TWinHelpImportResult result = ImportWinHelpSources(request);
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.cancelled);
  // The stop comes at page 2 of the topics: the first page stays in the database, the popup is not
  // reached, and the result is both ok and cancelled.
  EXPECT_EQ(result.topics, 1);
  EXPECT_EQ(result.popups, 0);
  EXPECT_EQ(Value(target, u"select count(*) from Topics where PageType = 'T'"_s).toInt(), 1);
  // No status names the popup file, so the import did not go on to it after the stop.
  EXPECT_FALSE(shown.join(u'\n').contains(u"GuideP002"_s));
}

}  // namespace
}  // namespace zeruzi::test
