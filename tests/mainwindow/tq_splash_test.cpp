// tq_splash_test.cpp
#include "mainwindow/tq_splash.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/settings_keys.h"
#include "common/seam_test.h"

namespace zeruzi {
namespace {

// Checks the splash form against a throwaway folder: SetUp points the projects folder and the
// program data variable at it, so the settings and reseller files stay inside, and TearDown puts
// the variable back. The tests call the form's show and timer methods directly and read its labels
// and the settings file afterwards.
class SplashTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    WS_PROJECTS_FOLDER = tmp.path() + QStringLiteral("/Settings/");
    // Read before the next line overwrites it, for TearDown to restore.
    saved = qgetenv("ZERUZI_PROGRAM_DATA_DIR");
    qputenv("ZERUZI_PROGRAM_DATA_DIR", tmp.path().toUtf8());
  }
  void TearDown() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", saved);
    SeamTest::TearDown();
  }
  // Deleted with the fixture, which happens after TearDown has run.
  QTemporaryDir tmp;
  QByteArray saved;
};

TEST_F(SplashTest, FirstShowCreatesTheSettingsFileAndResellerLinks) {
  // Written before the show that reads it. The leading spaces must be gone from the link, as the
  // address is expected straight after "mailto:".
  IniWriteString(tmp.filePath(QStringLiteral("Reseller.dat")), QStringLiteral("Reseller"), QStringLiteral("Email"),
                 QStringLiteral("  help@reseller.example "));
  TfrmSplash splash;
  splash.ReShowNewDate();
  const QString settings = ProgramSettingsFile();
  EXPECT_EQ(IniReadString(settings, QStringLiteral("IDE"), QStringLiteral("JustInstalled"), QString()), QStringLiteral("Yes"));
  EXPECT_EQ(IniReadString(settings, QStringLiteral("IDE"), QStringLiteral("LastTopic"), QString()), QStringLiteral("0"));
  EXPECT_TRUE(splash.urlEmail->text().contains(QStringLiteral("mailto:help@reseller.example")));
  EXPECT_EQ(S_PRODUCT_DISPLAY_NAME, QStringLiteral("Zeruzi Transmere"));
  EXPECT_TRUE(splash.labVersion->text().startsWith(u'v'));
  // A second show leaves an existing settings file alone.
  IniWriteString(settings, QStringLiteral("IDE"), QStringLiteral("JustInstalled"), QStringLiteral("No"));
  // "Yes" afterwards would mean the defaults had been written again.
  splash.ReShowNewDate();
  EXPECT_EQ(IniReadString(settings, QStringLiteral("IDE"), QStringLiteral("JustInstalled"), QString()), QStringLiteral("No"));
}

TEST_F(SplashTest, AnimationAddsADotPerTickAndStopsInTheAboutBox) {
  TfrmSplash splash;
  splash.LoadingWord = QStringLiteral("Chargement");
  // Called directly, so no event loop is needed; three ticks give three dots.
  for (int i = 0; i < 3; ++i) splash.Timer1Timer();
  EXPECT_EQ(splash.labStatus7->text(), QStringLiteral("Chargement..."));
  // A child widget counts as visible only while its window is shown, so without this the last
  // check would pass whatever the tick did.
  splash.show();
  splash.btnOK->show();
  splash.Timer1Timer();
  EXPECT_FALSE(splash.Timer1.isActive());
  EXPECT_FALSE(splash.labStatus7->isVisible());
}

}  // namespace
}  // namespace zeruzi
