// vt_print.cpp
//
// PrintTree: the rows are laid out at 96 dpi and scaled to the printer, so a
// printed tree looks like the one on screen whatever the printer's resolution.
#include "platform/vt/vt_print.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>

#include <vector>

#include "platform/vt/vt_tree.h"

namespace zeruzi {

namespace {

// The rows the tree shows, in order: children only under expanded nodes.
void VisibleRows(TVTree& tree, TVNode* parent, std::vector<TVNode*>& out) {
  TVTreeModel& m = tree.Model();
  // Each node is pushed before the recursion into its children, so the list comes out in pre-order
  // and the drawing loop needs nothing but the node's level to place it.
  for (TVNode* n = m.GetFirstChild(parent); n; n = m.GetNextSibling(n)) {
    out.push_back(n);
    if (m.HasChildren(n) && tree.isExpanded(m.IndexOf(n))) VisibleRows(tree, n, out);
  }
}

}  // namespace

bool PrintTree(TVTree& tree, QPrinter& printer, bool printHeader, int* rowsPrinted) {
  // Zeroed before the printer is tried, so a caller reads 0 when painting cannot begin.
  if (rowsPrinted) *rowsPrinted = 0;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  TVTreeModel& m = tree.Model();
  std::vector<TVNode*> rows;
  VisibleRows(tree, nullptr, rows);

  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // From here on lengths are in units of 1/96 inch. At 600 dpi the scale is 6.25, so a paint area
  // 4800 pixels wide becomes 768 units.
  const double scale = printer.resolution() / 96.0;
  painter.scale(scale, scale);
  const double pageWidth = page.width() / scale, pageHeight = page.height() / scale;
  const int columns = m.columnCount();
  std::vector<double> widths(size_t(columns), pageWidth);
  if (columns > 1) {
    double total = 0;
    // Each column keeps its share of the on-screen widths: sections of 100 and 300 on a 768 unit
    // page become 192 and 576. Counting a section as at least 1 keeps the total above zero even if
    // all have no width.
    for (int c = 0; c < columns; ++c) total += std::max(1, tree.header()->sectionSize(c));
    for (int c = 0; c < columns; ++c) widths[size_t(c)] = std::max(1, tree.header()->sectionSize(c)) * pageWidth / total;
  }
  QFont font = tree.font();
  font.setPointSizeF(9);
  painter.setFont(font);
  const double rowHeight = std::max(18.0, painter.fontMetrics().height() + 4.0);
  const int indent = 16;
  double y = 0;
  // With rows of 18 on a page of 1000, row 55 ends at 990 and row 56 would end at 1008, so it
  // starts a new page at 0. The header stands outside the row loop and is drawn on the first page
  // only.
  auto newPageIfFull = [&] {
    if (y + rowHeight <= pageHeight) return true;
    if (!printer.newPage()) return false;
    y = 0;
    return true;
  };
  if (printHeader && columns > 0 && !m.Columns().isEmpty()) {
    double x = 0;
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    for (int c = 0; c < columns; ++c) {
      painter.drawText(QRectF(x + 2, y, widths[size_t(c)] - 4, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       m.headerData(c, Qt::Horizontal).toString());
      x += widths[size_t(c)];
    }
    painter.setFont(font);
    y += rowHeight;
  }
  const TImageList* images = tree.Images();
  const TImageList* stateImages = tree.StateImages();
  for (TVNode* node : rows) {
    if (!newPageIfFull()) break;
    double x = 0;
    for (int c = 0; c < columns; ++c) {
      double left = x + 2;
      if (c == 0) {
        left += indent * m.GetNodeLevel(node);
        int index = -1;
        bool ghosted = false;
        if (tree.OnGetImageIndex) {
          tree.OnGetImageIndex(node, TImageKind::State, 0, ghosted, index);
          if (stateImages && index >= 0 && index < stateImages->size()) {
            painter.drawPixmap(QPointF(left, y + (rowHeight - 16) / 2), (*stateImages)[index].pixmap(16, 16));
            left += 18;
          }
          // Reset because the handler shares this variable: if it leaves the index alone, the
          // state picture's number must not be taken for a normal one.
          index = -1;
          tree.OnGetImageIndex(node, TImageKind::Normal, 0, ghosted, index);
          if (images && index >= 0 && index < images->size()) {
            painter.drawPixmap(QPointF(left, y + (rowHeight - 16) / 2), (*images)[index].pixmap(16, 16));
            left += 20;
          }
        }
      }
      QColor color = Qt::black;
      if (tree.OnPaintText) tree.OnPaintText(node, c, color);
      painter.setPen(color);
      // A deep indent can push the start past the column's right edge; the width then stops at 0
      // instead of going negative.
      painter.drawText(QRectF(left, y, std::max(0.0, x + widths[size_t(c)] - left - 2), rowHeight),
                       Qt::AlignVCenter | Qt::AlignLeft, m.NodeText(node, c));
      x += widths[size_t(c)];
    }
    y += rowHeight;
    if (rowsPrinted) ++*rowsPrinted;
  }
  return painter.end();
}

}  // namespace zeruzi
