// rvattributes.h
//
// The common core of the formatting actions: the text and paragraph
// attributes of a selection, as records whose fields are valid only where
// every selected item agrees, and the conversions that apply chosen fields to
// every style of the selection (each style is copied, the valid fields set,
// and the result found among the equal styles or appended, not standard).
#pragma once

#include "platform/richview/richviewedit.h"

namespace zeruzi::rv {

// Fields of a text style the attribute records carry, one bit each.
using TRVFontInfoProperties = quint32;
enum : quint32 {
  rvfiFontName = 1u << 0, rvfiSize = 1u << 1, rvfiCharset = 1u << 2, rvfiBold = 1u << 3, rvfiItalic = 1u << 4,
  rvfiUnderline = 1u << 5, rvfiStrikeOut = 1u << 6, rvfiOverline = 1u << 7, rvfiAllCaps = 1u << 8,
  rvfiVShift = 1u << 9, rvfiColor = 1u << 10, rvfiBackColor = 1u << 11, rvfiJump = 1u << 12,
  rvfiHoverColor = 1u << 13, rvfiHoverBackColor = 1u << 14, rvfiJumpCursor = 1u << 15,
  rvfiUnderlineType = 1u << 16, rvfiUnderlineColor = 1u << 17, rvfiCharScale = 1u << 18,
  rvfiCharSpacing = 1u << 19, rvfiSubSuperScript = 1u << 20, rvfiHoverUnderline = 1u << 21,
  rvfiAll = (1u << 22) - 1
};

// Fields of a paragraph style the attribute records carry.
using TRVParaInfoProperties = quint32;
enum : quint32 {
  rvpiAlignment = 1u << 0, rvpiFirstIndent = 1u << 1, rvpiLeftIndent = 1u << 2, rvpiRightIndent = 1u << 3,
  rvpiSpaceBefore = 1u << 4, rvpiSpaceAfter = 1u << 5, rvpiLineSpacing = 1u << 6, rvpiBorder = 1u << 7,
  rvpiBackground = 1u << 8, rvpiKeepLinesTogether = 1u << 9, rvpiKeepWithNext = 1u << 10, rvpiBiDiMode = 1u << 11,
  rvpiTabs = 1u << 12,
  rvpiAll = (1u << 13) - 1
};

// Fields of a paragraph's border and background, one bit each; the side
// bits of offsets, visible sides and padding run left, top, right, bottom.
using TRVParaBorderProperties = quint32;
enum : quint32 {
  rvpbWidth = 1u << 0, rvpbColor = 1u << 1, rvpbStyle = 1u << 2, rvpbInternalWidth = 1u << 3,
  rvpbOffsetLeft = 1u << 4,   // then top, right, bottom
  rvpbSideLeft = 1u << 8,     // then top, right, bottom
  rvpbBackColor = 1u << 12,
  rvpbPaddingLeft = 1u << 13,  // then top, right, bottom
  rvpbAllBorder = (1u << 17) - 1
};

struct TRVTextAttributes {
  TRVFontInfoProperties ValidProperties = 0;
  TFontInfo Font;
};

struct TRVParaAttributes {
  TRVParaInfoProperties ValidProperties = 0;
  TParaInfo Para;
  // Tab stops. Read from a selection, Para.Tabs holds the stops every
  // selected paragraph has (same position, alignment and leader), valid
  // unless the style sheet writes tabs as spaces. Applied, all stops (with
  // DeleteAllTabs) or the stops at DeletedTabs go first, then Para.Tabs
  // are added, each replacing a stop at its position.
  QVector<int> DeletedTabs;
  bool DeleteAllTabs = false;
};

// The border and background of the selected paragraphs, each field valid
// only where every selected paragraph agrees.
struct TRVParaBorderAttributes {
  TRVParaBorderProperties ValidProperties = 0;
  TRVBorder Border;
  TRVBackgroundRect Background;
};

// Side i (0 left, 1 top, 2 right, 3 bottom) of a four-sided value.
int& RVSide(TRVRect4& r, int i);
int RVSide(const TRVRect4& r, int i);
// The width a border takes from the text side to its outer edge: none 0,
// single W, double 2W + I, triple 3W + 2I, thick inside or outside 3W + I
// (W the width, I the internal width).
int RVBorderTotalWidth(const TRVBorder& border);

// Text styles of the selected text items (the current style when nothing is
// selected), in first-seen order.
QVector<int> SelectedTextStyles(TCustomRichViewEdit& edit);
// Paragraph styles of the selected paragraphs (the caret's paragraph when
// nothing is selected).
QVector<int> SelectedParaStyles(TCustomRichViewEdit& edit);

TRVTextAttributes GetSelectionTextAttributes(TCustomRichViewEdit& edit);
TRVParaAttributes GetSelectionParaAttributes(TCustomRichViewEdit& edit);
TRVParaBorderAttributes GetSelectionParaBorder(TCustomRichViewEdit& edit);

// The style a text style becomes with the valid fields of attrs set.
int ConvertTextStyle(TRVStyle& style, int styleNo, const TRVTextAttributes& attrs);
int ConvertParaStyle(TRVStyle& style, int paraNo, const TRVParaAttributes& attrs);
// The valid border and background fields set; then, with a border drawn, each
// indent and space raised to the border's total width - 1 plus its offset on
// that side, and to at least the background's padding on that side.
int ConvertParaBorder(TRVStyle& style, int paraNo, const TRVParaBorderAttributes& attrs);

// Editing operations (one undo step); false when refused or nothing applies.
bool ApplyTextAttributes(TCustomRichViewEdit& edit, const TRVTextAttributes& attrs);
bool ApplyParaAttributes(TCustomRichViewEdit& edit, const TRVParaAttributes& attrs);
bool ApplyParaBorderAttributes(TCustomRichViewEdit& edit, const TRVParaBorderAttributes& attrs);

}  // namespace zeruzi::rv
