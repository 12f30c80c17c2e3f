// compile_commands_test.cpp
//
// The Project menu's compile commands on the real main window, with the real
// HTML Help output and chmcmd: a compile tells the author what it wrote and
// which warnings the compiler left, then opens the help file, or offers its
// folder when no viewer shows it; "Compile again!" (Ctrl+F8) compiles without
// a click on OK; the Display and error-log submenus show only what exists and
// open it through the shell. Dialogs are answered by the strict scripted
// responder; the shell launcher records what would have opened.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <iostream>

#include "app/globals.h"
#include "common/run_program.h"
#include "main/orderly_shutdown.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/chm_viewers.h"
#include "main/settings_wiring.h"
#include "common/htmlhelp_sources.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "compile/compile_registry.h"
#include "compile/topic_html_writer.h"
#include "mainwindow/tq_main.h"
#include "compile/compiled_output.h"
#include "output/document/document_output.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "output/pocketpc/pocketpc_compiler.h"
#include "output/winhelp/winhelp_compiler.h"
#include "output/website/website_output.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// A desktop without a program for compiled help: files do not open, folders do.
class NoViewerShell : public RecordingShell {
 public:
  int OpenDocument(const QString& fileOrUrl) override {
    RecordingShell::OpenDocument(fileOrUrl);
    return QFileInfo(fileOrUrl).isDir() ? 42 : 31;
  }
};

class CompileCommandsTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
    InstallTopicHtmlWriter();
    RegisterHtmlHelpOutput(outputs);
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
    // No CHM viewer installed unless a test says otherwise.
    viewers = std::make_unique<test::TChmViewersOnPath>(QStringList{});
  }
  void TearDown() override {
    if (window) window->close();
    window.reset();
    viewers.reset();
    InstallShellLauncher(nullptr);
    SeamTest::TearDown();
  }
  void Open() {
    window = std::make_unique<TfrmMain>();
    window->UseOutputs(outputs);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), project);
  }
  bool HaveChmcmd() const { return !QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty(); }
  QString Chm() const { return tmp.path() + u"/Guide/HtmlHelp/Guide.chm"_s; }
  // The compile dialog on the HTML Help tab: the author types the file name and presses OK.
  void ExpectDialogPressingOk() {
    dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
      d.findChild<QLineEdit*>(u"fldChmFileName"_s)->setText(u"Guide"_s);
      d.findChild<QLineEdit*>(u"fldChmTitle"_s)->setText(u"The Guide"_s);
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      return d.result();
    });
  }
  // Shows a submenu as the user opening it would, and gives its visible items' names.
  QStringList Shown(const char* menuName) {
    QMenu* menu = window->Menu(QString::fromLatin1(menuName));
    EXPECT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList names;
    for (QAction* action : menu->actions())
      if (action->isVisible()) names << action->objectName();
    return names;
  }

  QTemporaryDir tmp;
  QString project;
  TOutputRegistry outputs;
  std::unique_ptr<test::TChmViewersOnPath> viewers;
  std::shared_ptr<RecordingShell> shell;
  std::unique_ptr<TfrmMain> window;
};

// The wxWidgets button of the compile dialog makes a help book in the project
// folder's wxWidgets folder, copies it to the folder the author typed and opens
// it; the dialog opens on that tab the next time, and the book then opens in
// the wxWidgets help viewer of the program settings.
TEST_F(CompileCommandsTest, TheWxWidgetsTabMakesABookCopiesAndOpensIt) {
  RegisterWxWidgetsOutput(outputs);
  Open();
  dm->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
  const QString copies = tmp.path() + u"/Copies"_s;
  QDir().mkpath(copies);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&copies](QDialog& d) {
    d.findChild<QToolButton*>(u"btnWx"_s)->click();
    d.findChild<QLineEdit*>(u"fldWxFileName"_s)->setText(u"Guide.htb"_s);
    QCheckBox* copy = d.findChild<QCheckBox*>(u"xbxCopyWxFileTo"_s);
    if (!copy->isChecked()) copy->click();
    QLineEdit* folder = d.findChild<QLineEdit*>(u"btnCopyWxFilesTo"_s);
    folder->setText(copies);
    emit folder->textEdited(copies);
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  const QString book = tmp.path() + u"/Guide/wxWidgets/Guide.htb"_s;
  EXPECT_GT(QFileInfo(book).size(), 0);
  EXPECT_EQ(QFileInfo(copies + u"/Guide.htb"_s).size(), QFileInfo(book).size());
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_EQ(shell->Calls.last().target, book);
  EXPECT_FALSE(shell->Calls.last().viewer);

  // With a wxWidgets help viewer in the program settings, the book opens in it.
  const QString viewer = tmp.path() + u"/helpview"_s;
  QFile program(viewer);
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  IniWriteString(plIni.IniFile, u"IDE"_s, u"wxWidgetsHelpViewer"_s, viewer);
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_TRUE(shell->Calls.last().viewer);
  EXPECT_EQ(shell->Calls.last().target, viewer);
  EXPECT_EQ(shell->Calls.last().args, QStringList{book});
}

// The Pocket PC tab writes the one help file and its link file and opens the
// file; its options button asks for the Pocket PC options; the Display menu
// then shows the file and opens it.
TEST_F(CompileCommandsTest, ThePocketPcTabMakesTheHelpFileAndOpensIt) {
  RegisterPocketPcOutput(outputs);
  Open();
  dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  QStringList optionTabs;
  window->ShowOutputOptions = [&optionTabs](const QString& tab) { optionTabs << tab; };
  EXPECT_FALSE(Shown("mnuDisplay").contains(u"mnuDisplayPocketPC"_s));
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    d.findChild<QToolButton*>(u"btnPocketPC"_s)->click();
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldPocketPCFileName"_s)->text(), u"Guide.htm"_s);
    d.findChild<QPushButton*>(u"btnOptions"_s)->click();
    QCheckBox* display = d.findChild<QCheckBox*>(u"xbxPPCDisplay"_s);
    if (!display->isChecked()) display->click();
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  EXPECT_EQ(optionTabs, QStringList{u"PocketPC"_s});
  const QString help = tmp.path() + u"/Guide/PocketPC/Guide.htm"_s;
  QFile file(help);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Welcome to the guide."));
  EXPECT_TRUE(QFileInfo::exists(tmp.path() + u"/Guide/PocketPC/Guide.lnk"_s));
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_EQ(shell->Calls.last().target, help);
  // The dialog opens on the Pocket PC tab next time, and the Display menu offers the file.
  EXPECT_TRUE(Shown("mnuDisplay").contains(u"mnuDisplayPocketPC"_s));
  shell->Calls.clear();
  window->Action(u"mnuDisplayPocketPC"_s)->trigger();
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls.last().target, help);
}

// The Website button of the compile dialog makes the site in the project
// folder's Website folder, says so and opens its home page; the Display menu
// then offers it.
// The PDF, Word RTF and Pocket PC compiles say the file is written; the file
// opens only when the tab's display box is ticked (Word RTF has none).
TEST_F(CompileCommandsTest, DocumentCompilesSayTheyFinishedAndOpenWhenTheDisplayBoxAsks) {
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  RegisterPocketPcOutput(outputs);
  Open();
  dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  window->ShowOutputOptions = [](const QString&) {};
  const struct {
    const char* tab;
    const char* displayBox;  // nullptr: the tab has none
    bool display;
    const char* file;
  } cases[] = {
      {"btnPDF", "xbxPDFDisplayPDF", true, ".pdf"},
      {"btnPDF", "xbxPDFDisplayPDF", false, ".pdf"},
      {"btnPocketPC", "xbxPPCDisplay", false, ".htm"},
      {"btnDoc", nullptr, false, ".rtf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + (c.display ? " shown" : " not shown"));
    shell->Calls.clear();
    dialogs->ExpectForm(u"TfrmCompile"_s, [&c](QDialog& d) {
      d.findChild<QToolButton*>(QLatin1String(c.tab))->click();
      if (QString::fromLatin1(c.tab) == u"btnDoc"_s) d.findChild<QAbstractButton*>(u"cbxDocRtf"_s)->click();
      if (c.displayBox) d.findChild<QCheckBox*>(QLatin1String(c.displayBox))->setChecked(c.display);
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      return d.result();
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    // The Word document then says how its page numbers are filled in.
    if (QLatin1String(c.file) == u".rtf"_s) dialogs->Expect(TDialogKind::ModalForm, u"RtfUpdatePageNumbers"_s, Ok());
    const size_t before = dialogs->Shown().size();
    window->Action(u"mnuCompile"_s)->trigger();
    QString told;
    for (size_t i = before; i < dialogs->Shown().size(); ++i)
      if (dialogs->Shown()[i].request.textKey == u"IDS_COMPILE_FINISHED"_s) told = dialogs->Shown()[i].request.text;
    EXPECT_TRUE(told.endsWith(QLatin1String(c.file))) << told.toStdString() << "\n" << Dump(dialogs->Shown());
    if (c.display) {
      ASSERT_EQ(shell->Calls.size(), 1);
      EXPECT_TRUE(shell->Calls[0].target.endsWith(QLatin1String(c.file)));
      EXPECT_TRUE(QFileInfo(shell->Calls[0].target).isFile());
    } else {
      for (const auto& call : shell->Calls) EXPECT_FALSE(call.target.endsWith(QLatin1String(c.file))) << call.target.toStdString();
    }
  }
}

// "Use Links in Word RTF" on the Word RTF options, ticked as the author ticks
// it: the program setting is stored at once, and a link to another page is a
// link to that page's bookmark in the document, which LibreOffice follows;
// unticked, the link is plain text.
TEST_F(CompileCommandsTest, UseLinksInWordRtfMakesAPageLinkALinkToItsBookmark) {
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  {
    zdb::TADOConnection db(nullptr, u"links"_s);
    db.Open(project);
    db.Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {test::PageWithLink(u"Go on to "_s, u"the next page"_s, 700)});
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
               "VALUES (2, 0, 2, 'Next Steps', 'T', 'NextSteps', 20, ?)"_s,
               {test::PageDocument(u"The next steps."_s)});
    db.Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (700, 'NextSteps', 'T', 'Welcome')"_s);
    db.Close();
  }
  Open();
  dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  window->ShowOutputOptions = [](const QString&) {};
  const QString rtfFile = tmp.path() + u"/Guide/Documentation/Guide.rtf"_s;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "ticked" : "unticked");
    dialogs->ExpectForm(u"TfrmCompile"_s, [on](QDialog& d) {
      d.findChild<QToolButton*>(u"btnDoc"_s)->click();
      d.findChild<QAbstractButton*>(u"cbxDocRtf"_s)->click();
      auto* box = d.findChild<QCheckBox*>(u"xbxRtfLinks"_s);
      EXPECT_TRUE(box && box->isVisible());
      if (box && box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      EXPECT_EQ(box && box->isChecked(), on);
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      return d.result();
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    dialogs->Expect(TDialogKind::ModalForm, u"RtfUpdatePageNumbers"_s, Ok());
    window->Action(u"mnuCompile"_s)->trigger();
    EXPECT_EQ(IniReadString(plIni.IniFile, u"Preferences"_s, u"LinksInRtf"_s, {}), on ? u"1"_s : u"0"_s);
    QFile file(rtfFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_EQ(rtf.contains("HYPERLINK \"\" \\\\l \"NextSteps\""), on);
    EXPECT_EQ(rtf.contains("{\\*\\bkmkstart NextSteps}"), on);
    EXPECT_TRUE(rtf.contains("the next page"));
    if (!on) continue;
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty()) continue;
    QTemporaryDir converted;
    QProcess lo;
    lo.start(soffice, {u"-env:UserInstallation=file://"_s + converted.filePath(u"profile"_s), u"--headless"_s,
                       u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, converted.path(), rtfFile});
    ASSERT_TRUE(lo.waitForFinished(240000));
    QProcess qpdf;
    qpdf.start(u"qpdf"_s, {u"--qdf"_s, u"--object-streams=disable"_s, converted.filePath(u"Guide.pdf"_s), u"-"_s});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    const QByteArray qdf = qpdf.readAllStandardOutput();
    // The link in the page, and the contents' page references, go to places in the document.
    EXPECT_GE(qdf.count("/Subtype /Link"), 1) << lo.readAll().toStdString();
    EXPECT_FALSE(qdf.contains("/URI")) << "a place in the document, not a file";
  }
}

// A document compile that cannot write its file (a folder stands where the
// file goes) tells the author which file and why, never that it finished, and
// the dialog stays open on the tab; the folder is left as it was.
TEST_F(CompileCommandsTest, ADocumentThatCannotBeWrittenIsToldWithItsFileAndReason) {
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  Open();
  dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  window->ShowOutputOptions = [](const QString&) {};
  const struct {
    const char* tab;
    const char* kind;  // the document tab's choice; nullptr on the PDF tab
    const char* file;
  } cases[] = {
      {"btnPDF", nullptr, "PDF/Guide.pdf"},
      {"btnDoc", "cbxDocRtf", "Documentation/Guide.rtf"},
      {"btnDoc", "cbxDocPrintable", "Documentation/Guide.tqd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = tmp.path() + u"/Guide/"_s + QLatin1String(c.file);
    ASSERT_TRUE(QDir().mkpath(file + u"/blocked"_s));
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_DOCUMENT_NOT_WRITTEN"_s, Ok());
    bool stayedOpen = false;
    dialogs->ExpectForm(u"TfrmCompile"_s, [&c, &stayedOpen](QDialog& d) {
      d.findChild<QToolButton*>(QLatin1String(c.tab))->click();
      if (c.kind) d.findChild<QAbstractButton*>(QLatin1String(c.kind))->click();
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      stayedOpen = d.result() == 0;
      d.findChild<QPushButton*>(u"btnCancel"_s)->click();
      return d.result();
    });
    const size_t before = dialogs->Shown().size();
    window->Action(u"mnuCompile"_s)->trigger();
    EXPECT_TRUE(stayedOpen);
    QString told;
    for (size_t i = before; i < dialogs->Shown().size(); ++i) {
      const auto& shown = dialogs->Shown()[i].request;
      EXPECT_NE(shown.textKey, u"IDS_COMPILE_FINISHED"_s);
      if (shown.textKey == u"IDS_DOCUMENT_NOT_WRITTEN"_s) told = shown.text;
    }
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(file))) << told.toStdString() << "\n" << Dump(dialogs->Shown());
    EXPECT_TRUE(told.contains(u"directory"_s, Qt::CaseInsensitive)) << "the reason: " << told.toStdString();
    EXPECT_TRUE(QFileInfo(file + u"/blocked"_s).isDir());
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
}

// A variable whose stored value cannot be read: the PDF compile from the
// dialog still writes the page with its marker, and tells the author once
// which page and variable before it says it finished.
TEST_F(CompileCommandsTest, AVariableThatCannotBeReplacedIsToldOnceWhenTheCompileEnds) {
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  {
    zdb::TADOConnection db(nullptr, u"damage"_s);
    db.Open(project);
    db.Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {test::PageDocument(u"Welcome to [$Bad] and [$Bad]."_s)});
    db.Execute(u"INSERT INTO Variables (Variable, Description, ReplaceWith, PlainText) VALUES (?, ?, ?, ?)"_s,
               {u"[$Bad]"_s, u"damaged"_s, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"), false});
    db.Close();
  }
  Open();
  dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  window->ShowOutputOptions = [](const QString&) {};
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    d.findChild<QToolButton*>(u"btnPDF"_s)->click();
    d.findChild<QCheckBox*>(u"xbxPDFDisplayPDF"_s)->setChecked(false);
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_VARIABLES_NOT_REPLACED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  const size_t before = dialogs->Shown().size();
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  int warnings = 0;
  for (size_t i = before; i < dialogs->Shown().size(); ++i) {
    const auto& shown = dialogs->Shown()[i].request;
    if (shown.textKey != u"IDS_VARIABLES_NOT_REPLACED"_s) continue;
    ++warnings;
    EXPECT_EQ(shown.text.count(u"Welcome ([$Bad])"_s), 1) << shown.text.toStdString();
  }
  EXPECT_EQ(warnings, 1);
  const QString pdf = tmp.path() + u"/Guide/PDF/Guide.pdf"_s;
  ASSERT_TRUE(QFileInfo(pdf).isFile());
  if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) return;
  QProcess text;
  text.start(u"pdftotext"_s, {pdf, u"-"_s});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString shown = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(shown.contains(u"Welcome to [$Bad] and [$Bad]."_s)) << shown.toStdString();
}

TEST_F(CompileCommandsTest, TheWebsiteTabMakesTheSiteAndOpensItsHomePage) {
  RegisterWebsiteOutput(outputs);
  Open();
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    d.findChild<QToolButton*>(u"btnWebsite"_s)->click();
    d.findChild<QLineEdit*>(u"fldWebsiteHomePage"_s)->setText(u"start.html"_s);
    QCheckBox* search = d.findChild<QCheckBox*>(u"xbxWebFTS"_s);
    if (!search->isChecked()) search->click();
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  const QString home = tmp.path() + u"/Guide/Website/start.html"_s;
  EXPECT_TRUE(QFileInfo(home).isFile());
  EXPECT_TRUE(QFileInfo(tmp.path() + u"/Guide/Website/Welcome.html"_s).isFile());
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::WebHomePage), u"start.html"_s);
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::WebFullTextSearch), u"Yes"_s);
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_EQ(shell->Calls.last().target, home);
  EXPECT_TRUE(AvailableCompiledOutputs(*dm).contains(TCompiledOutput::Website));
}

// The web-site compile stores in each page's row the date of the file it
// wrote; after the Compile command the page in the editors holds that store,
// so its next save keeps the date instead of putting the older store back.
TEST_F(CompileCommandsTest, AfterTheCompileThePageInTheEditorsHoldsTheStoreTheCompileWrote) {
  RegisterWebsiteOutput(outputs);
  {
    // The page store a page made in the window gets at once.
    TPropertyStore store;
    InitialisePageStore(store, true);
    PreparePageStoreForTopicSave(store, 1);
    zdb::TADOConnection db(nullptr, u"store"_s);
    db.Open(project);
    db.Execute(u"UPDATE Topics SET Properties = ? WHERE ID = 1"_s, {store.ToStoredBytes()});
    db.Close();
  }
  Open();
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, 1) << "the page is loaded";
  const QString before = dm->rvPageProperties.Item(PageProp::QuickCompileOutputFile);
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    d.findChild<QToolButton*>(u"btnWebsite"_s)->click();
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_TRUE(QFileInfo(tmp.path() + u"/Guide/Website/Welcome.html"_s).isFile());
  TPropertyStore written;
  dm->db->ForEachRow(u"SELECT Properties FROM Topics WHERE ID = 1"_s, {},
                     [&written](const QVector<QVariant>& row) { written.LoadFromStoredBytes(row[0].toByteArray()); });
  const QString date = written.Item(PageProp::QuickCompileOutputFile);
  ASSERT_FALSE(date.isEmpty()) << "the compile wrote the page file's date";
  ASSERT_NE(date, before);
  EXPECT_EQ(dm->rvPageProperties.Item(PageProp::QuickCompileOutputFile), date) << "the store the compile wrote for the page";
}

TEST_F(CompileCommandsTest, ACompileSaysWhatItWroteAndTheWarningsThenOpensTheHelpFile) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  // An extra file the author listed that does not exist: chmcmd leaves it out with a warning.
  dm->db->Execute(u"UPDATE Project SET HhpFiles = ?"_s, {QByteArray("missing-page.html")});
  dm->ds->Requery();
  ExpectDialogPressingOk();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  QString told;
  for (const auto& shown : dialogs->Shown())
    if (shown.request.textKey == u"IDS_COMPILE_FINISHED"_s) told = shown.request.text;
  EXPECT_GT(QFileInfo(Chm()).size(), 0);
  EXPECT_TRUE(told.contains(QDir::toNativeSeparators(Chm()))) << told.toStdString();
  EXPECT_TRUE(told.contains(u"missing-page.html"_s)) << told.toStdString();
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_EQ(shell->Calls.last().target, Chm());
}

// The compiled help opens in the best CHM viewer installed: kchmviewer
// (which draws the pages' styles), else xchm (told the first page, as it
// shows none for the file alone), else the desktop's program. The same for
// the compile's OK and for Project > Display > Compiled HtmlHelp File; the
// settings dialog names the viewer chosen.
TEST_F(CompileCommandsTest, TheHelpOpensInTheBestChmViewerInstalled) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  struct TCase {
    QStringList installed;
    QString chosen;  // "" = the desktop's program
  };
  const TCase cases[] = {{{u"xchm"_s, u"kchmviewer"_s}, u"kchmviewer"_s}, {{u"xchm"_s}, u"xchm"_s}, {{}, QString()}};
  Open();
  InstallSettingsDialogs(*window);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.installed.join(u' ').toStdString());
    viewers.reset();  // gives the PATH back before the next one takes it
    viewers = std::make_unique<test::TChmViewersOnPath>(c.installed);
    shell->Calls.clear();
    ExpectDialogPressingOk();
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    window->Action(u"mnuCompile"_s)->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    ASSERT_GT(QFileInfo(Chm()).size(), 0);
    window->Action(u"mnuDisplayHtmlHelp"_s)->trigger();
    ASSERT_EQ(shell->Calls.size(), 2);
    for (const RecordingShell::TCall& call : shell->Calls) {
      EXPECT_EQ(call.viewer, !c.chosen.isEmpty());
      if (c.chosen.isEmpty()) {
        EXPECT_EQ(call.target, Chm());
      } else {
        EXPECT_EQ(call.target, viewers->Program(c.chosen));
        EXPECT_EQ(call.args, c.chosen == u"xchm"_s
                                 ? QStringList{u"file:"_s + Chm() + u"#xchm:/Welcome.html"_s}
                                 : QStringList{Chm()});
      }
    }
    // Project Settings names it on its Paths page.
    QString named;
    dialogs->ExpectForm(u"TfrmSettings"_s, [&named](QDialog& d) {
      named = d.findChild<QLabel*>(u"labChmViewer"_s)->text();
      return int(mrCancel);
    });
    window->Action(u"mnuProjectSettings"_s)->trigger();
    EXPECT_TRUE(named.startsWith(u"Compiled HTML Help files open in: "_s)) << named.toStdString();
    if (c.chosen.isEmpty())
      EXPECT_TRUE(named.contains(u"the desktop's program"_s)) << named.toStdString();
    else
      EXPECT_TRUE(named.contains(c.chosen + u" ("_s + viewers->Program(c.chosen) + u')')) << named.toStdString();
  }
}

// A title the help file's code page cannot hold (Greek in a help file in
// English): the message that the compile finished says so, before the help
// file opens; nothing is told after it.
TEST_F(CompileCommandsTest, NamesTheCodePageCannotHoldAreToldBeforeTheHelpFileOpens) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  {
    zdb::TADOConnection db(nullptr, u"greek"_s);
    db.Open(project);
    db.Execute(u"UPDATE Topics SET Title = ? WHERE Title = ?"_s, {u"Ωμέγα"_s, u"Welcome"_s});
    db.Close();
  }
  Open();
  ExpectDialogPressingOk();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  const size_t before = dialogs->Shown().size();
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  QString told;
  for (size_t i = before; i < dialogs->Shown().size(); ++i) {
    const auto& shown = dialogs->Shown()[i].request;
    if (shown.textKey == u"IDS_COMPILE_FINISHED"_s) told = shown.text;
    else EXPECT_NE(shown.kind, TDialogKind::MessageBox) << "told after the compile finished: " << shown.text.toStdString();
  }
  EXPECT_TRUE(told.contains(u"Ωμέγα"_s)) << told.toStdString();
  EXPECT_TRUE(told.contains(u"HtmlHelp Compiler Options"_s)) << told.toStdString();
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_EQ(shell->Calls.last().target, Chm());
}

// Calls a function when the watched widget hides.
class HideWatcher : public QObject {
 public:
  HideWatcher(QWidget* watched, std::function<void()> onHide) : QObject(watched), FOnHide(std::move(onHide)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) FOnHide();
    return false;
  }

 private:
  std::function<void()> FOnHide;
};

// The compile dialog's WinHelp tab: without a compiler in "Settings"/HCW the
// sources are written and the author is told which setting names it; with one
// the help file is reported and opened.
TEST_F(CompileCommandsTest, TheWinHelpTabWritesTheSourcesAndRunsTheCompilerTheSettingNames) {
  RegisterWinHelpOutput(outputs);
  Open();
  const auto pressOkOnWinHelp = [this] {
    dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
      auto* tab = d.findChild<QAbstractButton*>(u"btnWinHelp"_s);
      EXPECT_NE(tab, nullptr);
      if (!tab) return int(mrCancel);
      tab->click();
      d.findChild<QLineEdit*>(u"fldHlpFileName"_s)->setText(u"Guide.hlp"_s);
      // The tab keeps the main window's help title in a hidden field.
      d.findChild<QLineEdit*>(u"fldHelpTitle"_s)->setText(u"The Guide"_s);
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      return d.result();
    });
  };
  pressOkOnWinHelp();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_2_HCW_COMPILER_MISSING"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  const QString folder = tmp.path() + u"/Guide/WinHelp/"_s;
  for (const char* name : {"Guide001.rtf", "GuideP002.rtf", "Guide.hpj", "Guide.cnt"}) {
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1String(name))) << name;
  }
  EXPECT_TRUE(shell->Calls.empty());

  const QString compiler = tmp.path() + u"/hcw.sh"_s;
  QFile script(compiler);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nprintf help > Guide.hlp\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HCW"_s, compiler);
  pressOkOnWinHelp();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_EQ(shell->Calls.size(), 1u);
  EXPECT_EQ(shell->Calls[0].target, folder + u"Guide.hlp"_s);
}

// The result message is not shown over a progress panel that still says it
// compiles; the panel's status does not repeat its "Compiling..." title.
TEST_F(CompileCommandsTest, TheProgressPanelIsGoneBeforeTheResultMessageShows) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  int messagesBeforeHide = -1;
  QString title, lastStatus;
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    d.findChild<QLineEdit*>(u"fldChmFileName"_s)->setText(u"Guide"_s);
    d.findChild<QLineEdit*>(u"fldChmTitle"_s)->setText(u"The Guide"_s);
    auto* panel = d.findChild<QWidget*>(u"pnlProgress"_s);
    auto* status = d.findChild<QLabel*>(u"labStatus"_s);
    auto* heading = d.findChild<QLabel*>(u"labTitle"_s);
    EXPECT_TRUE(panel && status && heading);
    if (!panel || !status || !heading) return int(mrCancel);
    new HideWatcher(panel, [&, status, heading] {
      if (messagesBeforeHide >= 0) return;
      messagesBeforeHide = 0;
      for (const auto& shown : dialogs->Shown())
        if (shown.request.textKey == u"IDS_COMPILE_FINISHED"_s) ++messagesBeforeHide;
      title = heading->text();
      lastStatus = status->text();
    });
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  EXPECT_GT(QFileInfo(Chm()).size(), 0);
  EXPECT_EQ(messagesBeforeHide, 0) << "the panel hides before the result message";
  EXPECT_EQ(title, u"Compiling..."_s);
  EXPECT_NE(lastStatus, title) << lastStatus.toStdString();
  EXPECT_TRUE(lastStatus.contains(u"Guide.chm"_s)) << lastStatus.toStdString();
}

// The PDF tab's compile covers the options with the progress panel, whose
// status line names each stage as it goes.
TEST_F(CompileCommandsTest, ThePdfCompileShowsItsStagesOnTheProgressPanel) {
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  Open();
  dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  QStringList seen;
  bool cancelShown = false;
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    d.findChild<QToolButton*>(u"btnPDF"_s)->click();
    auto* panel = d.findChild<QWidget*>(u"pnlProgress"_s);
    auto* status = d.findChild<QLabel*>(u"labStatus"_s);
    auto* cancel = d.findChild<QPushButton*>(u"btnCancelCompile"_s);
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!panel->isVisible()) return;
      cancelShown = cancelShown || cancel->isVisible();
      if (seen.isEmpty() || seen.last() != status->text()) seen << status->text();
    });
    watch.start();
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  EXPECT_TRUE(QFileInfo(tmp.path() + u"/Guide/PDF/Guide.pdf"_s).isFile());
  EXPECT_TRUE(cancelShown) << "Cancel is within reach while it compiles";
  const QString joined = seen.join(u" | "_s);
  for (const QString& stage : {u"Preparing Documentation..."_s, u"Adding Welcome"_s, u"Paginating p1"_s,
                               u"Adding TOC Entry: Welcome"_s})
    EXPECT_TRUE(seen.contains(stage)) << stage.toStdString() << " in " << joined.toStdString();
}

TEST_F(CompileCommandsTest, WithoutAViewerTheAuthorIsOfferedTheFolder) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  auto noViewer = std::make_shared<NoViewerShell>();
  InstallShellLauncher(noViewer);
  Open();
  ExpectDialogPressingOk();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_VIEWER_OPEN_FOLDER"_s, Yes());
  window->Action(u"mnuCompile"_s)->trigger();
  ASSERT_EQ(noViewer->Calls.size(), 2);
  EXPECT_EQ(noViewer->Calls[0].target, Chm());
  EXPECT_EQ(noViewer->Calls[1].target, QFileInfo(Chm()).absolutePath());
}

// Ctrl+F8: the dialog opens on the output compiled last and presses OK by
// itself about a second later; the flag is down again afterwards.
TEST_F(CompileCommandsTest, CompileAgainCompilesWithoutAClickOnOk) {
  TOutputRegistry counting;
  int compiles = 0;
  counting.Add({u"htmlhelp"_s, [&](TCompileSession&) {
                  ++compiles;
                  return TCompileResult{true, Chm(), {}};
                }});
  outputs = counting;
  Open();
  bool flagDuringCompile = false;
  dialogs->ExpectForm(u"TfrmCompile"_s, [this, &flagDuringCompile](QDialog& d) {
    flagDuringCompile = window->CompileAgain == 1;
    QElapsedTimer waited;
    waited.start();
    while (d.result() == 0 && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
    EXPECT_GE(waited.elapsed(), 900) << "the dialog waits about a second before it presses OK";
    return d.result();
  });
  QAction* again = window->Action(u"mnuCompileAgain"_s);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
  again->trigger();
  EXPECT_TRUE(flagDuringCompile);
  EXPECT_EQ(compiles, 1);
  EXPECT_EQ(window->CompileAgain, 0);
  EXPECT_EQ(IniReadString(plIni.IniFile, u"UserSettings"_s, u"LastCompileChoice"_s, {}), u"HtmlHelp"_s);
}

// The compile dialog fills in what it shows when it opens; Cancel there must
// not change what the next compile writes.
TEST_F(CompileCommandsTest, CancelInTheCompileDialogLeavesTheNextOutputByteEqual) {
  Open();
  dm->SetProjectProperty(7, u"Guide"_s);
  dm->SetProjectProperty(8, u"The Guide"_s);
  auto writeSources = [&] { return test::HtmlHelpSourcesWithoutStamp(*dm); };
  const QMap<QString, QByteArray> before = writeSources();
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    d.findChild<QLineEdit*>(u"fldChmFileName"_s)->setText(u"Other"_s);
    d.findChild<QPushButton*>(u"btnCancel"_s)->click();
    return d.result();
  });
  window->Action(u"mnuCompile"_s)->trigger();
  const QMap<QString, QByteArray> after = writeSources();
  EXPECT_EQ(after.keys(), before.keys());
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(CompileCommandsTest, DisplayAndErrorLogShowOnlyWhatExistsAndOpenIt) {
  Open();
  dm->SetProjectProperty(7, u"Guide"_s);
  EXPECT_TRUE(Shown("mnuDisplay").isEmpty());
  EXPECT_TRUE(Shown("mnuViewErrorLog").isEmpty());
  // A click on an item whose file went missing meanwhile says so.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPILED_FILE_NOT_FOUND"_s, Ok());
  window->Action(u"mnuDisplayHtmlHelp"_s)->trigger();
  EXPECT_TRUE(shell->Calls.isEmpty());

  const QString pdf = CompiledOutputFile(*dm, TCompiledOutput::PdfDocument);
  for (const QString& file : {Chm(), pdf, ErrorLogFile(*dm, false)}) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  EXPECT_EQ(Shown("mnuDisplay"), (QStringList{u"mnuDisplayHtmlHelp"_s, u"mnuDisplayPDF"_s}));
  EXPECT_EQ(Shown("mnuViewErrorLog"), QStringList{u"mnuViewErrorLogHtmlHelp"_s});
  // The compile message sends the author to the error log by a menu path:
  // every step of it is a visible item of the menu bar.
  const QString warned = GetUIText(u"IDS_COMPILE_WARNINGS"_s);
  const QString path = warned.section(u": "_s, 1).chopped(2);
  QList<QAction*> level = window->menuBar()->actions();
  for (const QString& step : path.split(u" > "_s)) {
    QAction* found = nullptr;
    for (QAction* a : level)
      if (a->isVisible() && a->text().remove(u'&').remove(u"..."_s).trimmed() == step) found = a;
    QStringList offered;
    for (QAction* a : level) offered << a->text() + (a->isVisible() ? u""_s : u" (hidden)"_s);
    ASSERT_NE(found, nullptr) << "no menu item " << step.toStdString() << " in " << path.toStdString() << ": "
                              << offered.join(u", "_s).toStdString();
    if (found->menu()) {
      emit found->menu()->aboutToShow();
      level = found->menu()->actions();
    }
  }
  window->Action(u"mnuDisplayHtmlHelp"_s)->trigger();
  window->Action(u"mnuDisplayPDF"_s)->trigger();
  window->Action(u"mnuViewErrorLogHtmlHelp"_s)->trigger();
  ASSERT_EQ(shell->Calls.size(), 3);
  EXPECT_EQ(shell->Calls[0].target, Chm());
  EXPECT_EQ(shell->Calls[1].target, pdf);
  EXPECT_EQ(shell->Calls[2].target, ErrorLogFile(*dm, false));
}

// The processes this one started that run the program named.
QList<qint64> ChildProcesses(const QByteArray& name) {
  QList<qint64> found;
  for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(u"/proc/%1/stat"_s.arg(entry));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state parent ...": the name may hold spaces, the last ")" ends it.
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest[0] != "Z" &&
        rest[1].toLongLong() == QCoreApplication::applicationPid())
      found << pid;
  }
  return found;
}

// Last in this file: the request ends this process's own loop, after which
// no other window test can run in the same process.
// A termination request (a real SIGTERM to this process) while the HTML Help
// compiler runs for a compile started in the real dialog: the compile stops
// as its Cancel button stops it (the compiler ended, its part files gone) and
// the program then closes the project as any quit does, in its own time
// rather than at the last-resort limit, which would end the process here.
TEST_F(CompileCommandsTest, ATerminationRequestDuringACompileCancelsItAndClosesTheProject) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  {
    // Pages enough that the compiler runs a while.
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    QString text;
    for (int word = 0; word < 400; ++word) text += u"Word%1 of the long page. "_s.arg(word);
    for (int id = 2; id <= 700; ++id)
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                 "VALUES (?, 0, ?, ?, 'T', ?, ?, ?)"_s,
                 {id, id, u"Page %1"_s.arg(id), u"Page%1"_s.arg(id), 10 + id, test::PageDocument(text)});
    db.Close();
  }
  Open();
  const QString locks = tmp.path() + u"/Guide/Guide.TopicLocks"_s;
  {
    QFile claims(locks);
    ASSERT_TRUE(claims.open(QIODevice::ReadOnly));
    ASSERT_TRUE(claims.readAll().contains("1=")) << "the page on screen is claimed";
  }
  // The real dialogs from here on, as in the running program.
  InstallDialogResponder(nullptr);
  SetHeadlessGuard(false);
  const auto guarded = qScopeGuard([] { SetHeadlessGuard(true); });
  InstallOrderlyShutdown(qApp);
  QStringList hung;
  QTimer::singleShot(120000, qApp, [&hung] {
    for (QWidget* modal = QApplication::activeModalWidget(); modal; modal = QApplication::activeModalWidget()) {
      hung << modal->objectName();
      modal->close();
      if (QApplication::activeModalWidget() == modal) break;
    }
    QCoreApplication::exit(2);
  });
  QAction* compile = window->Action(u"mnuCompile"_s);
  ASSERT_NE(compile, nullptr);
  QTimer::singleShot(0, compile, [compile] { compile->trigger(); });
  bool pressed = false;
  qint64 compiler = 0;
  QElapsedTimer since;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!pressed && dialog && dialog->objectName() == u"frmCompile"_s) {
      pressed = true;
      dialog->findChild<QLineEdit*>(u"fldChmFileName"_s)->setText(u"Guide"_s);
      dialog->findChild<QLineEdit*>(u"fldChmTitle"_s)->setText(u"The Guide"_s);
      // From a timer of its own: the compile runs inside the click, and this
      // watch must go on looking while it runs.
      QPushButton* ok = dialog->findChild<QPushButton*>(u"btnOK"_s);
      QTimer::singleShot(0, ok, [ok] { ok->click(); });
      return;
    }
    if (compiler == 0 && pressed) {
      const QList<qint64> running = ChildProcesses("chmcmd");
      if (running.isEmpty()) return;
      compiler = running.first();
      since.start();
      ::raise(SIGTERM);
    }
  });
  watch.start();
  const int code = QApplication::exec();  // the program's own loop
  watch.stop();
  const qint64 took = since.isValid() ? since.elapsed() : -1;
  ASSERT_TRUE(pressed) << "the compile dialog did not open";
  ASSERT_NE(compiler, 0) << "the request did not come while the compiler ran";
  EXPECT_TRUE(OrderlyShutdownRequested());
  EXPECT_TRUE(hung.isEmpty()) << hung.join(u'\n').toStdString();
  EXPECT_EQ(code, 0) << "the loop ended by the shut-down, not by the guard";
  EXPECT_LT(took, 8000);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(ChildProcesses("chmcmd").isEmpty()) << "the compiler was ended";
  EXPECT_FALSE(QFileInfo::exists(Chm())) << "the compile ran on to its end";
  const QStringList parts = QDir(tmp.path() + u"/Guide/HtmlHelp"_s)
                                .entryList({u"*.part*"_s}, QDir::Files | QDir::Hidden | QDir::System);
  EXPECT_EQ(parts, QStringList()) << "the compiler's part files are removed";
  {
    QFile claims(locks);
    ASSERT_TRUE(claims.open(QIODevice::ReadOnly));
    EXPECT_FALSE(claims.readAll().contains("1=")) << "the project was closed and its claim given up";
  }
  QString printed;
  EXPECT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {u"--check"_s, project},
                                      tmp.path() + u"/checker"_s, printed, 120000),
            0)
      << printed.toStdString();
  std::cout << "time from the termination request to the end of the program's loop: " << took << " ms\n";
}

}  // namespace
}  // namespace zeruzi
