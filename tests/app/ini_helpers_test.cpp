// ini_helpers_test.cpp
#include "app/ini_helpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "platform/sys/platform_log.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Gives each test a settings file in a temporary directory and restores the global plIni
// afterwards, because the project tests change its path and project name.
class IniHelpersTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString ini = dir.filePath(u"ZeDaziSettings.ini"_s);
  TIniSettings saved = plIni;
  void TearDown() override { plIni = saved; }
};

// IniReadString has two special rules: a stored "Error" reads as empty when the default is empty,
// and values are cut off at 254 characters.
TEST_F(IniHelpersTest, ReadStringErrorAndLengthRules) {
  ASSERT_TRUE(IniWriteString(ini, u"S"_s, u"err"_s, u"Error"_s));
  ASSERT_TRUE(IniWriteString(ini, u"S"_s, u"long"_s, QString(300, u'a')));
  ASSERT_TRUE(IniWriteString(ini, u"S"_s, u"text"_s, u"value"_s));
  struct Case { const char* name; const char* key; QString def; QString result; };
  // "err" appears twice because the default decides: with an empty default the stored "Error" is
  // dropped, with "x" it is returned as stored.
  const Case cases[] = {
      {"missing with default", "none", u"abc"_s, u"abc"_s},
      {"missing, empty default", "none", u""_s, u""_s},
      {"stored Error, empty default", "err", u""_s, u""_s},
      {"stored Error, other default", "err", u"x"_s, u"Error"_s},
      {"300 characters", "long", u""_s, QString(254, u'a')},
      {"300 characters, with default", "long", u"d"_s, QString(254, u'a')},
      {"plain", "text", u""_s, u"value"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniReadString(ini, u"S"_s, QString::fromLatin1(c.key), c.def), c.result);
  }
}

// The readers disagree on purpose of the table: for "2", IniReadBool gives false, as it does for
// every stored value here but "1", while IniFileReadBool takes any number other than 0 as true.
TEST_F(IniHelpersTest, FlagAndIntegerForms) {
  struct Case { const char* stored; bool readBool; bool fileReadBool; int integer; };
  // For "12abc" the integer reader uses the leading digits and gives 12, but IniFileReadBool sees
  // no number and gives its default.
  const Case cases[] = {
      {"1", true, true, 1},     {"2", false, true, 2},    {"-1", false, true, -1},
      {"0", false, false, 0},   {"abc", false, false, 0}, {"12abc", false, false, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(IniWriteString(ini, u"F"_s, u"k"_s, QString::fromLatin1(c.stored)));
    EXPECT_EQ(IniReadBool(ini, u"F"_s, u"k"_s), c.readBool);
    // IniFileReadBool: a value that is no number gives the default.
    EXPECT_EQ(IniFileReadBool(ini, u"F"_s, u"k"_s, false), c.fileReadBool);
    // The default 99 is for a missing key only: "abc" is present and reads as 0.
    EXPECT_EQ(IniReadInteger(ini, u"F"_s, u"k"_s, 99), c.integer);
  }
  EXPECT_TRUE(IniFileReadBool(ini, u"F"_s, u"missing"_s, true));
  EXPECT_FALSE(IniReadBool(ini, u"F"_s, u"missing"_s));
  EXPECT_EQ(IniReadInteger(ini, u"F"_s, u"missing"_s, 99), 99);

  for (bool value : {true, false}) {
    ASSERT_TRUE(IniWriteBool(ini, u"F"_s, u"flag"_s, value));
    EXPECT_EQ(IniReadBool(ini, u"F"_s, u"flag"_s), value);
    EXPECT_EQ(IniReadString(ini, u"F"_s, u"flag"_s, {}), value ? u"1"_s : u"0"_s);
  }
  ASSERT_TRUE(IniWriteInteger(ini, u"F"_s, u"n"_s, -42));
  EXPECT_EQ(IniReadInteger(ini, u"F"_s, u"n"_s, 0), -42);
}

TEST_F(IniHelpersTest, MissingSettingsFolderReadsDefaultsAndLogsTheFailedWrite) {
  const QString missing = dir.filePath(u"gone/ZeDaziSettings.ini"_s);
  QStringList logged;
  // The sink holds a reference to the local list, so it has to be cleared before the test returns.
  SetPlatformLogSink([&logged](TPlatformLogLevel, const QString& text) { logged.append(text); });
  EXPECT_EQ(IniReadString(missing, u"IDE"_s, u"Language"_s, u""_s), u""_s);
  EXPECT_EQ(IniReadInteger(missing, u"IDE"_s, u"LastTopic"_s, 3), 3);
  EXPECT_FALSE(IniWriteBool(missing, u"CheckBoxQuestions"_s, u"Q"_s, true));
  SetPlatformLogSink({});
  // The one entry belongs to the failed write; reading from a missing file is normal and logs
  // nothing.
  EXPECT_EQ(logged.size(), 1);
  // The write does not create the missing folder either.
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(IniHelpersTest, ProjectSettingsFile) {
  // The data path must end in a slash, since the file name is joined to it as it stands.
  plIni.CurrentProjectDataPath = dir.path() + u"/"_s;
  plIni.ProjectName = u"Manual"_s;
  EXPECT_EQ(HelpSettingsFileName(), dir.filePath(u"Manual.HelpSettings"_s));

  EXPECT_EQ(HelpSettingsReadInteger(u"Internet Preferences"_s, u"SmtpPort"_s, 25), 25);
  HelpSettingsWriteInteger(u"PDF"_s, u"CompressionPercentage"_s, 60);
  EXPECT_EQ(HelpSettingsReadInteger(u"PDF"_s, u"CompressionPercentage"_s, 0), 60);
  HelpSettingsWriteString(u"PDF"_s, u"SaveImageType"_s, u"abc"_s);
  // Unlike IniReadInteger, which gives 0 for "abc", this reader falls back to the default for text
  // that is no number.
  EXPECT_EQ(HelpSettingsReadInteger(u"PDF"_s, u"SaveImageType"_s, 7), 7);  // not a number
  HelpSettingsWriteString(u"PDF"_s, u"Hex"_s, u"0x10"_s);
  // Hexadecimal is understood here: 0x10 is 16.
  EXPECT_EQ(HelpSettingsReadInteger(u"PDF"_s, u"Hex"_s, 0), 16);

  const QString wide = u"Ελληνικά 日本語 Łódź"_s;
  // Greek, Japanese and Polish together fit no single 8-bit code page, so the value survives only
  // if the file is written as Unicode.
  HelpSettingsWriteStringW(u"Translations"_s, u"0x0408Pair"_s, wide);
  EXPECT_EQ(HelpSettingsReadStringW(u"Translations"_s, u"0x0408Pair"_s, {}), wide);
  const QString longText(600, u'p');  // the per-project file has no 254-character limit
  HelpSettingsWriteString(u"XML Preferences"_s, u"SaveXMLFolder"_s, longText);
  EXPECT_EQ(HelpSettingsReadString(u"XML Preferences"_s, u"SaveXMLFolder"_s, {}), longText);
}

TEST_F(IniHelpersTest, UtfEightValuesOfAnEightBitFileAreDecoded) {
  plIni.CurrentProjectDataPath = dir.path() + u"/"_s;
  plIni.ProjectName = u"Old"_s;
  // Written byte by byte and not through the helpers, to get a file that mixes two encodings.
  QFile file(HelpSettingsFileName());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // "café" in code page 1252 beside "Ελ" as UTF-8 bytes.
  file.write("[Translations]\r\nName=caf\xE9\r\n0x0408Pair=\xCE\x95\xCE\xBB\r\nPlain=1-2\r\n");
  file.close();
  EXPECT_EQ(HelpSettingsReadString(u"Translations"_s, u"Name"_s, {}), u"café"_s);
  // The four bytes CE 95 CE BB are two Greek letters in UTF-8; the W reader has to put them
  // together again.
  EXPECT_EQ(HelpSettingsReadStringW(u"Translations"_s, u"0x0408Pair"_s, {}), u"Ελ"_s);
  EXPECT_EQ(HelpSettingsReadStringW(u"Translations"_s, u"Name"_s, {}), u"café"_s);  // not UTF-8: unchanged
  EXPECT_EQ(HelpSettingsReadStringW(u"Translations"_s, u"Plain"_s, {}), u"1-2"_s);
}

// Without a data path there is no settings file name, even though a project name is set.
TEST_F(IniHelpersTest, WithoutAProjectReadsGiveDefaultsAndWritesDoNothing) {
  plIni.CurrentProjectDataPath.clear();
  plIni.ProjectName = u"Manual"_s;
  EXPECT_EQ(HelpSettingsFileName(), QString());
  HelpSettingsWriteInteger(u"Website"_s, u"AutoScroll"_s, 0);
  // The write above stored 0, so getting the default 1 shows that nothing was kept.
  EXPECT_EQ(HelpSettingsReadInteger(u"Website"_s, u"AutoScroll"_s, 1), 1);
  EXPECT_EQ(HelpSettingsReadString(u"Website"_s, u"x"_s, u"d"_s), u"d"_s);

  // A project folder that has gone away: nothing written, defaults read.
  plIni.CurrentProjectDataPath = dir.filePath(u"deleted/"_s);
  HelpSettingsWriteInteger(u"Website"_s, u"AutoScroll"_s, 0);
  EXPECT_EQ(HelpSettingsReadInteger(u"Website"_s, u"AutoScroll"_s, 1), 1);
}

}  // namespace
}  // namespace zeruzi
