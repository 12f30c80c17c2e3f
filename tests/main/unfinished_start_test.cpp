// unfinished_start_test.cpp
//
// A start that was opening the recorded project and never got back to its
// event loop (the program hung on a page and was killed) leaves its mark
// beside the settings file. The next start of the real main window asks
// before opening that project again: Yes opens it as before, No offers the
// choice of another project, here an existing project picked in the file
// dialog. A start that finishes removes the mark.
#include "common/demo_window_test.h"

#include "app/plini.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class UnfinishedStartTest : public DemoWindowTest {
 protected:
  QString MarkFile() const { return QFileInfo(plIni.IniFile).absolutePath() + u"/OpeningProject.dat"_s; }
  // A first start opens the demo and records it; then the program ends as if
  // killed while it was opening the demo again.
  void LeaveAnUnfinishedStart() {
    Open();
    Close();
    ASSERT_FALSE(QFile::exists(MarkFile())) << "a finished start leaves no mark";
    QFile mark(MarkFile());
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write(project.toUtf8());
  }
  void StartAgain() {
    window = std::make_unique<TfrmMain>();
    window->resize(1280, 800);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // The question shown, with the project's name in it.
  QString QuestionText() const {
    for (const auto& shown : dialogs->Shown())
      if (shown.request.textKey == u"IDS_MSG_LAST_START_DID_NOT_FINISH_OPENING"_s) return shown.request.text;
    return {};
  }
};

TEST_F(UnfinishedStartTest, YesOpensTheProjectAgainAndTheFinishedStartClearsTheMark) {
  LeaveAnUnfinishedStart();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_LAST_START_DID_NOT_FINISH_OPENING"_s, Yes());
  StartAgain();
  EXPECT_TRUE(QuestionText().contains(project)) << QuestionText().toStdString();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->ProjectFile(), project);
  EXPECT_FALSE(QFile::exists(MarkFile()));
}

TEST_F(UnfinishedStartTest, NoOffersAnotherProjectInstead) {
  LeaveAnUnfinishedStart();
  const QString other = tmp.path() + u"/Other.mdb"_s;
  ASSERT_TRUE(FileCopy(project, other));
  // A project's languages travel with it in its Translations folder.
  ASSERT_TRUE(WinCopyThisFolder(QFileInfo(project).absolutePath() + u"/Translations"_s, tmp.path() + u"/Translations"_s));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_LAST_START_DID_NOT_FINISH_OPENING"_s, No());
  dialogs->ExpectForm(u"TfrmDatabaseProblem"_s, [](QDialog& d) {
    d.findChild<QPushButton*>(u"btnOpen"_s)->click();
    return int(mrNone);
  });
  TDialogAnswer chosen;
  chosen.result = mrOk;
  chosen.text = other;
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, chosen);
  StartAgain();
  EXPECT_FALSE(QuestionText().isEmpty());
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(QFileInfo(dm->ProjectFile()).canonicalFilePath(), QFileInfo(other).canonicalFilePath());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(QFile::exists(MarkFile()));
}

// Without a mark nothing is asked (the strict responder fails on any dialog).
TEST_F(UnfinishedStartTest, AFinishedStartIsNotQuestioned) {
  Open();
  Close();
  StartAgain();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->ProjectFile(), project);
  EXPECT_TRUE(QuestionText().isEmpty());
}

}  // namespace
}  // namespace zeruzi::test
