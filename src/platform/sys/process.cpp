// process.cpp
//
// The real runner waits in short slices and handles pending events in between,
// so a dialog that started a compiler stays responsive and can cancel it.
#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <mutex>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// Starts other programs and reports how they ended. The free functions lower down go through
// ProcessRunner(), which picks the installed runner or the real QProcess one under a shared mutex,
// so a fake can answer in place of real programs. A waited-for run starts the child, polls it in
// short slices while checking for cancel and timeout, then kills it or collects its exit code. A
// detached start only reports whether the program came up. The two lookup functions at the end
// search for programs and start nothing.
std::mutex& RunnerMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<IProcessRunner>& InstalledRunner() {
  static std::shared_ptr<IProcessRunner> runner;
  return runner;
}

// Only the GUI thread may pump events; workers just wait.
void PumpEvents() {
  // Event handlers run inside Run here, so a Cancel button can set the flag that Run tests right
  // after this call. The 10 caps the milliseconds spent per slice.
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A folder normally has its execute bit set too, so the isFile test is what rules folders out.
bool IsExecutableFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

}  // namespace

void InstallProcessRunner(std::shared_ptr<IProcessRunner> runner) {
  std::lock_guard lock(RunnerMutex());
  InstalledRunner() = std::move(runner);
}

// One real runner serves all callers. It has no fields and Run keeps its state in locals, so runs
// on different threads share nothing through it.
IProcessRunner& ProcessRunner() {
  static TQProcessRunner real;
  std::lock_guard lock(RunnerMutex());
  if (InstalledRunner()) return *InstalledRunner();
  return real;
}

TProcessResult TQProcessRunner::Run(const QString& program, const QStringList& args, const QString& workingDir,
                                    int timeoutMs, const std::atomic_bool* cancel, bool captureOutput) {
  // The defaults already mean failure (not started, exit code -1), so the early returns need not
  // fill in anything.
  TProcessResult result;
  if (program.isEmpty()) return result;
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
  // A program that asks for input gets end of file at once instead of waiting for a terminal.
  process.setStandardInputFile(QProcess::nullDevice());
  if (captureOutput) {
    process.setProcessChannelMode(QProcess::MergedChannels);
  } else {
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
  }
  // A program this one waits for ends with it: killed or crashed, this
  // program leaves no compiler writing on in the background. The parent of a
  // waited-for program is the thread that waits, which stays until the wait
  // ends.
  const pid_t parent = ::getpid();
  // This runs in the child between fork and exec, so it must stay with plain system calls: no
  // allocation, no locks, no Qt. The parent's id is copied in beforehand for the comparison.
  process.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Ended between the fork and the request: the signal would never come.
    if (::getppid() != parent) ::_exit(127);
  });
  process.start();
  if (!process.waitForStarted(-1)) {
    PlatformLogWarning(QStringLiteral("Could not start ") + program + QStringLiteral(": ") + process.errorString());
    return result;
  }
  result.started = true;
  QElapsedTimer timer;
  timer.start();
  // waitForFinished returns false when the slice runs out but also when the process has already
  // ended, for instance while events were handled. Without the state test the loop could then spin
  // forever. Limits are checked once per slice, so a timeoutMs of 120 takes effect at roughly 150
  // ms. Cancel is tested first; when both apply, only cancelled is set.
  while (!process.waitForFinished(50)) {
    if (process.state() == QProcess::NotRunning) break;
    PumpEvents();
    if (captureOutput) result.output += process.readAll();
    if (cancel && cancel->load()) {
      result.cancelled = true;
      break;
    }
    if (timeoutMs > 0 && timer.elapsed() >= timeoutMs) {
      result.timedOut = true;
      break;
    }
  }
  // The wait after kill lets the child really end before the QProcess is destroyed, and the last
  // output is still picked up. started stays true and exitCode stays -1.
  if (result.cancelled || result.timedOut) {
    process.kill();
    process.waitForFinished(-1);
    if (captureOutput) result.output += process.readAll();
    return result;
  }
  if (captureOutput) result.output += process.readAll();
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

// No death signal is set here, so the started program may outlive this one.
bool TQProcessRunner::StartDetached(const QString& program, const QStringList& args, const QString& workingDir) {
  if (program.isEmpty()) return false;
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
  process.setStandardInputFile(QProcess::nullDevice());
  return process.startDetached();
}

// The call is recorded before OnRun is asked, so the callback already finds it in Calls. Timeout,
// cancel and capture are ignored.
TProcessResult FakeProcessRunner::Run(const QString& program, const QStringList& args, const QString& workingDir,
                                      int, const std::atomic_bool*, bool) {
  Calls.append({program, args, workingDir, false});
  if (OnRun) return OnRun(Calls.back());
  return {};
}

bool FakeProcessRunner::StartDetached(const QString& program, const QStringList& args, const QString& workingDir) {
  Calls.append({program, args, workingDir, true});
  return DetachedResult;
}

// A program that crashed also gives -1, because Run reports that code for an abnormal end.
int RunProcessAndWait(const QString& program, const QStringList& args, const QString& workingDir, int timeoutMs,
                      const std::atomic_bool* cancel) {
  const TProcessResult result = ProcessRunner().Run(program, args, workingDir, timeoutMs, cancel, false);
  if (!result.started || result.cancelled || result.timedOut) return -1;
  return result.exitCode;
}

int RunDecompilerAndWait(const QString& program, const QStringList& args, const QString& workingDir) {
  return RunProcessAndWait(program, args, workingDir);
}

int StartProgram(const QString& program, const QStringList& args) {
  return ProcessRunner().StartDetached(program, args, QString()) ? 0 : -1;
}

int WinExecAndNoWaiting(const QString& program, const QStringList& args) {
  return ProcessRunner().StartDetached(program, args, QString()) ? 259 : -1;
}

// An absolute setting that is no executable file, or a relative one with a slash such as
// "tools/hhc", is not searched for on the PATH but gives way to the fallback name.
QString ResolveProgram(const QString& settingValue, const QString& fallbackName) {
  const QString setting = settingValue.trimmed();
  if (!setting.isEmpty()) {
    if (QDir::isAbsolutePath(setting)) {
      if (IsExecutableFile(setting)) return setting;
    } else if (!setting.contains(u'/')) {
      const QString found = QStandardPaths::findExecutable(setting);
      if (!found.isEmpty()) return found;
    }
  }
  if (fallbackName.isEmpty()) return {};
  return QStandardPaths::findExecutable(fallbackName);
}

QString FindExecutableFor(const QString& document) {
  const QString notFound = QStringLiteral("ERROR_FILE_NOT_FOUND");
  if (document.isEmpty() || !QFileInfo::exists(document)) return notFound;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return opener.isEmpty() ? notFound : opener;
}

}  // namespace zeruzi
