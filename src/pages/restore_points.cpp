// restore_points.cpp
//
// Stamps are 8 hex digits of the milliseconds since the epoch (mod 2^32),
// moved above every stamp of the folder and on while a file of that name
// exists, so a new point never overwrites an old one. Files written within
// one clock tick have equal times; the stamp then decides which is newer.
#include "pages/restore_points.h"

#include "app/diagnostic_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace zeruzi {

namespace {

QString Prefix(TRestorePageKind kind) {
  return kind == TRestorePageKind::Topic ? QStringLiteral("TS") : QStringLiteral("PS");
}

bool WriteFile(const QString& path, const QByteArray& bytes, bool sync) {
  if (!sync) {
    // Whole or not at all, without a flush of its own.
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
      file.remove();
      return false;
    }
    file.close();
    return QFile::rename(part, path) || (QFile::remove(part), false);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  return file.commit();
}

}  // namespace

QString RestorePointFolder(const QString& projectDataFolder, TRestorePageKind kind, int pageId) {
  const QString name = (kind == TRestorePageKind::Topic ? QStringLiteral("T") : QStringLiteral("P")) +
                       QString::number(pageId);
  return QDir(QDir(projectDataFolder).filePath(QStringLiteral("Restore Points"))).filePath(name);
}

QStringList ListRestorePoints(const QString& folder, TRestorePageKind kind) {
  QDir dir(folder);
  QFileInfoList files =
      dir.entryInfoList({Prefix(kind) + QStringLiteral("*.tqr")}, QDir::Files | QDir::NoDotAndDotDot);
  std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    const QDateTime ta = a.lastModified(), tb = b.lastModified();
    if (ta != tb) return ta > tb;
    return a.fileName() > b.fileName();
  });
  QStringList names;
  for (const QFileInfo& f : files) names << f.fileName();
  return names;
}

bool WriteRestorePoint(const QString& folder, TRestorePageKind kind, const QByteArray& nonscrollField,
                       const QByteArray& scrollField, int kept, bool syncEach) {
  if (kept <= 0) return true;
  try {
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) throw std::runtime_error("cannot create the restore point folder");
    const QStringList existing = ListRestorePoints(folder, kind);
    // The kept-th newest makes room for the new one. Older points, left from
    // a time when more were kept, stay until the author deletes them.
    if (existing.size() >= kept) {
      const QString suffix = existing[kept - 1].mid(2);
      MainLog().LogMessage(QStringLiteral("Deleting Restore Point: ") + existing[kept - 1]);
      QFile::remove(dir.filePath(Prefix(kind) + suffix));
      if (kind == TRestorePageKind::Topic) QFile::remove(dir.filePath(QStringLiteral("TN") + suffix));
    }
    // Points written within one clock tick share their file time, and then
    // the stamp orders them: a new stamp is above every stamp still there.
    quint32 stamp = quint32(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu);
    for (const QString& point : ListRestorePoints(folder, kind)) {
      bool ok = false;
      const quint32 existing = point.mid(2, 8).toUInt(&ok, 16);
      if (ok && existing >= stamp && existing != 0xFFFFFFFFu) stamp = existing + 1;
    }
    auto name = [&](const QString& prefix) {
      return prefix + QString::number(stamp, 16).toUpper().rightJustified(8, QLatin1Char('0')) + QStringLiteral(".tqr");
    };
    while (QFileInfo::exists(dir.filePath(name(Prefix(kind)))) ||
           (kind == TRestorePageKind::Topic && QFileInfo::exists(dir.filePath(name(QStringLiteral("TN"))))))
      ++stamp;
    if (kind == TRestorePageKind::Topic && !WriteFile(dir.filePath(name(QStringLiteral("TN"))), nonscrollField, syncEach))
      throw std::runtime_error("cannot write the non-scrolling region");
    if (!WriteFile(dir.filePath(name(Prefix(kind))), scrollField, syncEach)) throw std::runtime_error("cannot write the body");
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EXCEPTION Saving Restore Point: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void SyncRestorePoints(const QString& projectDataFolder) {
  const QByteArray folder = QFile::encodeName(QDir(projectDataFolder).filePath(QStringLiteral("Restore Points")));
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

TRestorePoint ReadRestorePoint(const QString& folder, TRestorePageKind kind, int index) {
  TRestorePoint point;
  const QStringList names = ListRestorePoints(folder, kind);
  if (index < 0 || index >= names.size()) return point;
  QDir dir(folder);
  QFile scroll(dir.filePath(names[index]));
  if (!scroll.open(QIODevice::ReadOnly)) return point;
  point.Scroll = scroll.readAll();
  if (kind == TRestorePageKind::Topic) {
    QFile nonscroll(dir.filePath(QStringLiteral("TN") + names[index].mid(2)));
    if (nonscroll.open(QIODevice::ReadOnly)) point.Nonscroll = nonscroll.readAll();
  }
  point.Found = true;
  return point;
}

}  // namespace zeruzi
