// colors_test.cpp
#include "platform/sys/colors.h"

#include <gtest/gtest.h>

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Checks the conversions between TColor, HTML text and QColor. A TColor keeps red in its lowest
// byte, so 0x123456 is red 56, green 34, blue 12 and reads #563412; values with FF in the top byte
// are looked up as system colours first.
TEST(Colors, HtmlTexts) {
  struct Case { TColor color; QString html; };
  const Case cases[] = {{0x0000FF, u"#FF0000"_s}, {0x00FF00, u"#00FF00"_s}, {0xFF0000, u"#0000FF"_s},
                        {0x123456, u"#563412"_s}, {0, u"#000000"_s},
                        {TColor(0xFF000005), u"#FFFFFF"_s},   // window
                        {TColor(0xFF000012), u"#000000"_s}};  // button text
  for (const auto& c : cases) EXPECT_EQ(ColorToHtml(c.color), c.html) << c.color;
}

// The "#" is optional and case does not matter, but there must be exactly six hex digits. Other
// text gives 0, the same value as black.
TEST(Colors, HtmlToColor) {
  struct Case { QString text; TColor color; };
  const Case cases[] = {{u"#FF0000"_s, 0x0000FF}, {u"FF0000"_s, 0x0000FF}, {u"#563412"_s, 0x123456},
                        {u"#ff0000"_s, 0x0000FF}, {u"xyz"_s, 0},            {QString(), 0},
                        {u"#FF00"_s, 0},          {u"#GG0000"_s, 0},       {u"#FF00000"_s, 0}};
  for (const auto& c : cases) EXPECT_EQ(HtmlColorToColor(c.text), c.color) << c.text.toStdString();
}

TEST(Colors, QColorRoundTrip) {
  EXPECT_EQ(TColorToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(QColorToTColor(QColor(255, 0, 0)), 0x0000FF);
  // clNone and an invalid QColor stand for each other in both directions.
  EXPECT_FALSE(TColorToQColor(clNone).isValid());
  EXPECT_EQ(QColorToTColor(QColor()), clNone);
  EXPECT_EQ(TColorToQColor(TColor(0xFF000005)), QColor(Qt::white));
}

}  // namespace
