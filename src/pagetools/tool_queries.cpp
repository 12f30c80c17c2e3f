// tool_queries.cpp
#include "pagetools/tool_queries.h"

#include <QHash>
#include <QSet>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/params.h"

namespace zeruzi {

// Runs the shared SQL helpers and turns the Topics and Popups rows into ordered ID lists.
// ToolQuery builds each query: connection and SQL text go in first, then the values are bound by
// letter, so {5, 9} becomes A=5 and B=9, and the query comes back open and owned by the caller.
// The other functions go through it and read their columns by position, so the order of columns in
// each select matters.
std::unique_ptr<zdb::TADOQuery> ToolQuery(zdb::TADOConnection& db, const QString& sql, const QVariantList& values) {
  auto q = std::make_unique<zdb::TADOQuery>(nullptr, QStringLiteral("qTools"));
  q->SetConnection(&db);
  q->SetCommandText(sql);
  for (int i = 0; i < values.size(); ++i) q->Parameters().ParamByName(QString(QChar(u'A' + i))).SetValue(values[i]);
  q->Open();
  return q;
}

QVariant ToolScalar(zdb::TADOConnection& db, const QString& sql, const QVariantList& values) {
  auto q = ToolQuery(db, sql, values);
  if (q->IsEmpty()) return {};
  return q->Fields(0).Value();
}

QList<int> TopicIdsInContentsOrder(zdb::TADOConnection& db) {
  auto rows = ToolQuery(db, QStringLiteral("select ID, ParentID from Topics order by Sequence, ID"));
  QHash<int, QList<int>> children;
  QList<int> all;
  QSet<int> ids;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int id = rows->Fields(0).AsInteger();
    children[rows->Fields(1).AsInteger()] << id;
    all << id;
    ids.insert(id);
  }
  QList<int> order;
  QSet<int> placed;
  // Iterative depth-first walk: a cycle of parents cannot loop for ever.
  QList<int> stack;
  const QList<int> roots = children.value(0);
  // The stack gives back what went on last, so siblings are pushed in reverse: roots 3, 8 are
  // pushed as 8, 3 and taken as 3, 8.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack << *it;
  while (!stack.isEmpty()) {
    const int id = stack.takeLast();
    if (placed.contains(id)) continue;
    placed.insert(id);
    order << id;
    const QList<int> kids = children.value(id);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack << *it;
  }
  // Topics that the walk from parent 0 never reached are still listed, once each.
  for (const int id : all)
    if (!placed.contains(id)) order << id;
  return order;
}

QList<int> PopupIdsInListOrder(zdb::TADOConnection& db) {
  QList<int> order;
  auto rows = ToolQuery(db, QStringLiteral("select ID from Popups order by Sequence, ID"));
  for (rows->First(); !rows->Eof(); rows->Next()) order << rows->Fields(0).AsInteger();
  return order;
}

}  // namespace zeruzi
