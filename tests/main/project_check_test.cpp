// project_check_test.cpp
//
// The shipped demo project read by tools other than the program: the sqlite3
// shell with the collation extension built beside the program, and the
// program's own "--check" command on the demo and on damaged copies.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "common/run_program.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

QString Extension() { return QFileInfo(QStringLiteral(ZERUZI_PROGRAM_FILE)).absolutePath() + u"/zeruzi-collation"_s; }

class ProjectCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    demo = test::UnpackDemoProject(tmp.path() + u"/TrData"_s);
    ASSERT_FALSE(demo.isEmpty());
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
      // A table the opening and the compile read, which the check must name
      // rather than pass a project that then cannot compile.
      {"a missing help-window table", [](const QString& p) { Exec(p, u"DROP TABLE Windows"_s); }, 1,
       u"database: the table Windows is missing"_s},
      {"a file cut short",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.resize(f.size() / 3));
       },
       1, u"damaged"_s},
      {"pages overwritten in the middle of the file",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_TRUE(f.seek(48 * 1024));
         QByteArray noise(28 * 1024, '\0');
         for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
         f.write(noise);
       },
       1, u"  database: damaged: Page "_s},
  };
  // "<project>: N problems found", then the N findings, one indented line each.
  const auto countMatchesLines = [](const QString& printed) {
    QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith(u"QStandardPaths"_s); });
    const QRegularExpressionMatch head = QRegularExpression(u": (\\d+) problems? found$"_s).match(lines.value(0));
    if (!head.hasMatch()) return false;
    for (qsizetype i = 1; i < lines.size(); ++i)
      if (!lines[i].startsWith(u"  "_s)) return false;
    return head.captured(1).toInt() == lines.size() - 1;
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
    if (c.exitCode == 1) { EXPECT_TRUE(countMatchesLines(printed)) << c.name << "\n" << printed.toStdString(); }
  }
  QString printed;
  EXPECT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {u"--check"_s}, home, printed, 60000), 2);
  EXPECT_TRUE(printed.contains(u"usage: zeruzi --check <project file>"_s)) << printed.toStdString();
}

// A lock file in a shared folder is written by whoever can write there: the
// check names what it holds without handing its control bytes to the
// terminal (a title set, a cleared screen, a colour).
TEST_F(ProjectCheck, ALockFileIsPrintedWithItsControlBytesEscaped) {
  const QString folder = tmp.path() + u"/escapes"_s;
  QDir().mkpath(folder);
  const QString copy = folder + u"/Demo.mdb"_s;
  ASSERT_TRUE(QFile::copy(demo, copy));
  QFile f(folder + u"/Demo.TopicLocks"_s);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("4242=\x1b]0;TITLE-SET-BY-FILE\x07\x1b[2J\x1b[31mRED:bob\x1b[2K\r\n\r\n");
  f.close();
  QString printed;
  EXPECT_EQ(Check(copy, printed), 1) << printed.toStdString();
  for (const char16_t control : {u'\x1b', u'\x07', u'\r'})
    EXPECT_FALSE(printed.contains(QChar(control))) << int(control) << "\n" << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"claims the missing page 4242 for \\x{1B}]0;TITLE-SET-BY-FILE\\x{7}\\x{1B}[2J\\x{1B}[31mRED\n"_s))
      << printed.toStdString();
}

// A save stopped half way by a crash: the project file holds part of the
// save and its rollback journal lies beside it. Made as a crash leaves it: the
// file and its journal are copied while a write holds them, the changed pages
// already in the file. The check rolls the save back first, as any opening
// would, says so, and then finds the project sound and as it was.
TEST_F(ProjectCheck, ASaveLeftUnfinishedIsRolledBackThenChecked) {
  const QString folder = tmp.path() + u"/crashed"_s;
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString copy = folder + u"/Demo.mdb"_s;
  // Straight to SQLite, as the write of a save reaches it.
  const auto run = [](zdb::TADOConnection& db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db.Handle(), sql, nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << text;
  };
  const auto titles = [](const QString& file) {
    zdb::TADOConnection db;
    db.Open(file);
    QString all;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.Handle(), "SELECT Title, length(RV) FROM Topics ORDER BY ID", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
      all += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + u'/' +
             QString::number(sqlite3_column_int(statement, 1)) + u'|';
    sqlite3_finalize(statement);
    return all;
  };
  const QString before = titles(demo);
  {
    zdb::TADOConnection db;
    db.Open(demo);
    // A small page cache makes the write spill its changed pages into the
    // file before it commits, as a long save does.
    run(db, "PRAGMA cache_size = 2");
    run(db, "BEGIN IMMEDIATE");
    run(db, "UPDATE Topics SET Title = Title || ' (half saved)', RV = zeroblob(300000)");
    const QFileInfo journal(demo + u"-journal"_s);
    ASSERT_TRUE(journal.exists());
    ASSERT_GT(journal.size(), 0);
    ASSERT_TRUE(QFile::copy(demo, copy));
    ASSERT_TRUE(QFile::copy(demo + u"-journal"_s, copy + u"-journal"_s));
    run(db, "ROLLBACK");
  }
  QFile demoFile(demo), copyFile(copy);
  ASSERT_TRUE(demoFile.open(QIODevice::ReadOnly) && copyFile.open(QIODevice::ReadOnly));
  ASSERT_NE(demoFile.readAll(), copyFile.readAll()) << "the copy holds part of the save";

  QString printed;
  EXPECT_EQ(Check(copy, printed), 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"a save that did not finish was rolled back from Demo.mdb-journal"_s))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(QDir::toNativeSeparators(copy) + u": ok"_s)) << printed.toStdString();
  EXPECT_FALSE(QFileInfo::exists(copy + u"-journal"_s));
  EXPECT_EQ(titles(copy), before);
}

// A project whose file name leaves no room beside it for the journal a save
// writes ("<name>-journal", at most 255 bytes) is named by the check.
TEST_F(ProjectCheck, AFileNameTooLongForItsJournalIsNamed) {
  const QString name = QString(250 - 4, u'n') + u".mdb"_s;
  const QString copy = tmp.path() + u"/"_s + name;
  ASSERT_TRUE(QFile::copy(demo, copy));
  QString printed;
  EXPECT_EQ(Check(copy, printed), 1) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"file name: 250 bytes long, more than the 247"_s)) << printed.toStdString();
}

// A file the program refuses gets nothing made beside it, by --check or by a
// compile from the command line: an empty file (called empty), another
// program's SQLite file and a project that lost a table.
TEST_F(ProjectCheck, ARefusedFileGetsNothingMadeBesideIt) {
  struct Case {
    const char* name;
    std::function<void(const QString& file)> make;
    QString told;
  };
  const std::vector<Case> cases = {
      {"an empty file", [](const QString& f) { QFile(f).open(QIODevice::WriteOnly); },
       u"is empty (0 bytes): it holds no project"_s},
      {"another program's SQLite file",
       [](const QString& f) {
         sqlite3* raw = nullptr;
         ASSERT_EQ(sqlite3_open(QFile::encodeName(f).constData(), &raw), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE Notes (Text TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(raw);
       },
       u"no Zeruzi project"_s},
      {"a project that lost a table",
       [this](const QString& f) {
         ASSERT_TRUE(QFile::copy(demo, f));
         QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
         zdb::TADOConnection db;
         db.UseInUseMarker = false;
         db.Open(f);
         db.Execute(u"DROP TABLE Topics"_s);
         db.Close();
       },
       u"Topics"_s},
  };
  const QString settings = tmp.path() + u"/compile-htmlhelp.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  }
  int n = 0;
  for (const Case& c : cases) {
    const QString folder = tmp.path() + u"/refused%1"_s.arg(++n);
    QDir().mkpath(folder);
    const QString file = folder + u"/p.mdb"_s;
    c.make(file);
    ASSERT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"p.mdb"_s}) << c.name;
    QString printed;
    EXPECT_NE(Check(file, printed), 0) << c.name;
    EXPECT_TRUE(printed.contains(c.told)) << c.name << "\n" << printed.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"p.mdb"_s}) << c.name << " after --check";
    EXPECT_NE(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {file, u"-compile="_s + settings}, home,
                                        printed, 120000),
              0)
        << c.name;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"p.mdb"_s})
        << c.name << " after -compile=\n" << printed.toStdString();
  }
}

}  // namespace
