// vt_tree.cpp
//
// TVTree: the focus handshake, the guarded selection model, keyboard and mouse
// input, incremental search, drag and drop, and the delegate that draws the
// images and colours the handlers give.
#include "platform/vt/vt_tree.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/ui/application.h"

namespace zeruzi {

namespace {

const QString kNodeMime = QStringLiteral("application/x-zeruzi-vtnode");

// Only the tree may change the current index or the selection: every other
// request (Qt's own reactions to clicks, keys and focus) is dropped, so no
// path reaches another node without the handshake.
class TVSelectionModel : public QItemSelectionModel {
 public:
  TVSelectionModel(QAbstractItemModel* model, TVTree* tree) : QItemSelectionModel(model, tree), tree_(tree) {}
  // A refused request is dropped silently and the old index stays. The tree opens these overrides
  // for its own calls by holding an InternalChange, so new code that moves the current index or
  // the selection must hold one too.
  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
    if (tree_->Internal()) QItemSelectionModel::setCurrentIndex(index, command);
  }
  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
    if (tree_->Internal()) QItemSelectionModel::select(index, command);
  }
  void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
    if (tree_->Internal()) QItemSelectionModel::select(selection, command);
  }
  void clearCurrentIndex() override {
    if (tree_->Internal()) QItemSelectionModel::clearCurrentIndex();
  }

 private:
  TVTree* tree_;
};

}  // namespace

class TVTreeDelegate : public QStyledItemDelegate {
 public:
  explicit TVTreeDelegate(TVTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base class fills the option from the model first. The steps below override parts of it,
    // so this call has to stay ahead of them.
    QStyledItemDelegate::initStyleOption(option, index);
    TVNode* node = tree_->model_->NodeFromIndex(index);
    if (!node) return;
    const int column = index.column();
    const bool selected = tree_->Selected(node);
    const int normal = tree_->ImageIndex(node, selected ? TImageKind::Selected : TImageKind::Normal, column);
    const int state = tree_->ImageIndex(node, TImageKind::State, column);
    const QIcon* normalIcon = tree_->images_ && normal >= 0 && normal < tree_->images_->size()
                                  ? &(*tree_->images_)[normal] : nullptr;
    const QIcon* stateIcon = tree_->HasStateImage(node, column) ? &(*tree_->stateImages_)[state] : nullptr;
    if (normalIcon || stateIcon) {
      // The state image stands left of the normal image.
      const QSize one(16, 16);
      // Both pictures are merged into one decoration, since the option has room for a single icon.
      // The state picture takes 18 pixels, 16 and a gap of 2, so with both the pixmap is 34 wide
      // and the normal picture starts at 18.
      QPixmap both(QSize((normalIcon ? 16 : 0) + (stateIcon ? 18 : 0), 16));
      both.fill(Qt::transparent);
      QPainter p(&both);
      int x = 0;
      if (stateIcon) {
        p.drawPixmap(x, 0, stateIcon->pixmap(one));
        x += 18;
      }
      if (normalIcon) p.drawPixmap(x, 0, normalIcon->pixmap(one));
      p.end();
      option->icon = QIcon(both);
      option->decorationSize = both.size();
      option->features |= QStyleOptionViewItem::HasDecoration;
    }
    QColor text = option->palette.color(QPalette::Text);
    // The handler gets the palette's colour as its starting value, so a handler that leaves it
    // alone keeps the normal text colour.
    if (tree_->OnPaintText) tree_->Guarded("OnPaintText", [&] { tree_->OnPaintText(node, column, text); });
    option->palette.setColor(QPalette::Text, text);
    if (column < tree_->columnAlignments_.size() && tree_->columnAlignments_[column])
      option->displayAlignment = tree_->columnAlignments_[column] | Qt::AlignVCenter;
    // The column's colour is the default and the handler may replace it for one node. An invalid
    // colour means that no background brush is set.
    QColor background = tree_->ColumnColor(column);
    if (tree_->OnBeforeItemErase) tree_->Guarded("OnBeforeItemErase", [&] { tree_->OnBeforeItemErase(node, background); });
    if (background.isValid()) option->backgroundBrush = background;
    // Only nodes without a check type of their own get their box here, and only while check
    // support is on for the whole tree.
    if (column == 0 && tree_->checkSupport_ && node->CheckType() == TCheckType::None) {
      option->features |= QStyleOptionViewItem::HasCheckIndicator;
      option->checkState = node->CheckState() == TCheckState::Checked ? Qt::Checked : Qt::Unchecked;
    }
  }

 private:
  TVTree* tree_;
};

TVTree::TVTree(QWidget* parent, TVTreeModel* model) : QTreeView(parent) {
  if (!model) {
    ownModel_ = std::make_unique<TVTreeModel>();
    model = ownModel_.get();
  }
  model_ = model;
  setModel(model_);
  // setModel has already created a default selection model, and setSelectionModel does not delete
  // the one it replaces. It is therefore remembered first and deleted only once the guarded one is
  // in place.
  QItemSelectionModel* old = selectionModel();
  setSelectionModel(new TVSelectionModel(model_, this));
  delete old;
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new TVTreeDelegate(this));
  setUniformRowHeights(true);
  setHeaderHidden(model_->Columns().isEmpty());
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(true);
  connect(model_, &TVTreeModel::NodeFreeing, this, &TVTree::NodeFreeing);
  // Qt runs slots in the order they were connected. The view and its selection model were
  // connected to the reset above, so they have dropped their state by the time RestoreCurrent puts
  // focus and selection back.
  connect(model_, &QAbstractItemModel::modelReset, this, &TVTree::RestoreCurrent);
  connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
    header()->setSortIndicator(model_->SortColumn(),
                               model_->SortDirection() == TSortDirection::Ascending ? Qt::AscendingOrder
                                                                                     : Qt::DescendingOrder);
  });
  // A sort column of -1, the model's initial value, means unsorted and hides the arrow. Otherwise
  // the arrow copies the model's sort column and direction.
  connect(model_, &QAbstractItemModel::headerDataChanged, this, [this] {
    header()->setSortIndicatorShown(model_->SortColumn() >= 0);
    header()->setSortIndicator(model_->SortColumn(),
                               model_->SortDirection() == TSortDirection::Ascending ? Qt::AscendingOrder
                                                                                     : Qt::DescendingOrder);
  });
  // sectionClicked carries neither button nor modifiers, so the handler is told the left button
  // and the modifier keys are read at this moment.
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (OnHeaderClick) Guarded("OnHeaderClick", [&] { OnHeaderClick(column, Qt::LeftButton, QApplication::keyboardModifiers()); });
  });
  // The flag is stored in the node before the handler runs, so a handler that asks the node sees
  // the new state.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    TVNode* node = model_->NodeFromIndex(index);
    model_->SetExpandedFlag(node, true);
    if (OnExpanded) Guarded("OnExpanded", [&] { OnExpanded(node); });
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    TVNode* node = model_->NodeFromIndex(index);
    model_->SetExpandedFlag(node, false);
    if (OnCollapsed) Guarded("OnCollapsed", [&] { OnCollapsed(node); });
  });
}

TVTree::~TVTree() {
  // The model may outlive the view: its freeing signal must not reach us.
  disconnect(model_, nullptr, this, nullptr);
}

// Runs a handler and turns a std::exception into a log line, so it does not unwind through Qt's
// event code. The caller goes on with whatever its result variables hold, which is why they are
// set to a usable default before each call: a focus handler that throws before refusing counts as
// having allowed the move.
template <typename Fn>
void TVTree::Guarded(const char* event, Fn&& fn) const {
  try {
    fn();
  } catch (const std::exception& e) {
    if (model_->OnLogError) {
      model_->OnLogError(objectName() + u'.' + QString::fromLatin1(event) + QStringLiteral(" exception: ") +
                         QString::fromUtf8(e.what()));
    }
  }
}

// --- focus and selection ---

void TVTree::NodeFreeing(TVNode* node) {
  // The node is still allocated here but about to go, so every pointer this view keeps to it is
  // dropped. SetFocusedNode relies on the pendingTarget_ line to notice that its target was freed
  // while a handler ran.
  if (focused_ == node) focused_ = nullptr;
  if (selected_ == node) selected_ = nullptr;
  if (hot_ == node) hot_ = nullptr;
  if (pendingTarget_ == node) pendingTarget_ = nullptr;
  if (dropTarget_ == node) dropTarget_ = nullptr;
}

void TVTree::RestoreCurrent() {
  setHeaderHidden(model_->Columns().isEmpty());
  // focused_ and selected_ survive a reset because they are node pointers, not indexes. Nodes
  // freed on the way were already set to null by NodeFreeing and are skipped here.
  if (focused_) MakeCurrentSilently(focused_, focusedColumn_);
  if (selected_) SelectSilently(selected_);
}

void TVTree::MakeCurrentSilently(TVNode* node, int column) {
  InternalChange internal(this);
  // Collapsed ancestors are opened first so that the current row can be seen. expand emits the
  // expanded signal, so each one opened this way also updates its flag and reaches OnExpanded.
  for (TVNode* p = node ? node->Parent() : nullptr; p; p = p->Parent()) {
    if (!p->Expanded()) expand(model_->IndexOf(p));
  }
  // NoUpdate moves the current index and leaves the selection as it is; SelectSilently changes
  // that separately. A column of -1 is taken as 0.
  selectionModel()->setCurrentIndex(model_->IndexOf(node, std::max(0, column)), QItemSelectionModel::NoUpdate);
}

// Keeps selected_ and Qt's selection in step and raises no OnChange; callers that owe the handlers
// an event raise it themselves. Null clears the selection.
void TVTree::SelectSilently(TVNode* node) {
  InternalChange internal(this);
  selected_ = node;
  if (node) {
    selectionModel()->select(model_->IndexOf(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    selectionModel()->clearSelection();
  }
}

bool TVTree::Selected(TVNode* node) const { return node && node == selected_; }

void TVTree::SetSelected(TVNode* node, bool on) {
  if (!node) return;
  if (on) {
    SelectSilently(node);
  } else if (selected_ == node) {
    SelectSilently(nullptr);
  }
}

void TVTree::ClearSelection() { SelectSilently(nullptr); }

// Moves the focus if the handlers agree. For another node the order is: clear the selection,
// OnChange with null, OnFocusChanging, then the move, OnChange with the new node and
// OnFocusChanged. The result is false for a null node, a refusal, a target freed on the way or a
// call made from inside another move. A negative column keeps the present one.
bool TVTree::SetFocusedNode(TVNode* node, int column, bool byUser) {
  if (!node) return false;
  if (column < 0) column = focusedColumn_;
  if (node == focused_) {
    // On the node that already has the focus only a column change counts, and only with extended
    // focus. Anything else succeeds at once without raising an event.
    if (column == focusedColumn_ || !extendedFocus_) return true;
    if (inHandshake_) return false;
    inHandshake_ = true;
    bool allowed = true;
    if (OnFocusChanging) Guarded("OnFocusChanging", [&] { OnFocusChanging(node, node, focusedColumn_, column, allowed); });
    if (allowed && focused_ == node) {
      focusedColumn_ = column;
      MakeCurrentSilently(node, column);
      if (OnFocusChanged) Guarded("OnFocusChanged", [&] { OnFocusChanged(node, column); });
    }
    inHandshake_ = false;
    return allowed;
  }
  // A handler that pumps events may let a second move in: it is refused, not queued.
  if (inHandshake_) return false;
  inHandshake_ = true;
  // Clears the flag on each of the returns below. A return that left it set would make every later
  // move be refused.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inHandshake_};

  // Saved before the first handler runs, so OnFocusChanging is told the column from which the move
  // started.
  const int oldColumn = focusedColumn_;
  // A handler on the way may free the target (a reload): NodeFreeing clears it.
  pendingTarget_ = node;
  if (selected_) {
    ClearSelection();
    if (OnChange) Guarded("OnChange", [&] { OnChange(nullptr); });
  }
  // The handler may have freed the node asked for: then nothing moves.
  if (!pendingTarget_) {
    if (focused_ && !selected_) SelectSilently(focused_);
    return false;
  }
  bool allowed = true;
  if (OnFocusChanging) Guarded("OnFocusChanging", [&] { OnFocusChanging(focused_, node, oldColumn, column, allowed); });
  // Read back only after the last handler that can veto, because NodeFreeing may have set it to
  // null meanwhile. From here on target is used and not the node parameter, which may point to
  // freed memory.
  TVNode* target = pendingTarget_;
  pendingTarget_ = nullptr;
  if (!allowed) {
    // The selection was cleared before the question was asked, so a refusal has to select the old
    // node again, unless a handler has selected something itself.
    if (focused_ && !selected_) SelectSilently(focused_);
    viewport()->update();
    return false;
  }
  if (!target) return false;
  focused_ = target;
  focusedColumn_ = column;
  MakeCurrentSilently(target, column);
  SelectSilently(target);
  if (OnChange) Guarded("OnChange", [&] { OnChange(target); });
  // The OnChange handler may have freed the target. OnFocusChanged is raised only if the focus is
  // still on it, and the scroll below uses focused_ for the same reason.
  if (focused_ == target && OnFocusChanged) Guarded("OnFocusChanged", [&] { OnFocusChanged(target, column); });
  if (byUser && focused_) ScrollIntoView(focused_);
  return true;
}

void TVTree::ScrollIntoView(TVNode* node, bool center) {
  if (node) scrollTo(model_->IndexOf(node), center ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

void TVTree::SetExpanded(TVNode* node, bool on) {
  if (!node) return;
  on ? expand(model_->IndexOf(node)) : collapse(model_->IndexOf(node));
  // Qt emits expanded and collapsed only when the state changes. Writing the flag here as well
  // keeps it right when the view was already in the wanted state.
  model_->SetExpandedFlag(node, on);
}

void TVTree::FullExpand(TVNode* node) {
  if (!node) {
    expandAll();
    // expandAll emits no signal for the single nodes, so the flags are written here and OnExpanded
    // is not raised. Nodes without children end up false. The subtree branch below goes through
    // SetExpanded instead, one node at a time.
    for (TVNode* n = model_->GetFirst(); n; n = model_->GetNext(n)) model_->SetExpandedFlag(n, model_->HasChildren(n));
    return;
  }
  model_->IterateSubtree(node, [this](TVNode* n) {
    if (model_->HasChildren(n)) SetExpanded(n, true);
  });
}

void TVTree::FullCollapse(TVNode* node) {
  if (!node) {
    collapseAll();
    for (TVNode* n = model_->GetFirst(); n; n = model_->GetNext(n)) model_->SetExpandedFlag(n, false);
    return;
  }
  model_->IterateSubtree(node, [this](TVNode* n) { SetExpanded(n, false); });
}

void TVTree::InvalidateNode(TVNode* node) { model_->NodeChanged(node); }

TVNode* TVTree::GetNodeAt(QPoint viewportPos) const { return model_->NodeFromIndex(indexAt(viewportPos)); }

QRect TVTree::GetDisplayRect(TVNode* node, int column, bool textOnly) const {
  if (!node) return {};
  QRect r = visualRect(model_->IndexOf(node, column));
  if (textOnly && column == 0) {
    // The text starts after the pictures the delegate draws.
    int skip = 0;
    // These widths have to match what the delegate draws: 18 for a state picture, 20 for a normal
    // one. With both, the text rectangle starts 38 pixels further right.
    if (HasStateImage(node, 0)) skip += 18;
    if (ImageIndex(node, TImageKind::Normal, 0) >= 0 && images_) skip += 20;
    r.setLeft(r.left() + skip);
  }
  return r;
}

TVNode* TVTree::DropTargetAt(QPoint viewportPos, TDropMode& mode) const {
  const QModelIndex index = indexAt(viewportPos);
  TVNode* node = model_->NodeFromIndex(index);
  mode = TDropMode::None;
  if (!node) return nullptr;
  const QRect r = visualRect(index);
  // The top and bottom quarters mean above and below, the middle half means on the node. For a row
  // 20 high at y 100 a quarter is 5: up to 104 is above, 105 to 114 is on the node, and from 115
  // is below. The minimum of 1 keeps both edges reachable in very low rows.
  const int quarter = std::max(1, r.height() / 4);
  if (viewportPos.y() < r.top() + quarter) {
    mode = TDropMode::Above;
  } else if (viewportPos.y() >= r.bottom() - quarter + 1) {
    mode = TDropMode::Below;
  } else {
    mode = TDropMode::OnNode;
  }
  return node;
}

// --- appearance ---

void TVTree::SetCheckSupport(bool on) {
  checkSupport_ = on;
  viewport()->update();
}

void TVTree::SetImages(const TImageList* images) {
  images_ = images;
  setIconSize(QSize(40, 16));
  viewport()->update();
}

bool TVTree::HasStateImage(TVNode* node, int column) const {
  // A status without a picture takes no room: a gap there would draw the
  // entry as if it stood one level deeper.
  const int state = ImageIndex(node, TImageKind::State, column);
  return stateImages_ && state >= 0 && state < stateImages_->size() && !(*stateImages_)[state].isNull();
}

void TVTree::SetStateImages(const TImageList* images) {
  stateImages_ = images;
  viewport()->update();
}

void TVTree::SetColumnColor(int column, QColor color) {
  // The list grows on demand up to the column asked for. Columns filled in on the way get an
  // invalid colour, which the delegate treats as no colour of their own.
  if (column < 0) return;
  while (columnColors_.size() <= column) columnColors_.append(QColor());
  columnColors_[column] = color;
  viewport()->update();
}

// Columns filled in while the list grows get an empty alignment, and for those the delegate keeps
// the one it already had.
void TVTree::SetColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0) return;
  while (columnAlignments_.size() <= column) columnAlignments_.append(Qt::Alignment());
  columnAlignments_[column] = alignment;
  viewport()->update();
}

QColor TVTree::ColumnColor(int column) const {
  return column >= 0 && column < columnColors_.size() ? columnColors_[column] : QColor();
}

void TVTree::SetTreeColors(QColor background, QColor unfocusedSelection) {
  QPalette p = palette();
  p.setColor(QPalette::Base, background);
  p.setColor(QPalette::Inactive, QPalette::Highlight, unfocusedSelection);
  setPalette(p);
}

void TVTree::SetDragAutomatic(bool on) {
  dragAutomatic_ = on;
  setAcceptDrops(on);
  viewport()->setAcceptDrops(on);
}

void TVTree::SetHotTrack(bool on) {
  setMouseTracking(on);
  viewport()->setMouseTracking(on);
}

void TVTree::SetIncrementalSearch(bool on, int timeoutMs) {
  searchOn_ = on;
  searchTimeout_ = timeoutMs;
}

// Gives -1, no picture, when there is no handler or it throws before setting the index. The number
// is not checked against a list here, so callers test it before using it.
int TVTree::ImageIndex(TVNode* node, TImageKind kind, int column) const {
  int index = -1;
  bool ghosted = false;
  if (OnGetImageIndex) Guarded("OnGetImageIndex", [&] { OnGetImageIndex(node, kind, column, ghosted, index); });
  return index;
}

void TVTree::ToggleCheck(TVNode* node) {
  if (!node) return;
  const bool plain = node->CheckType() == TCheckType::None;
  if (plain && !checkSupport_) return;
  // A mixed box becomes checked, as an unchecked one does; only a checked box is cleared.
  const TCheckState next = node->CheckState() == TCheckState::Checked ? TCheckState::Unchecked : TCheckState::Checked;
  bool allowed = true;
  if (OnChecking) Guarded("OnChecking", [&] { OnChecking(node, next, allowed); });
  if (!allowed) return;
  // A plain node changes alone. A node with a check type goes through ApplyUserCheck, so that
  // related boxes follow.
  if (plain) {
    model_->SetCheckState(node, next);
  } else {
    model_->ApplyUserCheck(node, next);
  }
  if (OnChecked) Guarded("OnChecked", [&] { OnChecked(node); });
}

// --- incremental search ---

void TVTree::IncrementalSearchKey(const QString& text) {
  const quint32 now = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 10 it
  // gives 16. After a longer pause than the timeout, the key starts a new search text.
  if (now - lastSearchTick_ > quint32(searchTimeout_)) searchBuffer_.clear();
  lastSearchTick_ = now;
  if (text == QStringLiteral("\b")) {
    searchBuffer_.chop(1);
  } else {
    searchBuffer_ += text;
  }
  if (searchBuffer_.isEmpty()) return;
  const int total = model_->TotalCount();
  // The search begins at the focused node itself, so typing more letters stays on it as long as it
  // still matches.
  TVNode* start = focused_ ? focused_ : model_->GetFirst();
  TVNode* n = start;
  for (int i = 0; n && i < total; ++i) {
    // Zero means a match, so the initial 1 makes a handler that throws count as no match and the
    // search goes on.
    int result = 1;
    if (OnIncrementalSearch) {
      Guarded("OnIncrementalSearch", [&] { result = OnIncrementalSearch(n, searchBuffer_); });
    } else {
      const QString nodeText = model_->NodeText(n, focusedColumn_);
      const int len = int(std::min(nodeText.size(), searchBuffer_.size()));
      result = QString::compare(nodeText.left(len), searchBuffer_.left(len), Qt::CaseInsensitive);
    }
    if (result == 0) {
      if (n != focused_) SetFocusedNode(n, -1, true);
      return;
    }
    // Wraps from the last node to the first. The count of nodes ends the loop after one full round
    // when nothing matches, leaving the focus where it was.
    n = model_->GetNext(n);
    if (!n) n = model_->GetFirst();
  }
}

// --- input ---

bool TVTree::OnCheckIndicator(const QModelIndex& index, QPoint pos) const {
  if (index.column() != 0) return false;
  TVNode* node = model_->NodeFromIndex(index);
  if (!node || (node->CheckType() == TCheckType::None && !checkSupport_)) return false;
  const QRect r = visualRect(index);
  // The box is taken to be the first 20 pixels of the cell: with a left edge at 40, x from 40 to
  // 59 hits it.
  return pos.x() >= r.left() && pos.x() < r.left() + 20;
}

// The base class is not called, so expanding, checking and moving the focus are all done here. The
// order matters: the expand button and the check box return early, so neither moves the focus nor
// prepares a drag.
void TVTree::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  setFocus(Qt::MouseFocusReason);
  if (!index.isValid()) return;
  TVNode* node = model_->NodeFromIndex(index);
  if (index.column() == 0 && pos.x() < visualRect(index).left()) {
    // The expand button and the indent: no focus move.
    if (model_->HasChildren(node)) SetExpanded(node, !isExpanded(index));
    return;
  }
  if (OnCheckIndicator(index, pos)) {
    ToggleCheck(node);
    return;
  }
  // Without extended focus the clicked column is passed as -1, which leaves the focused column as
  // it is.
  SetFocusedNode(node, extendedFocus_ ? index.column() : -1, true);
  pressed_ = event->button() == Qt::LeftButton;
  pressPos_ = pos;
}

void TVTree::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (OnMouseMove) Guarded("OnMouseMove", [&] { OnMouseMove(pos); });
  TVNode* hot = GetNodeAt(pos);
  // The handler hears only of changes, not of each move within a row. Null is passed when the
  // mouse leaves the last row it was over.
  if (hot != hot_) {
    hot_ = hot;
    if (OnHotChange) Guarded("OnHotChange", [&] { OnHotChange(hot); });
  }
  if (!pressed_ || !dragAutomatic_ || !(event->buttons() & Qt::LeftButton) || !focused_) return;
  // The distance is the sum of both directions: 6 right and 4 down count as 10. Below Qt's
  // threshold the press may still be a plain click.
  if ((pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
  // Cleared before the handler and the drag run, so further moves with the same press cannot start
  // a second drag, even after a refusal.
  pressed_ = false;
  bool allowed = true;
  if (OnDragAllowed) Guarded("OnDragAllowed", [&] { allowed = OnDragAllowed(focused_); });
  if (!allowed) return;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kNodeMime, QByteArray::number(focused_->Data.TableID));
  drag->setMimeData(mime);
  drag->exec(Qt::MoveAction);
}

void TVTree::mouseReleaseEvent(QMouseEvent*) { pressed_ = false; }

void TVTree::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  TVNode* node = model_->NodeFromIndex(index);
  // A double click on the expand button or the indent is not one on the node, just as in
  // mousePressEvent.
  if (node && index.column() == 0 && event->position().x() < visualRect(index).left()) return;
  if (node && OnDblClick) Guarded("OnDblClick", [&] { OnDblClick(node); });
}

void TVTree::keyPressEvent(QKeyEvent* event) {
  CursorAction action;
  bool navigation = true;
  switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    // The action is set only so that it has a value; it is not used when navigation is false.
    default: navigation = false; action = MoveNext; break;
  }
  if (navigation && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // A navigation key ends the search, so the next letter starts a new text and Space can toggle
    // a check box again.
    searchBuffer_.clear();
    QModelIndex target;
    {
      // moveCursor may expand or collapse (Left/Right) but never moves the focus.
      InternalChange internal(this);
      // Qt only works out the target here. The move itself goes through SetFocusedNode below, so
      // that the handlers are asked.
      target = moveCursor(action, event->modifiers());
    }
    // With nothing focused and no target from Qt, the first navigation key goes to the first node.
    if (!focused_ && !target.isValid()) target = model_->IndexOf(model_->GetFirst());
    if (TVNode* node = model_->NodeFromIndex(target)) {
      SetFocusedNode(node, extendedFocus_ ? target.column() : -1, true);
    }
    event->accept();
    return;
  }
  // Once a search text has been started, Space is not a toggle but falls through to the search, so
  // that titles with spaces can be typed.
  if (event->key() == Qt::Key_Space && focused_ && (checkSupport_ || focused_->CheckType() != TCheckType::None) &&
      searchBuffer_.isEmpty()) {
    ToggleCheck(focused_);
    event->accept();
    return;
  }
  const QString text = event->text();
  const bool plainKey = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (searchOn_ && plainKey && event->key() == Qt::Key_Backspace) {
    IncrementalSearchKey(QStringLiteral("\b"));
    event->accept();
    return;
  }
  if (searchOn_ && plainKey && !text.isEmpty() && text.at(0).isPrint()) {
    IncrementalSearchKey(text);
    event->accept();
    return;
  }
  // Reached only by keys that no branch above has used. The event is then ignored, so Qt offers it
  // to the parent widget.
  if (OnKeyDown) Guarded("OnKeyDown", [&] { OnKeyDown(focused_, event); });
  event->ignore();
}

void TVTree::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts only drags that started in this same tree and carry its own format; rows from another
  // tree are refused.
  if (event->source() == this && event->mimeData()->hasFormat(kNodeMime)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVTree::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  TDropMode mode;
  TVNode* target = DropTargetAt(event->position().toPoint(), mode);
  bool accepted = target != nullptr;
  if (accepted && OnDragOver) Guarded("OnDragOver", [&] { accepted = OnDragOver(target, mode); });
  // Remembered for paintEvent, which draws the indicator. A refused target is stored as null, so
  // no mark shows where a drop would not be taken.
  dropTarget_ = accepted ? target : nullptr;
  dropMode_ = mode;
  viewport()->update();
  if (accepted) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVTree::dragLeaveEvent(QDragLeaveEvent* event) {
  dropTarget_ = nullptr;
  viewport()->update();
  event->accept();
}

void TVTree::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  if (!dropTarget_) return;
  // The drop indicator: a line above or below the target row, or a frame round it.
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  // The cell is widened to the edge of the viewport, so the indicator spans the whole row and not
  // just the first column.
  QRect r = visualRect(model_->IndexOf(dropTarget_));
  r.setRight(viewport()->width() - 1);
  if (dropMode_ == TDropMode::Above) {
    painter.drawLine(r.topLeft(), r.topRight());
  } else if (dropMode_ == TDropMode::Below) {
    painter.drawLine(r.bottomLeft(), r.bottomRight());
  } else if (dropMode_ == TDropMode::OnNode) {
    painter.drawRect(r.adjusted(1, 1, -1, -1));
  }
}

void TVTree::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  TDropMode mode;
  const QPoint pos = event->position().toPoint();
  TVNode* target = DropTargetAt(pos, mode);
  // Cleared before the handler runs, so the indicator is gone even if the handler repaints the
  // tree or frees the target.
  dropTarget_ = nullptr;
  viewport()->update();
  // The view moves nothing itself: the handler moves and writes the rows.
  if (OnDragDrop) Guarded("OnDragDrop", [&] { OnDragDrop(target, mode, pos); });
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TVTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  if (!gridLines_) return;
  painter->save();
  painter->setPen(QColor(0xE0, 0xE0, 0xE0));
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  for (int c = 0; c < header()->count(); ++c) {
    // The last pixel inside the section: one that starts at 100 and is 50 wide gets its line at
    // 149. Taking the viewport position keeps the lines on the columns when the tree is scrolled
    // sideways.
    const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
    painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
  }
  painter->restore();
}

}  // namespace zeruzi
