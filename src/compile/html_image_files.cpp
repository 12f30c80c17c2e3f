// html_image_files.cpp
//
// Each folder and prefix keeps an index from the hash of a picture's bytes to
// its file, filled from the folder the first time and checked against the
// file on every hit, so files deleted or changed meanwhile are never reused.
#include "compile/html_image_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include "app/diagnostic_log.h"

namespace zeruzi {

namespace {

struct TPictureIndex {
  QHash<QByteArray, QString> byHash;
  QSet<int> used;  // numbers taken by a file of any extension
};

QMutex gIndexLock;
QHash<QString, TPictureIndex> gIndexes;

QByteArray HashOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

QByteArray ExtensionKey(const QString& name) { return name.mid(name.lastIndexOf(u'.') + 1).toLower().toUtf8(); }

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One index per prefix: numbers run across the extensions, as the writer
// numbers its pictures whatever their format.
TPictureIndex& IndexFor(const QString& base) {
  auto found = gIndexes.find(base);
  if (found != gIndexes.end()) return *found;
  TPictureIndex& index = gIndexes[base];
  const QFileInfo prefix(base);
  const QRegularExpression numbered(QLatin1Char('^') + QRegularExpression::escape(prefix.fileName()) +
                                        QStringLiteral("([0-9]+)\\.[A-Za-z0-9]+$"),
                                    QRegularExpression::CaseInsensitiveOption);
  const QDir folder = prefix.absoluteDir();
  for (const QString& name : folder.entryList(QDir::Files)) {
    const QRegularExpressionMatch match = numbered.match(name);
    if (!match.hasMatch()) continue;
    const QString path = folder.filePath(name);
    index.used.insert(match.captured(1).toInt());
    index.byHash.insert(HashOf(ReadBytes(path)) + ExtensionKey(name), path);
  }
  return index;
}

}  // namespace

QString PlaceHtmlPicture(const QString& base, const QString& extension, const QByteArray& bytes) {
  QMutexLocker lock(&gIndexLock);
  TPictureIndex& index = IndexFor(base);
  // The same bytes under another extension are another file.
  const QByteArray hash = HashOf(bytes) + ExtensionKey(extension);
  if (const auto found = index.byHash.constFind(hash); found != index.byHash.constEnd()) {
    const QString path = *found;
    if (QFileInfo(path).size() == bytes.size() && ReadBytes(path) == bytes) return path;
    index.byHash.remove(hash);
  }
  QString path;
  for (int number = 1;; ++number) {
    if (index.used.contains(number)) continue;
    path = base + QString::number(number) + extension;
    if (QFileInfo::exists(path)) continue;
    index.used.insert(number);
    break;
  }
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return {};
  // A plain write of a new file, no disk sync: a page's pictures are many
  // small files. A file that could not be written whole is removed again.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    MainLog().LogError(QStringLiteral("Could not create the picture ") + path);
    return {};
  }
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    MainLog().LogError(QStringLiteral("Could not write the picture ") + path);
    file.remove();
    return {};
  }
  file.close();
  index.byHash.insert(hash, path);
  return path;
}

void ForgetHtmlPictures() {
  QMutexLocker lock(&gIndexLock);
  gIndexes.clear();
}

}  // namespace zeruzi
