// paths.cpp
//
// Path texts and folder tests. The documents-folder override is the one bit
// of state: tests point it at a private folder so nothing touches the user's.
#include "platform/sys/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <mutex>

#include "platform/sys/platform_error.h"

namespace zeruzi {
namespace {

// Joins, converts and checks path texts, and looks up the user's standard folders through Qt. The
// text helpers accept both slash and backslash as separators. Checks on paths that may not exist
// yet use ExistingAncestor to find something on disk to examine, and SafeArchivePath combines both
// kinds of work to place an archive entry under a target folder. GetMyDocumentsFolder and
// SetDocumentsFolderOverride share the override under a mutex.
std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}

QString& DocumentsOverride() {
  static QString folder;
  return folder;
}

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// The path itself or the nearest entry on the way up that exists; "" when none does.
QString ExistingAncestor(const QString& path) {
  QString current = QDir::cleanPath(path);
  while (!current.isEmpty()) {
    if (QFileInfo::exists(current)) return current;
    const QString parent = QFileInfo(current).path();
    // The root is its own parent, so the climb must stop here or it would loop forever.
    if (parent == current) break;
    current = parent;
  }
  return {};
}

}  // namespace

// Leading separators of name are dropped, so "a/" with "/b" gives "a/b". With an empty folder,
// name is returned untouched.
QString JoinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  qsizetype start = 0;
  while (start < name.size() && IsSeparator(name[start])) ++start;
  if (IsSeparator(folder.back())) return folder + name.mid(start);
  return folder + QLatin1Char('/') + name.mid(start);
}

QString ForeignToNativePath(const QString& text) {
  QString result = text;
  result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return result;
}

bool IsForeignAbsolutePath(const QString& text) {
  if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("\\\\"))) return true;
  // Needs a separator after the colon: "C:\x" is absolute, "C:x" is not. The limit of 128 keeps
  // isLetter from accepting letters of other scripts as drives.
  return text.size() >= 3 && text[0].isLetter() && text[0].unicode() < 128 && text[1] == u':' &&
         IsSeparator(text[2]);
}

QString StripTrailingBackslash(const QString& path) {
  // Removes one separator only, so "a//" becomes "a/".
  if (!path.isEmpty() && IsSeparator(path.back())) return path.chopped(1);
  return path;
}

QString IncludeTrailingSeparator(const QString& folder) {
  if (folder.isEmpty() || IsSeparator(folder.back())) return folder;
  return folder + QLatin1Char('/');
}

// Changes path in place; both arguments end up with the same text.
void SlashesToBackslashes(QString& path, QString& copy) {
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  copy = path;
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool ForceDirectories(const QString& path) {
  if (path.isEmpty()) return false;
  // Creates missing parents too, and succeeds when the folder already exists.
  return QDir().mkpath(path);
}

QString GetCurrentFolder() { return IncludeTrailingSeparator(QDir::currentPath()); }

QString GetSystemFolder() { return {}; }

QString GetMyDocumentsFolder() {
  {
    std::lock_guard lock(OverrideMutex());
    // The override wins over the real folder, and an empty one counts as unset.
    if (!DocumentsOverride().isEmpty()) return StripTrailingBackslash(DocumentsOverride());
  }
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  // Reached only when neither a documents nor a home folder is known; callers must be ready for
  // the exception.
  if (folder.isEmpty()) throw EPlatformError("Could not determine My Documents path");
  return StripTrailingBackslash(folder);
}

QString GetSpecialFolder(int csidl) {
  switch (csidl) {
    case 0:
      return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 5:
      return GetMyDocumentsFolder();
    case 26:
    case 28:
      return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    default:
      return {};
  }
}

QString GetTempDirectory() { return IncludeTrailingSeparator(QDir::tempPath()); }

void SetDocumentsFolderOverride(const QString& folder) {
  std::lock_guard lock(OverrideMutex());
  DocumentsOverride() = folder;
}

QString ShortenPath(const QString& path) { return path; }

bool IsOnFixedOrNetworkDrive(const QString& path) {
  if (!QDir::isAbsolutePath(path)) return false;
  // Storage can only be queried for something that exists, so a path still to be created is judged
  // by its nearest existing ancestor.
  const QString existing = ExistingAncestor(path);
  if (existing.isEmpty()) return false;
  const QStorageInfo storage(existing);
  return storage.isValid() && storage.isReady();
}

bool HasVolumeInformation(const QString& root) {
  if (root.isEmpty()) return false;
  const QStorageInfo storage(root);
  return storage.isValid() && storage.isReady();
}

bool IsValidFolderPath(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  if (FolderExists(path)) return true;
  // Nothing is created here; the folder counts as valid when its nearest
  // existing ancestor is a folder we may write into.
  const QString existing = ExistingAncestor(path);
  if (existing.isEmpty()) return false;
  const QFileInfo info(existing);
  // A path that is itself a file fails, since ExistingAncestor returns that file and isDir is
  // false.
  return info.isDir() && info.isWritable() && !QFileInfo(path).exists();
}

bool IsSafeFileName(const QString& name) {
  // Trimming serves only the empty and dot tests, so " .. " is refused too; the loop checks the
  // name as given.
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) return false;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  }
  return true;
}

bool IsSafeRelativePath(const QString& text) {
  if (text.trimmed().isEmpty() || IsForeignAbsolutePath(text)) return false;
  // Catches "C:x", which IsForeignAbsolutePath lets through for want of a separator.
  if (text.size() >= 2 && text[1] == u':') return false;
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  }
  // Backslashes are converted before splitting, so "a\..\b" is refused. Whole parts are compared,
  // so "a..b" passes.
  for (const QString& part : ForeignToNativePath(text).split(QLatin1Char('/'))) {
    if (part == QLatin1String("..")) return false;
  }
  return true;
}

QString SafeArchivePath(const QString& targetFolder, const QString& entry) {
  if (targetFolder.isEmpty()) return {};
  const QString name = ForeignToNativePath(entry);
  if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('/'))) return {};
  if (name.size() >= 2 && name[1] == u':') return {};
  // Empty parts vanish: "a//b/" yields "a" and "b".
  const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return {};
  for (const QString& part : parts) {
    if (part == QLatin1String("..")) return {};
  }
  const QString base = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
  // With base "/t/out", the entry "a\b.txt" gives "/t/out/a/b.txt".
  const QString result = QDir::cleanPath(base + QLatin1Char('/') + parts.join(QLatin1Char('/')));
  // The added slash keeps "/t/outer" from passing as inside "/t/out". An entry of "." cleans to
  // the base itself and is refused.
  if (!result.startsWith(base + QLatin1Char('/'))) return {};
  // A link already inside the folder could still lead out of it.
  const QString canonicalBase = QFileInfo(base).canonicalFilePath();
  const QString existing = ExistingAncestor(result);
  // canonicalFilePath is empty for a target folder that does not exist yet; it holds no links
  // then, so the comparison is skipped.
  if (!canonicalBase.isEmpty() && !existing.isEmpty()) {
    const QString canonicalExisting = QFileInfo(existing).canonicalFilePath();
    // Equality covers an entry whose nearest existing ancestor is the target folder itself.
    if (canonicalExisting != canonicalBase && !canonicalExisting.startsWith(canonicalBase + QLatin1Char('/')))
      return {};
  }
  return result;
}

}  // namespace zeruzi
