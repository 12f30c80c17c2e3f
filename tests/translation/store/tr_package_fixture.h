// tr_package_fixture.h
//
// What the translation store tests share: a revision package made from the
// program's own export template and a language as it stands (with the
// statements of a case applied to the package's copy), a file's hash to show
// that a database did not change, and statements run with ATTACH allowed.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zeruzi::test {

// Runs statements on a database file on a connection of its own.
void RawExec(const QString& file, const QStringList& statements);

// The SHA-256 of a file's bytes ("" when it cannot be read).
QByteArray FileHash(const QString& file);

struct TRevisionPackageSpec {
  QString projectDb;    // holds the language's TranslatedProject row
  QString languageDb;   // the language's tables
  QString workFolder;   // scratch folder, emptied first
  QString zipPath;      // where TrRevision.zip is written
  QStringList changes;  // statements on the package's database
  QList<std::pair<QString, QString>> extraMembers{};   // name, content
  bool databaseFirst = true;
};

// Writes the package; its database holds the language's rows, a revision
// "1.1" and the changes, and an Images.zip with "new.png". False on failure.
bool BuildRevisionPackage(const TRevisionPackageSpec& spec);

}  // namespace zeruzi::test
