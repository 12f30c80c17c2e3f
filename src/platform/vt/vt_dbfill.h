// vt_dbfill.h
//
// Filling a tree straight from the rows of a data set: each row becomes a node
// under the node of its parent key, whatever order the rows come in. The caller
// fills each node's record from the current row (initNode).
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "platform/vt/vt_model.h"

namespace zdb {
class TDataSet;
}

namespace zeruzi {

struct TDbTreeFields {
  QString KeyFieldName = QStringLiteral("ID");
  QString ParentFieldName = QStringLiteral("ParentID");
  QString ImgIdxFieldName;
  QString ViewFieldName;
};

// The key of the row read last; record fillers compare it with the row they read.
extern int32_t I_DBTREE_LAST_ID;

// Reads ds from First to Eof. A row whose parent is 0, null or its own key is
// top level; a row whose parent is already a node goes under it, after the
// children read before; a row whose parent comes later waits and joins it as
// soon as the parent is read; rows whose parent never comes, or would close a
// cycle, become top-level nodes at the end in read order. One model reset.
void FillTreeFromDataSet(TVTreeModel& tree, zdb::TDataSet& ds, const TDbTreeFields& fields,
                         const std::function<void(TVNode*, zdb::TDataSet&)>& initNode);

}  // namespace zeruzi
