// rvstyle_sample.cpp
#include "platform/richview/rvstyle_sample.h"

namespace zeruzi::rv {

// Builds a ready-made sheet whose table positions are the style numbers callers use, so the order
// of the additions matters and a new style belongs at the end of its table. Derived styles start
// as copies of a plain one and override a few fields. The caller owns the result.
std::unique_ptr<TRVStyle> SampleStyleSheet(TColor headingColour) {
  auto style = std::make_unique<TRVStyle>();
  TFontInfo normal;
  normal.StyleName = QStringLiteral("Normal text");
  normal.FontName = QStringLiteral("Arial");
  normal.Size = 10;
  normal.Color = clBlack;
  // Assigning the list replaces whatever the new sheet starts with, so normal is index 0 and the
  // later appends become 1, 2 and 3.
  style->TextStyles = {normal};
  TFontInfo heading = normal;
  heading.StyleName = QStringLiteral("Heading");
  heading.Size = 14;
  heading.Style = fsBold;
  heading.Color = headingColour;
  style->TextStyles.append(heading);
  TFontInfo link = normal;
  link.StyleName = QStringLiteral("Hyperlink");
  link.Jump = true;
  link.Color = clBlue;
  link.Style = fsUnderline;
  style->TextStyles.append(link);
  TFontInfo bold = normal;
  bold.StyleName = QStringLiteral("Bold");
  bold.Style = fsBold;
  style->TextStyles.append(bold);
  TParaInfo para;
  para.StyleName = QStringLiteral("Paragraph");
  para.SpaceAfter = 6;
  style->ParaStyles = {para};
  TParaInfo headingPara = para;
  headingPara.StyleName = QStringLiteral("Heading paragraph");
  headingPara.SpaceBefore = 6;
  style->ParaStyles.append(headingPara);
  TRVListInfo bullets;
  bullets.StyleName = QStringLiteral("Bullets");
  TRVListLevel bullet;
  bullet.ListType = rvlstBullet;
  bullet.FormatString = QString(QChar(0x2022));
  // No hanging indent: browsers put the marker outside the text, as the editor does.
  bullet.LeftIndent = 24;
  bullet.FirstIndent = 0;
  bullets.Levels = {bullet};
  style->AddListStyle(bullets);
  TRVListInfo numbers;
  numbers.StyleName = QStringLiteral("Numbers");
  // Copied after the indents are set, so numbers share LeftIndent 24 and FirstIndent 0.
  TRVListLevel number = bullet;
  number.ListType = rvlstDecimal;
  number.FormatString = QStringLiteral("%0:s.");
  numbers.Levels = {number};
  style->AddListStyle(numbers);
  return style;
}

}  // namespace zeruzi::rv
