// rvtable.h
//
// Tables: rows of cells, each cell a container of its own (so tables nest),
// merged cells that cover the positions to their right and below, the row and
// column operations the table commands use, and the one column layout that the
// view, printing and the RTF writer share.
#pragma once

#include "platform/richview/rvdata.h"

#include <QVector>

namespace zeruzi::rv {

enum TRVTableBorderStyle : quint8 { rvtbRaised, rvtbLowered, rvtbColor, rvtbRaisedColor, rvtbLoweredColor };
enum TRVCellVAlign : quint8 { rvcTop, rvcMiddle, rvcBottom, rvcVDefault };
enum TRVItemBackgroundStyle : quint8 { rvbsColor, rvbsStretched, rvbsTiled, rvbsCentered };
enum : quint16 {
  rvtoEditing = 1, rvtoRowSizing = 2, rvtoColSizing = 4, rvtoRowSelect = 8, rvtoColSelect = 16,
  rvtoRTFSaveCellPixelBestWidth = 32, rvtoRTFAllowAutofit = 64, rvtoHideGridLines = 128,
  rvtoCellBelowBorders = 256, rvtoOverlappingCorners = 512, rvtoIgnoreContentWidth = 1024,
  rvtoIgnoreContentHeight = 2048
};
enum : quint16 { rvtoHalftoneBorders = 1, rvtoRowsSplit = 2, rvtoWhiteBackground = 4 };

class TRVTableCellData : public TCustomRVData {
 public:
  explicit TRVTableCellData(TRVTableItemInfo* table);
  TRVTableItemInfo* ParentTable() const override { return FTable; }
  void SetTable(TRVTableItemInfo* table) { FTable = table; }
  std::unique_ptr<TRVTableCellData> Clone(TRVTableItemInfo* table) const;
  bool SameCell(const TRVTableCellData& o) const;

  TColor Color = clNone, BorderColor = clNone, BorderLightColor = clNone;
  int BestWidth = 0, BestHeight = 0;
  quint8 VisibleBorders = 15;
  TRVCellVAlign VAlign = rvcVDefault;
  TRVGraphic BackgroundImage;
  TRVItemBackgroundStyle BackgroundStyle = rvbsColor;
  QString BackgroundImageFileName;
  int RowSpan = 1, ColSpan = 1;

 private:
  TRVTableItemInfo* FTable;
};

struct TRVTableRow {
  TRVCellVAlign VAlign = rvcTop;
  std::vector<std::unique_ptr<TRVTableCellData>> Cells;  // null where a merged cell covers the position
};

class TRVTableItemInfo : public TCustomRVItemInfo {
 public:
  TRVTableItemInfo(int rows, int cols);
  TRVItemKind Kind() const override { return TRVItemKind::Table; }
  int StyleNo() const override { return rvsTable; }
  bool OwnParagraph() const override { return true; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override;
  bool SameAs(const TCustomRVItemInfo& other) const override;
  void SetContainer(TCustomRVData* container) override;

  int RowCount() const { return int(Rows.size()); }
  int ColCount() const { return FColCount; }
  TRVTableCellData* Cells(int r, int c) const;
  // The cell that covers (r, c); false outside the table.
  bool GetCellMain(int r, int c, int& mr, int& mc) const;
  // Main cells in row-major order.
  std::vector<TRVTableCellData*> MainCells() const;
  // Finds a cell's position; false when the cell is not in this table.
  bool FindCell(const TRVTableCellData* cell, int& r, int& c) const;

  void InsertRows(int index, int count, int copyFromRow);
  void InsertCols(int index, int count, int copyFromCol);
  void DeleteRows(int index, int count);
  void DeleteCols(int index, int count);
  bool CanMergeCells(int topRow, int leftCol, int colSpan, int rowSpan, bool allowMergeRC) const;
  bool MergeCells(int topRow, int leftCol, int colSpan, int rowSpan, bool allowMergeRC);
  void UnmergeCells(int topRow, int leftCol, int colSpan, int rowSpan, bool unmergeRows, bool unmergeCols);
  // Splits every main cell of the rectangle into n columns (rows): a cell
  // narrower (lower) than n first gets new columns (rows) after it, which the
  // other rows' (columns') cells take into their span.
  void SplitCellsVertically(int topRow, int leftCol, int colSpan, int rowSpan, int n);
  void SplitCellsHorizontally(int topRow, int leftCol, int colSpan, int rowSpan, int n);
  void DeleteEmptyRows();
  void DeleteEmptyCols();

  // Column layout for an available width (pixels).
  void ComputeLayout(int availableWidth);
  int FormattedWidth = 0;
  QVector<int> ColumnStarts, ColumnWidths;

  int BestWidth = 0;  // > 0 pixels, < 0 percent, 0 automatic
  int BorderWidth = 0;
  TColor BorderColor = clWindowText, BorderLightColor = clBtnHighlight;
  TRVTableBorderStyle BorderStyle = rvtbRaised;
  int BorderHSpacing = 2, BorderVSpacing = 2;
  int CellBorderWidth = 0;
  TColor CellBorderColor = clWindowText, CellBorderLightColor = clBtnHighlight;
  TRVTableBorderStyle CellBorderStyle = rvtbLowered;
  int CellHSpacing = 2, CellVSpacing = 2, CellHPadding = 1, CellVPadding = 1;
  TColor Color = clWindow;
  quint8 VisibleBorders = 15;
  int HRuleWidth = 0;
  TColor HRuleColor = clWindowText;
  int VRuleWidth = 0;
  TColor VRuleColor = clWindowText;
  bool HOutermostRule = false, VOutermostRule = false;
  int HeadingRowCount = 0;
  quint16 Options = rvtoEditing | rvtoRowSizing | rvtoColSizing | rvtoRowSelect | rvtoColSelect;
  quint16 PrintOptions = rvtoHalftoneBorders | rvtoRowsSplit;
  QString TextColSeparator = QStringLiteral("\r\n"), TextRowSeparator = QStringLiteral("\r\n");
  TRVGraphic BackgroundImage;
  TRVItemBackgroundStyle BackgroundStyle = rvbsColor;
  QString BackgroundImageFileName;

  std::vector<TRVTableRow> Rows;

  // Used by the readers, which build rows themselves.
  void SetColCount(int cols) { FColCount = cols; }
  std::unique_ptr<TRVTableCellData> NewCell();

 private:
  TRVTableItemInfo(const TRVTableItemInfo& other);
  std::vector<TRVTableCellData*> MainCellsIn(int topRow, int leftCol, int colSpan, int rowSpan) const;
  int FColCount = 0;
};

}  // namespace zeruzi::rv
