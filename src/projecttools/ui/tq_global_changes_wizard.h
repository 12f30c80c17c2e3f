// tq_global_changes_wizard.h
//
// The Global Changes wizard: step 1 chooses the change and the safety
// measures (backup first, restore points), step 2 collects the change's
// settings (the new font; the text format to find and its replacement; the
// paragraph format to find and its replacement; the text to replace by a
// variable), each page checks what it needs before Finish; the add change's
// snippet editor takes text and pictures. It changes no
// page itself: Settings() gives the run what the user chose.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

#include "projecttools/global_changes.h"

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

namespace zeruzi {

namespace rv {
class TRichViewEdit;
class TRichViewEditWidget;
}

struct TWizardStyle {
  QString Name;
  QString FontName;
  int Size = 10;
  int Color = kNoColour;
  bool Bold = false, Italic = false, Underline = false;
};

struct TWizardParaStyle {
  QString Name;
  int Alignment = 0;  // wizard numbering
  int BackColor = kNoColour;
  int LeftIndent = 0, RightIndent = 0, FirstIndent = 0, SpaceBefore = 0, SpaceAfter = 0, LineSpacing = 100;
};

class TfrmFormatGlobalChanges : public QDialog {
 public:
  explicit TfrmFormatGlobalChanges(QWidget* parent = nullptr);
  ~TfrmFormatGlobalChanges() override;

  // Before showing: the remembered settings, whether a translation is open,
  // the project's text and paragraph styles and its variables.
  void Preset(const TGlobalChangeSettings& remembered, bool translationOpen, const QList<TWizardStyle>& textStyles,
              const QList<TWizardParaStyle>& paraStyles, const QStringList& variables);
  TGlobalChangeSettings Settings() const;

  QLabel* labTitle;
  QStackedWidget* pc;
  QWidget *tsStep1, *tsChangeAllFontsTo, *tsFindText, *tsFindPara, *tsAdd, *tsAdd2, *tsV;
  QRadioButton *xbxConvertProjectToUnicode, *xbxConvertTranslationToUnicode, *xbxChangeFontsTo, *xbxFindFont, *xbxFindPara,
      *xbxAdd, *xbxDelete, *xbxVariable;
  QCheckBox *xbxBackup, *xbxRestorePoints;
  QFontComboBox* cmbChangeAllToNewFontname;
  // Text format.
  QGroupBox *grpFindFont, *grpFindSize, *grpFindColor, *grpFindOptions;
  QFontComboBox* cmbFindFontname;
  QComboBox* cmbFindSize;
  QLineEdit* cobFindColor;
  QPushButton *btnFindBold, *btnFindItalic, *btnFindUnderline;
  QGroupBox *grpReplaceFont, *grpReplaceSize, *grpReplaceColor, *grpReplaceOptions;
  QFontComboBox* cmbReplaceFontname;
  QComboBox* cmbReplaceSize;
  QLineEdit* cobReplaceColor;
  QPushButton *btnReplaceBold, *btnReplaceItalic, *btnReplaceUnderline;
  QCheckBox *xbxFindTextNonscroll, *xbxFindTextScroll;
  QComboBox* cmbS;
  // Paragraph format.
  QGroupBox *grpFindAlignment, *grpFindIndents, *grpFindBackColor, *grpFindSpacing;
  QComboBox* cmbFindAlignment;
  QSpinBox *btnIndentLeft, *btnIndentRight, *btnFirstIndent, *fldSpacingBefore, *fldSpaceAfter;
  QLineEdit* cobBackColor;
  QComboBox* cmbLineSpacing;
  QGroupBox *grpReplaceAlignment, *grpReplaceIndents, *grpReplaceBackColor, *grpReplaceSpacing;
  QComboBox* cmbReplaceAlignment;
  QSpinBox *btnReIndentLeft, *btnReIndentRight, *btnReFirstIndent, *fldReSpacingBefore, *fldReSpaceAfter;
  QLineEdit* cobReBackColor;
  QComboBox* cmbReLineSpacing;
  QCheckBox *xbxFindParaNonscroll, *xbxFindParaScroll;
  QComboBox* cmbP;
  // Add: the snippet editor and its toolbar, then where and how.
  std::unique_ptr<rv::TRichViewEdit> rvSnippet;
  rv::TRichViewEditWidget* rv;
  QFontComboBox* cmbFont;
  QComboBox* cmbSizes;
  QPushButton *btnBold, *btnItalic, *btnUnderline;
  // Inserts a picture at the snippet editor's caret, as the page editor's
  // Insert Image does; the button rests until the window hands in how.
  QPushButton* btnImage;
  void SetImageInserter(std::function<void(rv::TRichViewEditWidget& editor)> insert);
  QRadioButton *xbxAppendBeginningFirstPara, *xbxAppendEndLastPara, *xbxAddAsNewParaTop, *xbxAddAsNewParaBottom;
  QCheckBox *xbxAddToNonscroll, *xbxAddToScroll;
  // The snippet file loaded into the editor (the last snippet added).
  void LoadSnippet(const QString& file);
  QByteArray SnippetBytes() const;
  // Variable.
  QLineEdit* fldVText;
  QComboBox* fldV;
  QCheckBox *xbxVNonscroll, *xbxVScroll, *xbxVTopics, *xbxVPopups, *xbxVContents, *xbxVIndex;
  // Whose pages the variable change acts on; the translation only while one is open.
  QRadioButton *xbxVCurrentProject, *xbxVCurrentTranslation;
  QPushButton *btnHelp, *btnCancel, *btnPrevious, *btnNext;

  void btnNextClick();
  void btnPreviousClick();

 private:
  void ChangeChosen();
  void cmbSSelect();
  void cmbPSelect();
  bool CheckFindText();
  bool CheckFindPara();
  void Info(const char* key, const char* english);
  std::function<void(rv::TRichViewEditWidget& editor)> FInsertImage;
  QList<TWizardStyle> FTextStyles;
  QList<TWizardParaStyle> FParaStyles;
};

class Tdm;
// "Misc/LastGlobalAdd.tq" of the project data folder: the last snippet added.
QString LastGlobalAddFile(const QString& projectDataFolder);

// Presets the wizard from the remembered settings of the program settings
// file and the project's styles and variables.
void PresetFromProject(TfrmFormatGlobalChanges& wizard, Tdm& dm, const QString& iniFile, bool translationOpen);

// Colour text as the colour boxes show it: "" for no colour, else "#RRGGBB".
QString ColourText(int colour);
int ColourFromText(const QString& text);

}  // namespace zeruzi
