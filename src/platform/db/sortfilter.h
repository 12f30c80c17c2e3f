// sortfilter.h
//
// The ADO Sort and Filter strings of data sets: parsing into keys and an
// expression tree, and evaluating them on stored row values. Text compares with
// the JETTEXT rules; flags by truth.
#pragma once

#include "platform/db/jetsql.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace zdb {

struct SortKey {
  int field;
  bool descending;
};

using FieldResolver = std::function<int(const QString& name)>;   // throws for an unknown field
using KindOf = std::function<FieldKind(int field)>;

QVector<SortKey> ParseSortString(const QString& sort, const FieldResolver& resolve);

// <0, 0, >0; Null sorts first.
int CompareStored(const QVariant& a, const QVariant& b, FieldKind kind);

struct FilterNode;
std::shared_ptr<FilterNode> ParseFilterString(const QString& filter, const FieldResolver& resolve, const KindOf& kind);
bool EvaluateFilter(const FilterNode& node, const QVector<QVariant>& values);

}  // namespace zdb
