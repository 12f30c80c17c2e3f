// tq_newproject.h
//
// TfrmNewProject: asks for the name, title and folder of a project about to
// be made (New Project, Save Project As in save-as mode, a translation saved
// as a new project). It only collects and checks the three values; the caller
// makes the folder and the database. The rules are TNewProjectLogic's.
#pragma once

#include <QDialog>

#include <optional>

#include "settings/new_project.h"
#include "store/tq_project.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zeruzi {

class TfrmNewProject : public QDialog {
 public:
  explicit TfrmNewProject(QWidget* parent = nullptr);

  // Set by the caller before showing.
  bool SaveAsMode = false;
  // In save-as mode: the caption of the main window's Save Project As item.
  QString SaveAsCaption;
  // The project open in the window: replacing it is asked about as such.
  QString OpenProjectFile;
  TNewProjectLogic Logic;

  QLabel *labProjectName, *labTitle, *labProjectDir;
  QLineEdit *fldProjectName, *fldTitle, *fldProjectDir;
  QToolButton* fldProjectDirButton;
  QPushButton *btnOK, *btnCancel, *btnHelp;

  void FormShow();
  void btnOKClick();
  void fldProjectNameChange();
  void fldProjectDirButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool IsOpenProject(const QString& file) const;
};

// Shows the form filled from preset; the answer on OK (name trimmed), nullopt on Cancel.
// openProject is the file of the project open now ("" when none).
std::optional<TNewProjectAnswer> AskNewProject(const TNewProjectAnswer& preset, bool saveAs,
                                               const QString& saveAsCaption = {}, QWidget* owner = nullptr,
                                               const QString& openProject = {});

}  // namespace zeruzi
