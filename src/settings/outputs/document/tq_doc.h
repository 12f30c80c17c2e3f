// tq_doc.h
//
// TfrmDoc: the documentation options dialog. A section bar over four pages:
// Layout, the rich-text documents (front cover, foreword, help text with the
// header and footer, appendix, back cover) under one formatting bar, the
// table of contents and the keyword index, each with a preview of its
// titles. The values and where they are stored are doc_option_values.h; the
// dialog moves them between its controls and those routines. OK checks every
// value before anything is written and stays open when one cannot be stored.
#pragma once

#include <QDialog>

#include "app/program_help.h"
#include "output/document/doc_option_values.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace zeruzi {

class Tdm;

namespace rv {
class TRichViewEdit;
class TRichViewEditWidget;
}  // namespace rv

class TfrmDoc : public QDialog {
 public:
  explicit TfrmDoc(Tdm& module, QWidget* parent = nullptr);
  ~TfrmDoc() override;

  // Section bar and pages.
  QToolButton *btnWinHelp, *btnFrontCover, *btnForeword, *btnTOC, *btnHelpText, *btnAppendix, *btnIndex, *btnBackCover;
  QStackedWidget *pcDoc, *pcDocuments;
  QWidget *tsLayout, *tsRichText, *tsTOC, *tsIndex;
  QWidget *pnlDocFC, *pnlDocFW, *pnlDocHT, *pnlDocAP, *pnlDocBC;
  QLabel* labSection;

  // Formatting bar of the documents.
  QFontComboBox* cmbRvFonts;
  QComboBox* cmbRvFontSize;

  // Layout.
  QSpinBox *fldLeft, *fldRight, *fldTop, *fldBottom, *fldHeaderGap, *fldFooterGap;
  QCheckBox *xbxIncludeCoverPage, *xbxAddBlankAfterFP, *xbxIncludeForeword, *xbxAddBlankAfterForeword;
  QCheckBox *xbxIncludeTOC, *xbxAddBlankAfterTOC, *xbxIncludeAppendix, *xbxAddBlankAfterAppendix;
  QCheckBox *xbxIncludeIndex, *xbxAddBlankAfterIndex, *xbxIncludeBackCover;
  QSpinBox *fldLinesAfterHeadings, *fldLinesAfterTopics;
  QLineEdit* fldTextAfterHelpText;
  QCheckBox* xbxAddHLineAHT;
  QLineEdit* fldBlankLinesAHT;
  QComboBox* fldPageSize;
  QRadioButton *xbxPortrait, *xbxLandscape;

  // Help text.
  QTabWidget* pcHT;
  QRadioButton *cbxUseNonscroll, *cbxUseTitle;
  QWidget* pnlgnoreNonscrollSettings;
  QCheckBox *xbxHTHAddLine, *xbxAddPageBreakAfterHeading, *xbxDoNotAddHeadings;
  QCheckBox *xbxHTTAddLine, *xbxAddPageBreakAfterTopic, *xbxFirstTopicAfterHeadingStartsNewPage;
  QLabel *labHTH, *labHTT, *labHT;
  QGroupBox* grpIncludePageNumbers;
  QLineEdit* fldPageNumberFormat;
  QRadioButton *cbxPNHeader, *cbxPNFooter;
  QSpinBox *fldHeaderVPos, *fldFooterVPos;

  // Contents and index.
  QLineEdit *fldTocTitle, *fldKTitle;
  QCheckBox* xbxTocShowPageNumbers;
  QCheckBox* grpUseAH;
  QLabel *labTOCTitle, *labTOCHeading, *labTOCTopic, *labTOCPage1, *labTOCPage2;
  QLabel *labIndex, *labAH, *labKW;

  rv::TRichViewEdit *rvFrontCover, *rvForeword, *rvHeader, *rvFooter, *rvAppendix, *rvBackCover;
  rv::TRichViewEditWidget *rvFrontCoverView, *rvForewordView, *rvHeaderView, *rvFooterView, *rvAppendixView,
      *rvBackCoverView;

  QPushButton *btnOK, *btnCancel, *btnHelp;

  void FormShow();
  void btnOKClick();
  // The page of the help for the section shown.
  THelpTopic HelpTopic() const;
  void ShowSection(QToolButton* section);
  void SimulateTOC();
  void SimulateHelpText();
  void SimulateIndex();
  // The editor the formatting bar works on.
  rv::TRichViewEdit* CurrentEditor() const { return FCurrent; }
  // True once the author changed the title layout: the next compiles lay out every page anew.
  bool TitleLayoutChanged() const { return FTitleLayoutChanged; }

 private:
  struct TBinding {
    QString field;
    QWidget* widget;
  };
  struct TAlignment {
    const char* field;
    QAbstractButton *left, *center, *right;
  };
  struct TDocumentEditor {
    const char* field;
    rv::TRichViewEdit* editor;
    rv::TRichViewEditWidget* view;
  };
  QWidget* BuildLayoutPage();
  QWidget* BuildHelpTextPage();
  QWidget* BuildTocPage();
  QWidget* BuildIndexPage();
  QWidget* BuildDocumentPage(const char* name, const char* field, rv::TRichViewEdit*& editor,
                             rv::TRichViewEditWidget*& view);
  QWidget* BuildFormattingBar();
  // Gives the editor being worked on the focus, its caret where the model has it.
  void FocusCurrent();
  // The current document in the print preview, on the paper of the Layout page.
  void PrintPreviewClick();
  // A font group: font, size, colour, bold, italic, underline, bound to fields prefix + Font/Size/Color/Style*.
  // names: the object names of the font, size, colour, bold, italic and underline controls.
  QWidget* FontGroup(const std::array<const char*, 6>& names, const char* prefix, bool editableSize,
                     const std::function<void()>& changed);
  QWidget* AlignmentButtons(const std::array<const char*, 3>& names, const char* field,
                            const std::function<void()>& changed);
  void Bind(const QString& field, QWidget* widget) { FBindings.push_back({field, widget}); }
  void LoadDocument(const TDocumentEditor& document);
  void EnterEditor(rv::TRichViewEdit* editor);
  void ShowCaretFont();
  void TitleLayoutClicked(QWidget* control);
  QFont SampleFont(const char* prefix, int fallbackSize) const;

  Tdm& dm;
  TDocOptionValues FValues;
  std::vector<TBinding> FBindings;
  std::vector<TAlignment> FAlignments;
  std::vector<TDocumentEditor> FDocuments;
  std::vector<QToolButton*> FSections;
  rv::TRichViewEdit* FCurrent = nullptr;
  bool FFilling = false;
  bool FUpdatingBar = false;
  bool FTitleLayoutChanged = false;
};

// The main window's Documentation Options command; true on OK.
bool ShowDocOptions(Tdm& module, QWidget* owner = nullptr);

}  // namespace zeruzi
