// color_grid.cpp
#include "formatdialogs/ui/color_grid.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPixmap>
#include <QToolButton>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_base_form.h"

namespace zeruzi::fmt {

using namespace rv;

// Builds a grid of checkable colour buttons and translates between colours and cells. The
// constructor adds the cells in order, so a button's id in FGroup is also the index of its colour
// in FColors; clicks, Select and ColorName all rely on that match.
TRVColorGrid::TRVColorGrid(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  FGroup = new QButtonGroup(this);
  auto addCell = [&](int index, TColor color, const QString& name) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("clr%1").arg(index));
    b->setCheckable(true);
    b->setToolTip(name);
    // The top cell is as wide as a full row: eight cells of 24 and seven gaps of 2, 206 pixels.
    b->setFixedSize(index == 0 ? QSize(8 * 24 + 7 * 2, 22) : QSize(24, 22));
    if (index == 0) {
      b->setText(name);
    } else {
      QPixmap swatch(16, 14);
      swatch.fill(TColorToQColor(color));
      b->setIcon(QIcon(swatch));
    }
    FGroup->addButton(b, index);
    FColors << color;
    if (index == 0) grid->addWidget(b, 0, 0, 1, 8);
    else grid->addWidget(b, 1 + (index - 1) / 8, (index - 1) % 8);
  };
  addCell(0, clNone, Msg(245));
  int index = 1;
  for (const TPaletteColor& p : Palette()) addCell(index++, QColorToTColor(QColor(p.Color)), RVMessage(p.Message));
  connect(FGroup, &QButtonGroup::idClicked, this, [this](int id) { emit colorClicked(FColors.value(id)); });
}

QToolButton* TRVColorGrid::Cell(int index) const { return static_cast<QToolButton*>(FGroup->button(index)); }

void TRVColorGrid::Select(std::optional<TColor> color) {
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
  // while the cells are cleared.
  FGroup->setExclusive(false);
  for (QAbstractButton* b : FGroup->buttons()) b->setChecked(false);
  FGroup->setExclusive(true);
  if (!color) return;
  if (const int index = FColors.indexOf(*color); index >= 0) FGroup->button(index)->setChecked(true);
}

QString TRVColorGrid::ColorName(TColor color) const {
  if (const int index = FColors.indexOf(color); index >= 0) return FGroup->button(index)->toolTip();
  const QColor c = TColorToQColor(color);
  return QStringLiteral("RGB(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace zeruzi::fmt
