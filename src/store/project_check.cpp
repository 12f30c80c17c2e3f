// project_check.cpp
#include "store/project_check.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <functional>

#include "app/user_identity.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/schema.h"
#include "store/project_file_rules.h"
#include "store/shared_file_change.h"
#include "platform/sys/profile.h"

namespace zeruzi {

namespace {

// Runs one query and hands each row's columns, as text, to row. An SQL error
// is damage too (a table the program needs is missing or unreadable).
void ForEachRow(sqlite3* db, const char* sql, QStringList& damage, const std::function<void(const QStringList&)>& row) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      QStringList columns;
      for (int i = 0; i < sqlite3_column_count(statement); ++i)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
      row(columns);
    }
  }
  if (rc != SQLITE_DONE) damage << QStringLiteral("database: %1 (while reading: %2)").arg(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(sql));
  sqlite3_finalize(statement);
}

bool HasTable(sqlite3* db, const char* table) {
  sqlite3_stmt* statement = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?", -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
    found = sqlite3_step(statement) == SQLITE_ROW;
  }
  sqlite3_finalize(statement);
  return found;
}

// The tables of a project as the schema script makes them, less those the
// opening creates itself when an older project lacks them.
QStringList RequiredTables() {
  static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+\\[?(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QStringList createdByOpening = {QStringLiteral("PreCompile"), QStringLiteral("Images"),
                                        QStringLiteral("ProjectRegister")};
  QStringList tables;
  for (const QString& statement : zdb::ScriptStatements(zdb::SchemaScript(), {QStringLiteral("core")})) {
    const auto m = create.match(statement);
    if (m.hasMatch() && !createdByOpening.contains(m.captured(1), Qt::CaseInsensitive)) tables << m.captured(1);
  }
  return tables;
}

void CheckStore(sqlite3* db, QStringList& damage) {
  // One finding per line of SQLite's report (a row may hold several lines),
  // so the count printed matches the findings listed.
  ForEachRow(db, "PRAGMA integrity_check", damage, [&](const QStringList& row) {
    if (row.value(0) == QLatin1String("ok")) return;
    for (const QString& line : row.value(0).split(u'\n', Qt::SkipEmptyParts)) {
      const QString finding = line.trimmed();
      if (finding.isEmpty() || finding.startsWith(QLatin1String("*** in database"))) continue;
      damage << QStringLiteral("database: damaged: ") + finding;
    }
  });
  // Every table the program opens or compiles from: without one the project
  // would pass here and then fail to open or to compile.
  for (const QString& table : RequiredTables()) {
    if (!HasTable(db, table.toUtf8().constData())) damage << QStringLiteral("database: the table %1 is missing").arg(table);
  }
  if (!damage.isEmpty()) return;
  // A page is a topic or a popup; both are found by their context string.
  ForEachRow(db,
             "SELECT k.Keyword, k.ContextString FROM KeysTopics k WHERE NOT EXISTS "
             "(SELECT 1 FROM Topics t WHERE t.ContextString = k.ContextString) AND NOT EXISTS "
             "(SELECT 1 FROM Popups p WHERE p.ContextString = k.ContextString) ORDER BY k.ContextString, k.Keyword",
             damage, [&](const QStringList& row) {
               damage << QStringLiteral("orphan keyword: \"%1\" points at the missing page \"%2\"").arg(row[0], row[1]);
             });
  ForEachRow(db,
             "SELECT l.LinkID, l.LinkFromCS, l.LinkToCS FROM Links l WHERE NOT EXISTS "
             "(SELECT 1 FROM Topics t WHERE t.ContextString = l.LinkFromCS) AND NOT EXISTS "
             "(SELECT 1 FROM Popups p WHERE p.ContextString = l.LinkFromCS) ORDER BY l.LinkID",
             damage, [&](const QStringList& row) {
               damage << QStringLiteral("orphan link: link %1 to \"%3\" belongs to the missing page \"%2\"")
                             .arg(row[0], row[1], row[2]);
             });
  // A link to a page of another help file names no page of this project.
  ForEachRow(db,
             "SELECT l.LinkID, l.LinkFromCS, l.LinkToCS FROM Links l WHERE l.LinkType IN ('T', 'P') "
             "AND COALESCE(TRIM(l.HelpFile), '') = '' AND COALESCE(TRIM(l.LinkToCS), '') <> '' AND NOT EXISTS "
             "(SELECT 1 FROM Topics t WHERE t.ContextString = l.LinkToCS) AND NOT EXISTS "
             "(SELECT 1 FROM Popups p WHERE p.ContextString = l.LinkToCS) AND (EXISTS "
             "(SELECT 1 FROM Topics t WHERE t.ContextString = l.LinkFromCS) OR EXISTS "
             "(SELECT 1 FROM Popups p WHERE p.ContextString = l.LinkFromCS)) ORDER BY l.LinkID",
             damage, [&](const QStringList& row) {
               damage << QStringLiteral("dead link: link %1 on \"%2\" leads to the missing page \"%3\"")
                             .arg(row[0], row[1], row[2]);
             });
  ForEachRow(db,
             "SELECT c.ID, c.Title, c.ParentID FROM Topics c WHERE COALESCE(c.ParentID, 0) <> 0 AND NOT EXISTS "
             "(SELECT 1 FROM Topics p WHERE p.ID = c.ParentID) ORDER BY c.ID",
             damage, [&](const QStringList& row) {
               damage << QStringLiteral("orphan page: page %1 \"%2\" hangs under the missing page %3")
                             .arg(row[0], row[1], row[2]);
             });
}

// The page claims and sign-on slots beside the project.
void CheckSharedFiles(sqlite3* db, const QString& folder, QStringList& damage) {
  QString project;
  ForEachRow(db, "SELECT Project FROM Project LIMIT 1", damage, [&](const QStringList& row) { project = row.value(0); });
  if (project.isEmpty()) return;
  QSet<int> pages;
  ForEachRow(db, "SELECT ID FROM Topics", damage, [&](const QStringList& row) { pages.insert(row[0].toInt()); });

  const QString lockFile = folder + u'/' + project + QStringLiteral(".TopicLocks");
  QFile file(lockFile);
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    const QString name = QFileInfo(lockFile).fileName();
    QString text = SharedFileText(file.readAll());
    text.replace(u'\r', u'\n');
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
      const qsizetype eq = line.indexOf(u'=');
      if (line.trimmed().isEmpty()) continue;
      if (eq <= 0) {
        damage << QStringLiteral("lock file %1: the line \"%2\" is no page claim").arg(name, line);
        continue;
      }
      bool ok = false;
      const int page = line.left(eq).toInt(&ok);
      const QString holder = line.mid(eq + 1).section(u':', 0, 0);
      if (!ok)
        damage << QStringLiteral("lock file %1: the line \"%2\" is no page claim").arg(name, line);
      else if (!pages.contains(page))
        damage << QStringLiteral("stale page lock: %1 claims the missing page %2 for %3").arg(name, QString::number(page), holder);
      else if (IsStaleHolder(holder))
        damage << QStringLiteral("stale page lock: %1 claims page %2 for %3, a program that has ended")
                      .arg(name, QString::number(page), holder);
    }
  }

  const QString settings = folder + u'/' + project + QStringLiteral(".HelpSettings");
  if (QFileInfo::exists(settings)) {
    TIniFileText ini(settings);
    for (int slot = 1; slot <= 10; ++slot) {
      const QString key = QStringLiteral("User%1").arg(slot, 2, 10, QChar(u'0'));
      const QString holder = ini.ReadString(QStringLiteral("Multi-Users"), key, QString());
      if (!holder.isEmpty() && IsStaleHolder(holder))
        damage << QStringLiteral("stale sign-on: %1 slot %2 holds %3, a program that has ended")
                      .arg(QFileInfo(settings).fileName(), key, holder);
    }
  }
}

// A save that a crash or a kill stopped half way leaves its rollback journal
// beside the file, and the file itself may hold part of the save. Any program
// that opens the file for writing rolls the save back first, as SQLite
// itself would; a reader cannot, so it is done here before the check reads.
// A journal still in use by a program that is saving is not hot, and SQLite
// leaves it alone. Returns false, with the reason, when the roll back could
// not be made.
bool RollBackUnfinishedSave(const QString& path, TProjectCheckResult& result) {
  const QString journal = path + QStringLiteral("-journal");
  const QFileInfo before(journal);
  if (!before.exists() || before.size() == 0) return true;
  zdb::TADOConnection writer;
  writer.UseInUseMarker = false;
  try {
    writer.Open(path);
    writer.Close();
  } catch (const zdb::EDatabaseError& e) {
    result.openError =
        QStringLiteral("%1 has the journal %2 of a save that did not finish, and it could not be rolled back (%3). "
                       "Make the file and its folder writable and run the check again, or open the project in "
                       "Zeruzi, which rolls the save back.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(journal), e.Message());
    return false;
  }
  if (!QFileInfo::exists(journal)) {
    result.notes << QStringLiteral("a save that did not finish was rolled back from %1; the project is as its last "
                                   "completed save left it")
                        .arg(QFileInfo(journal).fileName());
  }
  return true;
}

}  // namespace

TProjectCheckResult CheckProject(const QString& projectFile) {
  TProjectCheckResult result;
  const QFileInfo info(projectFile);
  if (info.isFile() && info.size() == 0) {
    result.verdict = TProjectCheckResult::Verdict::CannotOpen;
    result.openError = QStringLiteral("%1 is empty (0 bytes): it holds no project.").arg(info.absoluteFilePath());
    return result;
  }
  if (info.isFile() && !RollBackUnfinishedSave(info.absoluteFilePath(), result)) {
    result.verdict = TProjectCheckResult::Verdict::CannotOpen;
    return result;
  }
  zdb::TADOConnection connection;
  connection.UseInUseMarker = false;  // a reader that changes nothing
  connection.SetReadOnlyMode(true);
  try {
    connection.Open(info.absoluteFilePath());
  } catch (const zdb::EDatabaseError& e) {
    // A file that begins as a database but cannot be read as one is a damaged
    // project (cut short by a full disk or a broken copy), not some other file.
    if (e.code() == zdb::EDatabaseError::Code::NotADatabase && HasDatabaseHeader(info.absoluteFilePath())) {
      result.verdict = TProjectCheckResult::Verdict::Damaged;
      result.damage << QStringLiteral("database: the file is damaged and cannot be read (%1)")
                           .arg(e.SqliteCode() != 0 ? QString::fromUtf8(sqlite3_errstr(e.SqliteCode())) : e.Message());
      return result;
    }
    result.verdict = TProjectCheckResult::Verdict::CannotOpen;
    result.openError = e.Message();
    return result;
  }
  // The list of tables cannot be read from a file cut short within it.
  QStringList schemaError;
  ForEachRow(connection.Handle(), "SELECT count(*) FROM sqlite_schema", schemaError, [](const QStringList&) {});
  if (!schemaError.isEmpty()) {
    result.verdict = TProjectCheckResult::Verdict::Damaged;
    result.damage << QStringLiteral("database: the file is damaged and its tables cannot be read") << schemaError;
    return result;
  }
  if (!HasTable(connection.Handle(), "Project")) {
    result.verdict = TProjectCheckResult::Verdict::CannotOpen;
    result.openError = QStringLiteral("%1 is an SQLite database but no Zeruzi project (it has no Project table).")
                           .arg(info.absoluteFilePath());
    return result;
  }
  CheckStore(connection.Handle(), result.damage);
  CheckSharedFiles(connection.Handle(), info.absolutePath(), result.damage);
  if (const int bytes = ProjectFileNameTooLong(info.absoluteFilePath())) {
    result.damage << QStringLiteral("file name: %1 bytes long, more than the %2 that leave room for the journal "
                                    "a save writes beside it; no save of this project can succeed until it is renamed")
                         .arg(bytes)
                         .arg(LongestProjectFileName(info.absolutePath()));
  }
  connection.Close();
  if (!result.damage.isEmpty()) result.verdict = TProjectCheckResult::Verdict::Damaged;
  return result;
}

}  // namespace zeruzi
