// format_dialogs.cpp
#include "formatdialogs/ui/format_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "formatdialogs/custom_lists.h"
#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/background_dialog.h"
#include "formatdialogs/ui/list_gallery_dialog.h"
#include "formatdialogs/ui/para_list_dialog.h"
#include "formatdialogs/ui/fill_color_dialog.h"
#include "formatdialogs/ui/font_dialog.h"
#include "formatdialogs/ui/page_setup_dialog.h"
#include "formatdialogs/ui/para_border_dialog.h"
#include "formatdialogs/ui/para_dialog.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "formatdialogs/ui/symbol_dialog.h"
#include "formatdialogs/ui/table_dialogs.h"
#include "formatdialogs/ui/table_props_dialog.h"
#include "platform/richview/actions/rvtableactions.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/rvtypes.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

using namespace rv;

// The colour is both the start value and the result, and it is written only when the dialog is
// accepted with a valid colour. The border and fill dialogs call this for their own colour
// choices.
bool TFormatDialogs::ChooseColor(TColor& color) {
  TDialogRequest request;
  request.kind = TDialogKind::Color;
  request.formName = QStringLiteral("ColorDialog");
  // The colour travels as text in both directions: yellow goes in as "#ffff00", and the answer's
  // text is turned back into a colour below.
  request.initialPath = TColorToQColor(color, QColor(255, 255, 0)).name();
  request.owner = FOwner;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk) return false;
  const QColor chosen(answer.text);
  if (!chosen.isValid()) return false;
  color = QColorToTColor(chosen);
  return true;
}

// The attributes fill the dialog and take its result; on cancel they stay as they came in.
bool TFormatDialogs::FontDialog(TCustomRichViewEdit& edit, TRVTextAttributes& attrs) {
  TfrmRVFont dialog(FOwner);
  QString sample = edit.SelectionExists() ? edit.GetSelText() : QString();
  // Cuts the sample at the first line or paragraph end: "One\rTwo" gives "One". Without such a
  // character indexOf returns -1, and left(-1) keeps the whole text.
  sample = sample.left(sample.indexOf(QRegularExpression(QStringLiteral("[\r\n\u2029]"))));
  dialog.SetAttributes(attrs, sample);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  dialog.GetAttributes(attrs);
  return true;
}

bool TFormatDialogs::ParagraphDialog(TCustomRichViewEdit& edit, TRVParaAttributes& attrs) {
  TfrmRVPara dialog(FOwner);
  // The editor's own margins go along with the attributes, as the dialog takes them from its
  // caller.
  dialog.SetAttributes(attrs, edit.LeftMargin, edit.RightMargin);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  dialog.GetAttributes(attrs);
  return true;
}

bool TFormatDialogs::ParaBorderDialog(TCustomRichViewEdit&, TRVParaBorderAttributes& attrs) {
  TfrmRVParaBrdr dialog(FOwner);
  // The dialog has no colour dialog of its own and calls back into this object, which outlives it
  // because the dialog is local to this method.
  dialog.ChooseColor = [this](TColor& color) { return ChooseColor(color); };
  dialog.SetAttributes(attrs);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  dialog.GetAttributes(attrs);
  return true;
}

bool TFormatDialogs::FillColorDialog(TRVFillColorRequest& request) {
  TfrmRVFillColor dialog(FOwner);
  dialog.ChooseColor = [this](TColor& color) { return ChooseColor(color); };
  // The request is filled in by the caller and overwritten only after OK.
  dialog.SetRequest(request);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  dialog.GetRequest(request);
  return true;
}

bool TFormatDialogs::ListGalleryDialog(TCustomRichViewEdit& edit, TRVListGalleryResult& result) {
  // The templates are built once; later calls start from the lists the last accepted gallery left
  // behind. Both kinds are made together, with the bulleted list standing for both in the test.
  if (FBulleted.isEmpty()) {
    FBulleted = BulletedTemplates();
    FNumbered = NumberedTemplates();
  }
  // Working copies: the custom lists file is read into these and the gallery is built from them,
  // so a cancelled gallery leaves the members as they were.
  QVector<TRVListInfo> bulleted = FBulleted, numbered = FNumbered;
  const QString file = CustomListsFile ? CustomListsFile() : QString();
  ReadCustomLists(file, bulleted, numbered);
  TfrmRVListGallery dialog(bulleted, numbered, FOwner);
  // Opens a second dialog with the gallery as parent, so it stands above it. The list changes only
  // when that dialog is accepted, and the return value tells the gallery whether it did.
  dialog.Customize = [&dialog](TRVListInfo& list) {
    TfrmRVParaList customize(&dialog);
    customize.SetList(list);
    if (ExecModal(customize, customize.objectName()) != mrOk) return false;
    list = customize.List();
    return true;
  };
  dialog.FillFromEditor(edit);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  // Customized lists stay for the run as well as with the project.
  FBulleted = dialog.Bulleted();
  FNumbered = dialog.Numbered();
  // Without a file the lists live only as long as this object. A failed save only warns: the
  // members are already updated and the chosen list is still returned and applied.
  if (!file.isEmpty()) {
    QString error;
    if (!WriteCustomLists(file, FBulleted, FNumbered, &error))
      ShowMessageBox(RVMessage(446), QStringLiteral("The custom lists could not be saved to %1: %2").arg(file, error),
                     MB_OK | MB_ICONWARNING, FOwner);
  }
  result = dialog.Result();
  return true;
}

// The panel's own title is used only when a panel is set and its title is not localizable;
// otherwise the translated text is taken.
QString TFormatDialogs::RichViewTitle() const {
  if (Panel && !Panel->RVFLocalizable) return Panel->RVFormatTitle;
  return RVMessage(225);
}

// With nothing to offer, no dialog is shown. A chosen format of 0 means no choice, so even OK then
// returns false and leaves the caller's format alone.
bool TFormatDialogs::PasteSpecialDialog(const QVector<int>& formats, int& format) {
  if (formats.isEmpty()) return false;
  TfrmRVList dialog(FOwner);
  dialog.FillFormats(formats, RichViewTitle());
  if (ExecModal(dialog, dialog.objectName()) != mrOk || dialog.ChosenFormat() == 0) return false;
  format = dialog.ChosenFormat();
  return true;
}

bool TFormatDialogs::InsertTableDialog(int& rows, int& cols, int& bestWidth) {
  bool remember = false;
  // For callers that have no use for the remember box; its state is dropped.
  return InsertTableDialog(rows, cols, bestWidth, remember);
}

// Rows, columns and width are start values as well as results, and none of the four arguments is
// written on cancel.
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

bool TFormatDialogs::TablePropertiesDialog(TCustomRichViewEdit& edit) {
  TRVTableAtCaret at;
  if (!GetTableAtCaret(edit, at)) return false;
  // The selected cells' positions, found again in the table the change works on.
  std::vector<std::pair<int, int>> positions;
  // Collects the places of the selected block that hold a cell. With top row 1, left column 0 and
  // a span of 2 by 2 these are (1,0), (1,1), (2,0) and (2,1); a place where Cells gives null is
  // left out.
  if (edit.MultiCellSelection() || at.RowSpan * at.ColSpan > 0)
    for (int r = at.TopRow; r < at.TopRow + at.RowSpan; ++r)
      for (int c = at.LeftCol; c < at.LeftCol + at.ColSpan; ++c)
        if (at.Table->Cells(r, c)) positions.push_back({r, c});
  // Used twice: on the table at the caret to fill the dialog, and on the table handed to the
  // change below. Cell pointers belong to one table, while row and column positions hold for both.
  auto cellsOf = [&positions](TRVTableItemInfo& table) {
    std::vector<TRVTableCellData*> cells;
    for (const auto& [r, c] : positions)
      if (TRVTableCellData* cell = table.Cells(r, c)) cells.push_back(cell);
    return cells;
  };
  TfrmRVItemProp dialog(FOwner);
  dialog.SetTable(*at.Table, cellsOf(*at.Table));
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  // The change starts only after OK, and its own result is returned, so an accepted dialog can
  // still give false.
  return ModifyTableAtCaret(edit, at, [&](TRVTableItemInfo& t) -> std::optional<std::pair<int, int>> {
    dialog.GetTable(t, cellsOf(t));
    return std::nullopt;
  });
}

// A picture or line at the caret gets its own tabs; otherwise the table at the caret.
bool TFormatDialogs::ItemPropertiesDialog(TCustomRichViewEdit& edit) {
  TCustomRichViewEdit* level = nullptr;
  int itemNo = 0;
  // Also sets the editor level that holds the item and the item's number there. All changes below
  // go through that level and not through the editor passed in.
  TCustomRVItemInfo* item = PropertiesItem(edit, level, itemNo);
  if (!item) return edit.CaretInTable() && TablePropertiesDialog(edit);
  // Asked of the outermost editor, and before any dialog opens, so a read-only document does not
  // show properties that could not be applied.
  if (level->TopLevelEditor()->ReadOnly) return false;
  TfrmRVItemProp dialog(FOwner);
  if (item->Kind() == TRVItemKind::Control) {
    // A page's picture: placed by its item, sized and described by its control.
    auto* controlItem = static_cast<TRVControlItemInfo*>(item);
    dialog.SetPictureControl(*controlItem, *controlItem->Control);
    if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
    QSize size;
    QString altText;
    // The group joins the changed item properties and the resize below into one undo step, named
    // after the dialog.
    level->BeginUndoGroup(dialog.windowTitle());
    // The item is written to directly between BeginItemModify and EndItemModify, so all its fields
    // must be set inside the pair. The size follows separately through ResizeControl, still within
    // the group.
    level->BeginItemModify(itemNo);
    dialog.GetPictureControl(*controlItem, size, altText);
    controlItem->Control->SetAlternateText(altText);
    level->EndItemModify(itemNo);
    level->ResizeControl(itemNo, size.width(), size.height(), true);
    level->EndUndoGroup();
    return true;
  }
  // Anything that is neither a control nor a break is cast to a graphic item without a check, so
  // PropertiesItem must return no other kind. A new kind needs its own branch here.
  const bool line = item->Kind() == TRVItemKind::Break;
  if (line) dialog.SetLine(static_cast<const TRVBreakItemInfo&>(*item));
  else dialog.SetPicture(static_cast<const TRVGraphicItemInfo&>(*item));
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  // Opened only after OK, so a cancelled dialog leaves no trace in the undo list.
  level->BeginItemModify(itemNo);
  if (line) dialog.GetLine(static_cast<TRVBreakItemInfo&>(*item));
  else dialog.GetPicture(static_cast<TRVGraphicItemInfo&>(*item));
  level->EndItemModify(itemNo);
  return true;
}

bool TFormatDialogs::RowCountDialog(int& count) {
  TfrmInteger dialog(FOwner);
  dialog.setWindowTitle(RVMessage(592));
  dialog.lblValue->setText(RVMessage(593));
  dialog.seValue->SetValue(count);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  // A box that holds no whole number keeps the count it was opened with.
  count = dialog.seValue->IntValue().value_or(count);
  return true;
}

bool TFormatDialogs::SymbolDialog(QString& fontName, int& charset, QChar& symbol) {
  TfrmRVInsertSymbol dialog(FOwner);
  dialog.SetUp(true, true, true);
  // The caller's last symbol and font are shown as the start choice.
  dialog.Preselect(symbol.unicode(), fontName, charset);
  // OK without a chosen symbol counts as cancel, and all three arguments keep their values.
  if (ExecModal(dialog, dialog.objectName()) != mrOk || dialog.Symbol().isNull()) return false;
  fontName = dialog.FontName();
  charset = dialog.Charset();
  symbol = dialog.Symbol();
  return true;
}

bool TFormatDialogs::BackgroundDialog(TCustomRichViewEdit& edit) {
  TfrmRVBack dialog(FOwner);
  dialog.SetFromEditor(edit);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  // The result is that of the change itself, not merely of OK.
  return edit.ChangeDocumentProps(dialog.Props(edit));
}

namespace {

// Gives null for a null pointer as well as for an object of another type; the callers test for it
// and return false or 0.
TRVPrint* PrintOf(QObject* printComponent) { return dynamic_cast<TRVPrint*>(printComponent); }

}  // namespace

// Ties the print object to this editor and lays out all its pages. The print object keeps both,
// which the preview and the printing rely on.
int TFormatDialogs::PreviewPageCount(TCustomRichViewEdit& edit, QObject* printComponent) {
  TRVPrint* print = PrintOf(printComponent);
  if (!print) return 0;
  print->AssignSource(&edit);
  return print->FormatPages();
}

bool TFormatDialogs::PreviewDialog(TCustomRichViewEdit& edit, QObject* printComponent, bool maximized) {
  TRVPrint* print = PrintOf(printComponent);
  if (!print) return false;
  // Pages already laid out for this same editor are reused for the preview; another source or an
  // empty layout means laying out anew.
  if (print->rv() != &edit || print->PagesCount() == 0) PreviewPageCount(edit, printComponent);
  TfrmRVPreview dialog(*print, FOwner);
  dialog.OnPageSetup = [this, print] { return PageSetupDialog(print); };
  if (maximized) dialog.setWindowState(Qt::WindowMaximized);
  // OK in the preview means print, so the print dialog follows and its result is returned.
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  return PrintDialog(edit, print);
}

bool TFormatDialogs::ReportPreviewDialog(TCustomRichViewEdit& edit, QObject* printComponent, const QString& saveCaption,
                                         const std::function<void(QWidget* owner)>& save) {
  TRVPrint* print = PrintOf(printComponent);
  if (!print) return false;
  // A report may be long: its first page shows at once, and the preview lays
  // out the rest while it is open.
  print->AssignSource(&edit);
  // No first page means there is nothing to preview.
  if (print->StartFormatting() == 0) return false;
  TfrmRVPreview dialog(*print, FOwner);
  dialog.OnPageSetup = [this, print] { return PageSetupDialog(print); };
  // The save button appears only when the caller passes something to run.
  if (save) dialog.SetSaveAction(saveCaption, save);
  dialog.setWindowState(Qt::WindowMaximized);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  return PrintDialog(edit, print);
}

bool TFormatDialogs::PageSetupDialog(QObject* printComponent) {
  TRVPrint* print = PrintOf(printComponent);
  if (!print) return false;
  TfrmRVPageSetup dialog(FOwner);
  dialog.SetValues(*print);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return false;
  // The values go straight into the print object, which the next layout uses; nothing is laid out
  // here.
  dialog.GetValues(*print);
  return true;
}

bool TFormatDialogs::PrintDialog(TCustomRichViewEdit& edit, QObject* printComponent) {
  TRVPrint* print = PrintOf(printComponent);
  if (!print) return false;
  // Always laid out afresh: a document made for one printout may sit at the
  // address of the one printed before, whose pages would otherwise be reused.
  PreviewPageCount(edit, printComponent);
  if (print->PagesCount() == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  // The page format and the full page range are set before the dialog opens, so that it starts
  // from the document's own values.
  printer.setPageSize(print->PageSize);
  printer.setPageOrientation(print->Orientation);
  printer.setFromTo(1, print->PagesCount());
  TDialogRequest request;
  request.kind = TDialogKind::Print;
  request.formName = QStringLiteral("PrintDialog");
  request.printer = &printer;
  request.owner = FOwner;
  if (RunDialog(request).result != mrOk) return false;
  // Tested after the dialog, because only there can the user choose a file: an output file name
  // makes printing possible with no printer installed.
  if (printer.outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
    ShowMessageBox(RVMessage(554),
                   QStringLiteral("No printer is installed. Choose \"Print to File (PDF)\" to print into a file."),
                   MB_OK | MB_ICONWARNING, FOwner);
    return false;
  }
  // Qt gives 0 for a page limit that is not set. With 7 pages, 0 and 0 print 1 to 7, and 3 and 5
  // print just those.
  const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int to = printer.toPage() > 0 ? printer.toPage() : print->PagesCount();
  return print->Print(printer, RVMessage(554), from, to);
}

}  // namespace zeruzi::fmt
