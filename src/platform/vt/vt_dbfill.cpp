// vt_dbfill.cpp
//
// The tree is built from detached nodes: every row gets its node (and its
// record) while it is the current row, and the links are made as parents
// appear, so a child read before its parent still lands under it.
#include "platform/vt/vt_dbfill.h"

#include <QHash>

#include <vector>

#include "platform/db/dataset.h"

namespace zeruzi {

int32_t I_DBTREE_LAST_ID = 0;

void FillTreeFromDataSet(TVTreeModel& tree, zdb::TDataSet& ds, const TDbTreeFields& fields,
                         const std::function<void(TVNode*, zdb::TDataSet&)>& initNode) {
  tree.BeginUpdate();
  struct EndAtExit {
    TVTreeModel& t;
    ~EndAtExit() { t.EndUpdate(); }
  } endAtExit{tree};
  tree.Clear();
  if (!ds.Active()) return;

  zdb::TField& keyField = ds.FieldByName(fields.KeyFieldName);
  zdb::TField& parentField = ds.FieldByName(fields.ParentFieldName);
  QHash<qint64, TVNode*> byKey;
  QHash<qint64, std::vector<TVNode*>> waiting;  // parent key -> children read before it
  std::vector<TVNode*> readOrder;
  QHash<TVNode*, bool> attached;

  // Nodes are made at the top level while their row is current (so the record
  // is filled from it) and moved under their parent once the link is known;
  // MoveTo keeps the records and raises nothing inside the update.
  ds.First();
  while (!ds.Eof()) {
    const qint64 key = keyField.AsLargeInt();
    I_DBTREE_LAST_ID = int32_t(key);
    const bool noParent = parentField.IsNull();
    const qint64 parentKey = noParent ? 0 : parentField.AsLargeInt();
    TVNode* node = tree.AddChild(nullptr);
    if (initNode) initNode(node, ds);
    readOrder.push_back(node);
    if (!byKey.contains(key)) byKey.insert(key, node);

    if (!(parentKey == 0 || parentKey == key)) {
      if (TVNode* parent = byKey.value(parentKey, nullptr); parent && parent != node) {
        tree.MoveTo(node, parent, TAttachMode::AddChildLast);
        attached.insert(node, true);
      } else {
        waiting[parentKey].push_back(node);
      }
    } else {
      attached.insert(node, true);
    }
    // Children that waited for this row join it now, in read order, unless the
    // link would make the node its own ancestor.
    if (byKey.value(key) == node) {
      if (auto it = waiting.find(key); it != waiting.end()) {
        std::vector<TVNode*> children = std::move(it.value());
        waiting.erase(it);
        for (TVNode* child : children) {
          if (child == node || tree.IsAncestor(child, node)) continue;  // a cycle: stays an orphan
          tree.MoveTo(child, node, TAttachMode::AddChildLast);
          attached.insert(child, true);
        }
      }
    }
    ds.Next();
  }

  // Orphans go to the end of the top level in read order; attached top-level
  // rows keep their read order before them.
  std::vector<TVNode*> orphans;
  for (TVNode* n : readOrder) {
    if (!attached.value(n, false)) orphans.push_back(n);
  }
  for (TVNode* n : orphans) {
    TVNode* last = tree.GetLastChild(nullptr);
    if (n->Parent() || n == last) continue;
    tree.MoveTo(n, last, TAttachMode::InsertAfter);
  }
}

}  // namespace zeruzi
