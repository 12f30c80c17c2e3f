// compile_lock.h
//
// One compile of a project at a time, across processes. Every output of a
// project is written below the project's folder (HtmlHelp, web site, document
// folders), and two compiles writing the same files destroy each other's
// output, so a compile holds a lock file in that folder for as long as it
// writes. The lock names the process that holds it; a lock left by a process
// that no longer runs is taken over.
#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

namespace zeruzi {

// The text of a compile that cannot start because another one runs.
QString AnotherCompileRunningText();

class TCompileLock {
 public:
  // The lock of the folder that holds the project file projectFile.
  explicit TCompileLock(const QString& projectFile);
  ~TCompileLock();
  TCompileLock(const TCompileLock&) = delete;
  TCompileLock& operator=(const TCompileLock&) = delete;

  // True when the lock is held now (also when there is no project folder to lock).
  bool TryLock();
  // Tries until the lock is held (true) or keepWaiting answers false between
  // tries (false); keepWaiting runs about every 200 ms and may handle events.
  bool WaitForLock(const std::function<bool()>& keepWaiting);
  QString LockFilePath() const { return FPath; }

 private:
  QString FPath;
  std::unique_ptr<QLockFile> FLock;
};

}  // namespace zeruzi
