// connection.cpp
//
// Opening rules: the layer never creates a database file here (only the schema
// script does); a Jet file is refused by its header before SQLite sees it; every
// handle is defensive (no triggers, no views, no untrusted schema functions, no
// double-quoted strings), journals with a rollback journal and syncs fully, so a
// crash leaves the last committed state.
#include "platform/db/connection.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/jettext.h"
#include "platform/db/params.h"
#include "platform/sys/platform_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace zdb {
namespace {

// Keeps one SQLite handle behind a connection and runs Jet-style SQL on it. A statement's text is
// first translated with the help of the table descriptions, then prepared through a statement
// cache, then stepped by Run or ForEachRow. Table descriptions and translations stay good while
// SQLite's schema version stands still; row snapshots depend on the connection's write counter and
// on commits by others. Open has to succeed before anything that needs the handle, and Close gives
// back statements, caches and the in-use marker before the handle goes. The free functions at the
// end test the marker, build connection strings, and compact or back up a database.
constexpr int kCacheLimit = 256;

// Splits a Jet connection string: items on ";" outside double quotes, key=value.
QHash<QString, QString> ParseConnectionString(const QString& s) {
  QHash<QString, QString> out;
  QString item;
  bool quoted = false;
  QList<QString> items;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"') {
      // Inside quotes a doubled quote stands for one: "a""b" yields a"b. The extra step skips the
      // second quote, which would otherwise end the quoted part.
      if (quoted && i + 1 < s.size() && s[i + 1] == u'"') { item += u'"'; ++i; continue; }
      quoted = !quoted;
      continue;
    }
    if (c == u';' && !quoted) { items << item; item.clear(); continue; }
    item += c;
  }
  // The last item has no ";" behind it, so it is added after the loop; an unclosed quote also ends
  // here.
  items << item;
  for (const QString& it : items) {
    const qsizetype eq = it.indexOf(u'=');
    if (eq < 0) continue;
    // The split is at the first "=", so a value may contain more of them. Keys are compared in
    // lower case, and of two items with the same key the later one wins.
    out.insert(it.left(eq).trimmed().toLower(), it.mid(eq + 1).trimmed());
  }
  return out;
}

// Compares the 15 bytes from offset 4 with the two engine signatures. A file that is too short or
// cannot be opened gives false, which leaves the error to the later SQLite open.
bool LooksLikeJet(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(20);
  return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

void Check(sqlite3* db, int rc, const QString& context = {}) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw SqliteError(db, rc, context);
}

// Puts a cached statement back to rest on every way out, exceptions included. The cache owns the
// statement, so it is not finalized here; left un-reset after a row, it would keep its read
// transaction open.
struct ScopedReset {
  sqlite3_stmt* s;
  ~ScopedReset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

void ConfigureHandle(sqlite3* db) {
  int ignored = 0;
  // With extended codes the primary code sits in the low byte, which is why the error mapping in
  // Open masks with 0xff.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &ignored);
  // A limit of 0 makes every ATTACH fail. CompactDatabase has to raise it again for its own
  // handle.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  RegisterJetFunctions(db);
}

}  // namespace

TADOConnection::TADOConnection(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

// An exception must not leave a destructor, since that would end the program, so a failing Close
// is logged instead. Data sets still attached afterwards are told that the connection is gone.
TADOConnection::~TADOConnection() {
  try {
    Close();
  } catch (const std::exception& e) {
    zeruzi::PlatformLogError(QStringLiteral("closing %1: %2").arg(Name(), QString::fromUtf8(e.what())));
  }
  for (TDataSet* ds : dataSets_) ds->ConnectionDestroyed();
}

// Takes effect at the next Open. Just the data source and the mode are read from the string; a
// missing mode, or one other than "Read" such as "ReadWrite", means read-write.
void TADOConnection::SetConnectionString(const QString& s) {
  connectionString_ = s;
  const auto items = ParseConnectionString(s);
  path_ = items.value(QStringLiteral("data source"));
  readOnly_ = items.value(QStringLiteral("mode")).compare(QStringLiteral("Read"), Qt::CaseInsensitive) == 0;
}

// Sets the path directly rather than by parsing the string it builds, so the read-only setting
// stays as it was.
void TADOConnection::SetDatabasePath(const QString& path) {
  path_ = path;
  connectionString_ = JetConnectionString(path);
}

// Kept for later when the connection is closed; Open applies it to the new handle.
void TADOConnection::SetBusyTimeout(int ms) {
  busyTimeout_ = ms;
  if (db_) sqlite3_busy_timeout(db_, ms);
}

void TADOConnection::Open(const QString& path) {
  SetDatabasePath(path);
  Open();
}

// On an open connection this is a reopen: Close runs first, which closes the data sets and rolls
// back an open transaction.
void TADOConnection::Open() {
  if (db_) Close();
  if (path_.isEmpty()) throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("Missing Connection or ConnectionString"));
  const QFileInfo fi(path_);
  if (!fi.exists() || !fi.isFile()) throw EDatabaseError(EDatabaseError::Code::FileNotFound, msg::FileNotFound(path_));
  if (!fi.isReadable()) throw EDatabaseError(EDatabaseError::Code::ExclusiveOrDenied, msg::Exclusive(path_));
  if (LooksLikeJet(path_)) throw EDatabaseError(EDatabaseError::Code::OlderEngine, msg::OlderEngine());
  // NOMUTEX means SQLite does not guard the handle itself, so two threads must not use this
  // connection at the same time.
  const int flags = (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
  // The new handle stays local until every check has passed; a failure on the way closes it and
  // leaves the connection closed.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(path_).constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The error is built before the handle is closed, because SQLite keeps the message in the
    // handle. The mask finds the primary code: 526 (CANTOPEN_ISDIR) & 0xff is 14, CANTOPEN.
    const EDatabaseError err = (rc & 0xff) == SQLITE_CANTOPEN
                                   ? EDatabaseError(EDatabaseError::Code::ExclusiveOrDenied, msg::Exclusive(path_), rc)
                                   : SqliteError(db, rc, path_);
    sqlite3_close_v2(db);
    throw err;
  }
  ConfigureHandle(db);
  sqlite3_busy_timeout(db, busyTimeout_);
  // Reading the schema proves the file is a database; a lock held elsewhere shows here too.
  const auto pragma = [&](const char* sql) {
    char* err = nullptr;
    const int r = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    return r;
  };
  rc = pragma("PRAGMA schema_version");
  if (rc == SQLITE_OK) rc = pragma("PRAGMA trusted_schema=OFF");
  // Skipped for a read-only handle, since leaving WAL mode has to write to the file.
  if (rc == SQLITE_OK && !readOnly_) rc = pragma("PRAGMA journal_mode=DELETE");
  if (rc == SQLITE_OK) rc = pragma("PRAGMA synchronous=FULL");
  // AlterColumn drops and rebuilds a table; with foreign keys enforced, SQLite would first delete
  // the table's rows and act on the rows that refer to them.
  if (rc == SQLITE_OK) rc = pragma("PRAGMA foreign_keys=OFF");
  if (rc == SQLITE_OK) rc = pragma("PRAGMA temp_store=MEMORY");
  // A negative size counts KiB instead of pages, so this is about 16 MB whatever the page size.
  if (rc == SQLITE_OK) rc = pragma("PRAGMA cache_size=-16000");
  if (rc != SQLITE_OK) {
    // For example 517 (BUSY_SNAPSHOT) & 0xff is 5, BUSY, and is reported as a file in use; a file
    // that is no database or is damaged gets its own message.
    const int primary = rc & 0xff;
    EDatabaseError err = (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
                             ? EDatabaseError(EDatabaseError::Code::ExclusiveOrDenied, msg::Exclusive(path_), rc)
                         : (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
                             ? EDatabaseError(EDatabaseError::Code::NotADatabase, msg::Unrecognized(path_), rc)
                             : SqliteError(db, rc, path_);
    sqlite3_close_v2(db);
    throw err;
  }
  {
    sqlite3_stmt* s = nullptr;
    // A different id is logged and the file still opens. When the prepare fails, s stays null and
    // finalizing it does nothing.
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_column_int(s, 0) != 0x5A52555A)
      zeruzi::PlatformLogMessage(QStringLiteral("%1: %2 was not made from the program's schema script").arg(Name(), path_));
    sqlite3_finalize(s);
  }
  db_ = db;
  level_ = 0;
  levelWriteMarks_.clear();
  // -1 matches no answer yet, so the first EnsureSchemaCurrent reads the version even inside a
  // read stretch.
  schemaVersion_ = -1;
  if (UseInUseMarker) AcquireMarker();
}

// Does nothing on a closed connection. Data sets close first, while their statements still exist,
// and the handle goes last.
void TADOConnection::Close() {
  if (!db_) return;
  // Walks a copy of the list, because a data set may detach itself while it closes.
  for (TDataSet* ds : QList<TDataSet*>(dataSets_))
    if (ds->Active()) ds->Close();
  if (level_ > 0) {
    zeruzi::PlatformLogWarning(QStringLiteral("%1: closing with an open transaction, rolled back").arg(Name()));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    level_ = 0;
    levelWriteMarks_.clear();
  }
  // Statements must be finalized before the handle is closed: sqlite3_close_v2 would otherwise
  // keep the database open behind the scenes until the last one is gone.
  for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
  for (sqlite3_stmt* s : std::as_const(retired_)) sqlite3_finalize(s);
  statements_.clear();
  retired_.clear();
  translated_.clear();
  tables_.clear();
  snapshots_.clear();
  ReleaseMarker();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void TADOConnection::CheckOpen() const {
  if (!db_) throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("%1: Connection is closed").arg(Name()));
}

void TADOConnection::ExecSimple(const char* sql) {
  CheckOpen();
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  Check(db_, rc);
}

// The outermost level is a real transaction, inner ones are savepoints: the first call returns 1,
// the second runs SAVEPOINT zdb_1 and returns 2. IMMEDIATE takes the write lock at once, so a
// conflict shows here and not at the first change. The level rises after the SQL succeeded, so a
// failed begin leaves the count alone.
int TADOConnection::BeginTrans() {
  CheckOpen();
  if (level_ == 0) ExecSimple("BEGIN IMMEDIATE");
  else ExecSimple(QStringLiteral("SAVEPOINT zdb_%1").arg(level_).toUtf8().constData());
  ++level_;
  // Remembers the write counter at the start of this level; RollbackTrans hands it to the data
  // sets.
  levelWriteMarks_.append(writeCounter_);
  return level_;
}

void TADOConnection::CommitTrans() {
  if (!db_ || level_ == 0) {
    zeruzi::PlatformLogWarning(QStringLiteral("%1: CommitTrans without a transaction").arg(Name()));
    return;
  }
  // At level 2 this releases zdb_1, the name given when the level went from 1 to 2. Releasing
  // merges the changes into the outer level; they become lasting with the outer COMMIT. If the SQL
  // throws, the level is still counted and can be rolled back.
  if (level_ == 1) ExecSimple("COMMIT");
  else ExecSimple(QStringLiteral("RELEASE zdb_%1").arg(level_ - 1).toUtf8().constData());
  --level_;
  levelWriteMarks_.removeLast();
}

void TADOConnection::RollbackTrans() {
  if (!db_ || level_ == 0) {
    zeruzi::PlatformLogWarning(QStringLiteral("%1: RollbackTrans without a transaction").arg(Name()));
    return;
  }
  const quint64 mark = levelWriteMarks_.takeLast();
  --level_;
  if (level_ == 0) {
    ExecSimple("ROLLBACK");
  } else {
    const QByteArray name = QStringLiteral("zdb_%1").arg(level_).toUtf8();
    // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, so the RELEASE
    // after it is needed to leave the level.
    ExecSimple(("ROLLBACK TO " + name).constData());
    ExecSimple(("RELEASE " + name).constData());
  }
  // The rollback may have undone schema changes, so what was learned about tables and translations
  // inside the scope is dropped.
  schemaVersion_ = -1;
  translated_.clear();
  tables_.clear();
  snapshots_.clear();   // rows read inside the rolled-back scope may be gone
  // The mark tells a data set how far the write counter had come when the undone level began. The
  // list is copied because data sets may attach or detach during the call.
  for (TDataSet* ds : QList<TDataSet*>(dataSets_)) ds->ConnectionRolledBack(mark);
}

void TADOConnection::EnsureSchemaCurrent() {
  CheckOpen();
  // Inside a read stretch one check serves until this connection writes. Resetting schemaVersion_
  // to -1 forces a new check even there; a schema change by another program is noticed after the
  // stretch.
  if (stretchDepth_ > 0 && schemaVersion_ >= 0 && schemaCheckedAt_ == writeCounter_) return;
  schemaCheckedAt_ = writeCounter_;
  // Goes through Prepare and not through Translate or Table, which both call this method and would
  // recurse.
  sqlite3_stmt* s = Prepare(QStringLiteral("PRAGMA schema_version"));
  ScopedReset reset{s};
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) throw SqliteError(db_, rc, path_);
  const int v = sqlite3_column_int(s, 0);
  if (v != schemaVersion_) {
    schemaVersion_ = v;
    tables_.clear();
    translated_.clear();
  }
}

// Looks a table up without regard to case and describes it from SQLite's own schema. The pointer
// leads into tables_, so it must not be kept across a call that may clear that cache. An unknown
// name gives nullptr and is not cached, so a table created later is found.
const TableInfo* TADOConnection::Table(const QString& name) {
  EnsureSchemaCurrent();
  const QString key = name.toLower();
  auto it = tables_.find(key);
  if (it != tables_.end()) return &it.value();
  sqlite3_stmt* s = Prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND name=?1 COLLATE NOCASE"));
  QString realName;
  {
    ScopedReset reset{s};
    const QByteArray n = name.toUtf8();
    // SQLite is told to copy the bytes, since n is destroyed before reset clears the binding.
    sqlite3_bind_text(s, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_ROW) return nullptr;
    realName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  }
  TableInfo info;
  info.name = realName;
  sqlite3_stmt* x = nullptr;
  const QByteArray sql = (QStringLiteral("PRAGMA table_xinfo(") + QuoteName(realName) + u')').toUtf8();
  Check(db_, sqlite3_prepare_v2(db_, sql.constData(), -1, &x, nullptr));
  int intKeys = 0, keys = 0;
  while (sqlite3_step(x) == SQLITE_ROW) {
    ColumnInfo c;
    c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(x, 1)));
    c.declType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(x, 2)));
    c.notNull = sqlite3_column_int(x, 3) != 0;
    c.kind = KindFromDeclType(c.declType, &c.size);
    // Result column 5 is the column's place in the primary key, counted from 1, and 0 for a column
    // outside it.
    if (sqlite3_column_int(x, 5) > 0) {
      ++keys;
      // The exact type matters: in SQLite a single key column declared INTEGER is the rowid
      // itself, while one declared INT is not.
      if (c.declType.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0) {
        ++intKeys;
        c.isKey = true;
      }
    }
    if (sqlite3_column_int(x, 6) != 0) continue;   // generated columns are not fields
    info.columns.append(c);
  }
  sqlite3_finalize(x);
  info.keyColumn = QStringLiteral("rowid");
  // One INTEGER key column replaces rowid as the row's key. A key over two INTEGER columns gives
  // keys 2 and intKeys 2, so rowid stays the key.
  if (keys == 1 && intKeys == 1) {
    for (ColumnInfo& c : info.columns)
      if (c.isKey) {
        info.keyColumn = c.name;
        // The hidden row key still identifies rows, but it is kept out of the field names; a
        // declared key of this form counts as an AutoInc field.
        if (c.name == QLatin1String(kHiddenRowKey)) c.hidden = true;
        else c.kind = FieldKind::AutoInc;
      }
  } else {
    // isKey marks the one column that identifies a row, so parts of a composite key or a text key
    // lose the mark.
    for (ColumnInfo& c : info.columns) c.isKey = false;
  }
  return &tables_.insert(key, info).value();
}

QStringList TADOConnection::GetTableNames() {
  CheckOpen();
  QStringList out;
  // In LIKE a plain "_" matches any character; the escape limits the filter to names that really
  // begin with "sqlite_".
  sqlite3_stmt* s = Prepare(QStringLiteral(
      "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
  ScopedReset reset{s};
  while (sqlite3_step(s) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  return out;
}

QStringList TADOConnection::GetFieldNames(const QString& table) {
  const TableInfo* t = Table(table);
  if (!t) throw EDatabaseError(EDatabaseError::Code::NoSuchTable, msg::NoSuchTable(table));
  return t->VisibleNames();
}

bool TADOConnection::HasTable(const QString& table) { return Table(table) != nullptr; }

bool TADOConnection::HasColumn(const QString& table, const QString& column) {
  const TableInfo* t = Table(table);
  const ColumnInfo* c = t ? t->Column(column) : nullptr;
  // The hidden row key is reported as missing, in line with GetFieldNames, which lists the visible
  // names.
  return c && !c->hidden;
}

// The cache is keyed by the exact text. The schema check comes first because a translation depends
// on the tables it was made for. The result is a copy, so clearing the cache later does not affect
// the caller.
TranslatedStatement TADOConnection::Translate(const QString& jetSql) {
  EnsureSchemaCurrent();
  auto it = translated_.find(jetSql);
  if (it != translated_.end()) return it.value();
  TranslatedStatement st = TranslateJetSql(jetSql, [this](const QString& t) { return Table(t); });
  // Texts with concatenated values ("… WHERE ID = 5") would grow the cache without end.
  if (translated_.size() >= kCacheLimit) translated_.clear();
  translated_.insert(jetSql, st);
  return st;
}

// Statements are shared by text: asking for the same text again resets the statement and drops its
// bindings. A caller that is still stepping through it would start over, so one text must not be
// used in two nested loops.
sqlite3_stmt* TADOConnection::Prepare(const QString& sql, const QString& context) {
  CheckOpen();
  auto it = statements_.find(sql);
  if (it != statements_.end()) {
    sqlite3_reset(it.value());
    sqlite3_clear_bindings(it.value());
    return it.value();
  }
  if (statements_.size() >= kCacheLimit) {
    // A statement handed out moments ago may still be in a caller's hands, so
    // evicted statements live on until the next eviction.
    for (sqlite3_stmt* old : std::as_const(retired_)) sqlite3_finalize(old);
    // The whole batch moves at once, so up to 256 current and 256 retired statements exist
    // together.
    retired_ = statements_.values();
    statements_.clear();
  }
  sqlite3_stmt* s = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, &tail);
  if (rc != SQLITE_OK) throw SqliteError(db_, rc, context);
  // SQLite reports success without a statement when the text is empty or holds nothing but a
  // comment.
  if (!s) throw EDatabaseError(EDatabaseError::Code::Syntax, msg::Syntax());
  // Spaces and semicolons may follow the first statement: "SELECT 1; " passes, "SELECT 1; SELECT
  // 2" is refused. The statement is not in the cache yet, so it is finalized before the throw.
  if (tail && *tail) {
    for (const char* p = tail; *p; ++p)
      if (!isspace(static_cast<unsigned char>(*p)) && *p != ';') {
        sqlite3_finalize(s);
        throw EDatabaseError(EDatabaseError::Code::TrailingText, msg::TrailingText());
      }
  }
  statements_.insert(sql, s);
  return s;
}

// Runs a translated statement to its end, with named parameters, positional values or neither;
// with neither, a statement that expects values is refused.
int TADOConnection::Run(const TranslatedStatement& st, const TParameters* params, const QVariantList* positional) {
  CheckOpen();
  if (st.kind == StatementKind::Noop) return 0;
  if (st.kind == StatementKind::AlterColumn) {
    AlterColumn(st);
    return 0;
  }
  sqlite3_stmt* s = Prepare(st.sql, st.table);
  ScopedReset reset{s};
  if (params) params->Bind(s);
  if (positional) {
    const int n = sqlite3_bind_parameter_count(s);
    // Too few values are refused, extra ones are ignored. SQLite numbers parameters from 1, the
    // list from 0.
    if (positional->size() < n) throw EDatabaseError(EDatabaseError::Code::MissingParameter, msg::MissingParameter());
    for (int i = 0; i < n; ++i) BindValue(s, i + 1, positional->at(i));
  } else if (!params && sqlite3_bind_parameter_count(s) > 0) {
    throw EDatabaseError(EDatabaseError::Code::MissingParameter, msg::MissingParameter());
  }
  int rc;
  // Rows are stepped over and dropped; the loop must reach the end, because an error can still
  // come after the first row.
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {}
  if (rc != SQLITE_DONE) throw SqliteError(db_, rc, st.table);
  if (!sqlite3_stmt_readonly(s)) NoteWrite();
  // Other is included because a statement of unknown kind may change the schema as well.
  const bool ddl = st.kind == StatementKind::CreateTable || st.kind == StatementKind::CreateIndex ||
                   st.kind == StatementKind::AlterAddColumn || st.kind == StatementKind::AddPrimaryKey ||
                   st.kind == StatementKind::Drop || st.kind == StatementKind::Other;
  if (ddl) {
    // Cached statements compiled against the old schema are re-prepared by SQLite
    // itself; only our own caches need dropping.
    schemaVersion_ = -1;
  }
  // SQLite counts the rows of the latest INSERT, UPDATE or DELETE and leaves the count alone for
  // other statements, so the number has a meaning after those three.
  return sqlite3_changes(db_);
}

int TADOConnection::Execute(const QString& jetSql, const QVariantList& positionalValues) {
  const TranslatedStatement st = Translate(jetSql);
  return Run(st, nullptr, &positionalValues);
}

// Streams the rows of a SELECT to the callback without collecting them. The statement stays active
// during each call, so the callback must not run the same text again.
void TADOConnection::ForEachRow(const QString& jetSql, const QVariantList& positionalValues,
                                const std::function<void(const QVector<QVariant>& row)>& onRow) {
  CheckOpen();
  const TranslatedStatement st = Translate(jetSql);
  if (st.kind != StatementKind::Select) {
    throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("CommandText does not return a result set"));
  }
  sqlite3_stmt* s = Prepare(st.sql, st.table);
  ScopedReset reset{s};
  const int n = sqlite3_bind_parameter_count(s);
  if (positionalValues.size() < n) throw EDatabaseError(EDatabaseError::Code::MissingParameter, msg::MissingParameter());
  for (int i = 0; i < n; ++i) BindValue(s, i + 1, positionalValues.at(i));
  // An updatable statement reads the row's key first; it is not one of the asked columns.
  const int offset = st.updatable ? 1 : 0;
  // An updatable statement with 4 result columns gives rows of 3 values, read from index 1 on.
  const int columns = sqlite3_column_count(s) - offset;
  QVector<QVariant> row(columns);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i) row[i] = ColumnValue(s, i + offset);
    // The same vector is refilled for each row; a callback that wants to keep one must copy it.
    onRow(row);
  }
  if (rc != SQLITE_DONE) throw SqliteError(db_, rc, st.table);
}

// SQLite cannot change a column's type in place, so the table is rebuilt under a temporary name,
// filled, and put in the old one's place, all within one transaction level.
void TADOConnection::AlterColumn(const TranslatedStatement& st) {
  const TableInfo* info = Table(st.table);
  if (!info) throw EDatabaseError(EDatabaseError::Code::NoSuchTable, msg::NoSuchTable(st.table));
  // Copied because info points into tables_, which a rollback clears.
  const QString table = info->name;
  const QString tmp = table + QStringLiteral("_zdbnew");
  QString createSql;
  QStringList indexSql;
  {
    // Read before the drop, which removes the indexes along with the table. Indexes without SQL
    // are those SQLite makes itself for keys and UNIQUE; the new CREATE brings them back.
    sqlite3_stmt* s = Prepare(QStringLiteral("SELECT type, sql FROM sqlite_schema WHERE tbl_name=?1 AND sql IS NOT NULL"));
    ScopedReset reset{s};
    const QByteArray n = table.toUtf8();
    sqlite3_bind_text(s, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
      if (type == u"table") createSql = sql;
      else if (type == u"index") indexSql << sql;
    }
  }
  // Done before BeginTrans, so a definition that cannot be replaced throws with nothing to roll
  // back.
  const QString newCreate = ReplaceColumnInCreate(createSql, tmp, st.column, st.columnDefinition);
  BeginTrans();
  try {
    const auto exec = [&](const QString& sql) {
      char* err = nullptr;
      const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
      sqlite3_free(err);
      if (rc != SQLITE_OK) throw SqliteError(db_, rc, table);
    };
    qint64 seq = -1;
    {
      sqlite3_stmt* s = Prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?1"));
      ScopedReset reset{s};
      const QByteArray n = table.toUtf8();
      sqlite3_bind_text(s, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) seq = sqlite3_column_int64(s, 0);
    }
    exec(newCreate);
    // Values are copied by position, so the new table must keep the column order. A value the new
    // definition refuses fails here and undoes the whole change.
    exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(QuoteName(tmp), QuoteName(table)));
    exec(QStringLiteral("DROP TABLE %1").arg(QuoteName(table)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteName(tmp), QuoteName(table)));
    // Dropping the table also lost its counter. With a highest remaining ID of 7 and an old
    // counter of 12, the copy sets 7 and max gives 12 again, so the next row gets 13 and no
    // deleted number is reused.
    if (seq >= 0)
      exec(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq,%1) WHERE name=%2")
               .arg(seq)
               .arg(QLatin1Char('\'') + QString(table).replace(u'\'', QStringLiteral("''")) + u'\''));
    // The index texts name the original table, so they can run only after the rename; the drop has
    // freed their names.
    for (const QString& idx : indexSql) exec(idx);
    NoteWrite();
    CommitTrans();
  } catch (...) {
    // A failed CommitTrans leaves its level counted, so this rollback matches the BeginTrans above
    // in that case too.
    RollbackTrans();
    throw;
  }
  schemaVersion_ = -1;
}

qint64 TADOConnection::DataVersion() {
  // data_version moves only with other connections' commits, so one answer
  // serves the whole stretch.
  if (stretchDepth_ > 0 && stretchDataVersion_ >= 0) return stretchDataVersion_;
  sqlite3_stmt* s = Prepare(QStringLiteral("PRAGMA data_version"));
  ScopedReset reset{s};
  // -1 stands for a version that could not be read. It is not taken as a cached answer, so the
  // next call asks again.
  const qint64 version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  if (stretchDepth_ > 0) stretchDataVersion_ = version;
  return version;
}

// Stretches may nest; the counter lets the cached answers last until the outermost one ends. A
// null connection is allowed and does nothing.
TADOConnection::TReadStretch::TReadStretch(TADOConnection* connection) : connection_(connection) {
  if (connection_) ++connection_->stretchDepth_;
}

TADOConnection::TReadStretch::~TReadStretch() {
  if (!connection_ || --connection_->stretchDepth_ > 0) return;
  connection_->stretchDataVersion_ = -1;
  // A value the write counter does not reach in practice, so a check made in this stretch is not
  // carried over to the next.
  connection_->schemaCheckedAt_ = ~quint64(0);
}

// A snapshot is good only if this connection has not written since and no other connection has
// committed. A stale one is removed at once, as its numbers will not match again.
bool TADOConnection::FindSnapshot(const QString& key, QVector<TRowData>* rows) {
  auto it = snapshots_.find(key);
  if (it == snapshots_.end()) return false;
  if (it->writes != writeCounter_ || it->dataVersion != DataVersion()) {
    snapshots_.erase(it);
    return false;
  }
  *rows = it->rows;
  return true;
}

// The stored rows share their data with the caller's vector. Once nobody else holds that data, the
// entry is dropped at the next store.
void TADOConnection::StoreSnapshot(const QString& key, const QVector<TRowData>& rows) {
  PruneSnapshots();
  snapshots_.insert(key, {writeCounter_, DataVersion(), rows});
}

void TADOConnection::PruneSnapshots() {
  // An entry nobody else shares any more would only hold memory.
  for (auto it = snapshots_.begin(); it != snapshots_.end();) {
    if (it->rows.isDetached() || it->writes != writeCounter_) it = snapshots_.erase(it);
    else ++it;
  }
}

void TADOConnection::Attach(TDataSet* ds) {
  // Attaching twice keeps one entry, so a data set is not notified twice.
  if (!dataSets_.contains(ds)) dataSets_.append(ds);
}
void TADOConnection::Detach(TDataSet* ds) { dataSets_.removeAll(ds); }

QString InUseMarkerPath(const QString& databasePath) {
  const QFileInfo fi(databasePath);
  // Replaces the last suffix: "/a/x.old.mdb" gives "/a/x.old.ldb". Databases in one folder that
  // differ only in that suffix share a marker.
  return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".ldb"));
}

void TADOConnection::AcquireMarker() {
  const QByteArray marker = QFile::encodeName(InUseMarkerPath(path_));
  markerMadeHere_ = false;
  int fd = ::open(marker.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    // O_EXCL succeeds only for the program that really creates the file, so markerMadeHere_ is
    // true just then. If another one creates it in between, the next open takes it without that
    // claim.
    fd = ::open(marker.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    markerMadeHere_ = fd >= 0;
  }
  if (fd < 0) fd = ::open(marker.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A read lock needs no more than a readable descriptor, so a marker that cannot be written still
  // serves.
  if (fd < 0) fd = ::open(marker.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    zeruzi::PlatformLogWarning(QStringLiteral("%1: no in-use marker beside %2").arg(Name(), path_));
    return;
  }
  // The braces zero the struct; locks of this kind require l_pid to be 0.
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  // Read locks can be held by many at once, so several programs may mark the same file. The lock
  // belongs to this open descriptor and not to the process, so closing another descriptor of the
  // marker, as IsDatabaseInUse does, leaves it in place.
  if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    zeruzi::PlatformLogWarning(QStringLiteral("%1: could not mark %2 as in use").arg(Name(), path_));
    ::close(fd);
    return;
  }
  // The descriptor stays open because closing it gives up the lock.
  markerFd_ = fd;
}

void TADOConnection::CloseRefused() {
  // Asked before Close, which sets markerFd_ back to -1.
  const bool made = markerMadeHere_ && markerFd_ >= 0;
  const QString database = path_;
  // Must come before the write lock below: the connection's own read lock would otherwise refuse
  // it.
  Close();
  markerMadeHere_ = false;
  if (!made) return;
  const QByteArray marker = QFile::encodeName(InUseMarkerPath(database));
  const int fd = ::open(marker.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  // The write lock is had only while no other program marks the file in use.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) ::unlink(marker.constData());
  ::close(fd);
}

void TADOConnection::ReleaseMarker() {
  // Closing drops the lock; the marker file itself stays on disk.
  if (markerFd_ >= 0) ::close(markerFd_);
  markerFd_ = -1;
}

// Tries for a write lock on the marker's first byte, which fails while any connection, also one in
// this process, holds its read lock. A marker left by a crashed program does not count, since the
// system drops locks when a process ends.
bool IsDatabaseInUse(const QString& path) {
  const QByteArray marker = QFile::encodeName(InUseMarkerPath(path));
  const int fd = ::open(marker.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  const bool inUse = fcntl(fd, F_OFD_SETLK, &fl) != 0;
  ::close(fd);
  return inUse;
}

QString JetConnectionString(const QString& path) {
  QString p = path;
  // Doubled quotes are what ParseConnectionString undoes, so a path with a quote or a ";" comes
  // back unchanged.
  p.replace(u'"', QStringLiteral("\"\""));
  return QStringList{QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"), QStringLiteral("User ID=Admin"),
                     QStringLiteral("Data Source=\"") + p + u'"', QStringLiteral("Mode=ReadWrite"),
                     QStringLiteral("Extended Properties=\"\""), QStringLiteral("Jet OLEDB:System database=\"\""),
                     QStringLiteral("Jet OLEDB:Registry Path=\"\""), QStringLiteral("Jet OLEDB:Database Password=\"\""),
                     QStringLiteral("Jet OLEDB:Engine Type=5"), QStringLiteral("Jet OLEDB:Database Locking Mode=1"),
                     QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2"),
                     QStringLiteral("Jet OLEDB:Global Bulk Transactions=1"),
                     QStringLiteral("Jet OLEDB:New Database Password=\"\""),
                     QStringLiteral("Jet OLEDB:Create System Database=False"),
                     QStringLiteral("Jet OLEDB:Encrypt Database=False"),
                     QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False"), QStringLiteral("Jet OLEDB:SFP=False")}
      .join(u';');
}

QString EngineVersion() { return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion()); }

void CompactDatabase(const QString& srcPath, const QString& dstPath) {
  // Refusing an existing target means that the removals further down hit the file made here.
  if (QFileInfo::exists(dstPath))
    throw EDatabaseError(EDatabaseError::Code::Generic, QStringLiteral("Database '%1' already exists.").arg(dstPath));
  {
    TADOConnection src(nullptr, QStringLiteral("compact"));
    src.SetReadOnlyMode(true);
    src.SetDatabasePath(srcPath);
    src.SetReadOnlyMode(true);
    src.Open();
    // VACUUM INTO attaches the new file internally.
    sqlite3_limit(src.Handle(), SQLITE_LIMIT_ATTACHED, 1);
    sqlite3_stmt* s = nullptr;
    Check(src.Handle(), sqlite3_prepare_v2(src.Handle(), "VACUUM INTO ?1", -1, &s, nullptr));
    const QByteArray d = QFile::encodeName(dstPath);
    sqlite3_bind_text(s, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
      QFile::remove(dstPath);
      throw SqliteError(src.Handle(), rc, srcPath);
    }
  }
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(dstPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    RegisterJetFunctions(db);   // the indexes are ordered by JETTEXT
    sqlite3_stmt* s = nullptr;
    // quick_check answers with one row "ok" when it finds nothing; any other first row describes a
    // problem, and the copy is removed.
    ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
         qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db);
  if (!ok) {
    QFile::remove(dstPath);
    throw EDatabaseError(EDatabaseError::Code::NotADatabase, msg::Unrecognized(dstPath));
  }
  QFile f(dstPath);
  if (f.open(QIODevice::ReadWrite)) {
    ::fsync(f.handle());
    f.close();
  }
}

void BackupTo(TADOConnection& connection, const QString& dstPath) {
  connection.CheckOpen();
  if (QFileInfo::exists(dstPath))
    throw EDatabaseError(EDatabaseError::Code::Generic, QStringLiteral("Database '%1' already exists.").arg(dstPath));
  // The copy grows under a temporary name and is renamed at the end, so dstPath does not show a
  // half-written file. A ".part" left from an earlier run is removed first.
  const QString tmp = dstPath + QStringLiteral(".part");
  QFile::remove(tmp);
  sqlite3* dst = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(tmp).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", connection.Handle(), "main");
    if (b) {
      sqlite3_backup_step(b, -1);
      rc = sqlite3_backup_finish(b);
    } else {
      // When the backup cannot start, SQLite leaves the reason in the target handle.
      rc = sqlite3_errcode(dst);
    }
  }
  // Built before the close, as the message is kept in the handle.
  const EDatabaseError err = SqliteError(dst, rc, dstPath);
  sqlite3_close_v2(dst);
  if (rc != SQLITE_OK || !QFile::rename(tmp, dstPath)) {
    QFile::remove(tmp);
    throw err;
  }
}

}  // namespace zdb
