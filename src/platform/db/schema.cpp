// schema.cpp
#include "platform/db/schema.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

// Builds SQLite database files from a script compiled in as a resource. CreateTemplateFile finds a
// template's sections and passes them with the script to CreateDatabaseFromScript, which lets
// ScriptStatements pick the statements and runs them on a ".part" file that is renamed at the end.
// The resource macro cannot be used inside a namespace, hence a separate function ahead of zdb.
static void InitDbResources() { Q_INIT_RESOURCE(platform_db); }

namespace zdb {

QString SchemaScript() {
  // A resource linked in from a static library is not registered by itself, so this must come
  // before the file is opened.
  InitDbResources();
  QFile f(QStringLiteral(":/db/schema.sql"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QStringList ScriptStatements(const QString& script, const QStringList& sections) {
  QStringList out;
  QString section, current;
  const QStringList lines = script.split(u'\n');
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    // The marker is itself a comment line, so it has to be tested before comments are dropped. The
    // 12 is the length of the marker with its trailing blank.
    if (line.startsWith(QLatin1String("-- @section "))) {
      section = line.mid(12).trimmed();
      continue;
    }
    if (line.startsWith(QLatin1String("--")) || line.isEmpty()) continue;
    if (!sections.contains(section)) continue;
    current += raw + u'\n';
    // A statement ends only where a line ends in a semicolon; one in the middle of a line does not
    // split it.
    if (line.endsWith(u';')) {
      current = current.trimmed();
      current.chop(1);
      out << current;
      current.clear();
    }
  }
  // Keeps a last statement that has no semicolon.
  if (!current.trimmed().isEmpty()) out << current.trimmed();
  return out;
}

QList<TemplateFile> TemplateFiles() {
  return {{"MasterDatabase.mdb", {QStringLiteral("core"), QStringLiteral("seed")}},
          {"TrMaster.mdb", {QStringLiteral("translation")}},
          {"MasterExport.mdb", {QStringLiteral("core"), QStringLiteral("translation")}},
          {"MasterImport.mdb", {QStringLiteral("core"), QStringLiteral("translation")}}};
}

void CreateTemplateFile(const QString& dir, const QString& fileName) {
  for (const TemplateFile& t : TemplateFiles())
    if (fileName.compare(QLatin1String(t.fileName), Qt::CaseInsensitive) == 0) {
      QDir().mkpath(dir);
      CreateDatabaseFromScript(QDir(dir).filePath(QLatin1String(t.fileName)), SchemaScript(), t.sections);
      return;
    }
  throw EDatabaseError(EDatabaseError::Code::Generic, QStringLiteral("'%1' is not a template database.").arg(fileName));
}

void CreateDatabaseFromScript(const QString& path, const QString& script, const QStringList& sections) {
  if (QFileInfo::exists(path))
    throw EDatabaseError(EDatabaseError::Code::Generic, QStringLiteral("Database '%1' already exists.").arg(path));
  const QString part = path + QStringLiteral(".part");
  // Clears what an interrupted run may have left under the temporary name.
  QFile::remove(part);
  {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db, QStringLiteral("PRAGMA application_id=%1; PRAGMA user_version=1; PRAGMA journal_mode=DELETE;")
                                .arg(kApplicationId).toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      // The error is built while the handle is still open. SQLite usually supplies a handle even
      // when opening fails, so it is closed on this path too.
      const EDatabaseError err = SqliteError(db, rc, path);
      sqlite3_close_v2(db);
      QFile::remove(part);
      throw err;
    }
    sqlite3_close_v2(db);
  }
  try {
    TADOConnection c(nullptr, QStringLiteral("schema"));
    c.UseInUseMarker = false;
    c.Open(part);
    c.BeginTrans();
    for (const QString& statement : ScriptStatements(script, sections)) {
      try {
        c.Execute(statement);
      } catch (const EDatabaseError& e) {
        // Keeps the error codes and adds the start of the failing statement, so the message shows
        // where the script stopped.
        throw EDatabaseError(e.code(), e.Message() + QStringLiteral(" in: ") + statement.left(200), e.SqliteCode());
      }
    }
    c.CommitTrans();
    c.Close();
  } catch (...) {
    // The connection object is local to the try block and already destroyed when this runs.
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    throw;
  }
  // QFile::rename does not overwrite, so a file that appeared at the path meanwhile is kept and
  // the call fails.
  if (!QFile::rename(part, path)) {
    QFile::remove(part);
    throw EDatabaseError(EDatabaseError::Code::DiskError, msg::DiskError() + QStringLiteral(" (cannot create '%1')").arg(path));
  }
}

}  // namespace zdb
