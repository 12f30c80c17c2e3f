// rvlinear.h
//
// Positions in a document and their linear form: a count of characters from
// the start, where each text character, each non-table item, each paragraph
// start after a container's first item and each line break counts one, and a
// table counts, per main cell in row-major order, the cell's own length plus
// one. Linear positions survive a reload, so callers use them to keep the
// caret and selection across rebuilding a document.
#pragma once

#include "platform/richview/rvdata.h"

namespace zeruzi::rv {

class TCustomRichViewEdit;

// (item, offset) within one container: text items 0 … length, others 0
// (before) and 1 (after).
struct TRVPosition {
  TCustomRVData* Data = nullptr;
  int ItemNo = 0;
  int Offset = 0;
  bool operator==(const TRVPosition&) const = default;
};

int RVItemLinearLength(const TCustomRVData& data, int itemNo);
int RVLinearLength(const TCustomRVData& data);
// The end offset of an item: text length, or 1.
int RVItemEndOffset(const TCustomRVData& data, int itemNo);

// Linear position of pos counted from root (pos.Data must be root or lie inside it).
int RVPositionToLinear(const TCustomRVData& root, const TRVPosition& pos);
// The position of a linear offset below root; past the end gives the end.
TRVPosition RVLinearToPosition(TCustomRVData& root, int linear);

int RVGetLinearCaretPos(TCustomRichViewEdit* edit);
void RVSetLinearCaretPos(TCustomRichViewEdit* edit, int linear);
void RVSetSelection(TCustomRichViewEdit* edit, int start, int length);
void RVGetSelection(TCustomRichViewEdit* edit, int& start, int& length);

}  // namespace zeruzi::rv
