// rvactions.cpp
//
// The commands of rvactions.h. Each command gathers what it needs (the
// selection's attributes, a dialog's answer) and runs editing operations of
// the editor, so undo, protection and read-only editors behave as for typing.
#include "platform/richview/actions/rvactions.h"

#include "platform/richview/actions/rvtableactions.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/codepage.h"
#include "platform/sys/symbol_fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <stdexcept>
#include <utility>

namespace zeruzi::rv {

namespace {

// The first item of the paragraph holding the caret.
int ParagraphStart(const TCustomRVData& data, int itemNo) {
  // The inner max keeps the clamp's bounds in order for an empty container, where the result is 0
  // although no item 0 exists, so callers must check for items first. With 5 items, an itemNo of 9
  // becomes 4 before the walk back.
  int i = std::clamp(itemNo, 0, std::max(0, data.ItemCount() - 1));
  while (i > 0 && !data.GetItem(i)->IsParaStart()) --i;
  return i;
}

// The list marker the caret's paragraph begins with, or nullptr when it begins with another kind
// of item. The caret itself may stand several items further on, so the search goes back through
// ParagraphStart.
const TRVMarkerItemInfo* CaretMarker(const TCustomRichViewEdit& edit) {
  // The innermost caret: its item number counts in its own container (a cell
  // when the caret is in a table).
  const TRVPosition caret = edit.CaretPosition();
  const TCustomRVData* d = caret.Data;
  // This test has to come before ParagraphStart, which answers 0 for an empty container too and
  // would send GetItem after an item that is not there.
  if (!d || d->ItemCount() == 0) return nullptr;
  const TCustomRVItemInfo* first = d->GetItem(ParagraphStart(*d, caret.ItemNo));
  // The Kind test is what makes the static_cast valid.
  return first->Kind() == TRVItemKind::Marker ? static_cast<const TRVMarkerItemInfo*>(first) : nullptr;
}

// One bullet or picture level at any depth makes the whole list count as bullets. A list without
// levels is not numbered either.
bool IsNumbered(const TRVListInfo& list) {
  for (const TRVListLevel& l : list.Levels)
    if (l.ListType == rvlstBullet || l.ListType == rvlstPicture || l.ListType == rvlstImageList ||
        l.ListType == rvlstUnicodeBullet)
      return false;
  return !list.Levels.isEmpty();
}

// Whether a marker in the document refers to this index of Style()->ListStyles.
bool ListUsed(TCustomRichViewEdit& edit, int listNo) {
  bool used = false;
  edit.RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    const TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == TRVItemKind::Marker && static_cast<const TRVMarkerItemInfo*>(item)->ListNo == listNo) {
      used = true;
      // One marker settles the answer, so the walk is told to stop here; the true below lets it go
      // on.
      return false;
    }
    return true;
  });
  return used;
}

// An equal list style of the editor (unused ones only when asked), else a copy appended.
int FindOrAddList(TCustomRichViewEdit& edit, const TRVListInfo& list, bool unusedOnly) {
  TRVStyle& style = *edit.Style();
  // With unusedOnly, an equal style that already has markers is passed over. If style 2 equals the
  // wanted list but is in use, the loop goes on and a copy is appended, so the new list gets a
  // number of its own.
  for (int k = 0; k < style.ListStyles.size(); ++k)
    if (SameListStyle(style.ListStyles[k], list) && !(unusedOnly && ListUsed(edit, k))) return k;
  TRVListInfo copy = list;
  copy.Standard = false;
  // The copy takes a fresh id so that it does not share one with the list it was made from.
  copy.ListId = TRVListInfo::NewListId();
  return style.AddListStyle(copy);
}

// Translates one font style bit into the property flag that marks it valid. The argument must be a
// single bit: a combination matches no case and would come out as strikeout.
quint32 StyleBitToProperty(quint8 fontStyle) {
  switch (fontStyle) {
    case fsBold: return rvfiBold;
    case fsItalic: return rvfiItalic;
    case fsUnderline: return rvfiUnderline;
    default: return rvfiStrikeOut;
  }
}

}  // namespace

// ---------------------------------------------------------------- dialogs

TRVActionDialogs::~TRVActionDialogs() = default;
// The dialogs of this base class answer false, which the commands treat as a cancel, and leave
// their arguments alone. A subclass overrides the ones it offers.
bool TRVActionDialogs::ChooseColor(TColor&) { return false; }
bool TRVActionDialogs::FontDialog(TCustomRichViewEdit&, TRVTextAttributes&) { return false; }
bool TRVActionDialogs::ParagraphDialog(TCustomRichViewEdit&, TRVParaAttributes&) { return false; }
bool TRVActionDialogs::ParaBorderDialog(TCustomRichViewEdit&, TRVParaBorderAttributes&) { return false; }
bool TRVActionDialogs::FillColorDialog(TRVFillColorRequest&) { return false; }
bool TRVActionDialogs::ListGalleryDialog(TCustomRichViewEdit&, TRVListGalleryResult&) { return false; }
bool TRVActionDialogs::InsertTableDialog(int&, int&, int&) { return false; }
// Falls back on the dialog without the remember choice, so a subclass that overrides just that one
// still serves TrvActionInsertTable. With remember false the command's stored sizes stay as they
// were.
bool TRVActionDialogs::InsertTableDialog(int& rows, int& cols, int& bestWidth, bool& remember) {
  remember = false;
  return InsertTableDialog(rows, cols, bestWidth);
}
bool TRVActionDialogs::SplitCellsDialog(TRVSplitCellsRequest&) { return false; }
bool TRVActionDialogs::RowCountDialog(int&) { return false; }
bool TRVActionDialogs::PasteSpecialDialog(const QVector<int>&, int&) { return false; }
bool TRVActionDialogs::TablePropertiesDialog(TCustomRichViewEdit&) { return false; }
bool TRVActionDialogs::ItemPropertiesDialog(TCustomRichViewEdit&) { return false; }
bool TRVActionDialogs::SymbolDialog(QString&, int&, QChar&) { return false; }
bool TRVActionDialogs::BackgroundDialog(TCustomRichViewEdit&) { return false; }
// No pages makes TrvActionPrintPreview beep and stop before it asks for a preview.
int TRVActionDialogs::PreviewPageCount(TCustomRichViewEdit&, QObject*) { return 0; }
bool TRVActionDialogs::PreviewDialog(TCustomRichViewEdit&, QObject*, bool) { return false; }
bool TRVActionDialogs::ReportPreviewDialog(TCustomRichViewEdit& edit, QObject* printComponent, const QString&,
                                           const std::function<void(QWidget*)>&) {
  // Without an override the report is shown in the ordinary preview, maximized; the string and the
  // callback are not used.
  return PreviewDialog(edit, printComponent, true);
}
bool TRVActionDialogs::PageSetupDialog(QObject*) { return false; }
bool TRVActionDialogs::PrintDialog(TCustomRichViewEdit&, QObject*) { return false; }

// ---------------------------------------------------------------- control panel

TRVAControlPanel::TRVAControlPanel(QObject* parent) : QObject(parent) {}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. SwitchLanguage accepts exactly these spellings, "Francais" without its cedilla
// included.
const QStringList& TRVAControlPanel::Languages() {
  static const QStringList names = {
      QStringLiteral("English (US)"), QStringLiteral("German"),         QStringLiteral("Francais"),
      QStringLiteral("Italian"),      QStringLiteral("Spanish"),        QStringLiteral("Hungarian"),
      QStringLiteral("Polish"),       QStringLiteral("Chinese (Big5)"), QStringLiteral("Chinese (Simplified)")};
  return names;
}

void TRVAControlPanel::SwitchLanguage(const QString& name) {
  // The check comes before any change: an unknown name throws, the current language stays and no
  // signal goes out. The comparison is case-sensitive, so "german" is refused.
  if (!Languages().contains(name)) throw std::invalid_argument(("Invalid language: " + name).toStdString());
  FLanguage = name;
  // The signal is sent even when the name equals the current language.
  emit languageChanged(name);
}

// ---------------------------------------------------------------- base

TrvAction::TrvAction(QObject* parent) : QAction(parent) {
  // A click or shortcut goes through the same Execute that code can call directly; here its result
  // is dropped.
  connect(this, &QAction::triggered, this, [this] { Execute(); });
}

// The editor set on the command itself wins over the panel's default one. The result is null when
// neither is there, and Execute then does nothing.
TCustomRichViewEdit* TrvAction::Target() const {
  if (Control) return Control;
  return ControlPanel ? ControlPanel->DefaultControl.data() : nullptr;
}

bool TrvAction::Execute() {
  TCustomRichViewEdit* edit = Target();
  if (!edit) return false;
  const bool ok = ExecuteTarget(edit);
  // The state is refreshed after a failed command as well. Qt flips the check mark of a checkable
  // action before it emits triggered, so a cancelled or refused command would otherwise leave the
  // wrong mark showing.
  UpdateTarget(edit);
  return ok;
}

// ---------------------------------------------------------------- fonts

TrvActionFontStyle::TrvActionFontStyle(quint8 fontStyle, QObject* parent) : TrvAction(parent), FStyle(fontStyle) {
  setCheckable(true);
}

// Toggles one style bit over the selection. Bold text gives on = true and Style 0, which takes
// bold away; plain text gives on = false and sets it.
bool TrvActionFontStyle::ExecuteTarget(TCustomRichViewEdit* edit) {
  const quint32 bit = StyleBitToProperty(FStyle);
  const TRVTextAttributes current = GetSelectionTextAttributes(*edit);
  // The bit in Font.Style means something only if the property is marked valid. Where it is not,
  // the style counts as off and the command turns it on.
  const bool on = (current.ValidProperties & bit) && (current.Font.Style & FStyle);
  TRVTextAttributes attrs;
  // Naming this one property keeps the other style bits out of the change, although
  // attrs.Font.Style holds 0 for them.
  attrs.ValidProperties = bit;
  attrs.Font.Style = on ? 0 : FStyle;
  return ApplyTextAttributes(*edit, attrs);
}

void TrvActionFontStyle::UpdateTarget(TCustomRichViewEdit* edit) {
  const TRVTextAttributes current = GetSelectionTextAttributes(*edit);
  // The same test as in ExecuteTarget, so a checked button means that the next click takes the
  // style away.
  setChecked((current.ValidProperties & StyleBitToProperty(FStyle)) && (current.Font.Style & FStyle));
}

TrvActionFontColor::TrvActionFontColor(QObject* parent, bool background) : TrvAction(parent), FBackground(background) {}

bool TrvActionFontColor::ExecuteTarget(TCustomRichViewEdit* edit) {
  // The dialog writes straight into Color, so the choice remains as the starting colour of the
  // next run. When no dialogs are installed the command goes on with the stored Color.
  if (UserInterface && Dialogs() && !Dialogs()->ChooseColor(Color)) return false;
  TRVTextAttributes attrs;
  attrs.ValidProperties = FBackground ? rvfiBackColor : rvfiColor;
  (FBackground ? attrs.Font.BackColor : attrs.Font.Color) = Color;
  return ApplyTextAttributes(*edit, attrs);
}

bool TrvActionFontEx::ExecuteTarget(TCustomRichViewEdit* edit) {
  TRVTextAttributes attrs;
  // With a user interface the dialog starts from the selection's attributes and edits them;
  // without one the command's own Font and ValidProperties are applied. Unlike the colour command,
  // this one stops when dialogs are wanted but not installed.
  if (UserInterface) {
    attrs = GetSelectionTextAttributes(*edit);
    if (!Dialogs() || !Dialogs()->FontDialog(*edit, attrs)) return false;
  } else {
    attrs.Font = Font;
    attrs.ValidProperties = ValidProperties;
  }
  // With no property marked valid there is nothing to change, and the command reports false.
  return attrs.ValidProperties != 0 && ApplyTextAttributes(*edit, attrs);
}

// ---------------------------------------------------------------- paragraphs

TrvActionAlign::TrvActionAlign(TRVAlignment alignment, QObject* parent) : TrvAction(parent), FAlignment(alignment) {
  setCheckable(true);
}

bool TrvActionAlign::ExecuteTarget(TCustomRichViewEdit* edit) {
  TRVParaAttributes attrs;
  // Only the alignment is marked valid, so the indents, spacing and other fields of this default
  // record are not meant to reach the paragraphs.
  attrs.ValidProperties = rvpiAlignment;
  attrs.Para.Alignment = FAlignment;
  return ApplyParaAttributes(*edit, attrs);
}

void TrvActionAlign::UpdateTarget(TCustomRichViewEdit* edit) {
  const TRVParaAttributes current = GetSelectionParaAttributes(*edit);
  // Paragraphs without a common valid alignment leave every alignment button unchecked.
  setChecked((current.ValidProperties & rvpiAlignment) && current.Para.Alignment == FAlignment);
}

bool TrvActionParagraph::ExecuteTarget(TCustomRichViewEdit* edit) {
  TRVParaAttributes attrs = GetSelectionParaAttributes(*edit);
  if (!Dialogs() || !Dialogs()->ParagraphDialog(*edit, attrs)) return false;
  return ApplyParaAttributes(*edit, attrs);
}

bool TrvActionParaBorder::ExecuteTarget(TCustomRichViewEdit* edit) {
  TRVParaBorderAttributes attrs = GetSelectionParaBorder(*edit);
  if (!Dialogs() || !Dialogs()->ParaBorderDialog(*edit, attrs)) return false;
  // A dialog that was accepted without any border property marked valid changes nothing and counts
  // as not done.
  return attrs.ValidProperties != 0 && ApplyParaBorderAttributes(*edit, attrs);
}

namespace {

// The colour every main cell of the rectangle has; nothing when they differ.
std::optional<TColor> CommonCellColor(const TRVTableAtCaret& at) {
  // Stays empty until the first cell is met, which sets it. Positions where Cells gives null are
  // skipped, so a rectangle with none but those also returns nothing.
  std::optional<TColor> common;
  for (int r = at.TopRow; r < at.TopRow + at.RowSpan; ++r)
    for (int c = at.LeftCol; c < at.LeftCol + at.ColSpan; ++c)
      if (const TRVTableCellData* cell = at.Table->Cells(r, c)) {
        // For red, red, blue the third cell differs from the common red and ends the search
        // without a colour.
        if (common && *common != cell->Color) return std::nullopt;
        common = cell->Color;
      }
  return common;
}

// Carries out the fill for one target. padding may be null, as in the call without a dialog, and
// matters only for paragraphs; paddingValid says which of its sides to take over.
bool ApplyFillColor(TCustomRichViewEdit& edit, TRVFillColorApplyTo applyTo, TColor color, const TRVRect4* padding,
                    quint8 paddingValid) {
  switch (applyTo) {
    case rvfcaText: {
      TRVTextAttributes attrs;
      attrs.ValidProperties = rvfiBackColor;
      attrs.Font.BackColor = color;
      return ApplyTextAttributes(edit, attrs);
    }
    case rvfcaParagraph: {
      // The background record as the selection has it, with the colour and
      // the padding sides the user determined.
      TRVParaAttributes attrs = GetSelectionParaAttributes(edit);
      // Narrows the change to the background record. That record is written as a whole, which is
      // why attrs was read from the selection: a default one would overwrite the padding along
      // with the colour.
      attrs.ValidProperties = rvpiBackground;
      attrs.Para.Background.Color = color;
      TRVRect4& offsets = attrs.Para.Background.BorderOffsets;
      if (padding) {
        // Each side is copied only if its bit is set. With rvbLeft and rvbTop set, for example,
        // Right and Bottom keep the values read from the selection.
        if (paddingValid & rvbLeft) offsets.Left = padding->Left;
        if (paddingValid & rvbTop) offsets.Top = padding->Top;
        if (paddingValid & rvbRight) offsets.Right = padding->Right;
        if (paddingValid & rvbBottom) offsets.Bottom = padding->Bottom;
      }
      return ApplyParaAttributes(edit, attrs);
    }
    case rvfcaCell:
    case rvfcaTable: {
      TRVTableAtCaret at;
      // Outside a table neither target exists, and nothing is changed.
      if (!GetTableAtCaret(edit, at)) return false;
      // The change is made on the table handed to the callback, not through at.Table; at supplies
      // only the rectangle's position and size.
      return ModifyTableAtCaret(edit, at, [&](TRVTableItemInfo& t) -> std::optional<std::pair<int, int>> {
        if (applyTo == rvfcaTable) {
          t.Color = color;
        } else {
          for (int r = at.TopRow; r < at.TopRow + at.RowSpan; ++r)
            for (int c = at.LeftCol; c < at.LeftCol + at.ColSpan; ++c)
              if (TRVTableCellData* cell = t.Cells(r, c)) cell->Color = color;
        }
        return std::nullopt;
      });
    }
  }
  return false;
}

}  // namespace

bool TrvActionFillColor::ExecuteTarget(TCustomRichViewEdit* edit) {
  if (!UserInterface) {
    // Without a dialog the preset target must still be among the allowed ones.
    if (!AllowApplyingTo.contains(ApplyTo)) return false;
    return ApplyFillColor(*edit, ApplyTo, Color, nullptr, 0);
  }
  TRVFillColorRequest request;
  const TRVTextAttributes text = GetSelectionTextAttributes(*edit);
  const TRVParaAttributes para = GetSelectionParaAttributes(*edit);
  if (AllowApplyingTo.contains(rvfcaText)) request.Entries << rvfcaText;
  if (AllowApplyingTo.contains(rvfcaParagraph)) request.Entries << rvfcaParagraph;
  // Set once a table target has been preselected, so that the text and paragraph choice below does
  // not override it.
  bool chosen = false;
  TRVTableAtCaret at;
  if (GetTableAtCaret(*edit, at)) {
    // Selected cells make the cells the preselected target. A caret merely standing in a table
    // preselects the whole table instead. Both stay on offer in the dialog if they are allowed.
    const bool cellsSelected = edit->MultiCellSelection();
    if (cellsSelected && AllowApplyingTo.contains(rvfcaCell)) {
      request.Entries << rvfcaCell;
      request.ApplyTo = rvfcaCell;
      // Cells of different colours leave the request without a colour, and the dialog has to
      // supply one.
      request.Color = CommonCellColor(at);
      chosen = true;
    }
    if (AllowApplyingTo.contains(rvfcaTable)) {
      request.Entries << rvfcaTable;
      if (!cellsSelected) {
        request.ApplyTo = rvfcaTable;
        request.Color = at.Table->Color;
        chosen = true;
      }
    }
  }
  // Outside a table, or where no table target was preselected, selected text comes first and the
  // paragraph is the fallback.
  if (!chosen) {
    if (edit->SelectionExists() && AllowApplyingTo.contains(rvfcaText)) {
      request.ApplyTo = rvfcaText;
      if (text.ValidProperties & rvfiBackColor) request.Color = text.Font.BackColor;
    } else if (AllowApplyingTo.contains(rvfcaParagraph)) {
      request.ApplyTo = rvfcaParagraph;
      if (para.ValidProperties & rvpiBackground) request.Color = para.Para.Background.Color;
    }
  }
  // The padding is passed as known for all four sides only when the selection has a valid
  // background record to take it from.
  if (para.ValidProperties & rvpiBackground) {
    request.Padding = para.Para.Background.BorderOffsets;
    request.PaddingValid = rvbAll;
  }
  // The caret's place offers none of the allowed targets, for example when only cells are allowed
  // and the caret is outside a table.
  if (request.Entries.isEmpty()) {
    QApplication::beep();
    return false;
  }
  // An accepted dialog without a colour is treated like a cancel; the test also has to precede the
  // dereference below.
  if (!Dialogs() || !Dialogs()->FillColorDialog(request) || !request.Color) return false;
  Color = *request.Color;
  return ApplyFillColor(*edit, request.ApplyTo, *request.Color, &request.Padding, request.PaddingValid);
}

// ---------------------------------------------------------------- lists

TrvActionParaListKind::TrvActionParaListKind(bool numbered, QObject* parent) : TrvAction(parent), FNumbered(numbered) {
  setCheckable(true);
  // The single default level. TrvActionParaList may later replace it with the levels picked in the
  // gallery, so ListLevels is a changing default and not a constant of the command.
  TRVListLevel level;
  level.LeftIndent = 24;
  level.FirstIndent = 0;
  level.MarkerIndent = 0;
  if (numbered) {
    level.ListType = rvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.Font.Size = 10;
  } else {
    level.ListType = rvlstBullet;
    // Character 0xB7 is a round bullet in the Symbol face but a small middle dot in ordinary
    // fonts, so the font name and charset below belong to it.
    level.FormatString = QString(QChar(0xB7));
    level.Font.Name = QStringLiteral("Symbol");
    level.Font.Charset = SYMBOL_CHARSET;
  }
  ListLevels = {level};
}

// True when the caret's paragraph is in a list of this command's kind, whatever its exact style.
// The index is checked before use because a marker's ListNo may lie outside the style table.
bool TrvActionParaListKind::CaretInOwnKindOfList(const TCustomRichViewEdit& edit) const {
  const TRVMarkerItemInfo* marker = CaretMarker(edit);
  const TRVStyle& style = *edit.Style();
  return marker && marker->ListNo >= 0 && marker->ListNo < style.ListStyles.size() &&
         IsNumbered(style.ListStyles[marker->ListNo]) == FNumbered;
}

// A null editor is accepted here and clears the check mark.
void TrvActionParaListKind::UpdateTarget(TCustomRichViewEdit* edit) { setChecked(edit && CaretInOwnKindOfList(*edit)); }

bool TrvActionParaListKind::ExecuteTarget(TCustomRichViewEdit* edit) {
  // A second click takes the list off. A paragraph in a list of the other kind does not stop here,
  // so it goes on to receive this kind.
  if (CaretInOwnKindOfList(*edit)) return edit->RemoveLists(false);
  TRVListInfo list;
  list.StyleName = FNumbered ? QStringLiteral("Numbering") : QStringLiteral("Bullets");
  list.Levels = ListLevels;
  // An equal style is reused even if other paragraphs have it, so repeated clicks do not fill the
  // style table with copies.
  const int listNo = FindOrAddList(*edit, list, false);
  return edit->ApplyListStyle(listNo, 0, 1, false, false);
}

bool TrvActionParaList::ExecuteTarget(TCustomRichViewEdit* edit) {
  TRVListGalleryResult result;
  if (!Dialogs() || !Dialogs()->ListGalleryDialog(*edit, result)) return false;
  if (result.None) return edit->RemoveLists(false);
  const bool numbered = IsNumbered(result.ListStyle);
  // The gallery may name a list of the editor by its index. That index is used as it is only when
  // it lies in the table and no new list was asked for; otherwise the described style is looked up
  // or added. Numbered lists then insist on an unused style, while equal bullets may share one:
  // bullets equal to style 2 get 2, and numbering equal to a used style 2 gets a new entry.
  int listNo = result.EditorListNo;
  if (listNo < 0 || listNo >= edit->Style()->ListStyles.size() || result.NewList)
    listNo = FindOrAddList(*edit, result.ListStyle, numbered || result.NewList);
  const bool ok = edit->ApplyListStyle(listNo, 0, result.StartFrom, result.Restart, false);
  // The plain numbering and bullets commands take over the levels chosen here, so their next click
  // gives the same look. This waits for success, so a refused change does not alter them.
  if (ok && numbered && Numbering) Numbering->ListLevels = edit->Style()->ListStyles[listNo].Levels;
  if (ok && !numbered && Bullets) Bullets->ListLevels = edit->Style()->ListStyles[listNo].Levels;
  return ok;
}

// ---------------------------------------------------------------- tables and items

bool TrvActionInsertTable::ExecuteTarget(TCustomRichViewEdit* edit) {
  // The dialog works on copies; the command's own sizes change only if the user asked to have them
  // remembered.
  int rows = RowCount, cols = ColCount, width = BestWidth;
  bool remember = false;
  if (UserInterface && (!Dialogs() || !Dialogs()->InsertTableDialog(rows, cols, width, remember))) return false;
  // Also protects the division by cols further down.
  if (rows < 1 || cols < 1) return false;
  if (remember) {
    RowCount = rows;
    ColCount = cols;
    BestWidth = width;
  }
  auto table = std::make_unique<TRVTableItemInfo>(rows, cols);
  table->BestWidth = width;
  table->Color = clNone;
  table->BorderWidth = BorderWidth;
  table->BorderStyle = table->CellBorderStyle = rvtbColor;
  table->CellBorderWidth = CellBorderWidth;
  table->CellHPadding = table->CellVPadding = CellPadding;
  if (width == 0) {
    // An autosized table starts with equal columns across the editor's
    // formatted width (at 96 dpi, whatever the screen), less what the editor
    // draws around them: the page margins (10), the spacing before, between
    // and after the cells, the table's border and its room, and each cell's
    // border on both sides, as wide as the wider of the two borders.
    const int spacing = (table->CellHSpacing + table->CellVSpacing) / 2;
    const int border = std::max(table->BorderWidth, table->CellBorderWidth);
    // With a TextWidth of 650, 3 columns, spacing 2, both borders 1 and BorderHSpacing 2 this is
    // 650 - 10 - 8 - 6 - 6 = 620.
    const int free = edit->TextWidth - 10 - (cols + 1) * spacing - 2 * (table->BorderWidth + table->BorderHSpacing) -
                     2 * cols * border;
    // Whole pixels only: 620 / 3 gives 206 and the last 2 are left over. With more columns than
    // fit, free turns negative and the width is held at 0.
    const int cellWidth = std::max(0, free / cols);
    for (TRVTableCellData* cell : table->MainCells()) cell->BestWidth = cellWidth;
  }
  // Taken before the move below, after which the unique_ptr no longer holds the table.
  TRVTableCellData* first = table->Cells(0, 0);
  if (!edit->InsertItem(QString(), std::move(table))) return false;
  // The author types into the new table's first cell.
  if (first) edit->TopLevelEditor()->SetCaretPosition({first, 0, 0}, {first, 0, 0});
  return true;
}

bool TrvActionTableInsertRowsBelow::ExecuteTarget(TCustomRichViewEdit* edit) {
  TRVTableAtCaret at;
  if (edit->TopLevelEditor()->ReadOnly || !GetTableAtCaret(*edit, at)) return false;
  // The row just under the rectangle: from row 1 with a span of 2 this is 3, and row 2, the last
  // one inside, is passed as the neighbour above.
  const int below = at.TopRow + at.RowSpan;
  int count = 1;
  // The count is asked only when the rows go to the end of the table.
  if (AllowMultiple && below >= at.Table->RowCount() && (!Dialogs() || !Dialogs()->RowCountDialog(count))) return false;
  // The dialog may hand back zero or less, which would leave nothing to insert.
  if (count < 1) return false;
  return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> std::optional<std::pair<int, int>> {
    t.InsertRows(below, count, below - 1);
    return std::nullopt;
  });
}

bool TrvActionTableSplitCells::ExecuteTarget(TCustomRichViewEdit* edit) {
  TRVTableAtCaret at;
  if (edit->TopLevelEditor()->ReadOnly || !GetTableAtCaret(*edit, at)) return false;
  // What the dialog needs to know: whether the rectangle holds merged cells that could be taken
  // apart again, and whether it can be merged into one.
  TRVSplitCellsRequest request;
  for (int r = at.TopRow; r < at.TopRow + at.RowSpan; ++r)
    for (int c = at.LeftCol; c < at.LeftCol + at.ColSpan; ++c)
      if (const TRVTableCellData* cell = at.Table->Cells(r, c)) {
        request.HasRowSpans = request.HasRowSpans || cell->RowSpan > 1;
        request.HasColSpans = request.HasColSpans || cell->ColSpan > 1;
      }
  // A single cell has nothing to merge with, so the table is asked only about larger rectangles.
  request.CanMerge = (at.RowSpan > 1 || at.ColSpan > 1) &&
                     at.Table->CanMergeCells(at.TopRow, at.LeftCol, at.ColSpan, at.RowSpan, true);
  if (!Dialogs() || !Dialogs()->SplitCellsDialog(request)) return false;
  // Restoring the original cells needs at least one direction, and splitting needs more than one
  // row or column or a merge. Other answers end here, before the table is touched.
  if (request.Original && !request.OriginalRows && !request.OriginalCols) return false;
  if (!request.Original && request.Cols <= 1 && request.Rows <= 1 && !request.Merge) return false;
  return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> std::optional<std::pair<int, int>> {
    // Restoring stands by itself: it returns before any merging or splitting.
    if (request.Original) {
      t.UnmergeCells(at.TopRow, at.LeftCol, at.ColSpan, at.RowSpan, request.OriginalRows, request.OriginalCols);
      return std::make_pair(at.TopRow, at.LeftCol);
    }
    // The merge comes first so that the splits below divide the merged cell. CanMerge is tested
    // again because the dialog may return Merge set regardless of it.
    if (request.Merge && request.CanMerge) t.MergeCells(at.TopRow, at.LeftCol, at.ColSpan, at.RowSpan, true);
    // New columns are inserted inside the rectangle, so it widens by them.
    const int colsBefore = t.ColCount();
    t.SplitCellsVertically(at.TopRow, at.LeftCol, at.ColSpan, at.RowSpan, request.Cols);
    // If the table grows from 4 to 6 columns while a rectangle 2 columns wide is split, the width
    // becomes 2 + 6 - 4 = 4. With the old width the horizontal split would miss the new columns.
    const int colSpan = at.ColSpan + t.ColCount() - colsBefore;
    t.SplitCellsHorizontally(at.TopRow, at.LeftCol, colSpan, at.RowSpan, request.Rows);
    // Rows and columns left empty are removed last, since removing them earlier would shift the
    // positions that the steps above count on.
    t.DeleteEmptyRows();
    t.DeleteEmptyCols();
    return std::make_pair(at.TopRow, at.LeftCol);
  });
}

bool TrvActionTableProperties::ExecuteTarget(TCustomRichViewEdit* edit) {
  return Dialogs() && Dialogs()->TablePropertiesDialog(*edit);
}

// Finds the item under the caret that has a properties dialog: a picture, a hot picture, a break
// or a control showing a picture. level and itemNo are filled in before the checks, so a null
// result does not mean that they are unset.
TCustomRVItemInfo* PropertiesItem(TCustomRichViewEdit& edit, TCustomRichViewEdit*& level, int& itemNo) {
  level = edit.TopLevelEditor();
  while (TCustomRichViewEdit* inner = level->InplaceEditor()) level = inner;
  itemNo = level->GetCurrentItemNo();
  TCustomRVItemInfo* item = level->GetCurrentItem();
  if (!item) return nullptr;
  const TRVItemKind kind = item->Kind();
  // The pointer to the control is tested before it is asked, as a control item may have none.
  const bool shownPicture = kind == TRVItemKind::Control && static_cast<TRVControlItemInfo*>(item)->Control &&
                            static_cast<TRVControlItemInfo*>(item)->Control->ShowsPicture();
  if (kind != TRVItemKind::Picture && kind != TRVItemKind::HotPicture && kind != TRVItemKind::Break && !shownPicture)
    return nullptr;
  // A selection is accepted only when it begins and ends in this very item; one that reaches into
  // a neighbour gives no single item to show.
  if (level->SelectionExists()) {
    int si = 0, so = 0, ei = 0, eo = 0;
    level->GetSelectionBounds(si, so, ei, eo, true);
    if (si != itemNo || ei != itemNo) return nullptr;
  }
  return item;
}

bool TrvActionItemProperties::CanExecute(const TCustomRichViewEdit& edit) {
  // PropertiesItem hands out a non-const editor, hence the cast; here the result is merely tested.
  auto& target = const_cast<TCustomRichViewEdit&>(edit);
  TCustomRichViewEdit* level = nullptr;
  int itemNo = 0;
  // A caret in a table is enough even if the item there has no properties of its own.
  return PropertiesItem(target, level, itemNo) || edit.CaretInTable();
}

bool TrvActionItemProperties::ExecuteTarget(TCustomRichViewEdit* edit) {
  // The condition is checked again at run time, so a command triggered while nothing suitable is
  // at the caret opens no dialog.
  return Dialogs() && CanExecute(*edit) && Dialogs()->ItemPropertiesDialog(*edit);
}

bool TrvActionInsertHLine::ExecuteTarget(TCustomRichViewEdit* edit) {
  return edit->InsertBreak(Width, BreakStyle, Color);
}

// ---------------------------------------------------------------- links and symbols

bool TrvActionInsertHyperlink::ExecuteTarget(TCustomRichViewEdit* edit) {
  if (edit->ReadOnly) return false;
  const TRVStyle& style = *edit->Style();
  // A link is a text item whose style has Jump set. The style number is checked against the table
  // first, because it may be negative or out of range.
  auto isLink = [&](const TCustomRVData& d, int i) {
    const TCustomRVItemInfo* item = d.GetItem(i);
    return item && item->IsText() && item->StyleNo() >= 0 && item->StyleNo() < style.TextStyles.size() &&
           style.TextStyles[item->StyleNo()].Jump;
  };
  bool isNew = true;
  QString target;
  // Selects the whole link around item: its neighbours in the paragraph with the same target.
  auto selectWholeLink = [&](TCustomRVData& d, int item) {
    // The tag holds the target. One link can consist of several items, such as a bold word within
    // it, so the walk joins neighbours with an equal tag and stops at a different link or at the
    // paragraph's edge.
    const QString tag = d.GetItemTag(item);
    int a = item, b = item;
    while (!d.GetItem(a)->IsParaStart() && a > 0 && isLink(d, a - 1) && d.GetItemTag(a - 1) == tag) --a;
    while (b + 1 < d.ItemCount() && d.GetItem(b + 1)->SameAsPrev && isLink(d, b + 1) && d.GetItemTag(b + 1) == tag) ++b;
    // Moves the editor's real selection, so the text read and the tag set further down cover the
    // whole link.
    edit->SetCaretPosition({&d, a, 0}, {&d, b, RVItemEndOffset(d, b)});
    isNew = false;
    target = tag;
  };
  TRVPosition caret = edit->CaretPosition();
  TCustomRVData* d = caret.Data;
  if (!edit->SelectionExists() && d && isLink(*d, caret.ItemNo)) {
    selectWholeLink(*d, caret.ItemNo);
  } else if (edit->SelectionExists()) {
    // A selection that begins or ends inside a link (a word of it picked by a
    // double-click, or a few words reaching past its end) means that link:
    // it is edited whole rather than cut in two by a new one.
    const TRVPosition a = edit->AnchorPosition(), c = edit->CaretPosition();
    // Positions in different containers cannot be compared by item number, so such a selection is
    // handled as a new link.
    if (a.Data == c.Data && a.Data) {
      TCustomRVData& data = *a.Data;
      // Orders the two ends by item and then by offset. With the anchor at (3, 5) and the caret at
      // (3, 2) this is false, and the caret becomes the start.
      const bool caretAtEnd = std::pair(a.ItemNo, a.Offset) < std::pair(c.ItemNo, c.Offset);
      const TRVPosition& start = caretAtEnd ? a : c;
      const TRVPosition& end = caretAtEnd ? c : a;
      // The item of the first selected character, and of the last one.
      auto firstChar = [&]() -> int {
        // A start at the very end of an item selects nothing of it, so the first selected
        // character belongs to the next item, provided that it continues the paragraph; otherwise
        // the answer is -1.
        if (start.Offset < RVItemEndOffset(data, start.ItemNo)) return start.ItemNo;
        const int next = start.ItemNo + 1;
        return next < data.ItemCount() && !data.GetItem(next)->IsParaStart() ? next : -1;
      };
      auto lastChar = [&]() -> int {
        // The mirror case: an end at offset 0 of item 5 selects nothing of item 5, so item 4 holds
        // the last character unless item 5 opens a paragraph.
        if (end.Offset > 0) return end.ItemNo;
        return end.ItemNo > 0 && !data.GetItem(end.ItemNo)->IsParaStart() ? end.ItemNo - 1 : -1;
      };
      // The end at the caret is tried first. When the selection touches two different links, the
      // one at the caret is therefore the one edited.
      const int ends[2] = {caretAtEnd ? lastChar() : firstChar(), caretAtEnd ? firstChar() : lastChar()};
      for (const int item : ends) {
        if (item >= 0 && isLink(data, item)) {
          selectWholeLink(data, item);
          break;
        }
      }
    }
  }
  // Read after the selection may have grown, so for an existing link the form gets its full text.
  QString text = edit->GetSelText();
  // Without a form handler this stays false and the command does nothing. A handler starts with
  // true and cancels by clearing it.
  bool proceed = false;
  if (OnHyperlinkForm) {
    proceed = true;
    OnHyperlinkForm(isNew, text, target, proceed);
  }
  if (!proceed) return false;
  TRVTextAttributes link;
  link.ValidProperties = ValidProperties;
  link.Font.Jump = true;
  link.Font.JumpCursor = 101;
  link.Font.Style = fsUnderline;
  link.Font.Color = Color;
  link.Font.HoverColor = HoverColor;
  link.Font.BackColor = BackColor;
  link.Font.HoverBackColor = HoverBackColor;
  // Styling, inserting and tagging become one undo step. From here on failures go into ok instead
  // of returning, so that EndUndoGroup is reached on every path.
  edit->BeginUndoGroup(QStringLiteral("hyperlink"));
  bool ok = true;
  if (edit->SelectionExists()) {
    // An existing link keeps its look and gets just the new target.
    if (isNew) ok = ApplyTextAttributes(*edit, link);
    ok = ok && edit->SetCurrentTag(target);
  } else if (!text.isEmpty()) {
    // The position is kept from before the insertion to find the new text again: with start 10 and
    // 6 characters, 10 to 16 is selected and tagged, and the caret then goes to 16.
    const int start = RVGetLinearCaretPos(edit);
    edit->SetCurTextStyleNo(ConvertTextStyle(*edit->Style(), edit->CurTextStyleNo(), link));
    ok = edit->InsertText(text);
    if (ok) {
      RVSetSelection(edit, start, int(text.size()));
      ok = edit->SetCurrentTag(target);
      RVSetLinearCaretPos(edit, start + int(text.size()));
    }
  } else {
    // With neither a selection nor a text there is nothing to carry the link.
    ok = false;
  }
  edit->EndUndoGroup();
  return ok;
}

bool TrvActionInsertSymbol::ExecuteTarget(TCustomRichViewEdit* edit) {
  // The dialog opens on the command's font and, once a symbol was inserted, on that symbol.
  QString fontName = FontName;
  int charset = Charset;
  QChar symbol = LastSymbol.isNull() ? QChar(char16_t(183)) : LastSymbol;
  if (!Dialogs() || !Dialogs()->SymbolDialog(fontName, charset, symbol) || symbol.isNull()) return false;
  if (edit->ReadOnly) return false;
  const int current = edit->CurTextStyleNo();
  const TRVStyle& table = *edit->Style();
  // A copy of the caret's font, or a default one when the current style number is outside the
  // table.
  const TFontInfo caretFont = current >= 0 && current < table.TextStyles.size() ? table.TextStyles[current] : TFontInfo();
  TRVTextAttributes attrs;
  attrs.ValidProperties = 0;
  // The face that stands in for the caret's font on this machine is the caret's font.
  if (!fontName.isEmpty() && QFontInfo(QFont(fontName)).family() != QFontInfo(QFont(caretFont.FontName)).family()) {
    attrs.ValidProperties |= rvfiFontName;
    attrs.Font.FontName = fontName;
  }
  if (charset != 1 && caretFont.Charset != charset) {
    attrs.ValidProperties |= rvfiCharset;
    attrs.Font.Charset = charset;
  }
  // If neither face nor charset differs, the caret's own style is used and no other one is looked
  // up or made.
  const int styleNo = attrs.ValidProperties ? ConvertTextStyle(*edit->Style(), current, attrs) : current;
  // A byte of an 8-bit set other than a symbol face's is the character it stands for there.
  QString text(symbol);
  if (charset != 1 && charset != SYMBOL_CHARSET && !IsSymbolFontFace(fontName)) {
    // Keeps the low 8 bits as the byte to convert. With the Russian charset, for example, byte
    // 0xC0 becomes the letter U+0410. Symbol faces skip this, since their codes select glyphs
    // directly.
    const char byte = char(symbol.unicode());
    text = CodePageToWide(QByteArrayView(&byte, 1), CharsetToCodePage(charset, 1252));
  }
  edit->SetCurTextStyleNo(styleNo);
  const bool ok = edit->InsertText(text);
  // Typing goes on in the text's own style.
  edit->SetCurTextStyleNo(current);
  if (ok) {
    // Remembered only after a successful insertion, so a cancelled dialog or a refused insertion
    // leaves the next opening unchanged.
    FontName = fontName;
    Charset = charset;
    LastSymbol = symbol;
  }
  return ok;
}

// Lists what the clipboard offers, as the numbers that TrvActionPasteSpecial switches on; the two
// must be kept in step. The order matters too, because the first entry becomes the dialog's
// initial choice. Both RTF names give one entry.
QVector<int> PasteSpecialFormats(const QMimeData* mime) {
  QVector<int> formats;
  if (!mime) return formats;
  if (mime->hasFormat(QString::fromLatin1(kRVFMimeType))) formats << 1;
  if (mime->hasFormat(QStringLiteral("text/rtf")) || mime->hasFormat(QStringLiteral("application/rtf"))) formats << 2;
  if (mime->hasFormat(QStringLiteral("text/plain"))) formats << 3;
  if (mime->hasFormat(QStringLiteral("text/plain;charset=utf-8"))) formats << 4;
  if (mime->hasImage()) formats << 5;
  return formats;
}

bool TrvActionPasteSpecial::ExecuteTarget(TCustomRichViewEdit* edit) {
  const QVector<int> formats = PasteSpecialFormats(QGuiApplication::clipboard()->mimeData());
  // value(0) gives 0 for an empty list, so it may be read before the emptiness test.
  int format = formats.value(0);
  if (formats.isEmpty() || !Dialogs() || !Dialogs()->PasteSpecialDialog(formats, format)) return false;
  switch (format) {
    case 1: return edit->PasteRVF();
    case 2: return edit->PasteRTF();
    case 3:
    // Both plain text formats are pasted by the same call.
    case 4: return edit->PasteText();
    case 5: return edit->PasteBitmap();
    default: return false;
  }
}

bool TrvActionBackground::ExecuteTarget(TCustomRichViewEdit* edit) {
  if (!Dialogs() || !Dialogs()->BackgroundDialog(*edit)) return false;
  edit->Format();
  return true;
}

// ---------------------------------------------------------------- printing

bool TrvActionPrint::ExecuteTarget(TCustomRichViewEdit* edit) {
  return Dialogs() && Dialogs()->PrintDialog(*edit, ControlPanel ? ControlPanel->PrintComponent : nullptr);
}

bool TrvActionPrintPreview::ExecuteTarget(TCustomRichViewEdit* edit) {
  // Without a control panel the dialogs get a null print component.
  QObject* print = ControlPanel ? ControlPanel->PrintComponent : nullptr;
  // The page count is asked first, so a document with nothing to print gives a beep and no empty
  // preview.
  if (!Dialogs() || Dialogs()->PreviewPageCount(*edit, print) <= 0) {
    QApplication::beep();
    return false;
  }
  return Dialogs()->PreviewDialog(*edit, print, Maximized);
}

bool TrvActionPageSetup::ExecuteTarget(TCustomRichViewEdit*) {
  return Dialogs() && Dialogs()->PageSetupDialog(ControlPanel ? ControlPanel->PrintComponent : nullptr);
}

// ---------------------------------------------------------------- edit commands

TrvActionEdit::TrvActionEdit(TRVEditCommand command, QObject* parent) : TrvAction(parent), FCommand(command) {}

bool TrvActionEdit::ExecuteTarget(TCustomRichViewEdit* edit) {
  switch (FCommand) {
    case rvecCut: return edit->CutDef();
    case rvecCopy:
      // Copy yields no result to pass on, so the selection is tested here to report whether
      // anything was copied.
      if (!edit->SelectionExists()) return false;
      edit->Copy();
      return true;
    case rvecPaste: return edit->Paste();
    case rvecSelectAll:
      edit->SelectAll();
      return true;
    case rvecUndo: return edit->Undo();
    case rvecRedo: return edit->Redo();
  }
  return false;
}

}  // namespace zeruzi::rv
