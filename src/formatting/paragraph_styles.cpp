// paragraph_styles.cpp
#include "formatting/paragraph_styles.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {

rv::TRVAlignment EditorAlignment(int rowAlignment) {
  switch (rowAlignment) {
    case 1: return rv::rvaCenter;
    case 2: return rv::rvaRight;
    case 3: return rv::rvaJustify;
    default: return rv::rvaLeft;
  }
}

// The inverse of EditorAlignment for 0 to 3, so a style read into a form and written back keeps
// its alignment. Any alignment not named here comes back as 0.
int RowAlignment(rv::TRVAlignment alignment) {
  switch (alignment) {
    case rv::rvaCenter: return 1;
    case rv::rvaRight: return 2;
    case rv::rvaJustify: return 3;
    default: return 0;
  }
}

// Flattens the style into plain numbers and flags, the mirror of WriteParaRow: a field added to
// one must be added to the other, or it is lost between form and style. The Border values come
// from the border's offsets, the Pad values from the background's.
TParaStyleRow ParaRowFromStyle(const rv::TParaInfo& s) {
  TParaStyleRow r;
  r.Alignment = RowAlignment(s.Alignment);
  r.SpaceBefore = s.SpaceBefore;
  r.SpaceAfter = s.SpaceAfter;
  r.LineSpacing = s.LineSpacing;
  r.LeftIndent = s.LeftIndent;
  r.RightIndent = s.RightIndent;
  r.FirstIndent = s.FirstIndent;
  r.BorderStyle = int(s.Border.Style);
  r.BorderColor = int(s.Border.Color);
  r.BorderWidth = s.Border.Width;
  r.BorderInternalWidth = s.Border.InternalWidth;
  r.BorderVisibleLeft = s.Border.VisibleBorders & rv::rvbLeft;
  r.BorderVisibleTop = s.Border.VisibleBorders & rv::rvbTop;
  r.BorderVisibleRight = s.Border.VisibleBorders & rv::rvbRight;
  r.BorderVisibleBottom = s.Border.VisibleBorders & rv::rvbBottom;
  r.BorderLeft = s.Border.BorderOffsets.Left;
  r.BorderTop = s.Border.BorderOffsets.Top;
  r.BorderRight = s.Border.BorderOffsets.Right;
  r.BorderBottom = s.Border.BorderOffsets.Bottom;
  r.BackgroundColor = int(s.Background.Color);
  r.PadLeft = s.Background.BorderOffsets.Left;
  r.PadTop = s.Background.BorderOffsets.Top;
  r.PadRight = s.Background.BorderOffsets.Right;
  r.PadBottom = s.Background.BorderOffsets.Bottom;
  return r;
}

void WriteParaRow(const TParaStyleRow& r, rv::TParaInfo& s) {
  s.Alignment = EditorAlignment(r.Alignment);
  s.SpaceBefore = r.SpaceBefore;
  s.SpaceAfter = r.SpaceAfter;
  s.LineSpacing = r.LineSpacing;
  s.LeftIndent = r.LeftIndent;
  s.RightIndent = r.RightIndent;
  s.FirstIndent = r.FirstIndent;
  // A number outside 0 to 5 leaves the border style that was there, instead of being cast to the
  // enumeration.
  if (r.BorderStyle >= 0 && r.BorderStyle <= 5) s.Border.Style = rv::TRVBorderStyle(r.BorderStyle);
  s.Border.Color = rv::TColor(r.BorderColor);
  s.Border.Width = r.BorderWidth;
  s.Border.InternalWidth = r.BorderInternalWidth;
  // The whole mask is rebuilt from the four flags, so a side whose flag is off loses its bit: left
  // and bottom alone give rvbLeft | rvbBottom.
  s.Border.VisibleBorders = quint8((r.BorderVisibleLeft ? rv::rvbLeft : 0) | (r.BorderVisibleTop ? rv::rvbTop : 0) |
                                   (r.BorderVisibleRight ? rv::rvbRight : 0) |
                                   (r.BorderVisibleBottom ? rv::rvbBottom : 0));
  s.Border.BorderOffsets = {r.BorderLeft, r.BorderTop, r.BorderRight, r.BorderBottom};
  s.Background.Color = rv::TColor(r.BackgroundColor);
  s.Background.BorderOffsets = {r.PadLeft, r.PadTop, r.PadRight, r.PadBottom};
}

// The style is taken by value, so clearing Standard changes only this copy and not the caller's
// style.
int ApplyNewParagraphStyle(rv::TCustomRichViewEdit& edit, rv::TParaInfo style) {
  rv::TRVStyle* table = edit.Style();
  if (!table || edit.ReadOnly) return -1;
  style.Standard = false;
  const int paraNo = table->AddParaStyle(style);
  // The style goes into the table of edit but is applied by the innermost editor, such as that of
  // a table cell. Both must use the same table for paraNo to mean the same style.
  rv::TCustomRichViewEdit* target = rv::RVInnermostEditor(&edit);
  if (!target || !target->ApplyParaStyle(paraNo)) {
    // Takes the new style out again, so a refused call leaves no unused entry behind. This counts
    // on AddParaStyle having put it last.
    table->ParaStyles.removeLast();
    return -1;
  }
  return paraNo;
}

namespace {

// Walks the items and calls itself for each table cell, stopping at the first link. The style
// passed in must be the table that the data's style numbers refer to.
bool HoldsLinks(const rv::TCustomRVData& data, const rv::TRVStyle& style) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (!item) continue;
    if (item->IsText()) {
      const int no = item->StyleNo();
      // The number is checked against the table before it is used as an index, so an item with a
      // negative or too large number counts as no link.
      if (no >= 0 && no < style.TextStyles.size() && style.TextStyles[no].Jump) return true;
    } else if (const auto* table = dynamic_cast<const rv::TRVTableItemInfo*>(item)) {
      for (const rv::TRVTableCellData* cell : table->MainCells())
        if (cell && HoldsLinks(*cell, style)) return true;
    }
  }
  return false;
}

}  // namespace

namespace {

bool SelectedLinks(rv::TCustomRichViewEdit* edit) {
  if (!edit || !edit->SelectionExists() || !edit->Style()) return false;
  // The selection is copied into a document of its own, so HoldsLinks can walk whole items and
  // need not know where the selection starts and ends.
  const std::unique_ptr<rv::TRichView> copy = edit->CreateSelectionDocument();
  // The numbers in the copy belong to the copy's style table, so that one is used when there is
  // one, and the editor's otherwise.
  return copy && HoldsLinks(*copy->RVData(), copy->Style() ? *copy->Style() : *edit->Style());
}

}  // namespace

bool SelectionHoldsLinks(rv::TCustomRichViewEdit& edit) {
  // A selection running into a table belongs to the editor of the document;
  // one inside a cell to the cell's editor.
  rv::TCustomRichViewEdit* top = edit.TopLevelEditor() ? edit.TopLevelEditor() : &edit;
  rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&edit);
  // The inner editor is asked only when it is a different one, which saves copying the same
  // selection twice.
  return SelectedLinks(top) || (inner != top && SelectedLinks(inner));
}

int ApplyStyleBoxChoice(rv::TCustomRichViewEdit& edit, const QStringList& styleNames, const QString& caption,
                        TStyleKind kind, const std::function<bool()>& linksAgreed) {
  rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&edit);
  const rv::TRVStyle* table = inner ? inner->Style() : nullptr;
  if (!inner || !table) return -1;
  // Without a callback, consent is taken as given. It is asked only for text styles, and for a
  // named one only after the style was found, so nobody is asked about a choice that cannot be
  // carried out.
  const auto agreed = [&] { return !linksAgreed || linksAgreed(); };
  if (kind == TStyleKind::DefaultText) {
    if (!agreed()) return -1;
    inner->ApplyTextStyle(0);
    return 0;
  }
  if (kind == TStyleKind::DefaultParagraph) {
    inner->ApplyParaStyle(0);
    return 0;
  }
  QString styleName;
  for (const QString& line : styleNames) {
    // The line is split at its first "=", so a style name may hold one itself: "5=a=b" has the id
    // "5" and the caption "a=b". Lines without "=" are passed over, and of two lines with the same
    // caption the first wins.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0 && line.mid(eq + 1) == caption) {
      styleName = line.left(eq);
      break;
    }
  }
  if (styleName.isEmpty()) return -1;
  const bool text = kind == TStyleKind::Text;
  const int count = text ? int(table->TextStyles.size()) : int(table->ParaStyles.size());
  int no = -1;
  // The editor's table carries the StyleID as its StyleName, so the id is compared here and not
  // the caption. The loop ends at the first match because no is then no longer negative.
  for (int i = 0; i < count && no < 0; ++i)
    if ((text ? table->TextStyles[i].StyleName : table->ParaStyles[i].StyleName) == styleName) no = i;
  if (no < 0) return -1;
  if (text) {
    if (!agreed()) return -1;
    inner->ApplyTextStyle(no);
  } else {
    inner->ApplyParaStyle(no);
  }
  return no;
}

}  // namespace zeruzi
