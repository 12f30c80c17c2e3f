// tq_import_html_files.h
//
// TfrmImportHtmlFiles, the HTML files import wizard: step 1 picks a folder
// and its HTML files (a pattern "*.htm" takes every ".htm" and ".html" file
// of the folder), step 2 shows each file with the title it proposes and lets
// the author change it, step 3 chooses the open project or a new one and
// whether each page's first heading goes into its non-scrolling region.
// Finish hands the answer to OnFinish, which makes the project when asked and
// imports; the wizard closes when that says so and stays open otherwise.
#pragma once

#include <QDialog>
#include <QList>

#include <functional>

#include "import/htmlfiles/html_files_import.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace zeruzi {

class TImportTargetPage;

struct TImportHtmlFilesAnswer {
  QString folder;
  QList<THtmlFileToImport> files;  // in the order of the list of step 2
  bool newProject = false;
  QString projectName, title, projectDir;
  bool moveFirstHeading = true;
  QString DatabasePath() const;
};

class TfrmImportHtmlFiles : public QDialog {
 public:
  explicit TfrmImportHtmlFiles(QWidget* parent = nullptr);

  QStackedWidget* pc;
  QWidget *tsPick, *tsTopics, *tsMethod;
  QLabel *labHtmlFileImport, *labSubTitle;
  QLineEdit* shDrives;  // the folder
  QPushButton *btnFolder, *btnUpOneLevel;
  QListWidget* shList;
  QComboBox* cbxFileType;
  QLineEdit* fldFilename;
  QTreeWidget* vt;
  QLineEdit* fldNewTitle;
  QRadioButton *rbtnCurrenProject, *rbtnCreateProject;
  QGroupBox* grpNewProject;
  QLineEdit *fldProjectName, *fldTitle, *fldProjectDir;
  QPushButton* btnProjectDir;
  QCheckBox* xbxUseNonscroll;
  QPushButton *btnPrevious, *btnNext, *btnCancel;

  // The project open now: a new project may not replace it.
  QString OpenProjectFile;
  std::function<bool(const TImportHtmlFilesAnswer&)> OnFinish;

  void SetFolder(const QString& folder);
  QString Folder() const;
  void btnNextClick();
  void btnPreviousClick();
  void btnUpOneLevelClick();
  void btnFolderClick();
  TImportTargetPage* Target;

 private:
  void FillFileList();
  void ShowStep(int step);
  bool FillTopics();
  TImportHtmlFilesAnswer Answer() const;
};

}  // namespace zeruzi
