// shared_project_test.cpp
//
// The real program and a second program on one project: the program signs on
// and claims the page it shows under its own identity (login, host,
// process); the second program is refused that page and told who holds it;
// a termination request withdraws both, and a program that is killed leaves
// a claim that --check names and the next program takes over.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "app/ini_helpers.h"
#include "app/user_identity.h"
#include "common/run_program.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SharedProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    demo = test::UnpackDemoProject(tmp.path() + u"/p"_s);
    ASSERT_FALSE(demo.isEmpty());
    home = tmp.path() + u"/home"_s;
    QDir().mkpath(home + u"/Documents/Zeruzi Projects"_s);
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(10000);
    }
  }
  // Starts the program on the demo and waits until its first show is done.
  void StartProgram() {
    const QString failure = test::StartProgramWindow(program, demo, home);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
  // A second program claiming one page: its answer line.
  QString SecondProgramClaims(int page) {
    QProcess helper;
    helper.start(QStringLiteral(ZERUZI_LOCK_HELPER), {demo, u"-"_s, QString::number(page), u"--hold"_s});
    helper.write("go\n");
    helper.closeWriteChannel();
    if (!helper.waitForFinished(30000)) return {};
    const QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n');
    return lines.value(1).trimmed();
  }
  int Check(QString& printed) {
    return test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {u"--check"_s, demo}, home, printed, 60000);
  }
  QString Locks() const { return QString::fromLatin1(ReadAll(tmp.path() + u"/p/Demo.TopicLocks"_s)); }
  QString Slot1() const {
    return IniReadString(tmp.path() + u"/p/Demo.HelpSettings"_s, u"Multi-Users"_s, u"User01"_s, {});
  }

  QTemporaryDir tmp;
  QString demo, home;
  QProcess program;
};

TEST_F(SharedProject, TheProgramHoldsItsPageAgainstASecondProgram) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  // The page on screen is claimed under the program's own token.
  const QString token = Slot1();
  const THolderToken holder = ParseHolderToken(token);
  EXPECT_FALSE(holder.login.isEmpty());
  EXPECT_EQ(holder.host, LocalHostToken());
  EXPECT_EQ(holder.pid, program.processId());
  EXPECT_EQ(Locks(), u"1=%1:%2\r\n\r\n"_s.arg(token, holder.login));

  EXPECT_EQ(SecondProgramClaims(1),
            u"refused 1: WARNING: This Topic is currently locked by: %1 (%2)"_s.arg(holder.login, holder.host));
  EXPECT_EQ(SecondProgramClaims(2), u"granted 2"_s);
  QString printed;
  EXPECT_EQ(Check(printed), 0) << printed.toStdString();

  // Closing on a termination request withdraws the claim and the sign-on.
  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(Locks().contains(u"1="_s)) << Locks().toStdString();
  EXPECT_EQ(Slot1(), QString());
  EXPECT_EQ(SecondProgramClaims(1), u"granted 1"_s);
}

TEST_F(SharedProject, AKilledProgramsClaimIsNamedByCheckAndTakenOver) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const QString token = Slot1();
  program.kill();
  ASSERT_TRUE(program.waitForFinished(30000));
  QString printed;
  EXPECT_EQ(Check(printed), 1) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"stale page lock: Demo.TopicLocks claims page 1 for %1, a program that has ended"_s.arg(token)))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"stale sign-on: Demo.HelpSettings slot User01 holds %1"_s.arg(token)))
      << printed.toStdString();
  EXPECT_EQ(SecondProgramClaims(1), u"granted 1"_s);
}

}  // namespace
