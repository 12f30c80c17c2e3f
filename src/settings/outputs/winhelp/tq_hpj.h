// tq_hpj.h
//
// TfrmHPJ, "WinHelp Compiler Options": six pages switched by buttons on the
// left (general settings, copyright and icon, windows, application support,
// contents properties, advanced options). It shows the options of
// winhelp_options.h (the icon with a preview); Help and F1 open the program's
// help at the shown page's topic. OK stores them in one transaction, Cancel stores
// nothing. Window rows change at once (switching, adding, deleting,
// recolouring), as the window page always shows a row of the Windows table.
#pragma once

#include <QDialog>

#include "output/winhelp/winhelp_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QPushButton;

namespace zeruzi {

class Tdm;
class TColourButton;

class TfrmHPJ : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmHPJ(Tdm& module, QWidget* parent = nullptr);

  // Pages and their buttons, in button order.
  QToolButton *btnGS, *btnCI, *btnWI, *btnAS, *btnCP, *btnAO;
  QStackedWidget* pages;
  // General settings.
  QLineEdit *fldHelpTitle;
  QComboBox *fldDefaultTopic, *cbxLanguage, *cbxCharSet, *cbxDialogFontname, *cbxDialogSize, *cbxDialogCharset;
  QCheckBox *xbxFTS, *xbxCompress, *xbxDBCS;
  // Copyright and icon.
  QLineEdit *fldCopyright, *fldIcon;
  QPushButton* btnIcon;
  // The icon of fldIcon as the help file will show it; empty when the file cannot be shown.
  QLabel* labHeading;
  QLabel* imgIcon;
  QPlainTextEdit* rvCitation;
  // Windows.
  QComboBox* cmbWindows;
  QLineEdit* fldWindowTitle;
  TColourButton *cobNonscroll, *cobScroll;
  QSpinBox *fldLeft, *fldTop, *fldWidth, *fldHeight;
  QCheckBox *xbxAutoSize, *xbxMaximize, *xbxKeepOnTop;
  QCheckBox *xbxContents, *xbxIndex, *xbxHelpTopics, *xbxFind, *xbxBack, *xbxOptions, *xbxBrowse, *xbxPrint;
  QPushButton *btnAddWindow, *btnDeleteWindow;
  // Application support.
  QCheckBox *xbxGenerateBasFile, *xbxGenerateHhFile;
  QLineEdit *fldPrecede, *fldConstantPrefix;
  QPlainTextEdit* rvVbAppend;
  // Contents properties.
  QPlainTextEdit *RvLinkFiles, *RvIndexFiles, *RvTabs;
  // Advanced options.
  QPlainTextEdit *rvOptions, *rvConfig, *rvFiles, *rvMap, *rvAlias, *rvOther;
  QPushButton *btnOK, *btnCancel;
  // The program's help at the shown page's topic (also F1).
  QPushButton* btnHelp;
  int HelpContext() const;

  void ShowPage(int index);
  void LoadWindowProperties(const QString& name);
  void SaveWindowProperties(const QString& name);
  void btnAddWindowClick();
  void btnDeleteWindowClick();
  void btnOKClick();
  QString ShownWindow() const { return FShownWindow; }

 private:
  void BuildPages();
  void LoadFieldsEtc();
  void LoadWindowNames();
  void CoupleChecks();
  void ShowIconPreview();
  QPlainTextEdit* TextBox(const char* name, const QString& column);

  Tdm& dm;
  TWinHelpOptions FOptions;
  QString FShownWindow;
  QString FHiddenWindowsText;
  bool FLoadingWindow = false;
  QMap<QString, QPlainTextEdit*> FTextBoxes;
};

// The main window's WinHelp Compiler Options command: true on OK.
bool ShowWinHelpOptions(Tdm& module, QWidget* owner = nullptr);

}  // namespace zeruzi
