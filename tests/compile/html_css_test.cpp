// html_css_test.cpp
//
// The style sheet, style declarations and list markup of the topic HTML writer.
#include "compile/html_css.h"
#include "compile/text_encoding.h"

#include "compile/topic_switches.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace rv;

// These tests compare the CSS and list tags written for a style with the exact text expected.
// Three small helpers call the writers and return a std::string. The usual pattern is to copy the
// fixture's default style, change a field or two and write the copy against the default, so that
// the expected text holds just the difference. A null base stands for inline styles, where there
// is nothing to differ from.
std::string TextCss(const TFontInfo& s, const TFontInfo* base, bool multiline = false) {
  QByteArray out;
  WriteTextStyleCSS(s, out, base, multiline, false);
  return out.toStdString();
}

// With forList set, the left margin and the first-line indent are left out, since the list tags
// carry those themselves.
std::string ParaCss(const TParaInfo& p, const TParaInfo* base, bool forList = false) {
  QByteArray out;
  WriteParaStyleCSS(p, out, base, false, false, forList);
  return out.toStdString();
}

// With noDefault set, the default styles are written as numbered classes instead of rules for the
// whole page.
std::string Sheet(const TRVStyle& style, bool noDefault = false) {
  QByteArray out;
  TStyleSheetOptions o;
  o.NoDefaultStyle = noDefault;
  WriteStyleSheet(style, out, o);
  return out.toStdString();
}

class HtmlCss : public ::testing::Test {
 protected:
  void SetUp() override {
    // Exactly one style of each kind, so index 0 is the default and a style appended by a test
    // gets index 1.
    style.TextStyles = {TFontInfo()};
    style.ParaStyles = {TParaInfo()};
  }
  // ListMarkup switches this global on. Resetting it here keeps the other tests left-to-right even
  // when that one stops early.
  void TearDown() override { BO_HTML_RTL = false; }
  TRVStyle style;
};

TEST_F(HtmlCss, DefaultStylesBecomeThePageRules) {
  const std::string sheet = Sheet(style);
  EXPECT_NE(sheet.find("body, table /* Font Style */\r\n{\r\n font-size: 10pt;\r\n"), std::string::npos);
  EXPECT_NE(sheet.find("p,ul,ol /* Paragraph Style */\r\n{\r\n text-align: left;\r\n"), std::string::npos);
  // The default styles are already covered by the page rules, so no numbered class may appear for
  // them.
  EXPECT_EQ(sheet.find("rvts"), std::string::npos);
  EXPECT_EQ(sheet.find("rvps"), std::string::npos);
  const std::string noDefault = Sheet(style, true);
  EXPECT_NE(noDefault.find("span.rvts0 /* Font Style */"), std::string::npos);
  EXPECT_NE(noDefault.find(".rvps0 /* Paragraph Style */"), std::string::npos);
  EXPECT_EQ(noDefault.find("body, table"), std::string::npos);
}

TEST_F(HtmlCss, StyleNamesCannotEndTheirComment) {
  style.TextStyles[0].StyleName = QStringLiteral("a */ </style> b");
  const std::string sheet = Sheet(style);
  // The comment end is split by a space and the angle brackets become parentheses, so a style name
  // can close neither the CSS comment nor the style element around it.
  EXPECT_NE(sheet.find("/* a * / (/style) b */"), std::string::npos);
}

TEST_F(HtmlCss, TextStylesAgainstTheDefault) {
  const TFontInfo& normal = style.TextStyles[0];
  TFontInfo bold = normal;
  bold.Style = fsBold;
  EXPECT_EQ(TextCss(bold, &normal), " font-weight: bold;");
  TFontInfo link = bold;
  // A link states its decoration even though the default has none, because browsers underline
  // links on their own.
  link.Jump = true;
  EXPECT_EQ(TextCss(link, &normal), " font-weight: bold; text-decoration: none;");
  TFontInfo sub = normal;
  sub.Size = 12;
  sub.SubSuperScriptType = rvsssSubscript;
  // A subscript is written smaller than its nominal size: 12 points come out as 8.
  EXPECT_EQ(TextCss(sub, &normal), " font-size: 8pt; vertical-align: sub;");
  TFontInfo symbol = normal;
  symbol.FontName = QStringLiteral("symbol");
  EXPECT_EQ(TextCss(symbol, &normal), " font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial', sans-serif;");
  TFontInfo dotted = normal;
  dotted.Style = fsUnderline;
  dotted.UnderlineType = rvutThickDotted;
  dotted.UnderlineColor = clRed;
  // An underline with a kind and colour of its own is drawn as a bottom border, and no
  // text-decoration is written for it.
  EXPECT_EQ(TextCss(dotted, &normal), " border-bottom: dotted 2px #ff0000;");
  TFontInfo big = dotted;
  big.Size = 40;
  big.UnderlineType = rvutThick;
  // The base is the dotted style here, so bold, font and colour drop out. The border is a single
  // property and is repeated whole, red included. Its width follows the font size: 6px for a thick
  // line at 40 points, against 2px at 10.
  EXPECT_EQ(TextCss(big, &dotted), " font-size: 40pt; border-bottom: solid 6px #ff0000;");
  // Inline styles always state their background.
  EXPECT_EQ(TextCss(normal, nullptr), " font-size: 10pt; font-family: 'Arial', sans-serif; font-style: normal; font-weight: normal;"
                                      " color: #000000; background-color: transparent; text-decoration: none;");
}

TEST_F(HtmlCss, FontNamesCannotLeaveTheirQuotes) {
  TFontInfo odd = style.TextStyles[0];
  odd.FontName = QStringLiteral("Evil'; } </style><script>");
  // Quotes, semicolons, braces and angle brackets are dropped and the rest is kept. The two spaces
  // are those that stood on either side of the closing brace.
  EXPECT_EQ(TextCss(odd, &style.TextStyles[0]), " font-family: 'Evil  /stylescript', sans-serif;");
}

// A reader without the named font draws the text in a face of the same kind:
// every font named is followed by its generic family.
TEST_F(HtmlCss, EveryFontNamedIsFollowedByItsGenericFamily) {
  const struct {
    const char* font;
    const char* css;
  } cases[] = {
      {"Arial", " font-family: 'Arial', sans-serif;"},
      {"Verdana", " font-family: 'Verdana', sans-serif;"},
      {"Times New Roman", " font-family: 'Times New Roman', serif;"},
      {"Georgia", " font-family: 'Georgia', serif;"},
      {"Liberation Serif", " font-family: 'Liberation Serif', serif;"},
      {"DejaVu Sans", " font-family: 'DejaVu Sans', sans-serif;"},
      {"Century Gothic", " font-family: 'Century Gothic', sans-serif;"},
      {"Courier New", " font-family: 'Courier New', monospace;"},
      {"DejaVu Sans Mono", " font-family: 'DejaVu Sans Mono', monospace;"},
      {"Consolas", " font-family: 'Consolas', monospace;"},
  };
  TFontInfo normal = style.TextStyles[0];
  // The base gets a face that is not in the table. Against the fixture's Arial, the Arial case
  // would be no difference and write nothing.
  normal.FontName = QStringLiteral("Some Other Face");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    TFontInfo font = normal;
    font.FontName = QString::fromLatin1(c.font);
    EXPECT_EQ(TextCss(font, &normal), c.css);
  }
  // List markers get their font through a different function, which has to add the generic family
  // too.
  TRVMarkerFont marker;
  marker.Name = QStringLiteral("Courier New");
  EXPECT_NE(MarkerFontToCss(marker, true).indexOf("font-family: 'Courier New', monospace;"), -1);
}

TEST_F(HtmlCss, HoverRules) {
  TFontInfo link = style.TextStyles[0];
  link.Jump = true;
  style.TextStyles.append(link);
  // A link alone gives no hover rule; a hover colour has to be set somewhere first.
  EXPECT_EQ(Sheet(style).find(":hover"), std::string::npos);
  // The colour of the whole style sheet serves links that have none of their own. Once the text
  // style sets blue below, its own colour wins.
  style.HoverColor = clRed;
  EXPECT_NE(Sheet(style).find("a.rvts1:hover { color: #ff0000; }"), std::string::npos);
  style.TextStyles[1].HoverColor = clBlue;
  style.TextStyles[1].HoverEffects = rvheUnderline;
  EXPECT_NE(Sheet(style).find("a.rvts1:hover { color: #0000ff; text-decoration: underline; }"), std::string::npos);
}

TEST_F(HtmlCss, ParagraphStyles) {
  const TParaInfo& normal = style.ParaStyles[0];
  struct Spacing { int percent; const char* css; };
  // A spacing of 0 or less (a damaged page) is written as single spacing, never as line-height 0.
  const Spacing spacings[] = {{150, " line-height: 1.50;"}, {105, " line-height: 1.05;"}, {100, ""}, {0, ""}, {-20, ""}};
  for (const auto& s : spacings) {
    SCOPED_TRACE(s.percent);
    TParaInfo p = normal;
    p.LineSpacing = s.percent;
    EXPECT_EQ(ParaCss(p, &normal), s.css);
  }
  TParaInfo boxed = normal;
  boxed.Border.Style = rvbSingle;
  boxed.Border.Width = 1;
  boxed.Border.BorderOffsets = {4, 4, 4, 4};
  boxed.LeftIndent = 20;
  boxed.Border.VisibleBorders = rvbAll & ~rvbTop;
  // Padding is taken off the margins so that the text stays at its indent and the frame grows
  // outwards: 20 - 4 = 16 on the left, 0 - 4 = -4 on the other sides. The hidden top border is
  // switched off after the rule for all four sides, which would otherwise bring it back.
  EXPECT_EQ(ParaCss(boxed, &normal),
            " border-color: #000000; border-style: solid; border-width: 1px; border-top: none;"
            " padding: 4px 4px 4px 4px; margin: -4px -4px -4px 16px;");
  // The other way round, a plain paragraph over a boxed default has to cancel border, padding and
  // margins explicitly.
  EXPECT_EQ(ParaCss(normal, &boxed), " border: none; padding: 0px 0px 0px 0px; margin: 0px 0px 0px 0px;");
  TParaInfo list = normal;
  list.SpaceBefore = 3;
  list.FirstIndent = -10;
  // Of the spacing and the -10 first-line indent, only the spacing is written for a list
  // paragraph.
  EXPECT_EQ(ParaCss(list, &normal, true), " margin-top: 3px; margin-right: 0px; margin-bottom: 0px;");
  TParaInfo keep = normal;
  keep.Options = rvpaoKeepWithNext | rvpaoNoWrap;
  keep.Alignment = rvaJustify;
  EXPECT_EQ(ParaCss(keep, &normal), " text-align: justify; white-space: nowrap; page-break-after: avoid;");
}

TEST_F(HtmlCss, ListMarkup) {
  // Level 0 has its marker 24 to the left of the text. Level 2 has it at 70, to the right of the
  // text's indent of 60, which gives the other marker position.
  TRVListInfo list;
  TRVListLevel level0;
  level0.LeftIndent = 24;
  level0.MarkerIndent = 0;
  level0.FirstIndent = -24;
  TRVListLevel level1 = level0;
  level1.ListType = rvlstUpperAlpha;
  level1.LeftIndent = 48;
  TRVListLevel level2 = level1;
  level2.ListType = rvlstDecimal;
  level2.LeftIndent = 60;
  level2.MarkerIndent = 70;
  list.Levels = {level0, level1, level2};
  // Two equal lists, so that a change of list can be told only by its index.
  style.ListStyles = {list, list};

  QByteArray out;
  WriteListOpenTag(list, 0, out, true);
  EXPECT_EQ(out, QByteArray("<ul style=\"text-indent: -24px; margin-left: 24px; list-style-position: outside;\">"));
  out.clear();
  WriteListOpenTag(list, 2, out, true);
  // The tags are nested, so the margin counts from the level above: 60 - 48 = 12. The text indent
  // is the marker's distance from the text, 70 - 60 = 10, and a marker that is not left of the
  // text is placed inside.
  EXPECT_EQ(out, QByteArray("<ol style=\"text-indent: 10px; margin-left: 12px; list-style-position: inside;\">"));
  out.clear();
  WriteListOpenTag(list, 1, out, false);
  // Without the CSS the tag keeps only the numbering type.
  EXPECT_EQ(out, QByteArray("<ol type=\"A\">"));

  EXPECT_EQ(GetListLevelTextCSS(level0), QByteArray("text-indent: -24px; padding-left: 24px; margin-left: 0px;"));
  // Here nothing is nested, so the margin is the full 60.
  EXPECT_EQ(GetListLevelTextCSS(level2), QByteArray("text-indent: 10px; margin-left: 60px;"));
  BO_HTML_RTL = true;
  // Right-to-left output moves padding and margin to the right-hand side; the numbers stay the
  // same.
  EXPECT_EQ(GetListLevelTextCSS(level0), QByteArray("text-indent: -24px; padding-right: 24px; margin-right: 0px;"));

  // The arguments are the list index and the level, so deep is the third level of list 0.
  const TRVMarkerItemInfo deep(0, 2), top(0, 0), other(1, 1);
  out.clear();
  WriteListTransition(top, out, &deep, false, style);
  // Going from level 2 to level 0 of the same list closes the two inner lists and leaves the outer
  // one open.
  EXPECT_EQ(out, QByteArray("</ol></ol>\r\n"));
  out.clear();
  WriteListTransition(other, out, &deep, false, style);
  // A different list shares nothing with the old one: all three levels are closed and the new list
  // is opened from level 0 down to level 1.
  EXPECT_EQ(out, QByteArray("</ol></ol></ul>\r\n<ul><ol type=\"A\">\r\n"));
  out.clear();
  WriteListTransition(top, out, &top, false, style);
  EXPECT_EQ(out, QByteArray());
  // A level beyond the last one takes the last level; a missing list has none.
  EXPECT_EQ(MarkerListLevel(style, 0, 9), &style.ListStyles[0].Levels[2]);
  EXPECT_EQ(MarkerListLevel(style, 5, 0), nullptr);
  EXPECT_EQ(MarkerListLevel(style, -1, 0), nullptr);
}

}  // namespace
}  // namespace zeruzi
