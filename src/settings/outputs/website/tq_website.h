// tq_website.h
//
// TfrmWebsite ("Website Options"): how the web site looks and behaves. Pages:
// the top section (a small rich-text document with its height, colour,
// background picture and the pictures of the contents, index and search
// tabs), the contents frame (colours, width, title, entry fonts, copyright
// notice, tree pictures, frame and click behaviour), the index and search
// frames, the ranking of search results, and the head text of every page.
// A preview on the left imitates the contents frame; a click on a part of it
// shows the field that sets it. The values live in the
// one row of table Website, in project properties, in the project's
// ".HelpSettings" section "Website" and in "IDE"/RankedBefore; OK checks
// every field before it writes any of them.
#pragma once

#include <QDialog>
#include <QHash>

#include <memory>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zeruzi {

class Tdm;
struct TMasterStyleSet;

namespace rv {
class TRichViewEdit;
class TRichViewEditWidget;
}  // namespace rv

class TfrmWebsite : public QDialog {
 public:
  explicit TfrmWebsite(Tdm& module, QWidget* parent = nullptr);
  ~TfrmWebsite() override;

  QTabWidget* pcMain;
  QWidget *tsTopSection, *tsContents, *tsIndex, *tsSearch, *tsRank, *tsHeader;
  // Top section.
  rv::TRichViewEdit* rvVDocument;
  rv::TRichViewEditWidget* rvV;
  QToolButton *btnBold, *btnItalic, *btnUnderline, *btnAlignLeft, *btnAlignCenter, *btnAlignRight, *btnInsertLine, *btnInsertImage;
  QToolButton *btnBackColor, *btnFontColor;
  // The project's styles: the default text style, the text styles, the
  // default paragraph style and the paragraph styles.
  QComboBox* cmbS;
  QFontComboBox* cmbRvFonts;
  QComboBox* cmbRvFontSize;
  QLineEdit *fldTopSectionHeight, *cobBackColor, *fldBackImage;
  QCheckBox *xbxContentsTab, *xbxIndexTab, *xbxSearchTab;
  QLineEdit *fldContentsTab, *fldIndexTab, *fldSearchTab;
  // Contents.
  QLineEdit *fldCBackColor, *fldCWidth, *fldCActiveColor, *fldCLastVisitedColor, *fldTOCTitle, *fldTOCSize, *fldCTOCColor;
  QFontComboBox *cmbTOCFont, *fldHFont, *fldCFont;
  QLineEdit *fldHSize, *fldHColor, *fldCText, *fldCSize, *fldCColor;
  QCheckBox* xbxHBold;
  QLineEdit *fldImageTopic, *fldImageClosed, *fldImageOpen, *fldPosFromTop;
  QCheckBox *xbxFrame, *xbxScroll, *xbxCollapse;
  // Index.
  QCheckBox* xbxIUseBackImage;
  QLineEdit *cobIBackColor, *fldIBackImage, *cobIFontColor;
  QFontComboBox* cmbIFont;
  QComboBox* cmbISize;
  // Search.
  QCheckBox *xbxSUseBackImage, *xbxPrefixSearchWithNumbers, *xbxHighlightSearchResults, *xbxSResultsUseBackImage;
  QLineEdit *cobSBackColor, *fldSBackImage, *cobSFontColor, *cobSResultsBackColor, *fldSResultsBackImage;
  QFontComboBox* cmbSFont;
  QComboBox* cmbSSize;
  // Ranking.
  QCheckBox *xbxEnableRanking, *xbxShowRankingCaption, *xbxUsePercentageSymbol;
  QLineEdit *fldRankingCaption, *fldPercentageTitle, *fldPercentageKeywords, *fldPercentageHelpText;
  // Header.
  QLineEdit* fldHEAD;
  // Preview.
  QWidget *pnlTOC, *pnlImages;
  QLabel *labWTitle, *labHeadingTitle, *labTopicTitle, *labLastVisited, *labActiveColor, *labCopyright;
  QLabel *imgContents, *imgIndex, *imgSearch, *imgOpen, *imgClosed, *imgTopic;
  QPushButton *btnOK, *btnCancel;

  void LoadFieldsFromTable();
  void LoadCurrentSimulation();
  void xbxEnableRankingClick();
  // Checks every field, then stores them all; false (nothing written) after
  // the message when a field is not valid.
  bool btnOKClick();
  // The picture button of a file-name box: a picture chosen from disk goes
  // into the web-site images folder and its bare name into the box.
  void PictureButtonClick(QLineEdit* field);
  // The editor takes the top section's background colour and picture.
  void ShowTopLook();
  // A picture chosen from disk goes into the project's images folder (under a
  // free name when a different file has its name) and into the top section.
  void btnInsertImageClick();
  // The colour button of a colour box: the web colour picker on its text.
  void ColorButtonClick(QLineEdit* field);
  // The style box: filled from the project's styles, applied to the selection
  // (asking first when a text style would go over links), and showing the
  // style at the caret.
  void BuildMasterStyles();
  void cmbSSelect();
  void ShowCaretStyle();
  // The text or background colour of the selection, from the web colour picker.
  void ColorTextClick(bool background);
  // A double-click on a picture of the top section opens its properties.
  void AttachPictureDialogs();

 protected:
  // A click on the preview shows the page, and the field, that sets what was clicked.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString ImagesFolder() const;
  Tdm& dm;
  std::unique_ptr<TMasterStyleSet> FMaster;
  // The tab pictures as shown when the dialog opened.
  QString FContentsTab, FIndexTab, FSearchTab;
  bool FLoading = false;
};

// The main window's Website Options command and the compile dialog's options
// button on the Website tab; true on OK.
bool ShowWebsiteOptions(Tdm& module, QWidget* owner = nullptr);

}  // namespace zeruzi
