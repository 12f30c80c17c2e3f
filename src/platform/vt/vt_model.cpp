// vt_model.cpp
//
// TVTreeModel: node storage, walking, sorting and checks. Structure changes made
// inside BeginUpdate/EndUpdate raise no per-row signals; the outer EndUpdate
// resets the model once, which is what makes filling 10,000 nodes cheap.
#include "platform/vt/vt_model.h"

#include <algorithm>

namespace zeruzi {

// Stores a tree of heap nodes and presents it to Qt views, with each index carrying its node
// pointer. Structure changes go through Attach and Detach, which keep the sibling lists, parent
// links and index_ in step; the walks and the Qt index functions rely on that. Outside an update,
// inserts and removals signal their rows, while moves and sorts run between BeginRestructure and
// EndRestructure so persistent indexes follow their nodes. Inside an update these signals are held
// back and the closing EndUpdate ends one model reset. Handler exceptions derived from
// std::exception are logged and replaced by a neutral result.
TVTreeModel::TVTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TVTreeModel::~TVTreeModel() {
  for (TVNode* n : roots_) FreeSubtree(n);
}

void TVTreeModel::LogError(const QString& text) const {
  if (OnLogError) OnLogError(text);
}

// Keeps index_ equal to the position in the list. Siblings before from have not moved, so they are
// skipped.
void TVTreeModel::Renumber(std::vector<TVNode*>& siblings, int from) {
  for (int i = from; i < int(siblings.size()); ++i) siblings[size_t(i)]->index_ = i;
}

TVNode* TVTreeModel::NewNode() {
  auto* node = new TVNode;
  ++totalCount_;
  return node;
}

void TVTreeModel::FreeSubtree(TVNode* node) {
  // Children first, as the free-node handlers expect.
  for (TVNode* c : node->children_) FreeSubtree(c);
  node->children_.clear();
  // Both notifications come before the delete, so a handler can still read the node's record, but
  // its child list is already empty.
  emit NodeFreeing(node);
  if (OnFreeNode) {
    try {
      OnFreeNode(node);
    } catch (const std::exception& e) {
      LogError(Name + QStringLiteral("FreeNode exception: ") + QString::fromUtf8(e.what()));
    }
  }
  --totalCount_;
  delete node;
}

void TVTreeModel::Attach(TVNode* node, TVNode* parent, int position) {
  auto& siblings = SiblingsOf(parent);
  position = std::clamp(position, 0, int(siblings.size()));
  siblings.insert(siblings.begin() + position, node);
  node->parent_ = parent;
  // This also gives the new node its own index_, since it stands at position.
  Renumber(siblings, position);
}

// Unlinks without freeing: the caller must then Attach the node or free it, as no sibling list
// holds it any more.
void TVTreeModel::Detach(TVNode* node) {
  auto& siblings = SiblingsOf(node->parent_);
  const int at = node->index_;
  siblings.erase(siblings.begin() + at);
  Renumber(siblings, at);
  node->parent_ = nullptr;
}

TVNode* TVTreeModel::AddChild(TVNode* parent) {
  auto& siblings = SiblingsOf(parent);
  const int row = int(siblings.size());
  // Qt wants the begin call before the list changes and the end call after it, with the row the
  // node will take.
  if (!Updating()) beginInsertRows(IndexOf(parent), row, row);
  TVNode* node = NewNode();
  Attach(node, parent, row);
  if (!Updating()) endInsertRows();
  if (OnInitNode) {
    try {
      OnInitNode(node);
    } catch (const std::exception& e) {
      LogError(Name + QStringLiteral("InitNode exception: ") + QString::fromUtf8(e.what()));
    }
  }
  // Runs after OnInitNode because the comparison may read what that handler fills in. During an
  // update the sort is left to EndUpdate.
  if (autoSort_ && !Updating() && sortColumn_ >= 0) Sort(parent, sortColumn_, sortDirection_);
  return node;
}

TVNode* TVTreeModel::InsertNode(TVNode* target, TAttachMode mode) {
  // Without a target there is no sibling to stand beside, so any mode appends at the top level.
  if (!target || mode == TAttachMode::AddChildLast) return AddChild(target);
  TVNode* parent = mode == TAttachMode::AddChildFirst ? target : target->parent_;
  // Row 0 stands for AddChildFirst; the two sibling modes replace it. With auto sort on, the sort
  // below may still move the node elsewhere.
  int row = 0;
  if (mode == TAttachMode::InsertBefore) row = target->index_;
  if (mode == TAttachMode::InsertAfter) row = target->index_ + 1;
  if (!Updating()) beginInsertRows(IndexOf(parent), row, row);
  TVNode* node = NewNode();
  Attach(node, parent, row);
  if (!Updating()) endInsertRows();
  if (OnInitNode) {
    try {
      OnInitNode(node);
    } catch (const std::exception& e) {
      LogError(Name + QStringLiteral("InitNode exception: ") + QString::fromUtf8(e.what()));
    }
  }
  if (autoSort_ && !Updating() && sortColumn_ >= 0) Sort(parent, sortColumn_, sortDirection_);
  return node;
}

void TVTreeModel::DeleteNode(TVNode* node) {
  if (!node) return;
  // Read once so that the begin and end calls pair up even if a free handler changes the update
  // count.
  const bool signal = !Updating();
  // The parent and row must be read before Detach, which clears parent_.
  if (signal) beginRemoveRows(IndexOf(node->parent_), node->index_, node->index_);
  Detach(node);
  FreeSubtree(node);
  if (signal) endRemoveRows();
}

void TVTreeModel::Clear() {
  const bool signal = !Updating();
  if (signal) beginResetModel();
  std::vector<TVNode*> old;
  // The list is emptied first, so a free handler that walks the tree finds no roots instead of
  // nodes already deleted.
  old.swap(roots_);
  for (TVNode* n : old) FreeSubtree(n);
  if (signal) endResetModel();
}

// A node is not its own ancestor; callers that must rule that out compare the two themselves.
bool TVTreeModel::IsAncestor(TVNode* ancestor, TVNode* node) const {
  for (TVNode* p = node ? node->parent_ : nullptr; p; p = p->parent_) {
    if (p == ancestor) return true;
  }
  return false;
}

void TVTreeModel::MoveTo(TVNode* node, TVNode* target, TAttachMode mode) {
  if (!node || !target) return;
  // Checked before anything is unlinked, so the tree is unchanged when this throws. Moving a node
  // below itself would cut the whole branch off from the roots.
  if (target == node || IsAncestor(node, target)) {
    throw EPlatformError(QStringLiteral("Target node cannot be a child node of the node to be moved."));
  }
  const bool signal = !Updating();
  if (signal) BeginRestructure();
  // Must precede the reads of target->index_, because Detach renumbers the siblings. Moving A
  // after C in A, B, C leaves B=0, C=1, so A goes in at 2 and the order is B, C, A.
  Detach(node);
  switch (mode) {
    case TAttachMode::InsertBefore:
      Attach(node, target->parent_, target->index_);
      break;
    case TAttachMode::InsertAfter:
      Attach(node, target->parent_, target->index_ + 1);
      break;
    case TAttachMode::AddChildFirst:
      Attach(node, target, 0);
      break;
    case TAttachMode::AddChildLast:
      Attach(node, target, int(target->children_.size()));
      break;
  }
  if (signal) EndRestructure();
}

// Calls nest: only the first one opens the reset, and each needs its own EndUpdate.
void TVTreeModel::BeginUpdate() {
  if (updateCount_++ == 0) beginResetModel();
}

void TVTreeModel::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ > 0) return;
  // Sorting happens before the reset ends, so views first see the rows in their final order.
  if (autoSort_ && sortColumn_ >= 0) SortRecursive(roots_, sortColumn_, sortDirection_);
  endResetModel();
}

// --- walking ---

TVNode* TVTreeModel::GetFirst() const { return roots_.empty() ? nullptr : roots_.front(); }

// Depth-first order: first child, else the next sibling of the node or of its nearest ancestor
// that has one. With roots A and D and A's children B and C, the node after C is D: C has no next
// sibling, so the loop climbs to A.
TVNode* TVTreeModel::GetNext(TVNode* node) const {
  if (!node) return nullptr;
  if (!node->children_.empty()) return node->children_.front();
  for (TVNode* n = node; n; n = n->parent_) {
    const auto& siblings = SiblingsOf(n->parent_);
    if (n->index_ + 1 < int(siblings.size())) return siblings[size_t(n->index_ + 1)];
  }
  return nullptr;
}

// The reverse of GetNext: a first child steps back to its parent, any other node to the deepest
// last descendant of its previous sibling.
TVNode* TVTreeModel::GetPrevious(TVNode* node) const {
  if (!node) return nullptr;
  if (node->index_ == 0) return node->parent_;
  TVNode* n = SiblingsOf(node->parent_)[size_t(node->index_ - 1)];
  while (!n->children_.empty()) n = n->children_.back();
  return n;
}

TVNode* TVTreeModel::GetLast() const {
  if (roots_.empty()) return nullptr;
  TVNode* n = roots_.back();
  while (!n->children_.empty()) n = n->children_.back();
  return n;
}

TVNode* TVTreeModel::GetFirstChild(TVNode* node) const {
  const auto& c = SiblingsOf(node);
  return c.empty() ? nullptr : c.front();
}

TVNode* TVTreeModel::GetLastChild(TVNode* node) const {
  const auto& c = SiblingsOf(node);
  return c.empty() ? nullptr : c.back();
}

TVNode* TVTreeModel::GetNextSibling(TVNode* node) const {
  if (!node) return nullptr;
  const auto& s = SiblingsOf(node->parent_);
  return node->index_ + 1 < int(s.size()) ? s[size_t(node->index_ + 1)] : nullptr;
}

TVNode* TVTreeModel::GetPreviousSibling(TVNode* node) const {
  if (!node || node->index_ == 0) return nullptr;
  return SiblingsOf(node->parent_)[size_t(node->index_ - 1)];
}

// Top-level nodes are level 0, and so is null.
int TVTreeModel::GetNodeLevel(TVNode* node) const {
  int level = 0;
  for (TVNode* p = node ? node->parent_ : nullptr; p; p = p->parent_) ++level;
  return level;
}

int TVTreeModel::ChildCount(TVNode* node) const { return int(SiblingsOf(node).size()); }

void TVTreeModel::IterateSubtree(TVNode* node, const std::function<void(TVNode*)>& fn) {
  if (!node) {
    // The whole tree. The callback may rewrite records but not the structure.
    for (TVNode* n = GetFirst(); n; n = GetNext(n)) fn(n);
    return;
  }
  fn(node);
  for (TVNode* c : node->children_) IterateSubtree(c, fn);
}

// A linear walk in GetNext order; when an id occurs twice, the earlier node is returned.
TVNode* TVTreeModel::FindNodeByTableID(int32_t id) const {
  for (TVNode* n = GetFirst(); n; n = GetNext(n)) {
    if (n->Data.TableID == id) return n;
  }
  return nullptr;
}

// --- sorting ---

int TVTreeModel::SafeCompare(TVNode* a, TVNode* b, int column) {
  if (!OnCompareNodes) return QString::compare(NodeText(a, column), NodeText(b, column), Qt::CaseInsensitive);
  try {
    return OnCompareNodes(a, b, column);
  } catch (const std::exception& e) {
    LogError(Name + QStringLiteral("CompareNodes exception: ") + QString::fromUtf8(e.what()));
    // A failed comparison counts as a tie, which leaves the two nodes in their present order.
    return 0;
  }
}

void TVTreeModel::SortSiblings(std::vector<TVNode*>& siblings, int column, TSortDirection dir) {
  // Our own bottom-up merge sort: stable, and it stays in bounds whatever the
  // comparator answers, which std::sort does not promise.
  const size_t n = siblings.size();
  if (n < 2) return;
  std::vector<TVNode*> a(siblings), b(n);
  // Descending flips the comparison instead of reversing the result, so ties keep their order in
  // both directions.
  const int sign = dir == TSortDirection::Ascending ? 1 : -1;
  // Each pass merges neighbouring sorted runs of width nodes from a into b. Ascending 3, 1, 2
  // becomes 1, 3, 2 at width 1 and 1, 2, 3 at width 2.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping to n handles a short last run: with n = 5, width = 2 and lo = 4, mid and hi are
      // both 5, so the right run is empty and the last node is just copied.
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Take from the right run only when strictly smaller: ties keep their order.
        if (sign * SafeCompare(a[j], a[i], column) < 0) {
          b[k++] = a[j++];
        } else {
          b[k++] = a[i++];
        }
      }
      while (i < mid) b[k++] = a[i++];
      while (j < hi) b[k++] = a[j++];
    }
    // The merged pass becomes the input of the next one, so a holds the result when the loop ends.
    a.swap(b);
  }
  siblings = std::move(a);
  Renumber(siblings);
}

void TVTreeModel::SortRecursive(std::vector<TVNode*>& siblings, int column, TSortDirection dir) {
  SortSiblings(siblings, column, dir);
  for (TVNode* n : siblings) SortRecursive(n->children_, column, dir);
}

void TVTreeModel::BeginRestructure() {
  // Emitted before the list is read, because views and proxy models may create persistent indexes
  // in response to it.
  emit layoutAboutToBeChanged();
  restructureFrom_ = persistentIndexList();
  restructureNodes_.clear();
  restructureNodes_.reserve(size_t(restructureFrom_.size()));
  // Node pointers are kept because rows are about to change while the nodes themselves stay alive.
  // The list runs parallel to restructureFrom_.
  for (const QModelIndex& i : std::as_const(restructureFrom_)) restructureNodes_.emplace_back(NodeFromIndex(i), i.column());
}

void TVTreeModel::EndRestructure() {
  QModelIndexList to;
  to.reserve(restructureFrom_.size());
  for (const auto& [node, column] : restructureNodes_) to.append(node ? IndexOf(node, column) : QModelIndex());
  // Must come before layoutChanged, so that listeners find their persistent indexes already
  // pointing at the new rows.
  changePersistentIndexList(restructureFrom_, to);
  restructureFrom_.clear();
  restructureNodes_.clear();
  emit layoutChanged();
}

// Orders one level only, the direct children of parent; SortTree goes through all levels.
void TVTreeModel::Sort(TVNode* parent, int column, TSortDirection dir) {
  const bool signal = !Updating();
  if (signal) BeginRestructure();
  SortSiblings(SiblingsOf(parent), column, dir);
  if (signal) EndRestructure();
}

void TVTreeModel::SortTree(int column, TSortDirection dir) {
  const bool signal = !Updating();
  if (signal) BeginRestructure();
  SortRecursive(roots_, column, dir);
  if (signal) EndRestructure();
}

// Turning it on sorts at once if a column is set; turning it off leaves the present order.
void TVTreeModel::SetAutoSort(bool on) {
  autoSort_ = on;
  if (on && sortColumn_ >= 0) SortTree(sortColumn_, sortDirection_);
}

void TVTreeModel::SetSortColumn(int column, TSortDirection dir) {
  sortColumn_ = column;
  sortDirection_ = dir;
  if (autoSort_ && column >= 0) SortTree(column, dir);
  // With no columns the last section would be -1, which is not a valid range for the signal.
  if (!Updating() && !columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

// --- checks ---

void TVTreeModel::SetCheckType(TVNode* node, TCheckType type) {
  if (!node) return;
  node->checkType_ = type;
  NodeChanged(node);
}

// Sets this node alone; radio siblings, children and parents follow only through ApplyUserCheck.
void TVTreeModel::SetCheckState(TVNode* node, TCheckState state) {
  if (!node) return;
  node->checkState_ = state;
  NodeChanged(node);
}

// Climbs to the root, deriving each state from the direct children, so lower levels must be
// settled first. Checked plus Unchecked gives Mixed, and one Mixed child clears both flags and
// makes its parent Mixed too.
void TVTreeModel::UpdateParentCheck(TVNode* node) {
  for (TVNode* p = node->parent_; p; p = p->parent_) {
    bool all = true, none = true;
    for (TVNode* c : p->children_) {
      all = all && c->checkState_ == TCheckState::Checked;
      none = none && c->checkState_ == TCheckState::Unchecked;
    }
    p->checkState_ = all ? TCheckState::Checked : none ? TCheckState::Unchecked : TCheckState::Mixed;
    NodeChanged(p);
  }
}

void TVTreeModel::ApplyUserCheck(TVNode* node, TCheckState state) {
  if (!node) return;
  node->checkState_ = state;
  // Only checking a radio button clears the others, and only siblings of the same check type are
  // touched.
  if (node->checkType_ == TCheckType::RadioButton && state == TCheckState::Checked) {
    for (TVNode* s : SiblingsOf(node->parent_)) {
      if (s != node && s->checkType_ == TCheckType::RadioButton) {
        s->checkState_ = TCheckState::Unchecked;
        NodeChanged(s);
      }
    }
  }
  if (node->checkType_ == TCheckType::TriStateCheckBox) {
    // The subtree takes the state before the parents are recomputed from it.
    IterateSubtree(node, [&](TVNode* n) {
      n->checkState_ = state;
      NodeChanged(n);
    });
    UpdateParentCheck(node);
  }
  NodeChanged(node);
}

void TVTreeModel::SetExpandedFlag(TVNode* node, bool expanded) {
  if (node) node->expanded_ = expanded;
}

// --- copying ---

void TVTreeModel::CopyFrom(const TVTreeModel& source) {
  // The update turns the clear and the copy into one reset; if auto sort is on here, EndUpdate
  // then applies this tree's own sort order.
  BeginUpdate();
  Clear();
  // Held in a std::function so that the lambda can call itself for the children.
  std::function<void(const TVNode*, TVNode*)> copy = [&](const TVNode* from, TVNode* toParent) {
    // OnInitNode is not called for copied nodes; their contents come from the source node.
    TVNode* n = NewNode();
    Attach(n, toParent, int(SiblingsOf(toParent).size()));
    n->Data = from->Data;
    n->Extra = from->Extra;
    n->expanded_ = from->expanded_;
    n->checkType_ = from->checkType_;
    n->checkState_ = from->checkState_;
    for (const TVNode* c : from->children_) copy(c, n);
  };
  for (const TVNode* r : source.roots_) copy(r, nullptr);
  EndUpdate();
}

void TVTreeModel::SetColumns(const QStringList& captions) {
  beginResetModel();
  columns_ = captions;
  endResetModel();
}

// Silent during an update, where the closing reset makes views read everything again.
void TVTreeModel::NodeChanged(TVNode* node) {
  if (!node || Updating()) return;
  // A model without captions still has one column, as in columnCount, so the last column is never
  // below 0.
  const int last = std::max(1, int(columns_.size())) - 1;
  emit dataChanged(IndexOf(node, 0), IndexOf(node, last));
}

QString TVTreeModel::NodeText(TVNode* node, int column) const {
  if (!node) return {};
  if (!OnGetText) return node->Data.Title;
  try {
    return OnGetText(node, column);
  } catch (const std::exception& e) {
    LogError(Name + QStringLiteral("GetText exception: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

// --- QAbstractItemModel ---

TVNode* TVTreeModel::NodeFromIndex(const QModelIndex& index) const {
  // The pointer is the one createIndex stored, so an index must not be used after its node is
  // deleted.
  return index.isValid() ? static_cast<TVNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TVTreeModel::IndexOf(TVNode* node, int column) const {
  return node ? createIndex(node->index_, column, node) : QModelIndex();
}

QModelIndex TVTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const auto& s = SiblingsOf(NodeFromIndex(parent));
  // Out-of-range requests get an invalid index before the sibling list is read.
  if (row < 0 || row >= int(s.size()) || column < 0 || column >= columnCount()) return {};
  return createIndex(row, column, s[size_t(row)]);
}

QModelIndex TVTreeModel::parent(const QModelIndex& child) const {
  TVNode* n = NodeFromIndex(child);
  return n ? IndexOf(n->parent_) : QModelIndex();
}

int TVTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt convention only column 0 has children; otherwise each cell of a row would appear to own
  // the same subtree.
  if (parent.isValid() && parent.column() != 0) return 0;
  return int(SiblingsOf(NodeFromIndex(parent)).size());
}

int TVTreeModel::columnCount(const QModelIndex&) const { return std::max(1, int(columns_.size())); }

QVariant TVTreeModel::data(const QModelIndex& index, int role) const {
  TVNode* n = NodeFromIndex(index);
  if (!n) return {};
  switch (role) {
    case Qt::DisplayRole:
      return NodeText(n, index.column());
    case Qt::CheckStateRole:
      // An empty value makes views draw no check box, unlike Unchecked, which draws an empty one.
      if (index.column() != 0 || n->checkType_ == TCheckType::None) return {};
      return n->checkState_ == TCheckState::Checked   ? Qt::Checked
             : n->checkState_ == TCheckState::Mixed ? Qt::PartiallyChecked
                                                    : Qt::Unchecked;
    default:
      return {};
  }
}

QVariant TVTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
  if (role == Qt::DisplayRole) return columns_[section];
  return {};
}

Qt::ItemFlags TVTreeModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the root, so this allows drops on the empty area of a view.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

}  // namespace zeruzi
