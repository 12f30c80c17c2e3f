// viewer_start_test.cpp
//
// Showing a compiled help file with the desktop's own launcher, xdg-open, and
// a stand-in viewer registered for .chm files in a desktop of the test's own
// (its XDG folders): a viewer that started is the file shown, whether it stays
// open or ends at once, and F1 and Display > HtmlHelp say nothing then. With no
// viewer at all the author is told once. Without a desktop session xdg-open
// runs the viewer and waits for it, so its exit is the viewer's.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <vector>
#include <QThread>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/open_document.h"
#include "app/plini.h"
#include "app/program_help.h"
#include "app/ui_texts.h"
#include "common/help_file.h"
#include "common/seam_test.h"
#include "platform/sys/shell.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : FName(name), FSet(qEnvironmentVariableIsSet(name)), FSaved(qgetenv(name)) {
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (FSet) qputenv(FName, FSaved);
    else qunsetenv(FName);
  }

 private:
  const char* FName;
  bool FSet;
  QByteArray FSaved;
};

class ViewerStartTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    if (QStandardPaths::findExecutable(u"xdg-open"_s).isEmpty()) GTEST_SKIP() << "xdg-open is not installed";
    ASSERT_TRUE(tmp.isValid());
    savedData = qgetenv("ZERUZI_PROGRAM_DATA_DIR");
    qputenv("ZERUZI_PROGRAM_DATA_DIR", tmp.path().toUtf8());
    plIni = TIniSettings();
    plIni.IniFile = tmp.filePath(u"ZeDaziSettings.ini"_s);
    CreateUITextTables();
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
    help = test::CompileHelpFile(tmp.path(), {{u"welcome"_s, 10000}, {u"TfrmAddTopic"_s, 10224}});
    if (help.isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
    for (const char* folder : {"share/applications", "config", "empty"}) QDir().mkpath(tmp.filePath(QString::fromLatin1(folder)));
    // The test's desktop: its own folders only, no session, a display named.
    env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", tmp.filePath(u"share"_s).toUtf8()));
    env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", tmp.filePath(u"config"_s).toUtf8()));
    env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_DIRS", tmp.filePath(u"empty"_s).toUtf8()));
    env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", tmp.filePath(u"empty"_s).toUtf8()));
    env.push_back(std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", QByteArray()));
    env.push_back(std::make_unique<ScopedEnv>("DESKTOP_SESSION", QByteArray()));
    env.push_back(std::make_unique<ScopedEnv>("DISPLAY", QByteArray(":99")));
    InstallShellLauncher(std::make_shared<TDesktopShell>());
  }
  void TearDown() override {
    InstallShellLauncher(std::make_shared<RecordingShell>());
    env.clear();
    if (SL_UI_TEXTS) FreeUITextTables();
    qputenv("ZERUZI_PROGRAM_DATA_DIR", savedData);
    SeamTest::TearDown();
  }
  // A viewer for .chm files that writes what it was given to a record file,
  // then stays open for seconds or ends at once; registered as the desktop's
  // program for the type.
  void RegisterViewer(int staysOpenSeconds) {
    const QString script = tmp.filePath(u"viewer.sh"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n%2exit 0\n")
                   .arg(Record(), staysOpenSeconds ? QStringLiteral("sleep %1\n").arg(staysOpenSeconds) : QString())
                   .toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile desktop(tmp.filePath(u"share/applications/standin-chm.desktop"_s));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    desktop.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Stand-in viewer\nExec=%1 %f\nTerminal=false\n"
                                 "MimeType=application/vnd.ms-htmlhelp;application/x-chm;\n")
                      .arg(script)
                      .toUtf8());
    desktop.close();
    QFile list(tmp.filePath(u"config/mimeapps.list"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\napplication/vnd.ms-htmlhelp=standin-chm.desktop\n"
               "application/x-chm=standin-chm.desktop\n");
  }
  QString Record() const { return tmp.filePath(u"record"_s); }
  // What the viewer was given, once it has written it.
  QString Recorded() const {
    for (int i = 0; i < 100; ++i) {
      QFile file(Record());
      if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll()).trimmed();
        if (!text.isEmpty()) return text;
      }
      QCoreApplication::processEvents();
      QThread::msleep(50);
    }
    return {};
  }
  // A PATH holding every program of the system folders but the CHM viewers,
  // so the help seam finds no viewer of its own and the desktop decides.
  QByteArray PathWithoutChmViewers() {
    const QString bin = tmp.filePath(u"bin"_s);
    QDir().mkpath(bin);
    for (const char* system : {"/usr/bin", "/bin"}) {
      for (const QFileInfo& program : QDir(QString::fromLatin1(system)).entryInfoList(QDir::Files | QDir::System)) {
        if (program.fileName() == u"xchm"_s || program.fileName() == u"kchmviewer"_s ||
            QFileInfo::exists(QDir(bin).filePath(program.fileName())))
          continue;
        QFile::link(program.absoluteFilePath(), QDir(bin).filePath(program.fileName()));
      }
    }
    return bin.toUtf8();
  }

  QTemporaryDir tmp;
  QByteArray savedData;
  QString help;
  std::vector<std::unique_ptr<ScopedEnv>> env;
};

TEST_F(ViewerStartTest, AViewerThatStartedShowsTheHelpWhetherItStaysOpenOrEndsAtOnce) {
  ScopedEnv path("PATH", PathWithoutChmViewers());
  for (const int staysOpen : {30, 0}) {
    SCOPED_TRACE(staysOpen);
    QFile::remove(Record());
    RegisterViewer(staysOpen);
    QElapsedTimer clock;
    clock.start();
    // Display > HtmlHelp, then F1.
    EXPECT_TRUE(OpenDocumentOrOfferFolder(help));
    EXPECT_EQ(Recorded(), help);
    QFile::remove(Record());
    EXPECT_TRUE(ShowProgramHelpOnRequest({10224, u"TfrmAddTopic"_s}));
    EXPECT_EQ(Recorded(), help);
    // Nothing waited for the viewer to end.
    EXPECT_LT(clock.elapsed(), 9000);
  }
  EXPECT_TRUE(dialogs->Shown().empty()) << Dump(dialogs->Shown());
}

TEST_F(ViewerStartTest, WithNoViewerAtAllTheAuthorIsToldOnce) {
  ScopedEnv path("PATH", PathWithoutChmViewers());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HELP_NO_VIEWER"_s, No());
  EXPECT_FALSE(ShowProgramHelpOnRequest({10224, u"TfrmAddTopic"_s}));
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_VIEWER_OPEN_FOLDER"_s, No());
  EXPECT_FALSE(OpenDocumentOrOfferFolder(help));
  EXPECT_EQ(dialogs->Shown().size(), 2u);
  EXPECT_FALSE(QFileInfo::exists(Record()));
}

}  // namespace
}  // namespace zeruzi
