// diagnostic_log_copies_test.cpp
//
// The real program left open on the demo while command-line runs of the
// program start and end: the open program's diagnostic log keeps its own
// start line and everything it writes afterwards, the command-line runs log
// beside it, each in a file the next runs keep, and the next start after it
// has ended keeps its run as the previous one. Every log, and the program
// settings file, can be read by their owner only.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "app/diagnostic_log.h"
#include "common/run_program.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

QStringList LogTexts(const QString& path) {
  QStringList texts;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return texts;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (const auto entry = ParseLogLine(QString::fromUtf8(line))) texts << entry->text;
  return texts;
}

class DiagnosticLogOfCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    demo = test::UnpackDemoProject(tmp.path() + u"/p"_s);
    ASSERT_FALSE(demo.isEmpty());
    home = tmp.path() + u"/home"_s;
    settings = home + u"/Documents/Zeruzi Projects/"_s;
    QDir().mkpath(settings);
  }
  void TearDown() override {
    if (window.state() != QProcess::NotRunning) {
      window.kill();
      window.waitForFinished(10000);
    }
  }
  // The program's window on the demo, until its first show is done.
  void StartWindow() {
    const QString failure = test::StartProgramWindow(window, demo, home);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
  int WordCount() {
    QString printed;
    const int code = test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {demo, u"-wordcount"_s}, home,
                                               printed, 120000);
    EXPECT_EQ(code, 0) << printed.toStdString();
    return code;
  }

  QTemporaryDir tmp;
  QString demo, home, settings;
  QProcess window;
};

TEST_F(DiagnosticLogOfCopies, TheOpenProgramsLogSurvivesTwoCommandLineRuns) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  const QString pid = QString::number(window.processId());
  WordCount();
  WordCount();
  // The window is still running: its file is where it was, and each run
  // has a file of its own beside it, the first one's kept by the second.
  QStringList logs = QDir(settings).entryList({u"*.log"_s}, QDir::Files);
  EXPECT_EQ(logs.size(), 3) << logs.join(u" | "_s).toStdString();
  EXPECT_FALSE(logs.contains(kPreviousDiagnosticLogName));
  const QStringList copies = logs.filter(u"_"_s);
  ASSERT_EQ(copies.size(), 2) << logs.join(u" | "_s).toStdString();
  for (const QString& copy : copies)
    EXPECT_FALSE(LogTexts(settings + copy).filter(u"Command-line word count"_s).isEmpty()) << copy.toStdString();
  // The logs and the program settings file are their owner's alone.
  for (const QString& file : logs + QStringList{u"ZeDaziSettings.ini"_s})
    EXPECT_EQ(QFile::permissions(settings + file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        << file.toStdString() << " " << std::oct << int(QFile::permissions(settings + file));

  ::kill(pid_t(window.processId()), SIGTERM);
  ASSERT_TRUE(window.waitForFinished(30000));
  ASSERT_EQ(window.exitCode(), 0);
  const QStringList windowLog = LogTexts(settings + kDiagnosticLogName);
  ASSERT_FALSE(windowLog.isEmpty());
  EXPECT_TRUE(windowLog.first().startsWith(u"Log started: zeruzi "_s)) << windowLog.first().toStdString();
  EXPECT_TRUE(windowLog.first().endsWith(u" pid "_s + pid)) << windowLog.first().toStdString();
  EXPECT_TRUE(windowLog.contains(u"END TfrmMain.FormShow"_s));
  EXPECT_EQ(windowLog.last(), u"Stopped"_s);  // written after the other runs
  EXPECT_EQ(windowLog.filter(u"Log started: "_s).size(), 1);
  EXPECT_TRUE(windowLog.filter(u"Command-line word count"_s).isEmpty());
  // The window's captions are read once the UI texts are there: no lookup
  // in a table that does not exist yet.
  EXPECT_EQ(windowLog.filter(u"text table does not exist"_s).size(), 0)
      << windowLog.filter(u"text table does not exist"_s).mid(0, 3).join(u" | "_s).toStdString();

  // The run after: the window's log is the previous run's, and the ended
  // runs' files are still there.
  WordCount();
  EXPECT_EQ(LogTexts(settings + kPreviousDiagnosticLogName), windowLog);
  EXPECT_FALSE(LogTexts(settings + kDiagnosticLogName).filter(u"Command-line word count"_s).isEmpty());
  logs = QDir(settings).entryList({u"*.log"_s}, QDir::Files);
  QStringList expected = QStringList{kDiagnosticLogName, kPreviousDiagnosticLogName} + copies;
  expected.sort();
  logs.sort();
  EXPECT_EQ(logs, expected);
}

}  // namespace
