// pdf_helpers_test.cpp
#include "pdf/pdf_helpers.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Checks, mostly from tables of inputs and expected outputs, the helpers that turn numbers,
// strings and characters into the text and bytes a PDF holds. The tests need no document and share
// no state.
TEST(FormatNumber, FourDecimalsNoTrailingZeros) {
  struct Case { double in; const char* out; };
  // Tiny negatives lose their sign with their digits (-0.00004 gives 0, not -0), 0.12345 rounds up
  // to 0.1235, and 1e12 is written out because PDF numbers have no exponent form.
  const Case cases[] = {{0, "0"},        {1, "1"},          {-1.5, "-1.5"},        {793.3333333, "793.3333"},
                        {0.00004, "0"},  {-0.00004, "0"},   {1234567.125, "1234567.125"}, {2.50001, "2.5"},
                        {0.12345, "0.1235"}, {100, "100"}, {-2500.25, "-2500.25"}, {1e12, "1000000000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FormatNumber(c.in), QByteArray(c.out));
  }
}

TEST(EscapeString, BracketsBackslashAndLineEnds) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {{"plain", "plain"},       {"A(B)", "A\\(B\\)"},         {"a\\b", "a\\\\b"},
                        {"line\rbreak", "line\\rbreak"}, {"line\nfeed", "line\\nfeed"}, {"((", "\\(\\("}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(EscapeString(c.in), QByteArray(c.out));
  }
  // The length is given because the data holds a zero byte, which must pass through unchanged.
  EXPECT_EQ(EscapeString(QByteArray("\xD2\x00x", 3)), QByteArray("\xD2\x00x", 3));
}

TEST(PdfHelpers, PaddingHexAndCodePages) {
  EXPECT_EQ(ZeroPad(17, 10), QByteArray("0000000017"));
  // The width is a minimum: 11 digits are kept whole.
  EXPECT_EQ(ZeroPad(12345678901LL, 10), QByteArray("12345678901"));
  EXPECT_EQ(WordToHex(0x20AC), QByteArray("20AC"));
  EXPECT_EQ(ByteToHex(0x0F), QByteArray("0F"));
  EXPECT_EQ(CharsetToCodePage(204), 1251);
  EXPECT_EQ(CharsetToCodePage(238), 1250);
  EXPECT_EQ(CharsetToCodePage(0), 1252);
  EXPECT_EQ(CharsetToCodePage(1), 1252);  // the default set through the system's (1252 here)
}

TEST(WinAnsi, EightBitRangeAndExceptions) {
  EXPECT_TRUE(IsWinAnsiChar(u'A'));
  EXPECT_TRUE(IsWinAnsiChar(u'\u00E9'));
  EXPECT_TRUE(IsWinAnsiChar(u'\u20AC'));
  EXPECT_EQ(UnicodeToWinAnsi(u'\u20AC'), 0x80);
  EXPECT_EQ(UnicodeToWinAnsi(u'\u2022'), 0x95);
  // U+00FF counts as outside and U+0081 below as inside, so a plain code page 1252 lookup would
  // not give the same answers.
  EXPECT_FALSE(IsWinAnsiChar(u'\u00FF'));
  EXPECT_FALSE(IsWinAnsiChar(u'\u0416'));
  EXPECT_TRUE(IsWinAnsiChar(u'\u0081'));
  EXPECT_EQ(WinAnsiToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(CharsetTextToUnicode("\xC0", 204), QString(QChar(0x0410)));
}

}  // namespace
}  // namespace zeruzi
