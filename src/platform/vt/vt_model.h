// vt_model.h
//
// The headless tree: nodes with their records, structure changes, walking in
// pre-order, stable sorting with a comparator that may fail, check states and
// copying. It is a QAbstractItemModel so a TVTree (vt_tree.h) can show it, but
// it needs no widget: compiles and tools walk it without a window. Filling a
// tree from a data set is in vt_dbfill.h.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace zeruzi {

// Thrown with the exact texts the callers log ("Target node cannot be a child
// node of the node to be moved.").
class EPlatformError : public std::runtime_error {
 public:
  explicit EPlatformError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The record of every navigation tree node. The byte fields (TrRevision,
// ContextString, HelpID) hold their text as UTF-8; 8-bit output converts it
// with the code-page helpers where it is written.
struct TDBVTData {
  int32_t TableID = 0;
  int32_t ReferencedProject = 0;
  QString Title;
  QByteArray TrRevision;
  QString OriginalTitle;
  QString ExtraText;  // status number as text, keyword, translated keyword or string id
  int32_t PageKind = 0;  // 0 heading, 1 topic, 2 other
  bool Revised = false;
  int32_t ImageIndex = 0;
  QByteArray ContextString;
  QByteArray HelpID;
  bool ExcludeHtmlHelp = false, ExcludeWinHelp = false, ExcludeWebsiteHelp = false, ExcludePrintable = false,
       ExcludeRTF = false, ExcludePDF = false, ExcludePocketPC = false, ExcludeEBook = false,
       ExcludeWxWidgets = false;
  bool Completed = false;
  bool EditableHeading = false;
  QString& Keyword() { return ExtraText; }
  int32_t& PageType() { return PageKind; }
};
using TNodeData = TDBVTData;

enum class TCheckType { None, CheckBox, TriStateCheckBox, RadioButton };
enum class TCheckState { Unchecked, Checked, Mixed };
enum class TAttachMode { InsertBefore, InsertAfter, AddChildFirst, AddChildLast };
enum class TSortDirection { Ascending, Descending };

class TVTreeModel;

// A node keeps its address for its whole life, so callers may hold pointers
// between events; the model frees it only in DeleteNode and Clear.
class TVNode {
 public:
  TDBVTData Data;
  QVariant Extra;
  TVNode* Parent() const { return parent_; }
  int Index() const { return index_; }
  const std::vector<TVNode*>& Children() const { return children_; }
  bool Expanded() const { return expanded_; }
  TCheckType CheckType() const { return checkType_; }
  TCheckState CheckState() const { return checkState_; }

 private:
  friend class TVTreeModel;
  TVNode* parent_ = nullptr;
  int index_ = 0;
  std::vector<TVNode*> children_;
  bool expanded_ = false;
  TCheckType checkType_ = TCheckType::None;
  TCheckState checkState_ = TCheckState::Unchecked;
};

class TVTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit TVTreeModel(QObject* parent = nullptr);
  ~TVTreeModel() override;

  // Used in log lines ("<Name>CompareNodes exception: …").
  QString Name;
  // Where failures of handlers are reported; lower layers do not log themselves.
  std::function<void(const QString&)> OnLogError;

  // --- structure ---
  TVNode* AddChild(TVNode* parent);  // nullptr: top level; appended
  TVNode* InsertNode(TVNode* target, TAttachMode mode);
  void DeleteNode(TVNode* node);
  void Clear();
  void MoveTo(TVNode* node, TVNode* target, TAttachMode mode);
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

  // --- walking: pre-order over every node, collapsed ones included ---
  TVNode* GetFirst() const;
  TVNode* GetNext(TVNode* node) const;
  TVNode* GetPrevious(TVNode* node) const;
  TVNode* GetLast() const;
  TVNode* GetFirstChild(TVNode* node) const;
  TVNode* GetLastChild(TVNode* node) const;
  TVNode* GetNextSibling(TVNode* node) const;
  TVNode* GetPreviousSibling(TVNode* node) const;
  int GetNodeLevel(TVNode* node) const;
  bool HasChildren(TVNode* node) const { return node && !node->children_.empty(); }
  int ChildCount(TVNode* node) const;
  int TotalCount() const { return totalCount_; }
  int RootNodeCount() const { return int(roots_.size()); }
  const std::vector<TVNode*>& Roots() const { return roots_; }
  void IterateSubtree(TVNode* node, const std::function<void(TVNode*)>& fn);
  TVNode* FindNodeByTableID(int32_t id) const;
  bool IsAncestor(TVNode* ancestor, TVNode* node) const;

  // --- sorting: stable; a failing comparison counts as equal ---
  void Sort(TVNode* parent, int column, TSortDirection dir);
  void SortTree(int column, TSortDirection dir);
  void SetAutoSort(bool on);
  bool AutoSort() const { return autoSort_; }
  int SortColumn() const { return sortColumn_; }
  TSortDirection SortDirection() const { return sortDirection_; }
  void SetSortColumn(int column, TSortDirection dir);

  // --- check boxes (no events: the view raises them for the user's toggles) ---
  void SetCheckType(TVNode* node, TCheckType type);
  void SetCheckState(TVNode* node, TCheckState state);
  // A user's toggle: radio siblings, tri-state descendants and ancestors follow.
  void ApplyUserCheck(TVNode* node, TCheckState state);

  void SetExpandedFlag(TVNode* node, bool expanded);

  // Same shape, order and records.
  void CopyFrom(const TVTreeModel& source);

  void SetColumns(const QStringList& captions);
  const QStringList& Columns() const { return columns_; }

  // Repaint one node's row.
  void NodeChanged(TVNode* node);

  // --- events ---
  std::function<void(TVNode*)> OnInitNode, OnFreeNode;
  std::function<QString(TVNode*, int column)> OnGetText;
  std::function<int(TVNode*, TVNode*, int column)> OnCompareNodes;

  // The text a node shows: OnGetText, or the record's title.
  QString NodeText(TVNode* node, int column) const;

  // --- QAbstractItemModel ---
  TVNode* NodeFromIndex(const QModelIndex& index) const;
  QModelIndex IndexOf(TVNode* node, int column = 0) const;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // A node is about to be freed (DeleteNode, Clear): views drop their pointers.
  void NodeFreeing(TVNode* node);

 private:
  std::vector<TVNode*>& SiblingsOf(TVNode* parent) { return parent ? parent->children_ : roots_; }
  const std::vector<TVNode*>& SiblingsOf(TVNode* parent) const { return parent ? parent->children_ : roots_; }
  static void Renumber(std::vector<TVNode*>& siblings, int from = 0);
  TVNode* NewNode();
  void FreeSubtree(TVNode* node);
  void Attach(TVNode* node, TVNode* parent, int position);
  void Detach(TVNode* node);
  void SortSiblings(std::vector<TVNode*>& siblings, int column, TSortDirection dir);
  void SortRecursive(std::vector<TVNode*>& siblings, int column, TSortDirection dir);
  int SafeCompare(TVNode* a, TVNode* b, int column);
  void BeginRestructure();
  void EndRestructure();
  void LogError(const QString& text) const;
  void UpdateParentCheck(TVNode* node);

  std::vector<TVNode*> roots_;
  int totalCount_ = 0;
  int updateCount_ = 0;
  QStringList columns_;
  bool autoSort_ = false;
  int sortColumn_ = -1;
  TSortDirection sortDirection_ = TSortDirection::Ascending;
  // Persistent indexes kept across a layout change, by node and column.
  QModelIndexList restructureFrom_;
  std::vector<std::pair<TVNode*, int>> restructureNodes_;
};

}  // namespace zeruzi
