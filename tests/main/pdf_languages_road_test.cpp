// pdf_languages_road_test.cpp
//
// Text in six languages typed into the page editor of the real main window
// and compiled to PDF from the compile dialog: each language comes back from
// pdftotext, the faces that stand in for the characters the page's own face
// lacks are embedded as subsets, the file passes qpdf's check, and a character
// no installed font has is named once, with its page, when the compile ends.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "common/type_keys.h"
#include "compile/compile_registry.h"
#include "compile/topic_html_writer.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "output/document/document_output.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/files.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(60000);
  if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class PdfLanguagesRoadTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    for (const char* tool : {"pdftotext", "pdffonts", "qpdf"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
    InstallTopicHtmlWriter();
    RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
    QDir().mkpath(tmp.path() + u"/Guide"_s);
    project = tmp.path() + u"/Guide/Guide.mdb"_s;
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    db.Execute(u"UPDATE Project SET Project = ?"_s, {u"Guide"_s});
    db.Execute(u"DELETE FROM Topics"_s);
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
               "VALUES (1, 0, 1, 'Welcome', 'T', 'Welcome', 10, ?)"_s,
               {test::PageDocument(u"Welcome to the guide."_s)});
    db.Close();
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
    shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
    window = std::make_unique<TfrmMain>();
    window->UseOutputs(outputs);
    window->ShowOutputOptions = [](const QString&) {};
    window->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), project);
    dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  }
  void TearDown() override {
    if (window) window->close();
    window.reset();
    InstallShellLauncher(nullptr);
    SeamTest::TearDown();
  }
  // The author types at the start of the page, one paragraph per line.
  void Type(const QStringList& lines) {
    rv::TRichViewEditWidget* view = window->PageEditors->rvScrollView;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    for (const QString& line : lines) {
      test::TypeKeys(view, line);
      QTest::keyClick(view, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
  }
  // F8's dialog on its PDF tab, OK pressed; the answers the compile asks for
  // are queued by the caller first.
  void CompilePdf() {
    dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
      d.findChild<QToolButton*>(u"btnPDF"_s)->click();
      d.findChild<QCheckBox*>(u"xbxPDFDisplayPDF"_s)->setChecked(false);
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      return d.result();
    });
  }
  QString Pdf() const { return tmp.path() + u"/Guide/PDF/Guide.pdf"_s; }

  QTemporaryDir tmp;
  QString project;
  std::shared_ptr<RecordingShell> shell;
  TOutputRegistry outputs;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(PdfLanguagesRoadTest, TextInEveryLanguageComesBackFromTheDocumentInEmbeddedSubsetFonts) {
  struct TLanguage {
    const char* name;
    QString text;
  };
  const TLanguage languages[] = {
      {"Russian", u"Компиляция справки"_s},  {"Polish", u"Zażółć gęślą jaźń"_s},
      {"Greek", u"Ωμέγα κείμενο"_s},         {"Japanese", u"漢字テスト"_s},
      {"Simplified Chinese", u"帮助文件"_s}, {"Arabic", u"ملف المساعدة"_s},
  };
  QStringList lines;
  for (const TLanguage& l : languages) lines << l.text;
  Type(lines);
  ASSERT_TRUE(window->PageEditors->rvScroll.RVData()->GetPlainText().contains(u"ملف المساعدة"_s));
  CompilePdf();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_TRUE(QFileInfo(Pdf()).isFile());

  const QString text = RunTool(u"pdftotext"_s, {Pdf(), u"-"_s});
  for (const TLanguage& l : languages)
    EXPECT_TRUE(text.contains(l.text)) << l.name << " is missing from:\n" << text.toStdString();

  // Every face is embedded, as a subset, the stand-ins for Japanese, Chinese
  // and Arabic among them.
  const QStringList fonts = RunTool(u"pdffonts"_s, {Pdf()}).split(u'\n', Qt::SkipEmptyParts).mid(2);
  int standIns = 0;
  for (const QString& line : fonts) {
    const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
    ASSERT_GE(columns.size(), 7) << line.toStdString();
    const QString name = columns[0];
    EXPECT_TRUE(name.size() > 7 && name.at(6) == u'+') << "not a subset: " << line.toStdString();
    EXPECT_EQ(columns[columns.size() - 5], u"yes"_s) << "not embedded: " << line.toStdString();
    if (!name.contains(u"Liberation"_s)) ++standIns;
  }
  EXPECT_GE(standIns, 1) << RunTool(u"pdffonts"_s, {Pdf()}).toStdString();
  int exitCode = -1;
  const QString check = RunTool(u"qpdf"_s, {u"--check"_s, Pdf()}, &exitCode);
  EXPECT_EQ(exitCode, 0) << check.toStdString();
}

// A character no installed face has: the document is written with a gap, and
// the author is told once, with the page and the page's title.
TEST_F(PdfLanguagesRoadTest, ACharacterNoInstalledFontHasIsNamedOnceWithItsPage) {
  // A letter of a script no installed face covers (fontconfig says which).
  QString nowhere;
  for (char16_t code : {0x1C5A, 0xA500, 0xA840, 0x1A00, 0x1820, 0x0F40, 0x1780, 0x13A0, 0x1200, 0x0D85}) {
    if (!RunTool(u"fc-list"_s, {u":charset="_s + QString::number(code, 16), u"family"_s}).trimmed().isEmpty()) continue;
    nowhere = QString(QChar(code));
    break;
  }
  if (nowhere.isEmpty()) GTEST_SKIP() << "every candidate character has an installed font";
  Type({u"Before "_s + nowhere + u" after, and "_s + nowhere + u" again"_s});
  CompilePdf();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PDF_CHARACTERS_NOT_SHOWN"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  int warnings = 0;
  for (const auto& shown : dialogs->Shown()) {
    if (shown.request.textKey != u"IDS_PDF_CHARACTERS_NOT_SHOWN"_s) continue;
    ++warnings;
    EXPECT_TRUE(shown.request.text.contains(u"Welcome"_s)) << shown.request.text.toStdString();
    EXPECT_EQ(shown.request.text.count(nowhere), 1) << shown.request.text.toStdString();
  }
  EXPECT_EQ(warnings, 1);
  const QString text = RunTool(u"pdftotext"_s, {Pdf(), u"-"_s});
  EXPECT_TRUE(text.contains(u"Before"_s) && text.contains(u"again"_s)) << text.toStdString();
}

}  // namespace
}  // namespace zeruzi
