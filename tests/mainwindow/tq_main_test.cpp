// tq_main_test.cpp
//
// The main window against a real project made from the program's template:
// creation, opening the recorded project, closing with its placement keys,
// the translator package with hostile members, captions in another language,
// the fading notice, the window fitting a 1280-pixel screen in every UI
// language, and a screenshot of the window.
#include "mainwindow/tq_main.h"
#include "platform/spell/spell.h"

#include <QColorDialog>
#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QShortcut>

#include "mainwindow/tq_splash.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <zip.h>

#include <functional>
#include <map>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/dialog_captions.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {
namespace {

QString TemplateDatabase() { return QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"); }

void WriteZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& members) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, data] : members) {
    zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
    ASSERT_GE(zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MainWindowTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
    MainLog().SetMemorySink(&log);
  }
  void TearDown() override {
    window.reset();
    MainLog().SetMemorySink(nullptr);
    if (!savedDataDir.isNull()) qputenv("ZERUZI_PROGRAM_DATA_DIR", savedDataDir);
    SeamTest::TearDown();
  }

  QString MakeProject(const QString& name) {
    const QString folder = tmp.path() + u'/' + name;
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".mdb");
    EXPECT_TRUE(FileCopy(TemplateDatabase(), path));
    zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
    db.Open(path);
    db.Execute(QStringLiteral("UPDATE Project SET Project = ?"), {name});
    db.Close();
    return path;
  }
  void UseProgramDataFolder(const QString& folder) {
    savedDataDir = qgetenv("ZERUZI_PROGRAM_DATA_DIR");
    qputenv("ZERUZI_PROGRAM_DATA_DIR", folder.toUtf8());
  }
  void Ini(const QString& section, const QString& key, const QString& value) {
    IniWriteString(plIni.IniFile, section, key, value);
  }
  QString IniValue(const QString& section, const QString& key) {
    return IniReadString(plIni.IniFile, section, key, QStringLiteral("<missing>"));
  }
  // Indexes of the lines holding each text, in the order given; -1 when one is missing.
  std::vector<int> LinesOf(std::initializer_list<const char*> texts) const {
    std::vector<int> at;
    int from = 0;
    for (const char* text : texts) {
      int found = -1;
      for (int i = from; i < log.size(); ++i) {
        if (log[i].contains(QString::fromUtf8(text))) {
          found = i;
          break;
        }
      }
      at.push_back(found);
      if (found >= 0) from = found + 1;
    }
    return at;
  }
  void RecordFixtureProject() {
    Ini(QStringLiteral("IDE"), QStringLiteral("LastProject"), MakeProject(QStringLiteral("Fixture")));
  }
  void ShowAndSettle() {
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  QTemporaryDir tmp;
  QStringList log;
  QByteArray savedDataDir;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowTest, OpensTheRecordedProjectAndClosesWithItsPlacement) {
  const QString project = MakeProject(QStringLiteral("Fixture"));
  Ini(QStringLiteral("IDE"), QStringLiteral("LastProject"), project);
  window = std::make_unique<TfrmMain>();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(IniValue(QStringLiteral("Preferences"), QStringLiteral("MainWidth")), QString::number(window->width()))
      << "a first start records the maximised size";
  ShowAndSettle();
  ASSERT_EQ(dm->ProjectFile(), project);
  EXPECT_TRUE(window->BO_FormLoaded);
  EXPECT_TRUE(window->Timer1.isActive());
  window->close();  // the close request a user or the window manager makes
  EXPECT_EQ(dm, nullptr);
  EXPECT_TRUE(BO_PROGRAM_CLOSING);
  for (const char* key : {"MainTop", "MainLeft", "MainWidth", "MainHeight", "Left", "Top", "Right", "Bottom",
                          "ContentSplitter", "HelpTextSplitter"})
    EXPECT_NE(IniValue(QStringLiteral("Preferences"), QString::fromLatin1(key)), QStringLiteral("<missing>")) << key;
  EXPECT_EQ(IniValue(QStringLiteral("IDE"), QStringLiteral("LastTopic")), QStringLiteral("0"));
  const std::vector<int> order = LinesOf({"Main Create", "TfrmMain.FormCreate", "Loading Language Strings",
                                          "Strings Loaded", "Other Forms...", " Dm done", "  LoadControls",
                                          "BEGIN TfrmMain.FormShow", "Closing Splash", "END TfrmMain.FormShow",
                                          "FormClose BEGIN", "Save All", "CloseProjecDatabase", "Closing dm",
                                          "FormClose completed"});
  for (size_t i = 0; i < order.size(); ++i) EXPECT_GE(order[i], 0) << "line " << i << " missing or out of order";
}

// The project recorded last was moved or deleted: the author is told, then
// chooses what to open instead; only Cancel ends the program.
TEST_F(MainWindowTest, ARecordedProjectThatDoesNotOpenOffersAnotherOrTheDemo) {
  const QString missing = tmp.path() + QStringLiteral("/missing/none.mdb");
  Ini(QStringLiteral("IDE"), QStringLiteral("LastProject"), missing);
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), Ok());
  bool demoOffered = false;
  dialogs->ExpectForm(QStringLiteral("TfrmDatabaseProblem"), [&demoOffered](QDialog& d) {
    auto* demo = d.findChild<QPushButton*>(QStringLiteral("btnDemo"));
    demoOffered = demo && demo->isVisibleTo(&d);
    if (demo) demo->click();
    return d.result();
  });
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  EXPECT_TRUE(demoOffered);
  EXPECT_TRUE(window->isVisible());
  ASSERT_NE(dm, nullptr);
  const QString demo = QDir::cleanPath(WS_PROJECTS_FOLDER + QStringLiteral("TrData/Demo.mdb"));
  EXPECT_EQ(QDir::cleanPath(dm->ProjectFile()), demo);
  // The demo opens with its French loaded: the caption names the translation side.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Transmere - [Demo]"));
  EXPECT_EQ(QDir::cleanPath(IniValue(QStringLiteral("IDE"), QStringLiteral("LastProject"))), demo);
  window->close();
}

TEST_F(MainWindowTest, ARecordedProjectThatDoesNotOpenLetsTheAuthorOpenAnother) {
  const QString other = MakeProject(QStringLiteral("Other"));
  Ini(QStringLiteral("IDE"), QStringLiteral("LastProject"), tmp.path() + QStringLiteral("/missing/none.mdb"));
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), Ok());
  dialogs->ExpectForm(QStringLiteral("TfrmDatabaseProblem"), [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("btnOpen"))->click();
    return d.result();
  });
  TDialogAnswer chosen;
  chosen.result = mrOk;
  chosen.text = other;
  dialogs->Expect(TDialogKind::OpenFile, QStringLiteral("od"), chosen);
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  EXPECT_TRUE(window->isVisible());
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->ProjectFile(), other);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Zeruzi - Other"));
  EXPECT_EQ(IniValue(QStringLiteral("IDE"), QStringLiteral("LastProject")), other);
  window->close();
}

TEST_F(MainWindowTest, CancelAfterTheRecordedProjectFailedClosesTheWindow) {
  Ini(QStringLiteral("IDE"), QStringLiteral("LastProject"), tmp.path() + QStringLiteral("/missing/none.mdb"));
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), Ok());
  dialogs->ExpectForm(QStringLiteral("TfrmDatabaseProblem"), [](QDialog&) { return int(mrCancel); });
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(LinesOf({"TfrmMain.FormShow"}).front() < 0);
}

// Open Project on a file that is no project: the project open before comes
// back (not a file named ".mdb"), and the title names the program and it once.
TEST_F(MainWindowTest, AFailedOpenReturnsToTheProjectOpenBefore) {
  const QString project = MakeProject(QStringLiteral("Fixture"));
  Ini(QStringLiteral("IDE"), QStringLiteral("LastProject"), project);
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  ASSERT_EQ(dm->ProjectFile(), project);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Zeruzi - Fixture"));
  const QString broken = tmp.path() + QStringLiteral("/Broken.mdb");
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("no database here\n").repeated(40));
  }
  TDialogAnswer chosen;
  chosen.result = mrOk;
  chosen.text = broken;
  dialogs->Expect(TDialogKind::OpenFile, QStringLiteral("od"), chosen);
  // The author was looking at the popups list when opening the file.
  QTabBar* leftTabs = window->pcLeft->tabBar();
  QTest::mouseClick(leftTabs, Qt::LeftButton, {}, leftTabs->tabRect(window->pcLeft->indexOf(window->tsP)).center());
  ASSERT_EQ(window->pcLeft->currentWidget(), window->tsP);
  // The file is refused as what it is: no project, not a locked or read-only one.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_PROJECT_CANNOT_OPEN_NOT_TQ"), Ok());
  window->Action(QStringLiteral("mnuFileOpenProject"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->ProjectFile(), project);
  // The project comes back with its last contents page in the editors: the left pane shows
  // the contents tree that page is selected in, not the popups list.
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsC);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Zeruzi - Fixture"));
  EXPECT_TRUE(LinesOf({"Returning to the project " }).front() >= 0);
  for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("Opening Project BEGIN: /.mdb"))) << line.toStdString();
  window->close();
}

TEST_F(MainWindowTest, TranslatorPackageOpensAndHostileMembersAreRefused) {
  const QString dataDir = tmp.path() + QStringLiteral("/share");
  QDir().mkpath(dataDir);
  UseProgramDataFolder(dataDir);
  const QString imagesZip = tmp.path() + QStringLiteral("/Images.zip");
  WriteZip(imagesZip, {{"a.png", "png bytes"}, {"../escaped.png", "x"}});
  const QString outside = QStringLiteral("/tmp/zeruzi-trdata-outside-%1").arg(QCoreApplication::applicationPid());
  WriteZip(dataDir + QStringLiteral("/TrData.zip"),
           {{"../x.mdb", "evil"}, {outside.toUtf8(), "evil"}, {"Demo.MDB", ReadAll(MakeProject(QStringLiteral("Demo")))},
            {"Images.zip", ReadAll(imagesZip)}});
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  const QString expected = WS_PROJECTS_FOLDER + QStringLiteral("TrData/Demo.MDB");
  EXPECT_EQ(QDir::cleanPath(IniValue(QStringLiteral("IDE"), QStringLiteral("LastProject"))), QDir::cleanPath(expected));
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(QDir::cleanPath(dm->ProjectFile()), QDir::cleanPath(expected));
  EXPECT_TRUE(QFile::exists(WS_PROJECTS_FOLDER + QStringLiteral("TrData/Images/a.png")));
  EXPECT_FALSE(QFile::exists(WS_PROJECTS_FOLDER + QStringLiteral("TrData/Images.zip")));
  EXPECT_FALSE(QFile::exists(WS_PROJECTS_FOLDER + QStringLiteral("x.mdb")));
  EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/x.mdb")));
  EXPECT_FALSE(QFile::exists(WS_PROJECTS_FOLDER + QStringLiteral("TrData/escaped.png")));
  EXPECT_FALSE(QFile::exists(outside));
  window->close();
}

// A package whose first database member is a symbolic link (refused by the
// extraction) and a folder still holding a file of that name from an earlier
// start: the project opened is the database really unpacked.
TEST_F(MainWindowTest, TranslatorPackageNeverChoosesALinkMember) {
  const QString dataDir = tmp.path() + QStringLiteral("/share");
  QDir().mkpath(dataDir);
  UseProgramDataFolder(dataDir);
  const QString trData = WS_PROJECTS_FOLDER + QStringLiteral("TrData");
  QDir().mkpath(trData);
  {
    QFile leftover(trData + QStringLiteral("/evil_link.mdb"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left from an earlier start");
  }
  const QString package = dataDir + QStringLiteral("/TrData.zip");
  WriteZip(package, {{"evil_link.mdb", "/etc/passwd"}, {"Demo.mdb", ReadAll(MakeProject(QStringLiteral("Demo")))}});
  {
    // Mark the first member as a Unix symbolic link, as "zip --symlinks" writes it.
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(package).constData(), 0, &code);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_file_set_external_attributes(za, 0, 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16), 0);
    ASSERT_EQ(zip_close(za), 0);
  }
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  const QString expected = QDir::cleanPath(trData + QStringLiteral("/Demo.mdb"));
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(QDir::cleanPath(dm->ProjectFile()), expected);
  EXPECT_EQ(QDir::cleanPath(IniValue(QStringLiteral("IDE"), QStringLiteral("LastProject"))), expected);
  EXPECT_FALSE(QFileInfo(trData + QStringLiteral("/evil_link.mdb")).isSymLink());
  EXPECT_EQ(ReadAll(trData + QStringLiteral("/evil_link.mdb")), QByteArray("left from an earlier start"));
  EXPECT_FALSE(LinesOf({"TrData.zip member refused: evil_link.mdb"}).front() < 0);
  window->close();
}

TEST_F(MainWindowTest, NoProjectAndNoPackageWarnsAndCloses) {
  const QString dataDir = tmp.path() + QStringLiteral("/empty-share");
  QDir().mkpath(dataDir);
  UseProgramDataFolder(dataDir);
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_TR_NO_TRDATA"), TDialogAnswer{mrOk, {}, {}, 1});
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, CaptionsComeFromTheCurrentTableWithEnglishBehind) {
  Ini(QStringLiteral("IDE"), QStringLiteral("Language"), QStringLiteral("German"));
  window = std::make_unique<TfrmMain>();
  ASSERT_FALSE(SL_UI_TEXTS_ENGLISH->isEmpty()) << "a language other than English loads English behind it";
  *SL_UI_TEXTS = QStringList{QStringLiteral("IDS_FILE=&Datei"), QStringLiteral("IDS_HELP_TEXT=Hilfetext"),
                             QStringLiteral("IDS_EXIT=&Beenden")};
  window->LoadInternationalStrings();
  EXPECT_EQ(window->Menu(QStringLiteral("mnuFile"))->title(), QStringLiteral("&Datei"));
  EXPECT_EQ(window->Action(QStringLiteral("mnuFileExit"))->text(), QStringLiteral("&Beenden"));
  EXPECT_EQ(window->Menu(QStringLiteral("mnuEdit"))->title(), QStringLiteral("&Edit"));  // built-in English
  EXPECT_EQ(window->pcMain->tabText(0), QStringLiteral("Hilfetext"));
  EXPECT_EQ(window->pcMain->tabText(1), QStringLiteral("Index"));
  EXPECT_EQ(window->pcLeft->tabText(0), QStringLiteral("Contents (0)"));
}

TEST_F(MainWindowTest, FadingNoticePaintsFifteenFramesIgnoresASecondRequestAndJoinsOnClose) {
  // The notice fades over the editors of a page; a project without pages
  // shows its empty-contents panel instead of them.
  const QString project = MakeProject(QStringLiteral("Fixture"));
  zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
  db.Open(project);
  db.Execute(QStringLiteral("INSERT INTO Topics (ParentID, Sequence, Title, PageType) VALUES (0, 1, 'Page', 'T')"));
  db.Close();
  Ini(QStringLiteral("IDE"), QStringLiteral("LastProject"), project);
  window = std::make_unique<TfrmMain>();
  window->resize(1000, 700);
  window->show();
  // The worker paces the frames on its own clock; the window paints each as it comes.
  const auto waitForFrames = [&](int frames, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (window->FadeFramesPainted() < frames && waited.elapsed() < ms)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  WS_FADE_MSG = QStringLiteral("This page is Locked (Read Only)");
  QElapsedTimer fading;
  fading.start();
  window->RequestFadeNotice();
  ASSERT_TRUE(window->pnlFade->isVisible());
  EXPECT_EQ(window->labTopWhite->text(), WS_FADE_MSG);
  waitForFrames(1, 5000);
  ASSERT_EQ(window->FadeFramesPainted(), 1);
  window->RequestFadeNotice();  // while the notice shows: nothing new starts
  waitForFrames(15, 10000);
  EXPECT_GE(fading.elapsed(), 14 * 92) << "one frame per interval";
  waitForFrames(16, 400);  // a second fade would go on painting
  EXPECT_EQ(window->FadeFramesPainted(), 15);
  EXPECT_FALSE(window->pnlFade->isVisible());
  EXPECT_FALSE(window->FadeWorker.Running());

  // Closing during a second fade stops and joins the worker.
  window->RequestFadeNotice();
  waitForFrames(1, 5000);
  window->close();
  window.reset();
  SUCCEED();
}

TEST_F(MainWindowTest, ScreenshotShowsTheFourMainTabsAndTheMenus) {
  Ini(QStringLiteral("IDE"), QStringLiteral("ShowTasks"), QStringLiteral("1"));
  RecordFixtureProject();
  window = std::make_unique<TfrmMain>();
  window->show();
  QCoreApplication::processEvents();
  window->setWindowState(Qt::WindowNoState);  // after the first activation's placement
  window->resize(1280, 800);
  QCoreApplication::processEvents();
  QStringList tabs;
  for (int i = 0; i < window->pcMain->count(); ++i) tabs << window->pcMain->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Help Text", "Index", "Translations", "Tasks"}));
  QStringList menus;
  for (QAction* a : window->menuBar()->actions())
    if (a->isVisible()) menus << a->text().remove(u'&');  // without accelerator marks
  EXPECT_EQ(menus, (QStringList{"File", "Edit", "Insert", "Format", "Table", "Project", "Tools", "Translations", "Help"}));
  const QImage shot = window->grab().toImage();
  EXPECT_EQ(shot.size(), QSize(1280, 800) * shot.devicePixelRatio());
  EXPECT_TRUE(shot.save(QDir::current().filePath(QStringLiteral("mainwindow_1280x800.png"))));
}

// "menu: caption (actionA, actionB)" for each caption two shown commands of one
// menu share, accelerator marks, a trailing ellipsis and case aside; a shown
// command without a caption is named too.
QStringList SharedInMenu(const QMenu& menu) {
  std::map<QString, QStringList> byCaption;
  QStringList found;
  for (QAction* a : menu.actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;  // hidden items (empty recent-file slots) are not read
    QString caption = a->text().remove(u'&').trimmed();
    while (caption.endsWith(u'.')) caption.chop(1);
    if (caption.isEmpty()) found << menu.objectName() + QStringLiteral(": a command without a caption (") + a->objectName() + u')';
    else byCaption[caption.toCaseFolded()] << a->objectName();
  }
  for (const auto& [caption, actions] : byCaption)
    if (actions.size() > 1) found << QStringLiteral("%1: \"%2\" (%3)").arg(menu.objectName(), caption, actions.join(u", "));
  return found;
}

// "menu/item" -> caption of every named item of the window's menus, shown now
// or in another state of the window.
std::map<QString, QString> MenuTexts(TfrmMain& window) {
  std::map<QString, QString> texts;
  for (QMenu* menu : window.findChildren<QMenu*>()) {
    emit menu->aboutToShow();  // as when the user opens it: some items take their text then
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || a->objectName().isEmpty()) continue;
      const QString text = a->text();
      if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); })) continue;
      texts[menu->objectName() + u'/' + a->objectName()] = text;
    }
  }
  return texts;
}

// Within one menu (of the menu bar, a submenu or a context menu) no two
// commands read alike: the user could not tell which one to pick. In every UI
// language.
TEST_F(MainWindowTest, NoMenuShowsOneCaptionTwice) {
  std::map<QString, QString> englishTexts;
  ASSERT_EQ(UILanguageNames().first(), QStringLiteral("English"));
  for (const QString& language : UILanguageNames()) {
    Ini(QStringLiteral("IDE"), QStringLiteral("Language"), language);
    window = std::make_unique<TfrmMain>();
    QStringList found;
    int menus = 0;
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
      ++menus;
      found << SharedInMenu(*menu);
    }
    // Nothing is left in English: an item reads as in the English window only
    // where the language keeps that English text.
    if (language != QStringLiteral("English")) {
      found << test::EnglishLeft(*window, language);
      for (const auto& [item, text] : MenuTexts(*window)) {
        const auto english = englishTexts.find(item);
        // A format's name ("XML", "RVF") and a kept word with its number ("Status 3") are names.
        QString word = QString(text).remove(u'&');
        while (!word.isEmpty() && (word.back().isDigit() || word.back() == u' ')) word.chop(1);
        const bool name = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isUpper(); });
        if (english != englishTexts.end() && QString(english->second).remove(u'&') == QString(text).remove(u'&') &&
            !name && !test::IsKeptAsEnglish(word, language))
          found << item + QStringLiteral(": English \"") + text + u'"';
      }
    } else {
      englishTexts = MenuTexts(*window);
    }
    EXPECT_GT(menus, 10);
    EXPECT_TRUE(found.isEmpty()) << language.toStdString() << ":\n" << found.join(u'\n').toStdString();
    window.reset();
  }
}

// Within one menu an accelerator letter leads to one command: with two, the
// key only moves between them and runs neither. In every UI language.
TEST_F(MainWindowTest, NoMenuGivesOneAcceleratorToTwoCommands) {
  for (const QString& language : UILanguageNames()) {
    Ini(QStringLiteral("IDE"), QStringLiteral("Language"), language);
    window = std::make_unique<TfrmMain>();
    QStringList found;
    for (QMenu* menu : window->findChildren<QMenu*>()) {
      emit menu->aboutToShow();  // as when the user opens it
      std::map<QChar, QStringList> byKey;
      for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString text = a->text();
        for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2)) {
          if (text[i + 1] == u'&') continue;  // "&&" shows an ampersand
          byKey[text[i + 1].toUpper()] << text;
          break;
        }
      }
      for (const auto& [key, texts] : byKey)
        if (texts.size() > 1)
          found << menu->objectName() + QStringLiteral(": &") + key + QStringLiteral(" (") +
                       texts.join(QStringLiteral(", ")) + u')';
    }
    EXPECT_TRUE(found.isEmpty()) << language.toStdString() << ":\n" << found.join(u'\n').toStdString();
    window.reset();
  }
}


// Every menu of the menu bar opens with Alt and a letter of its own, also
// where its caption is a text other places share without an accelerator.
TEST_F(MainWindowTest, EveryMenuOfTheMenuBarHasItsOwnAccelerator) {
  window = std::make_unique<TfrmMain>();
  std::map<QChar, QStringList> byKey;
  for (QAction* menu : window->menuBar()->actions()) {
    if (!menu->isVisible()) continue;
    const QString text = menu->text();
    qsizetype at = -1;
    for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2))
      if (text[i + 1] != u'&') {
        at = i + 1;
        break;
      }
    EXPECT_GE(at, 0) << text.toStdString() << " opens with no Alt key";
    if (at >= 0) byKey[text[at].toLower()] << text;
  }
  for (const auto& [key, texts] : byKey) EXPECT_EQ(texts.size(), 1) << texts.join(u", ").toStdString();
  EXPECT_EQ(window->Menu(QStringLiteral("mnuProject"))->title(), QStringLiteral("&Project"));
}

// A File menu entry that waits for its dialog says why it is disabled.
TEST_F(MainWindowTest, AFirstStartOpensTheShippedDemoProject) {
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  ASSERT_NE(dm, nullptr);
  const QString expected = QDir::cleanPath(WS_PROJECTS_FOLDER + QStringLiteral("TrData/Demo.mdb"));
  EXPECT_EQ(QDir::cleanPath(dm->ProjectFile()), expected);
  EXPECT_EQ(QDir::cleanPath(IniValue(QStringLiteral("IDE"), QStringLiteral("LastProject"))), expected);
  EXPECT_TRUE(QFile::exists(WS_PROJECTS_FOLDER + QStringLiteral("TrData/Images/zeruzi-logo.png")));
  zdb::TADOConnection db(nullptr, QStringLiteral("check"));
  db.Open(expected);
  zdb::TADODataSet pages(nullptr, QStringLiteral("pages"));
  pages.SetConnection(&db);
  pages.SetCommandText(QStringLiteral("select ID, Title, PageType from Topics where ParentID = 0 order by Sequence"));
  pages.Open();
  ASSERT_FALSE(pages.IsEmpty());
  // The first page is the welcome topic with its text, not a heading hiding it.
  EXPECT_EQ(pages.FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Welcome to Zeruzi"));
  EXPECT_EQ(pages.FieldByName(QStringLiteral("PageType")).AsString(), QStringLiteral("T"));
  const int welcome = pages.FieldByName(QStringLiteral("ID")).AsInteger();
  pages.Close();
  db.Close();
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, welcome);
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::DefaultTopic), QStringLiteral("welcome"));
  EXPECT_GE(dm->dsT->RecordCount(), 7);
  EXPECT_GE(dm->dsK->RecordCount(), 10);
  window->close();
}

// The widest visible child at each level down from the window, naming what
// holds the window wider than a screen.
QString WidestChain(const QWidget& window) {
  QStringList chain;
  const QWidget* at = &window;
  for (;;) {
    const QWidget* widest = nullptr;
    for (const QWidget* child : at->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isWindow() || (child->isHidden() && !at->inherits("QStackedWidget"))) continue;
      if (!widest || child->minimumSizeHint().width() > widest->minimumSizeHint().width()) widest = child;
    }
    if (!widest) break;
    chain << QString::fromLatin1(widest->metaObject()->className()) + u' ' + widest->objectName() + u' ' +
                 QString::number(widest->minimumSizeHint().width());
    at = widest;
  }
  return chain.join(QStringLiteral("\n"));
}

// On a screen 1280 pixels wide the whole window fits in every UI language:
// a window held wider by its longest caption cuts off its right edge.
TEST_F(MainWindowTest, TheWindowFitsAScreen1280WideInEveryLanguage) {
  for (const QString& language : UILanguageNames()) {
    SCOPED_TRACE(language.toStdString());
    Ini(QStringLiteral("IDE"), QStringLiteral("Language"), language);
    window = std::make_unique<TfrmMain>();
    ShowAndSettle();
    ASSERT_NE(dm, nullptr) << "the demo opens";
    window->resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), 1280) << WidestChain(*window).toStdString();
    EXPECT_LE(window->width(), 1280);
    // At the screen's width the project strings' heading and buttons are
    // shown whole inside the window.
    window->resize(1280, 1000);
    const auto clickTab = [](QTabWidget* tabs, QWidget* page) {
      ASSERT_GE(tabs->indexOf(page), 0);
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
    };
    clickTab(window->pcMain, window->tsTranslations);
    auto* strings = window->findChild<QWidget*>(QStringLiteral("splitStrings"));
    ASSERT_NE(strings, nullptr);
    clickTab(window->pcTranslations, strings);
    QCoreApplication::processEvents();
    auto* pane = strings->findChild<QWidget*>(QStringLiteral("pnlStrings"));
    ASSERT_NE(pane, nullptr);
    int shown = 0;
    for (QWidget* control : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!qobject_cast<QToolButton*>(control) && control->objectName() != u"labProjectStrings") continue;
      ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
      ++shown;
      const QRect inWindow(control->mapTo(window.get(), QPoint(0, 0)), control->size());
      EXPECT_TRUE(window->rect().contains(inWindow)) << control->objectName().toStdString();
      EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
    }
    EXPECT_EQ(shown, 6) << "the heading and five buttons";
    window->close();
    window.reset();
  }
}

TEST_F(MainWindowTest, EveryShortcutBelongsToOneCommand) {
  window = std::make_unique<TfrmMain>();
  QHash<QString, QString> owner;
  for (QAction* action : window->findChildren<QAction*>()) {
    for (const QKeySequence& key : action->shortcuts()) {
      const QString text = key.toString();
      EXPECT_FALSE(owner.contains(text)) << text.toStdString() << ": " << owner.value(text).toStdString() << " and "
                                         << action->objectName().toStdString();
      owner.insert(text, action->objectName());
    }
  }
  EXPECT_EQ(owner.value(QStringLiteral("Ctrl+N")), QStringLiteral("mnuAddTopicHeading"));
  EXPECT_EQ(owner.value(QStringLiteral("F9")), QStringLiteral("TogglebetweenHelpTextandTopicList1"));
  EXPECT_TRUE(window->actions().contains(window->Action(QStringLiteral("TogglebetweenHelpTextandTopicList1"))))
      << "a hidden item's shortcut works through the window";
}

// Every key of the menus, pressed in the shown window, reaches its own item,
// hidden or not: the shortcut event is caught on its way to the command, so
// no command runs.
TEST_F(MainWindowTest, EveryShortcutOfTheMenusReachesItsItemInTheWindow) {
  class TShortcutCatcher : public QObject {
   public:
    QString reached;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::Shortcut) return false;
      reached = watched->objectName();
      return true;
    }
  } catcher;
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  for (QAction* action : window->findChildren<QAction*>()) action->installEventFilter(&catcher);
  for (QShortcut* key : window->findChildren<QShortcut*>()) key->installEventFilter(&catcher);
  QList<QAction*> items;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* item : menu->actions()) {
      if (item->menu()) walk(item->menu());
      else if (!item->shortcut().isEmpty()) items << item;
    }
  };
  for (QAction* top : window->menuBar()->actions())
    if (top->menu()) walk(top->menu());
  QStringList names;
  for (QAction* item : items) names << item->objectName();
  for (const char* name : {"mnuFileSaveProject", "mnuMainPasteAsPlainText", "mnuAddTopicHeading", "mnuDeleteTopic",
                           "mnuEditFind", "mnuEditFindNext", "mnuNextTopic", "mnuPreviousTopic", "mnuEditReplace",
                           "mnuInsertLink", "mnuCompile", "mnuCompileAgain", "mnuSpell", "mnuThesaurus",
                           "TogglebetweenHelpTextandTopicList1"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
  for (QAction* item : items) {
    const QString name = item->objectName();
    SCOPED_TRACE(name.toStdString() + " " + item->shortcut().toString().toStdString() +
                 (item->isVisible() ? "" : " (hidden)"));
    // The window itself holds the focus, so no editor keeps Copy or Undo for
    // itself; a command disabled for now (nothing to undo) is enabled for the key.
    window->setFocus();
    const bool shown = item->isVisible(), enabled = item->isEnabled();
    if (shown) item->setEnabled(true);
    catcher.reached.clear();
    QTest::keySequence(window.get(), item->shortcut());
    QCoreApplication::processEvents();
    if (shown) item->setEnabled(enabled);
    EXPECT_TRUE(catcher.reached == name || catcher.reached == name + QStringLiteral("Key")) << catcher.reached.toStdString();
  }
}

TEST_F(MainWindowTest, AboutBoxIsTheSplashWithItsCloseButton) {
  window = std::make_unique<TfrmMain>();
  dialogs->ExpectForm(QStringLiteral("TfrmSplash"), [](QDialog& about) {
    auto* splash = about.findChild<TfrmSplash*>();
    EXPECT_NE(splash, nullptr);
    if (!splash) return int(mrCancel);
    EXPECT_TRUE(splash->btnOK->isVisibleTo(&about));
    EXPECT_EQ(splash->btnOK->text(), QStringLiteral("&Close"));
    splash->btnOK->click();
    return int(mrNone);
  });
  window->mnuAboutClick();
}

TEST_F(MainWindowTest, Timer1FreesTheSplashAndSplitterMovesGiveOneLayoutPass) {
  window = std::make_unique<TfrmMain>();
  frmSplash = new TfrmSplash;
  QPointer<TfrmSplash> splash = frmSplash;
  window->Timer1.start();
  window->Timer1Timer();
  EXPECT_FALSE(window->Timer1.isActive());
  EXPECT_EQ(frmSplash, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());
  for (int i = 0; i < 5; ++i) window->splitScrollNonscrollResize();
  EXPECT_TRUE(window->timerResizeFix.isActive());
  window->timerResizeFixTimer();
  EXPECT_FALSE(window->timerResizeFix.isActive());
}

TEST_F(MainWindowTest, LanguagesWithoutDictionariesHideSpelling) {
  Ini(QStringLiteral("IDE"), QStringLiteral("Language"), QStringLiteral("Japanese"));
  window = std::make_unique<TfrmMain>();
  EXPECT_FALSE(window->Action(QStringLiteral("mnuSpell"))->isVisible());
  EXPECT_FALSE(window->Action(QStringLiteral("mnuThesaurus"))->isVisible());
  window.reset();
  // A language shows them when its dictionary is installed.
  for (const char* language : {"English", "German"}) {
    Ini(QStringLiteral("IDE"), QStringLiteral("Language"), QString::fromLatin1(language));
    window = std::make_unique<TfrmMain>();
    const bool installed =
        !spell::FindDictionary(spell::DictionaryForUiLanguage(QString::fromLatin1(language))).isEmpty();
    EXPECT_EQ(window->Action(QStringLiteral("mnuSpell"))->isVisible(), installed) << language;
    EXPECT_EQ(window->Action(QStringLiteral("AllTopics1"))->isVisible(), installed) << language;
    window.reset();
  }
}

TEST_F(MainWindowTest, HintsShowTheirLongPartInTheStatusLabel) {
  window = std::make_unique<TfrmMain>();
  QStatusTipEvent tip(QStringLiteral("Bold|Makes the selected text bold"));
  QCoreApplication::sendEvent(window.get(), &tip);
  EXPECT_EQ(window->labStatus->text(), QStringLiteral("Makes the selected text bold"));
  QAction* find = window->Action(QStringLiteral("mnuEditFind"));
  EXPECT_FALSE(find->statusTip().isEmpty()) << "hint keys give menu items their long hint";
  find->showStatusText(window.get());
  EXPECT_EQ(window->labStatus->text(), find->statusTip());
}

TEST_F(MainWindowTest, TestMarkerFileShowsTheCreationSteps) {
  const QString dataDir = tmp.path() + QStringLiteral("/marked-share");
  QDir().mkpath(dataDir);
  QFile marker(dataDir + QStringLiteral("/Test.txt"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  UseProgramDataFolder(dataDir);
  dialogs->Always(TDialogKind::PlainMessage, QStringLiteral("MAIN:"), TDialogAnswer{mrOk, {}, {}, 1});
  window = std::make_unique<TfrmMain>();
  QStringList steps;
  for (const auto& record : dialogs->Shown()) steps << record.request.text.section(u' ', 0, 0);
  EXPECT_EQ(steps.first(), QStringLiteral("MAIN:001a"));
  EXPECT_TRUE(steps.contains(QStringLiteral("MAIN:008")));
  EXPECT_EQ(steps.last(), QStringLiteral("MAIN:011"));
}

TEST_F(MainWindowTest, RecentProjectsFillTheFileMenu) {
  RecordFixtureProject();
  Ini(QStringLiteral("UserSettings"), QStringLiteral("Project1"), QStringLiteral("Alpha & Co"));
  Ini(QStringLiteral("UserSettings"), QStringLiteral("ProjectPath1"), tmp.path());
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  QAction* first = window->Action(QStringLiteral("mnuFileRecent1"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), QStringLiteral("&1 Alpha && Co"));
  EXPECT_FALSE(window->Action(QStringLiteral("mnuFileRecent2"))->isVisible());
  window->close();
}

TEST_F(MainWindowTest, ApplicationErrorsAreLoggedAndOnlySevereOnesEndTheProgram) {
  RecordFixtureProject();
  window = std::make_unique<TfrmMain>();
  window->JvApplication1Exception(std::runtime_error("'x' is not a valid integer value"));
  EXPECT_GE(LinesOf({"GLOBAL exception: 'x' is not a valid integer value"}).front(), 0);
  dialogs->Expect(TDialogKind::PlainMessage, QStringLiteral("a serious error has occurred"), TDialogAnswer{mrOk, {}, {}, 1});
  window->JvApplication1Exception(std::runtime_error("Access violation at address 0 in module 'zeruzi'"));
  BO_PROGRAM_CLOSING = true;  // closing: logged, no message
  window->JvApplication1Exception(std::runtime_error("Access violation at address 0 in module 'zeruzi'"));
  BO_PROGRAM_CLOSING = false;
}

// The size and place the author left the window at come back at the next
// start, before (and without) the window ever being activated.
TEST_F(MainWindowTest, TheWindowStartsAtTheSizeAndPlaceItWasClosedAt) {
  RecordFixtureProject();
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  // Its smallest size, in the screen's corner: the test screen is small, and
  // a window that fits is put back where it was.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
  window->setWindowState(Qt::WindowNoState);
  window->setGeometry(0, 0, smallest.width(), smallest.height() + 10);
  QCoreApplication::processEvents();
  const QRect left = window->geometry();
  ASSERT_LT(left.height(), screen.height() - 24) << "the screen is too small for this test";
  ASSERT_NE(left.size(), QSize(797, 580)) << "not the size a first start would give";
  window->close();
  window.reset();
  window = std::make_unique<TfrmMain>();
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->geometry(), left);
  ShowAndSettle();
  EXPECT_EQ(window->geometry().size(), left.size());
  window->close();
}

TEST_F(MainWindowTest, TwoPlainArgumentsStartOffScreenAndKeepThatPlacement) {
  window = std::make_unique<TfrmMain>(QStringList{QStringLiteral("/p/a.mdb"), QStringLiteral("other")});
  EXPECT_EQ(window->geometry(), QRect(-80, -80, 20, 20));
  window->FormActivate();
  EXPECT_EQ(window->geometry(), QRect(-80, -80, 20, 20));
  EXPECT_EQ(IniValue(QStringLiteral("Preferences"), QStringLiteral("MainWidth")), QStringLiteral("<missing>"));
}

// Shown too, the window stays tiny and off the screen.
TEST_F(MainWindowTest, TwoPlainArgumentsLeaveTheShownWindowTinyOffTheScreen) {
  window = std::make_unique<TfrmMain>(QStringList{MakeProject(QStringLiteral("Fixture")), QStringLiteral("other")});
  ShowAndSettle();
  window->FormActivate();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(20, 20));
  EXPECT_FALSE(window->frameGeometry().intersects(QGuiApplication::primaryScreen()->geometry()))
      << window->frameGeometry().x() << "," << window->frameGeometry().y();
}

// The sixteen custom colours of the settings file are those of every colour
// dialog (a missing one takes its grey-scale default), and a colour the author
// adds in a colour dialog is in the settings file after closing and back in
// the dialogs at the next start.
TEST_F(MainWindowTest, EveryColourDialogHasTheStoredCustomColours) {
  RecordFixtureProject();
  Ini(QStringLiteral("UserSettings"), QStringLiteral("CustomColorB"), QStringLiteral("ColorB=0000FF"));
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  EXPECT_EQ(QColorDialog::customColor(0), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(QColorDialog::customColor(1), QColor(0xFF, 0, 0));
  EXPECT_EQ(QColorDialog::customColor(2), QColor(0xE4, 0xE4, 0xE4)) << "CustomColorC is missing: its default";
  EXPECT_EQ(QColorDialog::customColor(14), QColor(0x28, 0x28, 0x28));
  EXPECT_EQ(QColorDialog::customColor(15), QColor(0, 0, 0));

  // The author adds a colour in the colour dialog the program shows.
  const QColor added(0x12, 0x34, 0x56);
  {
    QColorDialog dialog(window.get());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.show();
    dialog.setCurrentColor(added);
    QPushButton* add = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text().contains(QStringLiteral("Custom"))) add = button;
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    dialog.accept();
  }
  int slot = -1;
  for (int i = 0; i < 16; ++i)
    if (QColorDialog::customColor(i) == added) slot = i;
  ASSERT_GE(slot, 0);
  window->close();
  window.reset();
  const QString key = QStringLiteral("CustomColor") + QChar(u'A' + slot);
  EXPECT_EQ(IniValue(QStringLiteral("UserSettings"), key), QStringLiteral("Color") + QChar(u'A' + slot) + QStringLiteral("=563412"));
  EXPECT_EQ(IniValue(QStringLiteral("UserSettings"), QStringLiteral("CustomColorC")), QStringLiteral("ColorC=E4E4E4"));

  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);
  window = std::make_unique<TfrmMain>();
  EXPECT_EQ(QColorDialog::customColor(slot), added);
  EXPECT_EQ(QColorDialog::customColor(1), slot == 1 ? added : QColor(0xFF, 0, 0));
  window->close();
}

TEST_F(MainWindowTest, EditMenuFollowsTheLeftPane) {
  RecordFixtureProject();
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  window->mnuEditClick();
  EXPECT_FALSE(window->Action(QStringLiteral("mnuConvertToTopic"))->isVisible());
  EXPECT_EQ(window->Action(QStringLiteral("mnuDeleteTopic"))->text(), GetUIText(QStringLiteral("IDS_MNU_DELETE_TOPIC")));
  window->pcLeft->setCurrentWidget(window->tsP);
  window->mnuEditClick();
  EXPECT_TRUE(window->Action(QStringLiteral("mnuConvertToTopic"))->isVisible());
  EXPECT_EQ(window->Action(QStringLiteral("mnuDeleteTopic"))->text(), GetUIText(QStringLiteral("IDS_MNU_DELETE_POPUP")));
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  window->mnuEditClick();
  EXPECT_FALSE(window->Action(QStringLiteral("mnuAddTopicHeading"))->isEnabled());
  window->close();
}

TEST_F(MainWindowTest, ExitStopsWhenTheUserCancelsSavingThePage) {
  RecordFixtureProject();
  window = std::make_unique<TfrmMain>();
  ShowAndSettle();
  ASSERT_NE(window->Project, nullptr);
  window->Project->Hooks.EditorsModified = [] { return true; };
  window->Project->Hooks.SaveCurrentPage = [this](bool) { window->SaveCancelled = true; };
  window->btnExitClick();
  EXPECT_TRUE(window->isVisible());
  EXPECT_NE(dm, nullptr);
  window->Project->Hooks.SaveCurrentPage = [](bool) {};
  window->btnExitClick();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(dm, nullptr);
}

}  // namespace
}  // namespace zeruzi
