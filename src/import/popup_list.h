// popup_list.h
//
// The popups lists of the dialogs that choose pages of another project: rows
// that sort titles and context strings without regard to letter case and help
// ids as numbers, and the header click that sorts them.
#pragma once

#include <QTreeWidgetItem>

class QTreeWidget;

namespace zeruzi {

// Columns: title, help id, context string.
class TPopupListItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override;
};

// Clicking the sort column again reverses it; another column sorts ascending.
// The sorted column is tinted; sortColumn and order keep the list's state.
void SortPopupListByHeader(QTreeWidget& list, int column, int& sortColumn, Qt::SortOrder& order);

}  // namespace zeruzi
