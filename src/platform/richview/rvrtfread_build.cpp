// rvrtfread_build.cpp
//
// The building half of the RTF reader: text runs into items, paragraphs with
// their styles and list markers, table rows collected per nesting level and
// turned into tables (edges of all rows make the columns, merged cells become
// spans), pictures with their file headers, and the public entry points that
// move a finished read into a document only when it succeeded.
#include "platform/richview/rvrtfread.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvrtfread_internal.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zeruzi::rv {
namespace rtfread {

namespace {

// Builds the document from what the tokenizer hands over. FinishRun turns pending text into an
// item, PutItem queues it in FParaItems, and EndParagraph styles the queue and moves it to the
// place Sink names: FTop or the open cell of a table. FTables is a stack with the innermost table
// last; AdjustTables opens or closes tables to match a level, and CloseTable puts the finished
// table as one item into the cell around it. So pending content is flushed in a fixed order, run,
// paragraph, cell, row, before the level changes. The entry points at the end run the parser and
// hand its items to a view or editor.
void PutLE16(QByteArray& b, int at, quint16 v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

// Gives 0 when fewer than four bytes remain, so callers can read a field first and judge the size
// afterwards. The uchar casts keep bytes of 0x80 and above from being sign-extended into the
// higher bytes.
quint32 GetLE32(const QByteArray& b, int at) {
  if (at + 4 > b.size()) return 0;
  return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
         quint32(uchar(b[at + 3])) << 24;
}

quint16 GetLE16(const QByteArray& b, int at) {
  if (at + 2 > b.size()) return 0;
  return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

// A device-independent bitmap as a BMP file: the 14-byte file header in front.
}  // namespace

// Returns an empty array for a header that is too short or does not fit its data; FinishPicture
// then drops the picture through its IsEmpty test.
QByteArray DibToBmpFile(const QByteArray& dib) {
  const quint32 headerSize = GetLE32(dib, 0);
  if (dib.size() < 40 || headerSize < 12 || headerSize > quint32(dib.size())) return {};
  const quint16 bits = GetLE16(dib, 14);
  const quint32 compression = GetLE32(dib, 16);
  quint32 colours = headerSize >= 40 ? GetLE32(dib, 32) : 0;
  // A colour count of zero means the full palette of the bit depth: 8 bits give 256 entries.
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  // Pixel data starts after file header, info header and palette: a 40-byte header with 256
  // colours gives 14 + 40 + 1024 = 1078. The sum is 64-bit so that a huge colour count cannot wrap
  // past the check below.
  quint64 offset = 14 + quint64(headerSize) + quint64(colours) * 4;
  // With bit-field compression a 40-byte header is followed by three 4-byte colour masks, which
  // the header size does not include.
  if (compression == 3 && headerSize == 40) offset += 12;
  if (offset > quint64(dib.size()) + 14) return {};
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  const quint32 size = quint32(dib.size() + 14);
  for (int k = 0; k < 4; ++k) file[2 + k] = char((size >> (8 * k)) & 0xFF);
  for (int k = 0; k < 4; ++k) file[10 + k] = char((quint32(offset) >> (8 * k)) & 0xFF);
  return file + dib;
}

// A Windows metafile as RTF carries it has no placeable header; the model keeps
// placeable files, so one is put in front (bounds in twips, 1440 per inch).
QByteArray PlaceableWmf(const QByteArray& wmf, int widthTwips, int heightTwips) {
  QByteArray head(22, '\0');
  PutLE16(head, 0, 0xCDD7);
  PutLE16(head, 2, 0x9AC6);
  // The bounds are signed 16-bit fields, so the size is held to 1..32767; left and top stay 0 from
  // the zero-filled header.
  PutLE16(head, 10, quint16(std::clamp(widthTwips, 1, 32767)));
  PutLE16(head, 12, quint16(std::clamp(heightTwips, 1, 32767)));
  PutLE16(head, 14, 1440);
  // The checksum is the XOR of the ten words before it, so it has to be computed after all other
  // fields are set.
  quint16 sum = 0;
  for (int k = 0; k < 20; k += 2) sum ^= GetLE16(head, k);
  PutLE16(head, 20, sum);
  return head + wmf;
}

// ------------------------------------------------------------------ building

void TRTFParser::FinishRun() {
  // Calling this with no text pending does nothing, so every step that must come after the text
  // can call it first.
  if (FRunText.isEmpty()) return;
  QString tag;
  const int styleNo = TextStyleFor(FRunCh, FRunLink, &tag);
  auto item = std::make_unique<TRVTextItemInfo>(std::move(FRunText), styleNo);
  item->Tag = tag;
  // A moved-from string has no guaranteed content; clearing it makes the isEmpty test above
  // reliable for the next run.
  FRunText.clear();
  PutItem(std::move(item));
}

// Sets how the item joins the one before it: first of a paragraph, first after a line break, or
// continuing the line. A break pending before the first item has no effect, since the paragraph
// starts a new line anyway.
void TRTFParser::PutItem(std::unique_ptr<TCustomRVItemInfo> item) {
  if (FParaItems.empty()) {
    item->SameAsPrev = false;
    item->BR = false;
  } else if (FNextBR) {
    item->BR = true;
    item->SameAsPrev = false;
  } else {
    item->SameAsPrev = true;
  }
  FNextBR = false;
  // A pending checkpoint attaches to the next item queued and is then used up, so it marks one
  // place only.
  if (FCheckpoint) {
    item->Checkpoint = FCheckpoint;
    FCheckpoint.reset();
  }
  FParaItems.push_back(std::move(item));
}

// The table depth of the current paragraph, 0 for none. InTable with an Itap of 0 still counts as
// level 1, and depths past kMaxTableLevels fold into the deepest level kept.
int TRTFParser::ParaLevel() const {
  if (!FOpt.ReadTables) return 0;
  const TParaProps& pa = FGroups.back().Pa;
  int level = pa.InTable ? std::max(1, pa.Itap) : pa.Itap;
  return std::min(level, kMaxTableLevels);
}

// Ends the queued paragraph at the given level, or at the level its own properties name when level
// is negative. Without force an empty paragraph is skipped; with it a single empty text item
// stands in, so that there is an item to carry the paragraph style.
void TRTFParser::EndParagraph(bool force, int level) {
  FinishRun();
  if (FParaItems.empty() && !force) return;
  const TGroup& g = G();
  if (FParaItems.empty()) PutItem(std::make_unique<TRVTextItemInfo>(QString(), TextStyleFor(g.Ch, QString(), nullptr)));
  if (level < 0) level = ParaLevel();
  // Tables deeper than this paragraph must be closed before its items are stored, or they would
  // land after the paragraph instead of before it.
  AdjustTables(level);
  const int paraNo = ParaStyleFor(g.Pa);
  int oldListNo = -1;
  if (FOpt.ReadLists && g.Pa.Ls <= 0 && g.Pa.PnList >= 0 && g.Pa.PnList < int(FPnLists.size())) {
    int& cached = FPnListStyleNo[size_t(g.Pa.PnList)];
    // -2 means the list has not been looked up yet. A failed lookup is stored as -1, so it is not
    // repeated and later paragraphs of that list stay without a marker.
    if (cached == -2) {
      // An old-style number has no indents of its own: it hangs in the
      // indents of the (first) paragraph it numbers.
      TRVListInfo& pnList = FPnLists[size_t(g.Pa.PnList)];
      if (!pnList.Levels.isEmpty() && (g.Pa.Li != 0 || g.Pa.Fi != 0)) {
        int tab = -1;
        // Tab positions are held in pixels while SetMarkerIndents takes twips, hence the
        // conversion back. Only a hanging indent (negative Fi) passes the furthest tab on.
        for (const TRVTabInfo& t : g.Pa.Tabs) tab = std::max(tab, t.Position * TwipsPerPixel);
        SetMarkerIndents(pnList.Levels.front(), g.Pa.Li, g.Pa.Fi, g.Pa.Fi < 0 ? tab : -1);
      }
      cached = FStyle.FindListStyle(FPnLists[size_t(g.Pa.PnList)]);
      if (cached < 0 && FOpt.StyleMode != rvrsUseSpecified && FStyle.ListStyles.size() < 10000)
        cached = FStyle.AddListStyle(FPnLists[size_t(g.Pa.PnList)]);
    }
    oldListNo = cached;
  }
  if (FOpt.ReadLists && (g.Pa.Ls > 0 || oldListNo >= 0)) {
    // A list table reference (Ls) wins over an old-style number when a paragraph has both.
    const int listNo = g.Pa.Ls > 0 ? ListStyleFor(g.Pa.Ls) : oldListNo;
    // A level that prints nothing (no number and no character of its own)
    // leaves the paragraph a plain one with its own indents.
    const auto printsNothing = [&](int no) {
      const auto& levels = FStyle.ListStyles[no].Levels;
      if (levels.isEmpty()) return false;
      // A level number past the end of the style uses its last level; old-style lists have level 0
      // only.
      const TRVListLevel& lv = levels[std::clamp(g.Pa.Ls > 0 ? g.Pa.Ilvl : 0, 0, int(levels.size()) - 1)];
      return (lv.ListType == rvlstBullet || lv.ListType == rvlstUnicodeBullet) && lv.FormatString.trimmed().isEmpty() &&
             lv.FormatStringW.trimmed().isEmpty();
    };
    if (listNo >= 0 && !printsNothing(listNo)) {
      auto marker = std::make_unique<TRVMarkerItemInfo>(listNo, g.Pa.Ls > 0 ? g.Pa.Ilvl : 0);
      // Numbers are followed only for list table paragraphs outside tables; FListCounts therefore
      // holds no counts from table cells.
      if (g.Pa.Ls > 0 && level <= 0) FollowShownNumber(*marker);
      // The marker becomes the first item, so the former first one has to continue its line, and a
      // checkpoint moves to the marker to stay at the paragraph's start.
      FParaItems.front()->SameAsPrev = true;
      FParaItems.front()->BR = false;
      if (FParaItems.front()->Checkpoint) marker->Checkpoint = std::exchange(FParaItems.front()->Checkpoint, {});
      FParaItems.insert(FParaItems.begin(), std::move(marker));
    }
  }
  // A page break belongs to the first item, which by now may be the marker. The pending flag is
  // cleared after one use so that later paragraphs do not break as well.
  FParaItems.front()->PageBreakBefore = FPageBreak || g.Pa.PageBefore;
  FPageBreak = false;
  // Looked up only after AdjustTables, because opening and closing tables changes which list is
  // the right one.
  Items& sink = Sink(level);
  for (auto& item : FParaItems) {
    item->ParaNo = paraNo;
    sink.push_back(std::move(item));
  }
  FParaItems.clear();
  FNextBR = false;
  // The shown number belongs to this paragraph alone; left in place it would be compared with the
  // next marker's count.
  FListText.clear();
}

namespace {

// The counter a shown number stands for in a list of type: its last run of
// digits, letters or roman numerals ("2.3." gives 3, "b)" 2, "iv." 4); 0
// when it holds none of the kind, or one that does not tell.
int ShownCounter(const QString& shown, TRVListType type) {
  static const QRegularExpression runs(QStringLiteral("[0-9]+|[A-Za-z]+"));
  QString last;
  for (auto it = runs.globalMatch(shown); it.hasNext();) last = it.next().captured();
  if (last.isEmpty()) return 0;
  if (type == rvlstDecimal) {
    bool ok = false;
    // A last run that is not a number, or is too large for an int, yields 0, which the caller
    // takes as no information.
    const int value = last.toInt(&ok);
    return ok ? value : 0;
  }
  if (!last.at(0).isLetter()) return 0;
  const QString lower = last.toLower();
  if (type == rvlstLowerRoman || type == rvlstUpperRoman) {
    static const QHash<QChar, int> digits{{u'i', 1}, {u'v', 5}, {u'x', 10}, {u'l', 50},
                                          {u'c', 100}, {u'd', 500}, {u'm', 1000}};
    int value = 0;
    for (qsizetype k = 0; k < lower.size(); ++k) {
      const int d = digits.value(lower[k]), next = k + 1 < lower.size() ? digits.value(lower[k + 1]) : 0;
      if (!d) return 0;
      // A digit smaller than its right neighbour is subtracted: "xiv" gives 10 - 1 + 5 = 14. A
      // letter that is no roman digit has already ended the loop with 0.
      value += d < next ? -d : d;
    }
    return value;
  }
  if (type == rvlstLowerAlpha || type == rvlstUpperAlpha) {
    // Past "z" writers differ ("aa, bb" or "aa, ab"): only one letter tells.
    if (lower.size() != 1 || lower.at(0) < u'a' || lower.at(0) > u'z') return 0;
    return lower.at(0).unicode() - u'a' + 1;
  }
  return 0;
}

}  // namespace

// Keeps a running count per list style and level, and compares it with the number the writer
// showed. Where they differ the marker restarts at the shown number and counting goes on from
// there.
void TRTFParser::FollowShownNumber(TRVMarkerItemInfo& marker) {
  if (marker.ListNo < 0 || marker.ListNo >= FStyle.ListStyles.size()) return;
  const TRVListInfo& list = FStyle.ListStyles[marker.ListNo];
  if (list.Levels.isEmpty()) return;
  const int levelNo = std::min(marker.Level, int(list.Levels.size()) - 1);
  // Each new counter starts one below its level's StartFrom, so that the first increment lands on
  // StartFrom itself.
  std::vector<int>& counts = FListCounts[marker.ListNo];
  while (counts.size() < size_t(list.Levels.size())) counts.push_back(list.Levels[int(counts.size())].StartFrom - 1);
  const TRVListLevel& level = list.Levels[levelNo];
  int counter = counts[size_t(levelNo)] + 1;
  // If the count stands at 3 and the text shows "1.", 4 was expected: the marker gets Reset with
  // StartFrom 1, and the next paragraph expects 2. A shown value of 0 tells nothing and keeps the
  // count.
  if (const int shown = ShownCounter(FListText, level.ListType); shown > 0 && shown != counter) {
    marker.Reset = true;
    marker.StartFrom = shown;
    counter = shown;
  }
  counts[size_t(levelNo)] = counter;
  // On levels with this option, a new number here makes all deeper levels begin again at their own
  // start.
  if (level.Options & rvloLevelReset)
    for (size_t k = size_t(levelNo) + 1; k < counts.size(); ++k) counts[k] = list.Levels[int(k)].StartFrom - 1;
}

// Level 0 is the document itself. A level deeper than the open tables falls back to the innermost
// one, so the index stays in range.
Items& TRTFParser::Sink(int level) {
  if (level <= 0 || FTables.empty()) return FTop;
  return FTables[size_t(std::min<int>(level, int(FTables.size())) - 1)]->CurCell;
}

// Closing goes from the innermost table outwards, since each closed table is stored in the cell of
// the one around it.
void TRTFParser::AdjustTables(int level) {
  level = std::clamp(level, 0, kMaxTableLevels);
  while (int(FTables.size()) > level) CloseTable();
  while (int(FTables.size()) < level) FTables.push_back(std::make_unique<TTableBuild>());
}

// Plain row properties describe level 1. Inside nested table properties the level is at least 2,
// even when Itap still says 0 or 1; slot 0 is not used.
TRowDef& TRTFParser::RowDefFor() {
  const TGroup& g = G();
  const int level = g.InNestProps ? std::clamp(std::max(2, g.Pa.Itap), 1, kMaxTableLevels) : 1;
  return FRowDefs[size_t(level)];
}

// Moves the finished cell into the current row. Level must be 1 or more, as it indexes FTables
// less one. When tables are not read, a cell end is just a paragraph end.
void TRTFParser::EndCell(int level) {
  if (!FOpt.ReadTables) {
    EndParagraph(false, 0);
    return;
  }
  level = std::min(level, kMaxTableLevels);
  FinishRun();
  // The last paragraph has to reach CurCell before the cell is moved away; an empty cell is kept
  // as an empty list so that later cells keep their positions.
  if (!FParaItems.empty()) EndParagraph(true, level);
  AdjustTables(level);
  TTableBuild& t = *FTables[size_t(level - 1)];
  if (t.CurCells.size() < size_t(kMaxRowsOrCols)) t.CurCells.push_back(std::move(t.CurCell));
  t.CurCell.clear();
}

void TRTFParser::EndRow(int level) {
  if (!FOpt.ReadTables) return;
  level = std::min(level, kMaxTableLevels);
  FinishRun();
  if (!FParaItems.empty()) EndParagraph(true, level);
  AdjustTables(level);
  TTableBuild& t = *FTables[size_t(level - 1)];
  // Content after the last cell end still becomes a cell of this row.
  if (!t.CurCell.empty()) {
    t.CurCells.push_back(std::move(t.CurCell));
    t.CurCell.clear();
  }
  if (t.CurCells.empty()) return;
  if (t.Rows.size() >= size_t(kMaxRowsOrCols)) {
    Fail(QStringLiteral("too many table rows"));
    t.CurCells.clear();
    return;
  }
  // The definition is copied, so the row keeps its own even if the level's definition changes
  // later, and a following row can use the same one again.
  t.Rows.push_back({std::move(t.CurCells), FRowDefs[size_t(level)]});
  t.CurCells.clear();
}

// Turns the collected rows into a grid in three steps: resolve each row's cells to start and end
// edges, make one column of every distinct edge, then place the cells with their spans.
void TRTFParser::CloseTable() {
  // The table leaves the stack first, so that the Sink call at the end finds the place around it
  // and not its own cell.
  std::unique_ptr<TTableBuild> t = std::move(FTables.back());
  FTables.pop_back();
  if (!t->CurCell.empty()) t->CurCells.push_back(std::move(t->CurCell));
  // A row cut off before its end has no definition, so its cells get default widths below.
  if (!t->CurCells.empty()) t->Rows.push_back({std::move(t->CurCells), TRowDef()});
  if (t->Rows.empty()) return;

  // One effective cell per main cell of a row: start and end edge in twips.
  struct TCellPlan {
    Items Content;
    TCellDef Def;
    int Start = 0;
  };
  std::vector<std::vector<TCellPlan>> plans;
  std::vector<int> edges;
  bool rowBorders = false, cellBorders = false;
  int gaph = 0;
  for (TRowBuf& row : t->Rows) {
    std::vector<TCellPlan> cells;
    TRowDef& def = row.Def;
    rowBorders = rowBorders || def.Borders;
    gaph = std::max(gaph, def.Gaph);
    // Cells without a definition are given one column each after the defined ones.
    int last = def.Cells.empty() ? def.Left : def.Cells.back().Right;
    // Three cells without definitions in a row starting at 0 get the right edges 1440, 2880 and
    // 4320.
    while (def.Cells.size() < row.Cells.size()) {
      last += 1440;
      TCellDef extra;
      extra.Right = last;
      def.Cells.push_back(extra);
    }
    int start = def.Left;
    for (size_t k = 0; k < def.Cells.size(); ++k) {
      const TCellDef& cd = def.Cells[k];
      cellBorders = cellBorders || cd.Borders;
      Items content = k < row.Cells.size() ? std::move(row.Cells[k]) : Items();
      // A horizontally merged cell only widens the one before it. Its own edge still enters the
      // list below, so the grid keeps that column.
      if (cd.Merged && !cells.empty()) {
        cells.back().Def.Right = std::max(cells.back().Def.Right, cd.Right);
      } else {
        cells.push_back({std::move(content), cd, start});
      }
      edges.push_back(cd.Right);
      // Taking the maximum keeps the next start from moving back when a right edge lies left of an
      // earlier one.
      start = std::max(start, cd.Right);
    }
    plans.push_back(std::move(cells));
  }
  // Rows with right edges 1000, 3000 and 2000, 3000 give the edges 1000, 2000, 3000 and so three
  // columns; the second cell of the first row and the first cell of the second row each span two.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  const int cols = std::clamp(int(edges.size()), 1, kMaxRowsOrCols);
  const int rows = int(plans.size());
  // Rows and columns are bounded one by one; their product is bounded too, per
  // table and over the document, since every position becomes a cell.
  FCells += qint64(rows) * cols;
  if (qint64(rows) * cols > kMaxTableCells || FCells > kMaxDocumentCells) {
    Fail(QStringLiteral("table too large"));
    return;
  }
  auto colOf = [&](int edge) {  // the column whose right edge is the first at or past edge
    return std::clamp(int(std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin()), 0, cols - 1);
  };

  auto table = std::make_unique<TRVTableItemInfo>(0, 0);
  table->SetColCount(cols);
  table->Rows.resize(size_t(rows));
  for (auto& row : table->Rows) row.Cells.resize(size_t(cols));
  // The first grid marks positions already taken; the second names the row and column of the cell
  // that covers each, or -1 for none.
  std::vector<std::vector<char>> used(size_t(rows), std::vector<char>(size_t(cols), 0));
  std::vector<std::vector<std::pair<int, int>>> owner(size_t(rows),
                                                      std::vector<std::pair<int, int>>(size_t(cols), {-1, -1}));
  for (int r = 0; r < rows; ++r) {
    for (TCellPlan& plan : plans[size_t(r)]) {
      // The first edge strictly past the start is wanted: a cell that starts on an edge belongs to
      // the column to its right.
      int c0 = std::clamp(int(std::upper_bound(edges.begin(), edges.end(), plan.Start) - edges.begin()), 0,
                          cols - 1);
      int c1 = colOf(plan.Def.Right);
      while (c0 < cols && used[size_t(r)][size_t(c0)]) ++c0;
      if (c0 >= cols) continue;
      c1 = std::max(c0, c1);
      // The span stops at the first taken position, so two cells never cover the same place.
      int span = 1;
      while (c0 + span <= c1 && !used[size_t(r)][size_t(c0 + span)]) ++span;
      if (plan.Def.VMerged && r > 0) {
        // The owner above may itself lie several rows up, since continued cells pass their main
        // cell's position down.
        const auto [mr, mc] = owner[size_t(r - 1)][size_t(c0)];
        TRVTableCellData* main = mr >= 0 ? table->Rows[size_t(mr)].Cells[size_t(mc)].get() : nullptr;
        // The merge holds only if the main cell starts in the same column and is no wider than
        // this one; otherwise the cell is placed as an ordinary one.
        if (main && mc == c0 && main->ColSpan <= span) {
          bool free = true;
          for (int c = c0; c < c0 + main->ColSpan; ++c) free = free && !used[size_t(r)][size_t(c)];
          if (free) {
            // A main cell in row 2 continued in row 4 gets a RowSpan of 3.
            main->RowSpan = r - mr + 1;
            for (int c = c0; c < c0 + main->ColSpan; ++c) {
              used[size_t(r)][size_t(c)] = 1;
              owner[size_t(r)][size_t(c)] = {mr, mc};
            }
            continue;
          }
        }
      }
      auto cell = table->NewCell();
      if (!plan.Content.empty()) cell->ReplaceItems(std::move(plan.Content));
      cell->ColSpan = span;
      // The preferred width comes from the defined edges in twips, not from the columns, so it
      // holds for cells of any span.
      cell->BestWidth = std::max(0, TwipsToPixels(plan.Def.Right - plan.Start));
      cell->Color = ColorAt(plan.Def.Color, clNone);
      cell->VAlign = plan.Def.VAlign;
      for (int c = c0; c < c0 + span; ++c) {
        used[size_t(r)][size_t(c)] = 1;
        owner[size_t(r)][size_t(c)] = {r, c0};
      }
      table->Rows[size_t(r)].Cells[size_t(c0)] = std::move(cell);
    }
    // Positions no cell reached get an empty one. After this each position either holds a cell or
    // is covered by a span, and the covered ones stay null.
    for (int c = 0; c < cols; ++c)
      if (!used[size_t(r)][size_t(c)]) {
        table->Rows[size_t(r)].Cells[size_t(c)] = table->NewCell();
        used[size_t(r)][size_t(c)] = 1;
        owner[size_t(r)][size_t(c)] = {r, c};
      }
  }
  // The model has one border width for the whole table, so a border on a single row or cell turns
  // it on for all.
  table->BorderWidth = rowBorders ? 1 : 0;
  table->CellBorderWidth = cellBorders ? 1 : 0;
  table->BorderStyle = rvtbColor;
  table->CellBorderStyle = rvtbColor;
  table->CellHSpacing = table->CellVSpacing = 0;
  table->BorderHSpacing = table->BorderVSpacing = 0;
  table->CellHPadding = std::clamp(TwipsToPixels(gaph), 0, 100);
  table->ParaNo = 0;
  Sink(int(FTables.size())).push_back(std::move(table));
}

// Turns the collected picture data into an item. The picture's own group must have ended before,
// since the current group decides destination, hidden state and link.
void TRTFParser::FinishPicture() {
  TPict pict = std::move(FPict);
  // Reset before any of the returns below, so that data and sizes of this picture cannot leak into
  // the next.
  FPict = TPict();
  if (pict.TooBig) {
    RVLog(TRVLogLevel::Warning, QStringLiteral("RTF: a picture over the size limit was left out"));
    return;
  }
  if (pict.Data.isEmpty()) return;
  TRVGraphic graphic;
  switch (pict.Type) {
    case TPict::Png: graphic.ClassName = QStringLiteral("TPNGObject"); graphic.Data = pict.Data; break;
    case TPict::Jpeg: graphic.ClassName = QStringLiteral("TJPEGImage"); graphic.Data = pict.Data; break;
    case TPict::Dib:
      graphic.ClassName = QStringLiteral("TBitmap");
      graphic.Data = DibToBmpFile(pict.Data);
      break;
    case TPict::Wmf:
      graphic.ClassName = QStringLiteral("TMetafile");
      // Without a goal size the picture's own size is used, converted from hundredths of a
      // millimetre: 2540 gives 1440 twips.
      graphic.Data = PlaceableWmf(pict.Data, pict.GoalW > 0 ? pict.GoalW : pict.PicW * 1440 / 2540,
                                  pict.GoalH > 0 ? pict.GoalH : pict.PicH * 1440 / 2540);
      graphic.MMWidth = pict.PicW;
      graphic.MMHeight = pict.PicH;
      break;
    case TPict::Emf:
      graphic.ClassName = QStringLiteral("TMetafile");
      graphic.Data = pict.Data;
      graphic.Enhanced = true;
      graphic.MMWidth = pict.PicW;
      graphic.MMHeight = pict.PicH;
      break;
    case TPict::None: return;
  }
  if (graphic.IsEmpty()) return;
  const TGroup& g = G();
  if (g.D != Dest::Normal || (g.Ch.Hidden && !FOpt.KeepHiddenText)) return;
  // Text read before the picture must be queued ahead of it.
  FinishRun();
  std::unique_ptr<TRVGraphicItemInfo> item;
  if (!g.Link.isEmpty()) {
    item = std::make_unique<TRVHotGraphicItemInfo>();
    item->Tag = g.Link;
  } else {
    item = std::make_unique<TRVGraphicItemInfo>();
  }
  item->Graphic = graphic;
  // A goal of 1440 at 50 percent gives 720 twips. The product is 64-bit to avoid overflow, and
  // without a goal the item's size is left as it was.
  if (pict.GoalW > 0) item->ImageWidth = std::clamp(TwipsToPixels(qint64(pict.GoalW) * pict.ScaleX / 100), 1, 20000);
  if (pict.GoalH > 0) item->ImageHeight = std::clamp(TwipsToPixels(qint64(pict.GoalH) * pict.ScaleY / 100), 1, 20000);
  PutItem(std::move(item));
}

}  // namespace rtfread

using rtfread::Items;
using rtfread::TRTFParser;

// ------------------------------------------------------------------ public entry points

TRVRTFReader::TRVRTFReader(const TRVRTFReaderOptions& options) : FOptions(options) {}

// Reads into data, which is cleared only once the parser has succeeded. The style sheet is
// extended while parsing, so callers that need theirs unchanged on failure pass a copy, as
// LoadInto and ReadRTF do.
bool TRVRTFReader::ReadToData(const QByteArray& rtf, TRVStyle& style, TCustomRVData& data,
                              std::optional<TRVDocParameters>* docParameters, TCustomRichView* events) {
  FError.clear();
  if (rtf.size() > FOptions.MaxInputBytes) {
    FError = QStringLiteral("RTF input too large");
    return false;
  }
  // Index 0 has to exist in both tables: a table item, for one, is given ParaNo 0.
  if (style.TextStyles.isEmpty()) style.TextStyles.push_back(TFontInfo());
  if (style.ParaStyles.isEmpty()) style.ParaStyles.push_back(TParaInfo());
  if (!data.GetRVStyle()) data.SetRVStyle(&style);
  TRTFParser parser(rtf, FOptions, style, events);
  Items items;
  std::optional<TRVCPInfo> trailing;
  if (!parser.Run(items, trailing)) {
    FError = parser.Error;
    return false;
  }
  data.Clear();
  data.ReplaceItems(std::move(items));
  data.TrailingCheckpoint = trailing;
  data.NormalizeItems(true);
  if (docParameters) *docParameters = parser.Doc;
  return true;
}

bool TRVRTFReader::LoadInto(const QByteArray& rtf, TCustomRichView& target) {
  // The scratch sheet starts as a copy of the target's, so styles the text
  // shares with it merge back onto themselves.
  TRVStyle style;
  style.AssignStyles(*target.Style(), true, true, true);
  TCustomRVData data;
  data.SetRVStyle(&style);
  std::optional<TRVDocParameters> doc;
  if (!ReadToData(rtf, style, data, &doc, &target)) {
    RVLog(TRVLogLevel::Warning, QStringLiteral("RTF load: ") + FError);
    return false;
  }
  // The items move straight over: a stored copy in between would hold the
  // whole document twice more while it is taken over.
  target.Clear();
  target.InsertDocument(style, data, 0);
  // Page settings from the text are taken only when the view has none of its own.
  if (doc && !target.DocParameters) target.DocParameters = doc;
  target.Format();
  return true;
}

// Replaces the document, or inserts at the caret. Insertion reads into a scratch document and
// passes it to the editor as an RVF stream; page settings are not asked for, since the target
// keeps its own.
bool TRVRTFReader::ReadRTF(const QByteArray& rtf, TCustomRichViewEdit& target, bool insertAtCaret) {
  if (!insertAtCaret) return LoadInto(rtf, target);
  TRVStyle style;
  style.AssignStyles(*target.Style(), true, true, true);
  TCustomRVData data;
  data.SetRVStyle(&style);
  if (!ReadToData(rtf, style, data, nullptr, &target)) {
    RVLog(TRVLogLevel::Warning, QStringLiteral("RTF insert: ") + FError);
    return false;
  }
  QByteArray rvf = WriteRVF(data, style, TRVDocumentProps());
  QBuffer buffer(&rvf);
  buffer.open(QIODevice::ReadOnly);
  return target.InsertRVFFromStreamEd(buffer);
}

bool LoadRTFFromStream(TCustomRichView& target, QIODevice& stream) {
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) return false;
  TRVRTFReader reader;
  // One byte more than the limit is read, so that an oversized stream trips the size check in
  // ReadToData instead of being cut off and parsed.
  return reader.LoadInto(stream.read(TRVRTFReaderOptions().MaxInputBytes + 1), target);
}

bool LoadRTF(TCustomRichView& target, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return LoadRTFFromStream(target, file);
}

// A stream that is already open is read from its current position.
bool InsertRTFFromStreamEd(TCustomRichViewEdit& target, QIODevice& stream) {
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) return false;
  TRVRTFReader reader;
  return reader.ReadRTF(stream.read(TRVRTFReaderOptions().MaxInputBytes + 1), target, true);
}

}  // namespace zeruzi::rv
