// tq_main_help_test.cpp
//
// F1 on the real main window: the program's own compiled help, built with the
// program, opens through the shell launcher: in xchm when it is installed, else
// with the desktop's program; on a desktop without a CHM viewer the window says
// so, names the file, and opens its folder when asked. The PATH of each test
// decides whether xchm is installed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/globals.h"
#include "app/program_help.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "mainwindow/tq_main.h"
#include "platform/sys/shell.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Records every call; a compiled help file finds no program to open it when
// noViewer is set, as on a desktop without a CHM viewer.
class HelpShell : public RecordingShell {
 public:
  bool noViewer = false;
  int OpenDocument(const QString& fileOrUrl) override {
    RecordingShell::OpenDocument(fileOrUrl);
    return noViewer && fileOrUrl.endsWith(u".chm"_s) ? 31 : 42;
  }
};

class MainWindowHelpTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
    InstallShellLauncher(shell);
    if (!QFileInfo(ProgramHelpFile()).size()) GTEST_SKIP() << "the program's help was not built (no chmcmd)";
    window = std::make_unique<TfrmMain>();  // a first start: the demo project opens
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(window->BO_FormLoaded);
    shell->Calls.clear();
  }
  void TearDown() override {
    if (!savedPath.isNull()) qputenv("PATH", savedPath);
    if (window) window->close();
    window.reset();
    InstallShellLauncher(std::make_shared<RecordingShell>());
    SeamTest::TearDown();
  }
  void PressF1() { QTest::keyClick(window.get(), Qt::Key_F1); }
  // A PATH with a stand-in xchm (the recording launcher never starts it), or with nothing.
  void UsePath(bool withXchm) {
    const QString bin = tmp.filePath(withXchm ? u"bin-xchm"_s : u"bin-empty"_s);
    QDir().mkpath(bin);
    if (withXchm) {
      QFile xchm(QDir(bin).filePath(u"xchm"_s));
      ASSERT_TRUE(xchm.open(QIODevice::WriteOnly));
      xchm.write("#!/bin/sh\n");
      xchm.close();
      xchm.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    savedPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
  }

  QTemporaryDir tmp;
  QByteArray savedPath;
  std::shared_ptr<HelpShell> shell = std::make_shared<HelpShell>();
  std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowHelpTest, F1OpensTheProgramsCompiledHelp) {
  for (const bool withXchm : {true, false}) {
    SCOPED_TRACE(withXchm);
    shell->Calls.clear();
    UsePath(withXchm);
    PressF1();
    ASSERT_EQ(shell->Calls.size(), 1) << "F1 opened nothing";
    EXPECT_EQ(shell->Calls[0].viewer, withXchm);
    if (withXchm) {
      EXPECT_EQ(shell->Calls[0].target, tmp.filePath(u"bin-xchm/xchm"_s));
      // At the welcome page: xchm given the file alone shows an empty page.
      EXPECT_EQ(shell->Calls[0].args, QStringList{u"file:"_s + ProgramHelpFile() + u"#xchm:/welcome.html"_s});
    } else {
      EXPECT_EQ(shell->Calls[0].target, ProgramHelpFile());
    }
    qputenv("PATH", savedPath);
  }
  EXPECT_GT(QFileInfo(ProgramHelpFile()).size(), 0);
  EXPECT_TRUE(dialogs->Shown().empty());
}

TEST_F(MainWindowHelpTest, WithoutAViewerF1NamesTheHelpAndOffersItsFolder) {
  UsePath(false);
  shell->noViewer = true;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HELP_NO_VIEWER"_s, Yes());
  PressF1();
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  EXPECT_TRUE(dialogs->Shown()[0].request.text.contains(ProgramHelpFile()));
  ASSERT_EQ(shell->Calls.size(), 2);
  EXPECT_EQ(shell->Calls[0].target, ProgramHelpFile());
  EXPECT_EQ(shell->Calls[1].target, QFileInfo(ProgramHelpFile()).absolutePath());
}

}  // namespace
}  // namespace zeruzi
