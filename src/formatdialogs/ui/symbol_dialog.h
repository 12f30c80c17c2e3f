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

  QComboBox* cmbFont = nullptr;
  QComboBox* cmbBlock = nullptr;
  QTableView* dg = nullptr;
  QLabel* Label1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BlockChosen();
  void FontChosen();
  void ShowCode();
  TSymbolModel* FModel = nullptr;
  TZoomPanel* FZoom = nullptr;
  bool FZoomShown = false;
};

}  // namespace zeruzi::fmt
