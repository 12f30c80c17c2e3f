// rvstyle_test.cpp
//
// Style equality and merging of one sheet into another in both modes.
#include "platform/richview/rvstyle.h"

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

// Builds a style that differs from the default only in name, style bits and next style, so a
// comparison in the tests turns on just these. A nextStyle of -1 refers to no style in the sheet.
TFontInfo Font(const char* name, quint8 style, int nextStyle = -1) {
  TFontInfo f;
  f.StyleName = QString::fromLatin1(name);
  f.Style = style;
  f.NextStyleNo = nextStyle;
  return f;
}

TEST(Styles, MasterEqualityIgnoresWhatMasterStylesDoNotCarry) {
  TFontInfo a = Font("a", fsBold);
  TFontInfo b = Font("b", fsBold);
  b.HoverColor = clRed;
  b.Protection = rvprModifyProtect;
  // The names differ as well, yet the master comparison passes; the full one fails because of the
  // hover colour and protection.
  EXPECT_TRUE(SameTextStyle(a, b, rvscMaster));
  EXPECT_FALSE(SameTextStyle(a, b, rvscFull));
  b = a;
  b.StyleName = QStringLiteral("other");
  b.Standard = false;
  EXPECT_TRUE(SameTextStyle(a, b, rvscFull));
  // The font name counts even in the master comparison, the more lenient of the two.
  b.FontName = QStringLiteral("arial");
  EXPECT_FALSE(SameTextStyle(a, b, rvscMaster));
}

TEST(Styles, MergeAndMapModes) {
  TRVStyle source;
  source.ResetStyles();
  source.AddTextStyle(Font("Bold", fsBold));            // 1: equal to target 1, same name
  source.AddTextStyle(Font("Italic", fsItalic, 1));     // 2: new; next style refers to source 1
  source.AddTextStyle(Font("Bold", fsBold | fsItalic));  // 3: name of target 1, other look

  struct Case {
    const char* name;
    TRVStyleMergeMode mode;
    QVector<int> textMap;
    int textCount;
  };
  // Source 2 has no counterpart in the target, so mapping falls back to 0. Source 3 looks
  // different but shares the name "Bold", so it maps to 1; merging appends both, 2 + 2 = 4.
  const Case cases[] = {
      {"merge appends what differs", rvsmMerge, {0, 1, 2, 3}, 4},
      {"map never appends", rvsmMap, {0, 1, 0, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRVStyle target;
    target.AddTextStyle(Font("Bold", fsBold));
    QVector<int> textMap, paraMap, listMap;
    target.MergeStyles(source, c.mode, textMap, paraMap, listMap);
    EXPECT_EQ(textMap, c.textMap);
    EXPECT_EQ(target.TextStyles.size(), c.textCount);
    EXPECT_EQ(paraMap, QVector<int>{0});
    // Only merging creates a style 2 to look at.
    if (c.mode == rvsmMerge) {
      EXPECT_EQ(target.TextStyles[2].StyleName, QStringLiteral("Italic"));
      EXPECT_EQ(target.TextStyles[2].NextStyleNo, 1);  // translated through the map
    }
  }
}

}  // namespace
}  // namespace zeruzi::rv
