// connection.h
//
// TADOConnection: one SQLite handle on one database file, opened with the
// defensive settings every file from elsewhere needs, with the JETTEXT rules
// registered, an in-use marker beside the file, nested transactions (BEGIN
// IMMEDIATE, then savepoints), a schema cache, a translated-statement cache and a
// prepared-statement cache. Data sets and commands on the connection run their SQL
// through it. The free functions cover compaction, online backup and the in-use test.
#pragma once

#include "platform/db/jetsql.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace zdb {

class TDataSet;
class TParameters;

// One row of a data set's store: its key and its values in stored form.
struct TRowData {
  qint64 key = 0;
  QVector<QVariant> v;
  bool deleted = false;
};

class TADOConnection : public QObject {
 public:
  explicit TADOConnection(QObject* owner = nullptr, const QString& name = {});
  ~TADOConnection() override;

  QString ConnectionString() const { return connectionString_; }
  void SetConnectionString(const QString& s);
  QString DatabasePath() const { return path_; }
  void SetDatabasePath(const QString& path);
  bool ReadOnlyMode() const { return readOnly_; }
  void SetReadOnlyMode(bool readOnly) { readOnly_ = readOnly; }

  bool Connected() const { return db_ != nullptr; }
  void SetConnected(bool on) { on ? Open() : Close(); }
  void Open();
  void Open(const QString& path);
  void Close();
  // Closes the connection of a file the program refuses (no project, a
  // damaged one): the in-use marker goes too when this connection made it
  // and no other program has the file open, so a refused file gets nothing
  // made beside it.
  void CloseRefused();
  bool LoginPrompt = false;
  // Off only for files being built (templates): no marker file beside them.
  bool UseInUseMarker = true;

  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return level_ > 0; }
  int TransactionLevel() const { return level_; }

  // ADO Connection.Execute: one statement, values for "?" in order; rows affected.
  int Execute(const QString& jetSql, const QVariantList& positionalValues = {});
  // A read that needs no data set: one query, values for "?" in order, each
  // row's columns in stored form handed to onRow as they are stepped through.
  // No cursor, no row store, no shared snapshot: for passes that read a
  // column once and move on.
  void ForEachRow(const QString& jetSql, const QVariantList& positionalValues,
                  const std::function<void(const QVector<QVariant>& row)>& onRow);

  QStringList GetTableNames();
  QStringList GetFieldNames(const QString& table);
  bool HasTable(const QString& table);
  bool HasColumn(const QString& table, const QString& column);
  const TableInfo* Table(const QString& name);

  QList<TDataSet*> DataSets() const { return dataSets_; }
  int ReplicaType() const { return 0; }
  bool SupportsBookmarks() const { return true; }
  void SetBusyTimeout(int ms);
  sqlite3* Handle() const { return db_; }

  // --- used by the layer's own classes ---
  TranslatedStatement Translate(const QString& jetSql);
  // Prepared (and cached) statement; reset and cleared before it is returned.
  sqlite3_stmt* Prepare(const QString& sql, const QString& context = {});
  // Runs a translated statement with the given parameters to its end; rows affected.
  int Run(const TranslatedStatement& st, const TParameters* params, const QVariantList* positional = nullptr);
  void CheckOpen() const;
  void NoteWrite() { ++writeCounter_; }
  quint64 WriteCounter() const { return writeCounter_; }
  void Attach(TDataSet* ds);
  void Detach(TDataSet* ds);
  QString Name() const { return objectName(); }
  // Rows read by an identical statement with nothing written in between are
  // shared between data sets (Topics is opened by four of them).
  bool FindSnapshot(const QString& key, QVector<TRowData>* rows);
  void StoreSnapshot(const QString& key, const QVector<TRowData>& rows);
  void PruneSnapshots();

  // A stretch of reads that may take the file as it was at its start: while
  // one is open, the schema and the other connections' data version are asked
  // once, not for every statement and cached read (each asking takes the
  // file's lock). Writes of this connection still count; the schema is asked
  // again after one, as it may have been a change of a table.
  class TReadStretch {
   public:
    explicit TReadStretch(TADOConnection* connection);
    ~TReadStretch();
    TReadStretch(const TReadStretch&) = delete;
    TReadStretch& operator=(const TReadStretch&) = delete;

   private:
    TADOConnection* connection_;
  };

 private:
  struct Snapshot {
    quint64 writes;
    qint64 dataVersion;
    QVector<TRowData> rows;
  };
  qint64 DataVersion();
  void EnsureSchemaCurrent();
  void AlterColumn(const TranslatedStatement& st);
  void ExecSimple(const char* sql);
  void AcquireMarker();
  void ReleaseMarker();

  QString connectionString_;
  QString path_;
  bool readOnly_ = false;
  sqlite3* db_ = nullptr;
  int busyTimeout_ = 5000;
  int level_ = 0;
  QList<quint64> levelWriteMarks_;
  quint64 writeCounter_ = 0;
  int schemaVersion_ = -1;
  int stretchDepth_ = 0;
  quint64 schemaCheckedAt_ = ~quint64(0);   // write counter when the schema was last asked in a stretch
  qint64 stretchDataVersion_ = -1;
  QHash<QString, TableInfo> tables_;            // key: lower-case name
  QHash<QString, TranslatedStatement> translated_;
  QHash<QString, sqlite3_stmt*> statements_;
  QList<sqlite3_stmt*> retired_;                // evicted, finalized at the next eviction
  QHash<QString, Snapshot> snapshots_;
  QList<TDataSet*> dataSets_;
  int markerFd_ = -1;
  bool markerMadeHere_ = false;
};

// The Jet connection string (17 items) for a database path.
QString JetConnectionString(const QString& path);
QString EngineVersion();
// Copies srcPath into the new file dstPath, compacted (VACUUM INTO), checked.
void CompactDatabase(const QString& srcPath, const QString& dstPath);
// A consistent copy of an open database into the new file dstPath.
void BackupTo(TADOConnection& connection, const QString& dstPath);
// True while some connection (any process) has the database open.
bool IsDatabaseInUse(const QString& path);
// The path of the in-use marker of a database: the path without extension + ".ldb".
QString InUseMarkerPath(const QString& databasePath);

}  // namespace zdb
