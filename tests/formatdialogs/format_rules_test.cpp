// format_rules_test.cpp
//
// The rules of the formatting dialogs as tables of cases: the equal-sides
// value, table width codes both ways, the font size text, the hanging
// first-line correction of the left indent and line spacing.
#include "formatdialogs/format_rules.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace zeruzi::fmt {
namespace {

// The four sides are summed and divided by 4, with the fraction dropped toward zero: 1+2+3+4 = 10
// gives 2, and -1-2-3-3 = -9 gives -2, where rounding down would give -3.
TEST(FormatRules, EqualSidesTakeTheTruncatedAverage) {
  const struct {
    int l, t, r, b, expected;
  } cases[] = {{1, 2, 3, 4, 2}, {5, 5, 5, 5, 5}, {0, 0, 0, 3, 0}, {-1, -2, -3, -3, -2}, {-50, 100, 100, 100, 62}};
  for (const auto& c : cases) EXPECT_EQ(EqualSidesValue(c.l, c.t, c.r, c.b), c.expected) << c.l << c.t << c.r << c.b;
}

// Charset 1 leads every expected list, even for a font that reports no writing systems. The
// vectors are compared whole, so a missing, extra or reordered entry fails.
TEST(FormatRules, ScriptsFollowTheFontsWritingSystems) {
  using W = QFontDatabase;
  const struct {
    QList<int> systems;
    QVector<int> charsets;
  } cases[] = {
      {{}, {1}},
      {{W::Latin}, {1, 0, 238, 162, 186}},
      {{W::Latin, W::Greek, W::Cyrillic}, {1, 0, 238, 162, 186, 161, 204}},
      {{W::Cyrillic, W::Latin}, {1, 0, 238, 162, 186, 204}},  // in the list's order, not the font's
      {{W::Symbol}, {1, 2}},
      {{W::SimplifiedChinese, W::TraditionalChinese}, {1, 134, 136}},
  };
  for (const auto& c : cases) {
    QVector<int> charsets;
    for (const TScriptEntry& e : FontScripts(c.systems)) charsets << e.Charset;
    EXPECT_EQ(charsets, c.charsets) << c.systems.size();
  }
  EXPECT_EQ(FontScripts(QList<int>{}).front().Name, QStringLiteral("(Default)"));
}

// One integer carries all three choices: 0 is autosize, a negative number a percentage, a positive
// one pixels. Percentages stop at 100, so custom 150% becomes -100, the same code as fit window,
// and that pair can't be told apart on reading back.
TEST(FormatRules, TableWidthCodes) {
  using C = TTableWidthChoice;
  // The autosize and fit-window rows carry values (300 and 30) that must not reach the code.
  const struct {
    TTableWidth width;
    int code;
  } toCode[] = {
      {{C::Autosize, 300, false}, 0},  {{C::FitWindow, 30, false}, -100}, {{C::Custom, 150, true}, -100},
      {{C::Custom, 100, true}, -100},  {{C::Custom, 50, true}, -50},      {{C::Custom, 300, false}, 300},
  };
  for (const auto& c : toCode) EXPECT_EQ(TableWidthCode(c.width), c.code) << c.width.Value;

  // -100 reads back as "fit window", whatever the dialog said when it was made.
  EXPECT_EQ(TableWidthFromCode(0).Choice, C::Autosize);
  EXPECT_EQ(TableWidthFromCode(-100).Choice, C::FitWindow);
  const TTableWidth half = TableWidthFromCode(-50);
  EXPECT_EQ(half.Choice, C::Custom);
  EXPECT_EQ(half.Value, 50);
  EXPECT_TRUE(half.Percent);
  const TTableWidth pixels = TableWidthFromCode(420);
  EXPECT_EQ(pixels.Value, 420);
  EXPECT_FALSE(pixels.Percent);
}

// Text is corrected first and read second. A number out of range is pulled to the nearer limit, so
// "250" becomes "100" and "-4" becomes "1"; text that is no number stays as typed, and reading it
// then yields 10.
TEST(FormatRules, FontSizeTextIsHeldBetweenOneAndAHundred) {
  const struct {
    const char* text;
    const char* corrected;
    int applied;
  } cases[] = {{"0", "1", 1},       {"250", "100", 100}, {"12", "12", 12},
               {"abc", "abc", 10},  {"", "", 10},        {"-4", "1", 1}};
  for (const auto& c : cases) {
    const QString corrected = CorrectFontSizeText(QString::fromLatin1(c.text));
    EXPECT_EQ(corrected, QString::fromLatin1(c.corrected)) << c.text;
    EXPECT_EQ(FontSizeFromText(corrected), c.applied) << c.text;
  }
  EXPECT_EQ(MaxCharSpacing(true), 20);
  EXPECT_EQ(MaxCharSpacing(false), 100);
}

// The first line starts at left minus first, which may not fall below leftMin. With 10, 30 and -5
// it would start at -20, so left is raised to 30 + (-5) = 25.
TEST(FormatRules, AHangingFirstLineRaisesTheLeftIndent) {
  const struct {
    int left, first, leftMin, expected;
  } cases[] = {
      {10, 30, -5, 25},  // hanging 30, left 10, margin 5
      {40, 30, -5, 40},  // room enough
      {0, 5, -5, 0},     // exactly at the margin
      {0, 6, -5, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(HangingLeftIndent(c.left, c.first, c.leftMin), c.expected) << c.left << c.first;
}

// Entries 0 to 2 have fixed percentages and ignore the second argument, so 7.0 leaves entry 1 at
// 150. Entry 3 multiplies it by 100: 1.25 gives 125.
TEST(FormatRules, LineSpacingEntries) {
  EXPECT_EQ(LineSpacingPercent(0, std::nullopt), 100);
  EXPECT_EQ(LineSpacingPercent(1, 7.0), 150);
  EXPECT_EQ(LineSpacingPercent(2, std::nullopt), 200);
  EXPECT_EQ(LineSpacingPercent(3, 3.0), 300);
  EXPECT_EQ(LineSpacingPercent(3, 1.25), 125);
  // Entry 3 without a number, or an index of -1, yields no value instead of a default.
  EXPECT_FALSE(LineSpacingPercent(3, std::nullopt).has_value());
  EXPECT_FALSE(LineSpacingPercent(-1, 2.0).has_value());
  // Passing no number proves that these percentages map back to the fixed entries, since entry 3
  // would return nothing here.
  for (int percent : {100, 150, 200}) EXPECT_EQ(LineSpacingPercent(LineSpacingEntry(percent), std::nullopt), percent);
  EXPECT_EQ(LineSpacingEntry(120), 3);
}

TEST(FormatRules, EveryMessageTheDialogsUseHasEnglishText) {
  // The numbers are listed by hand, so a message newly used by a dialog is covered only once it is
  // added here.
  for (int number : {208, 209, 211, 245, 246, 311, 328, 364, 372, 380, 512, 534, 547, 583, 592, 593})
    EXPECT_FALSE(RVMessage(number).isEmpty()) << number;
  // ASSERT stops the test on a wrong size, before front() and back() could touch an empty palette.
  ASSERT_EQ(Palette().size(), 40);
  EXPECT_EQ(RVMessage(Palette().front().Message), QStringLiteral("Black"));
  EXPECT_EQ(RVMessage(Palette().back().Message), QStringLiteral("White"));
  EXPECT_EQ(RVGroupCaption(323), QStringLiteral(" Underline "));
  EXPECT_TRUE(RVMessage(9999).isEmpty());
}

}  // namespace
}  // namespace zeruzi::fmt

namespace zeruzi::fmt {
namespace {

// Outer spaces and one percent sign are dropped, and 10 to 500 inclusive is accepted. A number
// outside that range is still reported, as with 501, while unreadable text such as "75%%" reports
// 0.
TEST(FormatRules, ZoomBoxTexts) {
  const QString width = u"Page width"_qs, full = u"Full page"_qs;
  const struct {
    const char* text;
    TZoomRequest::TKind kind;
    int percent;
  } cases[] = {
      {"75", TZoomRequest::Zoom, 75},       {"75%", TZoomRequest::Zoom, 75},     {" 200% ", TZoomRequest::Zoom, 200},
      {"10", TZoomRequest::Zoom, 10},       {"500", TZoomRequest::Zoom, 500},    {"5", TZoomRequest::OutOfRange, 5},
      {"501", TZoomRequest::OutOfRange, 501}, {"big", TZoomRequest::OutOfRange, 0}, {"75%%", TZoomRequest::OutOfRange, 0},
      {"Page width", TZoomRequest::PageWidth, 0}, {" Full page", TZoomRequest::FullPage, 0},
  };
  for (const auto& c : cases) {
    const TZoomRequest zoom = ParseZoomText(QString::fromLatin1(c.text), width, full);
    EXPECT_EQ(zoom.Kind, c.kind) << c.text;
    // The 0 in the page-width and full-page rows is filler: Percent isn't checked for those kinds.
    if (c.kind != TZoomRequest::PageWidth && c.kind != TZoomRequest::FullPage) { EXPECT_EQ(zoom.Percent, c.percent) << c.text; }
  }
}

// Numbers are held between 1 and count, so "12" of 7 pages gives 7 and "0" gives 1. Empty or
// unreadable text keeps the current page.
TEST(FormatRules, PageBoxIsHeldWithinThePages) {
  const struct {
    const char* text;
    int current, count, expected;
  } cases[] = {{"12", 2, 7, 7}, {"0", 2, 7, 1}, {"3", 1, 7, 3}, {"", 4, 7, 4}, {"x", 4, 7, 4}, {"5", 1, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(PageFromText(QString::fromLatin1(c.text), c.current, c.count), c.expected) << c.text;
}

}  // namespace
}  // namespace zeruzi::fmt
