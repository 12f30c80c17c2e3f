// format_dialogs.h
//
// The formatting dialogs behind the rich-text commands: the object the main
// window hands its control panel, through which the font, paragraph, table,
// split, row-count, symbol and colour commands ask the user. Each dialog is
// made for one use with the owner widget as parent, filled from the editor's
// selection, shown through the modal seam (so tests answer it as a user
// would), and read back only on OK.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/richview/actions/rvactions.h"

namespace zeruzi::fmt {

class TFormatDialogs : public rv::TRVActionDialogs {
 public:
  explicit TFormatDialogs(QWidget* owner) : FOwner(owner) {}
  // The first entry of paste special: the editor's own format.
  QString RichViewTitle() const;
  rv::TRVAControlPanel* Panel = nullptr;  // its RVFLocalizable and RVFormatTitle, when set

  bool ChooseColor(rv::TColor& color) override;
  bool FontDialog(rv::TCustomRichViewEdit& edit, rv::TRVTextAttributes& attrs) override;
  bool ParagraphDialog(rv::TCustomRichViewEdit& edit, rv::TRVParaAttributes& attrs) override;
  bool ParaBorderDialog(rv::TCustomRichViewEdit& edit, rv::TRVParaBorderAttributes& attrs) override;
  bool FillColorDialog(rv::TRVFillColorRequest& request) override;
  // After OK the gallery's lists are written to the custom lists file.
  bool ListGalleryDialog(rv::TCustomRichViewEdit& edit, rv::TRVListGalleryResult& result) override;
  // The project's custom lists file (empty: none); the gallery reads and writes it.
  std::function<QString()> CustomListsFile;
  bool PasteSpecialDialog(const QVector<int>& formats, int& format) override;
  bool InsertTableDialog(int& rows, int& cols, int& bestWidth) override;
  bool InsertTableDialog(int& rows, int& cols, int& bestWidth, bool& remember) override;
  bool SplitCellsDialog(rv::TRVSplitCellsRequest& request) override;
  bool RowCountDialog(int& count) override;
  // The table at the caret; its changes are one undoable change of the table.
  bool TablePropertiesDialog(rv::TCustomRichViewEdit& edit) override;
  bool ItemPropertiesDialog(rv::TCustomRichViewEdit& edit) override;
  bool SymbolDialog(QString& fontName, int& charset, QChar& symbol) override;
  // The editor's colour, picture and margins; applied as one undoable change.
  bool BackgroundDialog(rv::TCustomRichViewEdit& edit) override;
  // printComponent is the panel's TRVPrint.
  int PreviewPageCount(rv::TCustomRichViewEdit& edit, QObject* printComponent) override;
  bool PreviewDialog(rv::TCustomRichViewEdit& edit, QObject* printComponent, bool maximized) override;
  bool ReportPreviewDialog(rv::TCustomRichViewEdit& edit, QObject* printComponent, const QString& saveCaption,
                           const std::function<void(QWidget* owner)>& save) override;
  bool PageSetupDialog(QObject* printComponent) override;
  bool PrintDialog(rv::TCustomRichViewEdit& edit, QObject* printComponent) override;

 private:
  QPointer<QWidget> FOwner;
  // The gallery's lists for the run, made from the templates at first use.
  QVector<rv::TRVListInfo> FBulleted, FNumbered;
};

}  // namespace zeruzi::fmt
