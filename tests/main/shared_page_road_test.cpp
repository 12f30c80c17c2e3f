// shared_page_road_test.cpp
//
// Two authors on one project folder: the real main window (this test's
// program) and the real program started as a second process with a home of
// its own, and the store's lock helper as a third program that asks for a
// page. The window keeps its claim on the page it shows after a save and
// through a rename of the project, so the program started afterwards is
// refused that page as it would have been before; the page is given up when
// the window leaves it.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "common/demo_window_test.h"
#include "common/run_program.h"
#include "pages/page_documents.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class SharedPageRoadTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    Open();
    folder = QFileInfo(project).absolutePath() + u'/';
  }
  void TearDown() override {
    if (second.state() != QProcess::NotRunning) {
      second.kill();
      second.waitForFinished(30000);
    }
    DemoWindowTest::TearDown();
  }
  QString Read(const QString& name) const {
    QFile f(folder + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The claims on the page in the lock file of the project name given.
  QStringList ClaimsOn(int page, const QString& projectName) const {
    QStringList claims;
    for (const QString& line : Read(projectName + u".TopicLocks"_s).split(u'\n')) {
      if (line.startsWith(QString::number(page) + u'=')) claims << line.trimmed();
    }
    return claims;
  }
  // The real program on the project, as a second author with a home of their own.
  void StartSecondProgram() {
    const QString home = tmp.path() + u"/homeB"_s;
    QDir().mkpath(home + u"/Documents/Zeruzi Projects"_s);
    const QString failure = StartProgramWindow(second, project, home);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
  // The second program's sign-on: the holder its claims carry.
  QString SecondProgramToken(const QString& projectName) const {
    for (int slot = 1; slot <= 10; ++slot) {
      const QString value = IniReadString(folder + projectName + u".HelpSettings"_s, u"Multi-Users"_s,
                                          u"User%1"_s.arg(slot, 2, 10, QChar(u'0')), {});
      if (!value.isEmpty() && value != S_USER_NAME) return value;
    }
    return {};
  }
  void EndSecondProgram() {
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(second.waitForFinished(60000));
  }
  // A third program asks for the page: its answer line.
  QString ThirdProgramClaims(int page) {
    QProcess helper;
    helper.start(QStringLiteral(ZERUZI_LOCK_HELPER), {project, u"-"_s, QString::number(page), u"--hold"_s});
    helper.write("go\n");
    helper.closeWriteChannel();
    if (!helper.waitForFinished(60000)) return {};
    return QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n').value(1).trimmed();
  }
  QString StoredBody(int page) {
    rv::TRichViewEdit probe;
    if (!LoadPageDocument(probe, Scalar(u"select RV from Topics where ID = ?"_s, {page}).toByteArray())) return {};
    return probe.RVData()->GetPlainText();
  }
  void SaveKey() { Key(Qt::Key_S, Qt::ControlModifier); }

  QString folder;
  QProcess second;
};

// Author A saves the page and stays on it; author B starts afterwards. B is
// refused the page A still shows, so A's next save cannot write over B's
// text; when A leaves the page, it is free.
TEST_F(SharedPageRoadTest, APageLeftOpenAfterItsSaveStaysClaimed) {
  const int page = I_V5_CURRENTLY_LOADED_TOPIC_ID;
  ASSERT_GT(page, 0);
  const QString claim = u"%1=%2:%3"_s.arg(page).arg(S_USER_NAME, WS_LOGIN_NAME);
  ASSERT_EQ(ClaimsOn(page, u"Demo"_s), QStringList{claim});
  StartOfBody();
  Type(u"FIRSTSAVE "_s);
  SaveKey();
  ASSERT_TRUE(StoredBody(page).contains(u"FIRSTSAVE"_s));
  EXPECT_EQ(ClaimsOn(page, u"Demo"_s), QStringList{claim}) << "the save gave up the page it still shows";

  ASSERT_NO_FATAL_FAILURE(StartSecondProgram());
  const QString token = SecondProgramToken(u"Demo"_s);
  ASSERT_FALSE(token.isEmpty());
  EXPECT_EQ(ClaimsOn(page, u"Demo"_s), QStringList{claim}) << "the second program took the page";
  EXPECT_TRUE(ThirdProgramClaims(page).startsWith(u"refused %1: WARNING: This Topic is currently locked by:"_s.arg(page)));

  Type(u"SECONDSAVE "_s);
  SaveKey();
  EXPECT_EQ(ClaimsOn(page, u"Demo"_s), QStringList{claim});
  ASSERT_NO_FATAL_FAILURE(EndSecondProgram());
  const QString stored = StoredBody(page);
  EXPECT_TRUE(stored.contains(u"FIRSTSAVE"_s) && stored.contains(u"SECONDSAVE"_s)) << stored.toStdString();

  // Leaving the page gives it up.
  const int other = PageId(u"Writing pages"_s);
  ASSERT_GT(other, 0);
  Select(other);
  EXPECT_EQ(ClaimsOn(page, u"Demo"_s), QStringList());
  EXPECT_EQ(ClaimsOn(other, u"Demo"_s), QStringList{u"%1=%2:%3"_s.arg(other).arg(S_USER_NAME, WS_LOGIN_NAME)});
  EXPECT_EQ(ThirdProgramClaims(page), u"granted %1"_s.arg(page));
}

// File › Rename Project while a page is open: the lock file and the settings
// file take the new name with the window's claim and sign-on, the window's
// title names the new name, and a program started afterwards is refused the
// page the window shows, as before the rename.
TEST_F(SharedPageRoadTest, RenameCarriesTheClaimsSoTheNextProgramIsStillRefusedThePage) {
  // A renamed project no longer finds its language's database (named after
  // the old name), which a program opening it tells first: without a
  // language the second program goes straight on to the page.
  DeleteTheDemoLanguage();
  const int page = I_V5_CURRENTLY_LOADED_TOPIC_ID;
  ASSERT_GT(page, 0);
  const QString claim = u"%1=%2:%3"_s.arg(page).arg(S_USER_NAME, WS_LOGIN_NAME);
  ASSERT_EQ(ClaimsOn(page, u"Demo"_s), QStringList{claim});
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    static_cast<TfrmGetResponse&>(d).editText->setText(u"RenTest2"_s);
    return int(QDialog::Accepted);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_RENAMED"_s, Ok());
  QAction* rename = MenuCommand({u"File"_s, u"Rename Project"_s});
  ASSERT_NE(rename, nullptr);
  rename->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(window->windowTitle(), u"Zeruzi - RenTest2"_s);
  Shot("renamed");
  EXPECT_FALSE(QFileInfo::exists(folder + u"Demo.TopicLocks"_s));
  EXPECT_FALSE(QFileInfo::exists(folder + u"Demo.HelpSettings"_s));
  EXPECT_EQ(ClaimsOn(page, u"RenTest2"_s), QStringList{claim});
  EXPECT_EQ(IniReadString(folder + u"RenTest2.HelpSettings"_s, u"Multi-Users"_s, u"User01"_s, {}), S_USER_NAME);

  ASSERT_NO_FATAL_FAILURE(StartSecondProgram());
  EXPECT_FALSE(SecondProgramToken(u"RenTest2"_s).isEmpty()) << "the second program signed on under the new name";
  EXPECT_FALSE(QFileInfo::exists(folder + u"Demo.TopicLocks"_s));
  EXPECT_EQ(ClaimsOn(page, u"RenTest2"_s), QStringList{claim}) << "the second program took the page";
  EXPECT_TRUE(ThirdProgramClaims(page).startsWith(u"refused %1: WARNING: This Topic is currently locked by:"_s.arg(page)));
  ASSERT_NO_FATAL_FAILURE(EndSecondProgram());
}

// Another author cleared all locks (the lock file goes, as Clear All Locks
// removes it) and then opened the page the window shows. The window's next
// key is refused: the page turns read-only with the lock notice, as at a
// load, and the other author's claim stays.
TEST_F(SharedPageRoadTest, APageAnotherAuthorTookMeanwhileStopsTakingText) {
  const int page = I_V5_CURRENTLY_LOADED_TOPIC_ID;
  ASSERT_GT(page, 0);
  StartOfBody();
  Type(u"MINE "_s);
  SaveKey();
  ASSERT_TRUE(StoredBody(page).contains(u"MINE"_s));
  ASSERT_TRUE(QFile::remove(folder + u"Demo.TopicLocks"_s));
  QProcess other;
  other.start(QStringLiteral(ZERUZI_LOCK_HELPER), {project, u"bob"_s, QString::number(page)});
  ASSERT_TRUE(other.waitForFinished(60000));
  ASSERT_EQ(other.exitCode(), 0) << "the other author's program did not get the page";
  ASSERT_EQ(ClaimsOn(page, u"Demo"_s), QStringList{u"%1=bob:bob.login"_s.arg(page)});

  const QString before = BodyText();
  Type(u"LOST "_s);
  EXPECT_EQ(BodyText(), before) << "the editor took text on a page another author holds";
  EXPECT_TRUE(BodyEditor().ReadOnly);
  Shot("page-held-by-another-author");
  EXPECT_TRUE(dm->mw.EditConflictText.contains(u"bob.login"_s)) << dm->mw.EditConflictText.toStdString();
  QAction* clear = window->Action(u"mnuClearAllLocks"_s);
  ASSERT_NE(clear, nullptr);
  EXPECT_TRUE(clear->isVisible());
  SaveKey();
  EXPECT_FALSE(StoredBody(page).contains(u"LOST"_s));
  EXPECT_EQ(ClaimsOn(page, u"Demo"_s), QStringList{u"%1=bob:bob.login"_s.arg(page)});
}

}  // namespace
}  // namespace zeruzi::test
