// tq_import_pages_form.h
//
// TfrmImportPages, the "Import Pages" dialog: the author picks another
// project, or a translation database (a file whose name begins with "["),
// checks topics in its contents tree and popups in its list, and OK copies
// them into the open project through ImportPagesFromProject. The main window
// reloads its trees afterwards through OnImported. The dialog keeps its size
// and place in the program settings, stored after an import only.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zeruzi {

class Tdm;
class Tdm2;

class TfrmImportPages : public QDialog {
 public:
  explicit TfrmImportPages(Tdm& store, QWidget* parent = nullptr);
  ~TfrmImportPages() override;

  QLineEdit* fldSelectProject;
  QPushButton* btnSelectProject;
  QTabWidget* pc;
  QWidget *tsTopics, *tsPopups;
  QTreeWidget *vtC, *vtP;
  QPushButton *btnCheckAll, *btnUnCheckAll, *btnExpandAll, *btnCollapseAll, *btnOK, *btnCancel, *btnHelp;

  // The pages were imported: reload the trees and load the current page.
  std::function<void()> OnImported;

  // Size and place from the program settings.
  void FormShow();
  void fldSelectProjectButtonClick();
  // Opens path as the source and fills both trees; false when it is missing,
  // cannot be opened or is not a project (or translation) this program made.
  bool SelectSource(const QString& path);
  void btnOKClick();
  void btnCheckAllClick();
  void btnUnCheckAllClick();
  void btnExpandAllClick();
  void btnCollapseAllClick();
  // Sorts the popups list by the column, ascending; the same column again
  // reverses the order.
  void vtPHeaderClick(int column);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool LoadVContentsTree();
  void SetAllChecked(bool checked);
  void StoreSizeAndPlace();

  Tdm& FStore;
  std::unique_ptr<Tdm2> FSource;
  bool FTranslation = false;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

}  // namespace zeruzi
