// process.h
//
// Outside programs, always started with a program path and an argument list
// (never a command line to be parsed) and with the working folder handed to the
// process instead of changing ours. All starts go through one replaceable
// runner so that tests of missing or failing programs need no real program.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace zeruzi {

struct TProcessResult {
  int exitCode = -1;
  bool started = false;
  bool timedOut = false;
  bool cancelled = false;
  QByteArray output;  // stdout and stderr merged, when captured
};

class IProcessRunner {
 public:
  virtual ~IProcessRunner() = default;
  // Waits for the end while pending events are handled; kills the process when
  // cancel becomes true or timeoutMs (0 = none) has passed.
  virtual TProcessResult Run(const QString& program, const QStringList& args, const QString& workingDir,
                             int timeoutMs, const std::atomic_bool* cancel, bool captureOutput) = 0;
  virtual bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir) = 0;
};

// Replaces the runner every start goes through; nullptr restores the real one.
void InstallProcessRunner(std::shared_ptr<IProcessRunner> runner);
IProcessRunner& ProcessRunner();

// The real runner over QProcess.
class TQProcessRunner : public IProcessRunner {
 public:
  TProcessResult Run(const QString& program, const QStringList& args, const QString& workingDir, int timeoutMs,
                     const std::atomic_bool* cancel, bool captureOutput) override;
  bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir) override;
};

// Records every call and answers from OnRun (default: the program could not be
// started) and DetachedResult.
class FakeProcessRunner : public IProcessRunner {
 public:
  struct TCall {
    QString program;
    QStringList args;
    QString workingDir;
    bool detached = false;
  };
  std::function<TProcessResult(const TCall&)> OnRun;
  bool DetachedResult = false;
  QList<TCall> Calls;

  TProcessResult Run(const QString& program, const QStringList& args, const QString& workingDir, int timeoutMs,
                     const std::atomic_bool* cancel, bool captureOutput) override;
  bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir) override;
};

// The exit code, or -1 when the program could not be started, was cancelled or
// timed out.
int RunProcessAndWait(const QString& program, const QStringList& args, const QString& workingDir = {},
                      int timeoutMs = 0, const std::atomic_bool* cancel = nullptr);
int RunDecompilerAndWait(const QString& program, const QStringList& args, const QString& workingDir);
// Starts without waiting: 0 when started, -1 when not.
int StartProgram(const QString& program, const QStringList& args);
// Starts without waiting: 259 ("still active") when started, -1 when not.
int WinExecAndNoWaiting(const QString& program, const QStringList& args);
// The program a setting names (absolute, or found on the PATH), else the
// fallback name found on the PATH; "" when neither is an executable file.
QString ResolveProgram(const QString& settingValue, const QString& fallbackName);
// The program that opens documents ("xdg-open"), or "ERROR_FILE_NOT_FOUND" when
// the document or the program is missing. Never starts anything.
QString FindExecutableFor(const QString& document);

}  // namespace zeruzi
