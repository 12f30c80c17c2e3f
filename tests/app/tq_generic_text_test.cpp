// tq_generic_text_test.cpp
#include "app/tq_generic_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>

#include "app/globals.h"
#include "app/ui_texts.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Table-driven checks of the text helpers: replacing, counting, positions, camel case, key codes,
// captions, label widths and digit grouping. Each table row holds an input and its exact result,
// and the row's name or input is added to a failure message. ReplaceTextEx changes its first
// argument in place, while the other text helpers called here return their result. The caption
// test alone relies on shared state, the UI text tables, which exist only between
// CreateUITextTables and FreeUITextTables.
struct ReplaceCase {
  const char* name;
  QString text;
  QString find;
  QString replacement;
  // Flags are combined with |. With 0, only the first occurrence is replaced, capitals are ignored
  // and matches inside words count.
  int flags;
  QString result;
};

// Without rfReplaceAll only the first occurrence is looked at: in "scat cat" the match inside
// "scat" is refused as no whole word, and the search ends there. Inserted text is not searched
// again, so "aa" becomes "aaaa" and the loop ends. The sharp s case guards the positions: full
// upper-casing turns "Straße" into "STRASSE", one character longer, which would shift the match
// for "CAT" by one.
const ReplaceCase replaceCases[] = {
    {"whole words only", u"The cat scattered"_s, u"cat"_s, u"dog"_s, rfWholeWord | rfReplaceAll,
     u"The dog scattered"_s},
    {"inside words too", u"The cat scattered"_s, u"cat"_s, u"dog"_s, rfReplaceAll, u"The dog sdogtered"_s},
    {"case ignored", u"Cat cat"_s, u"cat"_s, u"dog"_s, rfReplaceAll, u"dog dog"_s},
    {"case kept", u"Cat cat"_s, u"cat"_s, u"dog"_s, rfMatchCase | rfReplaceAll, u"Cat dog"_s},
    {"first only", u"cat cat cat"_s, u"cat"_s, u"dog"_s, 0, u"dog cat cat"_s},
    {"line break is no delimiter", u"a cat\r\nb"_s, u"cat"_s, u"dog"_s, rfWholeWord | rfReplaceAll,
     u"a cat\r\nb"_s},
    {"tab is no delimiter", u"a\tcat b"_s, u"cat"_s, u"dog"_s, rfWholeWord | rfReplaceAll, u"a\tcat b"_s},
    {"start and end of text count as delimiters", u"cat and cat"_s, u"cat"_s, u"dog"_s,
     rfWholeWord | rfReplaceAll, u"dog and dog"_s},
    {"punctuation delimits", u"(cat), §cat!"_s, u"cat"_s, u"dog"_s, rfWholeWord | rfReplaceAll,
     u"(dog), §dog!"_s},
    {"first occurrence refused ends the search", u"scat cat"_s, u"cat"_s, u"dog"_s, rfWholeWord,
     u"scat cat"_s},
    {"replacement holding the search text", u"aa"_s, u"a"_s, u"aa"_s, rfReplaceAll, u"aaaa"_s},
    {"sharp s keeps positions", u"Straße cat"_s, u"CAT"_s, u"dog"_s, rfReplaceAll, u"Straße dog"_s},
    {"empty find leaves the text", u"abc"_s, QString(), u"x"_s, rfReplaceAll, u"abc"_s},
    {"empty text", QString(), u"a"_s, u"x"_s, rfReplaceAll, QString()},
};

TEST(ReplaceTextEx, Table) {
  for (const auto& c : replaceCases) {
    SCOPED_TRACE(c.name);
    // A copy, since the table is const and the text is changed in place.
    QString text = c.text;
    ReplaceTextEx(text, c.find, c.replacement, c.flags);
    EXPECT_EQ(text, c.result);
  }
}

TEST(ReplaceTextEx, DelimitersAreExactlyTheThirty) {
  const QString delimiters = u" .,:;-#'+*?=)(/&%$§\"!{[]}\\~<>|"_s;
  // Catches an edit to the list itself before its characters are tested.
  ASSERT_EQ(delimiters.size(), 30);
  for (const QChar c : delimiters) EXPECT_TRUE(IsReplaceDelimiter(c)) << int(c.unicode());
  for (const QChar c : u"\t\r\nab_@^`0"_s) EXPECT_FALSE(IsReplaceDelimiter(c)) << int(c.unicode());
}

TEST(CountSubstring, Table) {
  struct Case { QString text, part; int count; };
  // Overlapping matches count: "aa" starts at three places in "aaaa". An empty part counts as 0.
  const Case cases[] = {{u"aaaa"_s, u"aa"_s, 3}, {u"%s and %s"_s, u"%s"_s, 2}, {u"abc"_s, u"x"_s, 0},
                        {QString(), u"a"_s, 0},   {u"abc"_s, QString(), 0},  {u"ababa"_s, u"aba"_s, 2}};
  for (const auto& c : cases) EXPECT_EQ(CountSubstring(c.text, c.part), c.count) << c.text.toStdString();
}

TEST(TextHelpers, CharactersAndPositions) {
  // Positions are 1-based and 0 means not found: the last "ab" in "abcab" begins at index 3, so
  // the result is 4.
  EXPECT_EQ(LastPos(u"ab"_s, u"abcab"_s), 4);
  EXPECT_EQ(LastPos(u"x"_s, u"abc"_s), 0);
  EXPECT_EQ(LastPos(QString(), u"abc"_s), 0);
  EXPECT_EQ(LastCharPos(u"a\\b\\c"_s, u'\\'), 4);
  EXPECT_EQ(LastCharPos(QString(), u'x'), 0);
  EXPECT_EQ(LastCharOf(u"abc"_s), u"c"_s);
  EXPECT_EQ(LastCharOf(QString()), QString());
  EXPECT_EQ(RemoveChar(u"a-b-c"_s, u'-'), u"abc"_s);
  EXPECT_EQ(CountChar(u"a-b-c"_s, u'-'), 2);
  EXPECT_EQ(ReplaceCharByString(u"a&b"_s, u'&', u"&amp;"_s), u"a&amp;b"_s);
  EXPECT_EQ(ReplaceCharByStringW(u"Ж&"_s, u'&', u"+"_s), u"Ж+"_s);
  EXPECT_EQ(ReplaceCharAll(u"a b c"_s, u' ', u'_'), u"a_b_c"_s);
  EXPECT_EQ(ReplaceWideChar(u"Объект"_s, u'ъ', u' '), u"Об ект"_s);
  // The name is passed with its semicolon, and a leading ampersand is optional: where present it
  // is replaced along with the name.
  EXPECT_EQ(ReplaceEntityName(u"&Aacute;b Aacute;"_s, u"Aacute;"_s, u'Á'), u"Áb Á"_s);
}

TEST(TextHelpers, TitleToCamelCase) {
  EXPECT_EQ(TitleToCamelCase(u"my first page"_s), u"myFirstPage"_s);
  EXPECT_EQ(TitleToCamelCase(u"2nd: the (end)"_s), u"2ndTheEnd"_s);
  // Letters outside ASCII are dropped like punctuation, so "Über" leaves "ber", which starts the
  // result in small letters.
  EXPECT_EQ(TitleToCamelCase(u"Über alles"_s), u"berAlles"_s);
  EXPECT_EQ(TitleToCamelCase(QString()), QString());
}

TEST(TextHelpers, IsAlphaNumericAndKeys) {
  EXPECT_TRUE(IsAlphaNumeric(u"my_anchor"_s));
  EXPECT_FALSE(IsAlphaNumeric(u"my anchor"_s));
  EXPECT_TRUE(IsAlphaNumeric(QString()));
  // The characters that ASCII places between Z and a are accepted too, which is also where the
  // underscore lies.
  EXPECT_TRUE(IsAlphaNumeric(u"a[b]^`"_s));
  EXPECT_FALSE(IsAlphaNumeric(u"é"_s));
  for (const int key : {8, 46, 48, 57, 65, 90, 186, 220}) EXPECT_TRUE(IsTextEditKey(key)) << key;
  for (const int key : {9, 13, 37, 38, 39, 40, 16, 17, 221, 0}) EXPECT_FALSE(IsTextEditKey(key)) << key;
}

TEST(TextHelpers, BeginMarkerCaptions) {
  CreateUITextTables();
  *SL_UI_TEXTS = {u"IDS_BEGIN=ANFANG"_s};
  // ANFANG is accepted because the current table holds it; the other words are known whatever the
  // table says. The comparison is case-sensitive, as "begin" and "Debut" below show.
  for (const QString& word : {u"BEGIN"_s, u"DEBUT"_s, u"ZACZNIJ"_s, u"KEZDET"_s, u"ANFANG"_s})
    EXPECT_TRUE(IsBeginMarkerCaption(word)) << word.toStdString();
  for (const QString& word : {u"END"_s, u"begin"_s, u"Debut"_s, QString()})
    EXPECT_FALSE(IsBeginMarkerCaption(word)) << word.toStdString();
  // A marker made under another shipped UI language stays a begin marker.
  *SL_UI_TEXTS = {u"IDS_BEGIN=OTHER"_s};
  QFile english(u":/translations/ENGLISH.txt"_s);
  ASSERT_TRUE(english.open(QIODevice::ReadOnly));
  // Read from the shipped resource, not from the current table, which now says OTHER.
  const QString englishBegin = UITextValue(ReadUITextResource(english.readAll()), u"IDS_BEGIN"_s);
  ASSERT_FALSE(englishBegin.isEmpty());
  EXPECT_TRUE(IsBeginMarkerCaption(englishBegin));
  FreeUITextTables();
}

TEST(TextHelpers, LabelWidthGrowsWithText) {
  const int one = TQGetLabelWidth(u"W"_s);
  EXPECT_GT(one, 0);
  // Widths depend on the font, so only their order is compared.
  EXPECT_GT(TQGetLabelWidth(u"WWWW"_s), one);
  EXPECT_EQ(TQGetLabelWidth(QString()), 0);
}

struct ThousandsCase {
  QString in;
  QString out;
};

// Grouping stops at 12 characters: "123456789012" gets its commas, while the 13 digits of
// "1234567890123" come back unchanged.
const ThousandsCase thousandsCases[] = {
    {u"999"_s, u"999"_s},
    {u"1000"_s, u"1,000"_s},
    {u"12345"_s, u"12,345"_s},
    {u"123456"_s, u"123,456"_s},
    {u"1234567"_s, u"1,234,567"_s},
    {u"1234567890"_s, u"1,234,567,890"_s},
    {u"123456789012"_s, u"123,456,789,012"_s},
    {u"1234567890123"_s, u"1234567890123"_s},
    {QString(), QString()},
    {u"7"_s, u"7"_s},
    // The sign counts as a character.
    {u"-1234"_s, u"-1,234"_s},
    {u"-123"_s, u"-,123"_s},
    {u"-12345678901"_s, u"-12,345,678,901"_s},
    {u"-123456789012"_s, u"-123456789012"_s},
};

TEST(AddThousandSeparators, Table) {
  for (const auto& c : thousandsCases) EXPECT_EQ(AddThousandSeparators(c.in), c.out) << c.in.toStdString();
}

}  // namespace
}  // namespace zeruzi
