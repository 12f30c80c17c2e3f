// startup_test.cpp
//
// The program itself, started offscreen as a user would start it: with a
// settings file whose "IDE"/LastProject names a project made from the
// template, it opens that project, and on a termination request it closes
// the main window the usual way, leaving the placement keys and a log whose
// lines come in the start-up order. A termination request while a dialog is
// open cancels the dialog and ends the program in order. An error let out of
// an event handler before the main window exists is logged with its type.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sqlite3.h>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"

namespace zeruzi {
namespace {

QStringList LogTexts(const QString& file) {
  QFile f(file);
  QStringList texts;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return texts;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (auto entry = ParseLogLine(QString::fromUtf8(line))) texts << entry->text;
  }
  return texts;
}

// The program with a home of its own, started as a user starts it.
class TProgramUnderTest {
 public:
  TProgramUnderTest() {
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString settingsFolder = documents + QStringLiteral("/Zeruzi Projects");
    QDir().mkpath(settingsFolder);
    settings = settingsFolder + QStringLiteral("/ZeDaziSettings.ini");
    logFile = settingsFolder + QStringLiteral("/ZeruziDiagnosticLog.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), documents);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZERUZI_PROGRAM_DATA_DIR"), QStringLiteral(ZERUZI_PROGRAM_DATA_DIR));
    program.setProcessEnvironment(env);
  }
  void RecordLastProject(const QString& project) {
    IniWriteString(settings, QStringLiteral("IDE"), QStringLiteral("LastProject"), project);
  }
  // Starts the program and waits until the log says a dialog is shown.
  bool StartUntilADialogShows() {
    program.start(QStringLiteral(ZERUZI_PROGRAM_FILE), {});
    if (!program.waitForStarted(30000)) return false;
    for (int i = 0; i < 600 && program.state() == QProcess::Running; ++i) {
      program.waitForFinished(100);
      for (const QString& text : LogTexts(logFile))
        if (text.startsWith(QStringLiteral("Dialog shown: "))) return true;
    }
    return false;
  }
  QTemporaryDir home;
  QString settings, logFile;
  QProcess program;
};

TEST(ProgramStartUp, OpensTheRecordedProjectAndClosesOnATerminationRequest) {
  TProgramUnderTest run;
  QTemporaryDir& home = run.home;
  ASSERT_TRUE(home.isValid());
  QDir().mkpath(home.filePath(QStringLiteral("p")));
  const QString project = home.filePath(QStringLiteral("p/Fixture.mdb"));
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project));
  {
    zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
    db.Open(project);
    db.Execute(QStringLiteral("UPDATE Project SET Project = ?"), {QStringLiteral("Fixture")});
    db.Close();
  }
  run.RecordLastProject(project);
  const QString& settings = run.settings;
  const QString& logFile = run.logFile;
  QProcess& program = run.program;
  program.start(QStringLiteral(ZERUZI_PROGRAM_FILE), {});
  ASSERT_TRUE(program.waitForStarted(30000));

  // Wait for the first show to finish, reading the program's own log.
  bool shown = false;
  while (!shown && program.state() == QProcess::Running) {
    program.waitForFinished(100);  // returns early when the program ends
    shown = LogTexts(logFile).contains(QStringLiteral("END TfrmMain.FormShow"));
  }
  ASSERT_TRUE(shown) << program.readAllStandardError().toStdString();
  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  const QStringList texts = LogTexts(logFile);
  const char* order[] = {"Starting...", "Initialized", "Splash up", "Creating Main Form", "TfrmMain.FormCreate",
                         "Total Lang Strings=", " Dm done", "Main form created", "All forms ready",
                         "BEGIN TfrmMain.FormShow", "Opening Project BEGIN: ", "Closing Splash",
                         "END TfrmMain.FormShow", "Termination requested", "FormClose BEGIN", "Save All",
                         "CloseProjecDatabase", "FormClose completed", "Stopped"};
  int from = 0;
  for (const char* text : order) {
    int found = -1;
    for (int i = from; i < texts.size() && found < 0; ++i)
      if (texts[i].startsWith(QString::fromUtf8(text))) found = i;
    EXPECT_GE(found, 0) << "missing or out of order: " << text;
    if (found >= 0) from = found + 1;
  }
  for (const char* key : {"MainTop", "MainLeft", "MainWidth", "MainHeight", "Right", "ContentSplitter"})
    EXPECT_NE(IniReadString(settings, QStringLiteral("Preferences"), QString::fromLatin1(key), QStringLiteral("<none>")),
              QStringLiteral("<none>"))
        << key;
}

// An error that an event handler lets out before the main window exists is
// written to the log by the program's first handler, as an error with its
// type and message, and the program goes on.
TEST(ProgramStartUp, AnErrorBeforeTheMainWindowIsLoggedWithItsType) {
  TProgramUnderTest run;
  run.program.start(QStringLiteral(ZERUZI_FIRST_HANDLER_PROBE), {QStringLiteral("index 7")});
  ASSERT_TRUE(run.program.waitForStarted(30000));
  ASSERT_TRUE(run.program.waitForFinished(30000));
  EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.program.exitCode(), 0);
  QFile f(run.logFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << run.program.readAllStandardError().toStdString();
  QStringList errors, texts;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const auto entry = ParseLogLine(QString::fromUtf8(line));
    if (!entry) continue;
    texts << entry->text;
    if (entry->level == TLogLevel::Error) errors << entry->text;
  }
  EXPECT_EQ(errors.join(u'\n').toStdString(), "std::out_of_range exception: index 7") << texts.join(u'\n').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Still running")));
}

// The dialog of a project that cannot be opened waits for the user; each
// termination request ends the program within 10 s all the same.
TEST(ProgramStartUp, ATerminationRequestCancelsAnOpenDialogAndEnds) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TProgramUnderTest run;
    run.RecordLastProject(QStringLiteral("/nonexistent/Missing.mdb"));
    ASSERT_TRUE(run.StartUntilADialogShows()) << run.program.readAllStandardError().toStdString();
    ::kill(pid_t(run.program.processId()), signal);
    ASSERT_TRUE(run.program.waitForFinished(10000));
    EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit);
    const QStringList texts = LogTexts(run.logFile);
    EXPECT_TRUE(texts.contains(QStringLiteral("FormClose completed")));
    EXPECT_EQ(texts.value(texts.size() - 1), QStringLiteral("Stopped"));
  }
}

// A project another program holds locked keeps the start-up's message up; a
// termination request then ends the program and the project is whole.
TEST(ProgramStartUp, ATerminationRequestDuringADialogLeavesTheProjectIntact) {
  TProgramUnderTest run;
  const QString project = run.home.filePath(QStringLiteral("Fixture.mdb"));
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project));
  run.RecordLastProject(project);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(project).constData(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const bool shown = run.StartUntilADialogShows();
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_TRUE(shown) << run.program.readAllStandardError().toStdString();
  ::kill(pid_t(run.program.processId()), SIGTERM);
  ASSERT_TRUE(run.program.waitForFinished(10000));
  EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit);
  const QStringList texts = LogTexts(run.logFile);
  EXPECT_TRUE(texts.contains(QStringLiteral("Termination requested")));
  EXPECT_TRUE(texts.contains(QStringLiteral("FormClose completed")));

  zdb::TADOConnection db(nullptr, QStringLiteral("check"));
  db.Open(project);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db.Handle(), "PRAGMA integrity_check", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
  sqlite3_finalize(statement);
  db.Close();
}

}  // namespace
}  // namespace zeruzi
