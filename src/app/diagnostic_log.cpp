// diagnostic_log.cpp
//
// The file stays open between entries and every entry is flushed at once, so a
// crash loses nothing already logged. A file that cannot be opened or written
// loses its entries without a message: the log has nowhere to report its own
// failures.
//
// Several copies of the program may run for one user (a window and a
// command-line compile, two windows). The file lock is what tells a starting
// copy that a log is still being written: the kernel drops it when its holder
// ends, however it ends, so a crashed run's file is rotated as usual.
#include "app/diagnostic_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLocale>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/globals.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"

#ifndef ZERUZI_VERSION
#define ZERUZI_VERSION "0"
#endif

namespace zeruzi {
namespace {

const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

const QString kLevelNames[] = {QStringLiteral("Debug"),   QStringLiteral("Verbose"), QStringLiteral("Message"),
                               QStringLiteral("Warning"), QStringLiteral("Error"),   QStringLiteral("Fatal")};
const QString kKindNames[] = {QStringLiteral("Message"),     QStringLiteral("Warning"),     QStringLiteral("Error"),
                              QStringLiteral("Separator"),   QStringLiteral("EnterMethod"), QStringLiteral("LeaveMethod"),
                              QStringLiteral("Value"),       QStringLiteral("Checkpoint"),  QStringLiteral("Colored")};

QString ProgramFileName() {
  if (QCoreApplication::instance()) {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!name.isEmpty()) return name;
  }
  return QStringLiteral("zeruzi");
}

QString ProgramVersion() {
  const QString version = QCoreApplication::applicationVersion();
  return version.isEmpty() ? QStringLiteral(ZERUZI_VERSION) : version;
}

// Setup failures cannot go to the file that failed to open: standard error,
// plus the main channel for whoever listens in memory.
void ReportSetupFailure(const QString& text) {
  std::fprintf(stderr, "SetupDiagnosticLog exception: %s\n", qPrintable(text));
  MainLog().LogError(QStringLiteral("SetupDiagnosticLog exception: ") + text);
}

enum class TLockResult { Locked, HeldByAnother, Failed };

// Opens path for appending (creating it) and takes the exclusive lock without
// waiting. The descriptor is closed on exec, so the programs the compiles
// start never inherit the lock. A file renamed or deleted by another start
// between the open and the lock is not the file the name now stands for:
// then the name is opened again.
TLockResult OpenLocked(const QString& path, int* descriptor) {
  const QByteArray name = QFile::encodeName(path);
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The log holds paths, page titles and message texts: its owner's only.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return TLockResult::Failed;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK) {
        ::close(fd);
        return TLockResult::HeldByAnother;
      }
      // A file system without locks: the file is used as it is, unprotected.
      *descriptor = fd;
      return TLockResult::Locked;
    }
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
      *descriptor = fd;
      return TLockResult::Locked;
    }
    ::close(fd);
  }
  return TLockResult::Failed;
}

qint64 FileSize(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : -1;
}

// How many logs of copies that have ended are kept: enough for the runs of a
// working session (a compile script, a second window), so the log of a run
// that went wrong is still there when someone looks.
constexpr int kEndedCopiesLogsKept = 10;

// The per-process logs of copies that have ended (no lock on them any more)
// beyond the newest kEndedCopiesLogsKept.
void RemoveEndedCopiesLogs(const QString& folder) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(QFileInfo(kDiagnosticLogName).completeBaseName()) + QStringLiteral("_[0-9]+\\.log")));
  const QFileInfoList entries =
      QDir(folder).entryInfoList({QFileInfo(kDiagnosticLogName).completeBaseName() + QStringLiteral("_*.log")},
                                 QDir::Files, QDir::Time);
  int ended = 0;
  for (const QFileInfo& entry : entries) {
    if (!pattern.match(entry.fileName()).hasMatch()) continue;
    const QByteArray name = QFile::encodeName(entry.absoluteFilePath());
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && ++ended > kEndedCopiesLogsKept)
      ::unlink(name.constData());
    ::close(fd);
  }
}

}  // namespace

QString ProcessDiagnosticLogName(qint64 pid) {
  return QFileInfo(kDiagnosticLogName).completeBaseName() + u'_' + QString::number(pid) + QStringLiteral(".log");
}

QString LogLevelName(TLogLevel level) { return kLevelNames[static_cast<int>(level)]; }
QString LogKindName(TLogKind kind) { return kKindNames[static_cast<int>(kind)]; }

QString EscapeLogText(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      default: out += c; break;
    }
  }
  return out;
}

QString UnescapeLogText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\\' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const QChar next = text[++i];
    switch (next.unicode()) {
      case u't': out += u'\t'; break;
      case u'r': out += u'\r'; break;
      case u'n': out += u'\n'; break;
      default: out += next; break;  // "\\" and anything unknown: the character itself
    }
  }
  return out;
}

QString FormatLogLine(const TLogEntry& entry) {
  return entry.time.toString(QString::fromLatin1(kTimeFormat)) + u'\t' + LogLevelName(entry.level) + u'\t' +
         LogKindName(entry.kind) + u'\t' + entry.channel + u'\t' + entry.application + u'@' + entry.computer + u'\t' +
         EscapeLogText(entry.text);
}

std::optional<TLogEntry> ParseLogLine(const QString& line) {
  QString whole = line;
  if (whole.endsWith(u'\n')) whole.chop(1);
  const QStringList fields = whole.split(u'\t');
  if (fields.size() != 6) return std::nullopt;
  TLogEntry entry;
  entry.time = QDateTime::fromString(fields[0], QString::fromLatin1(kTimeFormat));
  if (!entry.time.isValid()) return std::nullopt;
  const auto level = std::find(std::begin(kLevelNames), std::end(kLevelNames), fields[1]);
  const auto kind = std::find(std::begin(kKindNames), std::end(kKindNames), fields[2]);
  if (level == std::end(kLevelNames) || kind == std::end(kKindNames)) return std::nullopt;
  entry.level = static_cast<TLogLevel>(level - std::begin(kLevelNames));
  entry.kind = static_cast<TLogKind>(kind - std::begin(kKindNames));
  entry.channel = fields[3];
  const qsizetype at = fields[4].lastIndexOf(u'@');
  entry.application = at < 0 ? fields[4] : fields[4].left(at);
  entry.computer = at < 0 ? QString() : fields[4].mid(at + 1);
  entry.text = UnescapeLogText(fields[5]);
  return entry;
}

TDiagnosticLog::TDiagnosticLog(QString channel) : FChannel(std::move(channel)) {}

TDiagnosticLog::~TDiagnosticLog() = default;

void TDiagnosticLog::SetFile(const QString& path) {
  std::lock_guard lock(FMutex);
  if (FFile.isOpen()) FFile.close();
  FFileName = path;
  FStartWritten = false;
}

void TDiagnosticLog::AdoptFile(const QString& path, int descriptor) {
  std::lock_guard lock(FMutex);
  if (FFile.isOpen()) FFile.close();
  FFileName = path;
  FStartWritten = false;
  if (!FFile.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) ::close(descriptor);
}

QString TDiagnosticLog::FileName() const {
  std::lock_guard lock(FMutex);
  return FFileName;
}

void TDiagnosticLog::SetEnabled(bool enabled) {
  std::lock_guard lock(FMutex);
  FEnabled = enabled;
}

bool TDiagnosticLog::Enabled() const {
  std::lock_guard lock(FMutex);
  return FEnabled;
}

void TDiagnosticLog::SetMemorySink(QStringList* sink) {
  std::lock_guard lock(FMutex);
  FMemorySink = sink;
}

void TDiagnosticLog::Write(TLogLevel level, TLogKind kind, const QString& text) {
  std::lock_guard lock(FMutex);
  if (FApplication.isEmpty()) {
    FApplication = ProgramFileName();
    FComputer = QSysInfo::machineHostName();
  }
  TLogEntry entry{QDateTime::currentDateTime(), level, kind, FChannel, FApplication, FComputer, text};
  const QString line = FormatLogLine(entry);
  if (FMemorySink) FMemorySink->append(line);
  if (!FEnabled || FFileName.isEmpty()) return;
  if (!FFile.isOpen()) {
    FFile.setFileName(FFileName);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    FFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  QByteArray bytes;
  if (!FStartWritten) {
    FStartWritten = true;
    TLogEntry start = entry;
    start.level = TLogLevel::Message;
    start.kind = TLogKind::Message;
    start.text = QStringLiteral("Log started: ") + FApplication + u' ' + ProgramVersion() + QStringLiteral(" pid ") +
                 QString::number(QCoreApplication::applicationPid());
    bytes += FormatLogLine(start).toUtf8() + '\n';
  }
  bytes += line.toUtf8() + '\n';
  FFile.write(bytes);
  FFile.flush();
}

void TDiagnosticLog::LogMessage(const QString& text) { Write(TLogLevel::Message, TLogKind::Message, text); }
void TDiagnosticLog::LogWarning(const QString& text) { Write(TLogLevel::Warning, TLogKind::Warning, text); }
void TDiagnosticLog::LogError(const QString& text) { Write(TLogLevel::Error, TLogKind::Error, text); }
void TDiagnosticLog::LogSeparator() { Write(TLogLevel::Message, TLogKind::Separator, QString()); }
void TDiagnosticLog::EnterMethod(const QString& name) { Write(TLogLevel::Message, TLogKind::EnterMethod, name); }
void TDiagnosticLog::LeaveMethod(const QString& name) { Write(TLogLevel::Message, TLogKind::LeaveMethod, name); }

void TDiagnosticLog::LogColored(QColor color, const QString& text) {
  Write(TLogLevel::Message, TLogKind::Colored, color.name().toUpper() + u' ' + text);
}

void TDiagnosticLog::LogInteger(const QString& name, qint64 value) {
  Write(TLogLevel::Message, TLogKind::Value, name + QStringLiteral(" = ") + QString::number(value));
}

void TDiagnosticLog::LogBoolean(const QString& name, bool value) {
  Write(TLogLevel::Message, TLogKind::Value, name + (value ? QStringLiteral(" = True") : QStringLiteral(" = False")));
}

void TDiagnosticLog::LogDateTime(const QString& name, const QDateTime& value) {
  Write(TLogLevel::Message, TLogKind::Value, name + QStringLiteral(" = ") + QLocale().toString(value, QLocale::ShortFormat));
}

void TDiagnosticLog::AddCheckpoint() {
  int number = 0;
  {
    std::lock_guard lock(FMutex);
    number = ++FCheckpoint;
  }
  Write(TLogLevel::Message, TLogKind::Checkpoint, QStringLiteral("Checkpoint #") + QString::number(number));
}

TDiagnosticLog& MainLog() {
  static TDiagnosticLog log(QStringLiteral("Main"));
  return log;
}

void ForwardPlatformLogToDiagnosticLog() {
  SetPlatformLogSink([](TPlatformLogLevel level, const QString& text) {
    switch (level) {
      case TPlatformLogLevel::Message: MainLog().LogMessage(text); break;
      case TPlatformLogLevel::Warning: MainLog().LogWarning(text); break;
      case TPlatformLogLevel::Error: MainLog().LogError(text); break;
    }
  });
}

void SetupDiagnosticLog() {
  try {
    // A second set-up in one run must not keep writing into the file it is
    // about to move away; closing it also gives up this run's lock.
    MainLog().SetEnabled(false);
    MainLog().SetFile(QString());
    if (WS_PROJECTS_FOLDER.isEmpty())
      WS_PROJECTS_FOLDER = IncludeTrailingSeparator(JoinPath(GetMyDocumentsFolder(), QStringLiteral("Zeruzi Projects")));
    const QString folder = WS_PROJECTS_FOLDER;
    const QString current = JoinPath(folder, kDiagnosticLogName);
    const QString previous = JoinPath(folder, kPreviousDiagnosticLogName);
    S_DIAGNOSTIC_LOG_FILE = current;
    if (!ForceDirectories(folder)) throw std::runtime_error("cannot create the folder " + folder.toStdString());
    RemoveEndedCopiesLogs(folder);
    int fd = -1;
    TLockResult lock = OpenLocked(current, &fd);
    // Held by this run, the current file holds a run that has ended (unless
    // it is empty): it becomes the previous run's file.
    if (lock == TLockResult::Locked && FileSize(fd) > 0) {
      const QByteArray previousName = QFile::encodeName(previous);
      const bool moved = (::unlink(previousName.constData()) == 0 || errno == ENOENT) &&
                         ::rename(QFile::encodeName(current).constData(), previousName.constData()) == 0;
      ::close(fd);
      fd = -1;
      if (!moved) throw std::runtime_error("cannot move " + current.toStdString() + " to " + previous.toStdString());
      lock = OpenLocked(current, &fd);
    }
    QString inUse;
    if (lock == TLockResult::HeldByAnother) {
      inUse = current;
      S_DIAGNOSTIC_LOG_FILE = JoinPath(folder, ProcessDiagnosticLogName(QCoreApplication::applicationPid()));
      lock = OpenLocked(S_DIAGNOSTIC_LOG_FILE, &fd);
      // What an ended copy of the same process id left is not this run's.
      if (lock == TLockResult::Locked && ::ftruncate(fd, 0) != 0) lock = TLockResult::Failed;
    }
    if (lock != TLockResult::Locked) {
      if (fd >= 0) ::close(fd);
      throw std::runtime_error("cannot open " + S_DIAGNOSTIC_LOG_FILE.toStdString() +
                               (lock == TLockResult::HeldByAnother ? " (in use)" : ""));
    }
    MainLog().AdoptFile(S_DIAGNOSTIC_LOG_FILE, fd);
    MainLog().SetEnabled(true);
    ForwardPlatformLogToDiagnosticLog();
    if (!inUse.isEmpty())
      MainLog().LogMessage(QStringLiteral("The diagnostic log ") + inUse +
                           QStringLiteral(" is in use by another running copy of the program: this run logs here"));
  } catch (const std::exception& e) {
    ReportSetupFailure(QString::fromUtf8(e.what()));
  }
}

void LogMessageSafe(const QString& text) {
  try {
    MainLog().LogMessage(text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "LogMessageSafe: %s\n", e.what());  // the log itself failed: nowhere else to say it
  }
}

void LogMessageWithMode(const QString& text, int /*mode*/) { LogMessageSafe(text); }
void LogNote(const QString& text) { MainLog().LogMessage(text); }
void LogStep(const QString& text) { MainLog().LogMessage(text); }
void LogTrace(const QString& text) { MainLog().LogMessage(text); }
int LogMemoryUsed() { return 0; }
void LogDisabled(const QString& /*text*/) {}

}  // namespace zeruzi
