// program_help_test.cpp
#include "app/program_help.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/seam_test.h"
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

TEST_F(ProgramHelpTest, ViewerSettingChoosesTheProgram) {
  CreateHelpFile();
  EXPECT_TRUE(ShowProgramHelp());
  // A viewer named by its program name is looked for on the PATH; sh stands in for one that exists.
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HelpViewer"_s, u"sh"_s);
  EXPECT_TRUE(ShowProgramHelp());
  ASSERT_EQ(Launched().size(), 2);
  EXPECT_EQ(Launched()[0], HelpFile());
  EXPECT_TRUE(Launched()[1].endsWith(u"/sh|"_s + HelpFile())) << Launched()[1].toStdString();
}

TEST_F(ProgramHelpTest, AViewerSettingNamingNoProgramCountsAsNoViewer) {
  CreateHelpFile();
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HelpViewer"_s, tmp.filePath(u"no-such-viewer"_s));
  EXPECT_EQ(OpenProgramHelp(), TProgramHelpResult::NoViewer);
  EXPECT_TRUE(Launched().isEmpty());
}

TEST_F(ProgramHelpTest, WithoutAViewerTheUserIsToldAndMayOpenTheHelpFolder) {
  CreateHelpFile();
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
