// tq_dm_multiuser_test.cpp
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <memory>
#include <vector>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/user_identity.h"
#include "store/shared_file_change.h"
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

// A program holding claims: store_lock_helper in its --hold form, with the
// identity the program takes from the system at start-up.
class Holder {
 public:
  Holder(const QString& project, const QStringList& pages) {
    process.start(QCoreApplication::applicationDirPath() + u"/store_lock_helper"_s,
                  {project, u"-"_s, pages.join(u','), u"--hold"_s});
  }
  ~Holder() {
    if (process.state() != QProcess::NotRunning) {
      process.closeWriteChannel();
      if (!process.waitForFinished(10000)) process.kill();
    }
  }
  // The next line it prints ("" when it ended or took too long).
  QString Line() {
    while (!process.canReadLine()) {
      if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(30000)) {
        if (!process.canReadLine()) return {};
      }
    }
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  // Waits for "open"; the holder token it signed on with.
  QString Opened() {
    const QString line = Line();
    return line.startsWith(u"open "_s) ? line.mid(5) : QString();
  }
  // Lets it claim its next page.
  void Go() {
    process.write("go\n");
    process.waitForBytesWritten(10000);
  }
  // The result of one claim: page id -> "granted" or the refusal text.
  std::pair<int, QString> Result() {
    static const QRegularExpression pattern(u"^(granted|refused) (\\d+)(?:: (.*))?$"_s);
    const auto m = pattern.match(Line());
    if (!m.hasMatch()) return {0, u"no answer"_s};
    return {m.captured(2).toInt(), m.captured(1) == u"granted"_s ? u"granted"_s : m.captured(3)};
  }
  // Lets it claim all its pages: page id -> "granted" or the refusal text.
  QMap<int, QString> Results(int pages) {
    for (int i = 0; i < pages; ++i) Go();
    QMap<int, QString> results;
    for (int i = 0; i < pages; ++i) {
      const auto [page, result] = Result();
      results.insert(page, result);
    }
    EXPECT_EQ(Line(), u"ready"_s);
    return results;
  }
  bool Close() {
    process.closeWriteChannel();
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }
  QProcess process;
};

// Page id -> holder of the entries in a lock file.
QMap<int, QString> LockEntries(const QByteArray& file) {
  QMap<int, QString> entries;
  for (const QByteArray& line : file.split('\n')) {
    const QString text = QString::fromLatin1(line).trimmed();
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0) continue;
    EXPECT_FALSE(entries.contains(text.left(eq).toInt())) << "two entries for page " << text.left(eq).toStdString();
    entries[text.left(eq).toInt()] = text.mid(eq + 1).section(u':', 0, 0);
  }
  return entries;
}

// Two programs of one person on one host: the second may not edit the page
// the first holds and is told who holds it; the page is free once the first
// leaves, and a claim left by a program that died is taken over.
TEST_F(MultiUser, TwoProgramsOfOnePersonAreTwoHolders) {
  Holder first(path, {u"7"_s});
  const QString token = first.Opened();
  ASSERT_FALSE(token.isEmpty());
  const THolderToken parsed = ParseHolderToken(token);
  EXPECT_FALSE(parsed.login.isEmpty());
  EXPECT_EQ(parsed.host, LocalHostToken());
  EXPECT_EQ(parsed.pid, first.process.processId());
  EXPECT_EQ(first.Results(1).value(7), u"granted"_s);

  {
    Holder second(path, {u"7"_s, u"8"_s});
    const QString other = second.Opened();
    EXPECT_NE(other, token);
    EXPECT_EQ(ParseHolderToken(other).login, parsed.login);
    const QMap<int, QString> results = second.Results(2);
    EXPECT_EQ(results.value(7),
              u"WARNING: This Topic is currently locked by: %1 (%2)"_s.arg(parsed.login, parsed.host));
    EXPECT_EQ(results.value(8), u"granted"_s);
    // Alice in this test program is a third holder.
    EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 7));
    EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 8));
    ASSERT_TRUE(second.Close());
  }
  // Leaving withdrew page 8 only.
  EXPECT_EQ(LockEntries(LockFile()), (QMap<int, QString>{{7, token}}));

  // The first program dies holding page 7: the next program takes the claim over.
  first.process.kill();
  ASSERT_TRUE(first.process.waitForFinished(10000));
  EXPECT_TRUE(IsStaleHolder(token));
  Holder third(path, {u"7"_s});
  const QString thirdToken = third.Opened();
  EXPECT_EQ(third.Results(1).value(7), u"granted"_s);
  EXPECT_EQ(LockEntries(LockFile()), (QMap<int, QString>{{7, thirdToken}}));
  // Its sign-on slot was freed as well: Alice, Bob and the third program.
  ASSERT_TRUE(module->MultiUserLogon());
  EXPECT_EQ(module->mw.SharedUsers, 3);
}

// Eight programs claiming eight pages at the same moment keep all eight
// entries, and all eight signed on.
TEST_F(MultiUser, EightProgramsClaimEightPagesAtOnce) {
  std::vector<std::unique_ptr<Holder>> holders;
  for (int i = 0; i < 8; ++i) holders.push_back(std::make_unique<Holder>(path, QStringList{QString::number(20 + i)}));
  QStringList tokens;
  for (auto& h : holders) tokens << h->Opened();
  // All eight are let go before any answer is read.
  for (auto& h : holders) h->Go();
  QMap<int, QString> expected;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(holders[i]->Result(), std::make_pair(20 + i, u"granted"_s)) << i;
    EXPECT_EQ(holders[i]->Line(), u"ready"_s);
    expected[20 + i] = tokens[i];
  }
  EXPECT_EQ(LockEntries(LockFile()), expected);
  QStringList signedOn;
  for (int n = 1; n <= 10; ++n) signedOn << Slot(n);
  for (const QString& token : tokens) EXPECT_TRUE(signedOn.contains(token)) << token.toStdString();
  for (auto& h : holders) EXPECT_TRUE(h->Close());
  EXPECT_TRUE(LockEntries(LockFile()).isEmpty());
}

// Fifty rounds of eight programs racing for one page: every page is granted
// to exactly one of them, and the file names that one.
TEST_F(MultiUser, FiftyRoundsNeverGrantAPageTwice) {
  QStringList pages;
  for (int page = 1001; page <= 1050; ++page) pages << QString::number(page);
  std::vector<std::unique_ptr<Holder>> holders;
  for (int i = 0; i < 8; ++i) holders.push_back(std::make_unique<Holder>(path, pages));
  QStringList tokens;
  for (auto& h : holders) tokens << h->Opened();
  // Round by round: all eight are let go at once, then their answers read.
  QMap<int, QString> grantedTo;
  for (int round = 0; round < 50; ++round) {
    for (auto& h : holders) h->Go();
    int granted = 0;
    for (int i = 0; i < 8; ++i) {
      const auto [page, result] = holders[i]->Result();
      ASSERT_EQ(page, 1001 + round) << result.toStdString();
      if (result != u"granted"_s) continue;
      ++granted;
      grantedTo[page] = tokens[i];
    }
    EXPECT_EQ(granted, 1) << "page " << 1001 + round;
  }
  EXPECT_EQ(grantedTo.size(), 50);
  EXPECT_EQ(LockEntries(LockFile()), grantedTo);
  for (auto& h : holders) EXPECT_TRUE(h->Close());
}

// A program that keeps the lock file's side lock (stopped in a debugger, a
// hung network share) holds up a claim only for the bounded wait; the page
// then opens read-only with a message, and nothing is written.
TEST_F(MultiUser, ABusyLockFileLeavesThePageReadOnlyAfterTheWait) {
  ASSERT_TRUE(module->MultiUserCanWeEditThisPage(true, 3));
  const QByteArray before = LockFile();
  module->MultiUserWaitMs = 200;
  QElapsedTimer timer;
  {
    TSharedFileChange other(module->TopicLockFile, 0);
    ASSERT_TRUE(other.Held()) << other.Error().toStdString();
    timer.start();
    EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 4));
    EXPECT_GE(timer.elapsed(), 150);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(module->mw.EditConflictText.startsWith(u"The page locks of this project are being changed"_s));
    EXPECT_TRUE(Logged(u"for more than 0.2 seconds"_s));
    TSharedFileChange third(module->TopicLockFile, 0);
    EXPECT_FALSE(third.Held());
  }
  EXPECT_EQ(LockFile(), before);
  EXPECT_TRUE(module->MultiUserCanWeEditThisPage(true, 4));
}

// The project's folder turns read-only while the project is open (a share
// remounted, rights taken away): a page cannot be claimed, and the author is
// told the folder is read-only, not that another program holds the locks.
TEST_F(MultiUser, AReadOnlyFolderIsNamedAsTheReasonAPageOpensReadOnly) {
  TReadOnlyFolder readOnly(QFileInfo(path).absolutePath());
  if (!readOnly.Made()) GTEST_SKIP() << "the file system here cannot make a folder read-only";
  module->MultiUserWaitMs = 200;
  EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 4));
  EXPECT_EQ(module->mw.EditConflictText, GetUIText(u"IDS_MULTI_USER_LOCKS_READ_ONLY"_s));
  EXPECT_TRUE(module->mw.EditConflictText.startsWith(u"The folder of this project is read-only"_s));
}

// The same when the lock file and its side lock were made before: the claim
// cannot be written.
TEST_F(MultiUser, AReadOnlyFolderWithLockFilesIsNamedToo) {
  ASSERT_TRUE(module->MultiUserCanWeEditThisPage(true, 3));
  TReadOnlyFolder readOnly(QFileInfo(path).absolutePath());
  if (!readOnly.Made()) GTEST_SKIP() << "the file system here cannot make a folder read-only";
  EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 4));
  EXPECT_EQ(module->mw.EditConflictText, GetUIText(u"IDS_MULTI_USER_LOCKS_READ_ONLY"_s));
  EXPECT_TRUE(module->mw.EditConflictText.startsWith(u"The folder of this project is read-only"_s));
}

// The input the shared-files fuzz target failed on: its first byte picks the
// page, its second the holder (1: a login the 8-bit code page cannot hold),
// the rest up to a 0x00 byte is the settings file and what follows it the lock
// file. The claim must read back as this program's own, and others must see
// the name as written.
TEST_F(MultiUser, FuzzFixtureAHolderBeyondTheCodePageKnowsItsOwnClaim) {
  QFile fixture(QStringLiteral(ZERUZI_TEST_DATA_DIR "/store/fuzz/multiuser-own-claim-non-latin-holder"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QByteArray bytes = fixture.readAll();
  ASSERT_GE(bytes.size(), 2);
  ASSERT_EQ(bytes[1], 1);
  const int page = 1 + uchar(bytes[0]) % 8;
  const qsizetype zero = bytes.indexOf('\0', 2);
  for (const auto& [file, text] : {std::pair{settings, bytes.mid(2, zero < 0 ? -1 : zero - 2)},
                                   std::pair{module->TopicLockFile, zero < 0 ? QByteArray() : bytes.mid(zero + 1)}}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  const QString login = u"\u0141ukasz"_s;
  module->UserName = MakeHolderToken(login, LocalHostToken(), QCoreApplication::applicationPid());
  module->LoginName = login;
  ASSERT_TRUE(module->MultiUserLogon());
  EXPECT_EQ(Slot(1), module->UserName);
  ASSERT_TRUE(module->MultiUserCanWeEditThisPage(true, page));
  EXPECT_TRUE(LockFile().contains(module->UserName.toUtf8()));
  EXPECT_FALSE(bob->MultiUserCanWeEditThisPage(true, page));
  EXPECT_TRUE(bob->mw.EditConflictText.endsWith(login + u" ("_s + LocalHostToken() + u')')) << bob->mw.EditConflictText.toStdString();
  EXPECT_TRUE(module->MultiUserCanWeEditThisPage(true, page));
  module->MultiUserClearModifyRequest(true, page);
  EXPECT_FALSE(LockFile().contains(login.toUtf8()));
  EXPECT_TRUE(bob->MultiUserCanWeEditThisPage(true, page));
}

// The second input the fuzz target failed on (same layout): a lock file with
// two claims of this program on page 6. Letting the page go drops both.
TEST_F(MultiUser, FuzzFixtureLettingGoDropsEveryOwnClaimOfThePage) {
  QFile fixture(QStringLiteral(ZERUZI_TEST_DATA_DIR "/store/fuzz/multiuser-two-own-claims-one-page"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QByteArray bytes = fixture.readAll();
  const qsizetype zero = bytes.indexOf('\0', 2);
  ASSERT_GT(zero, 0);
  const int page = 1 + uchar(bytes[0]) % 8;
  ASSERT_EQ(page, 6);
  QFile f(module->TopicLockFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.mid(zero + 1) + "7=bob:bob.login\r\n");
  f.close();
  EXPECT_FALSE(bob->MultiUserCanWeEditThisPage(true, page));
  module->MultiUserClearModifyRequest(true, page);
  EXPECT_EQ(LockFile(), QByteArray("7=bob:bob.login\r\n\r\n"));
  EXPECT_TRUE(bob->MultiUserCanWeEditThisPage(true, page));
}

// A lock file an older program wrote in the 8-bit code page still names its holders.
TEST_F(MultiUser, ALockFileInTheCodePageStillReads) {
  QFile f(module->TopicLockFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("4=jos\xE9:jos\xE9\r\n\r\n"));
  f.close();
  EXPECT_FALSE(module->MultiUserCanWeEditThisPage(true, 4));
  EXPECT_EQ(module->mw.EditConflictText, u"WARNING: This Topic is currently locked by: jos\u00E9"_s);
}

TEST(HolderToken, PartsAndStaleness) {
  EXPECT_EQ(MakeHolderToken(u"a:b=c"_s, u"my host#1@x"_s, 42), u"abc@myhost1x#42"_s);
  struct Case {
    QString holder, login, host;
    qint64 pid;
  };
  for (const Case& c : {Case{u"alice@box#17"_s, u"alice"_s, u"box"_s, 17}, Case{u"alice"_s, u"alice"_s, {}, 0},
                        Case{u"a@b@box.lan#9"_s, u"a@b"_s, u"box.lan"_s, 9}, Case{u"x#1@y"_s, u"x#1@y"_s, {}, 0},
                        Case{u"x@y#z"_s, u"x"_s, u"y"_s, 0}}) {
    const THolderToken t = ParseHolderToken(c.holder);
    EXPECT_EQ(t.login, c.login) << c.holder.toStdString();
    EXPECT_EQ(t.host, c.host) << c.holder.toStdString();
    EXPECT_EQ(t.pid, c.pid) << c.holder.toStdString();
  }
  EXPECT_EQ(DescribeHolder(u"alice@box#17"_s, u"alice"_s), u"alice (box)"_s);
  EXPECT_EQ(DescribeHolder(u"alice"_s, u"alice.login"_s), u"alice.login"_s);

  // 999999999 lies above any process id the kernel hands out.
  const QString host = LocalHostToken();
  EXPECT_FALSE(IsStaleHolder(MakeHolderToken(u"me"_s, host, QCoreApplication::applicationPid())));
  EXPECT_FALSE(IsStaleHolder(MakeHolderToken(u"me"_s, host + u"-elsewhere"_s, 999999999)));
  EXPECT_TRUE(IsStaleHolder(MakeHolderToken(u"me"_s, host, 999999999)));
  EXPECT_FALSE(IsStaleHolder(u"alice"_s));
}

}  // namespace
