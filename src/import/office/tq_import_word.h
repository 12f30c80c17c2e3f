// tq_import_word.h
//
// TfrmImportWord, the Office document import wizard: step 1 picks an Office
// document or an RTF file, which is converted (LibreOffice) and read into the
// editor of step 2 with a topic marker at the start and before every page
// break; there the author edits titles, ignores pages, deletes, moves and adds
// markers; step 3 chooses the open project or a new one. Finish hands the
// answer to OnFinish, which makes the project when asked and cuts the pages
// from rvDOC; the wizard closes when that says so and stays open otherwise.
// TfrmImportWordProblems is the notice shown when nothing could be read.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zeruzi {

class TFormatBar;

namespace rv {
class TRichViewEditWidget;
}

class TTopicMarker;
class TImportTargetPage;

struct TImportWordAnswer {
  bool newProject = false;
  QString projectName, title, projectDir;
  QString DatabasePath() const;
};

class TfrmImportWordProblems : public QDialog {
 public:
  explicit TfrmImportWordProblems(QWidget* parent = nullptr);
  QLabel *lblTitle, *lblInfo, *lblTip1, *lblTip2, *lblTip3;
  QPushButton* btnClose;
};

class TfrmImportWord : public QDialog {
 public:
  explicit TfrmImportWord(QWidget* parent = nullptr);
  ~TfrmImportWord() override;

  QStackedWidget* pc;
  QWidget *tsPick, *tsTopicMarkers, *tsMethod;
  QLabel *labImport, *labSubTitle, *labSelectFile, *labLargeFilesWarning;
  QLabel *labInfo1, *labInfo2, *labInfo3, *labInfo4;
  QLineEdit* fldFile;
  QPushButton* btnFile;
  rv::TRVStyle rvsDOC;
  rv::TRichViewEdit rvDOC;
  rv::TRichViewEditWidget* rvDOCView = nullptr;
  QPushButton* btnAdd;
  TFormatBar* FormatBar = nullptr;  // the formatting bar over rvDOC
  QMenu* popTopicMarker;
  QAction *mnuPopEditTitle, *mnuPopIgnorethisTopic, *mnuPopDeletethisTopicMarker;
  QRadioButton *rbtnCurrenProject, *rbtnCreateProject;
  QGroupBox* grpNewProject;
  QLineEdit *fldProjectName, *fldTitle, *fldProjectDir;
  QPushButton* btnProjectDir;
  QPushButton *btnPrevious, *btnNext, *btnCancel;

  // The project open now: a new project may not replace it.
  QString OpenProjectFile;
  std::function<bool(const TImportWordAnswer&)> OnFinish;

  // Converts and reads the document, places the markers and shows step 2;
  // false (with the reason shown) when nothing was read.
  bool LoadDocument(const QString& path);
  void fldFileButtonClick();
  void btnNextClick();
  void btnPreviousClick();
  void btnAddClick();
  void mnuPopEditTitleClick();
  void mnuPopIgnorethisTopicClick();
  void mnuPopDeletethisTopicMarkerClick();
  // The marker the editor's caret is on, else null.
  TTopicMarker* CurrentMarker() const;
  // The document rvDOC holds ("" before one is read).
  QString LoadedFile() const { return FLoadedFile; }
  TImportTargetPage* Target;

 private:
  QString FLoadedFile;  // the document rvDOC holds, as its path was given
  void ShowStep(int step);
  void SetCurrentMarkerTitle(const QString& title);
  void ShowMarkerMenu();
};

}  // namespace zeruzi
