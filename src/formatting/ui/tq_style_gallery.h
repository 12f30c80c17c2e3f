// tq_style_gallery.h
//
// TfrmStyleGallery: where the author names and shapes the project's text and
// paragraph styles. The tree holds two roots, the default text style with the
// text styles beneath and the default paragraph style with the paragraph
// styles beneath. Every change of a control is written to the style's row at
// once and its id noted in the caller's change list; the gallery never
// touches a page. Values a box does not list (a font not installed, a size or
// character set off the list) are shown as stored and written back so.
#pragma once

#include <QDialog>
#include <QStringList>

#include "formatting/style_rows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class TColorButton;
class TParagraphControls;
class TParagraphSample;

class TfrmStyleGallery : public QDialog {
  Q_OBJECT
 public:
  // styles: the project's Styles data set; changes: the caller's change list.
  TfrmStyleGallery(zdb::TDataSet& styles, QStringList& changes, QWidget* parent = nullptr);

  QString SampleText;
  bool StylesChanged = false;
  int LoadedStyleID = -1;

  QTreeWidget* vtStyles;
  QLabel* lblStyleKind;
  QLineEdit* fldStyleName;
  QCheckBox* xbxDefaultStyle;
  TParagraphControls* pcStyle;  // Layout, Border and Background, and the Font tab
  QWidget* tsFont;
  QComboBox *cmbFontname, *cmbSize, *cmbCharset;
  TColorButton *cobFontColor, *cobBackColor;
  QCheckBox *xbxBackColorNone, *xbxUnicode;
  QToolButton *btnBold, *btnItalic, *btnUnderline, *btnStrikeThrough, *btnOverline, *btnAllCaps;
  QToolButton *btnSuperScript, *btnSubScript;
  QRadioButton *rbtCodeNone, *rbtCodeHtml, *rbtCodeRtf;
  QLabel* lblTextSample;
  TParagraphSample* rvParaSample;
  QToolButton *btnAddParaStyle, *btnAddTextStyle, *btnDeleteStyle;
  QPushButton *btnOK, *btnClose, *btnHelp;

  void LoadVStylesTree();
  // Shows the style of the node (the focused one when null) in the controls.
  void LoadStyle(QTreeWidgetItem* node);
  void btnAddParaStyleClick();
  void btnAddTextStyleClick();
  void btnDeleteStyleClick();
  // The style row of the node shown, as the controls hold it.
  TTextStyleRow TextValues() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AddStyle(TStyleKind kind);
  void UpdateFontPreview();
  void UpdatePreview();
  void SelectStyle(int styleId);
  TStyleKind LoadedKind() const;

  zdb::TDataSet& FStyles;
  QStringList& FChanges;
  bool FStyleLoaded = false;
  bool FTreeReady = false;
  TStyleKind FKind = TStyleKind::DefaultText;
  TTextStyleRow FText;  // what the loaded text style holds beyond the controls
};

// Runs the gallery modally over styles; true when a style was stored, added
// or deleted. The ids of stored and deleted styles are in changes.
bool RunStyleGallery(zdb::TDataSet& styles, const QString& sample, QStringList& changes, QWidget* owner);

}  // namespace zeruzi
