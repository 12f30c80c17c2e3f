// tq_import_winhelp.h
//
// TfrmImportWinHelp, the WinHelp import wizard. The first step picks a
// WinHelp project file (".hpj") or a compiled help file (".hlp"); a compiled
// file is decompiled first by the program the setting "Settings"/HELPDECO
// names, into the work folder "~PlTemp" of the projects folder. The second
// step takes the new project's name, help title and folder. Finish asks
// before an existing project is replaced and hands the answer to OnFinish,
// which makes the project and imports into it; the wizard closes when that
// says so and stays open for a correction otherwise.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zeruzi {

struct TImportWinHelpAnswer {
  QString projectFile;  // the ".hpj" to import (in the work folder for a decompiled file)
  QString helpFile;     // the ".hlp" it was decompiled from; empty for a project file
  QString workFolder;   // where a compiled file was decompiled
  QString projectName, title, projectDir;
  QString DatabasePath() const;
};

// The decompiler the setting "Settings"/HELPDECO names (default: the
// program's "Compilers/helpdeco" when present); "" when there is none.
QString WinHelpDecompiler();

class TfrmImportWinHelp : public QDialog {
 public:
  explicit TfrmImportWinHelp(QWidget* parent = nullptr);

  QStackedWidget* pc;
  QWidget *tsWinHelp, *tsFinish;
  QLabel *labMainTitle, *labSubTitle, *labHint;
  QLineEdit *fldHPJ, *fldHLP, *fldProjectName, *fldTitle, *fldProjectDir;
  QPushButton *btnHPJ, *btnHLP, *btnProjectDir, *btnPrevious, *btnNext, *btnCancel;
  QString WorkFolder;

  // Makes the project and imports; true when the wizard may close.
  std::function<bool(const TImportWinHelpAnswer&)> OnFinish;

  void btnNextClick();
  void btnPreviousClick();
  void fldHPJButtonClick();
  void fldHLPButtonClick();
  void fldProjectDirButtonClick();

 private:
  bool CheckSource();
  // Runs the decompiler on the compiled file; the project file it wrote, or "".
  QString DecompileHelpFile(const QString& helpFile);
  void ShowStep(bool project);
  QString PickFile(const QString& filter, const QString& titleKey, const QString& iniKey);

  QString projectFile_;  // the project file the second step imports
};

}  // namespace zeruzi
