// tq_pdf_test.cpp
//
// The PDF options dialog on a project made from the template: what OK stores
// and where, what Cancel still stores, the password limit, the font lists,
// and a PDF compiled with what the dialog set.
#include "settings/outputs/document/tq_pdf.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStandardPaths>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/compile_session.h"
#include "output/document/document_output.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "pdf_test_support.h"
#include "platform/db/dataset.h"
#include "settings_fixture.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// These tests drive the PDF options dialog through the scripted dialog helper and check its effect
// on a project. Each handler is queued with ExpectForm before ShowPdfOptions opens the dialog,
// then fills in widgets found by object name and ends by clicking OK or Cancel. OK makes
// ShowPdfOptions return true and Cancel makes it return false. Results are then read from the
// documentation row, the project properties and the help settings. The last test goes on to
// compile a PDF from the same module and inspects it with command-line tools.
class PdfOptionsDialog : public SettingsTest {
 protected:
  // The base SetUp has to run first, since the module used here comes from it. The help title is
  // set so that the dialog has a text to fall back on while PDFTitle is empty.
  void SetUp() override {
    SettingsTest::SetUp();
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
  }
  QString Row(const char* field) { return module->dsDoc->FieldByName(QLatin1String(field)).AsString(); }
  bool Flag(const char* field) { return module->dsDoc->FieldByName(QLatin1String(field)).AsBoolean(); }
};

// Uses EXPECT_NE because ASSERT macros can't be used in a function that returns a value. A wrong
// name is therefore reported but null is still returned, so callers that dereference at once
// depend on the name being right.
template <typename T>
T* Find(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TEST_F(PdfOptionsDialog, OkStoresTheRowPropertiesAndImageOptionsAndTheNextShowReadsThemBack) {
  dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& d) {
    // No PDF title yet: the help title stands in.
    EXPECT_EQ(Find<QLineEdit>(d, "fldTitle")->text(), u"The Guide"_s);
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxAddBookmarks")->isChecked());
    SetText(d, "fldSubject", u"Everything about it"_s);
    SetText(d, "fldAuthor", u"Ann Author"_s);
    SetChecked(d, "xbxCompress", true);
    SetChecked(d, "cbxShowThumbnails", true);
    SetChecked(d, "xbxHideToolbar", true);
    Find<QGroupBox>(d, "grpEnableProtection")->setChecked(true);
    SetText(d, "fldPassword", u"owner-pass"_s);
    SetChecked(d, "cbx128", true);
    SetChecked(d, "xbxPrinting", true);
    // A negative margin checks the spin box's lower limit too: setValue clamps to the range, so a
    // minimum of 0 would store "0" and fail the "-5" check below.
    Find<QSpinBox>(d, "fldLeft")->setValue(-5);
    Find<QSpinBox>(d, "fldReduceImagesBy")->setValue(300);
    auto* fonts = Find<QListWidget>(d, "listFonts");
    EXPECT_GT(fonts->count(), 0);
    fonts->setCurrentRow(0);
    Click(d, "btnAddFont");
    EXPECT_EQ(Find<QListWidget>(d, "listNonEmbed")->count(), 1);
    Click(d, "btnOK");
    return int(mrNone);
  });
  // Fatal on failure, because the checks below only mean something once OK has stored the values.
  ASSERT_TRUE(ShowPdfOptions(*module));
  EXPECT_EQ(Row("PDFTitle"), u"The Guide"_s);
  EXPECT_EQ(Row("PDFSubject"), u"Everything about it"_s);
  EXPECT_EQ(Row("PDFAuthor"), u"Ann Author"_s);
  EXPECT_EQ(Row("PDFPassword"), u"owner-pass"_s);
  // Ticked "Compress" is stored as the flag that asks for no compression, unset.
  EXPECT_FALSE(Flag("PDFCompress"));
  EXPECT_TRUE(Flag("PDFShowThumbs"));
  EXPECT_FALSE(Flag("PDFShowOutline"));
  EXPECT_TRUE(Flag("PDFHideToolbar"));
  EXPECT_TRUE(Flag("PDFUseProtection"));
  // Choosing 128-bit must leave the 40-bit flag unset; the two are stored as separate fields.
  EXPECT_TRUE(Flag("PDFKey128"));
  EXPECT_FALSE(Flag("PDFKey40"));
  // The ticked printing box is stored as true. The compile test below ticks the same box and finds
  // printing allowed, so true here goes with permission, whatever the field name suggests.
  EXPECT_TRUE(Flag("PDFPreventPrinting"));
  EXPECT_FALSE(Flag("PDFPreventCopying"));
  EXPECT_FALSE(module->dsDoc->FieldByName(u"PDFNonEmbeddedFonts"_s).AsBytes().isEmpty());
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PdfMarginLeft), u"-5"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PdfReduceImages), u"300"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PdfBookmarks), u"Yes"_s);
  // The image options no control shows are written with their defaults.
  EXPECT_EQ(HelpSettingsReadString(u"PDF"_s, u"IncludeImages"_s, QString()), u"True"_s);
  EXPECT_EQ(HelpSettingsReadString(u"PDF"_s, u"ConvertColorImagesToGrayscale"_s, QString()), u"False"_s);
  // The fallback of 0 differs from the expected 60, so a key that was never written fails the
  // check.
  EXPECT_EQ(HelpSettingsReadInteger(u"PDF"_s, u"CompressionPercentage"_s, 0), 60);
  EXPECT_EQ(HelpSettingsReadString(u"PDF"_s, u"SaveImageType"_s, QString()), u"JPG"_s);

  dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QLineEdit>(d, "fldSubject")->text(), u"Everything about it"_s);
    EXPECT_TRUE(Find<QGroupBox>(d, "grpEnableProtection")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(d, "fldLeft")->value(), -5);
    EXPECT_EQ(Find<QListWidget>(d, "listNonEmbed")->count(), 1);
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowPdfOptions(*module));
}

TEST_F(PdfOptionsDialog, CancelStoresOnlyTheBookmarkChoices) {
  dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& d) {
    SetChecked(d, "xbxAddBookmarks", false);
    SetText(d, "fldSubject", u"Not kept"_s);
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowPdfOptions(*module));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PdfBookmarks), u"No"_s);
  // The handler never touches this choice: turning bookmarks off leaves the expand setting at
  // "Yes", and Cancel writes it as well.
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PdfExpandBookmarks), u"Yes"_s);
  EXPECT_TRUE(Row("PDFSubject").isEmpty());
}

TEST_F(PdfOptionsDialog, ALongPasswordIsCutWithOneMessageAndAFontIsListedOnce) {
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PDF_PASSWORD_TOO_LONG"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FONT_ALREADY_NON_EMBEDDED"_s, Ok());
  dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& d) {
    auto* password = Find<QLineEdit>(d, "fldPassword");
    // 40 characters are pasted and the first 30 stay, which raises the password message once.
    QApplication::clipboard()->setText(QString(40, u'x'));
    password->paste();
    EXPECT_EQ(password->text(), QString(30, u'x'));
    auto* fonts = Find<QListWidget>(d, "listFonts");
    fonts->setCurrentRow(0);
    Click(d, "btnAddFont");
    // The second click on the same font raises the already-listed message and leaves the count at
    // 1.
    Click(d, "btnAddFont");
    EXPECT_EQ(Find<QListWidget>(d, "listNonEmbed")->count(), 1);
    Find<QListWidget>(d, "listNonEmbed")->setCurrentRow(0);
    Click(d, "btnDeleteFont");
    EXPECT_EQ(Find<QListWidget>(d, "listNonEmbed")->count(), 0);
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowPdfOptions(*module));
  EXPECT_EQ(Row("PDFPassword"), QString(30, u'x'));
}

TEST_F(PdfOptionsDialog, ThePdfCompileUsesWhatTheDialogSet) {
  // Skipping comes before ExpectForm, so no queued dialog is left unanswered.
  if (QStandardPaths::findExecutable(u"qpdf"_s).isEmpty()) GTEST_SKIP() << "qpdf is not installed";
  dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& d) {
    SetText(d, "fldAuthor", u"Ann Author"_s);
    Find<QGroupBox>(d, "grpEnableProtection")->setChecked(true);
    SetText(d, "fldPassword", u"owner-pass"_s);
    SetChecked(d, "xbxPrinting", true);
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowPdfOptions(*module));
  plIni.DirPDF = tmp.path() + u"/pdf"_s;
  TOutputRegistry outputs;
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  TCompileSession session(*module, outputs);
  const TCompileResult result = session.Compile(u"pdf"_s);
  // Cleared before the assertion below, which would leave the test on failure and let this global
  // folder setting reach later tests.
  plIni.DirPDF.clear();
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QByteArray encryption = RunTool(u"qpdf"_s, {u"--show-encryption"_s, result.outputFile}).out;
  // Either wording of the printing permission is accepted.
  EXPECT_TRUE(encryption.contains("print low resolution: allowed") || encryption.contains("print: allowed"))
      << encryption.toStdString();
  // The copying box was left unticked, so extraction must be refused.
  EXPECT_TRUE(encryption.contains("extract for any purpose: not allowed")) << encryption.toStdString();
  EXPECT_EQ(QpdfCheck(result.outputFile, u"owner-pass"_s).exitCode, 0);
  EXPECT_TRUE(RunTool(u"pdfinfo"_s, {result.outputFile}).out.contains("Ann Author"));
}

}  // namespace
