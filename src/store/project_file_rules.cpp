// project_file_rules.cpp
#include "store/project_file_rules.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zeruzi {

namespace {

constexpr int kJournalSuffix = 8;         // "-journal"
constexpr int kLongestSideSuffix = 20;    // ".HelpSettings.XXXXXX"

// The folder's limit on one name, or the usual one while it does not exist yet.
int NameLimit(const QString& folder) {
  const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
  return limit > 0 ? int(limit) : NAME_MAX;
}

}  // namespace

int LongestProjectFileName(const QString& folder) { return NameLimit(folder) - kJournalSuffix; }

int LongestProjectName(const QString& folder) { return NameLimit(folder) - kLongestSideSuffix; }

int ProjectNameTooLong(const QString& folder, const QString& name) {
  const int bytes = int(QFile::encodeName(name).size());
  return bytes > LongestProjectName(folder) ? bytes : 0;
}

int ProjectFileNameTooLong(const QString& projectFile) {
  const QFileInfo info(projectFile);
  const int bytes = int(QFile::encodeName(info.fileName()).size());
  return bytes > LongestProjectFileName(info.absolutePath()) ? bytes : 0;
}

bool CanCreateFilesIn(const QString& folder, QString* reason) {
  // Tried rather than asked: permission bits do not tell of a read-only
  // mount, an immutable folder or a share that refuses writes.
  QByteArray probe = QFile::encodeName(folder) + "/.zeruzi-write-test-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    if (reason) *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  ::close(fd);
  ::unlink(probe.constData());
  return true;
}

bool HasDatabaseHeader(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

}  // namespace zeruzi
