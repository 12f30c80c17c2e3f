// tq_pdf.h
//
// TfrmPDF: the PDF options dialog. Information, Preferences, Fonts,
// Protection and Printer Adjustments tabs; the values and where they are
// stored are pdf_option_values.h, the dialog only moves them between its
// controls and those routines. The bookmark choices are stored on every
// close, everything else on OK.
#pragma once

#include <QDialog>

#include "output/document/pdf_option_values.h"
#include "app/program_help.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zeruzi {

class Tdm;

class TfrmPDF : public QDialog {
 public:
  explicit TfrmPDF(Tdm& module, QWidget* parent = nullptr);

  QTabWidget* pcMain;
  QWidget *tsInfo, *tsPreferences, *tsFonts, *tsProtection, *tsPrinterAdjustments;
  QLineEdit *fldTitle, *fldSubject, *fldAuthor, *fldCreator, *fldKeywords, *fldPassword;
  QCheckBox *xbxCompress, *xbxAddBookmarks, *xbxExpandBookmarks;
  QRadioButton *cbxSinglePage, *cbxTwoPages, *cbxShowFullScreen, *cbxShowOutlines, *cbxShowThumbnails;
  QCheckBox *xbxHideToolbar, *xbxHideMenuBar, *xbxHideNav, *xbxFitWindow, *xbxCenterWindow;
  QListWidget *listFonts, *listNonEmbed;
  QPushButton *btnAddFont, *btnDeleteFont;
  QGroupBox* grpEnableProtection;
  QRadioButton *cbx40, *cbx128;
  QCheckBox *xbxPrinting, *xbxModifying, *xbxCopying, *xbxAnnotations;
  QSpinBox *fldLeft, *fldRight, *fldTop, *fldBottom, *fldReduceImagesBy;
  QPushButton *btnOK, *btnCancel, *btnHelp;

  void FormShow();
  void btnOKClick();
  // The page of the help for the tab shown.
  THelpTopic HelpTopic() const;
  void btnAddFontClick();
  void btnDeleteFontClick();
  void fldPasswordChange();

 protected:
  void done(int result) override;

 private:
  Tdm& dm;
  TPdfOptionValues FValues;
};

// The main window's PDF Options command; true on OK.
bool ShowPdfOptions(Tdm& module, QWidget* owner = nullptr);

}  // namespace zeruzi
