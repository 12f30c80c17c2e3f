// fonts_test.cpp
//
// Font resolution against the faces installed with the program's dependencies
// (fonts-liberation2, fonts-dejavu).
#include "platform/sys/fonts.h"
#include "platform/sys/symbol_fonts.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

TEST(Fonts, WindowsFacesResolveToMetricCompatibleFamilies) {
  struct Case { const char* face; const char* family; };
  // The lower-case entry checks that the lookup ignores case.
  const Case cases[] = {{"Arial", "Liberation Sans"},
                        {"Times New Roman", "Liberation Serif"},
                        {"Courier New", "Liberation Mono"},
                        {"arial", "Liberation Sans"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    EXPECT_EQ(ResolveFaceName(QLatin1String(c.face)), QLatin1String(c.family));
    EXPECT_TRUE(IsFontInstalled(QLatin1String(c.face)));
  }
  // A face without a mapping gives an empty name rather than a silent substitute.
  EXPECT_TRUE(ResolveFaceName(QStringLiteral("Helvetica")).isEmpty());
}

TEST(Fonts, TrueTypeDataAndMetrics) {
  // "glyf" is the TrueType outline table, so non-empty data means the raw font file was reached.
  EXPECT_FALSE(GetFontData({QStringLiteral("Arial")}, "glyf").isEmpty());
  EXPECT_FALSE(IsTrueTypeFace(QStringLiteral("NoSuchFace"), 0));
  EXPECT_TRUE(IsTrueTypeFace(QStringLiteral("Arial"), 0));
  EXPECT_FALSE(FindTrueTypeFaceForCharset(204).isEmpty());
  TFontMetrics1000 m;
  ASSERT_TRUE(GetFontMetrics1000({QStringLiteral("Arial")}, m));
  EXPECT_GT(m.ascent, 800);
  // Descent is signed, with values below the baseline negative.
  EXPECT_LT(m.descent, 0);
  TFontMetrics1000 mono;
  ASSERT_TRUE(GetFontMetrics1000({QStringLiteral("Courier New")}, mono));
  EXPECT_TRUE(mono.fixedPitch);
  std::array<int, 256> widths{};
  ASSERT_TRUE(GetAnsiAdvanceWidths1000({QStringLiteral("Arial")}, widths));
  // Widths are in thousandths of the em, so 'A' advances 0.667 of the font size.
  EXPECT_EQ(widths['A'], 667);  // Helvetica-compatible metrics
  EXPECT_EQ(widths[' '], 278);
  // The array is indexed by Windows-1252 byte, not by Unicode value; 0x80 has to be translated to
  // U+20AC before its glyph is measured.
  EXPECT_GT(widths[0x80], 0);  // the euro sign through Windows-1252
}

TEST(Fonts, StyleResolutionFallsBackToRealStyles) {
  // Both flags are passed in as the wanted style and come back as the style the family really has,
  // so they must be set again before the next call.
  bool bold = true, italic = true;
  QString name;
  ASSERT_TRUE(ResolveFontStyle(QStringLiteral("Arial"), bold, italic, name));
  EXPECT_EQ(name, QStringLiteral("Liberation Sans"));
  EXPECT_TRUE(bold);
  EXPECT_TRUE(italic);
  bold = false;
  italic = true;
  // DejaVu Math TeX Gyre has a single regular style.
  ASSERT_TRUE(ResolveFontStyle(QStringLiteral("DejaVu Math TeX Gyre"), bold, italic, name));
  EXPECT_FALSE(italic);
  EXPECT_FALSE(ResolveFontStyle(QStringLiteral("NoSuchFace"), bold, italic, name));
}

TEST(Fonts, Cp1252AndSymbolBullets) {
  EXPECT_EQ(Cp1252ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(Cp1252ToUnicode(0x41), u'A');
  // Windows-1252 assigns no character to 0x81, so it passes through as the code point of the same
  // value.
  EXPECT_EQ(Cp1252ToUnicode(0x81), u'\u0081');
  // In the Symbol font 0xB7 is a bullet, whereas Windows-1252 has a middle dot there.
  EXPECT_EQ(SymbolCharToUnicode(QStringLiteral("Symbol"), 0xB7), QChar(0x2022));
}

}  // namespace
}  // namespace zeruzi
