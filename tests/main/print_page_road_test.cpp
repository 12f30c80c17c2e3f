// print_page_road_test.cpp
//
// File > Print Page and Print Page Preview in the real main window on the
// shipped demo: the page's title region and body reach the preview and, through
// the print dialog answered with a PDF-file printer, the printed file.
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/plini.h"
#include "common/demo_window_test.h"
#include "common/print_to_pdf.h"
#include "compile/compile_session.h"
#include "compile/compiled_output.h"
#include "main/print_decorations.h"
#include "output/document/document_output.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class PrintPageRoadTest : public DemoWindowTest {
 protected:
  // The demo's printout, compiled into folder as the Documentation tab's
  // Printable document makes it, with the print preview's decorations.
  TCompileResult CompilePrintout(const QString& folder) {
    InstallPrintDecorations(*window);
    plIni.DirDoc = folder;
    // The outputs outlive the window, as the program's do.
    static TOutputRegistry outputs;
    if (!outputs.Find(u"rtf"_s)) RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
    window->UseOutputs(outputs);
    TCompileSession session(*dm, outputs);
    session.Controls.SetChecked(u"cbxDocPrintable"_s, true);
    return session.Compile(u"rtf"_s);
  }
};

TEST_F(PrintPageRoadTest, ThePageIsPreviewedAndPrintedWithItsTitleRegion) {
  Open();
  Select(PageId(u"Writing pages"_s));
  EXPECT_TRUE(Item("mnuFilePrint")->isEnabled());
  EXPECT_TRUE(Item("mnuFilePrintPreview")->isEnabled());

  int previewPages = 0;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&previewPages](QDialog& d) {
    previewPages = static_cast<fmt::TfrmRVPreview&>(d).rvpp->PageCount();
    return int(mrCancel);
  });
  Item("mnuFilePrintPreview")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_GE(previewPages, 1);

  QTemporaryDir out;
  const QString pdf = out.filePath(u"page.pdf"_s);
  InstallDialogResponder(std::make_shared<PrintToPdf>(pdf, dialogs));
  Item("mnuFilePrint")->trigger();
  InstallDialogResponder(dialogs);
  ASSERT_TRUE(QFileInfo(pdf).size() > 0);
  QProcess text;
  text.start(u"pdftotext"_s, {pdf, u"-"_s});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  EXPECT_TRUE(printed.contains(u"Writing pages"_s)) << printed.toStdString();  // the title region
  EXPECT_TRUE(printed.contains(u"Type into the body"_s)) << printed.toStdString();
}

TEST_F(PrintPageRoadTest, APrintedPageCarriesThePageNumberLineOfTheDocumentationOptions) {
  Open();
  InstallPrintDecorations(*window);
  dm->dsDoc->Edit();
  dm->dsDoc->FieldByName(u"IncludePageNumbers"_s).SetAsBoolean(true);
  dm->dsDoc->FieldByName(u"PageNumberFormat"_s).SetAsString(u"Sheet [PAGE_NO] of [PAGE_TOTAL]"_s);
  dm->dsDoc->Post();
  Select(PageId(u"Writing pages"_s));
  QTemporaryDir out;
  const QString pdf = out.filePath(u"page.pdf"_s);
  InstallDialogResponder(std::make_shared<PrintToPdf>(pdf, dialogs));
  Item("mnuFilePrint")->trigger();
  InstallDialogResponder(dialogs);
  QProcess text;
  text.start(u"pdftotext"_s, {pdf, u"-"_s});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  EXPECT_TRUE(printed.contains(u"Sheet 1 of 1"_s)) << printed.toStdString();
}

TEST_F(PrintPageRoadTest, TheCompiledPrintoutOpensInThePrintPreviewFromTheDisplayMenu) {
  Open();
  QTemporaryDir out;
  const TCompileResult result = CompilePrintout(out.path());
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  ASSERT_EQ(result.outputFile, CompiledOutputFile(*dm, TCompiledOutput::PrintableDocument));
  int previewPages = 0;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [this, &previewPages](QDialog& d) {
    previewPages = static_cast<fmt::TfrmRVPreview&>(d).rvpp->PageCount();
    d.resize(900, 700);
    Shot(&d, "printout-preview");
    return int(mrCancel);
  });
  // The Display menu offers what has been compiled when it opens.
  emit window->Menu(u"mnuDisplay"_s)->aboutToShow();
  ASSERT_TRUE(Item("mnuDisplayPrintable")->isEnabled());
  Item("mnuDisplayPrintable")->trigger();
  plIni.DirDoc.clear();
  EXPECT_TRUE(dialogs->AllConsumed());
  // Cover, contents and the demo's pages.
  EXPECT_GE(previewPages, 3);
}

// Where the ink of a band of a drawn page lies: the rows holding dark pixels.
struct TInk {
  int first = -1, last = -1, pixels = 0;
  double Middle() const { return (first + last) / 2.0; }
};
TInk InkBetween(const QImage& page, int top, int bottom) {
  TInk ink;
  for (int y = std::max(0, top); y < std::min(bottom, page.height()); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 160) {
        if (ink.first < 0) ink.first = y;
        ink.last = y;
        ++ink.pixels;
      }
  return ink;
}

// The demo's printout in the preview of Display > Printable Document, each
// page drawn as the preview draws it: the title cover holds the help title
// centred on the sheet (as its PDF does) and nothing in the header band; every
// other page carries the help title over a rule above its print area, as the
// PDF and the Word document do (the demo has no header document of its own).
TEST_F(PrintPageRoadTest, ThePrintoutCentresItsTitleCoverAndHeadsEveryOtherPage) {
  Open();
  const QString title = dm->GetProjectProperty(ProjectProp::HelpTitle);
  ASSERT_FALSE(title.isEmpty());
  QTemporaryDir out;
  const TCompileResult result = CompilePrintout(out.path());
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  std::vector<QImage> pages;
  std::vector<QRectF> areas;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    rv::TRVPrint& print = *static_cast<fmt::TfrmRVPreview&>(d).rvpp->RVPrint;
    const QSizeF size = print.PageSizePixels();
    for (int n = 1; n <= print.PagesCount(); ++n) {
      QImage page(size.toSize(), QImage::Format_RGB32);
      page.fill(Qt::white);
      QPainter painter(&page);
      print.DrawPage(n, painter, QRectF(QPointF(0, 0), size), true);
      painter.end();
      pages.push_back(page);
      areas.push_back(print.PrintAreaRect(n));
      if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty())
        page.save(dir + u"/printout-page%1.png"_s.arg(n));
    }
    return int(mrCancel);
  });
  emit window->Menu(u"mnuDisplay"_s)->aboutToShow();
  Item("mnuDisplayPrintable")->trigger();
  plIni.DirDoc.clear();
  ASSERT_TRUE(dialogs->AllConsumed());
  ASSERT_GE(pages.size(), 3u);

  const QImage& cover = pages[0];
  const TInk coverTitle = InkBetween(cover, int(areas[0].top()), int(areas[0].bottom()));
  ASSERT_GT(coverTitle.pixels, 0) << "the cover shows the title";
  EXPECT_GT(coverTitle.Middle(), cover.height() * 0.3) << "the title sits at the top of the cover";
  EXPECT_LT(coverTitle.Middle(), cover.height() * 0.5);
  EXPECT_EQ(InkBetween(cover, 0, int(areas[0].top())).pixels, 0) << "the cover has no header";
  for (size_t i = 1; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_GT(InkBetween(pages[i], 0, int(areas[i].top())).pixels, 20) << "no header above the print area";
  }
}

// Closing the preview with its Close button is all there is to it: no
// desktop program is asked to open the .tqd file and no question about its
// folder follows, even on a desktop that has no program for such files.
TEST_F(PrintPageRoadTest, ClosingThePreviewOfTheDisplayedPrintoutAsksNothingMore) {
  Open();
  QTemporaryDir out;
  const TCompileResult result = CompilePrintout(out.path());
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  // A desktop without a program for printouts: a file would not open.
  class NoViewerShell : public RecordingShell {
   public:
    int OpenDocument(const QString& fileOrUrl) override {
      RecordingShell::OpenDocument(fileOrUrl);
      return QFileInfo(fileOrUrl).isDir() ? 42 : 31;
    }
  };
  const auto shell = std::make_shared<NoViewerShell>();
  InstallShellLauncher(shell);
  bool closed = false;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&closed](QDialog& d) {
    auto* close = d.findChild<QPushButton*>(u"Button1"_s);
    EXPECT_NE(close, nullptr);
    if (close) QTest::mouseClick(close, Qt::LeftButton);
    closed = d.result() == QDialog::Rejected;
    return d.result();
  });
  emit window->Menu(u"mnuDisplay"_s)->aboutToShow();
  const size_t before = dialogs->Shown().size();
  Item("mnuDisplayPrintable")->trigger();
  InstallShellLauncher(std::make_shared<RecordingShell>());
  plIni.DirDoc.clear();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // Only the preview was shown: no message or question after it.
  EXPECT_EQ(dialogs->Shown().size() - before, 1u) << Dump(dialogs->Shown());
  for (const auto& call : shell->Calls) ADD_FAILURE() << "opened " << call.target.toStdString();
}

}  // namespace
}  // namespace zeruzi::test

namespace zeruzi::test {
namespace {

// The demo's logo is a page image (the page keeps only its file's name): the
// printable document reads the picture from the images folder.
TEST_F(PrintPageRoadTest, ThePdfDocumentShowsThePageImagesOfThePages) {
  Open();
  Close();
  const QString settings = tmp.path() + u"/pdf.ini"_s;
  QFile f(settings);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Compile Options]\r\nFormatToCompileTo=pdf\r\n");
  f.close();
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QString pdf = QFileInfo(project).absolutePath() + u"/PDF/"_s + QFileInfo(project).completeBaseName() + u".pdf"_s;
  ASSERT_TRUE(QFileInfo::exists(pdf)) << printed.toStdString();
  QProcess images;
  images.start(u"pdfimages"_s, {u"-list"_s, pdf});
  ASSERT_TRUE(images.waitForFinished(30000));
  const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(u'\n').mid(2);
  EXPECT_GE(rows.size(), 1) << "the logo of the welcome page";
}

}  // namespace
}  // namespace zeruzi::test
