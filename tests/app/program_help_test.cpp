// program_help_test.cpp
#include "app/program_help.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/help_file.h"
#include "common/seam_test.h"
#include "platform/chm/chm.h"
#include "platform/sys/shell.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Records like RecordingShell; documents whose name ends in one of the refused
// endings find no program to open them, as on a desktop without a CHM viewer.
class TestShell : public RecordingShell {
 public:
  QStringList refused;
  std::function<void()> onStart;
  int OpenDocument(const QString& fileOrUrl) override {
    RecordingShell::OpenDocument(fileOrUrl);
    if (onStart) onStart();
    for (const QString& ending : refused)
      if (fileOrUrl.endsWith(ending)) return 31;
    return 42;
  }
  bool StartViewer(const QString& program, const QStringList& args) override {
    if (onStart) onStart();
    return RecordingShell::StartViewer(program, args);
  }
};

class ProgramHelpTest : public test::SeamTest {
 protected:
  // An executable named xchm in folder that does nothing; its path, or "" when it cannot be made.
  static QString StandInXchm(const QString& folder) {
    QDir().mkpath(folder);
    QFile xchm(QDir(folder).filePath(u"xchm"_s));
    if (!xchm.open(QIODevice::WriteOnly)) return {};
    xchm.write("#!/bin/sh\n");
    xchm.close();
    xchm.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return xchm.fileName();
  }
  void SetUp() override {
    SeamTest::SetUp();
    saved = qgetenv("ZERUZI_PROGRAM_DATA_DIR");
    qputenv("ZERUZI_PROGRAM_DATA_DIR", tmp.path().toUtf8());
    plIni = TIniSettings();
    plIni.IniFile = tmp.filePath(u"ZeDaziSettings.ini"_s);
    CreateUITextTables();
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
    shell->onStart = [this] {
      // When the viewer starts, the first-time mark is already written.
      marked << IniReadString(plIni.IniFile, u"FirstTimeHelp"_s, u"ImportWinHelp"_s, QString());
    };
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    InstallShellLauncher(std::make_shared<RecordingShell>());
    FreeUITextTables();
    qputenv("ZERUZI_PROGRAM_DATA_DIR", saved);
    SeamTest::TearDown();
  }
  void CreateHelpFile() {
    QFile f(HelpFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString HelpFile() const { return QDir(tmp.path()).filePath(u"Transmere.chm"_s); }
  QStringList Launched() const {
    QStringList calls;
    for (const auto& call : shell->Calls) calls << (call.viewer ? call.target + u'|' + call.args.join(u' ') : call.target);
    return calls;
  }
  QTemporaryDir tmp;
  QByteArray saved;
  std::shared_ptr<TestShell> shell = std::make_shared<TestShell>();
  QStringList marked;
};

TEST_F(ProgramHelpTest, MissingHelpFileShowsNothingUnlessTheUserAsked) {
  EXPECT_EQ(OpenProgramHelp(10286), TProgramHelpResult::FileMissing);
  EXPECT_FALSE(ShowProgramHelp(10286));
  EXPECT_TRUE(Launched().isEmpty());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HELP_FILE_MISSING"_s, Ok());
  EXPECT_FALSE(ShowProgramHelpOnRequest());
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  EXPECT_TRUE(dialogs->Shown()[0].request.text.contains(HelpFile()));
}

// PATH for the length of a scope: a folder holding only the programs given
// (links to the real ones, or stand-ins), so a test decides which viewers exist.
class ScopedPath {
 public:
  explicit ScopedPath(const QString& folder, const QStringList& programs = {}) : saved(qgetenv("PATH")) {
    QDir().mkpath(folder);
    for (const QString& program : programs) {
      const QString real = QStandardPaths::findExecutable(program);
      if (!real.isEmpty()) QFile::link(real, QDir(folder).filePath(program));
    }
    qputenv("PATH", folder.toUtf8());
  }
  ~ScopedPath() { qputenv("PATH", saved); }

 private:
  QByteArray saved;
};

TEST_F(ProgramHelpTest, ViewerSettingChoosesTheProgram) {
  CreateHelpFile();
  {
    // Neither a setting nor xchm: the desktop's program for the file, which cannot be told a page.
    ScopedPath path(tmp.filePath(u"bin-empty"_s));
    EXPECT_TRUE(ShowProgramHelp(10001));
  }
  {
    // xchm on the PATH is the viewer when the setting names none.
    const QString bin = tmp.filePath(u"bin-xchm"_s);
    ASSERT_FALSE(StandInXchm(bin).isEmpty());
    ScopedPath path(bin);
    EXPECT_TRUE(ShowProgramHelp());
  }
  // A viewer named by its program name is looked for on the PATH; sh stands in for one that exists.
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HelpViewer"_s, u"sh"_s);
  EXPECT_TRUE(ShowProgramHelp());
  ASSERT_EQ(Launched().size(), 3);
  EXPECT_EQ(Launched()[0], HelpFile());
  EXPECT_EQ(Launched()[1], tmp.filePath(u"bin-xchm/xchm"_s) + u'|' + HelpFile());
  EXPECT_TRUE(Launched()[2].endsWith(u"/sh|"_s + HelpFile())) << Launched()[2].toStdString();
}

// The compiled help maps help ids to pages; xchm is asked for the page as it
// takes it ("file:<file>#xchm:/<page>").
TEST_F(ProgramHelpTest, TheViewerIsAskedForTheWindowsPage) {
  const QString file = test::CompileHelpFile(tmp.path(), {{u"welcome"_s, 10000},
                                                          {u"TfrmAddTopic"_s, 10224},
                                                          {u"TfrmEditLink"_s, 10163},
                                                          {u"TfrmReportImages"_s, 10401},
                                                          {u"TfrmAddKeyword"_s, 10402}});
  if (file.isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  ASSERT_EQ(file, HelpFile());
  // The viewer named in the settings is xchm (a stand-in of that name).
  const QString xchm = StandInXchm(tmp.filePath(u"named"_s));
  ASSERT_FALSE(xchm.isEmpty());
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HelpViewer"_s, xchm);
  QStringList log;
  MainLog().SetMemorySink(&log);
  const struct {
    THelpTopic topic;
    THelpTopic fallback;
    QString page;  // the page the viewer is given; "": the file alone
    bool warned;   // the help has no page for it
  } cases[] = {
      {{10224, u"TfrmAddTopic"_s}, {}, u"TfrmAddTopic.html"_s, false},
      // Two windows share 10163; the one whose page has another id gets its own page.
      {{10163, u"TfrmReportImages"_s}, {}, u"TfrmReportImages.html"_s, false},
      {{10163, u"TfrmEditLink"_s}, {}, u"TfrmEditLink.html"_s, false},
      {{0, u"tfrmaddkeyword"_s}, {}, u"TfrmAddKeyword.html"_s, false},
      {{10163, {}}, {}, u"TfrmEditLink.html"_s, false},
      {{10224, u"TfrmNoSuchWindow"_s}, {}, u"TfrmAddTopic.html"_s, false},
      // A tab whose page is missing falls back to its window's page.
      {{10999, {}}, {0, u"TfrmAddTopic"_s}, u"TfrmAddTopic.html"_s, false},
      {{10999, u"TfrmNoSuchWindow"_s}, {}, QString(), true},
      // The contents open at the welcome page.
      {{}, {}, u"welcome.html"_s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic.name.toStdString() + " " + std::to_string(c.topic.number));
    shell->Calls.clear();
    log.clear();
    EXPECT_TRUE(ShowProgramHelpOnRequest(c.topic, c.fallback));
    ASSERT_EQ(shell->Calls.size(), 1);
    EXPECT_TRUE(shell->Calls[0].viewer);
    EXPECT_EQ(shell->Calls[0].args,
              QStringList{c.page.isEmpty() ? HelpFile() : u"file:"_s + HelpFile() + u"#xchm:/"_s + c.page});
    EXPECT_EQ(log.join(u'\n').contains(u"has no page for"_s), c.warned) << log.join(u'\n').toStdString();
  }
  // Another viewer would read xchm's page form as a file name: it gets the file.
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HelpViewer"_s, u"sh"_s);
  shell->Calls.clear();
  EXPECT_TRUE(ShowProgramHelpOnRequest({10224, u"TfrmAddTopic"_s}, {}));
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls[0].args, QStringList{HelpFile()});
  MainLog().SetMemorySink(nullptr);
  EXPECT_TRUE(dialogs->Shown().empty());
}

TEST_F(ProgramHelpTest, TheContextMapOfACompiledFileNamesEveryMappedPage) {
  const QString file = test::CompileHelpFile(tmp.path(), {{u"one"_s, 7}, {u"Two"_s, 10002}, {u"three"_s, 90200}},
                                             u"map"_s);
  if (file.isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const auto archive = TChmArchive::Open(file);
  ASSERT_TRUE(archive);
  // The map names each page's file (chmcmd keeps the whole path of its source).
  std::map<quint32, QString> names;
  for (const auto& [id, page] : ChmContextIds(*archive)) names[id] = QFileInfo(page).fileName();
  const std::map<quint32, QString> expected{{7, u"one.html"_s}, {10002, u"Two.html"_s}, {90200, u"three.html"_s}};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ProgramHelpPage(file, {7, {}}), u"one.html"_s);
  EXPECT_EQ(ProgramHelpPage(file, {10002, u"nothing"_s}), u"Two.html"_s);
  EXPECT_EQ(ProgramHelpPage(file, {0, u"THREE"_s}), u"three.html"_s);
  EXPECT_EQ(ProgramHelpPage(file, {8, {}}), QString());
  // No file at all maps nothing.
  EXPECT_EQ(ProgramHelpPage(tmp.filePath(u"missing.chm"_s), {7, u"one"_s}), QString());
}

TEST_F(ProgramHelpTest, AViewerSettingNamingNoProgramCountsAsNoViewer) {
  CreateHelpFile();
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HelpViewer"_s, tmp.filePath(u"no-such-viewer"_s));
  EXPECT_EQ(OpenProgramHelp(), TProgramHelpResult::NoViewer);
  EXPECT_TRUE(Launched().isEmpty());
}

TEST_F(ProgramHelpTest, WithoutAViewerTheUserIsToldAndMayOpenTheHelpFolder) {
  CreateHelpFile();
  ScopedPath path(tmp.filePath(u"bin-empty"_s));
  shell->refused = {u".chm"_s};
  EXPECT_FALSE(ShowProgramHelp());  // silent
  EXPECT_TRUE(dialogs->Shown().empty());
  for (const bool openFolder : {true, false}) {
    SCOPED_TRACE(openFolder);
    shell->Calls.clear();
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_HELP_NO_VIEWER"_s, openFolder ? Yes() : No());
    EXPECT_FALSE(ShowProgramHelpOnRequest());
    const QStringList expected = openFolder ? QStringList{HelpFile(), QDir(tmp.path()).absolutePath()} : QStringList{HelpFile()};
    EXPECT_EQ(Launched(), expected);
  }
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(HelpFile()));
}

TEST_F(ProgramHelpTest, FirstTimeHelpOpensOncePerFeatureAndMarksBeforeShowing) {
  CreateHelpFile();
  DisplayFTH(u"ImportWinHelp"_s, 10286);
  DisplayFTH(u"ImportWinHelp"_s, 10286);
  EXPECT_EQ(Launched().size(), 1);
  EXPECT_EQ(marked, QStringList{u"1"_s});
  IniWriteString(plIni.IniFile, u"FirstTimeHelp"_s, u"ImportWinHelp"_s, u"0"_s);
  DisplayFTH(u"ImportWinHelp"_s, 10286);
  EXPECT_EQ(Launched().size(), 2);
}

}  // namespace
}  // namespace zeruzi
