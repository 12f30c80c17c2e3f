// translated_documents_road_test.cpp
//
// A translation's printable documents, made as an author makes them in the
// real main window on the demo: a language added in the Language Manager, a
// page's title and a paragraph typed into the translation editors, a keyword
// translated on the index tab, the cover and the header typed over on the
// Documentation tab, all saved with the toolbar's Save button. The PDF and
// the printout are compiled from the compile dialog with "Compile
// Translation" ticked, the Word RTF document by the real program from a
// compile settings file; the PDF is read with pdftotext, the Word document
// through LibreOffice, the printout as Translations > Display > Printable
// Document prints it from its preview. The translation's texts are there;
// the project's own title, cover and header are not.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "app/plini.h"
#include "common/demo_window_test.h"
#include "common/page_document.h"
#include "common/print_to_pdf.h"
#include "compile/compile_registry.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "main/print_decorations.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "output/document/document_output.h"
#include "platform/db/connection.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/store/ui/tq_language_manager.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_doc_view.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// What the project says and what its translation says instead.
const QString kProjectTitle = u"Welcome to Zeruzi"_s;
const QString kProjectCover = u"Project cover sheet"_s;
const QString kProjectHeader = u"Project running head"_s;
const QString kLanguage = u"Polish"_s;
const QString kTitle = u"Witamy w przewodniku"_s;
const QString kParagraph = u"Łódź i Kraków nocą"_s;
const QString kKeyword = u"źdźbło trawy"_s;
const QString kCover = u"Okładka przewodnika"_s;
const QString kHeader = u"Nagłówek tłumaczenia"_s;
const QString kPdfTitle = u"Przewodnik PDF po polsku"_s;

// With ZERUZI_SCREENSHOT_DIR set, the document stays there for a person to look at.
void Keep(const QString& file, const QString& name) {
  const QString shots = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
  if (shots.isEmpty()) return;
  QDir().mkpath(shots);
  QFile::remove(shots + u'/' + name);
  QFile::copy(file, shots + u'/' + name);
}

QString PdfText(const QString& pdf) {
  QProcess text;
  text.start(u"pdftotext"_s, {pdf, u"-"_s});
  text.waitForFinished(60000);
  return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

QString PdfInfo(const QString& pdf) {
  QProcess info;
  info.start(u"pdfinfo"_s, {pdf});
  info.waitForFinished(60000);
  return QString::fromUtf8(info.readAllStandardOutput());
}

class TranslatedDocumentsRoadTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
    for (const char* tool : {"pdftotext", "soffice"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    // The outputs outlive the windows, as the program's do.
    if (!outputs.Find(u"pdf"_s)) RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  }
  void OpenWindow() {
    Open();
    window->UseOutputs(outputs);
    window->ShowOutputOptions = [](const QString&) {};
    InstallPrintDecorations(*window);
  }
  // The project's own cover and header, as the documentation options keep them.
  void GiveTheProjectACoverAndAHeader() {
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    db.Execute(u"UPDATE Documentation SET IncludeFrontPage = True, FrontCover = ?, Header = ?"_s,
               {PageDocument(kProjectCover), PageDocument(kProjectHeader)});
  }
  // Translations > Language Manager > Add: the language picked, OK; the manager closes by itself.
  void AddLanguage() {
    dialogs->ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
      QTest::mouseClick(d.findChild<QPushButton*>(u"btnAddLanguage"_s), Qt::LeftButton);
      return d.result();
    });
    dialogs->ExpectForm(u"TfrmLanguages"_s, [](QDialog& d) {
      auto& add = static_cast<TfrmLanguages&>(d);
      const int index = add.cmbLanguage->findText(kLanguage);
      EXPECT_GE(index, 0);
      add.cmbLanguage->setCurrentIndex(index);
      QTest::mouseClick(add.btnOK, Qt::LeftButton);
      return add.result();
    });
    Item("mnuLanguageManager")->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    ASSERT_EQ(dm->mw.fldTrLanguage, kLanguage);
  }
  // Everything in a translated document typed over.
  static void TypeOver(TTrDocPair* pair, const QString& text) {
    pair->rvTrView->setFocus();
    QTest::mouseClick(pair->rvTrView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(pair->rvTrView, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(pair->rvTrView, text);
  }
  // The translation typed as a translator does, then saved.
  void TypeTheTranslation(int page, int keywordId) {
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    auto* pages = window->TrPages;
    ASSERT_NE(pages, nullptr);
    ShowTranslationTab(pages->vtTrT);
    ClickNode(*pages->vtTrT, page);
    ASSERT_EQ(pages->fldTrTitleOriginal->text(), kProjectTitle);
    pages->fldTrTitle->setFocus();
    pages->fldTrTitle->selectAll();
    TypeKeys(pages->fldTrTitle, kTitle);
    QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_Home, Qt::ControlModifier);
    TypeKeys(pages->rvTrScrollView, kParagraph);
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_Return);

    auto* index = window->pcTranslations->findChild<TfrmMainTrList*>(u"tsTrIndex"_s);
    ASSERT_NE(index, nullptr);
    ShowTranslationTab(index);
    ClickNode(*index->vtTr, keywordId);
    index->fldTranslated[0]->setFocus();
    index->fldTranslated[0]->selectAll();
    TypeKeys(index->fldTranslated[0], kKeyword);

    auto* doc = window->pcTranslations->findChild<TfrmMainTrDoc*>();
    ASSERT_NE(doc, nullptr);
    ShowTranslationTab(doc);
    doc->pcTrDoc->setCurrentWidget(doc->DocPages[0].page);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->DocPages[0].pair->rvOriginal.RVData()->GetPlainText().trimmed(), kProjectCover);
    TypeOver(doc->DocPages[0].pair, kCover);
    doc->pcTrDoc->setCurrentWidget(doc->tsDocHF);
    QCoreApplication::processEvents();
    TypeOver(doc->Header, kHeader);
    // The PDF's own title, on the PDF tab.
    doc->pcTrDoc->setCurrentWidget(doc->tsDocPDF);
    QCoreApplication::processEvents();
    auto* pdfTitle = doc->tsDocPDF->findChild<QLineEdit*>(u"fldTrPDFTitle"_s);
    ASSERT_NE(pdfTitle, nullptr);
    ASSERT_TRUE(pdfTitle->isVisible());
    QTest::mouseClick(pdfTitle, Qt::LeftButton);
    pdfTitle->selectAll();
    TypeKeys(pdfTitle, kPdfTitle);

    // Saved with the toolbar's Save button; the translated page's changes
    // kept without a question.
    QTest::mouseClick(window->findChild<QToolButton*>(u"btnSaveProject"_s), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
  // F8's dialog on a document tab with Compile Translation ticked, OK.
  void CompileFromTheDialog(const char* tab, const char* kindBox) {
    dialogs->ExpectForm(u"TfrmCompile"_s, [tab, kindBox](QDialog& d) {
      d.findChild<QToolButton*>(QLatin1String(tab))->click();
      if (kindBox) d.findChild<QAbstractButton*>(QLatin1String(kindBox))->click();
      if (auto* display = d.findChild<QCheckBox*>(u"xbxPDFDisplayPDF"_s)) display->setChecked(false);
      auto* translation = d.findChild<QCheckBox*>(u"xbxCompileTr"_s);
      EXPECT_TRUE(translation->isVisibleTo(&d));
      if (!translation->isChecked()) translation->click();
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      return d.result();
    });
  }

  // A compile settings file that compiles the translation to word; "" when it cannot be written.
  QString TranslationSettings(const char* word) const {
    const QString path = tmp.path() + u"/translation-"_s + QLatin1String(word) + u".ini"_s;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("[Compile Options]\r\nFormatToCompileTo=" + QByteArray(word) +
            "\r\n[Translations]\r\nCompileTranslation=Y\r\n");
    return path;
  }

  static TOutputRegistry outputs;
};

TOutputRegistry TranslatedDocumentsRoadTest::outputs;

TEST_F(TranslatedDocumentsRoadTest, TheTranslationTypedInItsEditorsMakesItsPdfWordAndPrintedDocuments) {
  Open();
  Close();
  GiveTheProjectACoverAndAHeader();
  OpenWindow();
  DeleteTheDemoLanguage();
  const int page = PageId(kProjectTitle);
  ASSERT_GT(page, 0);
  const QString context = Scalar(u"select ContextString from Topics where ID = ?"_s, {page}).toString();
  // A keyword of that page: the index finds the page through it.
  const int keywordId =
      Scalar(u"select K.ID from Keys K inner join KeysTopics KT on KT.Keyword = K.Keyword "
             "where KT.ContextString = ? order by K.ID"_s, {context}).toInt();
  ASSERT_GT(keywordId, 0);
  const QString projectKeyword = Scalar(u"select Keyword from Keys where ID = ?"_s, {keywordId}).toString();
  AddLanguage();
  const QString languageFolder = plIni.CurrentTrProjectDataPath;
  TypeTheTranslation(page, keywordId);
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);

  // The PDF, compiled from the dialog into the language's PDF folder.
  CompileFromTheDialog("btnPDF", nullptr);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QStringList pdfs = QDir(languageFolder + u"/PDF"_s).entryList({u"*.pdf"_s}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << languageFolder.toStdString();
  Keep(languageFolder + u"/PDF/"_s + pdfs[0], u"translated-document.pdf"_s);
  const QString pdf = PdfText(languageFolder + u"/PDF/"_s + pdfs[0]);
  // Its document information carries the title typed on the PDF tab.
  const QString info = PdfInfo(languageFolder + u"/PDF/"_s + pdfs[0]);
  EXPECT_TRUE(info.contains(u"Title:"_s) && info.contains(kPdfTitle)) << info.toStdString();
  // The project's own PDF folder got nothing.
  EXPECT_TRUE(QDir(QFileInfo(project).absolutePath() + u"/PDF"_s).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());

  // The printout, compiled from the dialog (its preview closed), then
  // previewed from the Translations menu and printed from the preview.
  CompileFromTheDialog("btnDoc", "cbxDocPrintable");
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [](QDialog&) { return int(mrCancel); });
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_TRUE(QFileInfo::exists(languageFolder + u"/Documents/"_s + base + u".tqd"_s));
  QTemporaryDir out;
  const QString printedFile = out.filePath(u"printout.pdf"_s);
  int previewPages = 0;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&previewPages](QDialog& d) {
    auto& preview = static_cast<fmt::TfrmRVPreview&>(d);
    previewPages = preview.rvpp->PageCount();
    QTest::mouseClick(preview.sbPrint, Qt::LeftButton);
    return d.result();
  });
  InstallDialogResponder(std::make_shared<PrintToPdf>(printedFile, dialogs));
  emit window->Menu(u"mnuTrDisplay"_s)->aboutToShow();
  ASSERT_TRUE(Item("mnuTrDisplayPrintableDoc")->isVisible() && Item("mnuTrDisplayPrintableDoc")->isEnabled());
  Item("mnuTrDisplayPrintableDoc")->trigger();
  InstallDialogResponder(dialogs);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_GE(previewPages, 3);
  Keep(printedFile, u"translated-printout.pdf"_s);
  const QString printout = PdfText(printedFile);
  Close();

  // The Word RTF document, by the real program, read through LibreOffice.
  const QString settings = TranslationSettings("rtf");
  ASSERT_FALSE(settings.isEmpty());
  QString said;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, said), 0) << said.toStdString();
  const QString rtfFile = languageFolder + u"/Documents/"_s + base + u".rtf"_s;
  ASSERT_TRUE(QFileInfo::exists(rtfFile)) << said.toStdString();
  QTemporaryDir converted;
  QProcess office;
  office.setProcessChannelMode(QProcess::MergedChannels);
  office.start(QStandardPaths::findExecutable(u"soffice"_s),
               {u"-env:UserInstallation="_s + QUrl::fromLocalFile(converted.filePath(u"profile"_s)).toString(),
                u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, converted.path(), rtfFile});
  ASSERT_TRUE(office.waitForFinished(240000));
  Keep(converted.filePath(base + u".pdf"_s), u"translated-word-document.pdf"_s);
  const QString word = PdfText(converted.filePath(base + u".pdf"_s));
  ASSERT_FALSE(word.isEmpty()) << QString::fromLocal8Bit(office.readAll()).toStdString();

  const struct {
    const char* name;
    const QString& text;
  } documents[] = {{"PDF", pdf}, {"Word RTF", word}, {"printout", printout}};
  for (const auto& document : documents) {
    SCOPED_TRACE(document.name);
    for (const QString& translated : {kTitle, kParagraph, kCover, kHeader})
      EXPECT_TRUE(document.text.contains(translated)) << translated.toStdString() << "\n" << document.text.toStdString();
    for (const QString& own : {kProjectCover, kProjectHeader})
      EXPECT_FALSE(document.text.contains(own)) << own.toStdString() << "\n" << document.text.toStdString();
    // The contents page lists the page by its translated title. (The page
    // itself prints its title region, which the translator left as it was,
    // and the project's title stays where another page's text links to it.)
    const qsizetype contents = document.text.indexOf(u"Contents"_s);
    const QString contentsPage = document.text.mid(contents, document.text.indexOf(u"Page 2"_s, contents) - contents);
    EXPECT_TRUE(contentsPage.contains(kTitle)) << contentsPage.toStdString();
    EXPECT_FALSE(contentsPage.contains(kProjectTitle)) << contentsPage.toStdString();
  }
  // The keyword index of the documents that have one in text.
  for (const QString* text : {&pdf, &word}) {
    EXPECT_TRUE(text->contains(kKeyword)) << text->toStdString();
    EXPECT_FALSE(text->contains(projectKeyword)) << projectKeyword.toStdString();
  }
}

// Compile Translation ticked with no language loaded: nothing is written,
// and the compile says why instead of making the project's own document.
TEST_F(TranslatedDocumentsRoadTest, WithoutALoadedLanguageNoTranslatedDocumentIsMade) {
  Open();
  DeleteTheDemoLanguage();
  Close();
  const QString settings = TranslationSettings("pdf");
  ASSERT_FALSE(settings.isEmpty());
  QString said;
  EXPECT_EQ(RunProgram({project, u"-compile="_s + settings}, said), 1) << said.toStdString();
  EXPECT_TRUE(said.contains(u"pdf: FAILED: Please select a Translation Language"_s)) << said.toStdString();
  EXPECT_TRUE(QDir(QFileInfo(project).absolutePath() + u"/PDF"_s).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace zeruzi::test
