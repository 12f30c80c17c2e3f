// process_test.cpp
#include "platform/sys/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// The file is closed before it is made executable and run, because Linux refuses to execute a file
// that is still open for writing.
QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("#!/bin/sh\n" + body);
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// All three ways of starting a program report a failed start as -1, and so does an empty program
// name.
TEST(Process, MissingProgramGivesMinusOne) {
  EXPECT_EQ(RunProcessAndWait(u"/nonexistent"_s, {}), -1);
  EXPECT_EQ(RunProcessAndWait(QString(), {}), -1);
  EXPECT_EQ(StartProgram(u"/nonexistent"_s, {}), -1);
  EXPECT_EQ(WinExecAndNoWaiting(u"/nonexistent"_s, {}), -1);
}

TEST(Process, ExitCodeArgumentsAndWorkingFolder) {
  QTemporaryDir dir;
  const QString script = WriteScript(dir, u"exit2.sh"_s, "exit 2\n");
  EXPECT_EQ(RunProcessAndWait(script, {}), 2);

  // Arguments arrive one by one, quotes and blanks included; the working folder
  // is the process's, not ours.
  const QString echo = WriteScript(dir, u"echo.sh"_s, "pwd; for a in \"$@\"; do echo \"[$a]\"; done\n");
  QDir().mkpath(dir.filePath(u"work"_s));
  const QString before = QDir::currentPath();
  // Called on the runner itself, as the output is needed as well as the exit code. No shell sits
  // in between, so "$HOME" arrives unexpanded and the quotes are kept.
  const TProcessResult result =
      ProcessRunner().Run(echo, {u"a b"_s, u"\"q\""_s, u"$HOME"_s}, dir.filePath(u"work"_s), 0, nullptr, true);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(QString::fromUtf8(result.output),
            QDir(dir.filePath(u"work"_s)).canonicalPath() + u"\n[a b]\n[\"q\"]\n[$HOME]\n"_s);
  EXPECT_EQ(QDir::currentPath(), before);
}

TEST(Process, CancelFlagKillsTheProgram) {
  std::atomic_bool cancel{false};
  // The timer fires only if events are processed on this thread during the wait; otherwise the
  // flag stays false and sleep runs its full 60 seconds.
  QTimer::singleShot(100, [&cancel] { cancel = true; });
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(RunProcessAndWait(u"/bin/sleep"_s, {u"60"_s}, {}, 0, &cancel), -1);
  EXPECT_LT(timer.elapsed(), 30000);  // killed, not waited out
}

TEST(Process, TimeOutKillsTheProgram) {
  // A limit of 200 ms. A program that is killed for it still counts as started.
  const TProcessResult result = ProcessRunner().Run(u"/bin/sleep"_s, {u"60"_s}, {}, 200, nullptr, false);
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.timedOut);
}

TEST(Process, FakeRunnerRecordsAndAnswers) {
  auto fake = std::make_shared<FakeProcessRunner>();
  InstallProcessRunner(fake);
  // With no OnRun set, the fake answers as if the program had not started, hence -1.
  EXPECT_EQ(RunProcessAndWait(u"chmcmd"_s, {u"project.hhp"_s}, u"/out"_s), -1);
  fake->OnRun = [](const FakeProcessRunner::TCall&) {
    TProcessResult r;
    r.started = true;
    r.exitCode = 1;
    return r;
  };
  EXPECT_EQ(RunDecompilerAndWait(u"helpdeco"_s, {u"a.hlp"_s}, u"/tmp"_s), 1);
  fake->DetachedResult = true;
  // For a successful detached start, this call gives 259 while StartProgram gives 0.
  EXPECT_EQ(WinExecAndNoWaiting(u"viewer"_s, {u"x"_s}), 259);
  EXPECT_EQ(StartProgram(u"viewer"_s, {}), 0);
  // Takes the fake out before the checks so that later tests do not reach it; the local pointer
  // keeps its recorded calls alive.
  InstallProcessRunner(nullptr);
  ASSERT_EQ(fake->Calls.size(), 4);
  EXPECT_EQ(fake->Calls[0].program, u"chmcmd"_s);
  EXPECT_EQ(fake->Calls[0].args, QStringList{u"project.hhp"_s});
  EXPECT_EQ(fake->Calls[0].workingDir, u"/out"_s);
  // Index 2 is the WinExecAndNoWaiting call: calls are recorded in the order they were made.
  EXPECT_TRUE(fake->Calls[2].detached);
}

// A given path wins if it is an executable file; otherwise the name is looked up on the PATH. If
// neither works, the result is empty.
TEST(Process, ResolveProgram) {
  QTemporaryDir dir;
  const QString script = WriteScript(dir, u"tool"_s, "exit 0\n");
  EXPECT_EQ(ResolveProgram(script, u"sh"_s), script);
  EXPECT_FALSE(ResolveProgram(dir.filePath(u"missing"_s), u"sh"_s).isEmpty());  // falls back to the PATH
  EXPECT_EQ(ResolveProgram(dir.filePath(u"missing"_s), u"no-such-program-xyz"_s), QString());
  EXPECT_EQ(ResolveProgram(QString(), QString()), QString());
  QFile plain(dir.filePath(u"plain"_s));
  plain.open(QIODevice::WriteOnly);
  plain.close();
  EXPECT_EQ(ResolveProgram(plain.fileName(), QString()), QString());  // not executable
}

TEST(Process, FindExecutableForNeverLaunches) {
  // The fake would record any launch, so an empty call list at the end shows that looking up a
  // program starts nothing.
  auto fake = std::make_shared<FakeProcessRunner>();
  InstallProcessRunner(fake);
  QTemporaryDir dir;
  QFile doc(dir.filePath(u"a.err"_s));
  doc.open(QIODevice::WriteOnly);
  doc.close();
  const QString found = FindExecutableFor(doc.fileName());
  EXPECT_FALSE(found.isEmpty());
  // A missing document gives this error text in place of a program path.
  EXPECT_EQ(FindExecutableFor(dir.filePath(u"missing.err"_s)), u"ERROR_FILE_NOT_FOUND"_s);
  InstallProcessRunner(nullptr);
  EXPECT_TRUE(fake->Calls.isEmpty());
}

}  // namespace
