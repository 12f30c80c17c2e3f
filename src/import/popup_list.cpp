// popup_list.cpp
#include "import/popup_list.h"

#include <QBrush>
#include <QHeaderView>
#include <QTreeWidget>

namespace zeruzi {

// Compares two rows by the tree's sort column (column 0 outside a tree), which is how sortItems in
// SortPopupListByHeader orders them. In column 1, 9 comes before 10, and text that is no number
// counts as 0.
bool TPopupListItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
  if (column == 1) return text(1).toLongLong() < other.text(1).toLongLong();
  return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
}

void SortPopupListByHeader(QTreeWidget& list, int column, int& sortColumn, Qt::SortOrder& order) {
  if (column < 0 || column >= list.columnCount()) return;
  // Must run before sortColumn is overwritten: ascending on column 2, a click on 2 gives
  // descending, the next one ascending again.
  order = column == sortColumn && order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sortColumn = column;
  list.sortItems(sortColumn, order);
  list.header()->setSortIndicatorShown(true);
  list.header()->setSortIndicator(sortColumn, order);
  const QBrush sorted(QColor(0xF7, 0xF7, 0xF7));
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list.topLevelItem(i);
    for (int c = 0; c < list.columnCount(); ++c) item->setBackground(c, c == sortColumn ? sorted : QBrush());
  }
}

}  // namespace zeruzi
