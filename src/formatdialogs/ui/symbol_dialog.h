// symbol_dialog.h
//
// The insert-symbol dialog: the characters of one font as a grid of 28
// columns, one Unicode block at a time, and the code of the chosen one below.
// OK ("Insert") or a double click on a cell returns the character and the font.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"

class QComboBox;
class QLabel;
class QTableView;

namespace zeruzi::fmt {

class TSymbolModel;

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

 private:
  void BlockChosen();
  void FontChosen();
  void ShowCode();
  TSymbolModel* FModel = nullptr;
};

}  // namespace zeruzi::fmt
