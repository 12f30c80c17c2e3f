// dcstate_test.cpp
#include "platform/metafile/dcstate.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

TEST(TDcStateStack, RestoreRelativeAbsoluteAndMissingLevels) {
  TDcStateStack stack;
  stack.Current.textColor = 1;
  stack.SaveDC();
  stack.Current.textColor = 2;
  stack.SaveDC();
  stack.Current.textColor = 3;
  // A negative level counts back from the latest save, so -1 undoes the second SaveDC and leaves
  // one level.
  EXPECT_TRUE(stack.RestoreDC(-1));
  EXPECT_EQ(stack.Current.textColor, 2u);
  // A level that does not exist is refused and leaves the current state alone.
  EXPECT_FALSE(stack.RestoreDC(5));
  EXPECT_EQ(stack.Current.textColor, 2u);
  // A positive level is absolute: 1 is the first save, and restoring it empties the stack.
  EXPECT_TRUE(stack.RestoreDC(1));
  EXPECT_EQ(stack.Current.textColor, 1u);
  EXPECT_EQ(stack.Depth(), 0);
}

TEST(TextExtent, WidthGrowsWithTextAndHeightWithSize) {
  TLogFont font;
  font.faceName = QStringLiteral("Arial");
  font.height = -16;
  const QSizeF a = TextExtent(font, QStringLiteral("A"));
  const QSizeF w = TextExtent(font, QStringLiteral("WW"));
  EXPECT_GT(a.width(), 5);
  EXPECT_GT(w.width(), a.width());
  font.height = -32;
  // Doubling the size should about double the height; 1.5 leaves room for rounding.
  EXPECT_GT(TextExtent(font, QStringLiteral("A")).height(), a.height() * 1.5);
}

}  // namespace
}  // namespace zeruzi
