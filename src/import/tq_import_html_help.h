// tq_import_html_help.h
//
// TfrmImportHtmlHelp, the HTML Help import wizard: the first step picks an
// HTML Help project (".hhp") or a compiled help file (".chm") and checks it;
// the second takes the new project's name, help title and folder. Finish
// refuses the file of the project open now, asks before another existing
// project is replaced and hands the answer to OnFinish,
// which makes the project and imports into it; the wizard closes when that
// says so and stays open for a correction otherwise. Diagnostic View shows
// what the compiled file named on the first step holds (the HH File Viewer).
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zeruzi {

struct TImportHtmlHelpAnswer {
  QString source;  // the ".hhp" or ".chm"
  QString projectName, title, projectDir;
  QString DatabasePath() const;
};

class TfrmImportHtmlHelp : public QDialog {
 public:
  explicit TfrmImportHtmlHelp(QWidget* parent = nullptr);

  QStackedWidget* pc;
  QWidget *tsPick, *tsProject;
  QLabel *labMainTitle, *labSubTitle;
  QLineEdit *fldHHP, *fldCHM, *fldProjectName, *fldTitle, *fldProjectDir;
  QPushButton *btnHHP, *btnCHM, *btnDiagnostic, *btnProjectDir, *btnPrevious, *btnNext, *btnCancel;

  // Makes the project and imports; true when the wizard may close.
  std::function<bool(const TImportHtmlHelpAnswer&)> OnFinish;
  // The project open in the window: the import never goes into its file,
  // which making the new project would replace.
  QString OpenProjectFile;

  void btnNextClick();
  void btnPreviousClick();
  // Shows the HH File Viewer on the compiled file named in fldCHM.
  void btnDiagnosticClick();
  void fldHHPButtonClick();
  void fldCHMButtonClick();
  void fldProjectDirButtonClick();
  void fldProjectNameChange(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool CheckSource();
  void ShowStep(bool project);
  QString PickFile(const QString& filter, const QString& titleKey, const QString& iniKey);

  bool titleTyped_ = false;
  // The source names its own title: the title no longer follows the name.
  bool titleFromSource_ = false;
  bool folderTyped_ = false;
};

}  // namespace zeruzi
