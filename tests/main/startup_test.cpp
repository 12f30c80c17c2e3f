// startup_test.cpp
//
// The program itself, started offscreen as a user would start it: with a
// settings file whose "IDE"/LastProject names a project made from the
// template, it opens that project, and on a termination request it closes
// the main window the usual way, leaving the placement keys and a log whose
// lines come in the start-up order.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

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

TEST(ProgramStartUp, OpensTheRecordedProjectAndClosesOnATerminationRequest) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString documents = home.filePath(QStringLiteral("Documents"));
  const QString settingsFolder = documents + QStringLiteral("/Zeruzi Projects");
  QDir().mkpath(settingsFolder);
  QDir().mkpath(home.filePath(QStringLiteral("p")));
  const QString project = home.filePath(QStringLiteral("p/Fixture.mdb"));
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project));
  {
    zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
    db.Open(project);
    db.Execute(QStringLiteral("UPDATE Project SET Project = ?"), {QStringLiteral("Fixture")});
    db.Close();
  }
  const QString settings = settingsFolder + QStringLiteral("/ZeDaziSettings.ini");
  IniWriteString(settings, QStringLiteral("IDE"), QStringLiteral("LastProject"), project);
  const QString logFile = settingsFolder + QStringLiteral("/ZeruziDiagnosticLog.log");

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), documents);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZERUZI_PROGRAM_DATA_DIR"), QStringLiteral(ZERUZI_PROGRAM_DATA_DIR));
  program.setProcessEnvironment(env);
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

}  // namespace
}  // namespace zeruzi
