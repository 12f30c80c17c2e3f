// folders.cpp
//
// Deletion walks the tree itself instead of using a recursive remove, so links
// are removed as links and never followed out of the folder.
#include "platform/sys/folders.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <mutex>

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// Deletes and copies folder trees and runs queued file operations. Folder deletion goes through
// DeleteFolderAndContents, which checks the resolved path against the root, the home and documents
// folders and a mutex-guarded list before RemoveEntry walks the tree. Copying a folder's contents
// queues a wildcard in a TShellFileOp; CopyFiles expands the queue into entries, settles each
// target name and hands them to CopyEntry, which recurses and leaves single files to FileCopy. A
// queue serves one run and is emptied however that run ends. Failures are mostly logged where they
// occur and combined into one bool, so one bad entry does not stop the others.
std::mutex& ProtectedMutex() {
  static std::mutex m;
  return m;
}

// Hold ProtectedMutex while using the returned list. Its entries have been through Normalised, and
// lookups must pass the same form.
QStringList& ProtectedFolders() {
  static QStringList folders;
  return folders;
}

// Resolves links and ".." so that two spellings of one folder compare equal. canonicalFilePath is
// empty for a path that does not exist, and then only the text is cleaned: "/a/b/../c" gives
// "/a/c".
QString Normalised(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// Callers pass the last part of a path, so a "*" in a parent folder's name does not make a mask.
bool IsWildcard(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// System brings in broken links, sockets and the like, which would otherwise stay behind and make
// rmdir fail. Leaving out "." and ".." keeps the recursion from entering the folder itself or its
// parent.
constexpr QDir::Filters kAllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Deletes an entry that is known not to be protected; links are removed as links.
bool RemoveEntry(const QFileInfo& info) {
  // isDir follows links, so the link test is what keeps a linked folder from being walked.
  if (info.isSymLink() || !info.isDir()) {
    if (QFile::remove(info.absoluteFilePath())) return true;
    PlatformLogWarning(QStringLiteral("Could not delete ") + info.absoluteFilePath());
    return false;
  }
  bool ok = true;
  const QDir dir(info.absoluteFilePath());
  // The call stands left of the &&, so the remaining children are still tried after one has
  // failed.
  for (const QFileInfo& child : dir.entryInfoList(kAllEntries)) ok = RemoveEntry(child) && ok;
  // rmdir removes only an empty folder, so it is not attempted when a child is left.
  if (ok && !QDir().rmdir(info.absoluteFilePath())) {
    PlatformLogWarning(QStringLiteral("Could not delete ") + info.absoluteFilePath());
    ok = false;
  }
  return ok;
}

// Copies one file or folder (recursively, never through links to folders) to target.
bool CopyEntry(const QFileInfo& source, const QString& target) {
  // A link to a folder is not entered: it falls through to FileCopy, which accepts only files, and
  // is reported as not copied. A link to a file is copied as the file's contents.
  if (source.isDir() && !source.isSymLink()) {
    // mkpath also succeeds for a folder that exists, so the contents are merged into it.
    if (!QDir().mkpath(target)) {
      PlatformLogWarning(QStringLiteral("Could not create ") + target);
      return false;
    }
    bool ok = true;
    for (const QFileInfo& child : QDir(source.absoluteFilePath()).entryInfoList(kAllEntries))
      ok = CopyEntry(child, JoinPath(target, child.fileName())) && ok;
    return ok;
  }
  if (QFileInfo(target).isDir()) {
    PlatformLogWarning(QStringLiteral("Could not copy over the folder ") + target);
    return false;
  }
  if (!FileCopy(source.absoluteFilePath(), target)) {
    PlatformLogWarning(QStringLiteral("Could not copy ") + source.absoluteFilePath() + QStringLiteral(" to ") + target);
    return false;
  }
  return true;
}

}  // namespace

void AddProtectedFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  std::lock_guard lock(ProtectedMutex());
  // Normalised now, with links resolved only if the folder already exists; add it after it has
  // been created.
  ProtectedFolders() << Normalised(folder);
}

bool DeleteFolderAndContents(const QString& folder) {
  try {
    auto refuse = [&folder](const char* why) {
      PlatformLogError(QStringLiteral("DeleteFolderAndContents refused (") + QLatin1String(why) +
                       QStringLiteral("): ") + folder);
      return false;
    };
    // A path of blanks alone counts as empty.
    if (folder.trimmed().isEmpty()) return refuse("empty path");
    // What a relative path names depends on the current folder.
    if (!QDir::isAbsolutePath(folder)) return refuse("relative path");
    const QFileInfo info(folder);
    // exists() follows links and is false for a broken one, hence the second test. A folder that
    // is already gone counts as deleted.
    if (!info.exists() && !info.isSymLink()) return true;
    // A link named as the folder is removed as a link; what it points to stays.
    if (info.isSymLink()) return QFile::remove(info.absoluteFilePath());
    // Resolved before the comparisons, so a path that reaches the home folder through ".." or a
    // linked parent is still recognised.
    const QString target = Normalised(folder);
    if (QDir(target).isRoot() || target == QLatin1String("/")) return refuse("filesystem root");
    if (target == Normalised(QDir::homePath())) return refuse("home folder");
    try {
      if (target == Normalised(GetMyDocumentsFolder())) return refuse("documents folder");
    } catch (const std::exception&) {
      // No documents folder: nothing to protect there.
    }
    {
      std::lock_guard lock(ProtectedMutex());
      // The whole path must be equal; a folder inside a protected one can still be deleted. The
      // lock ends with this block and is not held while the tree is removed.
      if (ProtectedFolders().contains(target)) return refuse("protected folder");
    }
    // Removes the resolved path, the same one that was checked above.
    return RemoveEntry(QFileInfo(target));
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("DeleteFolderAndContents exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

QString FreeCollisionName(const QString& target) {
  // A broken link does not exist for QFileInfo but still occupies the name.
  if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) return target;
  const QFileInfo info(target);
  const QString folder = info.path();
  const QString name = info.fileName();
  // A folder name is not split at a dot: "v1.2" becomes "v1.2 (2)".
  const qsizetype dot = info.isDir() ? -1 : name.lastIndexOf(u'.');
  // A dot at position 0 begins a hidden name, not an extension, so ".profile" becomes ".profile
  // (2)". Otherwise the last dot counts: "a.tar.gz" becomes "a.tar (2).gz".
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  // The first copy is numbered 2, and counting goes on until a name is free.
  for (int n = 2;; ++n) {
    const QString candidate = JoinPath(folder, stem + QStringLiteral(" (%1)").arg(n) + ext);
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

bool CopyFolderContents(const QString& source, const QString& target) {
  if (!FolderExists(source)) {
    PlatformLogWarning(QStringLiteral("CopyFolderContents: folder not found: ") + source);
    return false;
  }
  TShellFileOp op;
  // Existing entries in target are never overwritten; copying the same folder twice gives a second
  // set of names ending in "(2)".
  op.RenameOnCollision = true;
  op.AddFile(JoinPath(source, QStringLiteral("*")));
  return op.CopyFiles(target);
}

bool WinCopyThisFolder(const QString& source, const QString& target) {
  try {
    if (!FolderExists(source)) return false;
    if (!ForceDirectories(target)) throw std::runtime_error("cannot create " + target.toStdString());
    return CopyFolderContents(source, target);
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("WinCopyThisFolder exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void TShellFileOp::AddFile(const QString& pathOrMask) {
  if (pathOrMask.isEmpty() || FFiles.contains(pathOrMask)) return;
  // Inserting at the lower bound keeps the queue sorted, which the next binary search relies on.
  FFiles.insert(std::lower_bound(FFiles.begin(), FFiles.end(), pathOrMask), pathOrMask);
}

QStringList TShellFileOp::Expand() const {
  QStringList entries;
  for (const QString& item : FFiles) {
    const QFileInfo info(item);
    // A name with "*" or "?" in it is always read as a mask, even if a file of that very name
    // exists.
    if (IsWildcard(info.fileName())) {
      QStringList names;
      ListFilesMatchingMask(item, names);
      // Hidden files are part of a folder's contents even though the listing skips them.
      for (const QFileInfo& child : QDir(info.path()).entryInfoList(kAllEntries)) {
        if (child.fileName().startsWith(u'.') && MatchesMask(child.fileName(), info.fileName()))
          names << child.fileName();
      }
      for (const QString& name : names) {
        const QString path = JoinPath(info.path(), name);
        if (FilesOnly && QFileInfo(path).isDir()) continue;
        entries << path;
      }
    } else if (info.exists() || info.isSymLink()) {
      if (!(FilesOnly && info.isDir())) entries << item;
    } else {
      // A missing item is logged and left out; it does not by itself make the run fail.
      PlatformLogWarning(QStringLiteral("File not found: ") + item);
    }
  }
  return entries;
}

bool TShellFileOp::CopyFiles(const QString& destination) {
  // The queue belongs to one run: a later copy must not carry these files along.
  const auto emptyQueue = qScopeGuard([this] { FFiles.clear(); });
  try {
    if (destination.isEmpty()) return false;
    bool ok = true;
    const QStringList entries = Expand();
    // One plain file and a destination that is not an existing folder: the destination is the new
    // file name. With "/a/x.txt" queued, "/b/y.txt" becomes that file; with two files queued it
    // would be created as a folder.
    const bool singleFileToName = FFiles.size() == 1 && !IsWildcard(QFileInfo(FFiles.first()).fileName()) &&
                                  QFileInfo(FFiles.first()).isFile() && !FolderExists(destination);
    if (singleFileToName) {
      const QString parent = QFileInfo(destination).path();
      if (!FolderExists(parent) && !ForceDirectories(parent)) return false;
      if (OnProgress && !OnProgress(0, 1, FFiles.first())) return false;
      const QString target = RenameOnCollision ? FreeCollisionName(destination) : destination;
      return CopyEntry(QFileInfo(FFiles.first()), target);
    }
    if (!FolderExists(destination) && !ForceDirectories(destination)) {
      PlatformLogWarning(QStringLiteral("Could not create ") + destination);
      return false;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
      // A false answer cancels the run; entries already copied stay.
      if (OnProgress && !OnProgress(int(i), int(entries.size()), entries[i])) return false;
      const QFileInfo info(entries[i]);
      QString target = JoinPath(destination, info.fileName());
      // Copying an entry onto itself is skipped, unless renaming is on, which then makes a
      // numbered copy beside it.
      if (Normalised(info.absoluteFilePath()) == Normalised(target) && !RenameOnCollision) continue;
      // Looked up just before each copy, so two entries of the same name from different folders
      // get different targets.
      if (RenameOnCollision) target = FreeCollisionName(target);
      ok = CopyEntry(info, target) && ok;
    }
    return ok;
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("TShellFileOp.CopyFiles exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

bool TShellFileOp::DeleteFiles() {
  const auto emptyQueue = qScopeGuard([this] { FFiles.clear(); });
  if (AllowUndo) PlatformLogMessage(QStringLiteral("TShellFileOp: no recycle bin, files are deleted for good"));
  bool ok = true;
  // Expanded in full before the first deletion, so the removals do not affect which entries the
  // masks find.
  const QStringList entries = Expand();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (OnProgress && !OnProgress(int(i), int(entries.size()), entries[i])) return false;
    const QString& entry = entries[i];
    const QFileInfo info(entry);
    // Real folders take the guarded way, so its refusals hold for queued entries too. A link to a
    // folder goes to QFile::remove and leaves the linked folder alone.
    if (info.isDir() && !info.isSymLink()) {
      ok = DeleteFolderAndContents(info.absoluteFilePath()) && ok;
    } else if (!QFile::remove(info.absoluteFilePath())) {
      PlatformLogWarning(QStringLiteral("Could not delete ") + entry);
      ok = false;
    }
  }
  return ok;
}

}  // namespace zeruzi
