// text_encoding_test.cpp
//
// The text routines of the topic writers, as tables of cases.
#include "compile/text_encoding.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zeruzi {
namespace {

using namespace rv;

// Feeds fixed inputs to the text, markup and code page routines and compares the results with
// literal expectations. Where a test uses CheckAll, the calls under test sit in the case list
// itself, so they have all run before the first comparison; the case name in a trace belongs to a
// comparison and not to a call that throws. Other tests loop over tables of their own or compare
// single calls. The tests set no shared state, so their order does not matter.
struct BytesCase {
  const char* name;
  QByteArray actual;
  QByteArray expected;
};

void CheckAll(std::initializer_list<BytesCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The conversion to std::string keeps the full length, embedded zeros included, and lets a
    // failure print as text.
    EXPECT_EQ(c.actual.toStdString(), c.expected.toStdString());
  }
}

// The two escaping styles treat spaces differently. MakeHtmlText makes a run non-breaking except
// for its last space, so three spaces become two non-breaking ones and a plain one.
// RawUnicodeToHtmlEntities keeps the first space of an inner pair plain, and makes a space at
// either end of the text non-breaking. With the last argument true, markup passes through, but the
// entity form still turns non-ASCII letters into numbers.
TEST(TextEncoding, HtmlEscaping) {
  // The surrogate case works per UTF-16 unit: U+1F600 is the pair D83D DE00, written as the two
  // numbers 55357 and 56832.
  CheckAll({
      {"three spaces", MakeHtmlText("a   b", false), "a&nbsp;&nbsp; b"},
      {"markup", MakeHtmlText("x & <y> \"z\"", false), "x &amp; &lt;y&gt; \"z\""},
      {"as code", MakeHtmlText("<b>a  b</b>", true), "<b>a  b</b>"},
      {"entities leading and trailing", RawUnicodeToHtmlEntities(u" a b ", false), "&nbsp;a b&nbsp;"},
      {"entities space pair", RawUnicodeToHtmlEntities(u"a  b", false), "a &nbsp;b"},
      {"entities non-ascii", RawUnicodeToHtmlEntities(u"\u00e9\u00a0<", false), "&#233;&nbsp;&lt;"},
      {"entities surrogates", RawUnicodeToHtmlEntities(u"\U0001F600", false), "&#55357;&#56832;"},
      {"entities as code", RawUnicodeToHtmlEntities(u"<b>\u00e9</b>", true), "<b>&#233;</b>"},
      {"utf8", RawUnicodeToHtml(u"\u00e9t\u00e9 & co ", false), "\xc3\xa9t\xc3\xa9 &amp; co&nbsp;"},
      {"utf8 as code", RawUnicodeToHtml(u"<\u00e9>", true), "<\xc3\xa9>"},
      {"symbol alpha", RawUnicodeSymbolTextToHtml(u"\uF061"), "&alpha;"},
      {"symbol reg twice", SymbolTextToHtml("\xe2\xd2"), "&reg;&reg;"},
      {"symbol escapes markup", SymbolTextToHtml("<&>"), "&lt;&amp;&gt;"},
      {"symbol drops controls", SymbolTextToHtml(QByteArray("\x01\xff\x80", 3)), ""},
      {"symbol degree", SymbolTextToHtml("\xb0"), "\xb0"},
  });
}

TEST(TextEncoding, AttributeAndColourForms) {
  const TRVSaveOptions x = rvsoXHTML;
  // The low byte of a colour is red, so 0x123456 comes out as 563412. A value that already has its
  // quotes must not get a second pair.
  CheckAll({
      {"slash", XhtmlSlash(x), " /"},
      {"no slash", XhtmlSlash(0), ""},
      {"bool attr xhtml", XhtmlBoolAttr("noshade", x), "noshade=\"noshade\""},
      {"bool attr", XhtmlBoolAttr("noshade", 0), "noshade"},
      {"int xhtml", HtmlIntValue(5, x), "\"5\""},
      {"str xhtml", HtmlStrValue("left", x), "\"left\""},
      {"str already quoted", HtmlStrValue("\"50%\"", x), "\"50%\""},
      {"str plain", HtmlStrValue("left", 0), "left"},
      {"none", ColorToHtmlRgb(clNone, false), ""},
      {"window text", ColorToHtmlRgb(clWindowText, false), "#000000"},
      {"red quoted", ColorToHtmlRgb(clRed, true), "\"#ff0000\""},
      {"bgr order", ColorToHtmlRgb(0x123456, false), "#563412"},
      {"css transparent", ColorToCssBackground(clNone), "transparent"},
      {"path", MakeHtmlPath(QStringLiteral("Images\\a b.png"), 0, 1252), "Images/a b.png"},
  });
  // Double quotes inside the hint become single ones, since a double quote would end the
  // attribute. The RTF form replaces braces with underscores, and an empty hint gives no attribute
  // at all.
  EXPECT_EQ(MakeHintAttribute(rvsfHTML, QStringLiteral("a \"b\" <c>")), QStringLiteral("title=\"a 'b' &lt;c&gt;\""));
  EXPECT_EQ(MakeHintAttribute(rvsfHTML, {}), QString());
  EXPECT_EQ(MakeHintAttribute(rvsfRTF, QStringLiteral("a{b}")), QStringLiteral("\\o \"a_b_\""));
}

TEST(TextEncoding, CodePageTables) {
  struct Description { const char* text; bool found; int codePage; };
  const Description descriptions[] = {
      {"1252 ANSI - Latin I", true, 1252},
      {"1251 ANSI - Cyrillic", true, 1251},
      {"0 Default ANSI code page", true, 0},
      {"950 ANSI/OEM - Traditional Chinese (Taiwan; Hong Kong SAR, PRC)", true, 950},
      {"1252 ansi - latin i", false, -1},
      {"", false, -1},
  };
  for (const auto& d : descriptions) {
    SCOPED_TRACE(d.text);
    // A miss must leave -1 here. Page 0 is a valid find, so the returned bool, not the number,
    // tells success. The lower-case description shows that the match is case-sensitive.
    int cp = -1;
    EXPECT_EQ(GetCodePageFromDescription(QString::fromLatin1(d.text), cp), d.found);
    EXPECT_EQ(cp, d.codePage);
  }
  EXPECT_EQ(CharsetToHtmlCharsetName(0), "Windows-1252");
  EXPECT_EQ(CharsetToHtmlCharsetName(204), "Windows-1251");
  // Windows charsets 1 (default) and 2 (symbol) stand for no particular code page, so the name is
  // empty.
  EXPECT_EQ(CharsetToHtmlCharsetName(1), "");
  EXPECT_EQ(CharsetToHtmlCharsetName(2), "");
  EXPECT_EQ(CharsetToLanguageId(0), 1033);
  EXPECT_EQ(CharsetToLanguageId(238), 0);
  EXPECT_EQ(CharsetToLanguageId(2), 1024);
  EXPECT_EQ(CharsetToLanguageId(130), 2066);
}

TEST(TextEncoding, CodePageConversions) {
  // Each of these two pages holds just one of the two letters. The other becomes a question mark,
  // which keeps one byte per character.
  EXPECT_EQ(RawUnicodeToAnsi(1251, u"\u0416\u00e9"), QByteArray("\xc6?"));
  EXPECT_EQ(RawUnicodeToAnsi(1252, u"\u0416\u00e9"), QByteArray("?\xe9"));
  EXPECT_EQ(AnsiToRawUnicode(1251, "\xc6"), QString(QChar(0x0416)));
  EXPECT_EQ(AnsiToUtf8InCodePage(1252, "\xe9"), QByteArray("\xc3\xa9"));
  EXPECT_EQ(AnsiToUtf8InCodePage(1252, {}), QByteArray());
  // An unusable code page falls back to the program's 8-bit code page.
  EXPECT_EQ(RawUnicodeToAnsi(99999, u"\u00e9"), QByteArray("\xe9"));
  EXPECT_EQ(RawUnicodeToWide(WideToRawUnicode(u"a\u20ac")), QStringLiteral("a\u20ac"));
  EXPECT_EQ(GetItemTextLength(QByteArray("a\0b\0", 4), rvioUnicode), 2);
  // Positions count from 1 and in characters. Start 2 and count 2 skip (2 - 1) * 2 = 2 bytes and
  // copy 4. The explicit array lengths are needed because the text contains zero bytes.
  EXPECT_EQ(CopyItemTextChars(QByteArray("a\0b\0c\0", 6), 2, 2, rvioUnicode), QByteArray("b\0c\0", 4));
  EXPECT_EQ(CopyItemTextChars("abc", 2, 1, 0), QByteArray("b"));
  // Three bytes cannot be split into 16-bit units, so the odd length is refused with an exception.
  EXPECT_THROW(RawUnicodeToWide(QByteArray("abc")), std::runtime_error);
}

TEST(TextEncoding, WingdingsAndNumbering) {
  struct Wing { uchar code; char16_t unicode; };
  // Different codes may share a result: 130 and 141 both give the digit 2.
  const Wing wings[] = {{108, 0x25CF}, {40, 0x260E}, {110, 0x25A0}, {130, u'2'}, {141, u'2'},
                        {175, 0x2605}, {190, 0x25CE}, {250, 0x25AB}, {65, 0x2022}};
  for (const auto& w : wings) {
    SCOPED_TRACE(int(w.code));
    EXPECT_EQ(WingdingsToUnicode(w.code), w.unicode);
  }
  struct Number { int n; const char* roman; const char* alpha; };
  // Letters count in base 26 without a zero digit: 27 is 26 + 1, hence AA, and BXR is 2 * 676 + 24
  // * 26 + 18 = 1994. Zero has no form in either system and gives a question mark or an empty
  // string. Roman 4000 simply repeats M.
  const Number numbers[] = {{0, "?", ""},    {1, "I", "A"},        {4, "IV", "D"},   {26, "XXVI", "Z"},
                            {27, "XXVII", "AA"}, {1994, "MCMXCIV", "BXR"}, {4000, "MMMM", "EWV"}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.n);
    EXPECT_EQ(IntToRoman(n.n), QLatin1String(n.roman));
    EXPECT_EQ(IntToAlpha(n.n), QLatin1String(n.alpha));
  }
  struct Size { int points, sub, html; };
  // The small size is two thirds, rounded: 10 gives 6.67 and so 7, 11 gives 7.33 and also 7. The
  // HTML size steps up between 10 and 11 points and again between 24 and 25.
  const Size sizes[] = {{10, 7, 2}, {11, 7, 3}, {12, 8, 3}, {8, 5, 1}, {18, 12, 5}, {24, 16, 6}, {25, 17, 7}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.points);
    EXPECT_EQ(GetSubSuperScriptSize(s.points), s.sub);
    EXPECT_EQ(FontSizeToHtmlSize(s.points), s.html);
  }
}

TEST(TextEncoding, FontMarkup) {
  TFontInfo normal;
  normal.Size = 10;
  TFontInfo style = normal;
  style.Style = fsBold | fsUnderline;
  style.SubSuperScriptType = rvsssSuperScript;
  // With the relative flag true, only differences from the normal font are written. The size is
  // still 10 here, so no font tag appears; after the change to 14 and Tahoma it wraps the other
  // tags. Closing tags come in reverse order to keep the nesting valid.
  EXPECT_EQ(HtmlOpenFontTag(style, normal, true, 0), QByteArray("<b><u><sup>"));
  EXPECT_EQ(HtmlCloseFontTag(style, normal, true), QByteArray("</sup></u></b>"));
  style.Size = 14;
  style.FontName = QStringLiteral("Tahoma");
  EXPECT_EQ(HtmlOpenFontTag(style, normal, true, 0), QByteArray("<font size=4 face=\"Tahoma, sans-serif\"><b><u><sup>"));
  EXPECT_EQ(HtmlCloseFontTag(style, normal, true), QByteArray("</sup></u></b></font>"));
  EXPECT_EQ(HtmlOpenFontTag(normal, normal, false, rvsoXHTML),
            QByteArray("<font size=\"2\" color=\"#000000\" face=\"Arial, sans-serif\">"));
  TFontInfo boldNormal = normal;
  boldNormal.Style = fsBold;
  // Plain text inside a bold default works the other way round: the opening call ends the bold,
  // and the closing call starts it again.
  EXPECT_EQ(HtmlOpenFontTag(normal, boldNormal, true, 0), QByteArray("</b>"));
  EXPECT_EQ(HtmlCloseFontTag(normal, boldNormal, true), QByteArray("<b>"));
  TRVMarkerFont marker;
  marker.Name = QStringLiteral("Wingdings");
  marker.Style = fsBold | fsStrikeOut;
  EXPECT_EQ(MarkerFontToCss(marker, true),
            QByteArray("font-weight: bold; font-size: 8pt; font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', "
                       "'Arial', sans-serif; text-decoration: line-through; color: #000000;"));
  EXPECT_EQ(HtmlOpenMarkerFontTag(marker, normal, false, 0), QByteArray("<font size=1><b><s>"));
  EXPECT_EQ(HtmlCloseMarkerFontTag(marker, normal, false), QByteArray("</s></b></font>"));
}

TEST(TextEncoding, RtfForms) {
  // EscapeRtfNonAscii edits its argument in place, so a lambda turns it into a value for the
  // table. In the field case one backslash becomes four, as if escaped twice: 1, 2, 4.
  CheckAll({
      {"non-ascii", [] { QByteArray s("\xe9"); EscapeRtfNonAscii(s, false); return s; }(), "\\'e9"},
      {"bullet", [] { QByteArray s("\x95\xa0"); EscapeRtfNonAscii(s, true); return s; }(), "\\bullet \\~"},
      {"text", MakeRtfText("a{b}\\", false, false), "a\\{b\\}\\\\"},
      {"text as code", MakeRtfText("{\\b}", true, false), "{\\b}"},
      {"field", MakeRtfFieldText("a\\b"), "a\\\\\\\\b"},
      {"safe", MakeRtfSafeText("a{\\}"), "a___"},
      {"bookmark", MakeRtfBookmarkName("a b-c1"), "a_b_c1"},
  });
  QString s = QStringLiteral("aaaa");
  // The repeated form goes on until no match is left, so four letters shrink to one.
  // ReplaceTextAll makes a single pass over the text: two pairs give two letters.
  ReplaceTextRepeatedly(s, QStringLiteral("aa"), QStringLiteral("a"));
  EXPECT_EQ(s, QStringLiteral("a"));
  s = QStringLiteral("aaaa");
  ReplaceTextAll(s, QStringLiteral("aa"), QStringLiteral("a"));
  EXPECT_EQ(s, QStringLiteral("aa"));
  // The space escape is decoded, while the control code 0D stays as written because the flag is
  // false. Escapes without two hex digits, such as a cut-off one at the end, are kept too.
  EXPECT_EQ(DecodePercentEscapes(QStringLiteral("a%20b%0D%zz%4"), false), QStringLiteral("a b%0D%zz%4"));
  EXPECT_EQ(DecodePercentEscapes(QStringLiteral("%0A"), true), QStringLiteral("\n"));
  EXPECT_EQ(HexDigitValue(QChar(u'f')), 15);
  // A character that is no hex digit also gives 0, so the result alone cannot tell it from a real
  // zero.
  EXPECT_EQ(HexDigitValue(QChar(u'g')), 0);
}

}  // namespace
}  // namespace zeruzi
