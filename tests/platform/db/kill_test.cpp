// kill_test.cpp
//
// A process killed while it posts, or in the middle of a transaction, leaves the
// last committed state and a sound file.
#include "db_fixture.h"
#include "platform/db/errors.h"
#include "platform/db/jettext.h"

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

class KillTest : public test::DbTest {
 protected:
  // Runs `work` in a child process that reports each finished step on a pipe;
  // kills it after `steps` reports and returns how many the parent saw.
  int RunAndKill(const std::function<void(int reportFd)>& work, int steps) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      try {
        work(fds[1]);
      } catch (...) {
      }
      _exit(0);
    }
    close(fds[1]);
    int seen = 0;
    char c;
    while (seen < steps && read(fds[0], &c, 1) == 1) ++seen;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    return seen;
  }
  void ExpectSound(const QString& path) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterJetFunctions(raw);   // the indexes are ordered by it
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(raw);
  }
};

TEST_F(KillTest, KilledWhilePostingInALoop) {
  const QString path = MakeDatabase();
  const int seen = RunAndKill(
      [&](int fd) {
        TADOConnection c(nullptr, u"child"_s);
        c.Open(path);
        TADODataSet ds(nullptr, u"dsT"_s);
        ds.SetConnection(&c);
        ds.SetCommandText(u"select * from Topics"_s);
        ds.Open();
        const QByteArray doc(64 * 1024, 'd');
        for (int i = 0;; ++i) {
          ds.Append();
          ds.FieldByName(u"Title"_s).SetAsString(QString::number(i));
          ds.FieldByName(u"RV"_s).SetAsBytes(doc);
          ds.Post();
          ds.Edit();   // and an update of an existing row
          ds.FieldByName(u"ImageIndex"_s).SetAsInteger(i);
          ds.Post();
          const char ok = 'p';
          if (write(fd, &ok, 1) != 1) return;
        }
      },
      40);
  ASSERT_EQ(seen, 40);
  ExpectSound(path);
  db.Open(path);
  auto ds = DataSet(u"select * from Topics"_s);
  EXPECT_GE(ds->RecordCount(), seen);   // every acknowledged post is there
  ds->Last();
  EXPECT_EQ(ds->FieldByName(u"RV"_s).BlobSize(), 64 * 1024);
}

TEST_F(KillTest, KilledInsideATransaction) {
  const QString path = MakeDatabase();
  db.Open(path);
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('committed')"_s);
  db.Close();
  RunAndKill(
      [&](int fd) {
        TADOConnection c(nullptr, u"child"_s);
        c.Open(path);
        c.BeginTrans();
        for (int i = 0;; ++i) {
          c.Execute(u"INSERT INTO Keys (Keyword) VALUES (?)"_s, {QString::number(i)});
          c.Execute(u"UPDATE Keys SET Sequence=Sequence+1"_s);
          const char ok = 't';
          if (write(fd, &ok, 1) != 1) return;
        }
      },
      200);
  ExpectSound(path);
  db.Open(path);
  auto keys = DataSet(u"select * from Keys"_s);
  ASSERT_EQ(keys->RecordCount(), 1);
  EXPECT_EQ(keys->FieldByName(u"Keyword"_s).AsString(), u"committed"_s);
  EXPECT_EQ(keys->FieldByName(u"Sequence"_s).AsInteger(), 0);
}

}  // namespace
}  // namespace zdb
