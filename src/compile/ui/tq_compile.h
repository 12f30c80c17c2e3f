// tq_compile.h
//
// TfrmCompile: the modal compile dialog. The author picks one output with the
// column of output buttons, sets its options on that output's tab and presses
// OK, which stores the tab's options with the project and runs the output's
// compile routine through the output registry. A compile that succeeds closes
// the dialog with the OK result; one that fails leaves it open. Everything a
// compile needs without a window (dispatch, outside programs, the settings
// file, variables) is the TCompileSession the dialog holds.
//
// Definitions: tq_compile.cpp (the form, FormCreate, FormShow, loading the
// options), tq_compile_ok.cpp (OK, the stored options, the other handlers).
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>

#include "compile/compile_options.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace zeruzi {

class Tdm;

// What the dialog asks of the main window; an empty hook does nothing.
struct TCompileDialogHooks {
  // Sorts the keyword index ascending without a message.
  std::function<void()> SortIndexAscending;
  // The options dialog of an output tab ("WinHelp", "HtmlHelp", "Website", "Doc", "PDF", "PocketPC").
  std::function<void(const QString& tabName)> ShowOutputOptions;
  // Shows the compiled printout (its document file) in the print preview.
  std::function<void(const QString& file)> PreviewPrintable;
  std::function<void()> ShowAutoLinkSettings;
  std::function<void()> ShowFlyoverThemes;
  // The help shown the first time a user meets a feature (feature key, help topic).
  std::function<void(const QString& feature, int helpContext)> ShowFirstTimeHelp;
  // Picks a folder starting at the given one; "" when cancelled.
  std::function<QString(const QString& start)> PickFolder;
};

// Tells the author that a command of the dialog leads to a form this version
// does not have yet, so a click never passes without a word.
void SayNotAvailableYet(QWidget* owner);

class TfrmCompile : public QDialog {
 public:
  // The session's outputs are registry's; the main window's compile-again
  // flag is compileAgain (the dialog's own when null).
  TfrmCompile(Tdm& module, const TOutputRegistry& outputs, QWidget* parent = nullptr,
              quint8* compileAgain = nullptr);
  ~TfrmCompile() override;

  TCompileSession Session;
  TCompileDialogHooks Hooks;
  // The current translation language of the main window ("" when none).
  QString TranslationLanguage;

  // The tab names of LastCompileChoice, in the order of the output buttons.
  static QStringList TabNames();
  // Shows the tab of a LastCompileChoice name or an output word ("rtf" also
  // checks the Word document type) and puts its button down.
  void SelectOutput(const QString& nameOrWord);
  // The LastCompileChoice name of the active tab.
  QString ActiveTabName() const;

  // --- tq_compile.cpp ---
  void FormCreate();
  void FormShow();

  // --- tq_compile_ok.cpp ---
  void btnOKClick();
  void btnCancelCompileClick();
  void timerCheckCompileAgainTimer();
  void OutputButtonClick(int index);
  void btnDocClick();
  void ShowCopyClick(QToolButton* button, QWidget* group);
  void xbxCopyFilesToClick(QCheckBox* box, int property);
  void CopyFolderChange(QLineEdit* field, int property);
  void CopyFolderButtonClick(QLineEdit* field, int property);
  void xbxAutoBrowseClick();
  void xbxCompileTrClick();
  void xbxAnsiClick();
  void xbxWebSearchClick();
  void cbxDocRtfClick();
  void xbxAddPageBreakClick(QCheckBox* box, int property);
  void grpIncludePageNumbersClick();
  void cbxPNHeaderClick();
  void rbtnPPCVersionClick(bool v20);
  void btnOptionsClick();
  // Shows or hides the progress panel laid over the options.
  void ShowProgress(bool on);

  // --- controls, named as the rest of the program refers to them ---
  QToolButton *btnWinHelp, *btnHtmlHelp, *btnWebsite, *btnDoc, *btnPDF, *btnPocketPC, *btnWx;
  QStackedWidget* pcNav;
  QWidget *tsWinHelp, *tsHtmlHelp, *tsWebsite, *tsDoc, *tsPDF, *tsPocketPC, *tsWxWidgets;
  QLineEdit *fldHlpFileName, *fldHelpTitle, *fldCopyWinHelpFilesTo;
  QCheckBox *xbxHlpCompress, *xbxAutoBrowse, *xbxAutomaticallySortIndexHLP, *xbxCopyWinHelpFilesTo;
  QToolButton* btnShowWinHelp;
  QWidget* grpCopyWinHelp;
  QLineEdit *fldChmFileName, *fldChmTitle, *btnCopyHtmlFilesTo;
  QCheckBox *xbxIncludeNonscroll, *xbxAddBrowseButtons, *xbxAnsi, *xbxUseIntCharset, *xbxAutomaticallySortIndexHtml,
      *xbxQuickCompile, *xbxHtmlHelpConvertBmps2Jpgs, *xbxAutolink, *xbxCopyHtmlFilesTo;
  QToolButton* btnShowHtml;
  QWidget* grpCopyHtml;
  QLabel *lblCopyFileHtmlChm, *lblCopyFileHtmlHlp, *lblCopyFileHlp, *lblCopyFileCnt, *lblCopyFileWx;
  QLineEdit* fldWebsiteHomePage;
  QCheckBox *xbxWebContents, *xbxWebIndex, *xbxWebSearch, *xbxWebFTS, *xbxIncludeNonscrollWeb, *xbxAddBrowseButtonsWeb,
      *xbxQuickCompileWeb, *xbxAutolinkWeb, *xbxEnableSSL, *xbxAppleMAC, *xbxFlyoverPopups, *xbxAnsiWebsite;
  QRadioButton *cbxDocPrintable, *cbxDocRtf, *cbxDocPDF;
  QLineEdit* fldDocFileName;
  QCheckBox *xbxConvertPngToJpg, *xbxAddPageBreakAfterHeading, *xbxAddPageBreakAfterTopic,
      *xbxFirstTopicAfterHeadingStartsNewPage, *grpIncludePageNumbers, *xbxExternalImages, *xbxSaveStyleNames,
      *xbxDocOptimize, *xbxPrintEditableHeadingsRTF, *xbxRtfConvertBMPs2JPGs, *xbxRtfLinks;
  QRadioButton *cbxPNHeader, *cbxPNFooter;
  QLineEdit *fldPDFFilename, *fldPDFTitle;
  QCheckBox *xbxPDFCompress, *xbxPDFDisplayPDF, *xbxPDFOptimize, *xbxPDFLinks, *xbxPrintEditableHeadingsPDF;
  QLineEdit *fldPocketPCFileName, *fldPPCContentsTopic, *fldPPCImagesFolder;
  QRadioButton *rbtnPPCv2002, *rbtnPPCv20;
  QCheckBox *xbxPPCAutoCreateContents, *xbxPPCIndex, *xbxPPCKeywords, *xbxPPCLinkFile, *xbxPPCDisplay, *xbxPPSaveAsUTF8,
      *xbxLinkToContents, *xbxLinkToIndex;
  QLineEdit *fldWxFileName, *btnCopyWxFilesTo;
  QCheckBox *xbxWxIncludeNonscroll, *xbxWxAddBrowseButtons, *xbxWxAnsi, *xbxWxUseIntCharset,
      *xbxWxAutomaticallySortIndexHtml, *xbxWxQuickCompile, *xbxWxConvertBmps2Jpgs, *xbxWxAutolink,
      *xbxWxSaveContentsAsUnicode, *xbxCopyWxFileTo;
  QToolButton* btnShowWx;
  QWidget* grpCopyWx;
  QGroupBox* pnlTr;
  QLabel* labLanguage;
  QCheckBox* xbxCompileTr;
  QPushButton *btnHelp, *btnOptions, *btnOK, *btnCancel;
  QWidget* pnlProgress;
  QLabel *labTitle, *labStatus;
  QPushButton* btnCancelCompile;
  QTimer timerCheckCompileAgain;
  bool FCompiling = false;

 protected:
  void showEvent(QShowEvent* event) override;
  // While a compile runs, a request to close the dialog (Escape, the window's
  // close, a termination request) stops the compile as Cancel does: the
  // dialog closes only once the compile has ended, so nothing runs on
  // behind a closed dialog.
  void reject() override;

 private:
  void BuildForm();
  QWidget* BuildWinHelpTab();
  QWidget* BuildHtmlHelpTab();
  QWidget* BuildWebsiteTab();
  QWidget* BuildDocTab();
  QWidget* BuildPdfTab();
  QWidget* BuildPocketPcTab();
  QWidget* BuildWxTab();
  QCheckBox* NewCheck(QWidget* tab, const char* name, const QString& caption);
  QLineEdit* NewField(QWidget* tab, const char* name, const QString& label);
  // Puts the loaded states into the controls of those names.
  void ApplyControls(const TCompileControls& controls);
  // The states of every named check box, radio button and field.
  void CollectControls(TCompileControls& controls) const;
  // Writes the check boxes of the option table that OK stores on tab.
  void StoreCheckOptions(QWidget* tab);
  void LoadDocumentationRow(const TCompileControls& before);
  void StoreDocumentation(const QString& field, bool value);
  QString Prop(int index) const;
  void SetProp(int index, const QString& text);
  void UpdateOutputButtons();
  // The HTML Help compile, WinHelp and wxWidgets file name without its extension.
  QString StripOutputExtension(const QString& name, const QString& extension) const;
  void PickCopyFolder(QLineEdit* field, int property);
  // False when the home page clashes with a topic named "index" (the user was told).
  bool HomePageIsUnique();

  static constexpr int kCopyGroupOpen = 88;
  static constexpr int kCopyGroupClosed = 6;

  Tdm& dm;
  quint8 FOwnCompileAgain = 0;
  quint8* FCompileAgain;
};

}  // namespace zeruzi
