// older_settings_test.cpp
#include "app/older_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/ini_helpers.h"
#include "platform/sys/registry_ini.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Each test sets up a settings file and a file standing in for the registry, runs
// MoveOlderRegistrySettings and looks at both.
class OlderSettingsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString settings = dir.filePath(u"ZeDaziSettings.ini"_s);
  QString registryFile = dir.filePath(u"Registry.ini"_s);

  // Writes the registry file anew with one key. In the values, "s:" marks a text and "d:" an
  // integer.
  void PrepareRegistry(const QByteArray& values) {
    QFile file(registryFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[HKCU\\Software\\Pellumo\\Zeruzi]\r\n" + values);
  }
  // The default "<missing>" tells a key that was never written from one with a real value.
  QString Setting(const char* section, const char* key) {
    return IniReadString(settings, QString::fromLatin1(section), QString::fromLatin1(key), u"<missing>"_s);
  }
};

// The folder value drives the move: it is cleared in the registry once moved, and that keeps a
// second start from moving again.
TEST_F(OlderSettingsTest, FirstStartMovesOnceAndSkipsEmptyTexts) {
  PrepareRegistry(
      "DefaultProjectsAndSettingsFolder=s:/home/u/Old Projects/\r\n"
      "HCW=s:/opt/hcw\r\n"
      "LastProject=s:\r\n"
      "LastTopic=d:42\r\n"
      "WelcomeScreen=d:0\r\n");
  MoveOlderRegistrySettings(settings, registryFile);
  EXPECT_EQ(Setting("Preferences", "DefaultProjectsAndSettingsFolder"), u"/home/u/Old Projects/"_s);
  EXPECT_EQ(Setting("Settings", "HCW"), u"/opt/hcw"_s);
  EXPECT_EQ(Setting("Settings", "LastProject"), u"<missing>"_s);  // empty text: not copied
  EXPECT_EQ(Setting("Settings", "LastTopic"), u"42"_s);           // the integer after it still is
  EXPECT_EQ(Setting("Settings", "WelcomeScreen"), u"0"_s);
  EXPECT_EQ(Setting("Settings", "MRU-Last"), u"<missing>"_s);     // not in the registry

  TRegistryIni registry(registryFile);
  ASSERT_TRUE(registry.OpenKeyReadOnly(u"Software\\Pellumo\\Zeruzi"_s));
  // Emptied by the move, while its text now lives in the settings file.
  EXPECT_EQ(registry.ReadString(u"DefaultProjectsAndSettingsFolder"_s), QString());

  // A second start moves nothing, even after the settings were changed.
  IniWriteInteger(settings, u"Settings"_s, u"LastTopic"_s, 7);
  MoveOlderRegistrySettings(settings, registryFile);
  // A repeated move would have put back 42 over the changed value.
  EXPECT_EQ(Setting("Settings", "LastTopic"), u"7"_s);
}

TEST_F(OlderSettingsTest, NothingToMove) {
  MoveOlderRegistrySettings(settings, registryFile);  // no registry file at all
  // With nothing to move, no settings file may be created.
  EXPECT_FALSE(QFile::exists(settings));
  // The folder is stored as an integer here, not as text. The move stops there, so the valid
  // LastTopic is not copied either.
  PrepareRegistry("DefaultProjectsAndSettingsFolder=d:5\r\nLastTopic=d:1\r\n");  // wrong type: the move ends
  MoveOlderRegistrySettings(settings, registryFile);
  EXPECT_FALSE(QFile::exists(settings));
}

// A folder already in the settings wins over the registry's. The whole move is then skipped, so
// LastTopic stays behind too and the registry keeps its folder value.
TEST_F(OlderSettingsTest, AChosenFolderKeepsTheRegistryUntouched) {
  IniWriteString(settings, u"Preferences"_s, u"DefaultProjectsAndSettingsFolder"_s, u"/data/projects/"_s);
  PrepareRegistry("DefaultProjectsAndSettingsFolder=s:/old/\r\nLastTopic=d:3\r\n");
  MoveOlderRegistrySettings(settings, registryFile);
  EXPECT_EQ(Setting("Preferences", "DefaultProjectsAndSettingsFolder"), u"/data/projects/"_s);
  EXPECT_EQ(Setting("Settings", "LastTopic"), u"<missing>"_s);
  TRegistryIni registry(registryFile);
  ASSERT_TRUE(registry.OpenKeyReadOnly(u"Software\\Pellumo\\Zeruzi"_s));
  EXPECT_EQ(registry.ReadString(u"DefaultProjectsAndSettingsFolder"_s), u"/old/"_s);
}

}  // namespace
}  // namespace zeruzi
