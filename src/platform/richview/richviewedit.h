// richviewedit.h
//
// Editors: a document with a caret and a selection, and the editing
// operations that act there. Editing operations are refused on a read-only
// editor, respect protection, record undo, set Modified and raise OnChange; a
// failed one leaves the document as it was. Content-level operations (those of
// TCustomRVData and the loads) do none of this. The caret may lie inside table
// cells; a selection whose ends lie in different containers is widened to
// whole tables of their common container.
#pragma once

#include "platform/richview/richview.h"
#include "platform/richview/rvlinear.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace zeruzi::rv {

using TRVESearchOptions = quint8;
enum : quint8 { rvseoMatchCase = 1, rvseoDown = 2, rvseoWholeWord = 4 };

enum TRVExtraItemProperty { rvepUnknown, rvepResizable, rvepDeleteProtect, rvepImageWidth, rvepImageHeight, rvepSpacing, rvepVShift };

inline constexpr const char* kRVFMimeType = "application/x-zeruzi-rvf";

class TRVCellEditor;

// One undo step: items of one container (found by its path of table item,
// row and column from the document down) and the caret around it. Items
// holds the container's items from First up to Tail items before its end;
// the items outside that stretch were left alone by the edit, so a long
// page costs an edit only the paragraphs it touched.
struct TRVUndoRecord {
  // A change of the document's margins, colour or background: its other
  // state, and no items.
  std::optional<TRVDocumentProps> Props;
  std::vector<std::pair<int, std::pair<int, int>>> Path;
  std::vector<std::unique_ptr<TCustomRVItemInfo>> Items;
  int First = 0, Tail = 0;
  std::optional<TRVCPInfo> Trailing;
  int Anchor = 0, Caret = 0;
};

// Caret, selection and undo, shared by an editor and its in-place cell editors.
struct TRVEditState {
  TRVPosition Caret, Anchor;
  int CurTextStyleNo = -1;  // -1: the style at the caret
  int CurParaStyleNo = -1;
  std::vector<TRVUndoRecord> Undo, Redo;
  int GroupDepth = 0;
  bool GroupRecorded = false;
  bool LastWasTyping = false;
  std::optional<TRVUndoRecord> Pending;  // the running operation's rollback state
  bool PendingTyping = false;
  int ItemModifyDepth = 0;
};

class TCustomRichViewEdit : public TCustomRichView {
 public:
  explicit TCustomRichViewEdit(QObject* parent = nullptr, TRVStyle* style = nullptr);
  ~TCustomRichViewEdit() override;

  bool ReadOnly = false;
  bool Modified = false;
  int UndoLimit = -1;  // -1 unlimited, 0 no undo

  std::function<void(TCustomRichViewEdit*)> OnChange;
  std::function<void(TCustomRichViewEdit*)> OnCurTextStyleChanged, OnCurParaStyleChanged;
  std::function<void(TCustomRichViewEdit*, int itemNo, TRVControl*)> OnControlResized;
  std::function<void(TCustomRichViewEdit*, int styleNo, int paraStyleNo, int userData, int& newStyleNo)> OnStyleConversion;
  std::function<void(TCustomRichViewEdit*, int paraNo, int userData, int& newParaNo)> OnParaStyleConversion;
  std::function<void(TCustomRichViewEdit*, bool& doDefault)> OnPaste;
  // Live spelling asks per word; raised by the view.
  std::function<void(TCustomRichViewEdit*, const QString& word, int styleNo, bool& misspelled)> OnSpellingCheck;
  // A refused edit calls this (the view beeps).
  std::function<void()> OnRefused;
  // Asked before an edit changes a document that is not modified (the first
  // change after a load or a save); false refuses the edit.
  std::function<bool(TCustomRichViewEdit*)> OnChanging;

  void Clear() override;
  void SetModified(bool modified) { Modified = modified; }

  // ------------------------------------------------------------ caret
  // The innermost caret and anchor (possibly inside table cells).
  TRVPosition CaretPosition() const { return FState->Caret; }
  TRVPosition AnchorPosition() const { return FState->Anchor; }
  // Puts the anchor and caret (both fixed to valid positions).
  void SetCaretPosition(const TRVPosition& anchor, const TRVPosition& caret);
  // The container of the caret (the document, or a cell).
  TCustomRVData* CaretData() const { return FState->Caret.Data; }
  // Relative to this editor's container: a caret inside a cell is reported as
  // the table item (offset 0); its in-place editor reports the cell's items.
  int GetCurrentItemNo() const { return LevelCaret().ItemNo; }
  int GetOffsetInCurrentItem() const { return LevelCaret().Offset; }
  TCustomRVItemInfo* GetCurrentItem() const;
  int GetCurrentItemStyle() const;
  QString GetCurrentTag() const;
  bool GetCurrentControlInfo(QString& name, TRVControl*& control, TRVVAlign& va, QString& tag) const;
  bool GetCurrentPictureInfo(QString& name, TRVGraphic& g, TRVVAlign& va, QString& tag) const;
  bool GetCurrentBreakInfo(int& width, TRVBreakStyle& style, TColor& color, QString& tag) const;
  bool CaretInTable() const { return FState->Caret.Data && FState->Caret.Data != RVData(); }
  // The cells the selection covers when its ends lie in different cells of one
  // table (the rectangle grows to take in merged cells it cuts), else the
  // caret's cell; table is null when the caret is in no table.
  void GetSelectedCells(TRVTableItemInfo*& table, int& topRow, int& leftCol, int& rowSpan, int& colSpan) const;
  bool MultiCellSelection() const;

  // The editor of the cell holding the caret, one level down, or null. It
  // shares this editor's document, caret and undo; it lives until the caret
  // moves to another cell.
  TCustomRichViewEdit* InplaceEditor();
  TCustomRichViewEdit* TopLevelEditor() const { return FTop; }

  int CurTextStyleNo() const;
  void SetCurTextStyleNo(int styleNo);
  int CurParaStyleNo() const;
  void SetCurParaStyleNo(int paraNo);

  // Bounds in the caret's container.
  void SetSelectionBounds(int startItem, int startOffs, int endItem, int endOffs);
  void GetSelectionBounds(int& startItem, int& startOffs, int& endItem, int& endOffs, bool normalize) const;
  bool SelectionExists() const;
  void SelectAll();
  void Deselect();
  void SelectItem(int itemNo);
  // The letters and digits around the caret within its text item.
  void SelectCurrentWord();
  bool SelectControl(TRVControl* control);
  void MoveCaretToItem(int itemNo, int offs);
  QString GetSelText() const;
  QString GetSelTextW() const { return GetSelText(); }
  QByteArray GetSelTextA() const;

  // ------------------------------------------------------------ editing
  bool SearchText(const QString& text, TRVESearchOptions options);
  // Replaces every match of text in the document (as SearchText finds them
  // from the start, down) with replacement, which holds no line break, as one
  // edit: one undo step and one update of the view. Text that may not be
  // changed is passed over. The caret ends after the last replacement. The
  // number of replacements made.
  int ReplaceAllText(const QString& text, const QString& replacement, TRVESearchOptions options);
  bool InsertText(const QString& text);
  bool InsertTextW(const QString& text) { return InsertText(text); }
  bool InsertTextA(const QByteArray& text);
  bool InsertParagraphBreak();
  bool InsertLineBreak();
  bool InsertTab();
  bool InsertPageBreak();
  bool InsertBreak(int width, TRVBreakStyle style, TColor color);
  bool InsertPicture(const QString& name, const TRVGraphic& graphic, TRVVAlign valign);
  bool InsertHotPicture(const QString& name, const TRVGraphic& graphic, TRVVAlign valign, const QString& tag);
  bool InsertControl(const QString& name, std::unique_ptr<TRVControl> control, TRVVAlign valign);
  bool InsertItem(const QString& name, std::unique_ptr<TCustomRVItemInfo> item);
  bool InsertCheckpoint(const QString& name, const QString& tag = {}, bool raiseEvent = true);
  bool DeleteSelection();
  // Editing insertion at the caret; styles are merged; false and no change on bad data.
  bool InsertRVFFromStreamEd(QIODevice& stream);
  bool SetItemTextEd(int itemNo, const QString& text);
  bool SetItemTagEd(int itemNo, const QString& tag);
  bool SetCurrentTag(const QString& tag);
  bool SetItemExtraIntPropertyEd(int itemNo, TRVExtraItemProperty prop, int value);
  bool SetCurrentItemExtraIntProperty(TRVExtraItemProperty prop, int value, bool editing);
  bool SetBreakInfoEd(int itemNo, int width, TRVBreakStyle style, TColor color, const QString& tag);
  bool SetPictureInfoEd(int itemNo, const QString& name, const TRVGraphic& g, TRVVAlign va, const QString& tag);
  bool ResizeControl(int itemNo, int newWidth, int newHeight, bool reformat);
  bool ApplyTextStyle(int styleNo);
  bool ApplyParaStyle(int paraNo);
  bool ApplyStyleConversion(int userData);
  // Raises OnParaStyleConversion for each paragraph of the selection.
  bool ApplyParaStyleConversion(int userData);
  // Lists on the paragraphs of the selection (or the caret's paragraph).
  bool ApplyListStyle(int listNo, int level, int startFrom, bool useStartFrom, bool recursive);
  bool RemoveLists(bool recursive);
  bool ChangeListLevels(int delta);

  // ------------------------------------------------------------ clipboard
  // Formats: RVF under kRVFMimeType, RTF through the installed writer,
  // plain text, and a single selected picture as PNG.
  void CopyDef();
  void Copy();
  bool CutDef();
  // Raises OnPaste, then takes RVF, else a picture, else text.
  bool Paste();
  bool PasteRVF();
  bool PasteText();
  bool PasteBitmap();
  // RTF from the clipboard, read by the RTF reader and inserted at the caret.
  bool PasteRTF();
  // One undoable change of an item (for example a table) made by the caller in between.
  void BeginItemModify(int itemNo);
  void EndItemModify(int itemNo);

  // ------------------------------------------------------------ undo
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !FState->Undo.empty(); }
  bool CanRedo() const { return !FState->Redo.empty(); }
  // The document's margins, colour and background become props, as one
  // undoable change; false when refused or nothing differs.
  bool ChangeDocumentProps(const TRVDocumentProps& props);
  void BeginUndoGroup(const QString& caption);
  void EndUndoGroup();
  void ClearUndo();
  // The undo and redo steps, taken out of the editor (which then has none),
  // to be given back once the same document is loaded again.
  struct TUndoHistory {
    std::vector<TRVUndoRecord> Undo, Redo;
    bool IsEmpty() const { return Undo.empty() && Redo.empty(); }
  };
  TUndoHistory TakeUndoHistory();
  // Replaces the editor's steps; only sound on the document they were taken from.
  void RestoreUndoHistory(TUndoHistory&& history);

  // ------------------------------------------------------------ selection output
  bool SaveRVFToStream(QIODevice& stream, bool selectionOnly = false) override;
  bool SaveTextToStream(QIODevice& stream, int lineWidth, bool selectionOnly = false, int codePage = -1) override;
  bool SaveTextToStreamW(QIODevice& stream, int lineWidth, bool selectionOnly = false, bool withBOM = true) override;
  // A copy of the selection as a document of its own (whole document when none).
  std::unique_ptr<TRichView> CreateSelectionDocument();

 protected:
  // An in-place editor of cell inside top's document.
  TCustomRichViewEdit(TCustomRichViewEdit* top, TCustomRVData* cell);
  std::unique_ptr<TCustomRichView> SelectionCopy() override;
  TCustomRVData* FCell = nullptr;  // in-place editors: their cell
  void AfterLoad() override;
  void StylesRenumbered(const QVector<int>& textMap, const QVector<int>& paraMap) override;

 private:
  using TUndoRecord = TRVUndoRecord;
  TCustomRVData* TopRoot() const { return FTop->RVData(); }
  TRVPosition LevelCaret() const;
  // Begins an editing operation on container; false when refused.
  bool BeginEdit(TCustomRVData* container, bool typing = false);
  // Begins an operation that changes only the selection (or the caret's
  // place) and its paragraphs: the rollback state holds just those.
  bool BeginSelectionEdit(bool typing = false);
  // The stretch of the selection's container such an operation may change:
  // from the start of the paragraph before its first item to the end of the
  // paragraph after its last one. False when the selection spans cells.
  bool SelectionStretch(TCustomRVData*& container, int& first, int& tail) const;
  // Ends it: success keeps the change, failure restores the snapshot.
  bool EndEdit(bool ok);
  TUndoRecord Snapshot(TCustomRVData* container, int first = 0, int tail = 0) const;
  // After an edit that turned record's items into the container's current
  // stretch: numbers the stretch's links in place when the edit kept their
  // count and touched no list marker or table. False when the document must
  // be renumbered as a whole.
  bool RenumberStretch(const TUndoRecord& record);
  // Normalizes d after the running operation: only its stretch (and the
  // item after it) when the operation keeps a stretch of d.
  void NormalizeEdited(TCustomRVData& d);
  TCustomRVData* Resolve(const TUndoRecord& record);
  void Restore(TUndoRecord& record);
  // Undo and redo of a Props record: the other state goes to the opposite stack.
  void SwapDocumentProps(TUndoRecord& record, std::vector<TUndoRecord>& opposite);
  void Refused();
  // Read-only, or the first change refused by OnChanging: the edit is not made.
  bool EditRefused();

  // Selection ends ordered and lifted to one container.
  bool NormalizedSelection(TRVPosition& start, TRVPosition& end) const;
  TCustomRVData* EditContainer() const;
  bool DeleteSelectionInternal();
  bool InsertTextPiece(const QString& text);
  bool InsertBreakInternal(bool lineBreak);
  // Splits a text item at the caret when it lies inside one; returns the
  // index before which new items go, and whether that point starts a paragraph.
  int SplitAtCaret(bool& atParaStart);
  bool InsertItemInternal(std::unique_ptr<TCustomRVItemInfo> item);
  TRVProtectOptions ItemProtection(const TCustomRVData& data, int itemNo) const;
  bool ParagraphReadOnly(const TCustomRVData& data, int itemNo) const;
  // Puts the caret and anchor back on valid places: content-level changes by
  // callers may have removed their items or their cell.
  void FixCaret() const;
  void CaretMoved();
  // First and last item of the paragraphs the selection touches, in its container.
  bool SelectedParagraphs(TCustomRVData*& data, int& first, int& last) const;
  void PutOnClipboard(bool allFormats);
  // The table and cell rectangle of a selection across cells; false otherwise.
  bool SelectedCellRect(TRVTableItemInfo*& table, int& r0, int& c0, int& r1, int& c1) const;
  // Empties the cells of a selection across cells; the caret goes to the first.
  bool ClearSelectedCells();

  std::shared_ptr<TRVEditState> FState;
  TCustomRichViewEdit* FTop = this;
  std::unique_ptr<TRVCellEditor> FInplace;
};

class TRichViewEdit : public TCustomRichViewEdit {
 public:
  using TCustomRichViewEdit::TCustomRichViewEdit;
};

// The in-place editor of one table cell: item numbers, selection bounds and
// content operations are relative to the cell.
class TRVCellEditor : public TCustomRichViewEdit {
 public:
  TRVCellEditor(TCustomRichViewEdit* top, TCustomRVData* cell) : TCustomRichViewEdit(top, cell) {}
  TCustomRVData* RVData() override { return FCell; }
  const TCustomRVData* RVData() const override { return FCell; }
  TCustomRVData* Cell() const { return FCell; }
};

// The deepest in-place editor below edit (edit itself when the caret is not in a cell).
TCustomRichViewEdit* RVInnermostEditor(TCustomRichViewEdit* edit);

}  // namespace zeruzi::rv
