// tr_outputs_window_test.cpp
//
// Opening the loaded language's compiled HTML Help file and its error log from
// the real main window's Translations menu: a missing file is named by its
// message, an existing one goes to the desktop through the shell.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/print/rvpreview.h"
#include "app/plini.h"
#include "common/chm_viewers.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "common/page_document.h"
#include "platform/db/dataset.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrOutputsWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  void TearDown() override {
    InstallShellLauncher(nullptr);
    DemoWindowTest::TearDown();
  }
  // The demo's Italian translation, loaded, with two page titles translated;
  // the language's folder, or "" when it could not be made.
  QString LoadItalianWithTwoTitles() {
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = u"Italian (Italy)"_s;
    request.lid = u"0x0410"_s;
    if (!AddTranslationLanguage(*dm, request).ok) return {};
    dm->Hooks.LoadTranslationLanguage(request.language);
    if (dm->mw.fldTrLanguage != request.language) return {};
    dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Benvenuti in Zeruzi' WHERE OriginalTitle = 'Welcome to Zeruzi'"_s);
    dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Scrivere le pagine' WHERE OriginalTitle = 'Writing pages'"_s);
    return plIni.CurrentTrProjectDataPath;
  }
};

TEST_F(TrOutputsWindow, TheTranslatedHelpFileAndItsLogOpenOrAreReportedMissing) {
  // No CHM viewer installed: the desktop's program opens the file.
  const TChmViewersOnPath noViewer({});
  Open();
  RemoveShippedFrench(*dm);
  TNewTrLanguage request;
  request.language = u"Italian (Italy)"_s;
  request.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->Hooks.LoadTranslationLanguage(request.language);
  ASSERT_EQ(dm->mw.fldTrLanguage, request.language);
  if (auto* menu = window->findChild<QMenu*>(u"mnuTranslations"_s)) {
    menu->adjustSize();
    Shot(menu, "translations-menu");
  }
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName).section(u'.', 0, 0);
  ASSERT_FALSE(base.isEmpty());
  const QString folder = plIni.CurrentTrProjectDataPath + u"/HtmlHelp"_s;
  struct TCase {
    const char* command;
    const char* extension;
    const char* missingKey;
  };
  const TCase cases[] = {{"mnuTrDisplayCHM", ".chm", "IDS_MSG_COMPILED_FILE_NOT_FOUND"},
                         {"mnuTrViewHtmlHelpErrorLog", ".err", "IDS_MSG_ERROR_LOG_NOT_FOUND"}};
  for (const TCase& c : cases) {
    QAction* command = Item(c.command);
    ASSERT_NE(command, nullptr) << c.command;
    ASSERT_TRUE(command->isEnabled()) << c.command;
    const QString file = folder + u'/' + base + QLatin1String(c.extension);
    QFile::remove(file);
    dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.missingKey), Ok());
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << c.command << Dump(dialogs->Shown());
    EXPECT_TRUE(shell->Calls.isEmpty()) << c.command;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("x");
    written.close();
    command->trigger();
    ASSERT_EQ(shell->Calls.size(), 1) << c.command;
    EXPECT_EQ(shell->Calls[0].target, file);
    shell->Calls.clear();
  }
}

// The menu in its order with its separators; hidden items are left out.
QStringList VisibleEntries(QMenu* menu) {
  QStringList entries;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    entries << (action->isSeparator() ? u"-"_s : action->objectName());
  }
  return entries;
}

TEST_F(TrOutputsWindow, TheMenuItsSubmenusAndEachOutputOpenOrSayWhatIsMissing) {
  // No CHM viewer installed: every output opens through the desktop's program.
  const TChmViewersOnPath noViewer({});
  Open();
  RemoveShippedFrench(*dm);
  TNewTrLanguage request;
  request.language = u"Italian (Italy)"_s;
  request.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->Hooks.LoadTranslationLanguage(request.language);
  ASSERT_EQ(dm->mw.fldTrLanguage, request.language);
  auto* menu = window->findChild<QMenu*>(u"mnuTranslations"_s);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(VisibleEntries(menu),
            (QStringList{u"mnuLanguageManager"_s, u"-"_s, u"mnuCascadeChanges"_s, u"mnuRevisions"_s, u"-"_s,
                         u"mnuTrUnprotect"_s, u"-"_s, u"mnuTrDisplayItem"_s, u"mnuTrViewErrorLogItem"_s,
                         u"mnuTrReportsItem"_s, u"-"_s, u"mnuTrDealwithDuplicatedText"_s, u"mnuTrCompactandRepair"_s, u"-"_s,
                         u"mnuExportToTranslator"_s, u"mnuImportFromTranslator"_s, u"mnuTrSendToCustomer"_s, u"-"_s,
                         u"mnuSaveTranslationToNewProject"_s, u"-"_s, u"mnuTranslateItem"_s}));
  // The desktop's regional settings are no command here.
  EXPECT_EQ(window->findChild<QAction*>(u"mnuTrWindowsRegionalandLanguageOptions"_s), nullptr);
  auto* display = window->findChild<QMenu*>(u"mnuTrDisplay"_s);
  auto* logs = window->findChild<QMenu*>(u"mnuTrViewErrorLog"_s);
  ASSERT_TRUE(display && logs);
  // Opening the Translations menu sorts the submenus out: a submenu whose
  // items are all hidden never opens, so its own signal would come too late.
  const auto refresh = [&] { emit menu->aboutToShow(); };
  // Nothing compiled: both submenus are empty and greyed.
  refresh();
  EXPECT_TRUE(VisibleEntries(display).isEmpty()) << VisibleEntries(display).join(u' ').toStdString();
  EXPECT_TRUE(VisibleEntries(logs).isEmpty());
  EXPECT_FALSE(display->menuAction()->isEnabled());
  EXPECT_FALSE(logs->menuAction()->isEnabled());

  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);
  dm->SetProjectProperty(ProjectProp::PocketPcFile, u"x"_s);  // one character: the base name with ".htm"
  dm->SetProjectProperty(ProjectProp::WebHomePage, u"index.htm"_s);
  const QString home = dm->GetProjectProperty(ProjectProp::WebHomePage);
  const QString language = plIni.CurrentTrProjectDataPath;
  ASSERT_FALSE(language.isEmpty());
  struct TCase {
    const char* command;
    QString file;
    const char* missingKey;  // said while the file is missing
    QString argument;        // of the missing message
    const char* presentKey;  // said instead of opening an existing file; nullptr: the shell opens it
  };
  const TCase cases[] = {
      {"mnuTrDisplayCHM", language + u"/HtmlHelp/"_s + base + u".chm"_s, "IDS_MSG_COMPILED_FILE_NOT_FOUND", {}, nullptr},
      {"mnuTrDisplayHLP", language + u"/WinHelp/"_s + base + u".hlp"_s, "IDS_MSG_COMPILED_FILE_NOT_FOUND", {}, "IDS_WINHELP_VISTA"},
      {"mnuTrDisplayWebHelp", language + u"/Web/"_s + home, "IDS_MSG_COMPILED_FILE_NOT_FOUND", {}, nullptr},
      {"mnuTrDisplayRTF", language + u"/Documents/"_s + base + u".rtf"_s, "IDS_MSG_DOCUMENT_FILE_NOT_FOUND", u"RTF"_s, nullptr},
      {"mnuTrDisplayPDF", language + u"/PDF/"_s + base + u".pdf"_s, "IDS_MSG_DOCUMENT_FILE_NOT_FOUND", u"PDF"_s, nullptr},
      {"mnuTrDisplayPrintableDoc", language + u"/Documents/"_s + base + u".tqd"_s, "IDS_MSG_DOCUMENT_FILE_NOT_FOUND", {}, nullptr},
      {"mnuTrDisplayPocketPC", language + u"/PocketPC/"_s + base + u".htm"_s, "IDS_MSG_COMPILED_FILE_NOT_FOUND", {}, nullptr},
      {"mnuTrDisplayWxWidgets", language + u"/wxWidgets/"_s + base + u".htb"_s, "IDS_MSG_COMPILED_FILE_NOT_FOUND", {},
       "IDS_WXWIDGETS_HELP_VIEWER_MISSING"},
      {"mnuTrViewHtmlHelpErrorLog", language + u"/HtmlHelp/"_s + base + u".err"_s, "IDS_MSG_ERROR_LOG_NOT_FOUND", {}, nullptr},
      {"mnuTrViewWinHelpErrorLog", language + u"/WinHelp/"_s + base + u".err"_s, "IDS_MSG_ERROR_LOG_NOT_FOUND", {}, nullptr},
  };
  const auto write = [](const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile written(file);
    return written.open(QIODevice::WriteOnly) && written.write("x") == 1;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.command);
    QAction* command = Item(c.command);
    ASSERT_NE(command, nullptr);
    // Shown once its file exists; a file gone by the time the item is chosen is said to be missing.
    ASSERT_TRUE(write(c.file));
    refresh();
    ASSERT_TRUE(command->isVisible());
    ASSERT_TRUE(command->isEnabled());
    EXPECT_TRUE((display->actions().contains(command) ? display : logs)->menuAction()->isEnabled());
    ASSERT_TRUE(QFile::remove(c.file));
    dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.missingKey), Ok());
    command->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    if (!c.argument.isEmpty()) {
      EXPECT_TRUE(dialogs->Shown().back().request.text.contains(c.argument)) << dialogs->Shown().back().request.text.toStdString();
    }
    EXPECT_TRUE(shell->Calls.isEmpty());
    refresh();
    EXPECT_FALSE(command->isVisible());

    ASSERT_TRUE(write(c.file));
    refresh();
    if (c.presentKey) dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.presentKey), Ok());
    command->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    if (!c.presentKey) {
      ASSERT_EQ(shell->Calls.size(), 1);
      EXPECT_EQ(QDir::cleanPath(shell->Calls[0].target), QDir::cleanPath(c.file));
    }
    shell->Calls.clear();
  }
  // Every output and both logs now exist: the submenus show all their items.
  refresh();
  EXPECT_EQ(VisibleEntries(display).size(), 8);
  EXPECT_EQ(VisibleEntries(logs).size(), 2);
  menu->adjustSize();
  Shot(menu, "translations-menu-full");
  display->adjustSize();
  Shot(display, "translations-display-submenu");
}

// The demo project with a language whose titles and popup are translated,
// compiled by the real program from a compile settings file that asks for the
// translation: the language's own .chm names the translated titles and holds
// the translated popup; the Display item then opens it.
TEST_F(TrOutputsWindow, TheRealProgramCompilesTheDemosTranslationIntoItsOwnChm) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  const QString language = u"Italian (Italy)"_s;
  const QString languageFolder = LoadItalianWithTwoTitles();
  ASSERT_FALSE(languageFolder.isEmpty());
  dm->dbTr->Execute(u"UPDATE TranslatedPopups SET TranslatedTitle = 'Che cos''e un popup', RVTranslation = ?"_s,
                    {PageDocument(u"Un popup tradotto"_s)});
  ASSERT_GT(ScalarIn(dm->dbTr->DatabasePath(), u"SELECT COUNT(*) FROM TranslatedPopups"_s).toInt(), 0);
  dm->SetProjectProperty(ProjectProp::LastTranslationLanguage, language);
  window->btnSaveProjectClick();
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);
  Close();

  const QString settings = tmp.path() + u"/compile-translation.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n[Translations]\r\nCompileTranslation=Y\r\n");
  }
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QString chm = languageFolder + u"/HtmlHelp/"_s + base + u".chm"_s;
  ASSERT_GT(QFileInfo(chm).size(), 0) << printed.toStdString();
  // Kept beside the screenshots for a person to open.
  if (const QString shots = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !shots.isEmpty()) {
    QDir().mkpath(shots);
    QFile::remove(shots + u"/translated-demo.chm"_s);
    QFile::copy(chm, shots + u"/translated-demo.chm"_s);
  }
  const QString chmls = QStandardPaths::findExecutable(u"chmls"_s);
  if (chmls.isEmpty()) return;
  const QString unpacked = tmp.path() + u"/unpacked"_s;
  QProcess extract;
  extract.start(chmls, {u"extractall"_s, chm, unpacked});
  ASSERT_TRUE(extract.waitForFinished(60000));
  QFile hhcFile(unpacked + u'/' + base + u".hhc"_s);
  ASSERT_TRUE(hhcFile.open(QIODevice::ReadOnly)) << hhcFile.fileName().toStdString();
  const QString hhc = QString::fromLatin1(hhcFile.readAll());
  EXPECT_TRUE(hhc.contains(u"value=\"Benvenuti in Zeruzi\""_s)) << hhc.toStdString();
  EXPECT_TRUE(hhc.contains(u"value=\"Scrivere le pagine\""_s)) << hhc.toStdString();
  EXPECT_FALSE(hhc.contains(u"value=\"Welcome to Zeruzi\""_s));
  EXPECT_FALSE(FindCompiledPage(unpacked, [](const QString& page) { return page.contains(u"Un popup tradotto"_s); }).isEmpty())
      << "the translated popup is in the compiled help";
}

// The same demo's translation compiled to a web site by the real program: the
// site is written into the language's own web folder with the translated
// titles and keywords, a browser draws its contents pane with them, and the
// Display submenu then offers it.
TEST_F(TrOutputsWindow, TheRealProgramCompilesTheDemosTranslationIntoItsOwnWebSite) {
  Open();
  const QString language = u"Italian (Italy)"_s;
  const QString languageFolder = LoadItalianWithTwoTitles();
  ASSERT_FALSE(languageFolder.isEmpty());
  dm->dbTr->Execute(u"UPDATE TranslatedKeys SET KeywordTranslated = 'IT ' || KeywordOriginal"_s);
  const QString keyword = ScalarIn(dm->dbTr->DatabasePath(), u"SELECT KeywordTranslated FROM TranslatedKeys ORDER BY ID"_s).toString();
  ASSERT_FALSE(keyword.isEmpty());
  dm->SetProjectProperty(ProjectProp::LastTranslationLanguage, language);
  if (dm->GetProjectProperty(ProjectProp::WebHomePage).trimmed().isEmpty())
    dm->SetProjectProperty(ProjectProp::WebHomePage, u"index.html"_s);
  const QString home = dm->GetProjectProperty(ProjectProp::WebHomePage).trimmed();
  window->btnSaveProjectClick();
  Close();

  const QString settings = tmp.path() + u"/compile-translated-site.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=website\r\n[Translations]\r\nCompileTranslation=Y\r\n");
  }
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QString site = languageFolder + u"/Web"_s;
  ASSERT_TRUE(QFileInfo::exists(site + u'/' + home)) << printed.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(project).absolutePath() + u"/Website/"_s + home))
      << "the project's own site is not written";
  QFile toc(site + u"/TQTocTab.js"_s);
  ASSERT_TRUE(toc.open(QIODevice::ReadOnly));
  const QString contents = QString::fromLatin1(toc.readAll());
  EXPECT_TRUE(contents.contains(u"\"Benvenuti in Zeruzi\""_s)) << contents.toStdString();
  EXPECT_TRUE(contents.contains(u"\"Scrivere le pagine\""_s));
  EXPECT_FALSE(contents.contains(u"\"Writing pages\""_s));
  QFile index(site + u"/TQKeywords.html"_s);
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  const QString keywords = QString::fromLatin1(index.readAll());
  EXPECT_TRUE(keywords.contains(keyword)) << keywords.toStdString();
  EXPECT_FALSE(keywords.contains(u">"_s + keyword.mid(3) + u"<"_s)) << "no keyword keeps the project's text";

  // A browser draws the contents pane from disk with the translated titles.
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (!chromium.isEmpty()) {
    QProcess browser;
    browser.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
                             u"--virtual-time-budget=3000"_s, u"--dump-dom"_s,
                             QUrl::fromLocalFile(site + u"/TQContents.html"_s).toString()});
    ASSERT_TRUE(browser.waitForFinished(60000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    EXPECT_TRUE(dom.contains(u"Benvenuti in Zeruzi"_s)) << dom.toStdString();
    if (const QString shots = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !shots.isEmpty()) {
      QDir().mkpath(shots);
      QProcess shot;
      shot.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
                            u"--virtual-time-budget=3000"_s, u"--window-size=1100,700"_s,
                            u"--screenshot="_s + shots + u"/translated-site.png"_s, QUrl::fromLocalFile(site + u'/' + home).toString()});
      shot.waitForFinished(60000);
    }
  }

  // Back in the window, the Display submenu offers the translated site.
  Open();
  dm->Hooks.LoadTranslationLanguage(language);
  auto* menu = window->findChild<QMenu*>(u"mnuTranslations"_s);
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  EXPECT_TRUE(window->Action(u"mnuTrDisplayWebHelp"_s)->isVisible());
}

// Reports: the Link Analyzer runs on the loaded language and writes its report
// into the language's own Reports folder; without a language it says so. The
// translation's word count is not built yet and says so by its hint.
TEST_F(TrOutputsWindow, TheLinkAnalyzerReportsOnTheLoadedLanguage) {
  Open();
  DeleteTheDemoLanguage();
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  QAction* analyzer = Item("mnuTrLinkAnalyzer");
  ASSERT_NE(analyzer, nullptr);
  ASSERT_TRUE(analyzer->isEnabled());
  dialogs->Expect(TDialogKind::MessageBox, u"Please load a translation language first"_s, Ok());
  analyzer->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(shell->Calls.isEmpty());

  RemoveShippedFrench(*dm);
  TNewTrLanguage request;
  request.language = u"Italian (Italy)"_s;
  request.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->Hooks.LoadTranslationLanguage(request.language);
  ASSERT_EQ(dm->mw.fldTrLanguage, request.language);
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Benvenuti in Zeruzi' WHERE OriginalTitle = 'Welcome to Zeruzi'"_s);
  // "This report will be displayed on-screen when finished": in the program's own preview.
  int pages = 0;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&pages](QDialog& d) {
    pages = static_cast<fmt::TfrmRVPreview&>(d).rvpp->PageCount();
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"TfrmLinkAnalyzer"_s, [](QDialog& form) {
    // The dialog speaks of the translation, not of the project.
    EXPECT_EQ(form.findChild<QLabel*>(u"labThis"_s)->text(),
              u"This feature will check all the links in your Translation. All links to Topics and Popups are verified."_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"labReportsFolder"_s)->text(),
              u"It will also be saved in the Reports folder of your TRANSLATION."_s);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  analyzer->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString report = plIni.CurrentTrProjectDataPath + u"/Reports/LinkAnalysis.rtf"_s;
  ASSERT_TRUE(QFileInfo(report).isFile()) << report.toStdString();
  QFile text(report);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(text.readAll().contains("Benvenuti in Zeruzi")) << "the report names the translated pages";
  EXPECT_TRUE(shell->Calls.isEmpty());
  EXPECT_GE(pages, 1);
  EXPECT_FALSE(QFileInfo::exists(plIni.CurrentProjectDataPath + u"/Reports/LinkAnalysis.rtf"_s))
      << "the project's own report is not written";
}

// Word Count in the Translations menu counts the loaded language's own texts,
// keeps its figures with the language (not with the project) and writes its
// report into the language's folder.
TEST_F(TrOutputsWindow, WordCountCountsTheLoadedLanguage) {
  Open();
  DeleteTheDemoLanguage();
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  QAction* count = Item("mnuTrWordCount");
  ASSERT_NE(count, nullptr);
  ASSERT_TRUE(count->isEnabled());
  dialogs->Expect(TDialogKind::MessageBox, u"Please load a translation language first"_s, Ok());
  count->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  RemoveShippedFrench(*dm);
  TNewTrLanguage request;
  request.language = u"Italian (Italy)"_s;
  request.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->Hooks.LoadTranslationLanguage(request.language);
  // Every translated title is one word; the bodies are empty but for one page.
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Titolo', RVNonscrollTranslation = NULL, RVTranslation = NULL"_s);
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE OriginalTitle = 'Welcome to Zeruzi'"_s,
                    {PageDocument(u"uno due tre"_s)});
  zdb::TADOQuery rows(nullptr, u"qCount"_s);
  rows.SetConnection(dm->dbTr);
  rows.SetCommandText(u"SELECT ID FROM TranslatedTopics WHERE TrLanguage = :A"_s);
  rows.Parameters().ParamByName(u"A"_s).SetValue(request.language);
  rows.Open();
  const int pages = rows.RecordCount();
  ASSERT_GT(pages, 0);
  const QString projectTotal = dm->GetProjectProperty(ProjectProp::WordCountTotal);

  QString topics, title;
  int previewed = 0;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&previewed](QDialog& d) {
    previewed = static_cast<fmt::TfrmRVPreview&>(d).rvpp->PageCount();
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"TfrmWordCount"_s, [&](QDialog& form) {
    title = form.findChild<QGroupBox*>(u"grp"_s)->title();
    form.findChild<QPushButton*>(u"btnRefresh"_s)->click();
    topics = form.findChild<QLineEdit*>(u"fldStatsTopicsBase"_s)->text();
    return int(QDialog::Rejected);
  });
  count->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(title, request.language);
  EXPECT_EQ(topics, QString::number(pages + 3));
  EXPECT_EQ(dm->GetTrProjectProperty(1), QString::number(pages + 3));
  EXPECT_FALSE(dm->GetTrProjectProperty(9).isEmpty()) << "the date of the count is kept";
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::WordCountTotal), projectTotal) << "the project's own figures stay";
  const QString report = dm->GetTrProjectProperty(10);
  EXPECT_TRUE(report.startsWith(plIni.CurrentTrProjectDataPath + u"/Reports/"_s)) << report.toStdString();
  QFile file(report);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Italian (Italy)")) << "the report's title names the language";
  EXPECT_GE(previewed, 1) << "the report is shown in the preview";
  EXPECT_TRUE(shell->Calls.isEmpty());
}

}  // namespace
}  // namespace zeruzi::test
