// profile_test.cpp
#include "platform/sys/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/sys/platform_log.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Checks INI reading and writing through the profile functions and through TIniFileText. Each test
// gets its own temporary folder, and the file at path does not exist until the test or the code
// under test writes it. The tests work in two directions: some seed raw bytes and read them
// through the API, others write through the API and compare the raw bytes, so line endings,
// spelling and encoding are checked exactly. Tests that expect log output install a sink and
// remove it again before they end.
class ProfileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Built from dir, so dir must stay declared above it: members are initialised in declaration
  // order.
  QString path = dir.filePath(u"test.ini"_s);

  // WriteOnly truncates, so each call replaces the whole file, and the QFile destructor closes it
  // before the code under test opens it. A failed ASSERT leaves only this helper, not the calling
  // test.
  void WriteBytes(const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A file that cannot be opened gives an empty array, the same as an empty file.
  QByteArray ReadBytes() {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ProfileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
  EXPECT_EQ(GetPrivateProfileString(u"IDE"_s, u"Language"_s, u"abc"_s, path), u"abc"_s);
  EXPECT_EQ(GetPrivateProfileInt(u"IDE"_s, u"LastTopic"_s, 7, path), 7);
  ASSERT_TRUE(WritePrivateProfileString(u"IDE"_s, u"Language"_s, u"German"_s, path));
  // The first write also adds the section header, and a new file gets CRLF line ends.
  EXPECT_EQ(ReadBytes(), "[IDE]\r\nLanguage=German\r\n");
}

TEST_F(ProfileTest, NamesMatchWithoutCaseAndValuesAreTrimmed) {
  // Blanks before the key, around the "=" and at the line end must all go. The repeated key shows
  // that the first one wins, so "Second" is never returned.
  WriteBytes("; comment\r\n[Ide]\r\n  language =  French  \r\nlanguage=Second\r\n[ide]\r\nOther=1\r\n");
  EXPECT_EQ(GetPrivateProfileString(u"IDE"_s, u"LANGUAGE"_s, {}, path), u"French"_s);
  // Only the first section of a name counts.
  EXPECT_EQ(GetPrivateProfileString(u"IDE"_s, u"Other"_s, u"none"_s, path), u"none"_s);
}

TEST_F(ProfileTest, WritesKeepLayoutReplaceInPlaceAndAppendToTheirSection) {
  WriteBytes("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  // Replacing a line takes the caller's spelling of the key, so x=1 becomes X=10, while the header
  // stays [A] although "a" was asked for.
  ASSERT_TRUE(WritePrivateProfileString(u"a"_s, u"X"_s, u"10"_s, path));
  // A new key goes after the last used line of its section, so z=3 lands above the blank line that
  // separates [B].
  ASSERT_TRUE(WritePrivateProfileString(u"A"_s, u"z"_s, u"3"_s, path));
  // An unknown section goes to the end of the file, set off by a blank line.
  ASSERT_TRUE(WritePrivateProfileString(u"C"_s, u"w"_s, u"4"_s, path));
  EXPECT_EQ(ReadBytes(), "; keep me\r\n[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
}

TEST_F(ProfileTest, LfFilesStayLf) {
  WriteBytes("[A]\nx=1\n");
  // The added line takes the line end the file already uses, not the CRLF of a new file.
  ASSERT_TRUE(WritePrivateProfileString(u"A"_s, u"y"_s, u"2"_s, path));
  EXPECT_EQ(ReadBytes(), "[A]\nx=1\ny=2\n");
}

TEST_F(ProfileTest, ReadIsCutToTheBuffer) {
  const QString longText(300, u'x');
  ASSERT_TRUE(WritePrivateProfileString(u"S"_s, u"k"_s, longText, path));
  // Without a size, 254 characters come back. A given size counts one place more than is returned,
  // so 11 yields 10.
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, {}, path).size(), 254);
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, {}, path, 11), QString(10, u'x'));
  // A size of -1 turns the cut off and gives all 300 characters, which also proves that the write
  // stored them whole.
  EXPECT_EQ(TIniFileText(path).ReadString(u"S"_s, u"k"_s, {}, -1), longText);
  // A character outside the basic plane is not cut in half at the limit.
  ASSERT_TRUE(WritePrivateProfileString(u"S"_s, u"k"_s, QString(253, u'x') + u"😀"_s, path));
  // The emoji takes two UTF-16 units, so the value is 255 units long. A plain cut at 254 would
  // leave half a pair, so the result stops at 253.
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, {}, path), QString(253, u'x'));
}

TEST(ProfileStringToInt, LeadingDigits) {
  struct Case { const char* text; int value; };
  // Reading stops at the first character that is not a digit, so "12abc" gives 12. Text without
  // leading digits gives 0, not an error.
  const Case cases[] = {{"12", 12}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-5", -5}, {"+7", 7}, {" 42 ", 42}, {"2", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProfileStringToInt(QString::fromLatin1(c.text)), c.value);
  }
}

TEST_F(ProfileTest, UnicodeSurvivesAndEightBitFilesAreRead) {
  const QString wide = u"Ελληνικά – 日本語 ✓"_s;
  ASSERT_TRUE(WritePrivateProfileString(u"S"_s, u"k"_s, wide, path));
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, {}, path), wide);
  // A file written in the 8-bit code page (1252: E9 is é) reads correctly.
  WriteBytes("[S]\r\nk=caf\xE9\r\n");
  // E9 opens a three-byte UTF-8 sequence, but a CR follows, so the bytes are not valid UTF-8 and
  // must be read as 1252.
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, {}, path), u"café"_s);
  WriteBytes("[S]\r\nk=caf\xE9");  // a byte that could start a UTF-8 sequence, at the very end
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, {}, path), u"café"_s);
}

TEST_F(ProfileTest, ValueWithLineBreakKeepsOneLine) {
  // Only the text before the line break may be stored. Otherwise "second=2" would become a key of
  // its own at the next read.
  ASSERT_TRUE(WritePrivateProfileString(u"S"_s, u"k"_s, u"first\r\nsecond=2"_s, path));
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, {}, path), u"first"_s);
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"second"_s, u"none"_s, path), u"none"_s);
}

TEST_F(ProfileTest, BinaryGarbageReadsDefaultsAndIsLogged) {
  QByteArray garbage;
  // 7919 is odd, so 256 steps visit each byte value once. The 4096 bytes hold every value 16
  // times, including NUL, line ends, "[" and "=".
  for (int i = 0; i < 4096; ++i) garbage.append(static_cast<char>((i * 7919) % 256));
  WriteBytes(garbage);
  QStringList logged;
  // The sink refers to the local list, so it has to be removed before the list goes out of scope.
  SetPlatformLogSink([&logged](TPlatformLogLevel, const QString& text) { logged.append(text); });
  EXPECT_EQ(GetPrivateProfileString(u"IDE"_s, u"Language"_s, u"English"_s, path), u"English"_s);
  EXPECT_EQ(GetPrivateProfileInt(u"IDE"_s, u"LastTopic"_s, -1, path), -1);
  // A write still works and later reads find the value.
  EXPECT_TRUE(WritePrivateProfileString(u"IDE"_s, u"Language"_s, u"German"_s, path));
  EXPECT_EQ(GetPrivateProfileString(u"IDE"_s, u"Language"_s, {}, path), u"German"_s);
  SetPlatformLogSink({});
  EXPECT_FALSE(logged.isEmpty());
}

TEST_F(ProfileTest, WriteIntoMissingFolderFailsAndIsLogged) {
  const QString missing = dir.filePath(u"no/such/folder/x.ini"_s);
  QStringList logged;
  SetPlatformLogSink([&logged](TPlatformLogLevel, const QString& text) { logged.append(text); });
  EXPECT_FALSE(WritePrivateProfileString(u"S"_s, u"k"_s, u"v"_s, missing));
  // Removed before the read below, so the single log line counted at the end comes from the failed
  // write.
  SetPlatformLogSink({});
  EXPECT_EQ(GetPrivateProfileString(u"S"_s, u"k"_s, u"def"_s, missing), u"def"_s);
  EXPECT_EQ(logged.size(), 1);
}

TEST_F(ProfileTest, NamesThatWouldBreakTheFileAreRefused) {
  WriteBytes("[A]\r\nx=1\r\n");
  const QByteArray before = ReadBytes();
  struct Case { QString section, key; };
  // Each name would read back as something else: "]" ends the header early, a line break splits
  // it, "=" moves the start of the value, and a leading "[" or ";" turns the key into a header or
  // comment. A blank key or an empty section names nothing.
  const Case cases[] = {{u"Manual] [B"_s, u"k"_s}, {u"Two\nLines"_s, u"k"_s}, {u"A"_s, u"k=v"_s},
                        {u"A"_s, u"[B]"_s},        {u"A"_s, u"; c"_s},        {u"A"_s, u" "_s}, {u""_s, u"k"_s}};
  SetPlatformLogSink([](TPlatformLogLevel, const QString&) {});
  for (const auto& c : cases) {
    SCOPED_TRACE((c.section + u'/' + c.key).toStdString());
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, u"v"_s, path));
  }
  SetPlatformLogSink({});
  EXPECT_EQ(ReadBytes(), before);
  // A project name with brackets of its own is fine as long as it has no "]".
  EXPECT_TRUE(WritePrivateProfileString(u"Manual [draft"_s, u"k"_s, u"v"_s, path));
  EXPECT_EQ(GetPrivateProfileString(u"Manual [draft"_s, u"k"_s, {}, path), u"v"_s);
}

TEST_F(ProfileTest, SectionsKeysAndDelete) {
  WriteBytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
  TIniFileText ini(path);
  EXPECT_EQ(ini.Sections(), (QStringList{u"A"_s, u"B"_s}));
  EXPECT_EQ(ini.Keys(u"a"_s), (QStringList{u"x"_s, u"y"_s}));
  EXPECT_TRUE(ini.ValueExists(u"A"_s, u"y"_s));
  EXPECT_TRUE(ini.DeleteKey(u"A"_s, u"x"_s));
  EXPECT_FALSE(ini.ValueExists(u"A"_s, u"x"_s));
  // Deleting a key that is already gone reports false.
  EXPECT_FALSE(ini.DeleteKey(u"A"_s, u"x"_s));
  // The object is still alive here, so the deletion reached the disk without a separate save.
  EXPECT_EQ(ReadBytes(), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
}

TEST_F(ProfileTest, AnsiFilesAreWrittenInTheCodePage) {
  TIniFileText ini(path, TIniEncoding::Ansi);
  ASSERT_TRUE(ini.WriteString(u"S"_s, u"k"_s, u"café Ω"_s));
  // Code page 1252 has é as E9 but no Ω, which becomes "?". The write still reports success.
  EXPECT_EQ(ReadBytes(), "[S]\r\nk=caf\xE9 ?\r\n");
}

}  // namespace
}  // namespace zeruzi
