// schema.h
//
// The schema script (resources/db/schema.sql, also compiled in as :/db/schema.sql)
// and the one function that creates database files from it: the template tool at
// build time, the tests' fixtures and the program when a template is missing.
#pragma once

#include <QString>
#include <QStringList>

namespace zdb {

// The script compiled into the program.
QString SchemaScript();

// The statements of the named sections ("core", "translation", "seed"), in order.
QStringList ScriptStatements(const QString& script, const QStringList& sections);

// Creates a new database at `path` (refusing an existing file) holding the
// statements of `sections`, all in one transaction; written under a temporary
// name and renamed, so a failure leaves no file.
void CreateDatabaseFromScript(const QString& path, const QString& script, const QStringList& sections);

// The four template files of the program data folder's Templates/ and their sections.
struct TemplateFile {
  const char* fileName;
  QStringList sections;
};
QList<TemplateFile> TemplateFiles();

// Recreates one template (e.g. "TrMaster.mdb") in `dir` from the compiled-in
// script, for a program data folder that lost it. Throws when the name is not a
// template or the file cannot be made.
void CreateTemplateFile(const QString& dir, const QString& fileName);

// Marks files made from the script.
inline constexpr int kApplicationId = 0x5A52555A;

}  // namespace zdb
