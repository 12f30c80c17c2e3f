// connection_test.cpp
//
// Opening rules and their messages, compaction, backups and the in-use marker.
#include "platform/db/connection.h"

#include "db_fixture.h"
#include "platform/db/errors.h"
#include "platform/db/jettext.h"

#include <QFile>

#include <csignal>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// Runs connections against real database files and checks what a caller can observe: message
// texts, file bytes, row counts and the in-use state. Where a second party is needed, such as a
// lock holder, a planted schema or a foreign commit, a raw sqlite3 handle, another TADOConnection
// or a forked process plays it. The tests open the fixture's db themselves, so a file can be
// prepared or locked first. Checks that nothing was written compare the bytes taken before opening
// with those after the connection is done.
class ConnectionTest : public test::DbTest {
 protected:
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    // EXPECT and not ASSERT: a fatal assertion returns without a value and compiles only in a
    // function returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The destructor of f closes and flushes the file on return, so the caller can open the path
    // at once.
    return path;
  }
  // A file that cannot be opened reads as empty, which lets a missing path go through the same
  // before and after comparison as the others.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ConnectionTest, OpeningFailuresGiveTheJetTexts) {
  QByteArray jet(2048, '\0');
  // Overwrites bytes 4 to 18 with the 15 characters of the signature; as many go out as come in,
  // so the size stays 2048.
  jet.replace(4, 15, "Standard Jet DB");
  // 31 characters 100 times give 3100 bytes, well past the 100 byte header of an SQLite file, so
  // the text is refused for what it says and not for being short.
  const QByteArray junk = QByteArray("This is not a database at all. ").repeated(100);
  struct Case {
    const char* name;
    QString path;
    // Two of the texts stop at an opening quote because the message goes on from there, hence the
    // compare with startsWith.
    QString text;
  } cases[] = {
      {"missing", dir.filePath(u"none.mdb"_s), u"Could not find file '"_s},
      {"jet file", WriteFile(u"old.mdb"_s, jet), u"This project was made with an older database engine and cannot be opened."_s},
      {"not a database", WriteFile(u"junk.mdb"_s, junk), u"Unrecognized database format '"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray before = Read(c.path);
    TADOConnection conn(nullptr, u"db"_s);
    conn.SetConnectionString(JetConnectionString(c.path));
    try {
      conn.Open();
      // Reached when Open did not throw; the failure is recorded and the loop goes on with the
      // next case.
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().startsWith(c.text)) << e.Message().toStdString();
    }
    EXPECT_FALSE(conn.Connected());
    EXPECT_EQ(Read(c.path), before);   // nothing written to a file we could not open
  }
}

TEST_F(ConnectionTest, StatementErrorTexts) {
  db.Open(MakeDatabase());
  // NoColumn and the unset :K share one message: as in Jet, a name that cannot be resolved counts
  // as a parameter without a value.
  struct Case {
    QString sql;
    QString text;
  } cases[] = {
      {u"select * from Nope"_s, u"The database engine cannot find the input table or query 'Nope'."_s},
      {u"select NoColumn from Topics"_s, u"No value given for one or more required parameters."_s},
      {u"ALTER TABLE Topics ADD COLUMN Title TEXT(10)"_s, u"Field 'Title' already exists in table 'Topics'."_s},
      {u"CREATE TABLE Keys (A TEXT(5))"_s, u"Table 'Keys' already exists."_s},
      {u"select Nz(Title, 'x') from Topics"_s, u"Undefined function 'Nz' in expression."_s},
      {u"selec * from Topics"_s, u"Syntax error in SQL statement."_s},
      {u"select * from Topics; drop table Topics"_s, u"Characters found after end of SQL statement."_s},
      {u"select * from Keys where Keyword=:K"_s, u"No value given for one or more required parameters."_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    try {
      db.Execute(c.sql);
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().startsWith(c.text)) << e.Message().toStdString();
      for (const char* fatal : {"Access violation", "Invalid pointer"}) EXPECT_FALSE(e.Message().contains(QLatin1String(fatal)));
    }
  }
  // One refused text ended in drop table Topics; had its second statement run, the table would be
  // gone here.
  EXPECT_TRUE(db.HasTable(u"Topics"_s));
}

TEST_F(ConnectionTest, ConnectionStringWithBlanksAndQuotes) {
  const QString path = MakeDatabase(u"My \"Atlas\" project.mdb"_s);
  db.SetConnectionString(JetConnectionString(path));
  // The file name holds blanks and double quotes, and the connection string puts the path in
  // double quotes itself, so the round trip holds only if inner quotes are written and read by the
  // same rule.
  EXPECT_EQ(db.DatabasePath(), path);
  db.Open();
  EXPECT_TRUE(db.HasTable(u"topics"_s));
  EXPECT_TRUE(db.HasColumn(u"Topics"_s, u"ExcludeWxWidgets"_s));
  // HasColumn and GetFieldNames have to agree: neither names _RowKey, and KeysTopics shows three
  // fields.
  EXPECT_FALSE(db.HasColumn(u"Topics"_s, u"_RowKey"_s));
  EXPECT_FALSE(db.HasColumn(u"KeysTopics"_s, u"_RowKey"_s));
  EXPECT_EQ(db.GetFieldNames(u"KeysTopics"_s), (QStringList{u"Keyword"_s, u"ContextString"_s, u"Title"_s}));
  EXPECT_TRUE(JetConnectionString(u"/p/a.mdb"_s).startsWith(u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=\"/p/a.mdb\";Mode=ReadWrite;"_s));
  // 17 pieces mean 16 semicolons; the path x adds none of its own, so this counts the fixed text.
  EXPECT_EQ(JetConnectionString(u"x"_s).split(u';').size(), 17);
}

TEST_F(ConnectionTest, LockedDatabaseIsReportedAsOpenedExclusively) {
  const QString path = MakeDatabase();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Keeps the refused attempts short: SQLite waits up to this time for a lock, and the other
  // handle lets go only when this same thread gets there.
  db.SetBusyTimeout(10);
  try {
    db.Open(path);
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(u"already opened exclusively by another user"_s)) << e.Message().toStdString();
  }
  // Ends the exclusive lock, so that the object whose Open just failed can be opened again.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  db.Open(path);
  // A writer waiting longer than the busy timeout: "currently locked".
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // BEGIN IMMEDIATE takes the write lock but still lets others read, so db stays usable and its
  // write alone is refused.
  try {
    db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('x')"_s);
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith(u"Could not update; currently locked."_s));
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST_F(ConnectionTest, ReadOnlyFileOpensButRefusesWrites) {
  const QString path = MakeDatabase();
  // The mode has to change before Open, since a descriptor keeps the access it was opened with.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
  // Root, for one, may write whatever the mode bits say, and then the refusal below would not
  // come.
  if (QFileInfo(path).isWritable()) GTEST_SKIP() << "running with permissions that ignore file modes";
  const QByteArray before = Read(path);
  db.Open(path);
  auto keys = DataSet(u"select * from Keys"_s);
  // Append and the assignment work in memory and must pass; the refusal belongs to Post, where the
  // row goes to the file.
  keys->Append();
  keys->FieldByName(u"Keyword"_s).SetAsString(u"x"_s);
  try {
    keys->Post();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith(u"Cannot update. Database or object is read-only."_s)) << e.Message().toStdString();
  }
  // Drops the row that Post could not store before the connection under the dataset is closed.
  keys->Cancel();
  // Closed before the bytes are compared, so that anything written on closing would show too.
  db.Close();
  EXPECT_EQ(Read(path), before);
}

TEST_F(ConnectionTest, ModeReadNeverWrites) {
  const QString path = MakeDatabase();
  const QByteArray before = Read(path);
  // Built by hand because JetConnectionString asks for Mode=ReadWrite. No file permission is
  // changed here, so the refusal comes from the mode.
  db.SetConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\""_s + path + u"\";Mode=Read"_s);
  db.Open();
  EXPECT_THROW(db.Execute(u"DELETE FROM Windows"_s), EDatabaseError);
  db.Close();
  EXPECT_EQ(Read(path), before);
}

TEST_F(ConnectionTest, CompactionGivesASmallerCheckedCopy) {
  db.Open(MakeDatabase());
  const QByteArray doc(200000, 'x');
  for (int i = 0; i < 20; ++i) db.Execute(u"INSERT INTO Topics (Title, RV) VALUES (?, ?)"_s, {QString::number(i), doc});
  // Twenty documents of 200000 bytes make about 4 MB. Deleting 19 of them leaves free pages
  // behind, and it is this space that the compacted copy must not carry over.
  db.Execute(u"DELETE FROM Topics WHERE Title <> '3'"_s);
  db.Close();
  const QString src = dir.filePath(u"Project.mdb"_s), dst = dir.filePath(u"Project1.mdb"_s);
  CompactDatabase(src, dst);
  EXPECT_LT(QFileInfo(dst).size(), QFileInfo(src).size());
  EXPECT_THROW(CompactDatabase(src, dst), EDatabaseError);   // never overwrites
  TADOConnection copy(nullptr, u"copy"_s);
  // Opened after the refused second run, which also shows that the refusal left the first copy
  // whole.
  copy.Open(dst);
  // Declared after copy, so it is destroyed before the connection it points to.
  auto ds = std::make_unique<TADODataSet>(nullptr, u"t"_s);
  ds->SetConnection(&copy);
  ds->SetCommandText(u"select * from Topics"_s);
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName(u"RV"_s).BlobSize(), doc.size());
}

TEST_F(ConnectionTest, BackupOfAnOpenDatabase) {
  db.Open(MakeDatabase());
  db.BeginTrans();
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('uncommitted')"_s);
  const QString copyPath = dir.filePath(u"Backup.mdb"_s);
  TADOConnection second(nullptr, u"second"_s);
  // The backup goes through a second connection because db would see its own uncommitted row,
  // while second sees committed data.
  second.Open(db.DatabasePath());
  BackupTo(second, copyPath);
  db.RollbackTrans();
  TADOConnection copy(nullptr, u"copy"_s);
  copy.Open(copyPath);
  EXPECT_TRUE(copy.HasTable(u"Topics"_s));
  // Execute returns the number of rows changed; 0 means the uncommitted key did not reach the
  // copy.
  EXPECT_EQ(copy.Execute(u"DELETE FROM Keys"_s), 0);
}

TEST_F(ConnectionTest, InUseMarkerFollowsConnectionsAndProcesses) {
  const QString path = MakeDatabase();
  EXPECT_FALSE(IsDatabaseInUse(path));
  db.Open(path);
  EXPECT_TRUE(IsDatabaseInUse(path));
  db.Close();
  EXPECT_FALSE(IsDatabaseInUse(path));
  // The .ldb file stays after Close, although the database no longer counts as in use, so its mere
  // presence must not be taken as the answer.
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"Project.ldb"_s)));

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // db is closed at this point, and has to be: an SQLite connection must not be carried across a
  // fork.
  const pid_t child = fork();
  if (child == 0) {
    TADOConnection c(nullptr, u"child"_s);
    c.Open(path);
    const char ok = 'k';
    (void)!write(ready[1], &ok, 1);
    // The child must not leave this block, or it would run the rest of the test a second time.
    // pause returns after a handled signal, hence the loop.
    for (;;) pause();
  }
  char got = 0;
  // Blocks until the child has written its byte, which it does after Open, so the check below
  // cannot come too early.
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  EXPECT_TRUE(IsDatabaseInUse(path));
  // SIGKILL leaves the child no time for Close or destructors, so a marker that relied on a tidy
  // exit would stay set.
  kill(child, SIGKILL);
  // Once the child has been waited for, the kernel has closed its files and dropped its locks.
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(IsDatabaseInUse(path));
  close(ready[0]);
  close(ready[1]);
}

// Files made elsewhere may carry triggers and views; none of them runs here.
TEST_F(ConnectionTest, HostileSchemaObjectsDoNotRun) {
  const QString path = MakeDatabase();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
  RegisterJetFunctions(raw);
  // The Topics row is there to be lost: if the trigger ran on the Keys insert below, the count of
  // 1 would become 0.
  ASSERT_EQ(sqlite3_exec(raw,
                         "INSERT INTO Topics (Title) VALUES ('keep');"
                         "CREATE TRIGGER wipe AFTER INSERT ON Keys BEGIN DELETE FROM Topics; END;"
                         "CREATE VIEW Sneaky AS SELECT * FROM Topics;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  db.Open(path);
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('k')"_s);
  EXPECT_EQ(DataSet(u"select * from Topics"_s)->RecordCount(), 1);
  EXPECT_THROW(DataSet(u"select * from Sneaky"_s, u"v"_s), EDatabaseError);
  // No other file can be attached through SQL text.
  EXPECT_THROW(db.Execute(u"ATTACH DATABASE 'other.mdb' AS o"_s), EDatabaseError);
}

TEST(EngineVersion, NamesTheEngine) { EXPECT_TRUE(EngineVersion().startsWith(u"SQLite 3."_s)); }

}  // namespace
}  // namespace zdb

namespace zdb {
namespace {

using StretchTest = test::DbTest;

// How often the version questions reach SQLite while work runs.
struct TVersionQueries {
  // data counts the question that tells of commits by other connections, schema the one that tells
  // of changed tables and columns.
  int data = 0, schema = 0;
};
// Traces the statements started on the handle while work runs. A handle has one trace callback, so
// this replaces any set before, and work has to return normally because the callback points at the
// local counts until it is taken off.
TVersionQueries CountVersionQueries(sqlite3* handle, const std::function<void()>& work) {
  TVersionQueries counts;
  sqlite3_trace_v2(
      handle, SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* stmt, void*) {
        auto* c = static_cast<TVersionQueries*>(context);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql && std::strcmp(sql, "PRAGMA data_version") == 0) ++c->data;
        if (sql && std::strcmp(sql, "PRAGMA schema_version") == 0) ++c->schema;
        return 0;
      },
      &counts);
  work();
  sqlite3_trace_v2(handle, 0, nullptr, nullptr);
  return counts;
}

// Inside a stretch the versions are asked once; writes of the connection
// itself are still seen (rows and tables), and after the stretch another
// connection's commit is seen again.
TEST_F(StretchTest, VersionsAreAskedOnceAndOwnChangesStillCount) {
  OpenProject();
  db.Execute(u"INSERT INTO Topics (ParentID, Sequence, Title, ContextString, HelpID) VALUES (0, 1, 'One', 'one', 1)"_s);
  // Makes a new dataset on each call, so that each call is a fresh read and not a second walk over
  // rows already held.
  const auto titles = [this] {
    auto ds = DataSet(u"select Title from Topics order by Title"_s);
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next()) out << ds->FieldByName(u"Title"_s).AsString();
    return out;
  };
  EXPECT_EQ(titles(), QStringList{u"One"_s});

  const TVersionQueries outside = CountVersionQueries(db.Handle(), [&] {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(titles(), QStringList{u"One"_s});
  });
  EXPECT_GE(outside.data, 20);  // the rule the stretch relaxes: asked for every read
  TVersionQueries inside;
  {
    // The stretch lasts as long as this object, so the closing brace of the block ends it.
    TADOConnection::TReadStretch stretch(&db);
    inside = CountVersionQueries(db.Handle(), [&] {
      for (int i = 0; i < 20; ++i) EXPECT_EQ(titles(), QStringList{u"One"_s});
    });
    // A row and a column this connection adds are seen at once.
    db.Execute(u"INSERT INTO Topics (ParentID, Sequence, Title, ContextString, HelpID) VALUES (0, 2, 'Two', 'two', 2)"_s);
    EXPECT_EQ(titles(), (QStringList{u"One"_s, u"Two"_s}));
    db.Execute(u"ALTER TABLE Topics ADD COLUMN Extra TEXT"_s);
    EXPECT_TRUE(db.HasColumn(u"Topics"_s, u"Extra"_s));
    // Opening this dataset already needs the new column; both rows are there, with nothing in it
    // yet.
    auto extra = DataSet(u"select Extra from Topics"_s);
    EXPECT_FALSE(extra->Eof());
  }
  // The first of the 20 reads may ask, and the other 19 have to rely on its answer.
  EXPECT_LE(inside.data, 1);
  EXPECT_LE(inside.schema, 1);

  // Another connection's commit after the stretch is read.
  TADOConnection other(nullptr, u"other"_s);
  other.Open(db.DatabasePath());
  other.Execute(u"INSERT INTO Topics (ParentID, Sequence, Title, ContextString, HelpID) VALUES (0, 3, 'Three', 'three', 3)"_s);
  other.Close();
  EXPECT_EQ(titles(), (QStringList{u"One"_s, u"Three"_s, u"Two"_s}));
}

TEST_F(ConnectionTest, ForEachRowHandsEveryRowInStoredForm) {
  OpenProject();
  db.Execute(u"DELETE FROM Topics"_s);
  // The length is given because the bytes hold a zero, at which a QByteArray made from the bare
  // literal would end.
  db.Execute(u"INSERT INTO Topics (ID, Title, RV) VALUES (1, 'One', ?)"_s, {QByteArray("\x01\x00\x02", 3)});
  db.Execute(u"INSERT INTO Topics (ID, Title) VALUES (2, 'Two')"_s);
  db.Execute(u"INSERT INTO Topics (ID, Title) VALUES (3, 'Three')"_s);
  // A fixed number of values with nulls for the unused ones, as a batched read binds them.
  QList<QVector<QVariant>> rows;
  // The ids are bound as 3, 1 and come back as 1, 3 because order by decides. A null in an IN list
  // matches no row, so the two spare marks add nothing, and row 2 is not asked for.
  db.ForEachRow(u"select ID, Title, RV from Topics where ID in (?,?,?,?) order by ID"_s, {3, 1, QVariant(), QVariant()},
                [&](const QVector<QVariant>& row) { rows << row; });
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][0].toInt(), 1);
  EXPECT_EQ(rows[0][1].toString(), u"One"_s);
  EXPECT_EQ(rows[0][2].toByteArray(), QByteArray("\x01\x00\x02", 3));
  EXPECT_EQ(rows[1][0].toInt(), 3);
  // A column without a value arrives as a null QVariant, which a caller can tell from empty bytes.
  EXPECT_TRUE(rows[1][2].isNull());
  // Too few values, a statement that is no query and SQL errors are refused as such.
  EXPECT_THROW(db.ForEachRow(u"select ID from Topics where ID=?"_s, {}, [](const QVector<QVariant>&) {}), EDatabaseError);
  EXPECT_THROW(db.ForEachRow(u"DELETE FROM Topics"_s, {}, [](const QVector<QVariant>&) {}), EDatabaseError);
  EXPECT_THROW(db.ForEachRow(u"select Nothing from Topics"_s, {}, [](const QVector<QVariant>&) {}), EDatabaseError);
  // Nothing was deleted by the refused statement.
  int count = 0;
  db.ForEachRow(u"select ID from Topics"_s, {}, [&](const QVector<QVariant>&) { ++count; });
  EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace zdb
