// charsets_test.cpp
#include "app/charsets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "app/globals.h"
#include "app/ui_texts.h"
#include "platform/sys/paths.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// The English names of the keys the cases use, as the current table.
class CharsetsTest : public ::testing::Test {
 protected:
  // The assignment replaces the whole table, so the fixture's cases see these twelve rows and
  // nothing else. A code whose row is absent therefore has no name, which several cases rely on.
  // Adding a row here can change expected results below.
  void SetUp() override {
    CreateUITextTables();
    *SL_UI_TEXTS = {u"IDS_LANG_0409=English (United States)"_s, u"IDS_LANG_0419=Russian"_s,
                    u"IDS_LANG_040b=Finnish"_s,                 u"IDS_LANG_0415=Polish"_s,
                    u"IDS_CHARSET_0=ANSI"_s,                    u"IDS_CHARSET_1=DEFAULT"_s,
                    u"IDS_CHARSET_238=EASTEUROPE"_s,            u"IDS_CHARSET_204=RUSSIAN"_s,
                    u"IDS_CHARSET_77=MAC"_s,                    u"IDS_CHARSET_255=OEM"_s,
                    u"IDS_CHARSET_254=PC437"_s,                 u"IDS_CHARSET_128=SHIFTJIS"_s};
  }
  // The table is global, so it is freed after each case and changes made by one case, such as
  // moved rows, do not reach the next.
  void TearDown() override { FreeUITextTables(); }
};

TEST_F(CharsetsTest, LanguageCodes) {
  // Charset and name fail in different ways. A code that is not recognised, with a leading blank
  // or without "0x", gives the charset DEFAULT but an empty name. DEFAULT alone is no sign of
  // failure, because 0x0409 gives it too. 0x0411 is recognised and yields SHIFTJIS, and only its
  // name is empty. Letter case in the code does not matter: 0X040B equals 0x040b.
  struct Case { QString code; QString charset; QString name; };
  const Case cases[] = {
      {u"0x0409"_s, u"DEFAULT"_s, u"English (United States)"_s},
      {u"0x0419"_s, u"RUSSIAN"_s, u"Russian"_s},
      {u"0x040b"_s, u"DEFAULT"_s, u"Finnish"_s},
      {u"0X040B"_s, u"DEFAULT"_s, u"Finnish"_s},
      {u"0x0411"_s, u"SHIFTJIS"_s, QString()},  // no UI text in this table
      {u"0x0405"_s, u"EASTEUROPE"_s, QString()},
      {u" 0x0409"_s, u"DEFAULT"_s, QString()},
      {u"0409"_s, u"DEFAULT"_s, QString()},
      {QString(), u"DEFAULT"_s, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    EXPECT_EQ(LanguageCodeToCharsetName(c.code), c.charset);
    EXPECT_EQ(LanguageCodeToLanguageName(c.code), c.name);
  }
}

TEST_F(CharsetsTest, LanguageNames) {
  EXPECT_EQ(LanguageNameToLanguageCode(u"Finnish"_s), u"0x040b"_s);
  EXPECT_EQ(LanguageNameToLanguageCode(u"Russian"_s), u"0x0419"_s);
  // Names are compared with case, unlike codes, and an unknown name gives an empty string instead
  // of a default code.
  EXPECT_EQ(LanguageNameToLanguageCode(u"finnish"_s), QString());
  EXPECT_EQ(LanguageNameToLanguageCode(u"Klingon"_s), QString());
  EXPECT_EQ(LanguageNameToLanguageCode(QString()), QString());
}

TEST_F(CharsetsTest, CharsetNames) {
  struct Case { QString name; QString number; QString codePage; };
  // An unknown or empty name falls back to number 0 and its code page text. That differs from the
  // charset named DEFAULT, whose number is 1.
  const Case cases[] = {
      {u"EASTEUROPE"_s, u"238"_s, u"1251 ANSI - Cyrillic"_s},
      {u"RUSSIAN"_s, u"204"_s, u"866 OEM - Russian"_s},
      {u"MAC"_s, u"77"_s, u"0 Default ANSI code page"_s},
      {u"OEM"_s, u"255"_s, u"0 Default ANSI code page"_s},
      {u"PC437"_s, u"254"_s, u"0 Default ANSI code page"_s},
      {u"DEFAULT"_s, u"1"_s, u"1 Default OEM code page"_s},
      {u"Unknown"_s, u"0"_s, u"0 Default ANSI code page"_s},
      {QString(), u"0"_s, u"0 Default ANSI code page"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(CharsetNameToCharsetNumber(c.name), c.number);
    EXPECT_EQ(CharsetNameToCodePageText(c.name), c.codePage);
  }
  // The number is matched as text and not as a value, so "0238" and "238 " find nothing although
  // both would parse as 238.
  EXPECT_EQ(CharsetNumberToCharsetName(u"238"_s), u"EASTEUROPE"_s);
  EXPECT_EQ(CharsetNumberToCharsetName(u"0238"_s), QString());
  EXPECT_EQ(CharsetNumberToCharsetName(u"238 "_s), QString());
  EXPECT_EQ(CharsetNumberToCharsetName(u"999"_s), QString());
  EXPECT_EQ(CharsetNumberToCharsetName(QString()), QString());
}

TEST_F(CharsetsTest, CharsetLookupsKeepTheLastMatch) {
  // Two keys with one text in a translation: the later row wins.
  SL_UI_TEXTS->append(u"IDS_CHARSET_163=EASTEUROPE"_s);
  // Moving the 238 row to the front puts the two rows with the same text at opposite ends of the
  // table. A search that stopped at the first match would return 238, so the expected 163 proves
  // that the last one wins.
  SL_UI_TEXTS->removeAll(u"IDS_CHARSET_238=EASTEUROPE"_s);
  SL_UI_TEXTS->prepend(u"IDS_CHARSET_238=EASTEUROPE"_s);
  EXPECT_EQ(CharsetNameToCharsetNumber(u"EASTEUROPE"_s), u"163"_s);
  EXPECT_EQ(CharsetNameToCodePageText(u"EASTEUROPE"_s), u"1258 ANSI/OEM - Vietnamese"_s);
}

// A project keeps the language and character-set names its author's UI
// language wrote; under another UI language they still name the same code.
TEST(CharsetTables, NamesKeptFromAnotherUILanguageAreFound) {
  // These cases do not use the fixture, so each creates and frees the global table itself.
  CreateUITextTables();
  const QString french = UITextOfLanguage(u"French"_s, u"IDS_LANG_040c"_s);
  const QString greek = UITextOfLanguage(u"French"_s, u"IDS_CHARSET_161"_s);
  // An empty French name would make the lookups below meaningless, so the test stops here.
  ASSERT_FALSE(french.isEmpty());
  LoadLanguage(u"English"_s, *SL_UI_TEXTS);
  // If both languages had the same name, the next lookup would succeed through the current table
  // and prove nothing about names from another language.
  EXPECT_NE(french, GetUIText(u"IDS_LANG_040c"_s));
  EXPECT_EQ(LanguageNameToLanguageCode(french), u"0x040c"_s);
  EXPECT_EQ(CharsetNameToCharsetNumber(greek), u"161"_s);
  // The same check in the other direction: English names are looked up while the French texts are
  // current.
  LoadLanguage(u"French"_s, *SL_UI_TEXTS);
  EXPECT_EQ(LanguageNameToLanguageCode(u"English (United States)"_s), u"0x0409"_s);
  EXPECT_EQ(CharsetNameToCharsetNumber(u"GREEK"_s), u"161"_s);
  // The English and the French name must lead to the same code page text, not just to the same
  // number.
  EXPECT_EQ(CharsetNameToCodePageText(u"GREEK"_s), CharsetNameToCodePageText(greek));
  FreeUITextTables();
}

TEST(CharsetTables, SizesAndForm) {
  const QStringList codes = LanguageCodes();
  EXPECT_EQ(codes.size(), 135);
  // The set drops duplicates, so an equal size shows that no code occurs twice. The first and last
  // code pin the ends of the order.
  EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 135);
  EXPECT_EQ(codes.first(), u"0x0401"_s);
  EXPECT_EQ(codes.last(), u"0x0457"_s);
  // LanguageNameToLanguageCode is expected to return codes in this lower-case form, and the round
  // trip in the next test compares them exactly.
  for (const QString& code : codes) EXPECT_EQ(code, code.toLower());
  EXPECT_EQ(CharsetNumbers().size(), 21);
}

TEST(CharsetTables, NamesAndCodesAreInversesOverTheEnglishTexts) {
  QFile english(u":/translations/ENGLISH.txt"_s);
  ASSERT_TRUE(english.open(QIODevice::ReadOnly));
  CreateUITextTables();
  *SL_UI_TEXTS = ReadUITextResource(english.readAll());
  // Going from code to name and back only succeeds if no two codes share a name; with a shared
  // name, at least one of them would come back as the other code.
  for (const QString& code : LanguageCodes()) {
    const QString name = LanguageCodeToLanguageName(code);
    EXPECT_FALSE(name.isEmpty()) << code.toStdString();
    EXPECT_EQ(LanguageNameToLanguageCode(name), code) << name.toStdString();
    // Translation folders are named after these names.
    EXPECT_TRUE(IsSafeFileName(name)) << name.toStdString();
  }
  for (const QString& number : CharsetNumbers())
    EXPECT_FALSE(CharsetNumberToCharsetName(number).isEmpty()) << number.toStdString();
  FreeUITextTables();
}

// The 8-bit files of a help file are read in its language's code page.
TEST(CharsetTables, CodePageOfALanguage) {
  // The low byte of a code does not settle the answer: 0x0804 gives 936 but 0x0404 gives 950, and
  // 0x041a gives 1250 but 0x0c1a gives 1251. Zero means that there is no code page, both for
  // listed languages such as 0x0439 and for codes that are not recognised, such as an empty one or
  // "0419" without its prefix.
  const struct { const char* code; int codePage; } cases[] = {
      {"0x0419", 1251}, {"0X0419", 1251}, {"0x0402", 1251}, {"0x0422", 1251}, {"0x0c1a", 1251},
      {"0x0415", 1250}, {"0x0405", 1250}, {"0x041a", 1250}, {"0x0408", 1253}, {"0x0411", 932},
      {"0x0804", 936},  {"0x1004", 936},  {"0x0404", 950},  {"0x0c04", 950},  {"0x0412", 949},
      {"0x0401", 1256}, {"0x0429", 1256}, {"0x040d", 1255}, {"0x041f", 1254}, {"0x0425", 1257},
      {"0x042a", 1258}, {"0x041e", 874},  {"0x0409", 1252}, {"0x0407", 1252}, {"0x0439", 0},
      {"0x0437", 0},    {"", 0},          {"0x9999", 0},    {"0419", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageCodeToCodePage(QString::fromLatin1(c.code)), c.codePage) << c.code;
  // Every language of the table has an answer a code page converter knows or none.
  for (const QString& code : LanguageCodes()) {
    const int cp = LanguageCodeToCodePage(code);
    // This is a coarse net over the whole table: the range from 932 to 950 also admits numbers
    // that are not expected above. The exact values are checked by the cases before it.
    EXPECT_TRUE(cp == 0 || cp == 874 || (cp >= 932 && cp <= 950) || (cp >= 1250 && cp <= 1258)) << code.toStdString();
  }
}

}  // namespace
}  // namespace zeruzi
