// print_preparation.cpp
#include "compile/print_preparation.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/image/image.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// A text property of a marker control: its own field, else what it stored.
QString MarkerText(const rv::TRVControl& control, const QString& field, const QString& name) {
  if (!field.isEmpty()) return field;
  const rv::TStoredValue* value = rv::FindStoredProperty(rv::StoredPropertiesOf(control), name);
  return value && (value->Type == rv::TStoredType::String || value->Type == rv::TStoredType::Ident) ? value->String
                                                                                                    : QString();
}


// The width a table asks for before any fitting: its own width in pixels, or
// for an autosized one the widths its cells keep (a table made in a wide
// editor gives every cell a share of that editor's width); 0 for a width in
// percent, which always fits.
int TableWidthAskedFor(const rv::TRVTableItemInfo& table) {
  if (table.BestWidth != 0) return std::max(0, table.BestWidth);
  int width = 2 * (table.BorderWidth + table.BorderHSpacing) + std::max(0, table.ColCount() - 1) * table.CellHSpacing;
  for (int c = 0; c < table.ColCount(); ++c) {
    int column = 0;
    for (int r = 0; r < table.RowCount(); ++r) {
      const rv::TRVTableCellData* cell = table.Cells(r, c);
      if (cell && cell->ColSpan == 1 && cell->BestWidth > 0) column = std::max(column, cell->BestWidth);
    }
    width += column + 2 * (table.CellHPadding + table.CellBorderWidth);
  }
  return width;
}

// A table wider than the print area takes the whole width of it instead; the
// cells' pixel widths shrink in proportion, so the columns keep their shares.
void FitTable(rv::TRVTableItemInfo& table, int maxWidth) {
  const int asked = TableWidthAskedFor(table);
  if (asked <= maxWidth || asked <= 0) return;
  table.BestWidth = -100;
  table.ColumnWidths.clear();
  table.ColumnStarts.clear();
  for (rv::TRVTableCellData* cell : table.MainCells())
    if (cell && cell->BestWidth > 0) cell->BestWidth = std::max(1, int(double(cell->BestWidth) * maxWidth / asked));
}

}  // namespace

// Condition markers never print; the text between the markers of a condition
// not in use goes with them. A begin marker without its end keeps its text.
void RemoveConditions(rv::TCustomRVData& data, const QSet<int>& notInUse) {
  struct TMarker { int item; int id; bool begin; };
  std::vector<TMarker> markers;
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      for (rv::TRVTableCellData* cell : static_cast<rv::TRVTableItemInfo*>(item)->MainCells()) {
        if (cell) RemoveConditions(*cell, notInUse);
      }
      continue;
    }
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const rv::TRVControl* control = static_cast<rv::TRVControlItemInfo*>(item)->Control.get();
    if (!control || control->ClassName() != QLatin1String("TCondition")) continue;
    bool isNumber = false;
    const int id = MarkerText(*control, control->Caption, QStringLiteral("Caption")).toInt(&isNumber);
    markers.push_back({i, isNumber ? id : -1,
                       MarkerText(*control, control->Hint, QStringLiteral("Hint")) == QLatin1String("IF")});
  }
  if (markers.empty()) return;
  std::vector<bool> drop(size_t(data.ItemCount()), false);
  for (size_t m = 0; m < markers.size(); ++m) {
    drop[size_t(markers[m].item)] = true;
    if (!markers[m].begin || !notInUse.contains(markers[m].id)) continue;
    for (size_t n = m + 1; n < markers.size(); ++n) {
      if (markers[n].begin || markers[n].id != markers[m].id) continue;
      for (int i = markers[m].item; i <= markers[n].item; ++i) drop[size_t(i)] = true;
      break;
    }
  }
  for (int i = data.ItemCount() - 1; i >= 0; --i) {
    if (!drop[size_t(i)]) continue;
    // A dropped item that started a paragraph hands the start on to the next one.
    rv::TCustomRVItemInfo* next = data.GetItem(i + 1);
    if (next && data.IsParaStart(i) && !(i + 1 < int(drop.size()) && drop[size_t(i + 1)])) next->SameAsPrev = false;
    data.DeleteItems(i, 1);
  }
}

QSet<int> ConditionsNotInUse(Tdm& module) {
  QSet<int> ids;
  auto conditions = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsPrintConditions"));
  conditions->SetConnection(module.db);
  conditions->SetCommandText(QStringLiteral("select ID, Use from Conditions"));
  conditions->Open();
  for (conditions->First(); !conditions->Eof(); conditions->Next()) {
    if (!conditions->FieldByName(QStringLiteral("Use")).AsBoolean())
      ids.insert(conditions->FieldByName(QStringLiteral("ID")).AsInteger());
  }
  return ids;
}

// Controls that only work on screen: buttons, control panels and the
// expandable-paragraph controls.
void RemoveScreenControls(rv::TCustomRVData& data) {
  for (int i = data.ItemCount() - 1; i >= 0; --i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      for (rv::TRVTableCellData* cell : static_cast<rv::TRVTableItemInfo*>(item)->MainCells())
        if (cell) RemoveScreenControls(*cell);
      continue;
    }
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const rv::TRVControl* control = static_cast<rv::TRVControlItemInfo*>(item)->Control.get();
    const QString name = control ? control->ClassName() : QString();
    if (name != QLatin1String("TRzToolButton") && name != QLatin1String("TorvButtonPanel") &&
        name != QLatin1String("TExpandablePara"))
      continue;
    rv::TCustomRVItemInfo* next = data.GetItem(i + 1);
    if (next && data.IsParaStart(i) && next->SameAsPrev) next->SameAsPrev = false;
    data.DeleteItems(i, 1);
  }
}

void PreparePageForPrinting(Tdm& module, rv::TCustomRVData& data) {
  RemoveConditions(data, ConditionsNotInUse(module));
  RemoveScreenControls(data);
  data.NormalizeItems(true);
}

void FitToPrintWidth(rv::TCustomRVData& data, int maxWidth) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      // A cell is narrower than the page; the table's own layout fits what is inside.
      FitTable(*static_cast<rv::TRVTableItemInfo*>(item), maxWidth);
      continue;
    }
    auto* picture = dynamic_cast<rv::TRVGraphicItemInfo*>(item);
    if (!picture || picture->Graphic.IsEmpty()) continue;
    const QImage image = picture->Graphic.Image();
    const int width = picture->ImageWidth > 0 ? picture->ImageWidth : image.width();
    const int height = picture->ImageHeight > 0 ? picture->ImageHeight : image.height();
    if (width <= maxWidth || width <= 0) continue;
    picture->ImageWidth = maxWidth;
    picture->ImageHeight = std::max(1, int(std::lround(double(height) * maxWidth / width)));
    // The picture itself shrinks to the width it prints at (Lanczos keeps it sharp).
    const QImage shrunk = image::ResampleLanczos(image, QSize(picture->ImageWidth, picture->ImageHeight));
    if (!shrunk.isNull()) {
      MainLog().LogMessage(QStringLiteral("    Making it fit page width. Image Width=%1. Page width=%2")
                               .arg(width)
                               .arg(maxWidth));
      picture->Graphic = rv::TRVGraphic::FromImage(shrunk, QStringLiteral("TPNGObject"));
    }
  }
}

}  // namespace zeruzi
