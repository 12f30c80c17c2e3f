// rvmirror.cpp
//
// Building the mirror and keeping it in step. Paragraphs are compared by a
// fingerprint of everything that shows (serials, text, styles, sizes, marker
// texts); the differing middle run is replaced inside one edit block, so a
// typed character rewrites one block. Qt keeps a block before a table that
// opens a container, between two tables and after the last one: those blocks
// carry RvPhantom and map to the table's edges.
#include "platform/richview/view/rvmirror.h"

#include <cmath>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "platform/sys/symbol_fonts.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace zeruzi::rv {

namespace {

// Folds v into the running hash h. The shifts of h make the result depend on order, so two items
// that swap places change the fingerprint.
size_t Mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

QColor ToQColor(TColor c, QColor fallback = QColor()) { return TColorToQColor(c, fallback); }

// Serials go into formats as doubles (exact below 2^53): Qt hashes formats
// by their property values but gives every 64-bit integer the same hash, and
// thousands of formats differing only in that property would make each
// insertion search them all.
QVariant SerialValue(quint64 serial) { return QVariant(double(serial)); }

// Characters Qt would take as structure are shown as spaces, so lengths match.
QString MirrorText(const QString& text) {
  // Replaces one character by one, so an offset in the mirror's text equals the offset in the text
  // passed in. U+2028 and U+FFFC matter most: FillParagraph inserts them itself for line breaks
  // and for objects.
  QString out = text;
  for (QChar& ch : out) {
    const char16_t u = ch.unicode();
    if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1 ||
        u == 0xFDEF)
      ch = QLatin1Char(' ');
  }
  return out;
}

// Symbol and Wingdings are drawn as the Unicode characters they stand for, in
// the faces that have them.
QStringList DrawingFamilies(const QString& face) { return SymbolFontDrawingFamilies(face); }

// Null when the marker names no existing list or the list has no levels; callers must test for it.
// A level too deep takes the last one: level 12 of a nine-level list uses index 8. The pointer
// leads into the style's own list and lasts as long as that list is unchanged.
const TRVListLevel* MarkerLevel(const TRVStyle& style, const TRVMarkerItemInfo& m) {
  if (m.ListNo < 0 || m.ListNo >= style.ListStyles.size()) return nullptr;
  const TRVListInfo& list = style.ListStyles[m.ListNo];
  if (list.Levels.isEmpty()) return nullptr;
  return &list.Levels[std::clamp(m.Level, 0, int(list.Levels.size()) - 1)];
}

QFont MarkerFont(const TRVListLevel& level) {
  QFont f;
  f.setFamilies(DrawingFamilies(level.Font.Name));
  // Qt rejects point sizes of zero and below, so an unset size is raised to 1.
  f.setPointSize(std::max(1, level.Font.Size));
  f.setBold(level.Font.Style & fsBold);
  f.setItalic(level.Font.Style & fsItalic);
  f.setUnderline(level.Font.Style & fsUnderline);
  f.setStrikeOut(level.Font.Style & fsStrikeOut);
  return f;
}

// The column widths an autosized table asks for: the widest preferred width
// of the column's single-column cells, in pixels or percent.
QList<QTextLength> CellWidthConstraints(const TRVTableItemInfo& table) {
  // Gives one entry per column, as Qt expects them in column order.
  QList<QTextLength> cols;
  for (int c = 0; c < table.ColCount(); ++c) {
    int pixels = 0, percent = 0;
    for (int r = 0; r < table.RowCount(); ++r) {
      const TRVTableCellData* cell = table.Cells(r, c);
      // A position covered by a merge has no cell, and the width of a cell over several columns
      // does not tell how much belongs to this one.
      if (!cell || cell->ColSpan != 1) continue;
      if (cell->BestWidth > 0) pixels = std::max(pixels, cell->BestWidth);
      else if (cell->BestWidth < 0) percent = std::max(percent, -cell->BestWidth);
    }
    // Pixels win over percent: cells of 80 and 120 pixels and one of 30 percent give a fixed 120.
    // Percent counts only when no cell in the column has pixels.
    if (pixels > 0) cols.push_back(QTextLength(QTextLength::FixedLength, pixels));
    else if (percent > 0) cols.push_back(QTextLength(QTextLength::PercentageLength, std::min(percent, 100)));
    else cols.push_back(QTextLength(QTextLength::VariableLength, 0));
  }
  // Cells' widths that no longer fit the room the table has (a wider border
  // than when they were set, a narrower editor) shrink in proportion, so an
  // autosized table stays inside the editor.
  const int n = int(cols.size());
  // The same mean of the two spacings that InsertTable hands to Qt, so the room computed here
  // matches the table that is built.
  const qreal spacing = (table.CellHSpacing + table.CellVSpacing) / 2.0;
  // What remains for cell contents. With a width of 600, border 1, border spacing 2, three
  // columns, spacing 2, cell border 1 and padding 1 it is 600 - 6 - 8 - 12 = 574.
  const qreal room = table.FormattedWidth - 2.0 * (table.BorderWidth + table.BorderHSpacing) - (n + 1) * spacing -
                     n * 2.0 * (table.CellBorderWidth + table.CellVPadding);
  qreal fixed = 0;
  for (const QTextLength& c : cols)
    if (c.type() == QTextLength::FixedLength) fixed += c.rawValue();
  // Skipped while FormattedWidth is 0, as no width is known then. Only fixed columns shrink: two
  // of 400 in a room of 600 become 300 each, rounded down so that their sum stays within the room.
  if (table.FormattedWidth > 0 && room > 0 && fixed > room)
    for (QTextLength& c : cols)
      if (c.type() == QTextLength::FixedLength) c = QTextLength(QTextLength::FixedLength, std::floor(c.rawValue() * room / fixed));
  return cols;
}

}  // namespace

// The number of characters an item takes in its paragraph's block. ItemPosition adds these up, so
// they must agree with what FillParagraph inserts.
int RVMirrorItemLength(const TCustomRVData& data, int itemNo) {
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  if (!item) return 0;
  // A line break inside a paragraph is a character of its own in front of the item: the text "abc"
  // after a break counts 4.
  int n = item->BR && !item->IsParaStart() ? 1 : 0;
  // A table lies between blocks and its text belongs to the blocks of its cells, so it adds
  // nothing here.
  if (item->Kind() == TRVItemKind::Table) return 0;
  if (item->IsText()) n += int(static_cast<const TRVTextItemInfo*>(item)->Text.size());
  else n += 1;
  return n;
}

namespace {

// The child of the root frame that holds pos, or null for a top-level paragraph.
const QTextFrame* TopLevelFrameAt(const QTextDocument& doc, int pos) {
  const QTextFrame* root = doc.rootFrame();
  // frameAt gives the innermost frame. For a position in a table nested in a cell the loop below
  // climbs to the outermost table.
  const QTextFrame* frame = doc.frameAt(pos);
  if (!frame || frame == root) return nullptr;
  while (frame->parentFrame() && frame->parentFrame() != root) frame = frame->parentFrame();
  return frame;
}

// The top of the first block of the cells that start in row r, none for a row
// that cells from above cover wholly.
std::optional<qreal> RowTop(const QTextDocument& doc, QAbstractTextDocumentLayout& layout, const QTextTable& table, int r) {
  std::optional<qreal> y;
  for (int c = 0; c < table.columns(); ++c) {
    const QTextTableCell cell = table.cellAt(r, c);
    // For a covered position cellAt returns the merged cell with its own row and column, so this
    // comparison lets through just the cells that begin here.
    if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
    const qreal cellTop = layout.blockBoundingRect(doc.findBlock(cell.firstPosition())).top();
    // The smallest value counts: a cell aligned to the middle or bottom starts its text lower than
    // its neighbours do.
    y = y ? std::min(*y, cellTop) : cellTop;
  }
  return y;
}

// The first row from which every row's cells start below y. Rows follow one
// another down the page, so it is found by halving.
int FirstRowBelow(const QTextDocument& doc, QAbstractTextDocumentLayout& layout, const QTextTable& table, qreal y) {
  // The answer stays between lo and hi; a result equal to the number of rows means that no row
  // starts below y.
  int lo = 0, hi = table.rows();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    std::optional<qreal> top;
    int r = mid;
    // A row without cells of its own has no top to compare. The nearest row above that has one
    // stands in for it, but not one before lo, which is already decided.
    for (; r >= lo && !(top = RowTop(doc, layout, table, r)); --r) {}
    if (top && *top > y) hi = r;
    else lo = mid + 1;
  }
  return lo;
}

// The blocks of a top-level table that can meet the band, in order: the cells
// from rows above that reach into the first row near it, then the rows near it.
// Returns false when visit asked to stop.
bool VisitTableNear(const QTextDocument& doc, QAbstractTextDocumentLayout& layout, const QTextTable& table, qreal top,
                    qreal bottom, const std::function<bool(const QTextBlock&, const QRectF&)>& visit) {
  // The rows come as a half-open range, end not included.
  const auto [first, end] = TableRowsNear(doc, table, top, bottom);
  const auto visitCell = [&](const QTextTableCell& cell) {
    const int last = cell.lastPosition();
    // Walks by position up to the cell's last one, which takes in the blocks of tables nested in
    // the cell.
    for (QTextBlock b = doc.findBlock(cell.firstPosition()); b.isValid() && b.position() <= last; b = b.next())
      if (!visit(b, layout.blockBoundingRect(b))) return false;
    return true;
  };
  std::vector<QTextTableCell> above;
  for (int c = 0; c < table.columns() && first < table.rows(); ++c) {
    const QTextTableCell cell = table.cellAt(first, c);
    // Keeps cells that began higher up and still cover this row; the column test takes a cell
    // spanning several columns once.
    if (cell.isValid() && cell.row() < first && cell.column() == c) above.push_back(cell);
  }
  // Cells found from left to right may begin in different rows, so column order need not be
  // document order. Sorting by position restores it.
  std::sort(above.begin(), above.end(),
            [](const QTextTableCell& a, const QTextTableCell& b) { return a.firstPosition() < b.firstPosition(); });
  for (const QTextTableCell& cell : above)
    if (!visitCell(cell)) return false;
  for (int r = first; r < end; ++r)
    for (int c = 0; c < table.columns(); ++c) {
      const QTextTableCell cell = table.cellAt(r, c);
      if (cell.isValid() && cell.row() == r && cell.column() == c && !visitCell(cell)) return false;
    }
  return true;
}

}  // namespace

// Returns the half-open range of rows that can meet the band. With row tops at 0, 100, 200 and 300
// and a band from 150 to 250 the result is {1, 3}: row 1 may reach down into the band, and row 3
// starts below it.
std::pair<int, int> TableRowsNear(const QTextDocument& doc, const QTextTable& table, qreal top, qreal bottom) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  if (!layout || table.rows() == 0) return {0, 0};
  // The row before the first that starts below top may reach into the band.
  int first = std::max(0, FirstRowBelow(doc, *layout, table, top) - 1);
  while (first > 0 && !RowTop(doc, *layout, table, first)) --first;
  // At least one row is returned even when the band lies above the whole table, since the range
  // then starts at row 0.
  const int end = std::max(first + 1, FirstRowBelow(doc, *layout, table, bottom));
  return {first, std::min(end, table.rows())};
}

// Runs in three steps: halving finds a place near the band, a walk back picks up what still
// reaches into it, and a walk forward calls visit. Returning false from visit ends the walk. Cells
// and rows are chosen generously, so visit must test the rectangle itself when it needs an exact
// hit.
void ForEachBlockNear(const QTextDocument& doc, qreal top, qreal bottom,
                      const std::function<bool(const QTextBlock&, const QRectF&)>& visit) {
  QAbstractTextDocumentLayout* docLayout = doc.documentLayout();
  if (!docLayout || doc.isEmpty() || bottom < top) return;
  // Top-level paragraphs and tables follow one another down the page, and Qt
  // keeps a top-level paragraph after every table: the first position whose
  // paragraph (or the paragraph after its table) reaches the band is found by
  // halving. The layout's own hit test walks every block from the first.
  const auto paragraphAt = [&doc](int pos) {
    // A table is judged by the paragraph behind it: if that one ends above the band, so does the
    // table.
    if (const QTextFrame* frame = TopLevelFrameAt(doc, pos)) return doc.findBlock(frame->lastPosition() + 1);
    return doc.findBlock(pos);
  };
  int lo = 0, hi = std::max(0, doc.characterCount() - 1);
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const QTextBlock paragraph = paragraphAt(mid);
    if (!paragraph.isValid()) break;
    // A paragraph a lazy layout has not reached yet lies below all it has
    // reached, the band among it: asking for its place would lay the
    // document out as far as it.
    const QTextLayout* laidOut = paragraph.layout();
    if (paragraph.isVisible() && (!laidOut || laidOut->lineCount() == 0)) {
      hi = mid;
      continue;
    }
    // A paragraph that ends above the band rules out everything up to its end: at position 40 with
    // length 25 the search goes on from 65. An invisible one has no place to judge by and turns
    // the search towards the front; starting early costs a few blocks, while starting late would
    // lose some.
    if (paragraph.isVisible() && docLayout->blockBoundingRect(paragraph).bottom() < top)
      lo = std::max(mid + 1, paragraph.position() + paragraph.length());
    else
      hi = mid;
  }
  // Back from there over every table and over the paragraphs that still reach
  // into the band: the first paragraph that ends above it ends the search.
  QTextBlock block = doc.findBlock(std::min(lo, std::max(0, doc.characterCount() - 1)));
  if (!block.isValid()) block = doc.begin();
  for (;;) {
    if (const QTextFrame* frame = TopLevelFrameAt(doc, block.position())) {
      // Jumps to the table's first block, so that the step to the previous block below leaves the
      // table at once instead of walking through its cells.
      block = doc.findBlock(frame->firstPosition());
    } else if (block.isVisible() && docLayout->blockBoundingRect(block).bottom() < top) {
      // This paragraph ends above the band, so the forward walk begins with the one after it.
      block = block.next();
      break;
    }
    const QTextBlock before = block.previous();
    if (!before.isValid()) break;
    block = before;
  }
  // On from there: the top-level tables are known from the root frame's list,
  // each one's span looked up once, not for every block, and a table is passed
  // by its rows near the band, not by all its blocks, as a table of many pages
  // would otherwise cost its length on every page.
  const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
  int pos = block.position();
  // The root's child frames are in document order, which lets halving find the first one that ends
  // at or after pos.
  qsizetype f = std::partition_point(frames.begin(), frames.end(),
                                     [pos](const QTextFrame* frame) { return frame->lastPosition() < pos; }) -
                frames.begin();
  int frameFirst = 0, frameLast = -1;
  const auto spanOf = [&] {
    // Behind the last frame both limits are the largest int: pos is then neither beyond the frame
    // nor inside it, and the loop needs no separate test for the end of the list.
    frameFirst = f < frames.size() ? frames[f]->firstPosition() : std::numeric_limits<int>::max();
    frameLast = f < frames.size() ? frames[f]->lastPosition() : std::numeric_limits<int>::max();
  };
  spanOf();
  while (block.isValid()) {
    while (pos > frameLast) {
      ++f;
      spanOf();
    }
    const bool inFrame = pos >= frameFirst && pos <= frameLast;
    if (inFrame) {
      if (const auto* table = qobject_cast<const QTextTable*>(frames[f])) {
        // A false here means that visit asked to stop, which ends the whole walk and not just this
        // table.
        if (!VisitTableNear(doc, *docLayout, *table, top, bottom, visit)) return;
        block = doc.findBlock(frameLast + 1);
        pos = block.position();
        continue;
      }
    }
    const QRectF rect = docLayout->blockBoundingRect(block);
    // Only top-level paragraphs may end the walk by lying below the band. Blocks inside a frame
    // that is not a table are visited without this test.
    if (!inFrame && rect.top() > bottom) break;
    if (!visit(block, rect)) break;
    // A block's length includes its separator, so the sum is the position of the next block.
    pos += block.length();
    block = block.next();
  }
}

namespace {

// Calls paint(band, colour, layout, drawnFrom, block) for each line's share of
// a text run with a background that meets clip; band is in whole pixels.
template <class F>
void ForEachTextBand(const QTextDocument& doc, const QRectF& clip, F&& paint) {
  QAbstractTextDocumentLayout* docLayout = doc.documentLayout();
  // The document's layout is needed for every coordinate below, and an empty clip cannot meet a
  // band.
  if (!docLayout || clip.isEmpty()) return;
  ForEachBlockNear(doc, clip.top(), clip.bottom(), [&](const QTextBlock& block, const QRectF& blockRect) {
    const QTextLayout* layout = block.layout();
    // A block that has no lines yet has no coordinates to paint at.
    if (!layout || layout->lineCount() == 0) return true;
    if (!blockRect.intersects(clip)) return true;
    // Where the layout's own coordinates start, and where the document layout draws it from.
    const QPointF origin = blockRect.topLeft() - layout->boundingRect().topLeft();
    const QPointF drawnFrom = origin - layout->position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      const QVariant back = format.property(RvTextBackground);
      // TextFormat sets this property for styles with a background colour of their own; other runs
      // have nothing to paint.
      if (!back.isValid()) continue;
      // Measured with the run's own font on the layout's paint device, so the band has the size of
      // the text as it is laid out for that device, on a screen or a printer.
      const QFontMetricsF metrics(format.font().resolve(doc.defaultFont()), docLayout->paintDevice());
      const int from = fragment.position() - block.position(), to = from + fragment.length();
      for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        // The part of the run on this line: a run from 5 to 25 on a line from 10 to 20 gives 10 to
        // 20. If nothing remains, a is not below b.
        const int a = std::max(from, line.textStart()), b = std::min(to, line.textStart() + line.textLength());
        if (a >= b) continue;
        // In right-to-left text x2 lies left of x1, which is why the band below uses the smaller
        // of the two and their absolute distance.
        const double x1 = line.cursorToX(a), x2 = line.cursorToX(b);  // the line's x included
        const double baseline = origin.y() + line.y() + line.ascent();
        const double lineTop = origin.y() + line.y();
        // The band follows the run's font and not the line's height, but stays within the line.
        // With the baseline at 20, ascent 12 and descent 4 it goes from 8 to 24 in a line from 0
        // to 30.
        const double top = std::max(lineTop, baseline - metrics.ascent());
        const double bottom = std::min(lineTop + line.height(), baseline + metrics.descent());
        // Grown to whole pixels, which avoids blended edges between neighbouring bands.
        const QRectF band(QRectF(origin.x() + std::min(x1, x2), top, std::abs(x2 - x1), bottom - top).toAlignedRect());
        if (band.isEmpty() || !band.intersects(clip)) continue;
        paint(band, back.value<QColor>(), *layout, drawnFrom, block);
      }
    }
    return true;
  });
}

}  // namespace

// Fills each band and then draws the text in it once more, because the fill covers glyphs that are
// already there. Selections are passed on so that the redrawn text looks selected too; keep is an
// area that must not be painted over.
void PaintTextBackgrounds(QPainter& p, const QTextDocument& doc, const QRectF& clip,
                          const QList<QAbstractTextDocumentLayout::Selection>& selections, const QRectF& keep) {
  ForEachTextBand(doc, clip, [&](const QRectF& band, const QColor& color, const QTextLayout& layout,
                                 const QPointF& drawnFrom, const QTextBlock& block) {
    QList<QTextLayout::FormatRange> blockSelections;
    for (const QAbstractTextDocumentLayout::Selection& s : selections) {
      // Cuts the selection to this block and makes it relative to the block's start: a selection
      // from 90 to 130 in a block at 100 with length 50 becomes 0 to 30.
      const int from = std::max(s.cursor.selectionStart(), block.position()) - block.position();
      const int to = std::min(s.cursor.selectionEnd(), block.position() + block.length()) - block.position();
      if (from < to) blockSelections.append({from, to - from, s.format});
    }
    QRegion area(band.toRect());
    if (!keep.isEmpty()) area -= keep.toAlignedRect();
    p.save();
    // Intersecting leaves the caller's own clip in force; save and restore confine the change to
    // this band.
    p.setClipRegion(area, Qt::IntersectClip);
    p.fillRect(band, color);
    layout.draw(&p, drawnFrom, blockSelections, band);
    p.restore();
  });
}

// Only fills, so it has to run before the text is drawn; afterwards it would cover the glyphs,
// which are not drawn again here.
void PaintTextBackgroundsUnder(QPainter& p, const QTextDocument& doc, const QRectF& area) {
  ForEachTextBand(doc, area, [&](const QRectF& band, const QColor& color, const QTextLayout&, const QPointF&,
                                 const QTextBlock&) { p.fillRect(band.intersected(area), color); });
}

namespace {

// Moves the rectangle the layout reports up and left by margin, border and spacing while its size
// stays the same: with a margin of 2, a border of 1 and a spacing of 2 that is 5 pixels.
QRectF TableRect(QAbstractTextDocumentLayout& layout, QTextTable* table) {
  const QTextTableFormat f = table->format();
  const QRectF r = layout.frameBoundingRect(table);
  const qreal dx = f.leftMargin() + f.border() + f.cellSpacing(), dy = f.topMargin() + f.border() + f.cellSpacing();
  return r.translated(-dx, -dy);
}

// Declared ahead because the two functions call each other: frames hold tables, whose cells may
// hold further tables.
void PaintFrameBorders(QPainter& p, QAbstractTextDocumentLayout& layout, QTextFrame& frame, const QRectF& clip);

void PaintFrameAndInner(QPainter& p, QAbstractTextDocumentLayout& layout, QTextFrame& frame, const QRectF& clip) {
  if (auto* table = qobject_cast<QTextTable*>(&frame)) {
    const QTextTableFormat f = table->format();
    const int width = f.intProperty(RvTableBorderWidth);
    // A table without a border needs no rectangle, so the layout is not asked for one.
    const QRectF box = width > 0 ? TableRect(layout, table) : QRectF();
    if (width > 0 && box.intersects(clip)) {
      // The first colour goes on the top and left sides and the second on the right and bottom
      // ones. InsertTable has chosen them from the border style, which makes the frame look raised
      // or sunken.
      const QColor first = f.colorProperty(RvTableBorderFirst), second = f.colorProperty(RvTableBorderSecond);
      const QRect outer = box.adjusted(f.leftMargin(), f.topMargin(), -f.rightMargin(), -f.bottomMargin())
                              .toAlignedRect();
      // Draws one ring per pixel of border width, each one pixel further in, and stops when the
      // table is too small for another.
      for (int k = 0; k < width; ++k) {
        const QRect r = outer.adjusted(k, k, -k - 1, -k - 1);
        if (r.width() < 0 || r.height() < 0) break;
        p.fillRect(QRect(r.left(), r.top(), r.width() + 1, 1), first);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height() + 1), first);
        p.fillRect(QRect(r.left() + 1, r.bottom(), r.width(), 1), second);
        p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height()), second);
      }
    }
  }
  // Nested tables follow after the outer frame, also when that frame has no border or lies outside
  // the clip.
  PaintFrameBorders(p, layout, frame, clip);
}

void PaintFrameBorders(QPainter& p, QAbstractTextDocumentLayout& layout, QTextFrame& frame, const QRectF& clip) {
  for (QTextFrame* child : frame.childFrames()) PaintFrameAndInner(p, layout, *child, clip);
}

}  // namespace

QRectF RVTableRect(const QTextDocument& doc, QTextTable* table) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  return layout && table ? TableRect(*layout, table) : QRectF();
}

// Narrows autosized top-level tables whose right edge passes width. True means that column widths
// were changed, so places read from the layout earlier no longer hold.
bool RVFitTablesToWidth(QTextDocument& doc, qreal width) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  if (!layout || !doc.rootFrame()) return false;
  bool changed = false;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QTextTableFormat f = table->format();
    // A table with a width of its own, in pixels or percent, keeps it; one without a set width
    // reports a variable length.
    if (f.width().type() != QTextLength::VariableLength) continue;
    const qreal excess = TableRect(*layout, table).right() - width;
    // Half a pixel of tolerance keeps rounding from narrowing a table that already fits.
    if (excess <= 0.5) continue;
    QList<QTextLength> cols = f.columnWidthConstraints();
    qreal fixed = 0;
    for (const QTextLength& c : cols)
      if (c.type() == QTextLength::FixedLength) fixed += c.rawValue();
    // Only the fixed columns can give way. If together they are no wider than the excess, the
    // scale would be zero or negative, so the table is left as it is.
    if (fixed <= excess) continue;
    // With 400 pixels of fixed columns and an excess of 100 the scale is 0.75: columns of 300 and
    // 100 become 225 and 75.
    const qreal scale = (fixed - excess) / fixed;
    for (QTextLength& c : cols)
      if (c.type() == QTextLength::FixedLength) c = QTextLength(QTextLength::FixedLength, std::floor(c.rawValue() * scale));
    f.setColumnWidthConstraints(cols);
    table->setFormat(f);
    changed = true;
  }
  return changed;
}

void PaintTableBorders(QPainter& p, const QTextDocument& doc, const QRectF& clip) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  QTextFrame* root = doc.rootFrame();
  if (!layout || !root) return;
  // Only the top-level tables near the clip are drawn: a pass over every
  // table for each printed page or screen would grow with the square of a
  // long document.
  QList<QTextFrame*> near;
  ForEachBlockNear(doc, clip.top(), clip.bottom(), [&](const QTextBlock& block, const QRectF&) {
    // The cursor gives the innermost frame, from which the next line climbs to the child of the
    // root. Nested tables are thus collected through their outermost one, and PaintFrameAndInner
    // reaches them again from there.
    QTextFrame* frame = QTextCursor(block).currentFrame();
    while (frame && frame->parentFrame() != root) frame = frame->parentFrame();
    // The blocks of one table come one after another, so comparing with the last entry settles
    // most cases before the list is searched.
    if (frame && frame != root && (near.isEmpty() || near.back() != frame) && !near.contains(frame))
      near.push_back(frame);
    return true;
  });
  for (QTextFrame* frame : near) PaintFrameAndInner(p, *layout, *frame, clip);
}

TRVMirror::TRVMirror(TCustomRichView& view, QTextDocument& doc) : FView(view), FDoc(&doc) {
  // The document is derived from the model and rewritten by Update. An undo step inside Qt would
  // change the text without the model and put the two out of step.
  FDoc->setUndoRedoEnabled(false);
}

// ---------------------------------------------------------------- formats

QTextCharFormat TRVMirror::TextFormat(int styleNo) const {
  const TRVStyle& style = *FView.Style();
  // The formats are built together on first use and again when the number of styles differs. A
  // change inside a style leaves the number alone; StylesChanged notices that one, and Rebuild
  // empties the list.
  if (FTextFormats.size() != style.TextStyles.size()) {
    FTextFormats.clear();
    FTextFormats.reserve(style.TextStyles.size());
    for (int s = 0; s < style.TextStyles.size(); ++s) {
      const TFontInfo& fi = style.TextStyles[s];
      QTextCharFormat f;
      f.setFontFamilies(DrawingFamilies(fi.FontName));
      f.setFontPointSize(std::max(1, fi.Size));
      f.setFontWeight(fi.Style & fsBold ? QFont::Bold : QFont::Normal);
      f.setFontItalic(fi.Style & fsItalic);
      f.setFontStrikeOut(fi.Style & fsStrikeOut);
      f.setFontOverline(fi.StyleEx & rvfsOverline);
      if (fi.StyleEx & rvfsAllCaps) f.setFontCapitalization(QFont::AllUppercase);
      if (fi.Style & fsUnderline) {
        QTextCharFormat::UnderlineStyle u = QTextCharFormat::SingleUnderline;
        // Qt has no thick or long-dashed underlines, so these take the nearest plain pattern;
        // kinds not listed stay a single line.
        switch (fi.UnderlineType) {
          case rvutDotted: case rvutThickDotted: u = QTextCharFormat::DotLine; break;
          case rvutDashed: case rvutThickDashed: case rvutLongDashed: case rvutThickLongDashed:
            u = QTextCharFormat::DashUnderline; break;
          case rvutDashDotted: case rvutThickDashDotted: u = QTextCharFormat::DashDotLine; break;
          case rvutDashDotDotted: case rvutThickDashDotDotted: u = QTextCharFormat::DashDotDotLine; break;
          default: break;
        }
        f.setUnderlineStyle(u);
        // Without a colour of its own the underline follows the text's colour.
        if (fi.UnderlineColor != clNone) f.setUnderlineColor(ToQColor(fi.UnderlineColor));
      }
      f.setForeground(ToQColor(fi.Color, Qt::black));
      // Kept in a property of its own and not as Qt's background, so that Qt does not paint it;
      // ForEachTextBand reads it and sizes the band by the run's font.
      if (fi.BackColor != clNone) f.setProperty(RvTextBackground, ToQColor(fi.BackColor));
      if (fi.CharSpacing != 0) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(fi.CharSpacing);
      }
      if (fi.CharScale != 100 && fi.CharScale > 0) f.setFontStretch(fi.CharScale);
      // A script type set in the style goes before the shift, whose sign decides only when the
      // type is normal: a shift of 30 raises the text and one of -30 lowers it. The amount itself
      // is not carried over.
      if (fi.SubSuperScriptType == rvsssSuperScript || (fi.SubSuperScriptType == rvsssNormal && fi.VShift > 0))
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
      else if (fi.SubSuperScriptType == rvsssSubscript || fi.VShift < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
      if (fi.Jump) f.setAnchor(true);
      f.setProperty(RvStyleNo, s);
      f.setProperty(RvKind, int(TRVItemKind::Text));
      FTextFormats.push_back(f);
    }
  }
  // A number outside the list, such as rvsDefStyle (-100), falls back to style 0. With no styles
  // at all the result is an empty format.
  if (styleNo < 0 || styleNo >= FTextFormats.size()) styleNo = 0;
  return FTextFormats.isEmpty() ? QTextCharFormat() : FTextFormats[styleNo];
}

// True only when the right-to-left direction comes from the editor and not from the paragraph. For
// a paragraph set right to left itself this is false while ParaRightToLeft is true; ParaFormat
// needs the difference for alignment.
bool TRVMirror::ViewRightToLeft(int paraNo) const {
  const TRVStyle& style = *FView.Style();
  const TRVBiDiMode own = paraNo >= 0 && paraNo < style.ParaStyles.size() ? style.ParaStyles[paraNo].BiDiMode : rvbdUnspecified;
  return own == rvbdUnspecified && FView.BiDiMode == rvbdRightToLeft;
}

// The direction in force: the paragraph's own if it has one, otherwise the editor's. A paragraph
// number out of range counts as having none.
bool TRVMirror::ParaRightToLeft(int paraNo) const {
  const TRVStyle& style = *FView.Style();
  const TRVBiDiMode own = paraNo >= 0 && paraNo < style.ParaStyles.size() ? style.ParaStyles[paraNo].BiDiMode : rvbdUnspecified;
  return (own == rvbdUnspecified ? FView.BiDiMode : own) == rvbdRightToLeft;
}

QTextBlockFormat TRVMirror::ParaFormat(int paraNo) const {
  const TRVStyle& style = *FView.Style();
  QTextBlockFormat b;
  // Stored before the range check, so even a block with an unknown paragraph style carries its
  // number; the rest of its format stays at Qt's defaults.
  b.setProperty(RvParaNo, paraNo);
  if (paraNo < 0 || paraNo >= style.ParaStyles.size()) return b;
  const TParaInfo& p = style.ParaStyles[paraNo];
  // A paragraph without a direction of its own reads as the editor does; in
  // an editor set right to left "left" is where its lines begin, on the
  // right. A paragraph's own direction keeps its alignment where it stands.
  const bool rightToLeft = ParaRightToLeft(paraNo);
  // Without AlignAbsolute Qt takes left as the leading edge, which is the right side in a
  // right-to-left paragraph.
  const Qt::Alignment absolute = ViewRightToLeft(paraNo) ? Qt::Alignment() : Qt::AlignAbsolute;
  switch (p.Alignment) {
    case rvaRight: b.setAlignment(Qt::AlignRight | absolute); break;
    case rvaCenter: b.setAlignment(Qt::AlignHCenter); break;
    case rvaJustify: b.setAlignment(Qt::AlignJustify); break;
    default: b.setAlignment(Qt::AlignLeft | absolute); break;
  }
  b.setLeftMargin(p.LeftIndent);
  b.setRightMargin(p.RightIndent);
  b.setTextIndent(p.FirstIndent);
  // Qt's block has no border of this kind, so its room is added to the margin: 6 before, a border
  // of 1 and an offset of 3 give 10.
  b.setTopMargin(p.SpaceBefore + (p.Border.Style != rvbNone ? p.Border.Width + p.Border.BorderOffsets.Top : 0));
  b.setBottomMargin(p.SpaceAfter + (p.Border.Style != rvbNone ? p.Border.Width + p.Border.BorderOffsets.Bottom : 0));
  // A spacing of 100 percent is Qt's default and needs no setting, and values of zero or less are
  // ignored. The other kind adds its value as distance between the lines.
  if (p.LineSpacingType == rvlsPercent && p.LineSpacing != 100 && p.LineSpacing > 0)
    b.setLineHeight(p.LineSpacing, QTextBlockFormat::ProportionalHeight);
  else if (p.LineSpacingType == rvlsSpaceBetween && p.LineSpacing > 0)
    b.setLineHeight(p.LineSpacing, QTextBlockFormat::LineDistanceHeight);
  if (p.Background.Color != clNone) b.setBackground(ToQColor(p.Background.Color));
  if (!p.Tabs.isEmpty()) {
    QList<QTextOption::Tab> tabs;
    for (const TRVTabInfo& t : p.Tabs) {
      QTextOption::TabType type = t.Align == rvtaRight    ? QTextOption::RightTab
                                  : t.Align == rvtaCenter ? QTextOption::CenterTab
                                                          : QTextOption::LeftTab;
      tabs.push_back(QTextOption::Tab(t.Position, type));
    }
    b.setTabPositions(tabs);
  }
  // When neither the paragraph nor the editor asks for right to left and the paragraph is not set
  // left to right, no direction is set and Qt decides.
  if (rightToLeft) b.setLayoutDirection(Qt::RightToLeft);
  else if (p.BiDiMode == rvbdLeftToRight) b.setLayoutDirection(Qt::LeftToRight);
  if (p.Options & rvpaoKeepLinesTogether) b.setNonBreakableLines(true);
  if (p.Options & rvpaoNoWrap) b.setNonBreakableLines(true);
  return b;
}

// Describes one non-text item for the single replacement character that stands for it. The size
// and spacing stored here are what ObjectRect later reads back, and the serial is what leads from
// the character to the item.
QTextCharFormat TRVMirror::ObjectFormat(const TCustomRVData& data, const TCustomRVItemInfo& item) const {
  QTextCharFormat f;
  f.setObjectType(RvObjectType);
  f.setProperty(RvSerial, SerialValue(item.Serial));
  f.setProperty(RvKind, int(item.Kind()));
  const TRVStyle& style = *FView.Style();
  int spacing = 0;
  TRVVAlign va = rvvaBaseline;
  // Items of other types have neither spacing nor alignment and keep the defaults above.
  if (const auto* rect = dynamic_cast<const TRVRectItemInfo*>(&item)) {
    spacing = std::max(0, rect->Spacing);
    va = rect->VAlign;
  }
  QSizeF size;
  switch (item.Kind()) {
    case TRVItemKind::Picture:
    case TRVItemKind::HotPicture: {
      const auto& g = static_cast<const TRVGraphicItemInfo&>(item);
      QImage img = g.Graphic.Image();
      if (img.isNull() && !style.InvalidPicture.IsEmpty()) img = style.InvalidPicture.Image();
      // Each side is chosen by itself: a 100 by 80 picture with ImageWidth 200 and no ImageHeight
      // is shown at 200 by 80.
      size = QSizeF(g.ImageWidth > 0 ? g.ImageWidth : img.width(), g.ImageHeight > 0 ? g.ImageHeight : img.height());
      // One side of zero already counts as empty, so an item without a usable picture still takes
      // a visible 32 by 32 place.
      if (size.isEmpty()) size = QSizeF(32, 32);
      f.setProperty(RvImage, img);
      if (item.Kind() == TRVItemKind::HotPicture) f.setAnchor(true);
      break;
    }
    case TRVItemKind::Bullet:
    case TRVItemKind::Hotspot: {
      const auto& b = static_cast<const TRVBulletItemInfo&>(item);
      QImage img;
      if (b.ImageList && b.ImageIndex >= 0 && b.ImageIndex < b.ImageList->Images.size())
        img = b.ImageList->Images[b.ImageIndex];
      // The size comes from the list even when the index names no image, so the item keeps its
      // place in the line with nothing in it.
      size = b.ImageList ? QSizeF(b.ImageList->Width, b.ImageList->Height) : QSizeF(16, 16);
      f.setProperty(RvImage, img);
      if (item.Kind() == TRVItemKind::Hotspot) f.setAnchor(true);
      break;
    }
    case TRVItemKind::Control: {
      const auto& c = static_cast<const TRVControlItemInfo&>(item);
      size = c.Control ? QSizeF(std::max(1, c.Control->Width), std::max(1, c.Control->Height)) : QSizeF(16, 16);
      break;
    }
    case TRVItemKind::Marker: {
      const auto& m = static_cast<const TRVMarkerItemInfo&>(item);
      const TRVListLevel* level = MarkerLevel(style, m);
      qreal minWidth = 0;
      if (level) {
        // The distance from the marker to where the first line's text begins: a left indent of 48,
        // a first indent of 0 and a marker indent of 24 give 24.
        minWidth = std::max(0, level->LeftIndent + level->FirstIndent - level->MarkerIndent);
        // A picture or image-list level without a usable image falls through to the last branch
        // and shows its text.
        if (level->ListType == rvlstPicture && !level->Picture.IsEmpty()) {
          const QImage img = level->Picture.Image();
          f.setProperty(RvImage, img);
          size = QSizeF(img.width(), img.height());
        } else if ((level->ListType == rvlstImageList || level->ListType == rvlstImageListCounter) &&
                   level->ImageList && level->ImageIndex >= 0 && level->ImageIndex < level->ImageList->Images.size()) {
          f.setProperty(RvImage, level->ImageList->Images[level->ImageIndex]);
          size = QSizeF(level->ImageList->Width, level->ImageList->Height);
        } else {
          const QFont font = MarkerFont(*level);
          // A Unicode bullet is its own character already.
          const QString text = level->ListType == rvlstUnicodeBullet
                                   ? m.DisplayString
                                   : SymbolFontTextToUnicode(level->Font.Name, m.DisplayString);
          f.setProperty(RvMarkerText, text);
          f.setProperty(RvMarkerFont, font);
          f.setForeground(ToQColor(level->Font.Color, Qt::black));
          const QFontMetricsF fm(font);
          size = QSizeF(fm.horizontalAdvance(text), fm.height());
        }
      }
      // Leaves 4 pixels behind the marker and widens it to the text's start: a text 10 wide
      // becomes 14 and then 24 if that is the minimum. Without a level the unset width of -1
      // becomes 3.
      size.setWidth(std::max(size.width() + 4, minWidth));
      // Covers a marker without a level or with an empty picture, which would otherwise have no
      // height.
      if (size.height() <= 0) size.setHeight(QFontMetricsF(QFont()).height());
      spacing = 0;
      break;
    }
    case TRVItemKind::Break: {
      const auto& br = static_cast<const TRVBreakItemInfo&>(item);
      f.setProperty(RvBreakWidth, int(std::max<quint8>(1, br.Width)));
      f.setProperty(RvBreakColor, ToQColor(br.Color == clNone ? clWindowText : br.Color, Qt::black));
      f.setProperty(RvBreakStyle, int(br.BreakStyle));
      // The width of 1 below is nominal; with this property set, ObjectRect stretches the break
      // over the rest of the line.
      f.setProperty(RvFullWidth, true);
      // A line of 1 pixel gets a height of 9, that is 8 pixels around it.
      size = QSizeF(1, std::max<int>(br.Width, 1) + 8);
      break;
    }
    default: size = QSizeF(1, 1); break;
  }
  f.setProperty(RvObjectSize, size);
  f.setProperty(RvSpacing, spacing);
  // The model knows more alignments than are told apart here: both kinds of middle become one, and
  // whatever is not listed sits on the baseline.
  switch (va) {
    case rvvaMiddle: case rvvaAbsMiddle: f.setVerticalAlignment(QTextCharFormat::AlignMiddle); break;
    case rvvaAbsTop: f.setVerticalAlignment(QTextCharFormat::AlignTop); break;
    case rvvaAbsBottom: f.setVerticalAlignment(QTextCharFormat::AlignBottom); break;
    default: f.setVerticalAlignment(QTextCharFormat::AlignBaseline); break;
  }
  (void)data;
  return f;
}

// ---------------------------------------------------------------- fingerprints

size_t TRVMirror::TableShape(const TRVTableItemInfo& t) const {
  // Hashes the table's layout and look without its cells' contents. When just the contents differ
  // the shape stays equal, and UpdateContainer can go on into the cells instead of giving up.
  size_t h = Mix(std::hash<quint64>()(t.Serial), size_t(t.RowCount()) * 131 + size_t(t.ColCount()));
  for (int r = 0; r < t.RowCount(); ++r)
    for (int c = 0; c < t.ColCount(); ++c) {
      const TRVTableCellData* cell = t.Cells(r, c);
      // A covered position counts as 1, so a merge changes the shape even where no cell remains.
      h = Mix(h, cell ? size_t(cell->RowSpan) * 977 + size_t(cell->ColSpan) * 7 + cell->Color + cell->VAlign : 1);
      // The cast to 32 bits keeps a negative width, meaning percent, from spreading its sign bits
      // over the half that holds the height.
      if (cell) h = Mix(h, size_t(quint32(cell->BestWidth)) ^ (size_t(quint32(cell->BestHeight)) << 32));
      if (cell && !cell->BackgroundImage.IsEmpty())
        h = Mix(h, qHash(cell->BackgroundImage.Data) ^ size_t(cell->BackgroundStyle));
    }
  // A new column layout therefore changes the shape, as the widths are part of the Qt table's
  // format.
  for (int w : t.ColumnWidths) h = Mix(h, size_t(w));
  h = Mix(h, size_t(t.BestWidth) ^ (size_t(t.BorderWidth) << 8) ^ (size_t(t.CellBorderWidth) << 16) ^
                 (size_t(t.CellHSpacing) << 24) ^ (size_t(t.CellVPadding) << 32));
  h = Mix(h, size_t(t.Color) ^ (size_t(t.BorderColor) << 20) ^ t.ParaNo);
  h = Mix(h, size_t(t.BorderStyle) ^ (size_t(t.BorderLightColor) << 8) ^ (size_t(t.BackgroundStyle) << 40));
  if (!t.BackgroundImage.IsEmpty()) h = Mix(h, qHash(t.BackgroundImage.Data));
  return h;
}

// Recursive together with ParagraphHash: a change in a cell's text also changes the hash of each
// container around it, which is how Update finds it from the root.
size_t TRVMirror::ContainerHash(const TCustomRVData& data) const {
  return ParagraphHash(data, 0, data.ItemCount());
}

size_t TRVMirror::ParagraphHash(const TCustomRVData& data, int first, int count) const {
  size_t h = size_t(count);
  for (int i = first; i < first + count; ++i) {
    const TCustomRVItemInfo* item = data.GetItem(i);
    // The serial belongs to the fingerprint because it is written into the formats: an item
    // replaced by an equal one has to be written again, or MirrorToModel would look for the old
    // serial.
    h = Mix(h, std::hash<quint64>()(item->Serial));
    // Each value gets its own bits: the kind lowest, the paragraph number from bit 8 and the flags
    // from bit 40.
    h = Mix(h, size_t(item->Kind()) | (size_t(item->ParaNo) << 8) | (size_t(item->SameAsPrev) << 40) |
                   (size_t(item->BR) << 41) | (size_t(item->PageBreakBefore) << 42) |
                   (size_t(item->Checkpoint.has_value()) << 43));
    if (item->Checkpoint) h = Mix(h, qHash(item->Checkpoint->Name));
    switch (item->Kind()) {
      case TRVItemKind::Text: {
        const auto* t = static_cast<const TRVTextItemInfo*>(item);
        h = Mix(h, size_t(t->TextStyleNo) + 17);
        h = Mix(h, qHash(t->Text));
        break;
      }
      case TRVItemKind::Tab: h = Mix(h, size_t(static_cast<const TRVTabItemInfo*>(item)->TextStyleNo)); break;
      case TRVItemKind::Picture:
      case TRVItemKind::HotPicture: {
        const auto* g = static_cast<const TRVGraphicItemInfo*>(item);
        h = Mix(h, size_t(g->ImageWidth) * 65537 + size_t(g->ImageHeight) + g->VAlign + size_t(g->Spacing) * 7);
        h = Mix(h, qHash(g->Graphic.Data));
        break;
      }
      case TRVItemKind::Control: {
        const auto* c = static_cast<const TRVControlItemInfo*>(item);
        if (c->Control)
          h = Mix(h, size_t(c->Control->Width) * 65537 + size_t(c->Control->Height) + qHash(c->Control->Caption));
        h = Mix(h, size_t(c->VAlign) + size_t(c->Spacing) * 7);
        break;
      }
      case TRVItemKind::Marker: {
        const auto* m = static_cast<const TRVMarkerItemInfo*>(item);
        h = Mix(h, qHash(m->DisplayString) + size_t(m->ListNo) * 31 + size_t(m->Level));
        break;
      }
      case TRVItemKind::Break: {
        const auto* b = static_cast<const TRVBreakItemInfo*>(item);
        h = Mix(h, size_t(b->Color) + (size_t(b->Width) << 32) + (size_t(b->BreakStyle) << 40));
        break;
      }
      case TRVItemKind::Bullet:
      case TRVItemKind::Hotspot: {
        const auto* b = static_cast<const TRVBulletItemInfo*>(item);
        h = Mix(h, size_t(b->ImageIndex) + (size_t(b->ImageList.get() != nullptr) << 20));
        break;
      }
      case TRVItemKind::Table: {
        const auto* t = static_cast<const TRVTableItemInfo*>(item);
        // The table's shape and its cells' contents both go in here; UpdateContainer tells them
        // apart again by comparing TPara's Shape.
        h = Mix(h, TableShape(*t));
        for (const TRVTableCellData* cell : t->MainCells()) h = Mix(h, ContainerHash(*cell));
        break;
      }
    }
  }
  return h;
}

// Groups the items into the paragraphs the mirror shows. Each item belongs to exactly one, and a
// table stands alone in its own.
std::vector<TRVMirror::TPara> TRVMirror::SplitParagraphs(const TCustomRVData& data) const {
  std::vector<TPara> paras;
  const int n = data.ItemCount();
  for (int i = 0; i < n; ++i) {
    const TCustomRVItemInfo* item = data.GetItem(i);
    // An item behind one with its own paragraph starts a new one even if it is not marked so: a
    // text, a table and an unmarked text make three. Testing i == 0 first keeps the last test from
    // asking for item -1.
    const bool starts = i == 0 || item->IsParaStart() || item->OwnParagraph() || data.GetItem(i - 1)->OwnParagraph();
    if (starts) {
      TPara p;
      p.FirstItem = i;
      p.IsTable = item->Kind() == TRVItemKind::Table;
      if (p.IsTable) {
        p.TableSerial = item->Serial;
        p.Shape = TableShape(*static_cast<const TRVTableItemInfo*>(item));
      }
      paras.push_back(p);
    }
    ++paras.back().ItemCount;
  }
  // Done once the counts are complete, since the hash covers all of a paragraph's items.
  for (TPara& p : paras) p.Hash = ParagraphHash(data, p.FirstItem, p.ItemCount);
  return paras;
}

// ---------------------------------------------------------------- building

void TRVMirror::FillParagraph(QTextCursor& cursor, TCustomRVData& data, TPara& para, bool newBlock) {
  // Writes one paragraph that is not a table at the cursor, into the current block or into a new
  // one behind it, and leaves the cursor at its end so that the next paragraph can follow. The
  // block is remembered in para for later updates and position lookups.
  const TCustomRVItemInfo* first = data.GetItem(para.FirstItem);
  QTextBlockFormat bf = ParaFormat(first->ParaNo);
  if (first->PageBreakBefore) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  // A list paragraph indents by its level.
  if (first->Kind() == TRVItemKind::Marker) {
    const TRVListLevel* level = MarkerLevel(*FView.Style(), *static_cast<const TRVMarkerItemInfo*>(first));
    if (level) {
      // Right to left, the marker and the indent stand at the right.
      if (ViewRightToLeft(first->ParaNo)) bf.setRightMargin(level->LeftIndent);
      else bf.setLeftMargin(level->LeftIndent);
      // Negative when the marker hangs out to the left: with a left indent of 48 and a marker
      // indent of 24 it is -24, so the first line begins at 24 and the others at 48.
      bf.setTextIndent(level->MarkerIndent - level->LeftIndent);
    }
  }
  // This format gives an empty paragraph its height, as there is no text to take it from.
  QTextCharFormat blockChar = first->IsText() ? TextFormat(first->StyleNo()) : TextFormat(0);
  // An empty block has no runs, so MirrorToModel reads the serial from here.
  if (TextSerials) blockChar.setProperty(RvSerial, SerialValue(first->Serial));
  if (newBlock) cursor.insertBlock(bf, blockChar);
  else {
    cursor.setBlockFormat(bf);
    // Merged, not set: in a cell's first block this format is the cell's own
    // (spans, background).
    cursor.mergeBlockCharFormat(blockChar);
  }
  para.Block = cursor.block();
  for (int i = para.FirstItem; i < para.FirstItem + para.ItemCount; ++i) {
    const TCustomRVItemInfo* item = data.GetItem(i);
    // Tabs carry a text style of their own; the other objects take style 0 here, which serves the
    // line break in front of them.
    const int styleNo = item->IsText() ? item->StyleNo() : item->Kind() == TRVItemKind::Tab
                                                               ? static_cast<const TRVTabItemInfo*>(item)->TextStyleNo
                                                               : 0;
    QTextCharFormat tf = TextFormat(styleNo == rvsDefStyle ? 0 : styleNo);
    if (TextSerials) tf.setProperty(RvSerial, SerialValue(item->Serial));
    if (item->Checkpoint) tf.setAnchorNames(QStringList{item->Checkpoint->Name});
    // The first item needs no break character, because the block itself begins its line.
    if (i > para.FirstItem && item->BR) {
      QTextCharFormat lf = tf;
      // The break carries the same serial as the item behind it. This mark is what lets
      // MirrorToModel leave it out when counting the item's text.
      lf.setProperty(RvLineBreak, true);
      // Keeps the anchor's name on the item alone and off the break before it.
      lf.setAnchorNames({});
      cursor.insertText(QString(QChar(0x2028)), lf);
    }
    if (item->IsText()) {
      const QString& text = static_cast<const TRVTextItemInfo*>(item)->Text;
      if (!text.isEmpty()) {
        const QString face = FView.Style()->TextStyles.value(styleNo == rvsDefStyle ? 0 : styleNo).FontName;
        cursor.insertText(MirrorText(SymbolFontTextToUnicode(face, text)), tf);
      }
    } else if (item->Kind() == TRVItemKind::Tab) {
      // Replaces the text kind that TextFormat has set, so the run can be told from ordinary text.
      tf.setProperty(RvKind, int(TRVItemKind::Tab));
      cursor.insertText(QStringLiteral("\t"), tf);
    } else {
      QTextCharFormat of = ObjectFormat(data, *item);
      // ObjectFormat starts from an empty format, so the anchor set on tf has to be set again
      // here.
      if (item->Checkpoint) of.setAnchorNames(QStringList{item->Checkpoint->Name});
      cursor.insertText(QString(QChar::ObjectReplacementCharacter), of);
    }
  }
}

// Creates an empty Qt table and then goes over it three times: cell formats, merges, contents. The
// order matters, as a format set after a merge loses the spans, and a merge after filling would
// join the contents of cells.
QTextTable* TRVMirror::InsertTable(QTextCursor& cursor, TRVTableItemInfo& table) {
  QTextTableFormat tf;
  // The frame's room is left empty here and drawn by PaintTableBorders.
  tf.setBorder(table.BorderWidth);
  tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  tf.setBorderBrush(Qt::transparent);
  {
    const QColor dark = ToQColor(table.BorderColor, Qt::black);
    const QColor light = ToQColor(table.BorderLightColor, Qt::white);
    const TRVTableBorderStyle bs = table.BorderStyle;
    const bool raised = bs == rvtbRaised || bs == rvtbRaisedColor, lowered = bs == rvtbLowered || bs == rvtbLoweredColor;
    tf.setProperty(RvTableBorderWidth, table.BorderWidth);
    // A raised frame has the light colour first and the dark one second, a sunken frame the
    // reverse, and a plain coloured one the dark colour on both.
    tf.setProperty(RvTableBorderFirst, raised ? light : dark);
    tf.setProperty(RvTableBorderSecond, lowered ? light : dark);
  }
  // Qt knows one spacing for both directions, so the mean is used: 2 and 4 give 3.
  tf.setCellSpacing((table.CellHSpacing + table.CellVSpacing) / 2.0);
  tf.setCellPadding(table.CellVPadding);
  tf.setMargin(table.BorderHSpacing);
  // The sign tells the unit: 400 is pixels, -50 is 50 percent, and 0 sets no width, so the table
  // follows its columns.
  if (table.BestWidth > 0) tf.setWidth(QTextLength(QTextLength::FixedLength, table.BestWidth));
  else if (table.BestWidth < 0) tf.setWidth(QTextLength(QTextLength::PercentageLength, -table.BestWidth));
  // The computed widths are used only if there is one for each column, as the list must match the
  // columns one to one.
  if (table.ColumnWidths.size() == table.ColCount() && table.BestWidth != 0) {
    QList<QTextLength> cols;
    for (int w : table.ColumnWidths) cols.push_back(QTextLength(QTextLength::FixedLength, w));
    tf.setColumnWidthConstraints(cols);
  } else if (table.BestWidth == 0) {
    // An autosized table takes its columns from its cells' preferred widths
    // (a new table gives every cell one); columns without one follow their text.
    tf.setColumnWidthConstraints(CellWidthConstraints(table));
  }
  if (table.Color != clNone) tf.setBackground(ToQColor(table.Color));
  // A background picture shows tiled behind the table or cell, whatever its position.
  if (table.BackgroundStyle != rvbsColor && !table.BackgroundImage.IsEmpty())
    tf.setBackground(QBrush(table.BackgroundImage.Image()));
  const TRVStyle& style = *FView.Style();
  if (table.ParaNo >= 0 && table.ParaNo < style.ParaStyles.size()) {
    const TRVAlignment a = style.ParaStyles[table.ParaNo].Alignment;
    tf.setAlignment(a == rvaCenter ? Qt::AlignHCenter : a == rvaRight ? Qt::AlignRight : Qt::AlignLeft);
  }
  tf.setProperty(RvSerial, SerialValue(table.Serial));
  // Qt makes no table with zero rows or columns, and p.Table is used right afterwards, so an empty
  // model table still gets one cell.
  QTextTable* t = cursor.insertTable(std::max(1, table.RowCount()), std::max(1, table.ColCount()), tf);
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c) {
      // Cell formats first: setting a format after a merge loses the spans.
      const TRVTableCellData* cell = table.Cells(r, c);
      if (!cell) continue;
      QTextTableCell qc = t->cellAt(r, c);
      // Starts from the format the cell already has, so that what Qt stored there is kept.
      QTextTableCellFormat cf = qc.format().toTableCellFormat();
      if (cell->Color != clNone) cf.setBackground(ToQColor(cell->Color));
      if (cell->BackgroundStyle != rvbsColor && !cell->BackgroundImage.IsEmpty())
        cf.setBackground(QBrush(cell->BackgroundImage.Image()));
      // A cell without an alignment of its own takes its row's.
      const TRVCellVAlign va = cell->VAlign == rvcVDefault ? table.Rows[size_t(r)].VAlign : cell->VAlign;
      cf.setVerticalAlignment(va == rvcMiddle ? QTextCharFormat::AlignMiddle
                              : va == rvcBottom ? QTextCharFormat::AlignBottom
                                                : QTextCharFormat::AlignTop);
      // Every cell's frame is its own: Qt would give it the table's border
      // width and colour. Raised and sunken frames take the light colour on
      // one pair of sides and the border colour on the other.
      {
        const QColor dark =
            ToQColor(cell->BorderColor != clNone ? cell->BorderColor : table.CellBorderColor, Qt::black);
        const QColor light =
            ToQColor(cell->BorderLightColor != clNone ? cell->BorderLightColor : table.CellBorderLightColor, Qt::white);
        const TRVTableBorderStyle bs = table.CellBorderStyle;
        const bool raised = bs == rvtbRaised || bs == rvtbRaisedColor;
        const bool lowered = bs == rvtbLowered || bs == rvtbLoweredColor;
        const QBrush first(raised ? light : dark), second(lowered ? light : dark);
        const qreal w = table.CellBorderWidth;
        // A hidden side gets width 0 rather than a transparent brush.
        cf.setLeftBorder(cell->VisibleBorders & rvbLeft ? w : 0);
        cf.setTopBorder(cell->VisibleBorders & rvbTop ? w : 0);
        cf.setRightBorder(cell->VisibleBorders & rvbRight ? w : 0);
        cf.setBottomBorder(cell->VisibleBorders & rvbBottom ? w : 0);
        for (auto side : {&QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setTopBorderStyle,
                          &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setBottomBorderStyle})
          (cf.*side)(QTextFrameFormat::BorderStyle_Solid);
        cf.setLeftBorderBrush(first);
        cf.setTopBorderBrush(first);
        cf.setRightBorderBrush(second);
        cf.setBottomBorderBrush(second);
      }
      qc.setFormat(cf);
    }
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c) {
      const TRVTableCellData* cell = table.Cells(r, c);
      // Only main cells carry a span; the positions they cover are null in the model and are
      // swallowed by this call.
      if (cell && (cell->RowSpan > 1 || cell->ColSpan > 1)) t->mergeCells(r, c, cell->RowSpan, cell->ColSpan);
    }
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c) {
      TRVTableCellData* cell = table.Cells(r, c);
      if (!cell) continue;
      // Asked for after all merges, when the cells have their final places. The cell's first block
      // already exists, which BuildContainer counts on.
      QTextCursor cc = t->cellAt(r, c).firstCursorPosition();
      BuildContainer(cc, *cell);
    }
  return t;
}

// Writes a container's paragraphs and tables at the cursor, which must stand in an empty block. It
// calls itself through InsertTable for each cell, so the containers of all nested cells get their
// own record.
void TRVMirror::BuildContainer(QTextCursor& cursor, TCustomRVData& data) {
  // The reference is used on while nested cells add records of their own, so FContainers must be a
  // map whose references survive insertion.
  TContainer& rec = FContainers[&data];
  rec.Paras = SplitParagraphs(data);
  bool fresh = true;   // the cursor's block has no paragraph yet
  bool afterTable = false;
  for (size_t k = 0; k < rec.Paras.size(); ++k) {
    TPara& p = rec.Paras[k];
    if (p.IsTable) {
      auto& table = *static_cast<TRVTableItemInfo*>(data.GetItem(p.FirstItem));
      // When a paragraph stands before the table it serves as the block Qt needs there, and no
      // phantom is made.
      if (fresh) {
        // Qt's block before the table: it maps to the table's start.
        QTextBlockFormat ph = cursor.blockFormat();
        ph.setProperty(RvPhantom, true);
        ph.setProperty(RvSerial, SerialValue(table.Serial));
        ph.setProperty(RvPhantomOffset, afterTable ? 1 : 0);
        cursor.setBlockFormat(ph);
      }
      // Positions are set directly: moving by blocks would ask a layout.
      cursor.setPosition(cursor.block().position() + cursor.block().length() - 1);
      p.Table = InsertTable(cursor, table);
      // The position behind the table lies in the block Qt keeps there. It is still unused, so a
      // following paragraph is written into it without inserting another.
      cursor.setPosition(p.Table->lastPosition() + 1);
      fresh = true;
      afterTable = true;
    } else {
      FillParagraph(cursor, data, p, !fresh);
      fresh = false;
      afterTable = false;
    }
  }
  // True when the container ends with a table: the unused block behind it then stands for the
  // table's end, offset 1.
  if (fresh && afterTable) {
    QTextBlockFormat ph = cursor.blockFormat();
    ph.setProperty(RvPhantom, true);
    ph.setProperty(RvSerial, SerialValue(rec.Paras.back().TableSerial));
    ph.setProperty(RvPhantomOffset, 1);
    cursor.setBlockFormat(ph);
  }
}

// Stores copies and not references, so that StylesChanged can later notice edits made in place.
void TRVMirror::RememberStyles() {
  const TRVStyle& style = *FView.Style();
  FTextStyles = style.TextStyles;
  FParaStyles = style.ParaStyles;
  FListStyles = style.ListStyles;
  FBiDiMode = FView.BiDiMode;
}

bool TRVMirror::StylesChanged() const {
  const TRVStyle& style = *FView.Style();
  return !(FTextStyles == style.TextStyles) || !(FParaStyles == style.ParaStyles) ||
         !(FListStyles == style.ListStyles) || FBiDiMode != FView.BiDiMode;
}

// Writes the whole mirror anew. The records go first, as their blocks and table pointers belong to
// the contents about to be dropped.
void TRVMirror::Rebuild() {
  ++FRebuilds;
  FContainers.clear();
  FTextFormats.clear();
  ClearIndex();
  RememberStyles();
  QTextDocument* old = nullptr;
  // With both hooks set a new document is filled while the old one stays untouched; otherwise the
  // current one is cleared and reused.
  if (NewDocument && DocumentReplaced) {
    old = FDoc;
    FDoc = NewDocument();
    FDoc->setUndoRedoEnabled(false);
  } else {
    FDoc->clear();
  }
  QTextFrameFormat root = FDoc->rootFrame()->frameFormat();
  root.setLeftMargin(FView.LeftMargin);
  root.setRightMargin(FView.RightMargin);
  root.setTopMargin(FView.TopMargin);
  root.setBottomMargin(FView.BottomMargin);
  // Has to come before the root's format is set: Qt writes this margin into the root frame and
  // would overwrite the four margins above.
  FDoc->setDocumentMargin(0);
  FDoc->rootFrame()->setFrameFormat(root);
  QTextCursor cursor(FDoc);
  // One edit block makes the layout hear of the whole text once instead of after each insertion.
  cursor.beginEditBlock();
  BuildContainer(cursor, *FView.RVData());
  cursor.endEditBlock();
  // Called last, so that whoever switches over finds the new document complete.
  if (old) DocumentReplaced(old, FDoc);
}

// ---------------------------------------------------------------- updating

int TRVMirror::UpdateContainer(TCustomRVData& data) {
  // Brings one container's blocks in step and returns how many paragraphs were written, or -1 when
  // the change is more than it can patch. The caller passes -1 up to Update, which rebuilds
  // everything.
  auto found = FContainers.find(&data);
  if (found == FContainers.end()) return -1;
  std::vector<TPara>& old = found->second.Paras;
  std::vector<TPara> fresh = SplitParagraphs(data);
  if (fresh.empty() || old.empty()) return -1;
  // Equal paragraphs are skipped from the front and then from the back. Old A B C D against new A
  // X C D leaves a = 1 and both ends at 2, so just B is replaced.
  size_t a = 0;
  const size_t common = std::min(old.size(), fresh.size());
  while (a < common && old[a].Hash == fresh[a].Hash) ++a;
  size_t bOld = old.size(), bNew = fresh.size();
  while (bOld > a && bNew > a && old[bOld - 1].Hash == fresh[bNew - 1].Hash) --bOld, --bNew;
  // An unchanged paragraph keeps its Qt block and table; its item numbers come from the fresh
  // list, since items before it may have been added or removed.
  auto carry = [&](size_t from, size_t to) {
    fresh[to].Block = old[from].Block;
    fresh[to].Table = old[from].Table;
  };
  if (a == bOld && a == bNew) {
    for (size_t k = 0; k < old.size(); ++k) carry(k, k);
    old = std::move(fresh);
    return 0;
  }
  int written = 0;
  if (bOld - a == 1 && bNew - a == 1 && old[a].IsTable && fresh[a].IsTable && old[a].TableSerial == fresh[a].TableSerial &&
      old[a].Shape == fresh[a].Shape && old[a].Table) {
    // Same table, same shape: only its cells changed.
    auto* table = static_cast<TRVTableItemInfo*>(data.GetItem(fresh[a].FirstItem));
    for (TRVTableCellData* cell : table->MainCells()) {
      const int n = UpdateContainer(*cell);
      // Cells already written need no undoing, because the rebuild that follows replaces them too.
      if (n < 0) return -1;
      written += n;
    }
  } else {
    // Adding, removing or reshaping a table would disturb the blocks Qt keeps around it, so it is
    // left to a rebuild.
    for (size_t k = a; k < bOld; ++k)
      if (old[k].IsTable) return -1;
    for (size_t k = a; k < bNew; ++k)
      if (fresh[k].IsTable) return -1;
    // Pure insertions and removals are widened by a neighbour so that one
    // block always survives to write into.
    if (a == bOld || a == bNew) {
      // Old A B against new A X B has nothing to replace at first; taking A in turns it into
      // writing A X over A. At the very front the paragraph behind is taken instead, and if
      // neither neighbour can serve the mirror is rebuilt.
      if (a > 0 && !old[a - 1].IsTable) --a;
      else if (bOld < old.size() && bNew < fresh.size() && !old[bOld].IsTable) ++bOld, ++bNew;
      else return -1;
    }
    QTextBlock firstBlock = old[a].Block;
    QTextBlock lastBlock = old[bOld - 1].Block;
    if (!firstBlock.isValid() || !lastBlock.isValid()) return -1;
    QTextCursor cursor(FDoc);
    cursor.beginEditBlock();
    cursor.setPosition(firstBlock.position());
    // The selection stops before the last block's separator, so one empty block remains and the
    // paragraph behind it is not joined to it.
    cursor.setPosition(lastBlock.position() + lastBlock.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // The first paragraph goes into the block that survived, the others into new ones behind it.
    for (size_t k = a; k < bNew; ++k) FillParagraph(cursor, data, fresh[k], k != a);
    cursor.endEditBlock();
    written = int(bNew - a);
  }
  for (size_t k = 0; k < a; ++k) carry(k, k);
  // The table's cells were updated in place, so its Qt table stays. A text paragraph needs nothing
  // here, as FillParagraph has already noted its block.
  if (bOld - a == 1 && bNew - a == 1 && old[a].IsTable) carry(a, a);
  // The two lists run at their own numbers: after one insertion, old paragraph 5 is fresh
  // paragraph 6.
  for (size_t k = bOld, j = bNew; k < old.size(); ++k, ++j) carry(k, j);
  old = std::move(fresh);
  return written;
}

// The entry point after a change of the model. Changed styles can show in any paragraph while the
// fingerprints hold only style numbers, so they force a rebuild. The index goes in either case,
// since item numbers may have moved.
int TRVMirror::Update() {
  ClearIndex();
  if (FContainers.empty() || StylesChanged()) {
    Rebuild();
    return int(FContainers[FView.RVData()].Paras.size());
  }
  const int n = UpdateContainer(*FView.RVData());
  if (n >= 0) return n;
  Rebuild();
  // After a rebuild the count covers the root's paragraphs and not those inside cells.
  return int(FContainers[FView.RVData()].Paras.size());
}

// ---------------------------------------------------------------- positions

void TRVMirror::BuildIndex() const {
  // Maps each serial to its container and item number. It is built when first asked for, so a
  // series of updates without position lookups costs nothing.
  FIndex.clear();
  FView.RVData()->ForEachItem([this](TCustomRVData* d, int i) {
    FIndex.insert(d->GetItem(i)->Serial, {d, i});
    return true;
  });
  FIndexValid = true;
}

bool TRVMirror::FindSerial(quint64 serial, TCustomRVData*& data, int& itemNo) const {
  if (!FIndexValid) BuildIndex();
  auto it = FIndex.constFind(serial);
  if (it == FIndex.constEnd()) return false;
  data = it->first;
  itemNo = it->second;
  // Compares the serial once more: if the item at that place is another one by now, the entry is
  // out of date and the answer is false. The output arguments may have been written even then.
  return data->GetItem(itemNo) && data->GetItem(itemNo)->Serial == serial;
}

const TRVMirror::TContainer* TRVMirror::ContainerOf(const TCustomRVData* data) const {
  auto it = FContainers.find(data);
  return it == FContainers.end() ? nullptr : &it->second;
}

// The mirror position where an item begins, before its line break if it has one. Containers
// without a record and paragraphs without a valid block give 0.
int TRVMirror::ItemPosition(const TCustomRVData* data, int itemNo) const {
  const TContainer* rec = ContainerOf(data);
  if (!rec || rec->Paras.empty()) return 0;
  // Finds the first paragraph that begins behind the item and steps back one: with first items 0,
  // 3 and 5, item 4 lands on the paragraph that begins with 3.
  auto it = std::upper_bound(rec->Paras.begin(), rec->Paras.end(), itemNo,
                             [](int v, const TPara& p) { return v < p.FirstItem; });
  if (it != rec->Paras.begin()) --it;
  const TPara& p = *it;
  // One before the table's first position is the end of the block in front of it, the place that
  // stands for the table's start.
  if (p.IsTable) return p.Table ? p.Table->firstPosition() - 1 : 0;
  if (!p.Block.isValid()) return 0;
  int pos = p.Block.position();
  for (int i = p.FirstItem; i < itemNo && i < p.FirstItem + p.ItemCount; ++i) pos += RVMirrorItemLength(*data, i);
  return pos;
}

int TRVMirror::ModelToMirror(const TRVPosition& pos) const {
  const TCustomRVData* data = pos.Data ? pos.Data : FView.RVData();
  const TCustomRVItemInfo* item = data->GetItem(pos.ItemNo);
  // An item number that does not exist leads to the container's beginning.
  if (!item) return ItemPosition(data, 0);
  if (item->Kind() == TRVItemKind::Table) {
    const TContainer* rec = ContainerOf(data);
    if (rec)
      for (const TPara& p : rec->Paras)
        if (p.IsTable && p.FirstItem == pos.ItemNo && p.Table)
          return pos.Offset > 0 ? p.Table->lastPosition() + 1 : p.Table->firstPosition() - 1;
    return 0;
  }
  int at = ItemPosition(data, pos.ItemNo);
  // Steps over the break character. If "abc" begins at 10 and "de" follows after a break, offset 1
  // in "de" is 13 + 1 + 1 = 15.
  if (item->BR && !item->IsParaStart()) ++at;
  const int len = item->IsText() ? int(static_cast<const TRVTextItemInfo*>(item)->Text.size()) : 1;
  // Offsets beyond the item are pulled back to its ends; an object has just two places, before (0)
  // and after (1).
  return at + std::clamp(pos.Offset, 0, len);
}

// The reverse of ModelToMirror, working from the serials stored in the formats. Where no item can
// be found the result is the start of the root container.
TRVPosition TRVMirror::MirrorToModel(int pos) const {
  TCustomRVData* root = FView.RVData();
  TRVPosition fallback{root, 0, 0};
  const QTextBlock block = FDoc->findBlock(pos);
  if (!block.isValid()) return fallback;
  TCustomRVData* data = nullptr;
  int itemNo = 0;
  const QTextBlockFormat bf = block.blockFormat();
  if (bf.boolProperty(RvPhantom)) {
    if (!FindSerial(bf.property(RvSerial).toULongLong(), data, itemNo)) return fallback;
    return {data, itemNo, bf.intProperty(RvPhantomOffset)};
  }
  const int rel = pos - block.position();
  // Runs of the block: (serial, line break, start, length).
  struct TRun {
    quint64 Serial;
    bool LineBreak;
    int Start, Length;
    int Kind;
  };
  QVarLengthArray<TRun, 16> runs;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const QTextCharFormat cf = f.charFormat();
    runs.push_back({cf.property(RvSerial).toULongLong(), cf.boolProperty(RvLineBreak), f.position() - block.position(),
                    f.length(), cf.intProperty(RvKind)});
  }
  // An empty paragraph has no runs; FillParagraph has put its first item's serial into the block's
  // character format.
  if (runs.isEmpty()) {
    if (!FindSerial(block.charFormat().property(RvSerial).toULongLong(), data, itemNo)) return fallback;
    return {data, itemNo, 0};
  }
  // Where the item's own text begins in the block, taken from its first run that is not the line
  // break.
  auto itemStart = [&](quint64 serial) {
    int start = -1;
    for (const TRun& r : runs)
      if (r.Serial == serial && !r.LineBreak) {
        start = r.Start;
        break;
      }
    return start;
  };
  if (rel <= 0) {
    const TRun& r = runs.front();
    if (!FindSerial(r.Serial, data, itemNo)) return fallback;
    const TCustomRVItemInfo* item = data->GetItem(itemNo);
    // A marker at the start of a paragraph is passed over, so the caret lands behind it.
    if (item->Kind() == TRVItemKind::Marker) return {data, itemNo, 1};
    return {data, itemNo, 0};
  }
  const TRun* left = nullptr;
  // A position between two runs belongs to the left one: behind "abc" and before "de", position 3
  // is offset 3 of "abc".
  for (const TRun& r : runs)
    if (r.Start < rel && rel <= r.Start + r.Length) left = &r;
  if (!left) left = &runs.back();
  if (!FindSerial(left->Serial, data, itemNo)) return fallback;
  const TCustomRVItemInfo* item = data->GetItem(itemNo);
  // Right behind the break is the start of the item that carries it.
  if (left->LineBreak) return {data, itemNo, 0};
  if (item->IsText()) {
    const int start = itemStart(left->Serial);
    const int len = int(static_cast<const TRVTextItemInfo*>(item)->Text.size());
    // Counted from the item's text and not from its break: with the break at 3 and the text from
    // 4, position 5 is offset 1. The clamp keeps the result within the model's text.
    return {data, itemNo, std::clamp(rel - start, 0, len)};
  }
  return {data, itemNo, 1};
}

// The place of an object in document coordinates without its spacing. Text, tabs and tables have
// no such box and give an empty rectangle, as does a line the layout has not made yet.
QRectF TRVMirror::ObjectRect(const TCustomRVData* data, int itemNo) const {
  const TCustomRVItemInfo* item = data->GetItem(itemNo);
  if (!item || item->IsText() || item->Kind() == TRVItemKind::Table || item->Kind() == TRVItemKind::Tab) return {};
  int pos = ItemPosition(data, itemNo);
  if (item->BR && !item->IsParaStart()) ++pos;
  const QTextBlock block = FDoc->findBlock(pos);
  const QTextLayout* layout = block.layout();
  if (!layout) return {};
  const int rel = pos - block.position();
  const QTextLine line = layout->lineForTextPosition(rel);
  if (!line.isValid()) return {};
  QTextCursor c(FDoc);
  // A cursor's character format is that of the character before it, so the object's format is read
  // from one position further on.
  c.setPosition(pos + 1);
  const QTextCharFormat f = c.charFormat();
  const QSizeF size = f.property(RvObjectSize).toSizeF();
  const qreal spacing = f.property(RvSpacing).toReal();
  const QRectF blockRect = FDoc->documentLayout()->blockBoundingRect(block);
  // In a right-to-left run the object's leading edge is its right one: its
  // left is the smaller of its two edges.
  const qreal x = std::min(line.cursorToX(rel, QTextLine::Leading), line.cursorToX(rel, QTextLine::Trailing));
  qreal width = size.width();
  // A full-width object takes the rest of its line, less one pixel, in place of its nominal width
  // of 1.
  if (f.boolProperty(RvFullWidth)) width = line.width() - x - 1;
  const qreal height = size.height();
  // Objects sit on the baseline unless aligned otherwise.
  qreal top = line.y() + line.ascent() - (height + 2 * spacing);
  switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignTop: top = line.y(); break;
    case QTextCharFormat::AlignBottom: top = line.y() + line.height() - (height + 2 * spacing); break;
    case QTextCharFormat::AlignMiddle: top = line.y() + (line.height() - (height + 2 * spacing)) / 2; break;
    default: break;
  }
  // The same origin as in ForEachTextBand: the block's place less the offset of the layout's own
  // bounds.
  const QPointF origin = blockRect.topLeft() - layout->boundingRect().topLeft();
  return QRectF(origin.x() + x + spacing, origin.y() + top + spacing, width, height);
}

}  // namespace zeruzi::rv
