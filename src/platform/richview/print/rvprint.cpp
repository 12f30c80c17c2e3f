// rvprint.cpp
//
// TRVPrint: page geometry from the page size, orientation and margins (in
// 96-ppi pixels), a print mirror of the source that Qt paginates (lines that
// do not fit move to the next page, table rows split, page breaks honoured),
// the first item of each page from the first line of every top-level
// paragraph or table, and the fixed order of drawing a page.
#include "platform/richview/print/rvprint.h"

#include "platform/richview/view/rvmirror.h"
#include "platform/richview/view/rvobjects.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zeruzi::rv {

namespace {

double MMToPixels(double mm) { return mm * 96.0 / 25.4; }

// A table laid out wider than the print area would be cut at the margin, its
// last column lost: its fixed columns become shares of the area in the
// proportions they asked for. Tables that fit keep their widths.
bool FitTableToBox(QTextTable* table, const QRectF& box, double width) {
  if (box.right() <= width + 0.5 || box.width() <= 0) return false;
  QTextTableFormat format = table->format();
  QList<QTextLength> columns = format.columnWidthConstraints();
  for (QTextLength& column : columns)
    if (column.type() == QTextLength::FixedLength)
      column = QTextLength(QTextLength::PercentageLength, 100.0 * column.rawValue() / box.width());
  format.setColumnWidthConstraints(columns);
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  table->setFormat(format);
  return true;
}

bool FitTableToWidth(QAbstractTextDocumentLayout* layout, QTextTable* table, double width) {
  return FitTableToBox(table, layout->frameBoundingRect(table), width);
}

void FitTablesToWidth(QTextDocument& doc, double width) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  bool changed = false;
  // In one edit, so the document is laid out again once, not once a table.
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table && FitTableToWidth(layout, table, width)) changed = true;
  }
  edit.endEditBlock();
  if (changed) layout->documentSize();
}

// Whether the layout has reached a table: its first cell has lines.
bool TableLaidOut(QTextTable* table) {
  const QTextBlock block = table->cellAt(0, 0).firstCursorPosition().block();
  return block.isValid() && block.layout() && block.layout()->lineCount() > 0;
}

}  // namespace

TRVPrint::TRVPrint(QObject* parent) : QObject(parent), FHandler(std::make_unique<TRVObjectHandler>()) {}

TRVPrint::~TRVPrint() = default;

void TRVPrint::Clear() {
  FBody = {};
  FHeaderDoc = {};
  FFooterDoc = {};
  FPageCount = 0;
  FComplete = false;
  FFirstItem.clear();
  FStarts.clear();
  FNextItem = 0;
  FNextFrame = 0;
}

void TRVPrint::AssignSource(TCustomRichView* source) {
  Clear();
  FSource = source;
}

void TRVPrint::SetHeader(TCustomRichView* header) { FHeader = header; }
void TRVPrint::SetFooter(TCustomRichView* footer) { FFooter = footer; }

QSizeF TRVPrint::PageSizePixels() const {
  QSizeF size = PageSize.size(QPageSize::Inch) * 96.0;
  if (Orientation == QPageLayout::Landscape) size.transpose();
  return size;
}

QRectF TRVPrint::PrintAreaRect(int pageNo) const {
  const QSizeF page = PageSizePixels();
  double left = MMToPixels(LeftMarginMM), right = MMToPixels(RightMarginMM);
  if (MirrorMargins && pageNo % 2 == 0) std::swap(left, right);
  const double top = MMToPixels(TopMarginMM), bottom = MMToPixels(BottomMarginMM);
  return QRectF(left, top, std::max(1.0, page.width() - left - right), std::max(1.0, page.height() - top - bottom));
}

TRVPrint::TLaidOut TRVPrint::Layout(TCustomRichView& view, double width, double pageHeight, bool lazy) const {
  TLaidOut out;
  out.Doc = std::make_unique<QTextDocument>();
  if (!lazy) out.Doc->documentLayout()->registerHandler(RvObjectType, FHandler.get());
  out.Doc->setDocumentMargin(0);
  // The page size first: the mirror's edit lays the document out when it
  // ends, and at another width the whole layout would be made twice.
  if (pageHeight > 0) out.Doc->setPageSize(QSizeF(width, pageHeight));
  else out.Doc->setTextWidth(width);
  out.Mirror = std::make_unique<TRVMirror>(view, *out.Doc);
  out.Mirror->TextSerials = false;  // printing maps no position back
  out.Mirror->Rebuild();
  if (!lazy) {
    out.Doc->documentLayout()->documentSize();  // lays the document out now
    FitTablesToWidth(*out.Doc, width);
    return out;
  }
  // Lazily, the mirror was built before the document had a layout, so that
  // the end of its edit laid nothing out. The tables are fitted now, while a
  // change of one lays nothing out either: measured on the document, the
  // first would lay all of it out. Made now, the layout starts with its
  // first lines; the page size set again starts it afresh with the object
  // sizes of the handler.
  out.TablesFitted = FitTablesAlone(view, *out.Doc, width);
  out.Doc->documentLayout()->registerHandler(RvObjectType, FHandler.get());
  out.Doc->setPageSize(out.Doc->pageSize());
  return out;
}

bool TRVPrint::FitTablesAlone(TCustomRichView& view, QTextDocument& doc, double width) const {
  TCustomRVData& data = *view.RVData();
  std::vector<int> items;
  for (int i = 0; i < data.ItemCount(); ++i)
    if (data.GetItem(i)->Kind() == TRVItemKind::Table) items.push_back(i);
  std::vector<QTextTable*> tables;
  for (QTextFrame* frame : doc.rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame)) tables.push_back(table);
  if (tables.size() != items.size()) return false;
  if (tables.empty()) return true;
  // One table at a time in a view of the same styles and margins, mirrored
  // as the print mirror mirrors it, in a document of the same page size.
  TRichView alone;
  alone.Style()->AssignStyles(*view.Style(), true, true, true);
  alone.SetDocumentProps(view.DocumentProps());
  QTextDocument scratch;
  scratch.documentLayout()->registerHandler(RvObjectType, FHandler.get());
  scratch.setDocumentMargin(0);
  scratch.setPageSize(doc.pageSize());
  TRVMirror mirror(alone, scratch);
  mirror.TextSerials = false;
  for (size_t t = 0; t < tables.size(); ++t) {
    alone.RVData()->ReplaceItems(data.CopyItems(items[t], 1));
    mirror.Rebuild();
    for (QTextFrame* frame : scratch.rootFrame()->childFrames())
      if (auto* copy = qobject_cast<QTextTable*>(frame)) {
        FitTableToBox(tables[t], scratch.documentLayout()->frameBoundingRect(copy), width);
        break;
      }
  }
  return true;
}

int TRVPrint::FormatPages(TRVDisplayOptions) {
  // Laid out in one go when the mirror's edit ends: a lazy layout taken to
  // its end costs about twice as much.
  Begin(false);
  return FormatPagesUpTo(std::numeric_limits<int>::max());
}

int TRVPrint::StartFormatting() {
  Begin(true);
  return FormatPagesUpTo(1);
}

void TRVPrint::Begin(bool lazy) {
  Clear();
  FLazy = lazy;
  if (!FSource) return;
  if (OnFormatting) OnFormatting(this, 0, rvpsStarting);
  FSource->Format();
  const QRectF area = PrintAreaRect(1);
  FBody = Layout(*FSource, area.width(), area.height(), lazy);
  FHandler->ControlOf = [this](quint64 serial) -> TRVControl* {
    for (TLaidOut* l : {&FBody, &FHeaderDoc, &FFooterDoc}) {
      TCustomRVData* data = nullptr;
      int itemNo = 0;
      if (l->Mirror && l->Mirror->FindSerial(serial, data, itemNo)) {
        TCustomRVItemInfo* item = data->GetItem(itemNo);
        return item->Kind() == TRVItemKind::Control ? static_cast<TRVControlItemInfo*>(item)->Control.get() : nullptr;
      }
    }
    return nullptr;
  };
  if (FHeader) FHeaderDoc = Layout(*FHeader, area.width(), 0, false);
  if (FFooter) FFooterDoc = Layout(*FFooter, area.width(), 0, false);
}

int TRVPrint::FormatPagesUpTo(int pageNo) {
  if (!FBody.Doc || FComplete) return FPageCount;
  const double pageHeight = PrintAreaRect(1).height();
  QAbstractTextDocumentLayout* layout = FBody.Doc->documentLayout();
  // Qt lays a document out lazily, as far down as a hit test asks.
  const auto layOut = [&] {
    if (pageNo >= std::numeric_limits<int>::max() - 1) layout->documentSize();
    else layout->hitTest(QPointF(0, (double(pageNo) + 1) * pageHeight), Qt::FuzzyHit);
  };
  layOut();
  // The tables the layout has reached, fitted as a whole layout fits them;
  // fitted, they are shorter, and the layout reaches further.
  for (bool changed = FLazy && !FBody.TablesFitted; changed;) {
    changed = false;
    const QList<QTextFrame*> frames = FBody.Doc->rootFrame()->childFrames();
    // All in one edit: a fit on its own makes the layout start again from
    // its table, and a report of thousands of tables would be laid out as
    // many times.
    QTextCursor edit(FBody.Doc.get());
    edit.beginEditBlock();
    for (; FNextFrame < frames.size(); ++FNextFrame) {
      auto* table = qobject_cast<QTextTable*>(frames[FNextFrame]);
      if (!table) continue;
      if (!TableLaidOut(table)) break;
      if (FitTableToWidth(layout, table, PrintAreaRect(1).width())) changed = true;
    }
    edit.endEditBlock();
    if (changed) layOut();
  }
  const QTextLayout* lastLayout = FBody.Doc->lastBlock().layout();
  FComplete = lastLayout && lastLayout->lineCount() > 0;
  const int before = FPageCount;
  if (FComplete) {
    FPageCount = std::max(1, FBody.Doc->pageCount());
    if (FSource->RVData()->ItemCount() == 0) FPageCount = 0;
  } else {
    // Laid out past the end of the page after the one asked for, with more to come.
    FPageCount = std::max(FPageCount, pageNo + 1);
  }
  FindPageStarts();
  if (OnFormatting)
    for (int p = before; p < FPageCount; ++p) OnFormatting(this, p + 1, rvpsProceeding);
  if (FComplete && OnFormatting) OnFormatting(this, FPageCount, rvpsFinished);
  return FPageCount;
}

void TRVPrint::FindPageStarts() {
  // The page of every top-level paragraph or table: where its first line lies.
  const double pageHeight = PrintAreaRect(1).height();
  TCustomRVData& data = *FSource->RVData();
  for (; FNextItem < data.ItemCount(); ++FNextItem) {
    const int i = FNextItem;
    if (!data.IsParaStart(i)) continue;
    const int pos = FBody.Mirror->ItemPosition(&data, i);
    const QTextBlock block = FBody.Doc->findBlock(pos);
    if (!block.isValid()) continue;
    const QTextLayout* layout = block.layout();
    // Not laid out yet: the pages asked for end before it.
    if (!FComplete && (!layout || layout->lineCount() == 0)) break;
    double y = FBody.Doc->documentLayout()->blockBoundingRect(block).top();
    if (layout && layout->lineCount() > 0) {
      const QTextLine line = layout->lineForTextPosition(std::max(0, pos - block.position()));
      if (line.isValid()) y += line.y();
    }
    FStarts.emplace_back(i, std::max(0, int(std::floor(y / pageHeight))));
  }
  FFirstItem.assign(size_t(FPageCount), -1);
  if (FPageCount == 0) return;
  for (const auto& [item, page] : FStarts) {
    const int p = std::min(page, FPageCount - 1);
    if (page < FPageCount || FComplete)
      if (FFirstItem[size_t(p)] < 0) FFirstItem[size_t(p)] = item;
  }
  // A page on which nothing starts continues the item that started last before it.
  int last = 0;
  size_t k = 0;
  for (int p = 0; p < FPageCount; ++p) {
    for (; k < FStarts.size() && std::min(FStarts[k].second, FPageCount - 1) < p; ++k) last = FStarts[k].first;
    if (FFirstItem[size_t(p)] < 0) FFirstItem[size_t(p)] = last;
  }
}

bool TRVPrint::GetFirstItemOnPage(int pageNo, int& itemNo, int& offsetInItem) const {
  if (pageNo < 1 || pageNo > FPageCount) return false;
  itemNo = FFirstItem[size_t(pageNo - 1)];
  offsetInItem = 0;
  return true;
}

void TRVPrint::DrawHeaderText(QPainter& p, const THFInfo& info, int pageNo, bool top) const {
  if (info.Text.isEmpty() || (!info.PrintOnFirstPage && pageNo == 1)) return;
  QString text = info.Text;
  const QDateTime now = QDateTime::currentDateTime();
  text.replace(QLatin1String("&p"), QString::number(FirstPageNumber + pageNo - 1));
  text.replace(QLatin1String("&P"), QString::number(FirstPageNumber + FPageCount - 1));
  text.replace(QLatin1String("&d"), QLocale().toString(now.date(), QLocale::ShortFormat));
  text.replace(QLatin1String("&t"), QLocale().toString(now.time(), QLocale::ShortFormat));
  const QRectF area = PrintAreaRect(pageNo);
  const QSizeF page = PageSizePixels();
  QFont font = info.Font;
  font.setPixelSize(std::max(1, int(std::lround(info.Font.pointSizeF() * 96.0 / 72.0))));
  p.setFont(font);
  p.setPen(Qt::black);
  const double height = QFontMetricsF(font).height();
  const double y = top ? MMToPixels(HeaderYMM) : page.height() - MMToPixels(FooterYMM) - height;
  const Qt::Alignment align = info.Alignment == 1 ? Qt::AlignRight : info.Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  p.drawText(QRectF(area.left(), y, area.width(), height), int(align | Qt::AlignTop), text);
}

void TRVPrint::RaiseTextPieces(QPainter& p, int pageNo, const QRectF& area) {
  TRVStyle* style = FSource->Style();
  if (!style || !style->OnDrawStyleText || !FBody.Doc) return;
  const double pageHeight = area.height();
  QAbstractTextDocumentLayout* docLayout = FBody.Doc->documentLayout();
  // The items of a paragraph come one after another: the block, its place and
  // the line the last item ended on are kept for the next, as each lookup in a
  // long document walks its trees.
  struct {
    TCustomRVData* data = nullptr;
    int itemNo = -1, pos = 0;
    QTextBlock block;
    int blockStart = 0, blockEnd = 0, line = 0;
    QPointF origin;
  } last;
  const auto visit = [&](TCustomRVData* data, int itemNo) {
    const TCustomRVItemInfo* item = data->GetItem(itemNo);
    const bool follows = data == last.data && itemNo == last.itemNo + 1 && !data->IsParaStart(itemNo);
    const int pos = follows ? last.pos + RVMirrorItemLength(*data, last.itemNo) : FBody.Mirror->ItemPosition(data, itemNo);
    last.data = data;
    last.itemNo = itemNo;
    last.pos = pos;
    if (!item->IsText()) return true;
    const QString text = data->GetItemText(itemNo);
    if (text.isEmpty()) return true;
    if (!last.block.isValid() || pos < last.blockStart || pos >= last.blockEnd) {
      last.block = FBody.Doc->findBlock(pos);
      if (!last.block.isValid()) return true;
      last.blockStart = last.block.position();
      last.blockEnd = last.blockStart + last.block.length();
      last.line = 0;
      last.origin = docLayout->blockBoundingRect(last.block).topLeft();
    }
    const QTextLayout* layout = last.block.layout();
    if (!layout) return true;
    const QPointF origin = last.origin;
    const int from = pos - last.blockStart, to = from + int(text.size());
    // Lines before the one the last item ended on end before this item.
    if (last.line >= layout->lineCount() || layout->lineAt(last.line).textStart() > from) last.line = 0;
    for (int l = last.line; l < layout->lineCount(); ++l) {
      const QTextLine line = layout->lineAt(l);
      if (line.textStart() >= to) break;
      last.line = l;
      const int a = std::max(from, line.textStart()), b = std::min(to, line.textStart() + line.textLength());
      if (a >= b) continue;
      const double y = origin.y() + line.y();
      if (int(std::floor((y + 0.5) / pageHeight)) != pageNo - 1) continue;
      const double x1 = line.cursorToX(a), x2 = line.cursorToX(b);
      const QRectF r(area.left() + origin.x() + std::min(x1, x2), area.top() + y - (pageNo - 1) * pageHeight,
                     std::abs(x2 - x1), line.height());
      bool doDefault = true;
      style->OnDrawStyleText(style, text.mid(a - from, b - a), &p, item->StyleNo(), 0, int(std::lround(r.left())),
                             int(std::lround(r.top())), int(std::lround(r.width())), int(std::lround(r.height())), 0,
                             doDefault, data, itemNo);
    }
    return true;
  };
  // Only the items that can stand on this page: from the paragraphs before
  // the page's first item (one that starts on the page before may end on this
  // one) to the first item of the next page. A whole-document walk per page
  // would make long documents quadratic.
  TCustomRVData& root = *FSource->RVData();
  const int pages = int(FFirstItem.size());
  int from = pageNo >= 1 && pageNo - 1 < pages ? FFirstItem[size_t(pageNo - 1)] : 0;
  for (int starts = 0; from > 0 && starts < 2;)
    if (root.IsParaStart(--from)) ++starts;
  const int to = pageNo >= 1 && pageNo < pages ? FFirstItem[size_t(pageNo)] : root.ItemCount() - 1;
  for (int i = std::max(0, from); i <= std::min(to, root.ItemCount() - 1); ++i) {
    visit(&root, i);
    TCustomRVItemInfo* item = root.GetItem(i);
    if (item->Kind() != TRVItemKind::Table) continue;
    auto* table = static_cast<TRVTableItemInfo*>(item);
    // A table of many pages: only its rows near this page, and the cells from
    // above that reach into them, in the order of its cells.
    const auto* mirrored =
        qobject_cast<const QTextTable*>(FBody.Doc->frameAt(FBody.Mirror->ItemPosition(&root, i) + 1));
    if (!mirrored || mirrored->rows() != table->RowCount() || mirrored->columns() != table->ColCount()) {
      for (TRVTableCellData* cell : table->MainCells())
        if (cell) cell->ForEachItem(visit);
      continue;
    }
    const auto [first, end] =
        TableRowsNear(*FBody.Doc, *mirrored, (pageNo - 1) * pageHeight - 1, pageNo * pageHeight + 1);
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < table->ColCount(); ++c) {
      int mr = 0, mc = 0;
      if (first < table->RowCount() && table->GetCellMain(first, c, mr, mc) && mr < first && mc == c) cells.emplace_back(mr, mc);
    }
    std::sort(cells.begin(), cells.end());
    for (int r = first; r < end; ++r)
      for (int c = 0; c < table->ColCount(); ++c)
        if (table->Cells(r, c)) cells.emplace_back(r, c);
    for (const auto& [r, c] : cells)
      if (TRVTableCellData* cell = table->Cells(r, c)) cell->ForEachItem(visit);
  }
}

void TRVPrint::DrawPage(int pageNo, QPainter& p, const QRectF& target, bool preview) {
  if (!FBody.Doc || pageNo < 1 || pageNo > FPageCount) return;
  const QSizeF page = PageSizePixels();
  const QRectF area = PrintAreaRect(pageNo);
  p.save();
  p.translate(target.topLeft());
  p.scale(target.width() / page.width(), target.height() / page.height());
  // The document colour prints only when the background is not transparent.
  QColor paper = Qt::white;
  if (!TransparentBackground && FSource->Color != clNone) paper = TColorToQColor(FSource->Color, Qt::white);
  p.fillRect(QRectF(QPointF(0, 0), page), paper);
  if (OnPagePrepaint)
    OnPagePrepaint(this, pageNo, &p, preview, QRect(QPoint(0, 0), page.toSize()), area.toRect());
  const bool headers = !HeaderFooterVisible || HeaderFooterVisible(pageNo);
  if (headers) {
    QAbstractTextDocumentLayout::PaintContext ctx;
    if (FHeaderDoc.Doc) {
      p.save();
      p.translate(area.left(), MMToPixels(HeaderYMM));
      FHeaderDoc.Doc->documentLayout()->draw(&p, ctx);
      PaintTextBackgrounds(p, *FHeaderDoc.Doc, QRectF(QPointF(0, 0), FHeaderDoc.Doc->size()));
      p.restore();
    }
    if (FFooterDoc.Doc) {
      p.save();
      p.translate(area.left(), page.height() - MMToPixels(FooterYMM) - FFooterDoc.Doc->size().height());
      FFooterDoc.Doc->documentLayout()->draw(&p, ctx);
      PaintTextBackgrounds(p, *FFooterDoc.Doc, QRectF(QPointF(0, 0), FFooterDoc.Doc->size()));
      p.restore();
    }
    DrawHeaderText(p, Header, pageNo, true);
    DrawHeaderText(p, Footer, pageNo, false);
  }
  p.save();
  if (ClipMargins) p.setClipRect(area, Qt::IntersectClip);
  p.translate(area.left(), area.top() - (pageNo - 1) * area.height());
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = QRectF(0, (pageNo - 1) * area.height(), area.width(), area.height());
  p.setClipRect(ctx.clip, Qt::IntersectClip);
  FBody.Doc->documentLayout()->draw(&p, ctx);
  PaintTextBackgrounds(p, *FBody.Doc, ctx.clip);
  PaintTableBorders(p, *FBody.Doc, ctx.clip);
  p.restore();
  RaiseTextPieces(p, pageNo, area);
  p.restore();
}

bool TRVPrint::Print(QPrinter& printer, const QString& title, int fromPage, int toPage) {
  if (FPageCount == 0 && FormatPages() == 0) return false;
  FormatPagesUpTo(std::numeric_limits<int>::max());  // a layout made only as far as a preview went
  if (toPage <= 0 || toPage > FPageCount) toPage = FPageCount;
  fromPage = std::max(1, fromPage);
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF target = printer.paperRect(QPrinter::DevicePixel);
  for (int page = fromPage; page <= toPage; ++page) {
    if (page > fromPage) printer.newPage();
    DrawPage(page, painter, QRectF(QPointF(0, 0), target.size()));
  }
  return painter.end();
}

}  // namespace zeruzi::rv
