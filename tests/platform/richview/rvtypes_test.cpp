// rvtypes_test.cpp
//
// Colour values: names both ways, system colours resolved from the fixed
// table, the Qt boundary, and charsets to code pages.
#include "platform/richview/rvtypes.h"

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

// Reads each text as a colour and writes the value back in its preferred form, so input in another
// case or in decimal returns as a name or as hex: 16750950 is $00FF9966. The signed -16777211 is
// 0xFF000005 as 32 bits, which is clWindow.
TEST(Colors, NamesBothWays) {
  struct Case {
    const char* text;
    bool ok;
    TColor value;
    const char* written;
  };
  const Case cases[] = {
      {"clRed", true, 0x0000FF, "clRed"},          {"CLWINDOWTEXT", true, clWindowText, "clWindowText"},
      {"clNone", true, clNone, "clNone"},          {"clMenuBar", true, 0xFF00001E, "clMenuBar"},
      {"$00123456", true, 0x123456, "$00123456"},  {"16750950", true, 16750950, "$00FF9966"},
      {"-16777211", true, clWindow, "clWindow"},   {"clNoSuchColour", false, 0, nullptr},
      {"$", false, 0, nullptr},                    {"12abc", false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TColor color = 0xDEAD;
    EXPECT_EQ(NameToColor(QString::fromLatin1(c.text), color), c.ok);
    // A refused text has neither a value nor a written form to compare; its null pointer must not
    // reach the check below.
    if (!c.ok) continue;
    EXPECT_EQ(color, c.value);
    EXPECT_EQ(ColorToName(color), QString::fromLatin1(c.written));
  }
}

TEST(Colors, QtBoundaryResolvesSystemColoursFromTheFixedTable) {
  EXPECT_EQ(TColorToQColor(clWindowText), QColor(0, 0, 0));
  EXPECT_EQ(TColorToQColor(clBtnFace), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(TColorToQColor(clHighlight), QColor(0x00, 0x78, 0xD7));
  EXPECT_EQ(TColorToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_FALSE(TColorToQColor(clNone).isValid());
  // The second argument is what clNone turns into; without it the colour is invalid.
  EXPECT_EQ(TColorToQColor(clNone, Qt::white), QColor(Qt::white));
  // Red is in the lowest byte, so the order of the bytes turns round.
  EXPECT_EQ(QColorToTColor(QColor(0x12, 0x34, 0x56)), TColor(0x563412));
}

TEST(Charsets, CodePages) {
  EXPECT_EQ(CharsetToCodePage(ANSI_CHARSET, 1250), 1252);
  // Only the default charset takes the code page passed in; ANSI above ignores it.
  EXPECT_EQ(CharsetToCodePage(DEFAULT_CHARSET, 1250), 1250);
  EXPECT_EQ(CharsetToCodePage(204, 0), 1251);
  EXPECT_EQ(CharsetToCodePage(128, 0), 932);
  EXPECT_EQ(CharsetToCodePage(SYMBOL_CHARSET, 0), 0);
  // The euro sign is byte 0x80 in 1252, and a character the page lacks becomes "?".
  EXPECT_EQ(RVToCodePage(QStringLiteral("a€\u4E00"), 1252), QByteArray("a\x80?"));
  EXPECT_EQ(RVFromCodePage(QByteArray("\xC0\xE9"), 1251), QStringLiteral("Ай"));
}

}  // namespace
}  // namespace zeruzi::rv
