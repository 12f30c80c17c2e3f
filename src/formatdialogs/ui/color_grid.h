// color_grid.h
//
// The 40-colour grid of the fill colour and paragraph background dialogs:
// "Transparent" across the top (no colour), then the palette's colours eight
// to a row, each cell named by its tooltip. A colour the grid does not have
// leaves every cell unchecked and is named by its components.
#pragma once

#include <QWidget>

#include <optional>

#include "platform/richview/rvtypes.h"

class QButtonGroup;
class QToolButton;

namespace zeruzi::fmt {

class TRVColorGrid : public QWidget {
  Q_OBJECT
 public:
  explicit TRVColorGrid(QWidget* parent = nullptr);
  // Cell 0 "Transparent", 1 to 40 the palette.
  QToolButton* Cell(int index) const;
  // Checks the colour's cell; nothing (undetermined) or a colour the grid
  // does not have checks none.
  void Select(std::optional<rv::TColor> color);
  // The grid's name of color, else "RGB(r,g,b)" in decimal.
  QString ColorName(rv::TColor color) const;

 signals:
  void colorClicked(quint32 color);

 private:
  QButtonGroup* FGroup = nullptr;
  QVector<rv::TColor> FColors;
};

}  // namespace zeruzi::fmt
