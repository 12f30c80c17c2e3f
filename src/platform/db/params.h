// params.h
//
// Statement parameters as the ADO objects kept them: a list re-parsed from each
// new command text (typed entries of the same name keep their type), filled by
// name or, for the "clear the list and add one" habit, by position. Values are
// always bound, never written into the SQL text.
#pragma once

#include "platform/db/jetsql.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace zdb {

class TParameter {
 public:
  QString Name;                                  // "" for a parameter added without a name
  FieldKind DataType = FieldKind::Unknown;
  int Size = 0;
  QVariant Value() const { return value_; }
  void SetValue(const QVariant& v) { value_ = v; assigned_ = true; }
  bool Assigned() const { return assigned_; }

 private:
  QVariant value_;
  bool assigned_ = false;
};

class TParameters {
 public:
  int Count() const { return int(items_.size()); }
  TParameter& operator[](int i) { return *items_.at(size_t(i)); }
  TParameter& Items(int i) { return *items_.at(size_t(i)); }
  TParameter& ParamByName(const QString& name);  // throws "Parameter 'X' not found"
  TParameter* FindParam(const QString& name);
  void Clear() { items_.clear(); }
  TParameter& AddParameter();
  TParameter& CreateParameter(const QString& name, FieldKind type, int size, const QVariant& value = {});
  // What setting a command text does: one parameter per distinct :Name in order.
  void ParseSQL(const QString& jetSql);

  // Binds every parameter of `stmt`. Throws "No value given…" for a statement
  // parameter without a matching entry.
  void Bind(sqlite3_stmt* stmt) const;

 private:
  std::vector<std::unique_ptr<TParameter>> items_;
};

// The :Name parameters of a Jet statement, in order of first appearance.
QStringList ParameterNames(const QString& jetSql);

// Binds one value by its type (see TParameters::Bind).
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// One result column of the current row, in stored form (integer, double, text,
// bytes, or null).
QVariant ColumnValue(sqlite3_stmt* stmt, int index);

}  // namespace zdb
