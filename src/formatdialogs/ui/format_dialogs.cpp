// format_dialogs.cpp
#include "formatdialogs/ui/format_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/font_dialog.h"
#include "formatdialogs/ui/para_dialog.h"
#include "formatdialogs/ui/symbol_dialog.h"
#include "formatdialogs/ui/table_dialogs.h"
#include "platform/richview/rvtypes.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

using namespace rv;

bool TFormatDialogs::ChooseColor(TColor& color) {
  TDialogRequest request;
  request.kind = TDialogKind::Color;
  request.formName = QStringLiteral("ColorDialog");
  request.initialPath = TColorToQColor(color, QColor(255, 255, 0)).name();
  request.owner = FOwner;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk) return false;
  const QColor chosen(answer.text);
  if (!chosen.isValid()) return false;
  color = QColorToTColor(chosen);
  return true;
}

bool TFormatDialogs::FontDialog(TCustomRichViewEdit& edit, TRVTextAttributes& attrs) {
  TfrmRVFont dialog(FOwner);
  QString sample = edit.SelectionExists() ? edit.GetSelText() : QString();
  sample = sample.left(sample.indexOf(QRegularExpression(QStringLiteral("[\r\n\u2029]"))));
  dialog.SetAttributes(attrs, sample);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  dialog.GetAttributes(attrs);
  return true;
}

bool TFormatDialogs::ParagraphDialog(TCustomRichViewEdit& edit, TRVParaAttributes& attrs) {
  TfrmRVPara dialog(FOwner);
  dialog.SetAttributes(attrs, edit.LeftMargin, edit.RightMargin);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  dialog.GetAttributes(attrs);
  return true;
}

bool TFormatDialogs::InsertTableDialog(int& rows, int& cols, int& bestWidth) {
  bool remember = false;
  return InsertTableDialog(rows, cols, bestWidth, remember);
}

bool TFormatDialogs::InsertTableDialog(int& rows, int& cols, int& bestWidth, bool& remember) {
  TfrmInsTable dialog(FOwner);
  dialog.SetRowCount(rows);
  dialog.SetColCount(cols);
  dialog.SetTableWidth(bestWidth);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  rows = dialog.GetRowCount();
  cols = dialog.GetColCount();
  bestWidth = dialog.GetTableWidth();
  remember = dialog.cbRemember->isChecked();
  return true;
}

bool TFormatDialogs::SplitCellsDialog(TRVSplitCellsRequest& request) {
  TfrmRVSplit dialog(FOwner);
  dialog.SetRequest(request);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  dialog.GetRequest(request);
  return true;
}

bool TFormatDialogs::RowCountDialog(int& count) {
  TfrmInteger dialog(FOwner);
  dialog.setWindowTitle(RVMessage(592));
  dialog.lblValue->setText(RVMessage(593));
  dialog.seValue->SetValue(count);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  count = dialog.seValue->IntValue().value_or(count);
  return true;
}

bool TFormatDialogs::SymbolDialog(QString& fontName, QChar& symbol) {
  TfrmRVInsertSymbol dialog(FOwner);
  dialog.SetFontName(fontName.isEmpty() ? FSymbolFont : fontName);
  if (!symbol.isNull()) dialog.SelectSymbol(symbol);
  if (ExecModal(dialog, dialog.objectName()) != mrOk || dialog.Symbol().isNull()) return false;
  fontName = FSymbolFont = dialog.FontName();
  symbol = dialog.Symbol();
  return true;
}

}  // namespace zeruzi::fmt
