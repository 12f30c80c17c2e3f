// diagnostic_log.h
//
// The diagnostic log: one file per run in the settings folder, the previous
// run's file kept beside it. A running copy of the program holds an advisory
// lock on its file, so a copy that starts meanwhile neither moves nor deletes
// it: that copy writes a log of its own named after its process id. One entry
// per line, six tab-separated fields
//   time  level  kind  channel  application@computer  text
// with "\", tab, CR and LF escaped in the text, so every entry is one line and
// the file can be read back by ParseLogLine. Entries are written and flushed
// under a lock, so worker threads may log. Before SetupDiagnosticLog enables
// the log, entries are dropped.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace zeruzi {

enum class TLogLevel { Debug, Verbose, Message, Warning, Error, Fatal };
enum class TLogKind { Message, Warning, Error, Separator, EnterMethod, LeaveMethod, Value, Checkpoint, Colored };

struct TLogEntry {
  QDateTime time;
  TLogLevel level = TLogLevel::Message;
  TLogKind kind = TLogKind::Message;
  QString channel;
  QString application;
  QString computer;
  QString text;
};

class TDiagnosticLog {
 public:
  explicit TDiagnosticLog(QString channel = QStringLiteral("Main"));
  ~TDiagnosticLog();
  TDiagnosticLog(const TDiagnosticLog&) = delete;
  TDiagnosticLog& operator=(const TDiagnosticLog&) = delete;

  // Closes the current file; the next entry opens path for appending.
  void SetFile(const QString& path);
  // Closes the current file and writes from now on to descriptor, an open
  // descriptor of path that the log owns (and closes, releasing any lock held
  // through it) from here on.
  void AdoptFile(const QString& path, int descriptor);
  QString FileName() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;

  void LogMessage(const QString& text);
  void LogWarning(const QString& text);
  void LogError(const QString& text);
  void LogSeparator();
  void EnterMethod(const QString& name);
  void LeaveMethod(const QString& name);
  void LogColored(QColor color, const QString& text);
  void LogInteger(const QString& name, qint64 value);
  void LogBoolean(const QString& name, bool value);
  void LogDateTime(const QString& name, const QDateTime& value);
  void AddCheckpoint();

  // Tests: every entry is also appended here as its formatted line, enabled or
  // not. nullptr stops it.
  void SetMemorySink(QStringList* sink);

 private:
  void Write(TLogLevel level, TLogKind kind, const QString& text);

  mutable std::mutex FMutex;
  QString FChannel;
  QString FApplication;
  QString FComputer;
  QString FFileName;
  QFile FFile;
  bool FEnabled = false;
  bool FStartWritten = false;
  int FCheckpoint = 0;
  QStringList* FMemorySink = nullptr;
};

// The process-wide main channel.
TDiagnosticLog& MainLog();

// Names the two files from WS_PROJECTS_FOLDER (filled from the documents folder
// when empty), creates the folder, moves the last run's file to the previous
// name, points the log at the new file, enables it and forwards the platform
// layer's log into it. Never throws; on a failure the run goes unlogged and the
// reason goes to standard error.
//
// The run holds an exclusive advisory lock (flock) on its file until the log
// is pointed elsewhere or the program ends. A file another running copy holds
// is never moved or deleted: while the current file is held, this run writes
// to kDiagnosticLogName's stem + "_<pid>.log" instead, and S_DIAGNOSTIC_LOG_FILE
// names that file. Such per-process files that no running copy holds any more
// are deleted at the next start.
void SetupDiagnosticLog();

// Routes zeruzi::PlatformLog* (the layers below app/) into the main channel.
void ForwardPlatformLogToDiagnosticLog();

inline const QString kDiagnosticLogName = QStringLiteral("ZeruziDiagnosticLog.log");
inline const QString kPreviousDiagnosticLogName = QStringLiteral("ZeruziDiagnosticLog_Previous.log");
// The log of a run that started while another copy held kDiagnosticLogName.
QString ProcessDiagnosticLogName(qint64 pid);

// The wrappers most routines write through. The Safe forms never throw; the
// others let an error of the log reach the caller.
void LogMessageSafe(const QString& text);
// mode 3 for ordinary lines, 2 for separator lines; it does not change the entry.
void LogMessageWithMode(const QString& text, int mode);
void LogNote(const QString& text);
void LogStep(const QString& text);
void LogTrace(const QString& text);
int LogMemoryUsed();
void LogDisabled(const QString& text);

// The line form of an entry and its inverse.
QString FormatLogLine(const TLogEntry& entry);
std::optional<TLogEntry> ParseLogLine(const QString& line);
QString EscapeLogText(const QString& text);
QString UnescapeLogText(const QString& text);
QString LogLevelName(TLogLevel level);
QString LogKindName(TLogKind kind);

}  // namespace zeruzi
