// symbol_dialog.h
//
// The insert-symbol dialog: the characters of one font as a grid of 28
// columns, one block of the Basic Multilingual Plane at a time, the selected
// one enlarged over its cell and its code below. OK ("Insert") or a double
// click on a cell returns the character and the font; a cell past the end of
// its block, or half of a surrogate pair, is no character and cannot be
// inserted.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"

class QComboBox;
class QLabel;
class QTableView;

namespace zeruzi::fmt {

class TSymbolModel;
class TZoomPanel;

class TfrmRVInsertSymbol : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVInsertSymbol(QWidget* parent = nullptr);
  void SetFontName(const QString& name);
  QString FontName() const;
  // The chosen character; null when none is chosen.
  QChar Symbol() const;
  // Selects the cell of ch, showing the block that holds it.
  void SelectSymbol(QChar ch);
  // Which sets the character-set list offers ("Unicode", the font's own) and
  // whether Unicode shows its blocks.
  void SetUp(bool unicode, bool otherCharsets, bool blocks);
  // The font (the first of the list when it is not installed), its set when
  // the list has it, and the cell of code (0: the first of the grid).
  void Preselect(int code, const QString& fontName, int charset);
  // The chosen code: a Unicode character, or a byte of the chosen set.
  int Code() const;
  // 1 for Unicode, else the chosen character set.
  int Charset() const;

  QComboBox* cmbFont = nullptr;
  QComboBox* cmbCharset = nullptr;
  QComboBox* cmbBlock = nullptr;
  QLabel *lblCharset = nullptr, *lblBlock = nullptr;
  QTableView* dg = nullptr;
  QLabel* Label1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BlockChosen();
  void FontChosen();
  void FillCharsets();
  void ApplyCharset();
  void ShowCode();
  bool FUnicode = true, FOtherCharsets = true, FBlocks = true;
  QString FFaceAsked;  // the face a caller asked for, which the list may show substituted
  TSymbolModel* FModel = nullptr;
  TZoomPanel* FZoom = nullptr;
  bool FZoomShown = false;
};

}  // namespace zeruzi::fmt
