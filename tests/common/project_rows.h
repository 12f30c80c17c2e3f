// project_rows.h
//
// Reading and writing a project file's rows straight through its own
// connection, for fixtures that prepare a project before the program opens it
// or look at what the program wrote after it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace zeruzi::test {

// Runs one statement on the project file at path.
inline void ExecOnProject(const QString& path, const QString& sql, const QVariantList& values = {}) {
  zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
  db.Open(path);
  db.Execute(sql, values);
  db.Close();
}

// The first field of the first row sql gives; an invalid value when none.
inline QVariant ValueFromProject(const QString& path, const QString& sql) {
  zdb::TADOConnection db(nullptr, QStringLiteral("fixtureValue"));
  db.Open(path);
  zdb::TADODataSet rows(nullptr, QStringLiteral("fixtureRows"));
  rows.SetConnection(&db);
  rows.SetCommandText(sql);
  rows.Open();
  const QVariant value = rows.Eof() ? QVariant() : rows.Fields(0).Value();
  rows.Close();
  db.Close();
  return value;
}

// Every row sql gives, its fields as text joined by "|".
inline QStringList RowsFromProject(const QString& path, const QString& sql) {
  zdb::TADOConnection db(nullptr, QStringLiteral("fixtureRowsOf"));
  db.Open(path);
  zdb::TADODataSet rows(nullptr, QStringLiteral("fixtureRows"));
  rows.SetConnection(&db);
  rows.SetCommandText(sql);
  rows.Open();
  QStringList values;
  for (; !rows.Eof(); rows.Next()) {
    QStringList fields;
    for (int i = 0; i < rows.FieldCount(); ++i) fields << rows.Fields(i).AsString();
    values << fields.join(u'|');
  }
  return values;
}

}  // namespace zeruzi::test
