// tool_queries.h
//
// The small SQL helpers the project tools share: a query on the project
// connection with its values bound in order, a single value, and the rows of
// the contents in tree order (parents before children, siblings by
// Sequence), which the word count and the page searches walk when no tree is
// at hand. The tools' own routines are in their files.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace zdb {
class TADOConnection;
class TADOQuery;
}

namespace zeruzi {

// Opens sql with values bound to :A, :B, … in order.
std::unique_ptr<zdb::TADOQuery> ToolQuery(zdb::TADOConnection& db, const QString& sql, const QVariantList& values = {});
// The first column of the first row; an invalid QVariant when there is none.
QVariant ToolScalar(zdb::TADOConnection& db, const QString& sql, const QVariantList& values = {});

// Topic ids in contents order: depth first, siblings by Sequence then ID.
// Pages whose parent is missing come after the tree, by ID.
QList<int> TopicIdsInContentsOrder(zdb::TADOConnection& db);
// Popup ids by Sequence then ID, the popups list's order.
QList<int> PopupIdsInListOrder(zdb::TADOConnection& db);

}  // namespace zeruzi
