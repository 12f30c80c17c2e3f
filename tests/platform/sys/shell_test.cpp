// shell_test.cpp
#include "platform/sys/shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/sys/process.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Installs a recording shell and a fake runner so nothing is ever started.
struct ShellFixture : ::testing::Test {
  // Both installs hold for the whole process, so every test in this fixture must be matched by
  // TearDown.
  void SetUp() override {
    InstallShellLauncher(shell);
    InstallProcessRunner(runner);
  }
  // Runs after a failed ASSERT too. The presenter is cleared here because a test may have set one
  // that refers to its own local list.
  void TearDown() override {
    InstallShellLauncher(nullptr);
    InstallProcessRunner(nullptr);
    SetShellErrorPresenter({});
  }
  // The fixture keeps its own shared pointer so that a test can read Calls after the code under
  // test has used the shell.
  std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
  std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
  QTemporaryDir dir;
};

TEST_F(ShellFixture, OpenDocumentIsRecordedNotLaunched) {
  const QString doc = dir.filePath(u"log.err"_s);
  QFile f(doc);
  f.open(QIODevice::WriteOnly);
  // The document only has to exist, so an empty file is enough.
  f.close();
  EXPECT_TRUE(ShellOpenDocument(doc));
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls[0].target, doc);
  EXPECT_TRUE(runner->Calls.isEmpty());
}

TEST_F(ShellFixture, ExecutablesAreNeverOpenedAsDocuments) {
  const QString program = dir.filePath(u"evil.sh"_s);
  QFile f(program);
  f.open(QIODevice::WriteOnly);
  f.close();
  // The execute bit makes this a program and not just a file with a script's name.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(ShellOpenDocument(program));
  EXPECT_TRUE(shell->Calls.isEmpty());
}

TEST_F(ShellFixture, ShellRunStartsProgramsAsViewers) {
  const QString program = dir.filePath(u"viewer"_s);
  QFile f(program);
  f.open(QIODevice::WriteOnly);
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The same program file that may not be opened as a document may be run on purpose. 42 is also
  // what TDesktopShell returns below for an opener that is still running.
  EXPECT_EQ(ShellRun(nullptr, program, {u"book.zip"_s}, dir.path(), 1, false), 42);
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_TRUE(shell->Calls[0].viewer);
  EXPECT_EQ(shell->Calls[0].args, QStringList{u"book.zip"_s});
}

TEST_F(ShellFixture, UrlSchemes) {
  EXPECT_TRUE(ShellOpenUrl(u"https://example.com/a"_s));
  EXPECT_TRUE(ShellOpenUrl(u"mailto:someone@example.com"_s));
  EXPECT_FALSE(ShellOpenUrl(u"file:///bin/sh"_s));
  EXPECT_FALSE(ShellOpenUrl(u"javascript:alert(1)"_s));
  // A drive letter looks like a one-letter URL scheme, so it must not pass as one.
  EXPECT_FALSE(ShellOpenUrl(u"C:\\x.exe"_s));
  EXPECT_FALSE(ShellOpenUrl(QString()));
  // Only the https and mailto calls reached the shell. The refused ones left no record.
  EXPECT_EQ(shell->Calls.size(), 2);
}

TEST_F(ShellFixture, OpenFolderNeedsAFolder) {
  EXPECT_TRUE(ShellOpenFolder(dir.path()));
  EXPECT_FALSE(ShellOpenFolder(dir.filePath(u"missing"_s)));
  EXPECT_FALSE(ShellOpenFolder(QString()));
  // A missing folder and an empty path are turned down before the shell is asked.
  EXPECT_EQ(shell->Calls.size(), 1);
}

TEST_F(ShellFixture, ErrorTextsAndPresenter) {
  EXPECT_EQ(ShellErrorText(2, u"/x/a.chm"_s), u"File was not found.\r\n/x/a.chm"_s);
  EXPECT_EQ(ShellErrorText(3, u"/x"_s), u"Path was not found.\r\n/x"_s);
  // With no path, the text stands alone, without a trailing line break.
  EXPECT_EQ(ShellErrorText(20, QString()),
            u"Dynamic-link library (DLL) file was invalid.  One of the DLLs required to run this application was corrupt."_s);
  // Code 31 has no text here, so the result is empty even though a path was given.
  EXPECT_EQ(ShellErrorText(31, u"/x"_s), QString());
  QStringList shown;
  SetShellErrorPresenter([&](const QString& title, const QString& text) { shown << title << text; });
  ShowShellError(2, u"/x/a.chm"_s);
  EXPECT_EQ(shown, (QStringList{u"Win Exe Error"_s, u"File was not found.\r\n/x/a.chm"_s}));
}

TEST(DesktopShell, MissingFilesGiveShellCodesWithoutStartingAnything) {
  auto runner = std::make_shared<FakeProcessRunner>();
  InstallProcessRunner(runner);
  QTemporaryDir dir;
  TDesktopShell desktop;
  EXPECT_EQ(desktop.OpenDocument(dir.filePath(u"missing.chm"_s)), 2);
  // The code tells what is missing: 2 for the file in an existing folder, 3 when the folder itself
  // is not there. An empty path counts as 2.
  EXPECT_EQ(desktop.OpenDocument(dir.filePath(u"no/such/missing.chm"_s)), 3);
  EXPECT_EQ(desktop.OpenDocument(QString()), 2);
  InstallProcessRunner(nullptr);
  EXPECT_TRUE(runner->Calls.isEmpty());
}

// Adds the shell line itself, so callers pass only the body. The owner keeps write permission
// because xdg-open is rewritten several times in the test below.
void WriteScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body);
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// For a file whose type the desktop names no program for, xdg-open looks
// for one itself, which can take seconds. The caller (the window) is never
// kept waiting for that; an opener that ends without showing the file is
// told in words, one that shows it says nothing.
TEST(DesktopShell, TheOpenerRunsOnItsOwnAndAFailureIsToldWhenItEnds) {
  QTemporaryDir dir;
  const QString bin = dir.filePath(u"bin"_s);
  ASSERT_TRUE(QDir().mkpath(bin));
  WriteScript(bin + u"/xdg-mime"_s, "exit 0\n");  // names no program
  // An opener that finds nothing at once says so at once.
  WriteScript(bin + u"/xdg-open"_s, "exit 3\n");
  const QByteArray path = qgetenv("PATH");
  // The scripts' folder goes in front, so they hide the real tools. The old PATH has to stay
  // behind it because the scripts call sleep.
  qputenv("PATH", bin.toUtf8() + ':' + path);
  const QString document = dir.filePath(u"Link Analysis.xyz"_s);
  QFile(document).open(QIODevice::WriteOnly);
  QStringList shown;
  SetShellErrorPresenter([&shown](const QString& title, const QString& text) { shown << title << text; });
  // Runs the event loop until a message appears or the time is up. Blocking without handling
  // events would keep the news that the opener has ended from arriving.
  const auto waitFor = [&shown](int ms) {
    QElapsedTimer waited;
    waited.start();
    while (shown.isEmpty() && waited.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
  };

  QFile(document).open(QIODevice::WriteOnly);
  // An opener that fails at once is reported through the return value, so the presenter must stay
  // silent or the user would be told twice.
  EXPECT_EQ(TDesktopShell().OpenDocument(document), 31);
  EXPECT_TRUE(shown.isEmpty()) << "the caller tells that one";
  // One that takes its time is not waited for: it is told when it ends.
  WriteScript(bin + u"/xdg-open"_s, "sleep 5\nexit 3\n");
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(TDesktopShell().OpenDocument(document), 42);
  // The script sleeps for 5 seconds, so returning within 3 proves that the call did not wait for
  // it.
  EXPECT_LT(timer.elapsed(), 3000);
  EXPECT_TRUE(shown.isEmpty());
  waitFor(10000);
  // One message makes two entries, title and text.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[1].contains(u"No program on this computer opens "_s + document)) << shown[1].toStdString();

  shown.clear();
  WriteScript(bin + u"/xdg-open"_s, "sleep 1\nexit 0\n");
  EXPECT_EQ(TDesktopShell().OpenDocument(document), 42);
  // Success shows nothing, so this waits the full 3 seconds, well past the script's one second.
  waitFor(3000);
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u" | "_s).toStdString();
  qputenv("PATH", path);
  SetShellErrorPresenter({});
}

}  // namespace
