// vt_tree.h
//
// TVTree: the tree view over a TVTreeModel. Every focus move (mouse, keyboard,
// incremental search, code) runs through SetFocusedNode, which raises the
// events in the one order the page panes rely on: the selection is cleared
// (OnChange with no node) while the old node is still focused, OnFocusChanging
// may refuse, then the new node is selected (OnChange) and OnFocusChanged
// follows. Qt's own paths to the current index are shut off by the selection
// model, so nothing bypasses the handshake. Painting of images, colours and
// the drop target are here too; the model knows nothing of widgets.
#pragma once

#include <QColor>
#include <QIcon>
#include <QItemSelectionModel>
#include <QList>
#include <QPoint>
#include <QTreeView>

#include <functional>
#include <memory>

#include "platform/vt/vt_model.h"

class QKeyEvent;

namespace zeruzi {

enum class TImageKind { Normal, Selected, State, Overlay };
enum class TDropMode { None, Above, OnNode, Below };

// The pictures a tree draws by index; -1 draws nothing.
using TImageList = QList<QIcon>;

class TVTree : public QTreeView {
  Q_OBJECT
 public:
  explicit TVTree(QWidget* parent = nullptr, TVTreeModel* model = nullptr);
  ~TVTree() override;
  TVTreeModel& Model() { return *model_; }

  // --- focus and selection (single selection, following the focus) ---
  TVNode* FocusedNode() const { return focused_; }
  int FocusedColumn() const { return focusedColumn_; }
  // The handshake; false when refused (or when another move is running).
  bool SetFocusedNode(TVNode* node, int column = -1, bool byUser = false);
  bool Selected(TVNode* node) const;
  void SetSelected(TVNode* node, bool on);  // silent: no OnChange
  void ClearSelection();                    // silent
  void ScrollIntoView(TVNode* node, bool center = false);
  void SetExpanded(TVNode* node, bool on);
  void FullExpand(TVNode* node = nullptr);
  void FullCollapse(TVNode* node = nullptr);
  void InvalidateNode(TVNode* node);
  TVNode* GetNodeAt(QPoint viewportPos) const;
  QRect GetDisplayRect(TVNode* node, int column, bool textOnly) const;
  // Where a drop at viewportPos would go: the node under it and the quarter of
  // its row (top: Above, bottom: Below, between: OnNode).
  TVNode* DropTargetAt(QPoint viewportPos, TDropMode& mode) const;

  // --- appearance ---
  void SetCheckSupport(bool on);
  bool CheckSupport() const { return checkSupport_; }
  void SetImages(const TImageList* images);
  void SetStateImages(const TImageList* images);
  const TImageList* Images() const { return images_; }
  const TImageList* StateImages() const { return stateImages_; }
  // Whether the node shows a status picture in column (one it has, and not an empty one).
  bool HasStateImage(TVNode* node, int column) const;
  void SetColumnColor(int column, QColor color);
  QColor ColumnColor(int column) const;
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  void SetTreeColors(QColor background, QColor unfocusedSelection);
  void SetGridLines(bool on) { gridLines_ = on; }
  void SetHotTrack(bool on);
  void SetFullRowSelect(bool on) { setAllColumnsShowFocus(on); }
  void SetExtendedFocus(bool on) { extendedFocus_ = on; }
  void SetIncrementalSearch(bool on, int timeoutMs = 2000);
  QString SearchBuffer() const { return searchBuffer_; }
  void SetDragAutomatic(bool on);
  // The user's toggle of a check box: OnChecking, then the state, then OnChecked.
  void ToggleCheck(TVNode* node);

  // --- events ---
  std::function<void(TVNode*, TImageKind, int column, bool& ghosted, int& index)> OnGetImageIndex;
  std::function<void(TVNode*, int column, QColor& textColor)> OnPaintText;
  std::function<void(TVNode*, QColor& background)> OnBeforeItemErase;
  std::function<void(int column, Qt::MouseButton, Qt::KeyboardModifiers)> OnHeaderClick;
  std::function<int(TVNode*, const QString& text)> OnIncrementalSearch;
  std::function<void(TVNode* oldNode, TVNode* newNode, int oldCol, int newCol, bool& allowed)> OnFocusChanging;
  std::function<void(TVNode*)> OnChange;
  std::function<void(TVNode*, int column)> OnFocusChanged;
  std::function<void(TVNode*, TCheckState newState, bool& allowed)> OnChecking;
  std::function<void(TVNode*)> OnChecked, OnDblClick, OnExpanded, OnCollapsed, OnHotChange;
  std::function<bool(TVNode*)> OnDragAllowed;
  std::function<bool(TVNode* target, TDropMode)> OnDragOver;
  std::function<void(TVNode* target, TDropMode, QPoint)> OnDragDrop;
  std::function<QString(TVNode*, int column)> OnGetHint;
  std::function<void(TVNode*, QKeyEvent*)> OnKeyDown;
  std::function<void(QPoint viewportPos)> OnMouseMove;

  // Typed text for the incremental search (what keyPressEvent feeds it).
  void IncrementalSearchKey(const QString& text);

  // Used by the selection model: true while the tree itself changes the
  // current index or the selection.
  bool Internal() const { return internal_ > 0; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  friend class TVTreeDelegate;
  struct InternalChange {
    TVTree* tree;
    explicit InternalChange(TVTree* t) : tree(t) { ++tree->internal_; }
    ~InternalChange() { --tree->internal_; }
  };
  template <typename Fn>
  void Guarded(const char* event, Fn&& fn) const;
  void SelectSilently(TVNode* node);
  void MakeCurrentSilently(TVNode* node, int column);
  void NodeFreeing(TVNode* node);
  void RestoreCurrent();
  int ImageIndex(TVNode* node, TImageKind kind, int column) const;
  bool OnCheckIndicator(const QModelIndex& index, QPoint pos) const;

  TVTreeModel* model_ = nullptr;
  std::unique_ptr<TVTreeModel> ownModel_;
  TVNode* focused_ = nullptr;
  int focusedColumn_ = 0;
  TVNode* selected_ = nullptr;
  TVNode* pendingTarget_ = nullptr;
  int internal_ = 0;
  bool inHandshake_ = false;
  bool checkSupport_ = false;
  bool extendedFocus_ = false;
  bool gridLines_ = false;
  bool dragAutomatic_ = false;
  bool searchOn_ = false;
  int searchTimeout_ = 2000;
  QString searchBuffer_;
  quint32 lastSearchTick_ = 0;
  const TImageList* images_ = nullptr;
  const TImageList* stateImages_ = nullptr;
  QList<QColor> columnColors_;
  QList<Qt::Alignment> columnAlignments_;
  QPoint pressPos_;
  bool pressed_ = false;
  TVNode* hot_ = nullptr;
  TVNode* dropTarget_ = nullptr;
  TDropMode dropMode_ = TDropMode::None;
};

}  // namespace zeruzi
