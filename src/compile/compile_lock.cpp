// compile_lock.cpp
//
// The project folder's compile lock over QLockFile.
#include "compile/compile_lock.h"

#include <QFileInfo>

#include "app/diagnostic_log.h"

namespace zeruzi {

namespace {
// Hidden, so that folder listings and the output copies do not carry it.
const QString kLockFileName = QStringLiteral(".zeruzi-compile.lock");
constexpr int kTryIntervalMs = 200;
}  // namespace

QString AnotherCompileRunningText() {
  return QStringLiteral("Another compile of this project is running; this compile was not started.");
}

TCompileLock::TCompileLock(const QString& projectFile) {
  if (projectFile.isEmpty()) return;
  FPath = QFileInfo(projectFile).absolutePath() + u'/' + kLockFileName;
  FLock = std::make_unique<QLockFile>(FPath);
  // A compile may take long: a lock is stale only when its process is gone,
  // never because of its age.
  FLock->setStaleLockTime(0);
}

TCompileLock::~TCompileLock() = default;

bool TCompileLock::TryLock() {
  if (!FLock) return true;
  if (FLock->isLocked()) return true;
  if (FLock->tryLock(0)) return true;
  if (FLock->error() != QLockFile::LockFailedError) {
    // The folder cannot hold a lock file (read-only, full): the compile
    // itself will fail to write there and say so.
    MainLog().LogWarning(QStringLiteral("The compile lock cannot be written: ") + FPath);
    return true;
  }
  qint64 pid = 0;
  QString host, application;
  if (FLock->getLockInfo(&pid, &host, &application))
    MainLog().LogMessage(QStringLiteral("Compile lock held by process %1 on %2: ").arg(pid).arg(host) + FPath);
  return false;
}

bool TCompileLock::WaitForLock(const std::function<bool()>& keepWaiting) {
  if (TryLock()) return true;
  for (;;) {
    if (!keepWaiting()) return false;
    if (FLock->tryLock(kTryIntervalMs)) return true;
  }
}

}  // namespace zeruzi
