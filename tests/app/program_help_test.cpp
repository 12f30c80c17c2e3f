// program_help_test.cpp
#include "app/program_help.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/seam_test.h"

namespace zeruzi {
namespace {

class ProgramHelpTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    saved = qgetenv("ZERUZI_PROGRAM_DATA_DIR");
    qputenv("ZERUZI_PROGRAM_DATA_DIR", tmp.path().toUtf8());
    plIni = TIniSettings();
    plIni.IniFile = tmp.filePath(QStringLiteral("ZeDaziSettings.ini"));
    SetHelpLauncher([this](const QString& viewer, const QString& file) {
      launched << viewer + u'|' + file;
      // When the viewer starts, the first-time mark is already written.
      marked << IniReadString(plIni.IniFile, QStringLiteral("FirstTimeHelp"), QStringLiteral("ImportWinHelp"), QString());
      return true;
    });
  }
  void TearDown() override {
    SetHelpLauncher(nullptr);
    qputenv("ZERUZI_PROGRAM_DATA_DIR", saved);
    SeamTest::TearDown();
  }
  void CreateHelpFile() {
    QFile f(tmp.filePath(QStringLiteral("Transmere.chm")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir tmp;
  QByteArray saved;
  QStringList launched, marked;
};

TEST_F(ProgramHelpTest, MissingHelpFileShowsNothing) {
  EXPECT_FALSE(ShowProgramHelp(10286));
  EXPECT_TRUE(launched.isEmpty());
}

TEST_F(ProgramHelpTest, ViewerSettingChoosesTheProgram) {
  CreateHelpFile();
  EXPECT_TRUE(ShowProgramHelp());
  IniWriteString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HelpViewer"), QStringLiteral("/usr/bin/xchm"));
  EXPECT_TRUE(ShowProgramHelp());
  const QString file = QDir(tmp.path()).filePath(QStringLiteral("Transmere.chm"));
  EXPECT_EQ(launched, (QStringList{u'|' + file, QStringLiteral("/usr/bin/xchm|") + file}));
}

TEST_F(ProgramHelpTest, FirstTimeHelpOpensOncePerFeatureAndMarksBeforeShowing) {
  CreateHelpFile();
  DisplayFTH(QStringLiteral("ImportWinHelp"), 10286);
  DisplayFTH(QStringLiteral("ImportWinHelp"), 10286);
  EXPECT_EQ(launched.size(), 1);
  EXPECT_EQ(marked, QStringList{QStringLiteral("1")});
  IniWriteString(plIni.IniFile, QStringLiteral("FirstTimeHelp"), QStringLiteral("ImportWinHelp"), QStringLiteral("0"));
  DisplayFTH(QStringLiteral("ImportWinHelp"), 10286);
  EXPECT_EQ(launched.size(), 2);
}

}  // namespace
}  // namespace zeruzi
