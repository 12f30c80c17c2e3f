// rvactions.h
//
// The formatting commands of the page editors and their control panel. Each
// command is a QAction that acts on its own Control, else on the panel's
// DefaultControl (the editor that last had the focus). Dialogs are reached
// through TRVActionDialogs, which the formatting dialogs implement, so this
// layer never depends on them; without dialogs a command that needs one does
// nothing. Selection attributes and style conversions are in rvattributes.h.
#pragma once

#include "platform/richview/actions/rvattributes.h"

#include <QAction>
#include <QColor>
#include <QPointer>
#include <QVector>

class QMimeData;

#include <functional>
#include <optional>

namespace zeruzi::rv {

class TRVTableItemInfo;

// Result of the bullets-and-numbering gallery.
struct TRVListGalleryResult {
  bool None = false;          // the selected paragraphs leave their lists
  TRVListInfo ListStyle;      // the chosen style
  int EditorListNo = -1;      // a list of the editor placed in the chosen entry, or -1
  bool Restart = false;
  int StartFrom = 1;
  bool NewList = false;       // "create a new list"
};

// How to split the selected cells: the command fills what the selection
// allows, the dialog what the user chose.
struct TRVSplitCellsRequest {
  bool HasRowSpans = false;   // a selected cell spans several rows
  bool HasColSpans = false;   // a selected cell spans several columns
  bool CanMerge = false;      // the selected cells can be merged
  bool Original = false;      // back to the cells they were merged from
  bool OriginalRows = false, OriginalCols = false;
  int Cols = 2, Rows = 2;     // else into this many columns and rows
  bool Merge = false;         // merging the selected cells first
};

enum TRVFillColorApplyTo { rvfcaText, rvfcaParagraph, rvfcaCell, rvfcaTable };

// What the fill-colour dialog offers and what the user chose.
struct TRVFillColorRequest {
  QVector<TRVFillColorApplyTo> Entries;  // offered, in the list's order
  TRVFillColorApplyTo ApplyTo = rvfcaParagraph;
  std::optional<TColor> Color;           // shown, then chosen; nothing is undetermined
  TRVRect4 Padding;                      // the paragraphs' background padding
  quint8 PaddingValid = 0;               // rvbLeft | rvbTop | rvbRight | rvbBottom
};

// The dialogs the commands open. Every method returns false on Cancel; the
// defaults cancel.
class TRVActionDialogs {
 public:
  virtual ~TRVActionDialogs();
  virtual bool ChooseColor(TColor& color);
  virtual bool FontDialog(TCustomRichViewEdit& edit, TRVTextAttributes& attrs);
  virtual bool ParagraphDialog(TCustomRichViewEdit& edit, TRVParaAttributes& attrs);
  virtual bool ParaBorderDialog(TCustomRichViewEdit& edit, TRVParaBorderAttributes& attrs);
  virtual bool FillColorDialog(TRVFillColorRequest& request);
  virtual bool ListGalleryDialog(TCustomRichViewEdit& edit, TRVListGalleryResult& result);
  virtual bool InsertTableDialog(int& rows, int& cols, int& bestWidth);
  // The same, and whether the command keeps the answer for its next tables;
  // by default it asks the three-value form and keeps nothing.
  virtual bool InsertTableDialog(int& rows, int& cols, int& bestWidth, bool& remember);
  virtual bool SplitCellsDialog(TRVSplitCellsRequest& request);
  virtual bool RowCountDialog(int& count);
  // formats: the codes the clipboard offers, in the order of the list.
  virtual bool PasteSpecialDialog(const QVector<int>& formats, int& format);
  virtual bool TablePropertiesDialog(TCustomRichViewEdit& edit);
  virtual bool ItemPropertiesDialog(TCustomRichViewEdit& edit);
  // In: the font, character set (1 Unicode) and character to open on (a null
  // character: the first of the grid). Out: the chosen ones.
  virtual bool SymbolDialog(QString& fontName, int& charset, QChar& symbol);
  virtual bool BackgroundDialog(TCustomRichViewEdit& edit);
  // Pages the document formats into; 0 makes the preview beep instead.
  virtual int PreviewPageCount(TCustomRichViewEdit& edit, QObject* printComponent);
  virtual bool PreviewDialog(TCustomRichViewEdit& edit, QObject* printComponent, bool maximized);
  // The preview of a document that is a file of its own (a report): the
  // same, with a Save button of the given caption that runs save. By default
  // the plain preview.
  virtual bool ReportPreviewDialog(TCustomRichViewEdit& edit, QObject* printComponent, const QString& saveCaption,
                                   const std::function<void(QWidget* owner)>& save);
  virtual bool PageSetupDialog(QObject* printComponent);
  virtual bool PrintDialog(TCustomRichViewEdit& edit, QObject* printComponent);
};

class TRVAControlPanel : public QObject {
  Q_OBJECT

 public:
  explicit TRVAControlPanel(QObject* parent = nullptr);

  QPointer<TCustomRichViewEdit> DefaultControl;
  TRVActionDialogs* Dialogs = nullptr;
  QObject* PrintComponent = nullptr;
  QVector<QColor> CustomColors = QVector<QColor>(16, Qt::white);  // of the colour dialog
  QString DialogFontName = QStringLiteral("MS Sans Serif");
  bool RVFLocalizable = true;
  QString RVFormatTitle = QStringLiteral("RichView Format");

  QString Language() const { return FLanguage; }
  // One of the dialog languages; others throw std::invalid_argument("Invalid language: " + name).
  void SwitchLanguage(const QString& name);
  static const QStringList& Languages();

 signals:
  void languageChanged(const QString& name);

 private:
  QString FLanguage = QStringLiteral("English (US)");
};

// Base of the commands.
class TrvAction : public QAction {
  Q_OBJECT

 public:
  explicit TrvAction(QObject* parent = nullptr);
  TCustomRichViewEdit* Control = nullptr;
  TRVAControlPanel* ControlPanel = nullptr;

  TCustomRichViewEdit* Target() const;
  // Runs the command on its target; false when there is none or it did nothing.
  bool Execute();
  virtual bool ExecuteTarget(TCustomRichViewEdit* edit) = 0;
  // Refreshes checked state from the target's selection.
  virtual void UpdateTarget(TCustomRichViewEdit*) {}

 protected:
  TRVActionDialogs* Dialogs() const { return ControlPanel ? ControlPanel->Dialogs : nullptr; }
};

// Bold, italic, underline, strike-out: on when the whole selection has it, else set.
class TrvActionFontStyle : public TrvAction {
  Q_OBJECT
 public:
  TrvActionFontStyle(quint8 fontStyle, QObject* parent = nullptr);
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
  void UpdateTarget(TCustomRichViewEdit* edit) override;

 private:
  quint8 FStyle;
};
class TrvActionFontBold : public TrvActionFontStyle {
 public:
  explicit TrvActionFontBold(QObject* parent = nullptr) : TrvActionFontStyle(fsBold, parent) {}
};
class TrvActionFontItalic : public TrvActionFontStyle {
 public:
  explicit TrvActionFontItalic(QObject* parent = nullptr) : TrvActionFontStyle(fsItalic, parent) {}
};
class TrvActionFontUnderline : public TrvActionFontStyle {
 public:
  explicit TrvActionFontUnderline(QObject* parent = nullptr) : TrvActionFontStyle(fsUnderline, parent) {}
};
class TrvActionFontStrikeout : public TrvActionFontStyle {
 public:
  explicit TrvActionFontStrikeout(QObject* parent = nullptr) : TrvActionFontStyle(fsStrikeOut, parent) {}
};

// Text colour or text background colour; Color is used as it stands unless
// UserInterface asks the colour dialog.
class TrvActionFontColor : public TrvAction {
  Q_OBJECT
 public:
  explicit TrvActionFontColor(QObject* parent = nullptr, bool background = false);
  TColor Color = clWindowText;
  bool UserInterface = true;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;

 private:
  bool FBackground;
};
class TrvActionFontBackColor : public TrvActionFontColor {
 public:
  explicit TrvActionFontBackColor(QObject* parent = nullptr) : TrvActionFontColor(parent, true) { Color = clNone; }
};

// The font command: with its dialog, or without it applying Font's fields in ValidProperties.
class TrvActionFontEx : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool UserInterface = true;
  TFontInfo Font;
  TRVFontInfoProperties ValidProperties = 0;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionAlign : public TrvAction {
  Q_OBJECT
 public:
  TrvActionAlign(TRVAlignment alignment, QObject* parent = nullptr);
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
  void UpdateTarget(TCustomRichViewEdit* edit) override;

 private:
  TRVAlignment FAlignment;
};
class TrvActionAlignLeft : public TrvActionAlign {
 public:
  explicit TrvActionAlignLeft(QObject* parent = nullptr) : TrvActionAlign(rvaLeft, parent) {}
};
class TrvActionAlignRight : public TrvActionAlign {
 public:
  explicit TrvActionAlignRight(QObject* parent = nullptr) : TrvActionAlign(rvaRight, parent) {}
};
class TrvActionAlignCenter : public TrvActionAlign {
 public:
  explicit TrvActionAlignCenter(QObject* parent = nullptr) : TrvActionAlign(rvaCenter, parent) {}
};
class TrvActionAlignJustify : public TrvActionAlign {
 public:
  explicit TrvActionAlignJustify(QObject* parent = nullptr) : TrvActionAlign(rvaJustify, parent) {}
};

class TrvActionParagraph : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionParaBorder : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

// The fill colour of the selected text, paragraphs (with their background
// padding), table cells or the whole table. With UserInterface the dialog
// chooses colour and target from what the selection allows; without it Color
// goes to ApplyTo.
class TrvActionFillColor : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  QVector<TRVFillColorApplyTo> AllowApplyingTo{rvfcaParagraph, rvfcaText, rvfcaCell, rvfcaTable};
  TRVFillColorApplyTo ApplyTo = rvfcaParagraph;
  TColor Color = clNone;
  bool UserInterface = true;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

// Bullets or numbering on the selected paragraphs, off again when they already have it.
class TrvActionParaListKind : public TrvAction {
  Q_OBJECT
 public:
  TrvActionParaListKind(bool numbered, QObject* parent = nullptr);
  QVector<TRVListLevel> ListLevels;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
  // Checked while the caret's paragraph is in a list of this command's kind.
  void UpdateTarget(TCustomRichViewEdit* edit) override;
  bool CaretInOwnKindOfList(const TCustomRichViewEdit& edit) const;

 private:
  bool FNumbered;
};
class TrvActionParaBullets : public TrvActionParaListKind {
 public:
  explicit TrvActionParaBullets(QObject* parent = nullptr) : TrvActionParaListKind(false, parent) {}
};
class TrvActionParaNumbering : public TrvActionParaListKind {
 public:
  explicit TrvActionParaNumbering(QObject* parent = nullptr) : TrvActionParaListKind(true, parent) {}
};

// Bullets and numbering through the gallery.
class TrvActionParaList : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  TrvActionParaBullets* Bullets = nullptr;      // take the levels of a chosen bulleted list
  TrvActionParaNumbering* Numbering = nullptr;  // and of a chosen numbered list
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionInsertTable : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  int RowCount = 2, ColCount = 2, BestWidth = 0;
  bool UserInterface = true;
  // Properties of new tables.
  int BorderWidth = 1, CellBorderWidth = 1, CellPadding = 1;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionTableInsertRowsBelow : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool AllowMultiple = false;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionTableSplitCells : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionTableProperties : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionItemProperties : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
  // A picture (or a control showing one) or horizontal line at the caret (the selection, when there is
  // one, being that item alone), or a table holding the caret.
  static bool CanExecute(const TCustomRichViewEdit& edit);
};

// The picture or horizontal line the caret stands at (a control that shows a
// picture counting as a picture), in the editor of the caret's innermost cell
// (level), with its number there; null when the current item is neither, or a
// selection holds more than that item.
TCustomRVItemInfo* PropertiesItem(TCustomRichViewEdit& edit, TCustomRichViewEdit*& level, int& itemNo);

class TrvActionInsertHLine : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  int Width = 1;
  TRVBreakStyle BreakStyle = rvbsLine;
  TColor Color = clNone;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

// Turns the selection into a link, changes the target of the link at the
// caret (the whole link is selected first), or inserts a new link.
class TrvActionInsertHyperlink : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  TColor Color = clBlue, HoverColor = clRed, BackColor = clNone, HoverBackColor = clNone;
  // Fields of the link style taken from this action (underline, cursor, jump and colours).
  TRVFontInfoProperties ValidProperties = rvfiUnderline | rvfiJumpCursor | rvfiJump | rvfiColor | rvfiHoverColor |
                                          rvfiBackColor | rvfiHoverBackColor;
  std::function<void(bool isNew, QString& text, QString& target, bool& proceed)> OnHyperlinkForm;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionInsertSymbol : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
  // The dialog opens on these; from the second use on, on the symbol inserted last.
  QString FontName = QStringLiteral("Symbol");
  int Charset = 2;
  QChar LastSymbol;
};

// The paste-special codes of the formats mime holds, in this order: 1 the
// editor's own form, 2 RTF, 3 text, 4 Unicode text, 5 a picture.
QVector<int> PasteSpecialFormats(const QMimeData* mime);

// Paste special: the clipboard's formats offered, the chosen one pasted; no
// dialog when the clipboard holds none of them.
class TrvActionPasteSpecial : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionBackground : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionPrint : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionPrintPreview : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool Maximized = true;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

class TrvActionPageSetup : public TrvAction {
  Q_OBJECT
 public:
  using TrvAction::TrvAction;
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
};

// Cut, copy, paste, select all, undo, redo.
enum TRVEditCommand { rvecCut, rvecCopy, rvecPaste, rvecSelectAll, rvecUndo, rvecRedo };
class TrvActionEdit : public TrvAction {
  Q_OBJECT
 public:
  TrvActionEdit(TRVEditCommand command, QObject* parent = nullptr);
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;

 private:
  TRVEditCommand FCommand;
};

}  // namespace zeruzi::rv
