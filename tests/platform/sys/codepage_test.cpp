// codepage_test.cpp
#include "platform/sys/codepage.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Pins the two settings for one test and restores the defaults afterwards.
struct CodePageScope {
  // The page settings are global, so the scope has to be a named local: a temporary would be
  // destroyed at the end of its own statement and reset the pages before the expectations ran.
  CodePageScope(int ansi, int oem) { SetSystemCodePages(ansi, oem); }
  // Sets fixed values rather than the ones found on entry, so a scope nested in another would end
  // the outer one's settings too. WesternDefaults and the first half of
  // SettingsResolvePseudoCodePages need exactly these two pages.
  ~CodePageScope() { SetSystemCodePages(1252, 437); }
};

// One row is used in both directions: the text must encode to the bytes and the bytes must decode
// to the text. Lossy pairs therefore belong in UnmappableCase instead.
struct RoundTripCase {
  const char* name;
  int cp;
  QString text;
  // Built with fromHex, which skips characters that are not hex digits, so a blank between two
  // bytes does no harm.
  QByteArray bytes;
};

// The 932 rows mix widths: "aｱカ1" becomes 61, b1, 834a, 31, one byte for ASCII and half-width kana
// and two for full-width kana. Bytes that 1252 leaves unassigned map to the code point of the same
// number, so 81 pairs with U+0081.
const RoundTripCase roundTripCases[] = {
    {"1250 Polish", 1250, u"Łódź"_s, QByteArray::fromHex("a3f3649f")},
    {"1250 Czech", 1250, u"Čeština"_s, QByteArray::fromHex("c8659a74696e61")},
    {"1251 Russian", 1251, u"Ёлка"_s, QByteArray::fromHex("a8ebeae0")},
    {"1251 Ukrainian", 1251, u"Їжак"_s, QByteArray::fromHex("afe6e0ea")},
    {"1252 Western with euro", 1252, u"Café €"_s, QByteArray::fromHex("436166e92080")},
    {"1252 OE and dagger", 1252, u"Œuvre†"_s, QByteArray::fromHex("8c75767265 86")},
    {"1252 unassigned bytes", 1252, QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D),
     QByteArray::fromHex("818d8f909d")},
    {"932 kanji", 932, u"日本"_s, QByteArray::fromHex("93fa967b")},
    {"932 kana mixed with ASCII", 932, u"aｱカ1"_s, QByteArray::fromHex("61b1834a31")},
    {"437 box drawing and Greek", 437, u"Ç½░αß"_s, QByteArray::fromHex("80abb0e0e1")},
    {"437 controls stay controls", 437, u"\t\r\n"_s, QByteArray::fromHex("090d0a")},
    {"empty", 1252, QString(), QByteArray()},
};

TEST(CodePage, RoundTripTable) {
  for (const auto& c : roundTripCases) {
    SCOPED_TRACE(c.name);
    // Starts as true so that the check below fails if the call never writes the flag.
    bool usedDefault = true;
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(WideToCodePage(c.text, c.cp, '?', TUnmappable::QuestionMark, &usedDefault).toHex(), c.bytes.toHex());
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(CodePageToWide(c.bytes, c.cp), c.text);
  }
}

struct UnmappableCase {
  const char* name;
  int cp;
  QString text;
  TUnmappable mode;
  QByteArray bytes;
  // True when the default character was put in. A look-alike, a composed letter or a dropped mark
  // leaves it false.
  bool usedDefault;
};

// The emoji takes two QChars but gives one "?". An "e" followed by U+0301 is first composed to é
// and becomes e9, while "q" has no composed form, so its mark disappears without setting the flag.
const UnmappableCase unmappableCases[] = {
    {"Polish L in 1252", 1252, u"Ł"_s, TUnmappable::QuestionMark, "?", true},
    {"Polish L in 1252, look-alike", 1252, u"Ł"_s, TUnmappable::BestFit, "L", false},
    {"Cyrillic in 1252", 1252, u"aЖb"_s, TUnmappable::QuestionMark, "a?b", true},
    {"kanji in 1250", 1250, u"日"_s, TUnmappable::QuestionMark, "?", true},
    {"kanji in 1252 has no look-alike", 1252, u"日"_s, TUnmappable::BestFit, "?", true},
    {"euro in 437", 437, u"€"_s, TUnmappable::QuestionMark, "?", true},
    {"Greek in 1251", 1251, u"λ"_s, TUnmappable::QuestionMark, "?", true},
    {"Hangul in 932", 932, u"한"_s, TUnmappable::QuestionMark, "?", true},
    {"character outside the BMP", 1252, u"x😀"_s, TUnmappable::QuestionMark, "x?", true},
    {"decomposed e acute composes first", 1252, u"e\u0301"_s, TUnmappable::QuestionMark, "\xe9", false},
    {"mark without a composed form is dropped", 1252, u"q\u0301"_s, TUnmappable::QuestionMark, "q", false},
};

TEST(CodePage, UnmappableCharactersTable) {
  for (const auto& c : unmappableCases) {
    SCOPED_TRACE(c.name);
    // Begins as the opposite of the expected value, so an unwritten flag fails in both kinds of
    // row.
    bool usedDefault = !c.usedDefault;
    EXPECT_EQ(WideToCodePage(c.text, c.cp, '?', c.mode, &usedDefault).toHex(), c.bytes.toHex());
    EXPECT_EQ(usedDefault, c.usedDefault);
  }
}

TEST(CodePage, UndecodableBytesBecomeQuestionMarks) {
  // 0x98 is unassigned in 1251; 0x81 alone is a cut-off lead byte in 932, 0xA0 no lead byte at all.
  EXPECT_EQ(CodePageToWide(QByteArray::fromHex("41984a"), 1251), u"A?J"_s);
  // The bad byte costs one "?" and nothing more: decoding picks up again at 42, so the B is kept.
  EXPECT_EQ(CodePageToWide(QByteArray::fromHex("41a042"), 932), u"A?B"_s);
  EXPECT_EQ(CodePageToWide(QByteArray::fromHex("4181"), 932), u"A?"_s);
}

TEST(CodePage, UnknownCodePageBehavesAsAnsi) {
  EXPECT_EQ(IconvName(12345), nullptr);
  EXPECT_EQ(WideToCodePage(u"Café"_s, 12345), QByteArray("Caf\xe9"));
  EXPECT_EQ(CodePageToWide(QByteArray("Caf\xe9"), 12345), u"Café"_s);
  // The lines above ran on the defaults. Ł is a3 in 1250 and has no byte in 1252, so the next
  // result shows that the fallback follows the current ANSI setting.
  CodePageScope scope(1250, 852);
  EXPECT_EQ(WideToCodePage(u"Ł"_s, 12345), QByteArray("\xa3"));
}

// 0 and 3 stand for the ANSI page, 1 for the OEM page and 2 for 10000; a real page number such as
// 1250 comes back unchanged.
TEST(CodePage, SettingsResolvePseudoCodePages) {
  EXPECT_EQ(ResolveCodePage(0), 1252);
  EXPECT_EQ(ResolveCodePage(1), 437);
  EXPECT_EQ(ResolveCodePage(2), 10000);
  EXPECT_EQ(ResolveCodePage(1250), 1250);
  CodePageScope scope(1251, 866);
  EXPECT_EQ(ResolveCodePage(0), 1251);
  EXPECT_EQ(ResolveCodePage(3), 1251);
  EXPECT_EQ(ResolveCodePage(1), 866);
  // The charset follows the ANSI page: 204 under 1251 here, 0 under 1252 in WesternDefaults.
  EXPECT_EQ(SystemDefaultCharset(), 204);
  EXPECT_EQ(WideToAnsi(u"Ёлка"_s), QByteArray::fromHex("a8ebeae0"));
  EXPECT_EQ(AnsiToWide(QByteArray::fromHex("a8ebeae0")), u"Ёлка"_s);
  EXPECT_TRUE(SurvivesAnsiRoundTrip(u"Москва"_s));
  EXPECT_FALSE(SurvivesAnsiRoundTrip(u"Café"_s));
}

TEST(CodePage, WesternDefaults) {
  EXPECT_EQ(SystemDefaultCharset(), 0);
  EXPECT_TRUE(SurvivesAnsiRoundTrip(u"Über Straße"_s));
  EXPECT_FALSE(SurvivesAnsiRoundTrip(u"Москва"_s));
  // WideToAnsi takes look-alikes, so Ł and ź turn into L and z while ó has its own byte f3. The
  // literal is split because "d" is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(WideToAnsi(u"Łódź"_s), QByteArray("L\xf3" "dz"));
}

TEST(CodePage, CompareTextFoldsOnlyAsciiLetters) {
  // Without folding, "a" (61) would sort after "B" (42) and the sign would flip.
  EXPECT_LT(CompareText(u"apple", u"Banana"), 0);
  EXPECT_EQ(CompareText(u"HELLO", u"hello"), 0);
  EXPECT_NE(CompareText(u"É", u"é"), 0);
  EXPECT_LT(CompareText(u"ab", u"abc"), 0);
  EXPECT_EQ(AnsiCompareText(u"abc", u"ABC"), 0);
}

TEST(CodePage, ArbitraryBytesNeverBreakTheConversions) {
  // Bytes from a damaged file: every page decodes them to something and
  // encodes that back without failing; single-byte pages keep one character per byte.
  quint32 seed = 12345;
  QByteArray bytes;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after short periods.
    // The fixed seed makes each run use the same bytes.
    bytes.append(char(seed >> 16));
  }
  for (const int cp : {437, 850, 866, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1255, 1256, 1258, 1361,
                       10000, 20936, 28591, 28605, 65001}) {
    SCOPED_TRACE(cp);
    const QString text = CodePageToWide(bytes, cp);
    EXPECT_FALSE(text.isEmpty());
    // Lists the multi-byte pages of the loop above. A multi-byte page added there must be added
    // here too, or the size check will be applied to it.
    const bool singleByte = cp != 932 && cp != 936 && cp != 949 && cp != 950 && cp != 1361 && cp != 20936 && cp != 65001;
    if (singleByte) {
      EXPECT_EQ(text.size(), bytes.size());
    }
    EXPECT_FALSE(WideToCodePage(text, cp).isEmpty());
  }
  EXPECT_EQ(CodePageToWide(QByteArray(), 932), QString());
  EXPECT_EQ(WideToCodePage(QString(), 932), QByteArray());
}

TEST(CodePage, LargeTextConvertsWholly) {
  // 18 characters repeated 5000 times give 90000, long enough to show a character lost or split
  // where a conversion works in pieces. Each has one byte in 1250, hence the equal sizes below.
  const QString text = QString(u"Zażółć gęślą jaźń "_s).repeated(5000);
  const QByteArray bytes = WideToCodePage(text, 1250);
  EXPECT_EQ(bytes.size(), text.size());
  EXPECT_EQ(CodePageToWide(bytes, 1250), text);
}

}  // namespace
