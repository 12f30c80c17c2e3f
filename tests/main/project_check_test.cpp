// project_check_test.cpp
//
// The shipped demo project read by tools other than the program: the sqlite3
// shell with the collation extension built beside the program, and the
// program's own "--check" command on the demo and on damaged copies.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/run_program.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/zip/zip.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

QString Extension() { return QFileInfo(QStringLiteral(ZERUZI_PROGRAM_FILE)).absolutePath() + u"/zeruzi-collation"_s; }

class ProjectCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    TZipStatus status = TZipStatus::Ok;
    auto package = TZipArchive::Open(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/TrData.zip"_s, &status);
    ASSERT_TRUE(package);
    ASSERT_EQ(package->ExtractMatching(u"*.mdb"_s, tmp.path() + u"/TrData"_s, false), 1);
    demo = tmp.path() + u"/TrData/Demo.mdb"_s;
    home = tmp.path() + u"/home"_s;
  }
  // The sqlite3 shell on the demo; with the extension unless told otherwise.
  int Shell(const QString& sql, QString& printed, bool load = true) {
    QProcess shell;
    QStringList args;
    if (load) args << u"-cmd"_s << u".load "_s + Extension();
    args << u"-bail"_s << demo << sql;
    shell.start(u"sqlite3"_s, args);
    if (!shell.waitForFinished(30000)) return -1;
    printed = QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError()).trimmed();
    return shell.exitCode();
  }
  int Check(const QString& project, QString& printed) {
    return test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {u"--check"_s, project}, home, printed, 60000);
  }
  static void Exec(const QString& path, const QString& sql) {
    zdb::TADOConnection db;
    db.Open(path);
    db.Execute(sql);
    db.Close();
  }

  QTemporaryDir tmp;
  QString demo, home;
};

TEST_F(ProjectCheck, TheSqliteShellChecksAndSortsTheDemoWithTheExtension) {
  if (QStandardPaths::findExecutable(u"sqlite3"_s).isEmpty()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  QString printed;
  // Without the extension a standard tool cannot check a project at all.
  EXPECT_NE(Shell(u"PRAGMA integrity_check"_s, printed, false), 0);
  EXPECT_TRUE(printed.contains(u"no such collation sequence: JETTEXT"_s)) << printed.toStdString();

  ASSERT_EQ(Shell(u"PRAGMA integrity_check"_s, printed), 0) << printed.toStdString();
  EXPECT_EQ(printed, u"ok"_s);

  // The shell's ORDER BY is the program's.
  ASSERT_EQ(Shell(u"SELECT Title FROM Topics ORDER BY Title"_s, printed), 0) << printed.toStdString();
  zdb::TADOConnection db;
  db.Open(demo);
  zdb::TADODataSet titles;
  titles.SetConnection(&db);
  titles.SetCommandText(u"select Title from Topics order by Title"_s);
  titles.Open();
  QStringList expected;
  for (titles.First(); !titles.Eof(); titles.Next()) expected << titles.FieldByName(u"Title"_s).AsString();
  titles.Close();
  db.Close();
  ASSERT_GE(expected.size(), 5);
  EXPECT_EQ(printed.split(u'\n'), expected);

  // Rows the shell adds land in the index where the program looks for them:
  // accented and mixed-case keywords, then the program's own check.
  ASSERT_EQ(Shell(u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 90, 'zebra'), (0, 91, 'Eclipse'), "
                  "(0, 92, 'éclair'), (0, 93, 'Banana'), (0, 94, 'apple');"
                  "SELECT Keyword FROM Keys WHERE Sequence >= 90 ORDER BY Keyword"_s,
                  printed),
            0)
      << printed.toStdString();
  EXPECT_EQ(printed, u"apple\nBanana\néclair\nEclipse\nzebra"_s);
  ASSERT_EQ(Shell(u"SELECT COUNT(*) FROM Keys WHERE Keyword = 'ÉCLAIR'; PRAGMA integrity_check"_s, printed), 0);
  EXPECT_EQ(printed, u"1\nok"_s);
  EXPECT_EQ(Check(demo, printed), 0) << printed.toStdString();
}

TEST_F(ProjectCheck, TheDemoIsSound) {
  QString printed;
  EXPECT_EQ(Check(demo, printed), 0) << printed.toStdString();
  EXPECT_EQ(printed.trimmed(), QDir::toNativeSeparators(demo) + u": ok"_s);
}

// Each kind of damage in a copy of its own: the exit code and the line that names it.
TEST_F(ProjectCheck, DamageIsNamed) {
  struct Case {
    const char* name;
    std::function<void(const QString& project)> damage;
    int exitCode;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"a page deleted behind its keywords",
       [](const QString& p) {
         Exec(p, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('ghosts', 'GONE_PAGE', 'Gone')"_s);
       },
       1, u"orphan keyword: \"ghosts\" points at the missing page \"GONE_PAGE\""_s},
      {"a link of a deleted page",
       [](const QString& p) {
         Exec(p, u"INSERT INTO Links (LinkToCS, LinkType, LinkFromCS) VALUES ('Welcome', 'T', 'GONE_PAGE')"_s);
       },
       1, u"belongs to the missing page \"GONE_PAGE\""_s},
      {"a page under a deleted parent",
       [](const QString& p) {
         Exec(p, u"INSERT INTO Topics (ParentID, Sequence, Title, ContextString) VALUES (9999, 1, 'Lost', 'LOST')"_s);
       },
       1, u"\"Lost\" hangs under the missing page 9999"_s},
      {"a claim left by a program that ended",
       [](const QString& p) {
         QFile f(QFileInfo(p).absolutePath() + u"/Demo.TopicLocks"_s);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("1=someone@" + QSysInfo::machineHostName().toUtf8() + "#999999999:someone\r\n\r\n");
       },
       1, u"stale page lock: Demo.TopicLocks claims page 1 for someone@"_s},
      {"a claim on a page that does not exist",
       [](const QString& p) {
         QFile f(QFileInfo(p).absolutePath() + u"/Demo.TopicLocks"_s);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("4242=bob:bob\r\n\r\n");
       },
       1, u"stale page lock: Demo.TopicLocks claims the missing page 4242 for bob"_s},
      {"no database at all",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray(4096, 'x'));
       },
       2, u"cannot be opened"_s},
      {"a missing file", [](const QString& p) { QFile::remove(p); }, 2, u"cannot be opened"_s},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString folder = tmp.path() + u"/case%1"_s.arg(++n);
    QDir().mkpath(folder);
    const QString copy = folder + u"/Demo.mdb"_s;
    ASSERT_TRUE(QFile::copy(demo, copy));
    c.damage(copy);
    QString printed;
    EXPECT_EQ(Check(copy, printed), c.exitCode) << c.name << "\n" << printed.toStdString();
    EXPECT_TRUE(printed.contains(c.expected)) << c.name << "\n" << printed.toStdString();
  }
  QString printed;
  EXPECT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {u"--check"_s}, home, printed, 60000), 2);
  EXPECT_TRUE(printed.contains(u"usage: zeruzi --check <project file>"_s)) << printed.toStdString();
}

}  // namespace
