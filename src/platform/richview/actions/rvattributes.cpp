// rvattributes.cpp
//
// Selection attributes and the style conversions the formatting actions run.
// The conversions go through the editor's own style-conversion operations,
// with the editor's conversion events borrowed for the call and given back.
#include "platform/richview/actions/rvattributes.h"

#include "platform/richview/rvtable.h"

#include <QScopeGuard>

#include <functional>

namespace zeruzi::rv {

namespace {

// Looks the item up by identity, not by content. Gives -1 when the container does not hold it;
// Lift expects a table to be found in its own container.
int IndexOfItem(const TCustomRVData& data, const TCustomRVItemInfo* item) {
  for (int i = 0; i < data.ItemCount(); ++i)
    if (data.GetItem(i) == item) return i;
  return -1;
}

// Runs from data itself outwards to the root, so a search from the front meets the nearest
// container first. SelectedRange relies on that order.
std::vector<TCustomRVData*> Chain(TCustomRVData* data) {
  std::vector<TCustomRVData*> out;
  for (; data; data = data->ParentData()) out.push_back(data);
  return out;
}

// pos lifted into ancestor: the table holding it, before (start) or after (end).
TRVPosition Lift(TRVPosition pos, TCustomRVData* ancestor, bool end) {
  // Each pass climbs one nesting level. From a cell of a table that is item 5 of its parent, a
  // start becomes {parent, 5, 0} and an end {parent, 5, 1}. A position already in ancestor comes
  // back unchanged.
  while (pos.Data && pos.Data != ancestor) {
    TRVTableItemInfo* table = pos.Data->ParentTable();
    // Without an enclosing table there is nothing further to climb to, so the position reached so
    // far is returned even if it is not in ancestor.
    if (!table || !table->Container()) break;
    TCustomRVData* parent = table->Container();
    pos = {parent, IndexOfItem(*parent, table), end ? 1 : 0};
  }
  return pos;
}

// The selection as an item range of one container: [first, last].
bool SelectedRange(TCustomRichViewEdit& edit, TCustomRVData*& data, int& first, int& last) {
  // The anchor is where selecting began, so it comes after the caret in a backward selection. The
  // linear positions below put the two in document order.
  TRVPosition a = edit.AnchorPosition(), c = edit.CaretPosition();
  // On this exit data, first and last keep the caller's values, and the callers fall back on the
  // editor's current style.
  if (!a.Data || !c.Data) return false;
  const TCustomRVData& root = *edit.RVData();
  if (RVPositionToLinear(root, a) > RVPositionToLinear(root, c)) std::swap(a, c);
  // Item numbers compare only within one container. When the ends lie in different ones, such as
  // two cells or a cell and the text around its table, both are lifted into the nearest container
  // that holds them both.
  if (a.Data != c.Data) {
    const auto ca = Chain(a.Data), cc = Chain(c.Data);
    TCustomRVData* common = edit.RVData();
    for (TCustomRVData* d : ca)
      if (std::find(cc.begin(), cc.end(), d) != cc.end()) {
        common = d;
        break;
      }
    a = Lift(a, common, false);
    c = Lift(c, common, true);
  }
  data = a.Data;
  first = a.ItemNo;
  last = c.ItemNo;
  // A bare caret counts as the one item it stands in. It returns before the trimming, which is
  // about the edges of a real selection.
  if (a == c) return true;
  // A selection that starts behind the last character of a text item covers none of it: from the
  // end of item 2 into item 4 the range is 3 to 4. Items other than text are kept.
  if (first < last && a.Offset >= RVItemEndOffset(*data, first) && data->GetItem(first)->IsText()) ++first;
  // An end at offset 0 covers nothing of its item. The test uses the first already moved above, so
  // from the end of item 2 to the start of item 3 the range stays 3 to 3 instead of turning inside
  // out.
  if (last > first && c.Offset == 0) --last;
  return data->ItemCount() > 0;
}

// Keeps the order of first appearance, so the front of the list is the first style met in the
// selection, which the GetSelection functions take as their reference.
void AddUnique(QVector<int>& v, int n) {
  if (!v.contains(n)) v.push_back(n);
}

// A table in the range counts with its whole content, nested tables included, through the
// recursion. Other items that are not text add nothing, so a lone picture leaves out empty.
void CollectTextStyles(const TCustomRVData& data, int first, int last, QVector<int>& out) {
  for (int i = first; i <= last && i < data.ItemCount(); ++i) {
    const TCustomRVItemInfo* item = data.GetItem(i);
    if (item->IsText()) AddUnique(out, item->StyleNo());
    else if (item->Kind() == TRVItemKind::Table)
      for (const TRVTableCellData* cell : static_cast<const TRVTableItemInfo*>(item)->MainCells())
        CollectTextStyles(*cell, 0, cell->ItemCount() - 1, out);
  }
}

void CollectParaStyles(const TCustomRVData& data, int first, int last, QVector<int>& out) {
  // Only an item that starts a paragraph is asked for its style, so a range beginning
  // mid-paragraph first steps back to that start; otherwise its first paragraph would be missed.
  // For an empty container the clamp gives 0 and neither loop touches an item.
  int start = std::clamp(first, 0, std::max(0, data.ItemCount() - 1));
  while (start > 0 && !data.GetItem(start)->IsParaStart()) --start;
  for (int i = start; i <= last && i < data.ItemCount(); ++i) {
    const TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == TRVItemKind::Table) {
      // The paragraphs inside the cells are collected, not the paragraph style of the table item
      // itself.
      for (const TRVTableCellData* cell : static_cast<const TRVTableItemInfo*>(item)->MainCells())
        CollectParaStyles(*cell, 0, cell->ItemCount() - 1, out);
    } else if (item->IsParaStart()) {
      AddUnique(out, item->ParaNo);
    }
  }
}

// Only ever clears the bit, so one disagreement is final whatever styles follow. Comparing each
// style with the first is enough: if all equal the first, they equal one another.
template <typename T>
void Agree(quint32& valid, quint32 bit, const T& a, const T& b) {
  if (!(a == b)) valid &= ~bit;
}

// Text never runs into its border (nor, with padding, out of its background):
// each indent and space is at least the border's total width - 1 plus its
// offset on that side.
void KeepClearOfBorder(TParaInfo& p, bool padding) {
  // The order left, top, right, bottom must match the side numbers of RVSide, as the same index
  // picks the indent and the offset.
  int* room[4] = {&p.LeftIndent, &p.SpaceBefore, &p.RightIndent, &p.SpaceAfter};
  const int total = RVBorderTotalWidth(p.Border);
  for (int i = 0; i < 4; ++i) {
    // A double border of width 1 and internal width 1 is 3 wide; with an offset of 5 the least
    // indent is 3 - 1 + 5 = 7, so 0 becomes 7 and 10 stays. VisibleBorders is not consulted, so a
    // side that is not drawn keeps its room too.
    if (p.Border.Style != rvbNone) *room[i] = std::max(*room[i], total - 1 + RVSide(p.Border.BorderOffsets, i));
    if (padding) *room[i] = std::max(*room[i], RVSide(p.Background.BorderOffsets, i));
  }
}

// The style equal to p: paraNo itself, an existing one, else p appended.
int ParaStyleFor(TRVStyle& style, int paraNo, TParaInfo p) {
  // An unchanged style keeps its own number even when an equal one stands earlier in the list.
  // Searching before appending keeps repeated commands from filling the list with duplicates.
  if (SameParaStyle(p, style.ParaStyles[paraNo], rvscFull)) return paraNo;
  const int found = style.FindParaStyle(p, rvscFull);
  if (found >= 0) return found;
  // p is a copy, so clearing the flag touches only the style about to be appended, not the one it
  // was derived from.
  p.Standard = false;
  return style.AddParaStyle(p);
}

}  // namespace

// The result is never empty: without a selection, or with one holding no text, it is the editor's
// current text style.
QVector<int> SelectedTextStyles(TCustomRichViewEdit& edit) {
  QVector<int> out;
  TCustomRVData* data = nullptr;
  int first = 0, last = 0;
  if (edit.SelectionExists() && SelectedRange(edit, data, first, last)) CollectTextStyles(*data, first, last, out);
  if (out.isEmpty()) out.push_back(edit.CurTextStyleNo());
  const int count = int(edit.Style()->TextStyles.size());
  // The default-style marker becomes 0 and other numbers are forced into the list's range: with 3
  // styles, 7 becomes 2. With no styles at all the result is still 0, so a caller must check for
  // an empty list before indexing.
  for (int& s : out) s = std::clamp(s == rvsDefStyle ? 0 : s, 0, std::max(0, count - 1));
  return out;
}

QVector<int> SelectedParaStyles(TCustomRichViewEdit& edit) {
  QVector<int> out;
  TCustomRVData* data = nullptr;
  int first = 0, last = 0;
  // Needs no selection, unlike the text version: a bare caret yields its item, and
  // CollectParaStyles walks back from there to the paragraph's start. The numbers are returned
  // unclamped, so callers clamp them before indexing.
  if (SelectedRange(edit, data, first, last)) CollectParaStyles(*data, first, last, out);
  if (out.isEmpty()) out.push_back(edit.CurParaStyleNo());
  return out;
}

// Font holds the values of the first style found. A field whose bit is cleared in ValidProperties
// still carries that first value, which then does not hold for the whole selection.
TRVTextAttributes GetSelectionTextAttributes(TCustomRichViewEdit& edit) {
  TRVTextAttributes attrs;
  const QVector<TFontInfo>& styles = edit.Style()->TextStyles;
  const QVector<int> used = SelectedTextStyles(edit);
  if (styles.isEmpty()) return attrs;
  attrs.Font = styles[used.front()];
  quint32 v = rvfiAll;
  for (int s : used) {
    const TFontInfo& a = attrs.Font;
    const TFontInfo& b = styles[s];
    Agree(v, rvfiFontName, a.FontName, b.FontName);
    Agree(v, rvfiSize, a.Size, b.Size);
    Agree(v, rvfiCharset, a.Charset, b.Charset);
    // Flags sharing one field are compared mask by mask. Bold text next to bold italic text thus
    // leaves bold determined and only italic undetermined.
    Agree(v, rvfiBold, a.Style & fsBold, b.Style & fsBold);
    Agree(v, rvfiItalic, a.Style & fsItalic, b.Style & fsItalic);
    Agree(v, rvfiUnderline, a.Style & fsUnderline, b.Style & fsUnderline);
    Agree(v, rvfiStrikeOut, a.Style & fsStrikeOut, b.Style & fsStrikeOut);
    Agree(v, rvfiOverline, a.StyleEx & rvfsOverline, b.StyleEx & rvfsOverline);
    Agree(v, rvfiAllCaps, a.StyleEx & rvfsAllCaps, b.StyleEx & rvfsAllCaps);
    Agree(v, rvfiVShift, a.VShift, b.VShift);
    Agree(v, rvfiColor, a.Color, b.Color);
    Agree(v, rvfiBackColor, a.BackColor, b.BackColor);
    Agree(v, rvfiJump, a.Jump, b.Jump);
    Agree(v, rvfiHoverColor, a.HoverColor, b.HoverColor);
    Agree(v, rvfiHoverBackColor, a.HoverBackColor, b.HoverBackColor);
    Agree(v, rvfiJumpCursor, a.JumpCursor, b.JumpCursor);
    Agree(v, rvfiUnderlineType, a.UnderlineType, b.UnderlineType);
    Agree(v, rvfiUnderlineColor, a.UnderlineColor, b.UnderlineColor);
    Agree(v, rvfiCharScale, a.CharScale, b.CharScale);
    Agree(v, rvfiCharSpacing, a.CharSpacing, b.CharSpacing);
    Agree(v, rvfiSubSuperScript, a.SubSuperScriptType, b.SubSuperScriptType);
    Agree(v, rvfiHoverUnderline, a.HoverEffects & rvheUnderline, b.HoverEffects & rvheUnderline);
  }
  attrs.ValidProperties = v;
  return attrs;
}

TRVParaAttributes GetSelectionParaAttributes(TCustomRichViewEdit& edit) {
  TRVParaAttributes attrs;
  const QVector<TParaInfo>& styles = edit.Style()->ParaStyles;
  if (styles.isEmpty()) return attrs;
  const QVector<int> used = SelectedParaStyles(edit);
  attrs.Para = styles[std::clamp(used.front(), 0, int(styles.size()) - 1)];
  quint32 v = rvpiAll;
  for (int s : used) {
    const TParaInfo& a = attrs.Para;
    const TParaInfo& b = styles[std::clamp(s, 0, int(styles.size()) - 1)];
    Agree(v, rvpiAlignment, a.Alignment, b.Alignment);
    Agree(v, rvpiFirstIndent, a.FirstIndent, b.FirstIndent);
    Agree(v, rvpiLeftIndent, a.LeftIndent, b.LeftIndent);
    Agree(v, rvpiRightIndent, a.RightIndent, b.RightIndent);
    Agree(v, rvpiSpaceBefore, a.SpaceBefore, b.SpaceBefore);
    Agree(v, rvpiSpaceAfter, a.SpaceAfter, b.SpaceAfter);
    // The amount and its type share one bit, so a difference in either leaves both undetermined.
    Agree(v, rvpiLineSpacing, std::pair(a.LineSpacing, a.LineSpacingType), std::pair(b.LineSpacing, b.LineSpacingType));
    Agree(v, rvpiBorder, a.Border, b.Border);
    Agree(v, rvpiBackground, a.Background, b.Background);
    Agree(v, rvpiKeepLinesTogether, a.Options & rvpaoKeepLinesTogether, b.Options & rvpaoKeepLinesTogether);
    Agree(v, rvpiKeepWithNext, a.Options & rvpaoKeepWithNext, b.Options & rvpaoKeepWithNext);
    Agree(v, rvpiBiDiMode, a.BiDiMode, b.BiDiMode);
    // The stops all paragraphs share.
    attrs.Para.Tabs.removeIf([&b](const TRVTabInfo& t) { return !b.Tabs.contains(t); });
  }
  // Tab stops are intersected rather than compared: stops at 50 and 100 in one paragraph and 100
  // and 200 in another leave 100, if those two are equal in full, and the bit stays set. It is
  // dropped only when the style uses a number of spaces per tab.
  if (edit.Style()->SpacesInTab > 0) v &= ~rvpiTabs;
  attrs.ValidProperties = v;
  return attrs;
}

// Returns a reference so that a side can be assigned through it. Any index other than 0 to 2 means
// the bottom.
int& RVSide(TRVRect4& r, int i) {
  switch (i) {
    case 0: return r.Left;
    case 1: return r.Top;
    case 2: return r.Right;
    default: return r.Bottom;
  }
}

// The cast selects the overload above instead of calling this one again. That overload only reads,
// and the value is returned as a copy, so the constant rectangle is not changed.
int RVSide(const TRVRect4& r, int i) { return RVSide(const_cast<TRVRect4&>(r), i); }

// With width 2 and internal width 3, single gives 2, double 7, triple 12 and the two thick styles
// 9, which count three line widths but only one gap.
int RVBorderTotalWidth(const TRVBorder& border) {
  const int w = border.Width, in = border.InternalWidth;
  switch (border.Style) {
    case rvbNone: return 0;
    case rvbSingle: return w;
    case rvbDouble: return 2 * w + in;
    case rvbTriple: return 3 * w + 2 * in;
    case rvbThickInside:
    case rvbThickOutside: return 3 * w + in;
  }
  return 0;
}

TRVParaBorderAttributes GetSelectionParaBorder(TCustomRichViewEdit& edit) {
  TRVParaBorderAttributes attrs;
  const QVector<TParaInfo>& styles = edit.Style()->ParaStyles;
  if (styles.isEmpty()) return attrs;
  const QVector<int> used = SelectedParaStyles(edit);
  // The numbers from SelectedParaStyles may lie outside the list, hence the clamp here and in the
  // loop.
  const TParaInfo& first = styles[std::clamp(used.front(), 0, int(styles.size()) - 1)];
  attrs.Border = first.Border;
  attrs.Background = first.Background;
  quint32 v = rvpbAllBorder;
  for (int s : used) {
    const TRVBorder& a = attrs.Border;
    const TRVBorder& b = styles[std::clamp(s, 0, int(styles.size()) - 1)].Border;
    const TRVBackgroundRect& ba = attrs.Background;
    const TRVBackgroundRect& bb = styles[std::clamp(s, 0, int(styles.size()) - 1)].Background;
    Agree(v, rvpbWidth, a.Width, b.Width);
    Agree(v, rvpbColor, a.Color, b.Color);
    Agree(v, rvpbStyle, a.Style, b.Style);
    Agree(v, rvpbInternalWidth, a.InternalWidth, b.InternalWidth);
    for (int i = 0; i < 4; ++i) {
      // Shifting the left side's flag by i gives the flag of side i. The offset, side and padding
      // flags must therefore each stay consecutive, in the order left, top, right, bottom that
      // RVSide uses.
      Agree(v, rvpbOffsetLeft << i, RVSide(a.BorderOffsets, i), RVSide(b.BorderOffsets, i));
      Agree(v, rvpbSideLeft << i, a.VisibleBorders & (1 << i), b.VisibleBorders & (1 << i));
      Agree(v, rvpbPaddingLeft << i, RVSide(ba.BorderOffsets, i), RVSide(bb.BorderOffsets, i));
    }
    Agree(v, rvpbBackColor, ba.Color, bb.Color);
  }
  attrs.ValidProperties = v;
  return attrs;
}

int ConvertTextStyle(TRVStyle& style, int styleNo, const TRVTextAttributes& attrs) {
  // A number outside the list is treated as style 0. The empty list is caught next, before
  // anything is indexed.
  if (styleNo < 0 || styleNo >= style.TextStyles.size()) styleNo = 0;
  if (style.TextStyles.isEmpty()) return 0;
  // Works on a copy, because other text may use the same style and must keep its look. Only the
  // fields whose bits are set are overwritten.
  TFontInfo f = style.TextStyles[styleNo];
  const TFontInfo& a = attrs.Font;
  const quint32 v = attrs.ValidProperties;
  // Changes just the masked flag: clearing bold in a bold underlined style leaves the underline.
  auto bit = [](quint8& field, quint8 mask, bool on) { field = on ? (field | mask) : (field & ~mask); };
  if (v & rvfiFontName) f.FontName = a.FontName;
  if (v & rvfiSize) f.Size = a.Size;
  if (v & rvfiCharset) f.Charset = a.Charset;
  if (v & rvfiBold) bit(f.Style, fsBold, a.Style & fsBold);
  if (v & rvfiItalic) bit(f.Style, fsItalic, a.Style & fsItalic);
  if (v & rvfiUnderline) bit(f.Style, fsUnderline, a.Style & fsUnderline);
  if (v & rvfiStrikeOut) bit(f.Style, fsStrikeOut, a.Style & fsStrikeOut);
  if (v & rvfiOverline) bit(f.StyleEx, rvfsOverline, a.StyleEx & rvfsOverline);
  if (v & rvfiAllCaps) bit(f.StyleEx, rvfsAllCaps, a.StyleEx & rvfsAllCaps);
  if (v & rvfiVShift) f.VShift = a.VShift;
  if (v & rvfiColor) f.Color = a.Color;
  if (v & rvfiBackColor) f.BackColor = a.BackColor;
  if (v & rvfiJump) f.Jump = a.Jump;
  if (v & rvfiHoverColor) f.HoverColor = a.HoverColor;
  if (v & rvfiHoverBackColor) f.HoverBackColor = a.HoverBackColor;
  if (v & rvfiJumpCursor) f.JumpCursor = a.JumpCursor;
  if (v & rvfiUnderlineType) f.UnderlineType = a.UnderlineType;
  if (v & rvfiUnderlineColor) f.UnderlineColor = a.UnderlineColor;
  if (v & rvfiCharScale) f.CharScale = a.CharScale;
  if (v & rvfiCharSpacing) f.CharSpacing = a.CharSpacing;
  if (v & rvfiSubSuperScript) f.SubSuperScriptType = a.SubSuperScriptType;
  if (v & rvfiHoverUnderline) bit(f.HoverEffects, rvheUnderline, a.HoverEffects & rvheUnderline);
  // If nothing changed, the text keeps its number; otherwise an equal style is reused, and only
  // failing that is a new one appended.
  if (SameTextStyle(f, style.TextStyles[styleNo], rvscFull)) return styleNo;
  const int found = style.FindTextStyle(f, rvscFull);
  if (found >= 0) return found;
  f.Standard = false;
  return style.AddTextStyle(f);
}

int ConvertParaStyle(TRVStyle& style, int paraNo, const TRVParaAttributes& attrs) {
  if (paraNo < 0 || paraNo >= style.ParaStyles.size()) paraNo = 0;
  if (style.ParaStyles.isEmpty()) return 0;
  TParaInfo p = style.ParaStyles[paraNo];
  const TParaInfo& a = attrs.Para;
  const quint32 v = attrs.ValidProperties;
  auto opt = [&](quint16 mask, bool on) { p.Options = on ? (p.Options | mask) : (p.Options & ~mask); };
  if (v & rvpiAlignment) p.Alignment = a.Alignment;
  if (v & rvpiFirstIndent) p.FirstIndent = a.FirstIndent;
  if (v & rvpiLeftIndent) p.LeftIndent = a.LeftIndent;
  if (v & rvpiRightIndent) p.RightIndent = a.RightIndent;
  if (v & rvpiSpaceBefore) p.SpaceBefore = a.SpaceBefore;
  if (v & rvpiSpaceAfter) p.SpaceAfter = a.SpaceAfter;
  if (v & rvpiLineSpacing) {
    p.LineSpacing = a.LineSpacing;
    p.LineSpacingType = a.LineSpacingType;
  }
  if (v & rvpiBorder) p.Border = a.Border;
  if (v & rvpiBackground) p.Background = a.Background;
  if (v & rvpiKeepLinesTogether) opt(rvpaoKeepLinesTogether, a.Options & rvpaoKeepLinesTogether);
  if (v & rvpiKeepWithNext) opt(rvpaoKeepWithNext, a.Options & rvpaoKeepWithNext);
  if (v & rvpiBiDiMode) p.BiDiMode = a.BiDiMode;
  // Comes after the border is copied, so the new border's width counts. It runs only when an
  // indent or space is being set; a border set alone leaves the indents as they are. Background
  // padding is not enforced here.
  if (v & (rvpiLeftIndent | rvpiRightIndent | rvpiSpaceBefore | rvpiSpaceAfter)) KeepClearOfBorder(p, false);
  // Deletion comes before adding, so a position both deleted and added ends up present. From stops
  // at 50, 100 and 200, deleting 100 and adding 50 and 150 gives 50, 150 and 200, with the new
  // settings at 50.
  if (v & rvpiTabs) {
    if (attrs.DeleteAllTabs) p.Tabs.clear();
    else p.Tabs.removeIf([&attrs](const TRVTabInfo& t) { return attrs.DeletedTabs.contains(t.Position); });
    for (const TRVTabInfo& t : a.Tabs) {
      // A new stop replaces the one at the same position, so adding never leaves two stops there.
      p.Tabs.removeIf([&t](const TRVTabInfo& old) { return old.Position == t.Position; });
      p.Tabs.push_back(t);
    }
    // Added stops were put at the end, so the list is brought back into order of position.
    std::sort(p.Tabs.begin(), p.Tabs.end(), [](const TRVTabInfo& x, const TRVTabInfo& y) { return x.Position < y.Position; });
  }
  return ParaStyleFor(style, paraNo, p);
}

int ConvertParaBorder(TRVStyle& style, int paraNo, const TRVParaBorderAttributes& attrs) {
  if (paraNo < 0 || paraNo >= style.ParaStyles.size()) paraNo = 0;
  if (style.ParaStyles.isEmpty()) return 0;
  TParaInfo p = style.ParaStyles[paraNo];
  const quint32 v = attrs.ValidProperties;
  const TRVBorder& b = attrs.Border;
  if (v & rvpbWidth) p.Border.Width = b.Width;
  if (v & rvpbColor) p.Border.Color = b.Color;
  if (v & rvpbStyle) p.Border.Style = b.Style;
  if (v & rvpbInternalWidth) p.Border.InternalWidth = b.InternalWidth;
  if (v & rvpbBackColor) p.Background.Color = attrs.Background.Color;
  for (int i = 0; i < 4; ++i) {
    if (v & (rvpbOffsetLeft << i)) RVSide(p.Border.BorderOffsets, i) = RVSide(b.BorderOffsets, i);
    // Replaces one side's bit and keeps the other three: with all four set (15) and the bottom to
    // be hidden, i = 3 clears 8 and leaves 7.
    if (v & (rvpbSideLeft << i))
      p.Border.VisibleBorders = (p.Border.VisibleBorders & ~(1 << i)) | (b.VisibleBorders & (1 << i));
    if (v & (rvpbPaddingLeft << i)) RVSide(p.Background.BorderOffsets, i) = RVSide(attrs.Background.BorderOffsets, i);
  }
  // Waits until the loop has set the final offsets. It runs whatever properties are valid, so even
  // a mere colour change raises indents and spaces that fall short of the border or padding.
  KeepClearOfBorder(p, true);
  return ParaStyleFor(style, paraNo, p);
}

bool ApplyTextAttributes(TCustomRichViewEdit& edit, const TRVTextAttributes& attrs) {
  if (edit.ReadOnly) return false;
  // The caller's handler is set aside, and the guard puts it back on every way out, exceptions
  // included. The guard is declared after saved and so runs while saved still exists.
  auto saved = std::move(edit.OnStyleConversion);
  const auto restore = qScopeGuard([&] { edit.OnStyleConversion = std::move(saved); });
  TRVStyle& style = *edit.Style();
  // The handler captures locals by reference, so it must not outlive this call; the guard replaces
  // it on return. Converting may append to the style list meanwhile, which is why the style object
  // is held here and not a reference to one of its entries.
  edit.OnStyleConversion = [&](TCustomRichViewEdit*, int styleNo, int, int, int& newStyleNo) {
    newStyleNo = ConvertTextStyle(style, styleNo, attrs);
  };
  return edit.ApplyStyleConversion(0);
}

namespace {

// The shared frame for paragraph attributes and borders, which differ only in convert: it takes a
// paragraph style number and returns the number to use instead. A read-only editor is refused
// before its handler is touched.
bool ConvertSelectedParagraphs(TCustomRichViewEdit& edit, const std::function<int(TRVStyle&, int)>& convert) {
  if (edit.ReadOnly) return false;
  auto saved = std::move(edit.OnParaStyleConversion);
  const auto restore = qScopeGuard([&] { edit.OnParaStyleConversion = std::move(saved); });
  TRVStyle& style = *edit.Style();
  edit.OnParaStyleConversion = [&](TCustomRichViewEdit*, int paraNo, int, int& newParaNo) {
    newParaNo = convert(style, paraNo);
  };
  return edit.ApplyParaStyleConversion(0);
}

}  // namespace

bool ApplyParaAttributes(TCustomRichViewEdit& edit, const TRVParaAttributes& attrs) {
  // attrs is captured by reference, which suffices because the conversion is finished before the
  // call returns.
  return ConvertSelectedParagraphs(edit, [&](TRVStyle& style, int paraNo) { return ConvertParaStyle(style, paraNo, attrs); });
}

bool ApplyParaBorderAttributes(TCustomRichViewEdit& edit, const TRVParaBorderAttributes& attrs) {
  return ConvertSelectedParagraphs(edit,
                                   [&](TRVStyle& style, int paraNo) { return ConvertParaBorder(style, paraNo, attrs); });
}

}  // namespace zeruzi::rv
