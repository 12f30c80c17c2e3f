// preview_test.cpp
//
// The print preview and page setup on a headless editor holding a document
// of three pages: the preview command opens the preview on page 1 of 3; the
// page box, the page buttons and the zoom box follow their rules; page setup
// from the preview's button sets a footer "&p of &P" and keeps a margin left
// empty; Print goes through the print dialog to a PDF-file printer, and
// pdftotext finds the document's text and "1 of 3" in the file.
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/seam_test.h"
#include "dialog_shots.h"
#include "formatdialogs/ui/format_dialogs.h"
#include "formatdialogs/ui/page_setup_dialog.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/scripted_responder.h"

namespace zeruzi::fmt {
namespace {

using namespace rv;
using namespace Qt::StringLiterals;

// The print dialog answered with a PDF file as the printer; everything else
// goes to the test's strict responder.
class PrintToPdf : public IDialogResponder {
 public:
  PrintToPdf(QString path, std::shared_ptr<IDialogResponder> rest) : FPath(std::move(path)), FRest(std::move(rest)) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    if (request.kind != TDialogKind::Print || !request.printer) return FRest->Respond(request);
    ++Asked;
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setOutputFileName(FPath);
    TDialogAnswer answer;
    answer.result = mrOk;
    return answer;
  }
  int Asked = 0;

 private:
  QString FPath;
  std::shared_ptr<IDialogResponder> FRest;
};

class PreviewTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    pdf = tmp.filePath(u"printed.pdf"_s);
    printer = std::make_shared<PrintToPdf>(pdf, dialogs);
    InstallDialogResponder(printer);
    TCustomRVData& d = *edit.RVData();
    for (int i = 1; i <= Paragraphs; ++i) d.AddNL(u"Paragraph %1 of the printed page."_s.arg(i), 0, 0);
    edit.Format();
    panel.Dialogs = &formatDialogs;
    panel.PrintComponent = &print;
    panel.DefaultControl = &edit;
    preview.ControlPanel = &panel;
    preview.Maximized = false;
  }
  QString PdfText() {
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  // Enough lines of the default font for a little over two A4 pages.
  static constexpr int Paragraphs = 150;
  QTemporaryDir tmp;
  QString pdf;
  std::shared_ptr<PrintToPdf> printer;
  TRichViewEdit edit;
  TRVPrint print;
  TRVAControlPanel panel;
  TFormatDialogs formatDialogs{nullptr};
  TrvActionPrintPreview preview;
};

TEST_F(PreviewTest, ThreePagesPreviewedSetUpAndPrintedToPdf) {
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmRVPreview&>(d);
    EXPECT_EQ(form.rvpp->PageCount(), 3);
    EXPECT_EQ(form.Label2->text(), u"of 3"_s);
    EXPECT_EQ(form.txtPageNo->text(), u"1"_s);
    shots::Shot(&form, "TfrmRVPreview");
    EXPECT_FALSE(form.SpeedButton1->isEnabled());
    EXPECT_FALSE(form.SpeedButton2->isEnabled());
    EXPECT_TRUE(form.SpeedButton4->isEnabled());

    // The page box: "12" of 3 shows page 3; a letter beeps and is dropped.
    form.txtPageNo->setFocus();
    form.txtPageNo->selectAll();
    QTest::keyClicks(form.txtPageNo, u"12"_s);
    QTest::keyClick(form.txtPageNo, Qt::Key_Return);
    EXPECT_EQ(form.rvpp->PageNo(), 3);
    EXPECT_EQ(form.txtPageNo->text(), u"3"_s);
    EXPECT_FALSE(form.SpeedButton3->isEnabled());
    QTest::keyClick(form.txtPageNo, Qt::Key_A);
    EXPECT_EQ(form.txtPageNo->text(), u"3"_s);
    form.SpeedButton1->click();
    EXPECT_EQ(form.rvpp->PageNo(), 1);
    form.SpeedButton3->click();
    EXPECT_EQ(form.rvpp->PageNo(), 2);

    // The zoom box: "75" and "75%" zoom to 75 %; "5" is refused with a message.
    for (const QString& text : {u"75"_s, u"75%"_s}) {
      form.cmb1->setEditText(text);
      QTest::keyClick(form.cmb1->lineEdit(), Qt::Key_Return);
      EXPECT_EQ(form.rvpp->ZoomPercent(), 75) << text.toStdString();
      EXPECT_EQ(form.cmb1->currentText(), u"75%"_s);
    }
    dialogs->Expect(TDialogKind::MessageBox, u"Please enter number from 10 to 500"_s, Ok());
    form.cmb1->setEditText(u"5"_s);
    QTest::keyClick(form.cmb1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.rvpp->ZoomPercent(), 75);
    form.cmb1->setEditText(u"Page width"_s);
    form.ApplyZoomText();
    EXPECT_EQ(form.rvpp->ZoomMode, rvzmPageWidth);

    // Page setup: the footer, and a top margin left empty keeps its value.
    dialogs->ExpectForm(u"TfrmRVPageSetup"_s, [](QDialog& s) {
      auto& setup = static_cast<TfrmRVPageSetup&>(s);
      EXPECT_EQ(setup.seLeft->text(), u"20"_s);
      setup.seTop->clear();
      setup.seLeft->setText(u"25"_s);
      setup.Footer.Text->setText(u"&p of &P"_s);
      setup.Footer.Center->click();
      shots::Shot(&setup, "TfrmRVPageSetup");
      setup.pc->setCurrentIndex(1);
      shots::Shot(&setup, "TfrmRVPageSetup-header-footer");
      Click(setup, "btnOk");
      return setup.result();
    });
    form.sbPageSetup->click();
    EXPECT_EQ(form.rvpp->PageCount(), 3);
    shots::Shot(&form, "TfrmRVPreview-after-setup");
    form.sbPrint->click();
    return form.result();
  });
  EXPECT_TRUE(preview.Execute());
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(printer->Asked, 1);
  EXPECT_EQ(print.Footer.Text, u"&p of &P"_s);
  EXPECT_EQ(print.TopMarginMM, 20) << "left empty, kept";
  EXPECT_EQ(print.LeftMarginMM, 25);

  const QString text = PdfText();
  EXPECT_TRUE(text.contains(u"Paragraph 1 of the printed page."_s)) << text.left(300).toStdString();
  EXPECT_TRUE(text.contains(u"Paragraph 150 of the printed page."_s));
  EXPECT_TRUE(text.contains(u"1 of 3"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"3 of 3"_s));
}

// A long report shows its first page before the rest is laid out; the page
// count grows to the whole while the preview is open, the last page button
// goes to the end, and Print prints every page.
TEST_F(PreviewTest, ALongReportShowsAtOnceAndCountsItsPagesWhileOpen) {
  TRichViewEdit report;
  for (int i = 1; i <= 1500; ++i) report.RVData()->AddNL(u"Report line %1 of the long report."_s.arg(i), 0, 0);
  report.Format();
  TRVPrint whole;
  whole.AssignSource(&report);
  const int pages = whole.FormatPages();
  ASSERT_GT(pages, 20);
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmRVPreview&>(d);
    EXPECT_LT(form.rvpp->PageCount(), pages) << "the whole report was laid out before it showed";
    EXPECT_EQ(form.txtPageNo->text(), u"1"_s);
    for (int i = 0; i < 10000 && form.rvpp->PageCount() < pages; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(form.rvpp->PageCount(), pages);
    EXPECT_EQ(form.Label2->text(), u"of %1"_s.arg(pages));
    form.SpeedButton1->click();
    form.SpeedButton4->click();
    EXPECT_EQ(form.rvpp->PageNo(), pages);
    EXPECT_EQ(form.txtPageNo->text(), QString::number(pages));
    form.sbPrint->click();
    return form.result();
  });
  EXPECT_TRUE(formatDialogs.ReportPreviewDialog(report, &print, QString(), {}));
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(printer->Asked, 1);
  const QString text = PdfText();
  EXPECT_TRUE(text.contains(u"Report line 1 of the long report."_s)) << text.left(300).toStdString();
  EXPECT_TRUE(text.contains(u"Report line 1500 of the long report."_s));
}

TEST_F(PreviewTest, CloseAndCancelPrintNothing) {
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVPreview&>(d);
    form.Button1->click();
    return form.result();
  });
  EXPECT_FALSE(preview.Execute());
  EXPECT_EQ(printer->Asked, 0);
  EXPECT_FALSE(QFile::exists(pdf));

  // Cancel in page setup leaves the print component as it was.
  const double left = print.LeftMarginMM;
  dialogs->ExpectForm(u"TfrmRVPageSetup"_s, [](QDialog& s) {
    auto& setup = static_cast<TfrmRVPageSetup&>(s);
    setup.seLeft->setText(u"50"_s);
    setup.rbLandscape->click();
    Click(setup, "btnCancel");
    return setup.result();
  });
  EXPECT_FALSE(formatDialogs.PageSetupDialog(&print));
  EXPECT_EQ(print.LeftMarginMM, left);
  EXPECT_EQ(print.Orientation, QPageLayout::Portrait);
  EXPECT_TRUE(dialogs->AllConsumed());
}

}  // namespace
}  // namespace zeruzi::fmt
