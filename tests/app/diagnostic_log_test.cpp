// diagnostic_log_test.cpp
#include "app/diagnostic_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include "app/globals.h"
#include "platform/sys/platform_log.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Returns the lines of a UTF-8 file without their line ends. A file that cannot be opened gives an
// empty list, so tests see a missing log as a wrong line count or missing text.
QStringList FileLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
  // The newline after the last entry makes split return one empty string too many: "a\nb\n" gives
  // "a", "b" and "". Just that one is dropped, so a blank line inside the log still shows up.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Reduces log lines to their texts, since times and process ids differ from run to run. A line
// that does not parse keeps its place as "<unparsed>", so counts and indexes still match the file.
QStringList Texts(const QStringList& lines) {
  QStringList texts;
  for (const QString& line : lines) {
    const auto entry = ParseLogLine(line);
    texts.append(entry ? entry->text : u"<unparsed>"_s);
  }
  return texts;
}

// Points WS_PROJECTS_FOLDER at a folder inside a temporary directory, so that the logs of a test,
// and of the driver processes it starts, stay apart from real ones. The folder itself is not
// created here; that is left to SetupDiagnosticLog.
class DiagnosticLogTest : public ::testing::Test {
 protected:
  // Must stay the first member: the paths below are built from it in declaration order. It is also
  // destroyed last, after TearDown has let go of the log file.
  QTemporaryDir dir;
  // The trailing slash matters, because file names are appended to this text directly.
  QString folder = dir.filePath(u"Zeruzi Projects/"_s);
  QString current = folder + kDiagnosticLogName;
  QString previous = folder + kPreviousDiagnosticLogName;
  QString savedFolder = WS_PROJECTS_FOLDER;

  void SetUp() override { WS_PROJECTS_FOLDER = folder; }
  // The main channel, the platform sink and the folder are shared by the whole process, so each is
  // put back here. Otherwise the next test would begin with this one's log file, in a directory
  // that is about to be removed.
  void TearDown() override {
    MainLog().SetEnabled(false);
    MainLog().SetFile(QString());
    SetPlatformLogSink({});
    WS_PROJECTS_FOLDER = savedFolder;
  }
};

TEST_F(DiagnosticLogTest, ThreeStartsKeepTheCurrentAndThePreviousRun) {
  // Logged before there is a file, so it must not turn up in it: the first run below has exactly
  // two entries.
  MainLog().LogMessage(u"before set-up"_s);
  SetupDiagnosticLog();  // the folder does not exist yet: it is created
  EXPECT_EQ(S_DIAGNOSTIC_LOG_FILE, current);
  MainLog().LogMessage(u"run 1"_s);
  // A first start finds no earlier log, so there is nothing to keep as the previous run.
  EXPECT_FALSE(QFile::exists(previous));
  const QStringList first = Texts(FileLines(current));
  ASSERT_EQ(first.size(), 2);
  EXPECT_TRUE(first[0].startsWith(u"Log started: "_s));
  EXPECT_EQ(first[1], u"run 1"_s);

  // Another set-up in the same process counts as a new start: the current file becomes the
  // previous one, entry for entry, and a new current file begins.
  SetupDiagnosticLog();
  MainLog().LogMessage(u"run 2"_s);
  EXPECT_EQ(Texts(FileLines(previous)), first);
  EXPECT_FALSE(Texts(FileLines(current)).contains(u"run 1"_s));
  EXPECT_TRUE(Texts(FileLines(current)).contains(u"run 2"_s));

  // With the third start run 2 takes the place of run 1, which is then in neither file.
  SetupDiagnosticLog();
  EXPECT_TRUE(Texts(FileLines(previous)).contains(u"run 2"_s));
  EXPECT_FALSE(Texts(FileLines(previous)).contains(u"run 1"_s));
  EXPECT_FALSE(Texts(FileLines(current)).contains(u"run 2"_s));
}

TEST_F(DiagnosticLogTest, TwoStartsOfTheProgramKeepBothRuns) {
  // Runs the driver to its end. The driver returns 0 only if its main channel is still enabled, so
  // true also means that logging was set up in that process.
  auto start = [this](const QString& text) {
    QProcess driver;
    driver.start(QStringLiteral(ZERUZI_LOG_DRIVER), {folder, text});
    return driver.waitForFinished(60000) && driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
  };
  ASSERT_TRUE(start(u"first run"_s));
  EXPECT_FALSE(QFile::exists(previous));
  ASSERT_TRUE(start(u"second run"_s));
  const QStringList first = Texts(FileLines(previous));
  const QStringList second = Texts(FileLines(current));
  ASSERT_EQ(first.size(), 2);
  EXPECT_TRUE(first[0].startsWith(u"Log started: "_s));
  EXPECT_EQ(first[1], u"first run"_s);
  EXPECT_EQ(second.size(), 2);
  EXPECT_TRUE(second.contains(u"second run"_s));
  EXPECT_FALSE(second.contains(u"first run"_s));
}

// A copy that keeps running while others start: a window left open while a
// command-line compile runs, or two windows. Its log is neither moved nor
// deleted; the others log beside it, each in a file of its own, and the
// leftovers of copies that have ended go at the next start.
TEST_F(DiagnosticLogTest, ARunningCopysLogSurvivesTheStartsOfOtherCopies) {
  // A driver process that is held open, with what the test needs to know about it after it has
  // ended.
  struct TCopy {
    QProcess process;
    qint64 pid = 0;  // the process forgets it once it has ended
    QString logFile;
  };
  // Starts a driver with "--hold" and returns once it has printed its log file name. The driver
  // logs its text before it prints, so from then on the file is in use and holds that text.
  auto startHolding = [this](TCopy& copy, const QString& text) {
    copy.process.start(QStringLiteral(ZERUZI_LOG_DRIVER), {folder, text, u"--hold"_s});
    if (!copy.process.waitForStarted(30000)) return false;
    copy.pid = copy.process.processId();
    // Output may arrive in pieces, so this waits for a whole line and not just for some bytes.
    while (!copy.process.canReadLine())
      if (!copy.process.waitForReadyRead(30000)) return false;
    copy.logFile = QString::fromLocal8Bit(copy.process.readLine()).trimmed();
    return true;
  };
  // The line sent here ends the driver's wait; it then logs its text with " again" and exits with
  // 0 if its log is still enabled.
  auto release = [](TCopy& copy) {
    copy.process.write("go\n");
    copy.process.closeWriteChannel();
    return copy.process.waitForFinished(30000) && copy.process.exitCode() == 0;
  };
  auto start = [this](const QString& text) {
    QProcess driver;
    driver.start(QStringLiteral(ZERUZI_LOG_DRIVER), {folder, text});
    return driver.waitForFinished(60000) && driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
  };
  // The name a copy's log has when another copy already holds the usual one; it is built from the
  // stored pid, so it can be used after the copy has ended.
  auto pidLog = [this](const TCopy& copy) { return folder + ProcessDiagnosticLogName(copy.pid); };

  TCopy window, secondWindow;
  // The order of the starts decides the names: the first copy gets the usual file, the second
  // finds it in use and falls back to a file named after its process.
  ASSERT_TRUE(startHolding(window, u"window"_s));
  EXPECT_EQ(window.logFile.toStdString(), current.toStdString());
  ASSERT_TRUE(startHolding(secondWindow, u"second window"_s));
  EXPECT_EQ(secondWindow.logFile.toStdString(), pidLog(secondWindow).toStdString());
  // Both compiles start while both windows still hold their files, so each has to log beside them
  // and leave them alone.
  ASSERT_TRUE(start(u"compile 1"_s));
  ASSERT_TRUE(start(u"compile 2"_s));
  ASSERT_TRUE(release(secondWindow));
  ASSERT_TRUE(release(window));

  const QStringList windowLog = Texts(FileLines(current));
  // The start line, the text and the text written after the release. A moved or restarted file
  // would have lost some of them.
  ASSERT_EQ(windowLog.size(), 3) << windowLog.join(u" | "_s).toStdString();
  EXPECT_TRUE(windowLog[0].startsWith(u"Log started: "_s));
  EXPECT_TRUE(windowLog[0].endsWith(u" pid "_s + QString::number(window.pid)));
  EXPECT_EQ(windowLog[1], u"window"_s);
  EXPECT_EQ(windowLog[2], u"window again"_s);
  EXPECT_FALSE(QFile::exists(previous));
  // The second window's log was not taken for an ended copy's by the compiles.
  const QStringList secondLog = Texts(FileLines(pidLog(secondWindow)));
  // One entry more than the first window has: after the start line comes the note that the usual
  // file is in use.
  ASSERT_EQ(secondLog.size(), 4) << secondLog.join(u" | "_s).toStdString();
  EXPECT_TRUE(secondLog[1].contains(u"is in use by another running copy"_s));
  EXPECT_EQ(secondLog.mid(2), (QStringList{u"second window"_s, u"second window again"_s}));
  // One file per copy: the first compile's is kept by the second.
  const QStringList logs = QDir(folder).entryList({u"*.log"_s}, QDir::Files);
  // The four are the window's file under the usual name, the second window's, and one for each
  // compile.
  EXPECT_EQ(logs.size(), 4) << logs.join(u" | "_s).toStdString();

  // With no other copy running, a start is as it always was: the window's run
  // becomes the previous run; the ended copies' files stay for whoever looks.
  ASSERT_TRUE(start(u"next day"_s));
  EXPECT_EQ(Texts(FileLines(previous)), windowLog);
  // value(1) gives an empty string when there is no second entry, so a short log fails the
  // comparison and does not stop the test run.
  EXPECT_EQ(Texts(FileLines(current)).value(1), u"next day"_s);
  // The new start takes the usual name again, so the previous run's file is the only name added to
  // the four from before.
  QStringList expected = logs;
  expected << kPreviousDiagnosticLogName;
  expected.sort();
  EXPECT_EQ(QDir(folder).entryList({u"*.log"_s}, QDir::Files, QDir::Name), expected);
}

// The logs of ended copies are kept up to ten, the newest; a copy still
// running keeps its file however old it is.
TEST_F(DiagnosticLogTest, TheNewestTenLogsOfEndedCopiesAreKept) {
  // Two held copies are needed: the first takes the usual file, and only the second gets a file
  // named after its process, the kind that is cleaned up.
  QProcess window, secondWindow;
  for (QProcess* copy : {&window, &secondWindow}) {
    copy->start(QStringLiteral(ZERUZI_LOG_DRIVER), {folder, u"window"_s, u"--hold"_s});
    ASSERT_TRUE(copy->waitForStarted(30000));
    while (!copy->canReadLine()) ASSERT_TRUE(copy->waitForReadyRead(30000));
    copy->readLine();
  }
  const QString held = folder + ProcessDiagnosticLogName(secondWindow.processId());
  ASSERT_TRUE(QFile::exists(held));
  // Twelve ended copies, a minute apart, all newer than the running copy's file.
  const QDateTime now = QDateTime::currentDateTime();
  QStringList ended;
  // File n is dated 60 - n minutes back: n = 0 is an hour old and the oldest, n = 11 is 49 minutes
  // old and the newest.
  for (int n = 0; n < 12; ++n) {
    // Made-up process ids; the test relies on their files being taken for those of ended copies.
    const QString name = folder + ProcessDiagnosticLogName(900000 + n);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ended\n");
    file.flush();  // a write left for the close would stamp the file with the present time
    ASSERT_TRUE(file.setFileTime(now.addSecs(-3600 + 60 * n), QFileDevice::FileModificationTime));
    ended << name;
  }
  {
    QFile file(held);
    // ReadWrite keeps what the running copy has written; WriteOnly alone would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // At thirty days this is the oldest log of all, so age alone would have it deleted first. It
    // can survive only because its copy is running.
    ASSERT_TRUE(file.setFileTime(now.addDays(-30), QFileDevice::FileModificationTime));
  }
  // Any start does the cleaning up; this one also finds the usual file in use and logs to a file
  // of its own.
  ASSERT_EQ(QProcess::execute(QStringLiteral(ZERUZI_LOG_DRIVER), {folder, u"compile"_s}), 0);
  // Of twelve files ten stay, so the two oldest, n = 0 and n = 1, must be gone.
  for (int n = 0; n < 12; ++n) EXPECT_EQ(QFile::exists(ended[n]), n >= 2) << ended[n].toStdString();
  EXPECT_TRUE(QFile::exists(held)) << "the running copy's log";
  for (QProcess* copy : {&secondWindow, &window}) {
    copy->write("go\n");
    copy->closeWriteChannel();
    ASSERT_TRUE(copy->waitForFinished(30000));
  }
}

// Send Diagnostic Log attaches the file the main channel writes: in a copy
// that started beside a running one, that is the copy's own file.
TEST_F(DiagnosticLogTest, ACopyStartedBesideARunningOneNamesItsOwnFile) {
  QProcess running;
  running.start(QStringLiteral(ZERUZI_LOG_DRIVER), {folder, u"running"_s, u"--hold"_s});
  ASSERT_TRUE(running.waitForStarted(30000));
  while (!running.canReadLine()) ASSERT_TRUE(running.waitForReadyRead(30000));
  // Here the test process itself is the later copy, so the name in S_DIAGNOSTIC_LOG_FILE can be
  // checked directly.
  SetupDiagnosticLog();
  MainLog().LogMessage(u"this copy"_s);
  const QString own = folder + ProcessDiagnosticLogName(QCoreApplication::applicationPid());
  EXPECT_EQ(MainLog().FileName().toStdString(), own.toStdString());
  EXPECT_EQ(S_DIAGNOSTIC_LOG_FILE.toStdString(), own.toStdString());
  EXPECT_EQ(Texts(FileLines(own)).last(), u"this copy"_s);
  running.write("go\n");
  running.closeWriteChannel();
  ASSERT_TRUE(running.waitForFinished(30000));
  // Past the start line there are only the running copy's own two texts: nothing this process
  // logged went into its file.
  EXPECT_EQ(Texts(FileLines(current)).mid(1), (QStringList{u"running"_s, u"running again"_s}));
  // This copy still holds its file: a start now leaves it alone.
  ASSERT_TRUE(QProcess::execute(QStringLiteral(ZERUZI_LOG_DRIVER), {folder, u"later"_s}) == 0);
  MainLog().LogMessage(u"still here"_s);
  EXPECT_EQ(Texts(FileLines(own)).last(), u"still here"_s);
  // The running copy had ended by then, so the later start could take the usual name and move that
  // copy's log to the previous run.
  EXPECT_TRUE(Texts(FileLines(previous)).contains(u"running again"_s));
}

// Writes one entry of each form and reads them back by position, so the order of the calls here
// and the indexes below belong together.
TEST_F(DiagnosticLogTest, EntryForms) {
  SetupDiagnosticLog();
  // Modes 2 and 3 must come out alike; entries 1 and 2 are compared field by field below.
  LogMessageWithMode(u"line"_s, 2);
  LogMessageWithMode(u"line"_s, 3);
  MainLog().LogBoolean(u"Flag"_s, true);
  MainLog().LogInteger(u"Count"_s, 5);
  MainLog().LogSeparator();
  MainLog().EnterMethod(u"OpenProjectDatabase"_s);
  MainLog().LogColored(QColor(255, 0, 0), u"compile"_s);
  MainLog().AddCheckpoint();
  MainLog().AddCheckpoint();
  MainLog().LogError(u"Routine exception: boom"_s);
  // Must leave no entry. The count below would be 12 if it did.
  LogDisabled(u"never"_s);
  EXPECT_EQ(LogMemoryUsed(), 0);

  QList<TLogEntry> entries;
  for (const QString& line : FileLines(current)) {
    const auto entry = ParseLogLine(line);
    ASSERT_TRUE(entry) << line.toStdString();
    entries.append(*entry);
  }
  // The start line at index 0 and the ten calls that write something.
  ASSERT_EQ(entries.size(), 11);
  EXPECT_EQ(entries[1].kind, entries[2].kind);
  EXPECT_EQ(entries[1].level, entries[2].level);
  EXPECT_EQ(entries[1].text, entries[2].text);
  EXPECT_EQ(entries[3].text, u"Flag = True"_s);
  EXPECT_EQ(entries[4].text, u"Count = 5"_s);
  EXPECT_EQ(entries[4].kind, TLogKind::Value);
  EXPECT_EQ(entries[5].kind, TLogKind::Separator);
  EXPECT_EQ(entries[6].kind, TLogKind::EnterMethod);
  // The colour is kept as text in front of the message: red, 255 0 0, becomes #FF0000.
  EXPECT_EQ(entries[7].text, u"#FF0000 compile"_s);
  EXPECT_EQ(entries[8].text, u"Checkpoint #1"_s);
  EXPECT_EQ(entries[9].text, u"Checkpoint #2"_s);
  EXPECT_EQ(entries[10].level, TLogLevel::Error);
  EXPECT_EQ(entries[10].channel, u"Main"_s);
  EXPECT_FALSE(entries[10].application.isEmpty());
}

// Formats an entry and parses it again, for texts holding the characters the line format uses
// itself: tab, line ends and backslash.
TEST(LogLineEscaping, TextsReadBackUnchanged) {
  // The third text has a real backslash followed by a t. It must not come back as a tab, so
  // backslashes have to be escaped as well.
  const QString texts[] = {u"tab\there"_s, u"two\nlines\r\n"_s, u"back\\slash \\t not a tab"_s, u""_s,
                           u"trailing \\"_s, u"Ünïcødé ✓"_s};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    TLogEntry entry{QDateTime(QDate(2026, 12, 17), QTime(10, 15, 2, 123)), TLogLevel::Warning, TLogKind::Warning,
                    u"Main"_s, u"zeruzi"_s, u"host"_s, text};
    const QString line = FormatLogLine(entry);
    EXPECT_FALSE(line.contains(u'\n'));
    // Tabs separate the columns, so the count must be five for each text, including the one with a
    // tab of its own.
    EXPECT_EQ(line.count(u'\t'), 5);
    const auto back = ParseLogLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, text);
    // The time carries 123 milliseconds, so a format that kept whole seconds would fail here.
    EXPECT_EQ(back->time, entry.time);
    EXPECT_EQ(back->level, TLogLevel::Warning);
    EXPECT_EQ(back->computer, u"host"_s);
  }
  EXPECT_FALSE(ParseLogLine(u"not a log line"_s));
}

// Two threads write to the same channel at once; each line must still be whole and none may be
// lost.
TEST_F(DiagnosticLogTest, TwoThreadsGiveWholeLines) {
  SetupDiagnosticLog();
  // The tab at the end of each text shows up a line that was cut short, and makes escaping part of
  // what runs in parallel.
  auto worker = [](const QString& name) {
    for (int i = 0; i < 10000; ++i) MainLog().LogMessage(name + u" entry "_s + QString::number(i) + u"\twith tab"_s);
  };
  std::thread a(worker, u"A"_s);
  std::thread b(worker, u"B"_s);
  a.join();
  b.join();
  const QStringList lines = FileLines(current);
  ASSERT_EQ(lines.size(), 20001);  // and the start line
  int fromA = 0;
  for (const QString& line : lines.mid(1)) {
    const auto entry = ParseLogLine(line);
    ASSERT_TRUE(entry) << line.toStdString();
    ASSERT_TRUE(entry->text.endsWith(u"\twith tab"_s));
    // Each thread writes 10000 entries. With the total already checked, 10000 from A leaves 10000
    // for B.
    if (entry->text.startsWith(u"A "_s)) ++fromA;
  }
  EXPECT_EQ(fromA, 10000);
}

TEST_F(DiagnosticLogTest, FolderThatCannotBeCreatedLeavesTheRunUnloggedWithoutCrash) {
  // A plain file stands where a parent folder is needed, so creating the folder below it fails
  // whatever rights the user has.
  QFile blocker(dir.filePath(u"plain-file"_s));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  WS_PROJECTS_FOLDER = dir.filePath(u"plain-file/sub/"_s);
  QStringList memory;
  // With no file to write to, the failure can only be seen through this list. It is local, so the
  // sink is taken off again before the test ends.
  MainLog().SetMemorySink(&memory);
  SetupDiagnosticLog();
  MainLog().LogMessage(u"after"_s);
  MainLog().SetMemorySink(nullptr);
  // A failed set-up turns the channel off, and the message logged after it does no harm.
  EXPECT_FALSE(MainLog().Enabled());
  ASSERT_FALSE(memory.isEmpty());
  EXPECT_TRUE(Texts(memory).first().startsWith(u"SetupDiagnosticLog exception: "_s));
}

TEST_F(DiagnosticLogTest, EmptyFolderMeansTheDocumentsFolder) {
  WS_PROJECTS_FOLDER.clear();
  SetupDiagnosticLog();
  // Set-up writes the folder it settled on back to WS_PROJECTS_FOLDER, which is where the test
  // reads it.
  EXPECT_TRUE(WS_PROJECTS_FOLDER.endsWith(u"/Zeruzi Projects/"_s)) << WS_PROJECTS_FOLDER.toStdString();
  EXPECT_TRUE(QFile::exists(WS_PROJECTS_FOLDER));
}

// Set-up also connects the platform layer's log to the main channel, which is why TearDown clears
// the platform sink.
TEST_F(DiagnosticLogTest, PlatformEntriesReachTheLog) {
  SetupDiagnosticLog();
  PlatformLogWarning(u"a platform warning"_s);
  const QStringList lines = FileLines(current);
  ASSERT_EQ(lines.size(), 2);
  const auto entry = ParseLogLine(lines[1]);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->level, TLogLevel::Warning);
  EXPECT_EQ(entry->text, u"a platform warning"_s);
}

}  // namespace
}  // namespace zeruzi
