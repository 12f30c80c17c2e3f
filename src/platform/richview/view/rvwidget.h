// rvwidget.h
//
// The editor widget: a QTextEdit that shows the mirror of one editor's
// document and never edits it itself. Qt moves the caret, selects, scrolls
// and paints; every key, paste, drop and input-method commit becomes an
// editing operation of the model, after which the mirror catches up and the
// caret is put back from the model. Mouse work on inline objects (clicks,
// double-clicks, resize handles), hyperlink hover, the clipboard formats and
// drag and drop are here too; live spelling is in rvspell.h.
#pragma once

#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvmirror.h"
#include "platform/richview/view/rvobjects.h"

#include <QMimeData>
#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace zeruzi::rv {

class TRVLiveSpelling;

class TRichViewEditWidget : public QTextEdit {
  Q_OBJECT

 public:
  explicit TRichViewEditWidget(TCustomRichViewEdit& edit, QWidget* parent = nullptr);
  ~TRichViewEditWidget() override;

  TCustomRichViewEdit& Editor() const { return FEdit; }
  TRVMirror& Mirror() { return *FMirror; }
  const TRVMirror& Mirror() const { return *FMirror; }

  // View events.
  std::function<void(TRichViewEditWidget*, QKeyEvent*)> OnKeyPress, OnKeyUp;
  std::function<void(TRichViewEditWidget*, QMouseEvent*)> OnMouseMove;
  std::function<void(TRichViewEditWidget*)> OnClick, OnEnter;
  std::function<void(TRichViewEditWidget*, QPoint, bool& handled)> OnContextPopup;
  // The hint shown over a link (by its jump id); asked once each time the
  // pointer reaches another link.
  std::function<QString(int jumpId)> OnLinkHint;

  bool WantTabs = false;             // Tab inserts a tab item
  bool CtrlJumps = false;            // links jump on Ctrl+click only
  bool DblClickSelectsWord = true;
  // Alt+X typing of characters by their code: asked on each press, so it
  // follows the setting that decides it. While it says yes, Alt+X turns the
  // hexadecimal code before the caret ("3a9" or "U+03A9") into its character,
  // and a character that is no such code back into its code.
  std::function<bool()> UnicodeCodeKeys;
  bool ShowPageBreaks = false;       // a dashed line above paragraphs that start a page
  bool ShowCheckpoints = false;      // a small flag where a checkpoint sits
  QPointer<QMenu> PopupMenu;         // shown when OnContextPopup does not handle the request

  // Puts the mirror's caret and selection where the model has them.
  void SyncCaretFromModel();
  // The model's current state, mirrored at once (normally done by the model's Format()).
  void RefreshView();

  void ScrollTo(int y);
  int GetHScrollPos() const;
  int GetVScrollPos() const;
  QPoint ClientToDocument(QPoint clientPos) const;
  // The item under a point of the viewport; strict: only when the point lies
  // on the item itself, else the nearest caret position.
  bool GetItemAt(QPoint clientPos, TCustomRVData*& data, int& itemNo, int& offs, bool strict);
  // Where an inline object is drawn, in viewport coordinates (empty for text).
  QRect ItemRect(const TCustomRVData* data, int itemNo) const;

  // Clipboard through the editor's own operations (formats in richviewedit.h),
  // with the view brought up to date afterwards.
  void Copy();
  void CopyDef();
  bool CutDef();
  bool Paste();
  bool PasteRVF();
  bool PasteText();
  bool PasteBitmap();
  QMimeData* SelectionMimeData(bool allFormats) const;
  // Inserts clipboard or dropped data at the caret: the stored form, else a
  // picture, else text. False when nothing could be inserted.
  bool InsertMimeData(const QMimeData* source);

  // The control chosen by a click (its resize handles show when it is resizable).
  TRVControl* SelectedControl() const;
  // What the pointer rests on is told again (its hint and OnRVMouseMove),
  // for a link whose target changed under a pointer that did not move.
  void RefreshHover();

  void SetLiveSpelling(TRVLiveSpelling* spelling) { FSpelling = spelling; }
  TRVLiveSpelling* LiveSpelling() const { return FSpelling; }

 signals:
  void caretMoved();
  void documentChanged();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void ModelUpdated();
  void FitTables();
  void MirrorCursorChanged();
  void SyncIfDirty();
  // Runs an editing operation and brings the view up to date.
  bool Edit(const std::function<bool()>& operation);
  bool DeleteNextOrPrevious(bool forward, bool word);
  bool InsertParagraphBreakWithMarker();
  bool ToggleUnicodeCode();
  bool Refuse();
  // Object (picture, control, marker) at a viewport point.
  bool ObjectAt(QPoint clientPos, TCustomRVData*& data, int& itemNo) const;
  int JumpIdAt(QPoint clientPos);
  void UpdateHover(QPoint clientPos);
  // Ends the choice of a control; the handles drawn around it are painted over.
  void DeselectControl();
  int HandleAt(QPoint clientPos) const;
  QRect SelectedControlRect() const;
  void PaintParagraphBorders(QPainter& p);
  void PaintMarks(QPainter& p);
  void ApplyBackground();

  TCustomRichViewEdit& FEdit;
  // Null once the editor is destroyed: an owner may free the editor before
  // the view (both children of one dialog, freed in the order they were
  // made), and the view must then leave the editor's memory alone.
  QPointer<TCustomRichViewEdit> FEditAlive;
  QTextDocument* FDoc;
  std::unique_ptr<TRVMirror> FMirror;
  TRVObjectHandler* FHandler;
  TRVLiveSpelling* FSpelling = nullptr;
  bool FSyncing = false;
  bool FCaretDirty = false;
  // The model caret the mirror last agreed with; a difference means other
  // code moved it.
  TRVPosition FSyncedAnchor, FSyncedCaret;
  int FLastStyleNo = -1;
  int FHoverJump = -1;
  QString FHoverLinkHint;
  // Where the pointer last moved over the viewport; none once it left.
  std::optional<QPoint> FHoverPos;
  quint64 FSelectedControl = 0;
  int FResizeHandle = -1;
  QRect FResizeRect;
  QPoint FPressPos;
  bool FDragPending = false;
};

// The widget of a visible editor.
TRichViewEditWidget* CreateView(TCustomRichViewEdit& edit, QWidget* parent);

}  // namespace zeruzi::rv
