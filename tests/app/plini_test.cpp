// plini_test.cpp
#include "app/plini.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/program_folders.h"
#include "app/settings_keys.h"
#include "platform/sys/codepage.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Checks the settings object and the ini-backed readers around it by setting up a known state,
// calling a function and comparing exact strings or numbers. The SettingsKeysTest cases share the
// global plIni, whose IniFile points at a file in a temporary folder while a test runs, so what
// one call stores is what the following read sees. Tests that change other globals, such as
// WS_PROJECTS_FOLDER or the code pages, put them back in their last lines, because those values
// outlive the test.
TEST(TIniSettings, MarkerImagesAndTheirTags) {
  TIniSettings settings;
  settings.SetMarkerImages(u"/opt/T/EditorImages"_s);
  EXPECT_EQ(settings.TempImageBookmark, u"/opt/T/EditorImages/bookmark.gif"_s);
  EXPECT_EQ(settings.TagBookmark, u"<IMG SRC=\"/opt/T/EditorImages/bookmark.gif\" ID=\"QVXFLAGA\">"_s);
  EXPECT_EQ(settings.TagPage,
            u"<IMG SRC=\"/opt/T/EditorImages/Page.gif\" ID=\"QVXFLAGPAGE\" style=\"MARGIN-TOP: 10.0pt; MARGIN-bottom : 10.0pt\">"_s);
  EXPECT_TRUE(settings.RuntimeDebug);
  EXPECT_EQ(settings.DefaultHtmlExtension, u".html"_s);
}

TEST(TIniSettings, MasterCssFile) {
  // The fourth memo line names the style sheet. A blank fourth line and a memo that is too short
  // both give TolmerHelp.css.
  EXPECT_EQ(MasterCssFileFromMemo({u"a"_s, u"b"_s, u"c"_s, u""_s}), u"TolmerHelp.css"_s);
  EXPECT_EQ(MasterCssFileFromMemo({u"a"_s}), u"TolmerHelp.css"_s);
  EXPECT_EQ(MasterCssFileFromMemo({u"a"_s, u"b"_s, u"c"_s, u"site.css"_s}), u"site.css"_s);
}

class SettingsKeysTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Initialised when the fixture is constructed, which is before SetUp replaces the path;
  // GoogleTest builds a new fixture for each test.
  QString saved = plIni.IniFile;
  void SetUp() override { plIni.IniFile = dir.filePath(u"ZeDaziSettings.ini"_s); }
  void TearDown() override { plIni.IniFile = saved; }
};

TEST_F(SettingsKeysTest, DefaultsOfAnEmptyFile) {
  EXPECT_EQ(ReadUILanguage(), u"English"_s);
  EXPECT_EQ(ReadSystemCodePage(), 1252);
  EXPECT_EQ(ReadOemCodePage(), 437);
  EXPECT_EQ(ReadScreenFont(), u"Tahoma"_s);
  EXPECT_EQ(ReadScreenCharset(), 1);
}

TEST_F(SettingsKeysTest, StoredValues) {
  WriteUILanguage(u"German"_s);
  IniWriteInteger(plIni.IniFile, u"Preferences"_s, u"SystemCodePage"_s, 1250);
  // Text that is no number reads as 1, just like a missing key, so the 238 stored afterwards is
  // what proves that this key is read.
  IniWriteString(plIni.IniFile, u"IDE"_s, u"ScreenCharset"_s, u"abc"_s);
  EXPECT_EQ(ReadUILanguage(), u"German"_s);
  EXPECT_EQ(ReadSystemCodePage(), 1250);
  EXPECT_EQ(ReadScreenCharset(), 1);  // not a number
  IniWriteString(plIni.IniFile, u"IDE"_s, u"ScreenCharset"_s, u"238"_s);
  EXPECT_EQ(ReadScreenCharset(), 238);
}

TEST_F(SettingsKeysTest, CodePageSettingsReachTheConversions) {
  IniWriteInteger(plIni.IniFile, u"Preferences"_s, u"SystemCodePage"_s, 1251);
  IniWriteInteger(plIni.IniFile, u"Preferences"_s, u"OemCodePage"_s, 866);
  // Must follow the two writes: it carries the ini values into plIni and into the conversion code
  // pages.
  ApplyCodePageSettings();
  EXPECT_EQ(plIni.SystemCodePage, 1251);
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
  EXPECT_EQ(SystemOemCodePage(), 866);
  // The fixture restores only IniFile, so both copies of the code pages are reset here.
  SetSystemCodePages(1252, 437);
  plIni.SystemCodePage = 1252;
  plIni.OemCodePage = 437;
}

TEST_F(SettingsKeysTest, ScratchFileNames) {
  const QString savedFolder = WS_PROJECTS_FOLDER;
  WS_PROJECTS_FOLDER = dir.path() + u"/"_s;
  EXPECT_EQ(ProjectTempFileName(dir.filePath(u"Project/Images"_s)), dir.filePath(u"TQTempFile3.txt"_s));
  EXPECT_EQ(ProjectTempFileName(dir.path()), dir.filePath(u"TQTempFile.txt"_s));
  EXPECT_EQ(ConfiguredTempFileName(), dir.filePath(u"TQTempFile.txt"_s));
  // A key stored empty differs from a missing one: missing gives TQTempFile.txt, empty gives
  // TQTempFile2.txt, and a stored path is returned unchanged.
  IniWriteString(plIni.IniFile, u"UserSettings"_s, u"TemporaryFile"_s, u""_s);
  EXPECT_EQ(ConfiguredTempFileName(), dir.filePath(u"TQTempFile2.txt"_s));
  IniWriteString(plIni.IniFile, u"UserSettings"_s, u"TemporaryFile"_s, u"/var/tmp/scratch.txt"_s);
  EXPECT_EQ(ConfiguredTempFileName(), u"/var/tmp/scratch.txt"_s);
  EXPECT_EQ(RegistryIniFile(), dir.filePath(u"Registry.ini"_s));
  WS_PROJECTS_FOLDER = savedFolder;
}

TEST(ProgramFolders, DataFolderOfTheBuildAndSettingsFolder) {
  // Tests run with the staged program data folder of the build.
  EXPECT_EQ(ProgramDataFolder(), QDir::cleanPath(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR)) + u"/"_s);
  const QString saved = WS_PROJECTS_FOLDER;
  WS_PROJECTS_FOLDER = u"/home/u/Documents/Zeruzi Projects/"_s;
  EXPECT_EQ(SettingsFolder(), WS_PROJECTS_FOLDER);
  WS_PROJECTS_FOLDER = saved;
}

}  // namespace
}  // namespace zeruzi
