// fill_color_dialog.h
//
// The fill colour dialog: one colour from the 40-colour grid (or "Transparent",
// or any colour through "More Colors..."), and what it applies to: the
// selected text, paragraphs (with their padding), cells or the whole table.
// OK without a colour asks for one and keeps the dialog open.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/actions/rvactions.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace zeruzi::fmt {

class TRVColorGrid;

class TfrmRVFillColor : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVFillColor(QWidget* parent = nullptr);
  void SetRequest(const rv::TRVFillColorRequest& request);
  void GetRequest(rv::TRVFillColorRequest& request) const;
  // Shows color as the chosen colour; nothing is undetermined.
  void ShowFillColor(std::optional<rv::TColor> color);
  // The grid's cell of a palette colour (0 "Transparent").
  QToolButton* Cell(int index) const;

  QLabel* lblColor = nullptr;
  QComboBox* cmbApplyTo = nullptr;
  QPushButton *btnMore = nullptr, *btnPadding = nullptr;
  // Asks for a colour (the colour dialog); replaceable for the caller's own.
  std::function<bool(rv::TColor&)> ChooseColor;

  void done(int result) override;

 private:
  void ApplyToChanged();
  void EditPadding();
  TRVColorGrid* FGrid = nullptr;
  std::optional<rv::TColor> FColor;
  rv::TRVRect4 FPadding;
  quint8 FPaddingValid = 0;
};

// The clipboard formats of paste special; a double click is OK.
class TfrmRVList : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVList(QWidget* parent = nullptr);
  void FillFormats(const QVector<int>& formats, const QString& richViewTitle);
  int ChosenFormat() const;
  QListWidget* lst = nullptr;
};

}  // namespace zeruzi::fmt
