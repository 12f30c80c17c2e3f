// tq_dm_multiuser_test.cpp
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "store/tq_dm.h"
#include "store_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

class MultiUser : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Atlas"_s);
    settings = QFileInfo(path).absolutePath() + u"/Atlas.HelpSettings"_s;
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    bob = NewDm();
    bob->UserName = u"bob"_s;
    bob->LoginName = u"bob.login"_s;
    ASSERT_TRUE(bob->OpenProjectDatabase(path, false));
  }
  void TearDown() override {
    bob.reset();
    StoreTest::TearDown();
  }
  QString Slot(int n) const {
    return IniReadString(settings, u"Multi-Users"_s, u"User%1"_s.arg(n, 2, 10, QChar(u'0')), {});
  }
  QByteArray LockFile() const {
    QFile f(module->TopicLockFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString path, settings;
  std::unique_ptr<Tdm> bob;
};

TEST_F(MultiUser, TwoUsersSignOnAndOff) {
  EXPECT_EQ(Slot(1), u"alice"_s);
  EXPECT_EQ(Slot(2), u"bob"_s);
  EXPECT_EQ(bob->mw.SharedUsers, 2);
  EXPECT_EQ(module->mw.SharedUsers, 1);
  // The refresh counts the newcomer.
  ASSERT_TRUE(module->MultiUserLogon());
  EXPECT_EQ(module->mw.SharedUsers, 2);
  EXPECT_EQ(Slot(1), u"alice"_s);
  bob->CloseProjectDatabase();
  EXPECT_EQ(Slot(2), QString());
  EXPECT_EQ(Slot(1), u"alice"_s);
}

TEST_F(MultiUser, UserFoundLaterTakesTheFirstEmptySlotToo) {
  bob->CloseProjectDatabase();
  module->CloseProjectDatabase();
  IniWriteString(settings, u"Multi-Users"_s, u"User03"_s, u"alice"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_EQ(Slot(1), u"alice"_s);
  EXPECT_EQ(Slot(3), u"alice"_s);
  EXPECT_EQ(module->mw.SharedUsers, 2);
  module->MultiUserLogout();
  EXPECT_EQ(Slot(1), QString());
  EXPECT_EQ(Slot(3), QString());
}

TEST_F(MultiUser, PageLockClaimSeeAndWithdraw) {
  EXPECT_TRUE(module->MultiUserCanWeEditThisPage(true, 12));
  EXPECT_EQ(LockFile(), QByteArray("12=alice:alice.login\r\n\r\n"));
  // Bob sees who holds it.
  EXPECT_FALSE(bob->MultiUserCanWeEditThisPage(true, 12));
  EXPECT_EQ(bob->mw.EditConflictText, u"WARNING: This Topic is currently locked by: alice.login"_s);
  // Alice's own claim lets her edit.
  EXPECT_TRUE(module->MultiUserCanWeEditThisPage(true, 12));
  // Popups are never locked.
  EXPECT_TRUE(bob->MultiUserCanWeEditThisPage(false, 12));
  EXPECT_TRUE(bob->MultiUserCanWeEditThisPage(true, 13));
  // Bob cannot withdraw Alice's claim; Alice can.
  bob->MultiUserClearModifyRequest(true, 12);
  EXPECT_FALSE(bob->MultiUserCanWeEditThisPage(true, 12));
  module->MultiUserClearModifyRequest(true, 12);
  EXPECT_EQ(LockFile(), QByteArray("13=bob:bob.login\r\n\r\n"));
  EXPECT_TRUE(module->MultiUserCanWeEditThisPage(true, 14));
  // Closing withdraws every claim of the closing user, leaving empty lines.
  bob->CloseProjectDatabase();
  EXPECT_EQ(LockFile(), QByteArray("\r\n14=alice:alice.login\r\n\r\n"));
  module->LoadTopicLockFile();
  EXPECT_EQ(module->SL_TOPIC_LOCKS, (QStringList{u"14=alice:alice.login"_s}));
}

TEST_F(MultiUser, LockFileWithGarbage) {
  QFile f(module->TopicLockFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("\x01\x02garbage\r\n12=nocolon\r\n=x:y\r\n\xFF\xFE\r\n"));
  f.close();
  // An entry without ":" reads as held by nobody known: not editable, the
  // marquee shows the text and a blank.
  EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 12));
  EXPECT_EQ(module->mw.EditConflictText, u"WARNING: This Topic is currently locked by: "_s);
  EXPECT_TRUE(module->MultiUserCanWeEditThisPage(true, 5));
  module->LoadTopicLockFile();
  EXPECT_TRUE(module->SL_TOPIC_LOCKS.contains(u"5=alice:alice.login"_s));
}

// A second program on the same project: the child process signs on and claims
// page 7 through the same files.
TEST_F(MultiUser, TwoProcessesShareTheLocks) {
  const QString helper = QCoreApplication::applicationDirPath() + u"/store_lock_helper"_s;
  ASSERT_TRUE(QFileInfo::exists(helper));
  QProcess child;
  child.start(helper, {path, u"carol"_s, u"7"_s});
  ASSERT_TRUE(child.waitForFinished(30000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  EXPECT_EQ(Slot(3), u"carol"_s);
  EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 7));
  EXPECT_EQ(module->mw.EditConflictText, u"WARNING: This Topic is currently locked by: carol.login"_s);
  ASSERT_TRUE(module->MultiUserLogon());
  EXPECT_EQ(module->mw.SharedUsers, 3);
}

}  // namespace
