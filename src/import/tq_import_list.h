// tq_import_list.h
//
// TfrmImportList, the ".HM Import" dialog: the author picks a map file and
// OK makes the open project's topics agree with it (map_file_import.h). The
// report is written into the project's Misc folder and opened; the dialog
// then closes, and the main window hears of changed topics through OnImported.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zeruzi {

class Tdm;

class TfrmImportList : public QDialog {
 public:
  explicit TfrmImportList(Tdm& store, QWidget* parent = nullptr);

  QLabel *labFile, *labHint, *labH, *lab1, *lab2;
  QLineEdit* fldFile;
  QToolButton* fldFileButton;
  QPushButton *btnOK, *btnCancel, *btnHelp;

  // Told after an import that changed at least one topic.
  std::function<void()> OnImported;
  // The report's path after OK.
  QString ReportFile;

  void FormShow();
  void fldFileButtonClick();
  void btnNextClick();

 private:
  Tdm& FStore;
};

}  // namespace zeruzi
