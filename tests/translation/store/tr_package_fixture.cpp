// tr_package_fixture.cpp
#include "tr_package_fixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include "platform/db/jettext.h"
#include "platform/sys/files.h"
#include "platform/zip/zip.h"

namespace zeruzi::test {

// Runs every statement on one connection, so an ATTACH early in the list stays in force for those
// after it. A failing statement is recorded as a test failure and the loop goes on; a failed open
// ends only this function, not its caller.
void RawExec(const QString& file, const QStringList& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
  zdb::RegisterJetFunctions(db);
  for (const QString& sql : statements) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
    // SQLite allocates the message, and sqlite3_free accepts null, so the success path needs no
    // check.
    sqlite3_free(error);
  }
  sqlite3_close(db);
}

// Returns an empty array if the file can't be opened, while an empty file still gives a 32-byte
// digest.
QByteArray FileHash(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool BuildRevisionPackage(const TRevisionPackageSpec& spec) {
  const QString& work = spec.workFolder;
  QDir(work).removeRecursively();
  QDir().mkpath(work + QStringLiteral("/img"));
  const QString db = work + QStringLiteral("/Atlas.mdb");
  if (!FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterExport.mdb"), db)) return false;
  // SQLite needs write access to the copy for the inserts below.
  QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
  QStringList statements = {QStringLiteral("ATTACH DATABASE '%1' AS tr").arg(spec.languageDb),
                            QStringLiteral("ATTACH DATABASE '%1' AS proj").arg(spec.projectDb),
                            QStringLiteral("INSERT INTO main.TranslatedProject SELECT * FROM proj.TranslatedProject")};
  // SELECT * matches columns by position, so source and template tables must agree in column count
  // and order.
  for (const char* table : {"TranslatedRevisions", "TranslatedDocumentation", "TranslatedKeys", "TranslatedPopups", "TranslatedStrings",
                            "TranslatedTopics", "TranslatedVariables", "TranslatedWebsite", "TranslatedWindows"})
    statements << QStringLiteral("INSERT INTO main.%1 SELECT * FROM tr.%1").arg(QString::fromLatin1(table));
  // Takes the language from the project row copied above; with no such row, no 1.1 revision is
  // added.
  statements << QStringLiteral("INSERT INTO main.TranslatedRevisions (TrLanguage, TrRevision, Added) "
                               "SELECT TrLanguage, '1.1', '2026-12-01T00:00:00.000' FROM main.TranslatedProject LIMIT 1");
  // Run last, so the changes can alter the copied rows and the 1.1 revision, with tr and proj
  // still attached.
  statements << spec.changes;
  RawExec(db, statements);
  QFile image(work + QStringLiteral("/img/new.png"));
  if (!image.open(QIODevice::WriteOnly)) return false;
  image.write("png");
  image.close();
  TZipBuildSpec images;
  images.namedMembers = {{QStringLiteral("new.png"), image.fileName()}};
  images.archivePath = work + QStringLiteral("/Images.zip");
  if (!BuildZip(images)) return false;
  TZipBuildSpec zip;
  for (const auto& [name, content] : spec.extraMembers) {
    // The list size numbers the files extra0, extra1 and so on, keeping member names out of the
    // disk path.
    QFile extra(work + QStringLiteral("/extra") + QString::number(zip.namedMembers.size()));
    if (!extra.open(QIODevice::WriteOnly)) return false;
    extra.write(content.toUtf8());
    extra.close();
    zip.namedMembers.append({name, extra.fileName()});
  }
  // With two extras the order is database, extras, Images.zip, or else extras, database,
  // Images.zip.
  if (spec.databaseFirst) zip.namedMembers.prepend({QStringLiteral("Atlas.mdb"), db});
  else zip.namedMembers.append({QStringLiteral("Atlas.mdb"), db});
  zip.namedMembers.append({QStringLiteral("Images.zip"), images.archivePath});
  zip.archivePath = spec.zipPath;
  return BuildZip(zip);
}

}  // namespace zeruzi::test
