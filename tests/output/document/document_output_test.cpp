// document_output_test.cpp
//
// The printable documents of a project made from the template: a heading with
// two topics (one left out of PDF and Word RTF by its flags), a revised page,
// a last topic and keywords. The PDF is checked with qpdf, pdftotext and
// pdftoppm; the Word RTF by its fields and bookmarks and, where LibreOffice is
// installed, by opening it there. A failing or cancelled compile leaves no file.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/plini.h"
#include "output/document/document_test_folders.h"
#include "common/page_document.h"
#include "compile/compile_session.h"
#include "compile/topic_rtf_writer.h"
#include "output/document/document_body.h"
#include "output/document/document_options.h"
#include "output/document/document_output.h"
#include "libreoffice_convert.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "pdf_test_support.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvtable.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// A page's title line in extracted text: the title alone on its line.
bool HasTitle(const QString& text, const QString& title) {
  return QRegularExpression(u"(^|\n)\\s*"_s + QRegularExpression::escape(title) + u"\\s*(\n|$)"_s).match(text).hasMatch();
}

class DocumentOutputTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    InstallTopicRtfWriter();
    project = MakeProject(u"Guide"_s);
    Exec(project, u"DELETE FROM Topics"_s);
    struct Row { int id, parent, seq; const char* title; const char* type; const char* cs; int excluded; int revised; };
    const Row rows[] = {
        {1, 0, 1, "Getting Started", "H", "GettingStarted", 0, 0},
        {2, 1, 1, "Intro", "T", "Intro", 0, 0},
        {3, 1, 2, "Secret Setup", "T", "Setup", 1, 0},
        {4, 0, 2, "Legacy Notes", "T", "Legacy", 0, 1},
        {5, 0, 3, "Reference", "T", "Reference", 0, 0},
    };
    for (const Row& r : rows) {
      Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, ExcludePDF, "
                    "ExcludeRTF, Revised) VALUES (%1, %2, %3, '%4', '%5', '%6', %1, %7, %7, %8)"_s
                        .arg(r.id).arg(r.parent).arg(r.seq).arg(QLatin1String(r.title)).arg(QLatin1String(r.type))
                        .arg(QLatin1String(r.cs)).arg(r.excluded).arg(r.revised));
    }
    Exec(project, u"DELETE FROM KeysTopics"_s);
    // The keyword tree as the keyword dialogs make it: a Keys row beside each keyword's pages.
    Exec(project, u"DELETE FROM Keys"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'install')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 0, 2, 'hidden')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Intro', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Reference', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('hidden', 'Setup', 'x')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    for (int id = 1; id <= 5; ++id) {
      module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {PageDocument(u"Body text of page %1."_s.arg(id)), id});
    }
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The {Guide}"_s);
    StoreEveryPageOnItsOwnSheet(*module);
    UseDocumentFolders(tmp.path());
    RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  }
  void TearDown() override {
    ForgetDocumentFolders();
    StoreTest::TearDown();
  }
  TCompileResult Compile(const QString& word) {
    TCompileSession session(*module, outputs);
    return session.Compile(word);
  }

  QString project;
  TOutputRegistry outputs;
};

TEST_F(DocumentOutputTest, PdfHasCoverContentsPagesInOrderIndexAndBookmarks) {
  if (QStandardPaths::findExecutable(u"qpdf"_s).isEmpty()) GTEST_SKIP() << "qpdf is not installed";
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QString file = tmp.path() + u"/out/pdf/Guide.pdf"_s;
  EXPECT_EQ(result.outputFile, file);
  EXPECT_EQ(QpdfCheck(file).exitCode, 0) << QpdfCheck(file).out.toStdString();

  // Cover, one contents page, three body pages (heading, Intro, Reference), one index page.
  const QString text = PdfText(file);
  const QStringList pages = text.split(u'\f');
  ASSERT_GE(pages.size(), 6) << text.toStdString();
  EXPECT_TRUE(pages[0].contains(u"The {Guide}"_s));
  EXPECT_FALSE(pages[0].contains(u"Page 1"_s)) << "the cover carries no number";
  EXPECT_TRUE(pages[1].contains(u"Contents"_s));
  EXPECT_TRUE(pages[1].contains(u"Page 2 of 6"_s)) << pages[1].toStdString();
  EXPECT_TRUE(HasTitle(pages[2], u"Getting Started"_s));
  EXPECT_TRUE(HasTitle(pages[3], u"Intro"_s));
  EXPECT_TRUE(pages[3].contains(u"Body text of page 2."_s));
  EXPECT_TRUE(HasTitle(pages[4], u"Reference"_s));
  EXPECT_TRUE(pages[5].contains(u"Index"_s));
  EXPECT_TRUE(pages[5].contains(u"install"_s));
  EXPECT_TRUE(pages[5].contains(u"4, 5"_s)) << pages[5].toStdString();
  for (const char* absent : {"Secret Setup", "Legacy Notes", "hidden", "Body text of page 3."}) {
    EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
  }
  // The contents lines give the pages the titles stand on.
  EXPECT_TRUE(QRegularExpression(u"Intro[ .]*4"_s).match(pages[1]).hasMatch()) << pages[1].toStdString();

  // Bookmarks: the contents tree less the excluded pages, each opening its title's page.
  const QByteArray json =
      RunTool(u"qpdf"_s, {u"--json"_s, u"--json-key=outlines"_s, file}).out;
  const QJsonArray top = QJsonDocument::fromJson(json).object().value(u"outlines"_s).toArray();
  // The contents page first, with a bookmark of its own.
  ASSERT_EQ(top.size(), 3) << json.toStdString();
  EXPECT_EQ(top[0].toObject().value(u"title"_s).toString(), u"Contents"_s);
  EXPECT_EQ(top[0].toObject().value(u"destpageposfrom1"_s).toInt(), 2);
  // Each under its title as the contents tree has it, with no number before it.
  EXPECT_EQ(top[1].toObject().value(u"title"_s).toString(), u"Getting Started"_s);
  EXPECT_EQ(top[1].toObject().value(u"destpageposfrom1"_s).toInt(), 3);
  const QJsonArray kids = top[1].toObject().value(u"kids"_s).toArray();
  ASSERT_EQ(kids.size(), 1);
  EXPECT_EQ(kids[0].toObject().value(u"title"_s).toString(), u"Intro"_s);
  EXPECT_EQ(kids[0].toObject().value(u"destpageposfrom1"_s).toInt(), 4);
  EXPECT_EQ(top[2].toObject().value(u"destpageposfrom1"_s).toInt(), 5);
  // Contents and index lines link to their pages.
  EXPECT_GE(QdfOf(file).count("/Subtype /Link"), 4);

  // The cover has ink in its middle band only; a body page has its header line.
  const QImage cover = RenderPage(file, 36, QString(), 1);
  ASSERT_FALSE(cover.isNull());
  int inkTop = 0;
  for (int x = 0; x < cover.width(); ++x) inkTop += qGray(cover.pixel(x, cover.height() / 20)) < 128;
  EXPECT_EQ(inkTop, 0) << "no header on the cover";
}

// A page with the markers of a condition not in use (7) and of one in use (8), one inside a table cell.
QByteArray PageWithConditions() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  const auto marker = [](int id, const char* hint) {
    auto c = std::make_unique<rv::TRVGenericControl>(u"TCondition"_s);
    c->Caption = QString::number(id);
    c->Hint = QLatin1String(hint);
    return c;
  };
  d.AddNL(u"before the markers"_s, 0, 0);
  d.AddControl(u"c1"_s, marker(7, "IF"), 0, rv::rvvaBaseline);
  d.Add(u"hidden by condition"_s, 0);
  d.AddControl(u"c2"_s, marker(7, "END"), 0, rv::rvvaBaseline);
  d.AddNL(QString(), 0, 0);
  d.AddControl(u"c3"_s, marker(8, "IF"), 0, rv::rvvaBaseline);
  d.Add(u"kept by condition"_s, 0);
  d.AddControl(u"c4"_s, marker(8, "END"), 0, rv::rvvaBaseline);
  d.AddNL(u"an open marker keeps its text:"_s, 0, 0);
  d.AddControl(u"c5"_s, marker(7, "IF"), 0, rv::rvvaBaseline);
  d.Add(u"still here"_s, 0);
  return StoredDocument(editor);
}

TEST_F(DocumentOutputTest, TextOfAConditionNotInUseIsLeftOutAndMarkersNeverPrint) {
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (7, 'Draft', 0)"_s);
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (8, 'Final', 1)"_s);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithConditions()});
  const TCompileResult pdf = Compile(u"pdf"_s);
  ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
  const QString text = PdfText(pdf.outputFile);
  EXPECT_TRUE(text.contains(u"before the markers"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"kept by condition"_s));
  EXPECT_TRUE(text.contains(u"still here"_s));
  EXPECT_FALSE(text.contains(u"hidden by condition"_s));
  const TCompileResult rtf = Compile(u"rtf"_s);
  ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
  QFile file(rtf.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("kept by condition"));
  EXPECT_FALSE(bytes.contains("hidden by condition"));
}

TEST_F(DocumentOutputTest, APictureWiderThanThePageShrinksToThePrintArea) {
  rv::TRichViewEdit editor;
  QImage wide(3000, 300, QImage::Format_RGB32);
  wide.fill(qRgb(220, 0, 0));
  editor.RVData()->AddNL(u"A wide picture:"_s, 0, 0);
  editor.RVData()->AddPicture(u"wide.png"_s, rv::TRVGraphic::FromImage(wide, u"TPNGObject"_s), 0, rv::rvvaBaseline);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 0, IncludeTOC = 0, IncludeIndex = 0"_s);
  // The paper-size number and the width in points of the page the PDF gets:
  // A4, and number 6, whose PDF page (612 points) is wider than the C5 paper
  // of that name (162 mm); pictures fit the PDF page.
  const struct { const char* paper; double points; } cases[] = {{"2", 595}, {"6", 612}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    module->SetProjectProperty(ProjectProp::DocPageSize, QString::fromLatin1(c.paper));
    const TCompileResult result = Compile(u"pdf"_s);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Pages: heading, Intro, Reference with the picture.
    const QImage page = RenderPage(result.outputFile, 36, QString(), 3);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), c.points / 2, 1);
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        if (qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    ASSERT_GE(right, 0) << "the picture is drawn";
    // The print area at 36 dpi: the page less 20 mm each side, drawn scaled
    // into the page's rectangle inset by the margins as plain drawing units.
    const double units = c.points * 96 / 72, scale = (units - 40) / units;
    const double areaLeft = (20 + 20 * 96 / 25.4 * scale) * 36 / 96;
    const double areaWidth = (units - 40 * 96 / 25.4) * scale * 36 / 96;
    EXPECT_GE(left, areaLeft - 2);
    EXPECT_LE(right, areaLeft + areaWidth + 2) << "inside the right margin";
    EXPECT_GT(right - left, areaWidth - 8) << "as wide as the print area";
    // Shrunk, not cut: a tenth as high as wide, as the picture is.
    EXPECT_NEAR(double(bottom - top + 1) / (right - left + 1), 0.1, 0.03);
  }
}

// The right edges of the words of a PDF page, in points, from pdftotext's boxes.
QMap<QString, double> WordRightEdges(const QString& pdf, int page) {
  QMap<QString, double> edges;
  const TToolResult box = RunTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(page), u"-l"_s,
                                                   QString::number(page), pdf, u"-"_s});
  static const QRegularExpression word(uR"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"_s);
  for (auto m = word.globalMatch(QString::fromUtf8(box.out)); m.hasNext();) {
    const auto hit = m.next();
    edges[hit.captured(2)] = std::max(edges.value(hit.captured(2)), hit.captured(1).toDouble());
  }
  return edges;
}

TEST_F(DocumentOutputTest, AnAutosizedTableWiderThanThePageFitsInsideTheRightMargin) {
  // An autosized table made in a wide editor: every cell keeps the width it
  // had there, so its columns add up to more than the print area.
  const struct {
    const char* name;
    int tableWidth;  // the table's own preferred width
    int cellWidth;   // each cell's
  } cases[] = {{"autosized", 0, 557}, {"fixed width", 1400, 0}};
  module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 0, IncludeTOC = 0, IncludeIndex = 0"_s);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rv::TRichViewEdit editor;
    editor.RVData()->AddNL(u"A table:"_s, 0, 0);
    auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
    table->BestWidth = c.tableWidth;
    table->CellBorderWidth = 1;
    for (rv::TRVTableCellData* cell : table->MainCells()) cell->BestWidth = c.cellWidth;
    table->Cells(0, 0)->SetItemText(0, u"Leftcell words"_s);
    table->Cells(0, 1)->SetItemText(0, u"Rightcell lastword"_s);
    table->ParaNo = 0;
    editor.RVData()->AddItem(std::move(table));
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
    const TCompileResult result = Compile(u"pdf"_s);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Pages: heading, Intro, Reference with the table; A4 less the 20 mm margin.
    const QMap<QString, double> edges = WordRightEdges(result.outputFile, 3);
    ASSERT_TRUE(edges.contains(u"lastword"_s)) << edges.keys().join(u' ').toStdString();
    EXPECT_LE(edges.value(u"lastword"_s), 595.0 - 20 * 72 / 25.4 + 1) << "inside the right margin";
    EXPECT_LT(edges.value(u"Leftcell"_s), edges.value(u"Rightcell"_s) - 100) << "two columns side by side";
  }
}

TEST_F(DocumentOutputTest, LinksInPagesOpenTheirPageOrAddressAndLinksToLeftOutPagesAreNone) {
  rv::TRichViewEdit editor;
  rv::TFontInfo jump;
  jump.Jump = true;
  jump.Color = 0xFF0000;
  const int jumpStyle = editor.Style()->AddTextStyle(jump);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"See "_s, 0, 0);
  d.Add(u"the reference"_s, jumpStyle);
  d.SetItemTag(1, u"900"_s);
  d.AddNL(u"Visit "_s, 0, 0);
  d.Add(u"the web site"_s, jumpStyle);
  d.SetItemTag(3, u"https://example.org/guide"_s);
  d.AddNL(u"Not "_s, 0, 0);
  d.Add(u"the secret"_s, jumpStyle);
  d.SetItemTag(5, u"901"_s);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {StoredDocument(editor)});
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (900, 'Reference', 'T', 'Intro')"_s);
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (901, 'Setup', 'T', 'Intro')"_s);
  module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 0, IncludeTOC = 0, IncludeIndex = 0"_s);
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QByteArray qdf = QdfOf(result.outputFile);
  EXPECT_EQ(qdf.count("/Subtype /Link"), 2) << "the link to the left-out page is none";
  EXPECT_TRUE(qdf.contains("(https://example.org/guide)"));
  // Both links sit on one page, the Intro page; the outline lists the pages.
  EXPECT_EQ(qdf.count("/Annots"), 1);
  const QString text = PdfText(result.outputFile);
  EXPECT_TRUE(text.split(u'\f')[1].contains(u"the reference"_s));
}

TEST_F(DocumentOutputTest, PageBreakSwitchesAndTheDocumentOptions) {
  // Topics run on without breaks (the boxes unticked, as the dialogs store
  // them); no cover, contents or index; margins of 0 fall back to 20 mm.
  module->SetProjectProperty(ProjectProp::DocTopicsNewPage, u"No"_s);
  module->SetProjectProperty(ProjectProp::DocHeadingsNewPage, u"No"_s);
  module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 0, IncludeTOC = 0, IncludeIndex = 0, LeftM = 0"_s);
  const TDocumentOptions options = LoadDocumentOptions(*module);
  EXPECT_FALSE(options.includeFrontPage);
  EXPECT_EQ(options.rightMM, 20);
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QStringList pages = PdfText(result.outputFile).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 1);
  EXPECT_TRUE(HasTitle(pages[0], u"Getting Started"_s));
  EXPECT_TRUE(HasTitle(pages[0], u"Reference"_s)) << "all pages run on one page";
  EXPECT_TRUE(pages[0].contains(u"Page 1 of 1"_s)) << pages[0].toStdString();
}

// A merged help file's entry (page type "I") is a place in the help's
// contents only: no document prints it, in its contents or its pages.
TEST_F(DocumentOutputTest, AMergedHelpFileEntryIsNeverPrinted) {
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                      "VALUES (6, 0, 4, 'Merged Tools Help', 'I', 'Tools', 6, ?)"_s,
                      {PageDocument(u"tools.chm"_s)});
  for (const QString& word : {u"pdf"_s, u"rtf"_s}) {
    const TCompileResult result = Compile(word);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString text = word == u"pdf"_s ? PdfText(result.outputFile)
                                          : [&] { QFile f(result.outputFile); f.open(QIODevice::ReadOnly); return QString::fromLatin1(f.readAll()); }();
    EXPECT_TRUE(text.contains(u"Reference"_s)) << word.toStdString();
    EXPECT_FALSE(text.contains(u"Merged Tools Help"_s)) << word.toStdString();
    EXPECT_FALSE(text.contains(u"tools.chm"_s)) << word.toStdString();
  }
}

TEST_F(DocumentOutputTest, AFailedOrCancelledCompileLeavesNoFileAndSaysWhy) {
  // An output folder that is a file: nothing can be written.
  QFile blocker(tmp.path() + u"/out"_s);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const QString& word : {u"pdf"_s, u"rtf"_s}) {
    const TCompileResult failed = Compile(word);
    EXPECT_FALSE(failed.ok) << word.toStdString();
    EXPECT_FALSE(failed.message.isEmpty());
  }
  ASSERT_TRUE(QFile::remove(tmp.path() + u"/out"_s));

  // A password-protected PDF never shows its password in the log.
  module->db->Execute(u"UPDATE Documentation SET PDFUseProtection = 1, PDFPassword = 'owner-secret-77'"_s);
  ASSERT_TRUE(Compile(u"pdf"_s).ok);
  EXPECT_FALSE(log.join(u'\n').contains(u"owner-secret-77"_s));
  EXPECT_EQ(QpdfCheck(tmp.path() + u"/out/pdf/Guide.pdf"_s).exitCode, 0);

  // A compile cancelled at its first step writes no new file; the earlier
  // one went as the compile started, so no outdated document is left either.
  TCompileSession session(*module, outputs);
  session.OnStatus = [&session](const QString&) { session.FCancelRequested = true; };
  const TCompileResult cancelled = session.Compile(u"pdf"_s);
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.message.contains(u"cancelled"_s)) << cancelled.message.toStdString();
  EXPECT_TRUE(QDir(tmp.path() + u"/out/pdf"_s).entryList(QDir::Files).isEmpty());
}

// The progress steps the compile dialog's status line shows, in order.
TEST_F(DocumentOutputTest, ThePdfCompileShowsEachStageOnTheStatusLine) {
  module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 1, IncludeForewordPage = 1"_s);
  TCompileSession session(*module, outputs);
  QStringList shown;
  session.OnStatus = [&shown](const QString& status) { shown << status; };
  ASSERT_TRUE(session.Compile(u"pdf"_s).ok);
  // The contents names its entries as it is made, before the pages; the drawing's bookmarks name them again.
  int previous = -1;
  const auto at = [&shown, &previous](const QString& status) { return shown.indexOf(status, previous + 1); };
  const QString expected[] = {u"Preparing Documentation..."_s,
                              u"Adding Cover Page..."_s,
                              u"Adding Foreword..."_s,
                              u"Adding Getting Started"_s,
                              u"Adding Intro"_s,
                              u"Adding Reference"_s,
                              u"Laying out the pages of the whole document; this may take a while..."_s,
                              u"Paginating p1"_s,
                              u"Adding TOC Entry: Getting Started"_s};
  for (const QString& status : expected) {
    const int index = at(status);
    EXPECT_GT(index, previous) << status.toStdString() << "\n" << shown.join(u'\n').toStdString();
    previous = std::max(previous, index);
  }
  EXPECT_FALSE(shown.contains(u"Adding Secret Setup"_s)) << "a page left out is not added";
  // One drawing step per page of the file.
  const int pages = int(shown.filter(QRegularExpression(u"^Paginating p\\d+$"_s)).size());
  EXPECT_EQ(pages, PdfText(tmp.path() + u"/out/pdf/Guide.pdf"_s).split(u'\f', Qt::SkipEmptyParts).size());
}

// Cancel while the pages are drawn: the drawing goes on and the compile
// stops at the first bookmark; without bookmarks the file is finished.
TEST_F(DocumentOutputTest, ACancelWhileDrawingStopsAtTheBookmarksOrFinishesAFileWithoutThem) {
  const QString file = tmp.path() + u"/out/pdf/Guide.pdf"_s;
  for (const bool bookmarks : {true, false}) {
    SCOPED_TRACE(bookmarks ? "with bookmarks" : "without bookmarks");
    module->SetProjectProperty(ProjectProp::PdfBookmarks, bookmarks ? QString() : u"No"_s);
    TCompileSession session(*module, outputs);
    QStringList after;
    int finished = 0;
    session.OnFinished = [&finished] { ++finished; };
    session.OnStatus = [&](const QString& status) {
      if (session.FCancelRequested) after << status;
      if (status == u"Paginating p2"_s) session.FCancelRequested = true;
    };
    const TCompileResult result = session.Compile(u"pdf"_s);
    EXPECT_GE(finished, 1) << "the progress panel goes at once";
    EXPECT_TRUE(after.contains(u"Paginating p6"_s)) << "the remaining pages are drawn: " << after.join(u", "_s).toStdString();
    if (bookmarks) {
      EXPECT_FALSE(result.ok);
      EXPECT_TRUE(result.message.contains(u"cancelled"_s)) << result.message.toStdString();
      EXPECT_FALSE(QFileInfo::exists(file));
      EXPECT_EQ(after.last(), u"Adding TOC Entry: Getting Started"_s);
    } else {
      ASSERT_TRUE(result.ok) << result.message.toStdString();
      EXPECT_EQ(QpdfCheck(file).exitCode, 0);
      EXPECT_EQ(PdfText(file).split(u'\f', Qt::SkipEmptyParts).size(), 6);
    }
  }
}

// An old file that cannot be removed stops the compile before anything is
// assembled, saying so in the program's words.
TEST_F(DocumentOutputTest, AnOldDocumentThatCannotBeRemovedStopsTheCompile) {
  for (const QString& word : {u"pdf"_s, u"rtf"_s}) {
    SCOPED_TRACE(word.toStdString());
    const QString held = word == u"pdf"_s ? tmp.path() + u"/out/pdf/Guide.pdf"_s : tmp.path() + u"/out/doc/Guide.rtf"_s;
    ASSERT_TRUE(QDir().mkpath(held + u"/inside"_s));
    TCompileSession session(*module, outputs);
    QStringList shown;
    session.OnStatus = [&shown](const QString& status) { shown << status; };
    const TCompileResult result = session.Compile(word);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(
        u"Please close your %1 file or ensure it is not read-only before compiling. Thank you."_s.arg(
            word == u"pdf"_s ? u"PDF"_s : u"RTF"_s)))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(held))) << result.message.toStdString();
    EXPECT_EQ(shown, QStringList{u"Preparing Documentation..."_s});
    EXPECT_TRUE(QFileInfo(held).isDir());
  }
}

// The owner password is the typed one's first 30 characters.
TEST_F(DocumentOutputTest, APasswordOfFortyCharactersProtectsWithItsFirstThirty) {
  if (QStandardPaths::findExecutable(u"qpdf"_s).isEmpty()) GTEST_SKIP() << "qpdf is not installed";
  const QString typed = u"abcdefghij0123456789ABCDEFGHIJklmnopqrst"_s;
  module->db->Execute(u"UPDATE Documentation SET PDFUseProtection = 1, PDFPassword = ?"_s, {typed});
  ASSERT_TRUE(Compile(u"pdf"_s).ok);
  const QString file = tmp.path() + u"/out/pdf/Guide.pdf"_s;
  const auto which = [&file](const QString& password) {
    return QString::fromUtf8(RunTool(u"qpdf"_s, {u"--show-encryption"_s, u"--password="_s + password, file}).out);
  };
  EXPECT_TRUE(which(typed.left(30)).contains(u"Supplied password is owner password"_s)) << which(typed.left(30)).toStdString();
  EXPECT_FALSE(which(typed).contains(u"Supplied password is owner password"_s));
}

TEST_F(DocumentOutputTest, ATranslationCompileSaysSoAndNeverWritesTheBaseLanguage) {
  for (const QString& word : {u"pdf"_s, u"rtf"_s}) {
    TCompileSession session(*module, outputs);
    session.CompileTranslation = true;
    session.TranslationLanguage = u"German"_s;
    const TCompileResult result = session.Compile(word);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"translation"_s)) << result.message.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/out"_s));
}

TEST_F(DocumentOutputTest, WordRtfHasBookmarksPageRefsFooterAndOpensInLibreOffice) {
  const TCompileResult result = Compile(u"rtf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.outputFile, tmp.path() + u"/out/doc/Guide.rtf"_s);
  QFile file(result.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rtf = file.readAll();
  for (const char* expected : {"{\\*\\bkmkstart p1}", "{\\*\\bkmkstart p2}", "{\\*\\bkmkstart p5}", "PAGEREF p2 ",
                               "{\\footer ", "{\\*\\fldinst PAGE }", "{\\*\\fldinst NUMPAGES }", "\\titlepg{\\headerf ", "\\margl1134", "\\margr1134",
                               "{\\header \\pard\\plain\\ql\\fs18 The \\{Guide\\}\\par}"}) {
    EXPECT_TRUE(rtf.contains(expected)) << expected;
  }
  EXPECT_FALSE(rtf.contains("bkmkstart p3}"));
  EXPECT_FALSE(rtf.contains("Secret Setup"));
  // Contents before the first title; the pages in contents order; the index after the last.
  const qsizetype contents = rtf.indexOf("PAGEREF p1 "), first = rtf.indexOf("bkmkstart p1}"),
                  intro = rtf.indexOf("bkmkstart p2}"), last = rtf.indexOf("bkmkstart p5}"), index = rtf.lastIndexOf("install");
  EXPECT_TRUE(contents < first && first < intro && intro < last && last < index);

  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  const QString said = ConvertWithLibreOffice(soffice, result.outputFile, u"txt:Text (encoded):UTF8"_s, dir);
  QFile txt(dir.filePath(u"Guide.txt"_s));
  ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << said.toStdString();
  const QString text = QString::fromUtf8(txt.readAll());
  // The contents lists the titles first; the pages follow in contents order.
  const qsizetype a = text.indexOf(u"Getting Started"_s, text.indexOf(u"Reference"_s)),
                  b = text.indexOf(u"Body text of page 2."_s), c = text.indexOf(u"Reference"_s, b);
  EXPECT_TRUE(a >= 0 && a < b && b < c) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Contents"_s));
}

// Red pixels on the page image, as a picture drawn there shows them.
int RedPixels(const QImage& page) {
  int red = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60) ++red;
    }
  return red;
}

TEST_F(DocumentOutputTest, StoreImagesExternallyWritesThePictureBesideTheWordDocumentAndLinksIt) {
  rv::TRichViewEdit editor;
  QImage red(120, 90, QImage::Format_RGB32);
  red.fill(qRgb(220, 0, 0));
  editor.RVData()->AddNL(u"A picture:"_s, 0, 0);
  editor.RVData()->AddPicture(u"red dot.png"_s, rv::TRVGraphic::FromImage(red, u"TPNGObject"_s), 0, rv::rvvaBaseline);
  static_cast<rv::TRVGraphicItemInfo*>(editor.RVData()->GetItem(1))->ImageFileName = u"red dot.png"_s;
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 0, IncludeTOC = 0, IncludeIndex = 0"_s);
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  const struct {
    const char* property;  // project property 9 as stored
    const char* pngToJpg;  // "Convert any PNG images to JPG" as stored; on unless "N"
    bool external;
  } cases[] = {{"", "", true}, {"Y", "N", true}, {"N", "N", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.property);
    QDir(tmp.path() + u"/out/doc"_s).removeRecursively();
    module->SetProjectProperty(ProjectProp::WinHelpImagesExternal, QString::fromLatin1(c.property));
    // A picture the compile turned into JPEG is still linked as a PNG file:
    // LibreOffice leaves a linked JPEG file out.
    module->SetProjectProperty(ProjectProp::WinHelpPngToJpg, QString::fromLatin1(c.pngToJpg));
    const TCompileResult result = Compile(u"rtf"_s);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QFile file(result.outputFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    const QString beside = tmp.path() + u"/out/doc/Guide_red_dot.png"_s;
    EXPECT_EQ(QFileInfo::exists(beside), c.external);
    EXPECT_EQ(rtf.contains("{\\field{\\*\\fldinst{ INCLUDEPICTURE \"Guide_red_dot.png\" \\\\* MERGEFORMAT \\\\d }}"),
              c.external);
    EXPECT_EQ(rtf.contains("\\pngblip"), !c.external);
    if (c.external) {
      EXPECT_EQ(QImage(beside).size(), QSize(120, 90));
    }
    if (soffice.isEmpty()) continue;
    // LibreOffice finds the linked file beside the document and draws it.
    QTemporaryDir dir;
    const QString said = ConvertWithLibreOffice(soffice, result.outputFile, u"pdf"_s, dir);
    const QImage page = RenderPage(dir.filePath(u"Guide.pdf"_s), 36, QString(), 3);
    ASSERT_FALSE(page.isNull()) << said.toStdString();
    EXPECT_GT(RedPixels(page), 100);
    if (!c.external) continue;
    // Without the file the link draws nothing: the picture is not inside the document.
    ASSERT_TRUE(QFile::remove(beside));
    QTemporaryDir bare;
    ConvertWithLibreOffice(soffice, result.outputFile, u"pdf"_s, bare);
    EXPECT_EQ(RedPixels(RenderPage(bare.filePath(u"Guide.pdf"_s), 36, QString(), 3)), 0);
  }
}

// Pictures pasted into pages keep no file name: each still gets a file of
// its own beside the Word document, and each link names its own picture (not
// one file, written over by every picture, for all of them).
TEST_F(DocumentOutputTest, StoreImagesExternallyGivesPicturesWithoutANameAFileEach) {
  rv::TRichViewEdit editor;
  QImage red(40, 30, QImage::Format_RGB32), blue(40, 30, QImage::Format_RGB32);
  red.fill(qRgb(220, 0, 0));
  blue.fill(qRgb(0, 0, 220));
  editor.RVData()->AddNL(u"Two pictures:"_s, 0, 0);
  editor.RVData()->AddPicture(QString(), rv::TRVGraphic::FromImage(red, u"TPNGObject"_s), 0, rv::rvvaBaseline);
  editor.RVData()->AddPicture(QString(), rv::TRVGraphic::FromImage(blue, u"TPNGObject"_s), 0, rv::rvvaBaseline);
  editor.RVData()->AddPicture(QString(), rv::TRVGraphic::FromImage(red, u"TPNGObject"_s), 0, rv::rvvaBaseline);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  module->SetProjectProperty(ProjectProp::WinHelpImagesExternal, u"Y"_s);
  QDir(tmp.path() + u"/out/doc"_s).removeRecursively();
  const TCompileResult result = Compile(u"rtf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  QFile file(result.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString rtf = QString::fromLatin1(file.readAll());
  QStringList linked;
  const QRegularExpression field(u"INCLUDEPICTURE \"([^\"]+)\""_s);
  for (auto m = field.globalMatch(rtf); m.hasNext();) linked << m.next().captured(1);
  ASSERT_EQ(linked.size(), 3) << rtf.toStdString();
  EXPECT_NE(linked[0], linked[1]) << "the red and the blue picture are two files";
  EXPECT_EQ(linked[0], linked[2]) << "the same picture again is the same file";
  const QImage first(tmp.path() + u"/out/doc/"_s + linked[0]), second(tmp.path() + u"/out/doc/"_s + linked[1]);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(first.pixel(20, 15) & 0xFFFFFF, 0xDC0000u);
  EXPECT_EQ(second.pixel(20, 15) & 0xFFFFFF, 0x0000DCu);
}

TEST_F(DocumentOutputTest, WordRtfStyleSheetGivesTheProjectStylesTheirNamesAndLibreOfficeTheirFonts) {
  // The editor names a page's project styles by their StyleID; the default
  // text and paragraph styles share the name the author gave them.
  module->db->Execute(u"UPDATE Styles SET StyleID = 0, StyleName = 'Body' WHERE StyleType IN (2, 3)"_s);
  rv::TRichViewEdit editor;
  editor.Style()->TextStyles[0].StyleName = u"0"_s;
  editor.Style()->TextStyles[0].FontName = u"Arial"_s;
  editor.Style()->TextStyles[0].Standard = true;
  editor.Style()->ParaStyles[0].StyleName = u"0"_s;
  editor.Style()->ParaStyles[0].Standard = true;
  editor.RVData()->AddNL(u"Plain body words in the default style."_s, 0, 0);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  // "Save Style Names" unticked (a new project's choice): no style sheet at all.
  const TCompileResult bare = Compile(u"rtf"_s);
  ASSERT_TRUE(bare.ok) << bare.message.toStdString();
  QFile bareFile(bare.outputFile);
  ASSERT_TRUE(bareFile.open(QIODevice::ReadOnly));
  EXPECT_FALSE(bareFile.readAll().contains("{\\stylesheet"));
  bareFile.close();
  module->SetProjectProperty(ProjectProp::RtfSaveStyleNames, u"Y"_s);
  const TCompileResult result = Compile(u"rtf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  QFile file(result.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rtf = file.readAll();
  const QByteArray sheet = rtf.mid(rtf.indexOf("{\\stylesheet"), rtf.indexOf("{\\*\\listtable") - rtf.indexOf("{\\stylesheet"));
  EXPECT_FALSE(sheet.contains(" 0;}")) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains(" Body;}")) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains(" Body Char;}")) << sheet.toStdString();

  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  const QString pdffonts = QStandardPaths::findExecutable(u"pdffonts"_s);
  if (soffice.isEmpty() || pdffonts.isEmpty()) GTEST_SKIP() << "soffice or pdffonts is not installed";
  QTemporaryDir dir;
  const QString said = ConvertWithLibreOffice(soffice, result.outputFile, u"pdf"_s, dir);
  QProcess fonts;
  fonts.start(pdffonts, {dir.filePath(u"Guide.pdf"_s)});
  ASSERT_TRUE(fonts.waitForFinished(60000));
  const QString listed = QString::fromLocal8Bit(fonts.readAllStandardOutput());
  // Every text of the document is Arial (LibreOffice's stand-in: Liberation Sans); no run falls back to a serif.
  EXPECT_TRUE(listed.contains(u"LiberationSans"_s)) << listed.toStdString() << said.toStdString();
  EXPECT_FALSE(listed.contains(u"Serif"_s)) << listed.toStdString();
}

TEST_F(DocumentOutputTest, AnOptimisedCompileTakesUnchangedPagesAsPreparedAndRedoesATouchedOne) {
  const struct {
    const char* word;
    const char* optimise;
  } kinds[] = {{"pdf", "xbxPDFOptimize"}, {"rtf", "xbxDocOptimize"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.word);
    module->db->Execute(u"UPDATE Topics SET RV = ?, ModifiedDateTime = ? WHERE ID = 2"_s,
                        {PageDocument(u"Body text of page 2."_s), QDateTime(QDate(2026, 1, 2), QTime(10, 0))});
    module->db->Execute(u"UPDATE Topics SET RV = ?, ModifiedDateTime = ? WHERE ID = 5"_s,
                        {PageDocument(u"Body text of page 5."_s), QDateTime(QDate(2026, 1, 2), QTime(10, 0))});
    const auto compile = [&](bool optimise) {
      TCompileSession session(*module, outputs);
      session.Controls.SetChecked(QLatin1String(kind.optimise), optimise);
      const TCompileResult result = session.Compile(QLatin1String(kind.word));
      EXPECT_TRUE(result.ok) << result.message.toStdString();
      if (QLatin1String(kind.word) == QLatin1String("pdf")) return PdfText(result.outputFile);
      QFile file(result.outputFile);
      return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    const QString first = compile(true);
    ASSERT_TRUE(first.contains(u"Body text of page 2."_s));
    // Unchanged: the same document again, every page as prepared before.
    EXPECT_EQ(compile(true), first);
    // Page 2 changes behind the change time's back; page 5 is touched.
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageDocument(u"Quietly changed."_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ?, ModifiedDateTime = ? WHERE ID = 5"_s,
                        {PageDocument(u"Touched page."_s), QDateTime(QDate(2026, 2, 3), QTime(9, 30))});
    const QString second = compile(true);
    EXPECT_TRUE(second.contains(u"Body text of page 2."_s)) << "an unchanged page comes from the cache";
    EXPECT_TRUE(second.contains(u"Touched page."_s)) << "a touched page is prepared again";
    EXPECT_FALSE(second.contains(u"Body text of page 5."_s));
    // Optimise off: every page prepared anew.
    EXPECT_TRUE(compile(false).contains(u"Quietly changed."_s));
  }
}

// The row's documents: cover, blank page, foreword, contents, pages, appendix,
// index, back cover; header and footer documents on every page but the covers.
// Bulleted lists as Format > Bullets makes them (the Symbol bullet) and as
// older pages and imports carry them (Wingdings): the PDF draws their Unicode
// look-alikes and the Word RTF keeps the list, so both show the bullets.
TEST_F(DocumentOutputTest, SymbolAndWingdingsBulletsShowInThePdfAndTheWordRtf) {
  rv::TRichViewEdit editor;
  rv::TRVStyle& style = *editor.Style();
  const struct {
    const char* face;
    char16_t code;
    const char* text;
  } lists[] = {{"Symbol", 0xB7, "Dotted item"}, {"Wingdings", 0x6E, "Squared item"}, {"Wingdings", 0xFC, "Checked item"}};
  editor.RVData()->AddNL(u"Lists:"_s, 0, 0);
  for (const auto& list : lists) {
    rv::TRVListLevel level;
    level.ListType = rv::rvlstBullet;
    level.FormatString = QString(QChar(list.code));
    level.Font.Name = QString::fromLatin1(list.face);
    level.Font.Charset = rv::SYMBOL_CHARSET;
    level.LeftIndent = 24;
    rv::TRVListInfo info;
    info.Levels << level;
    style.ListStyles << info;
    editor.RVData()->AddItem(std::make_unique<rv::TRVMarkerItemInfo>(int(style.ListStyles.size()) - 1, 0));
    editor.RVData()->Add(QString::fromLatin1(list.text), 0);
  }
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});

  const TCompileResult pdf = Compile(u"pdf"_s);
  ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
  // Laid out as on the page: each bullet on its item's line.
  const QString text = QString::fromUtf8(RunTool(u"pdftotext"_s, {u"-layout"_s, pdf.outputFile, u"-"_s}).out);
  for (const QString& line : {u"\u2022\\s+Dotted item"_s, u"\u25A0\\s+Squared item"_s, u"\u2714\\s+Checked item"_s})
    EXPECT_TRUE(QRegularExpression(line).match(text).hasMatch()) << line.toStdString() << "\n" << text.toStdString();

  const TCompileResult rtf = Compile(u"rtf"_s);
  ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  const QString said = ConvertWithLibreOffice(soffice, rtf.outputFile, u"txt:Text (encoded):UTF8"_s, dir);
  QFile txt(dir.filePath(u"Guide.txt"_s));
  ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << said.toStdString();
  const QString words = QString::fromUtf8(txt.readAll());
  EXPECT_TRUE(QRegularExpression(u"\u2022\\s+Dotted item"_s).match(words).hasMatch()) << words.toStdString();
  for (const char* item : {"Squared item", "Checked item"}) {
    const qsizetype at = words.indexOf(QString::fromLatin1(item));
    ASSERT_GT(at, 1) << item;
    EXPECT_FALSE(words.mid(words.lastIndexOf(u'\n', at) + 1, at - words.lastIndexOf(u'\n', at) - 1).trimmed().isEmpty())
        << item << " has no bullet before it:\n" << words.toStdString();
  }
}

class DocumentSectionsTest : public DocumentOutputTest {
 protected:
  void SetUp() override {
    DocumentOutputTest::SetUp();
    module->db->Execute(u"UPDATE Documentation SET IncludeForewordPage = 1, IncludeAppendix = 1, IncludeBackCover = 1, "
                        "AddBlankAfterFP = 1, PNShowInHeader = 0, FrontCover = ?, Foreword = ?, Appendix = ?, "
                        "BackCover = ?, Header = ?, Footer = ?"_s,
                        {PageDocument(u"Welcome cover text"_s), PageDocument(u"Foreword words"_s),
                         PageDocument(u"Appendix words"_s), PageDocument(u"Back cover words"_s),
                         PageDocument(u"Header words {x}"_s), PageDocument(u"Footer words"_s)});
  }
  // Page images for a person to look at, when asked for.
  void Shoot(const QString& pdf, const QString& name, int page) {
    if (!qEnvironmentVariableIsSet("ZERUZI_SHOT_DIR")) return;
    RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"50"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
                            pdf, qEnvironmentVariable("ZERUZI_SHOT_DIR") + u'/' + name});
  }
};

TEST_F(DocumentSectionsTest, PdfHasTheSectionsInTheirPlacesAndHeaderAndFooterBetweenTheCovers) {
  if (QStandardPaths::findExecutable(u"qpdf"_s).isEmpty()) GTEST_SKIP() << "qpdf is not installed";
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(QpdfCheck(result.outputFile).exitCode, 0) << QpdfCheck(result.outputFile).out.toStdString();
  const QStringList pages = PdfText(result.outputFile).split(u'\f');
  // Cover, blank, foreword, contents, three pages, appendix, index, back cover.
  ASSERT_GE(pages.size(), 10) << PdfText(result.outputFile).toStdString();
  EXPECT_TRUE(pages[0].contains(u"Welcome cover text"_s));
  for (int covered : {0, 9}) {
    EXPECT_FALSE(pages[covered].contains(u"Header words"_s)) << covered;
    EXPECT_FALSE(pages[covered].contains(u"Footer words"_s)) << covered;
    EXPECT_FALSE(pages[covered].contains(u" of 10"_s)) << covered;
  }
  EXPECT_TRUE(pages[1].simplified().remove(u"Header words {x}"_s).remove(u"Footer words"_s).remove(u"Page 2 of 10"_s)
                  .trimmed().isEmpty()) << "a blank page after the cover: " << pages[1].toStdString();
  EXPECT_TRUE(pages[2].contains(u"Foreword words"_s));
  EXPECT_TRUE(pages[2].contains(u"Header words {x}"_s)) << pages[2].toStdString();
  EXPECT_TRUE(pages[2].contains(u"Footer words"_s));
  EXPECT_TRUE(pages[2].contains(u"Page 3 of 10"_s));
  EXPECT_TRUE(pages[3].contains(u"Contents"_s));
  EXPECT_TRUE(HasTitle(pages[4], u"Getting Started"_s));
  EXPECT_TRUE(HasTitle(pages[6], u"Reference"_s));
  EXPECT_TRUE(pages[7].contains(u"Appendix words"_s));
  EXPECT_TRUE(pages[8].contains(u"install"_s));
  EXPECT_TRUE(pages[9].contains(u"Back cover words"_s));
  // The contents and the index count the cover pages: Intro is on page 6, Reference on 7.
  EXPECT_TRUE(pages[8].contains(u"6, 7"_s)) << pages[8].toStdString();
  Shoot(result.outputFile, u"sections-cover"_s, 1);
  Shoot(result.outputFile, u"sections-foreword"_s, 3);
}

TEST_F(DocumentSectionsTest, EmptyOrUnreadableSectionsKeepTheirPagesAndLeaveNothingElseOut) {
  // An unreadable foreword and an empty appendix: their pages stay, the cover falls back to the help title.
  module->db->Execute(u"UPDATE Documentation SET AddBlankAfterFP = 0, FrontCover = NULL, Foreword = ?, Appendix = ?"_s,
                      {QByteArray("not a document"), PageDocument(u"   "_s)});
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QStringList pages = PdfText(result.outputFile).split(u'\f');
  ASSERT_GE(pages.size(), 9);
  EXPECT_TRUE(pages[0].contains(u"The {Guide}"_s));
  EXPECT_FALSE(pages[1].contains(u"not a document"_s));
  EXPECT_TRUE(pages[2].contains(u"Contents"_s));
  EXPECT_TRUE(pages[8].contains(u"Back cover words"_s));
  EXPECT_TRUE(Logged(u"foreword document cannot be read"_s));
}

TEST_F(DocumentSectionsTest, WordRtfHasTheSectionsInOrderAndOpensInLibreOffice) {
  const TCompileResult result = Compile(u"rtf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  QFile file(result.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rtf = file.readAll();
  EXPECT_TRUE(rtf.contains("{\\header \\pard\\plain\\ql\\fs18 Header words \\{x\\}\\par}")) << rtf.left(3000).toStdString();
  EXPECT_TRUE(rtf.contains("{\\footer \\pard\\plain\\qc\\fs18 Footer words\\par\\pard\\plain\\qc\\fs18 Page ")) << rtf.toStdString();
  const qsizetype cover = rtf.indexOf("Welcome cover text"), foreword = rtf.indexOf("Foreword words"),
                  contents = rtf.indexOf("PAGEREF p1 "), first = rtf.indexOf("bkmkstart p1}"),
                  appendix = rtf.indexOf("Appendix words"), index = rtf.lastIndexOf("install"),
                  back = rtf.indexOf("Back cover words"), header = rtf.indexOf("{\\header ");
  EXPECT_TRUE(header >= 0 && header < cover && cover < foreword && foreword < contents && contents < first &&
              first < appendix && appendix < index && index < back)
      << header << ' ' << cover << ' ' << foreword << ' ' << contents << ' ' << first << ' ' << appendix << ' ' << index
      << ' ' << back;

  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  const QString said = ConvertWithLibreOffice(soffice, result.outputFile, u"pdf"_s, dir);
  const QString pdf = dir.filePath(u"Guide.pdf"_s);
  ASSERT_TRUE(QFileInfo::exists(pdf)) << said.toStdString();
  const QStringList pages = PdfText(pdf).split(u'\f');
  ASSERT_GE(pages.size(), 9) << PdfText(pdf).toStdString();
  EXPECT_TRUE(pages[0].contains(u"Welcome cover text"_s));
  EXPECT_FALSE(pages[0].contains(u"Header words"_s)) << "the cover has no header";
  EXPECT_TRUE(pages[2].contains(u"Foreword words"_s)) << pages[2].toStdString();
  EXPECT_TRUE(pages[2].contains(u"Header words {x}"_s));
  EXPECT_TRUE(PdfText(pdf).contains(u"Appendix words"_s));
  EXPECT_TRUE(pages[pages.size() - 1].contains(u"Back cover words"_s) || pages[pages.size() - 2].contains(u"Back cover words"_s));
  Shoot(pdf, u"sections-rtf-foreword"_s, 3);
}

TEST_F(DocumentSectionsTest, ThePrintoutIsOneDocumentWithNumberedContentsAndIndexInOrder) {
  // The printout leaves out the pages its own flag leaves out.
  module->db->Execute(u"UPDATE Topics SET ExcludePrintable = 1 WHERE ID = 3"_s);
  TCompileSession session(*module, outputs);
  session.Controls.SetChecked(u"cbxDocPrintable"_s, true);
  const TCompileResult result = session.Compile(u"rtf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.outputFile, tmp.path() + u"/out/doc/Guide.tqd"_s);
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/out/doc/Guide.rtf"_s));
  rv::TRichViewEdit printout;
  ASSERT_TRUE(printout.LoadRVF(result.outputFile));
  const QString text = printout.RVData()->GetPlainText(1000);
  const QStringList order = {u"Welcome cover text"_s, u"Foreword words"_s, u"Contents"_s, u"Getting Started"_s,
                             u"Body text of page 2."_s, u"Appendix words"_s, u"install"_s, u"Back cover words"_s};
  qsizetype at = -1;
  for (const QString& part : order) {
    const qsizetype found = text.indexOf(part, at + 1);
    EXPECT_GT(found, at) << part.toStdString() << "\n" << text.toStdString();
    at = std::max(at, found);
  }
  EXPECT_FALSE(text.contains(u"Secret Setup"_s));
  EXPECT_FALSE(text.contains(u"000"_s)) << "every contents and index line has its page";
  // Cover, blank page and foreword come first: the first title is on page 5 at the earliest.
  const QRegularExpressionMatch first = QRegularExpression(u"Getting Started\\t(\\d+)"_s).match(text);
  ASSERT_TRUE(first.hasMatch()) << text.toStdString();
  EXPECT_GE(first.captured(1).toInt(), 5);
  const QRegularExpressionMatch reference = QRegularExpression(u"\\nReference\\t(\\d+)"_s).match(text);
  ASSERT_TRUE(reference.hasMatch());
  EXPECT_GT(reference.captured(1).toInt(), first.captured(1).toInt());
}

}  // namespace
}  // namespace zeruzi::test
