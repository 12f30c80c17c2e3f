// print_page_road_test.cpp
//
// File > Print Page and Print Page Preview in the real main window on the
// shipped demo: the page's title region and body reach the preview and, through
// the print dialog answered with a PDF-file printer, the printed file.
#include <QFile>
#include <QMenu>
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
#include "store/tq_dm.h"
#include "formatdialogs/ui/preview_dialog.h"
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
