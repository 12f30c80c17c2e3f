// rvedit_internal.h
//
// Helpers shared by the editor's source files (richviewedit*.cpp): item
// lookup and splitting, lifting positions out of cells, joining text pieces.
// Not part of the layer's interface.
#pragma once

#include "platform/richview/rvlinear.h"
#include "platform/richview/rvtable.h"

#include <algorithm>
#include <vector>

namespace zeruzi::rv::editdetail {

inline int IndexOf(const TCustomRVData& data, const TCustomRVItemInfo* item) {
  for (int i = 0; i < data.ItemCount(); ++i)
    if (data.GetItem(i) == item) return i;
  return -1;
}

inline TRVTextItemInfo* TextAt(TCustomRVData& data, int i) {
  TCustomRVItemInfo* item = data.GetItem(i);
  return item && item->IsText() ? static_cast<TRVTextItemInfo*>(item) : nullptr;
}

// Splits text item i at offset; the tail goes to i + 1 and continues the line.
inline void SplitText(TCustomRVData& data, int i, int offset) {
  TRVTextItemInfo* head = TextAt(data, i);
  auto tail = head->Clone();
  auto* tailText = static_cast<TRVTextItemInfo*>(tail.get());
  tailText->Text = head->Text.mid(offset);
  tailText->SameAsPrev = true;
  tailText->BR = false;
  tailText->PageBreakBefore = false;
  tailText->Checkpoint.reset();
  head->Text.truncate(offset);
  data.InsertItem(i + 1, std::move(tail));
}

// The items of one container that a selection from s to e (s first) covers
// as a whole, after splitting the text items it starts or ends inside where
// canSplit(i) allows. An end on the boundary of two items covers nothing of
// the item on its far side: a selection that starts at the very end of one
// run and ends at the very end of the next covers the second run only.
// FirstCut / LastCut: the selection starts / ends inside that item, which
// could not be split.
struct TSelectedItems {
  int First = 0;
  int Last = -1;
  bool FirstCut = false;
  bool LastCut = false;
};

template <typename CanSplit>
TSelectedItems SplitSelectedItems(TCustomRVData& data, const TRVPosition& s, const TRVPosition& e,
                                  CanSplit canSplit) {
  TSelectedItems r;
  int si = s.ItemNo, so = s.Offset, ei = e.ItemNo, eo = e.Offset;
  if (eo == 0 && ei > si) {
    --ei;
    eo = RVItemEndOffset(data, ei);
  }
  if (so > 0 && so >= RVItemEndOffset(data, si) && si < ei) {
    ++si;
    so = 0;
  }
  const auto inside = [&](int i, int offset) {
    return data.GetItem(i)->IsText() && offset > 0 && offset < RVItemEndOffset(data, i);
  };
  if (inside(ei, eo)) {
    if (canSplit(ei)) SplitText(data, ei, eo);
    else r.LastCut = true;
  }
  if (inside(si, so)) {
    if (canSplit(si)) {
      SplitText(data, si, so);
      ++si;
      ++ei;
    } else {
      r.FirstCut = true;
    }
  }
  r.First = si;
  r.Last = ei;
  return r;
}

// Containers from data up to the document.
inline std::vector<TCustomRVData*> Ancestors(TCustomRVData* data) {
  std::vector<TCustomRVData*> chain;
  while (data) {
    chain.push_back(data);
    data = data->ParentData();
  }
  return chain;
}

// The position in ancestor of the table that (eventually) holds pos.
inline TRVPosition LiftTo(const TRVPosition& pos, TCustomRVData* ancestor, bool atEnd) {
  TRVPosition p = pos;
  while (p.Data && p.Data != ancestor) {
    TRVTableItemInfo* table = p.Data->ParentTable();
    if (!table || !table->Container()) break;
    TCustomRVData* parent = table->Container();
    p = {parent, IndexOf(*parent, table), atEnd ? 1 : 0};
  }
  return p;
}

struct TTextEntry {
  TCustomRVData* Data;
  int ItemNo;
  int Start;
};

// Visits the text items in document order with their linear start, until
// visit returns true (found); returns whether it did.
template <typename Visit>
bool VisitText(TCustomRVData& data, int& pos, Visit& visit) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    TCustomRVItemInfo* item = data.GetItem(i);
    if (i > 0 && (item->IsParaStart() || item->BR)) ++pos;
    if (item->IsText()) {
      if (visit(TTextEntry{&data, i, pos})) return true;
      pos += int(static_cast<TRVTextItemInfo*>(item)->Text.size());
    } else if (item->Kind() == TRVItemKind::Table) {
      for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(item)->MainCells()) {
        if (VisitText(*cell, pos, visit)) return true;
        ++pos;
      }
    } else {
      ++pos;
    }
  }
  return false;
}

inline void CollectText(TCustomRVData& data, int& pos, std::vector<TTextEntry>& out) {
  auto add = [&](const TTextEntry& e) {
    out.push_back(e);
    return false;
  };
  VisitText(data, pos, add);
}

// RVPositionToLinear(b) - RVPositionToLinear(a) for two positions in one
// container, from the items between them alone: an edit near the caret
// needs no walk from the top of a long page.
inline int LinearDelta(const TRVPosition& a, const TRVPosition& b) {
  const TCustomRVData& d = *a.Data;
  const int count = d.ItemCount();
  auto separator = [&](int i) {
    if (i <= 0 || i >= count) return 0;
    const TCustomRVItemInfo* item = d.GetItem(i);
    return item->IsParaStart() || item->BR ? 1 : 0;
  };
  auto inner = [&](const TRVPosition& p) {
    const TCustomRVItemInfo* item = d.GetItem(p.ItemNo);
    if (!item) return 0;
    if (item->IsText()) return std::clamp(p.Offset, 0, RVItemEndOffset(d, p.ItemNo));
    return p.Offset > 0 ? RVItemLinearLength(d, p.ItemNo) : 0;
  };
  const int lo = std::min(a.ItemNo, b.ItemNo);
  // Linear place of p counted from the start of item lo.
  auto from = [&](const TRVPosition& p) {
    int sum = 0;
    for (int k = lo; k < p.ItemNo && k < count; ++k) sum += separator(k) + RVItemLinearLength(d, k);
    return sum + separator(p.ItemNo) + inner(p);
  };
  return from(b) - from(a);
}

inline bool IsWordChar(QChar c) { return c.isLetterOrNumber(); }

// Joins text item k into k - 1 when they read as one piece: same style and
// tag, same line, no anchor between. Returns true when joined.
inline bool JoinWithPrevious(TCustomRVData& data, int k, const TRVStyle& style) {
  TRVTextItemInfo* a = TextAt(data, k - 1);
  TRVTextItemInfo* b = TextAt(data, k);
  if (!a || !b || !b->SameAsPrev || b->Checkpoint || a->TextStyleNo != b->TextStyleNo || a->Tag != b->Tag ||
      a->DeleteProtect || b->DeleteProtect)
    return false;
  const int s = a->TextStyleNo;
  if (s >= 0 && s < style.TextStyles.size() &&
      (style.TextStyles[s].Protection & (rvprConcateProtect | rvprModifyProtect | rvprDeleteProtect)))
    return false;
  a->Text += b->Text;
  data.DeleteItems(k, 1);
  return true;
}

inline bool WholeWordAt(const QString& text, qsizetype at, qsizetype length) {
  if (at > 0 && IsWordChar(text[at - 1])) return false;
  if (at + length < text.size() && IsWordChar(text[at + length])) return false;
  return true;
}


inline bool ContainsContainer(const TCustomRVData& data, const TCustomRVData* target) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    const TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() != TRVItemKind::Table) continue;
    for (const TRVTableCellData* cell : static_cast<const TRVTableItemInfo*>(item)->MainCells())
      if (cell == target || ContainsContainer(*cell, target)) return true;
  }
  return false;
}


inline void PlaceNewItem(TCustomRVData& d, int k, TCustomRVItemInfo& item, bool atParaStart, int paraNo) {
  TCustomRVItemInfo* at = d.GetItem(k);
  if (atParaStart || k == 0 || item.OwnParagraph()) {
    item.SameAsPrev = false;
    item.BR = false;
    item.ParaNo = at && !at->OwnParagraph() && at->IsParaStart() ? at->ParaNo : paraNo;
    if (at && at->IsParaStart() && !at->OwnParagraph() && !item.OwnParagraph()) {
      item.PageBreakBefore = at->PageBreakBefore;
      item.BR = at->BR;
      at->PageBreakBefore = false;
      at->SameAsPrev = true;
      at->BR = false;
    }
    if (item.OwnParagraph() && at && at->SameAsPrev) at->SameAsPrev = false;
  } else {
    item.SameAsPrev = true;
    item.BR = false;
    item.ParaNo = d.GetItem(k - 1)->ParaNo;
  }
}


// How many tables enclose data.
inline int EnclosingTables(const TCustomRVData* data) {
  int depth = 0;
  while (data && data->ParentTable()) {
    ++depth;
    data = data->ParentData();
  }
  return depth;
}

// The deepest nesting of tables inside item (0 for anything but a table).
inline int TableNesting(const TCustomRVItemInfo& item) {
  if (item.Kind() != TRVItemKind::Table) return 0;
  int deepest = 0;
  for (const TRVTableCellData* cell : static_cast<const TRVTableItemInfo&>(item).MainCells())
    for (int i = 0; i < cell->ItemCount(); ++i) deepest = std::max(deepest, TableNesting(*cell->GetItem(i)));
  return deepest + 1;
}

}  // namespace zeruzi::rv::editdetail
