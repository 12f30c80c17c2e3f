// db_fixture.h
//
// Databases for the data-layer tests, made through the product's own calls: a
// file from the schema script in a temporary folder, and an open connection on it.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zdb::test {

class DbTest : public ::testing::Test {
 protected:
  // A new database from the schema script's sections (default: a new project).
  QString MakeDatabase(const QString& name = QStringLiteral("Project.mdb"),
                       const QStringList& sections = {QStringLiteral("core"), QStringLiteral("seed")}) {
    const QString path = dir.filePath(name);
    CreateDatabaseFromScript(path, SchemaScript(), sections);
    return path;
  }
  // A database holding only the given Jet DDL statements.
  QString MakeDatabaseFrom(const QString& name, const QStringList& statements) {
    const QString path = dir.filePath(name);
    CreateDatabaseFromScript(path, QStringLiteral("-- @section x\n") + statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n"),
                             {QStringLiteral("x")});
    return path;
  }
  TADOConnection& OpenProject(const QStringList& sections = {QStringLiteral("core"), QStringLiteral("seed")}) {
    db.Open(MakeDatabase(QStringLiteral("Project.mdb"), sections));
    return db;
  }
  std::unique_ptr<TADODataSet> DataSet(const QString& text, const QString& name = QStringLiteral("ds"),
                                       bool open = true) {
    auto ds = std::make_unique<TADODataSet>(nullptr, name);
    ds->SetConnection(&db);
    ds->SetCommandText(text);
    if (open) ds->Open();
    return ds;
  }

  QTemporaryDir dir;
  TADOConnection db{nullptr, QStringLiteral("db")};
};

}  // namespace zdb::test
