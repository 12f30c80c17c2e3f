// picture_insert.cpp
//
// The copy goes through a temporary file in the images folder that is renamed
// into place only when complete, so an interrupted copy never leaves a
// truncated picture under a name a page could refer to.
#include "editing/picture_insert.h"

#include "app/diagnostic_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zeruzi {

namespace {

// An empty result means the file could not be read. A readable file of zero bytes still has a
// 32-byte digest, so the two cases stay apart.
QByteArray Digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result();
}

}  // namespace

bool IsInsertablePictureType(const QString& path) {
  static const QStringList kTypes = {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                     QStringLiteral("jpeg"), QStringLiteral("png")};
  return kTypes.contains(QFileInfo(path).suffix().toLower());
}

// "map.png" is tried as map1.png, map2.png and so on. Only the last extension is split off, so
// "a.b.png" becomes "a.b1.png". The name is free only at the moment of the check; nothing reserves
// it, which is why CopyFileKeepingTime looks again.
QString FreePictureName(const QString& folder, const QString& fileName) {
  const QDir dir(folder);
  if (!QFileInfo::exists(dir.filePath(fileName))) return fileName;
  const QFileInfo info(fileName);
  const QString base = info.completeBaseName();
  // A name without an extension gets no trailing dot: "map" becomes "map1".
  const QString dotSuffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 1;; ++n) {
    const QString name = base + QString::number(n) + dotSuffix;
    if (!QFileInfo::exists(dir.filePath(name))) return name;
  }
}

bool SameFileContents(const QString& a, const QString& b) {
  const QFileInfo ia(a), ib(b);
  // Comparing sizes first spares reading and hashing two files that cannot be equal.
  if (!ia.isFile() || !ib.isFile() || ia.size() != ib.size()) return false;
  const QByteArray da = Digest(a);
  // Two unreadable files would both give an empty digest and so compare equal; the emptiness test
  // makes them differ.
  return !da.isEmpty() && da == Digest(b);
}

bool CopyFileKeepingTime(const QString& source, const QString& target) {
  if (QFileInfo::exists(target)) return false;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // The file is moved in pieces of at most 1 MiB, so a large picture is never held in memory
  // whole.
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    // An empty chunk alone is no failure; only together with a file error does it stop the copy.
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
      out.cancelWriting();
      return false;
    }
    if (out.write(chunk) != chunk.size()) {
      out.cancelWriting();
      return false;
    }
  }
  // The target did not exist a moment ago; a file that appeared meanwhile is
  // someone else's and is not replaced.
  if (QFileInfo::exists(target)) {
    out.cancelWriting();
    return false;
  }
  // Only commit puts the data under the target name, so the time is set afterwards on the finished
  // file. If that file cannot be reopened, the copy still counts as made and keeps the time it was
  // written.
  if (!out.commit()) return false;
  QFile copy(target);
  if (copy.open(QIODevice::ReadWrite))
    copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  return true;
}

// The cases are tried from the cheapest outcome on: the file is already in the folder, an
// identical file is there, a different one is there, and only then a copy. Target is filled in
// only on the paths that insert, so it stays empty after Failed and Declined.
TPictureIntoFolder BringPictureIntoFolder(const QString& source, const QString& imagesFolder,
                                          const std::function<bool(const QString& freeName)>& acceptNewName) {
  TPictureIntoFolder result;
  const QFileInfo chosen(source);
  if (!chosen.isFile()) {
    result.Error = QStringLiteral("no such file: ") + source;
    return result;
  }
  if (!QDir().mkpath(imagesFolder)) {
    result.Error = QStringLiteral("cannot create the images folder: ") + imagesFolder;
    return result;
  }
  const QDir folder(imagesFolder);
  QString target = folder.filePath(chosen.fileName());
  // The canonical path follows links and is empty for a target that does not exist, which cannot
  // match the chosen file, since that one exists. The second comparison catches paths that differ
  // only in letter case.
  if (QFileInfo(target).canonicalFilePath() == chosen.canonicalFilePath() ||
      QFileInfo(target).absoluteFilePath().compare(chosen.absoluteFilePath(), Qt::CaseInsensitive) == 0) {
    result.Outcome = TPictureIntoFolder::AlreadyThere;
    result.Target = chosen.absoluteFilePath();
    return result;
  }
  result.Outcome = TPictureIntoFolder::Copied;
  if (QFileInfo::exists(target)) {
    if (SameFileContents(source, target)) {
      result.Outcome = TPictureIntoFolder::SameFileThere;
      result.Target = target;
      return result;
    }
    const QString freeName = FreePictureName(imagesFolder, chosen.fileName());
    // A missing callback counts as a refusal, so a caller without one never gets a renamed copy.
    if (!acceptNewName || !acceptNewName(freeName)) {
      result.Outcome = TPictureIntoFolder::Declined;
      return result;
    }
    target = folder.filePath(freeName);
    result.Outcome = TPictureIntoFolder::CopiedUnderNewName;
  }
  // The copy refuses an existing target, so a file that took the free name while the question was
  // open leads to Failed and is not overwritten.
  if (!CopyFileKeepingTime(source, target)) {
    result.Outcome = TPictureIntoFolder::Failed;
    result.Error = QStringLiteral("could not copy ") + source + QStringLiteral(" to ") + target;
    return result;
  }
  result.Target = target;
  return result;
}

std::unique_ptr<TtqHotImage> MakePageImage(const QString& path, const QString& hint) {
  auto image = std::make_unique<TtqHotImage>();
  const QFileInfo info(path);
  image->ImageName = info.fileName();
  // ImageName must be set before this call, which is given only the folder. The actual size is
  // read after it.
  if (!LoadHotImagePicture(*image, info.absolutePath())) return nullptr;
  // The type is the last three characters of the name, as every other reader of ImageType expects.
  image->ImageType = info.fileName().right(3).toLower();
  image->Width = image->ActualWidth;
  image->Height = image->ActualHeight;
  image->Transparent = image->ImageType != QLatin1String("bmp");
  // Drawn at whatever size the author gives it with the mouse.
  image->Stretch = true;
  image->Hint = hint;
  image->ShowHint = !hint.isEmpty();
  return image;
}

}  // namespace zeruzi
