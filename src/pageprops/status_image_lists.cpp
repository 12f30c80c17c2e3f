// status_image_lists.cpp
#include "pageprops/status_image_lists.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryDir>

#include "pageprops/page_conditions.h"
#include "pageprops/project_transaction.h"
#include "platform/db/connection.h"
#include "platform/sys/paths.h"
#include "app/ini_helpers.h"

namespace zeruzi {

namespace {

const QString kImages = QStringLiteral("Images");
const QString kCaptions = QStringLiteral("Captions");
const QString kDimensions = QStringLiteral("Image Dimensions");

// The lines of a new list; saves add their keys to these sections.
constexpr const char kNewList[] = "[Image Dimensions]\r\nWidth=16\r\nHeight=16\r\n \r\n[Images]\r\n \r\n[Captions]\r\n \r\n";

QByteArray Digest(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives an empty digest instead of an error.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result();
}

// An empty or relative folder would be the program's working folder, which
// holds no lists of the author's: nothing is listed, written or removed there.
bool UsableFolder(const QString& folder) {
  return !folder.trimmed().isEmpty() && QFileInfo(folder.trimmed()).isAbsolute();
}

}  // namespace

// Gives "" for a folder that is not usable. The name is joined as it stands, so a name typed by
// the user has to pass IsSafeFileName before it comes here.
QString StatusListPath(const QString& folder, const QString& name) {
  if (!UsableFolder(folder)) return {};
  return QDir(folder).filePath(name + QStringLiteral(".txt"));
}

QStringList StatusListNames(const QString& folder) {
  QStringList names;
  if (!UsableFolder(folder)) return names;
  for (const QString& file : QDir(folder).entryList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files)) {
    if (file.startsWith(QLatin1Char('.'))) continue;
    const QString name = file.size() > 4 ? file.left(file.size() - 4) : file;
    // Where file names are case-sensitive, "Review.txt" and "Review.TXT" can both exist; they
    // shorten to the same name, which is listed once.
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

QString StatusListInUse(const QString& property) {
  const QString value = property.trimmed();
  if (value.isEmpty()) return QStringLiteral("Simple");
  // Cuts the last four characters whatever they are, so the property is expected to hold a file
  // name: "Review.txt" gives "Review". A value of four characters or fewer is taken whole.
  return value.size() > 4 ? value.left(value.size() - 4) : value;
}

TStatusRows ReadStatusList(const QString& folder, const QString& name) {
  TStatusRows rows;
  const QString path = StatusListPath(folder, name);
  // Keys in the file count from 1 and the array from 0, so key "1" fills rows[0]. A missing key
  // reads as empty text, which leaves a blank row in its place and does not move the later ones
  // up.
  for (int n = 1; n <= kStatusRows; ++n) {
    rows[size_t(n - 1)].Image = IniReadString(path, kImages, QString::number(n), QString()).trimmed();
    rows[size_t(n - 1)].Caption = IniReadString(path, kCaptions, QString::number(n), QString()).trimmed();
  }
  return rows;
}

void InsertStatusRow(TStatusRows& rows, int row) {
  if (row < 0 || row >= kStatusRows) return;
  // Moves from the end backwards because source and target overlap; going forwards would copy one
  // row over all the rest. The last row falls off: inserting at 1 in A, B, C, D gives A, blank, B,
  // C.
  std::move_backward(rows.begin() + row, rows.end() - 1, rows.end());
  rows[size_t(row)] = {};
}

void DeleteStatusRow(TStatusRows& rows, int row) {
  if (row < 0 || row >= kStatusRows) return;
  // Closes the gap from the front and then blanks the freed last row: deleting at 1 from A, B, C,
  // D gives A, C, D, blank. For the last row the move is empty and only the blanking counts.
  std::move(rows.begin() + row + 1, rows.end(), rows.begin() + row);
  rows.back() = {};
}

// Returns the message to show, or "" when the rows can be saved. Row 1 has to hold a picture
// because its size is the measure for all the others; it is also the size handed back.
QString CheckStatusRows(const QString& folder, const TStatusRows& rows, QSize* size) {
  if (rows[0].Image.trimmed().isEmpty())
    return QStringLiteral("The first image cannot be blank. Please choose an image for this list.");
  QSize first;
  for (int n = 1; n <= kStatusRows; ++n) {
    const QString image = rows[size_t(n - 1)].Image.trimmed();
    // Blank rows between pictures are allowed; a row's number is its status, so they must not be
    // closed up.
    if (image.isEmpty()) continue;
    if (!IsSafeFileName(image))
      return QStringLiteral("Image number %1 must be a file of the status images folder.").arg(n);
    // The file itself: given a name that is no file, the reader would try the
    // name with each picture extension added and size a different file.
    const QString path = QDir(folder).filePath(image);
    // The reader is asked for the size alone, without loading the picture. A missing file and an
    // unreadable one both end as an invalid size and share one message.
    const QSize pictureSize = QFileInfo(path).isFile() ? QImageReader(path).size() : QSize();
    if (!pictureSize.isValid())
      return QStringLiteral("Image number %1 (%2) cannot be found or read in the status images folder.").arg(n).arg(image);
    if (n == 1) first = pictureSize;
    else if (pictureSize != first)
      return QStringLiteral("Image number %1, is not the same size as Image number 1. All images within a list need "
                            "to be the same width and height.")
          .arg(n);
  }
  // Written only when every row has passed; after a refusal the caller's size is unchanged.
  if (size) *size = first;
  return {};
}

// Checks the rows, writes the keys into a scratch copy and then puts that copy in place of the
// list. Because the copy starts from the existing file, only the dimensions and the numbered keys
// are set anew. On failure error holds the message and the old list stays.
bool SaveStatusList(const QString& folder, const QString& name, const TStatusRows& rows, QString& error) {
  QSize size;
  error = CheckStatusRows(folder, rows, &size);
  if (!error.isEmpty()) return false;
  const QString path = StatusListPath(folder, name);
  // The keys go into a copy; the list is replaced by it in one step.
  QTemporaryDir scratch;
  const QString copy = scratch.filePath(QStringLiteral("list.txt"));
  // An existing list is copied; for a new one the lambda, called on the spot, writes the empty
  // sections instead. The scratch folder is tested first, so neither is tried without it.
  if (!scratch.isValid() || !(QFileInfo::exists(path) ? QFile::copy(path, copy) : [&copy] {
        QFile file(copy);
        return file.open(QIODevice::WriteOnly) && file.write(kNewList) > 0;
      }())) {
    error = QStringLiteral("Sorry - there was a problem saving this file: ") + QDir::toNativeSeparators(path);
    return false;
  }
  bool written = IniWriteString(copy, kDimensions, QStringLiteral("Width"), QString::number(size.width())) &&
                 IniWriteString(copy, kDimensions, QStringLiteral("Height"), QString::number(size.height()));
  // Blank rows are written too, as empty values, so that a picture removed from a row does not
  // survive from the old file. The loop stops at the first write that fails.
  for (int n = 1; n <= kStatusRows && written; ++n) {
    const TStatusRow& row = rows[size_t(n - 1)];
    const QString image = row.Image.trimmed();
    // A caption without a picture is no status.
    written = IniWriteString(copy, kImages, QString::number(n), image) &&
              IniWriteString(copy, kCaptions, QString::number(n), image.isEmpty() ? QString() : row.Caption.trimmed());
  }
  QFile source(copy);
  // QSaveFile collects the content in a temporary file and takes the list's name only in commit(),
  // so leaving earlier keeps the old list whole.
  QSaveFile target(path);
  if (!written || !source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
      target.write(source.readAll()) < 0 || !target.commit()) {
    error = QStringLiteral("Sorry - there was a problem saving this file: ") + QDir::toNativeSeparators(path);
    return false;
  }
  return true;
}

bool CreateStatusList(const QString& folder, const QString& name, QString& error) {
  // The name is tested before a path is built from it, so that a separator in it cannot point
  // outside the folder.
  if (!IsSafeFileName(name)) {
    error = QStringLiteral("An Image List name cannot hold \\, /, : or control characters. Please choose another name.");
    return false;
  }
  const QString path = StatusListPath(folder, name);
  if (QFileInfo::exists(path)) {
    error = QStringLiteral("This file already exists. Please choose a new name. ") + QDir::toNativeSeparators(path);
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(kNewList) < 0 || !file.commit()) {
    error = QStringLiteral("Sorry - there was a problem saving this file: ") + QDir::toNativeSeparators(path) +
            QStringLiteral(". ") + file.errorString();
    return false;
  }
  return true;
}

bool RenameStatusList(const QString& folder, const QString& from, const QString& to, QString& error) {
  if (!IsSafeFileName(to)) {
    error = QStringLiteral("An Image List name cannot hold \\, /, : or control characters. Please choose another name.");
    return false;
  }
  const QString target = StatusListPath(folder, to);
  if (QFileInfo::exists(target)) {
    error = QStringLiteral("This file already exists. Please choose a new unique name. ") + QDir::toNativeSeparators(target);
    return false;
  }
  // The new file first; the old one goes only when the copy is there.
  if (!QFile::copy(StatusListPath(folder, from), target) || !QFileInfo::exists(target)) {
    error = QStringLiteral("Sorry - there was a problem saving this file: ") + QDir::toNativeSeparators(target);
    return false;
  }
  QFile::remove(StatusListPath(folder, from));
  return true;
}

bool DeleteStatusList(const QString& folder, const QString& name) {
  // The name test comes first, so a refused name never reaches remove. False also covers a list
  // that was not there.
  return IsSafeFileName(name) && QFile::remove(StatusListPath(folder, name));
}

// Returns the name under which the picture can be found in the folder, which may differ from the
// source's name, so callers must store the result. "" means failure, with the reason in error.
QString TakePictureIntoFolder(const QString& folder, const QString& source, QString& error) {
  const QFileInfo info(source);
  if (!UsableFolder(folder)) {
    error = QStringLiteral("Please choose the status images folder first.");
    return {};
  }
  // A picture that is in the folder already is used where it is, without a copy.
  if (QDir(info.absolutePath()) == QDir(folder)) return info.fileName();
  const QByteArray digest = Digest(source);
  QString name = info.fileName();
  for (int n = 2;; ++n) {
    const QString target = QDir(folder).filePath(name);
    if (!QFileInfo::exists(target)) {
      if (!QFile::copy(source, target)) {
        error = QStringLiteral("The picture could not be copied to ") + QDir::toNativeSeparators(target);
        return {};
      }
      return name;
    }
    // The same content under this name is used again, so choosing a picture twice does not leave
    // two copies.
    if (Digest(target) == digest) return name;
    // Built from the source's name each time, so the numbers do not pile up: when "tick.png" and
    // "tick_2.png" hold other pictures, the next try is "tick_3.png". completeBaseName keeps inner
    // dots, so "a.b.png" becomes "a.b_2.png".
    name = info.completeBaseName() + QStringLiteral("_%1.").arg(n) + info.suffix();
  }
}

int ResetAllStatuses(zdb::TADOConnection& db, int status) {
  return RunInTransaction<TConditionCommandFailed>(db, "btnResetAllClick", [&] {
    // Neither statement has a WHERE, so every popup and topic gets the status, and the result is
    // the sum of both counts. If one update fails, the other is rolled back with it.
    return db.Execute(QStringLiteral("UPDATE Popups SET StatusIndex = ?"), {status}) +
           db.Execute(QStringLiteral("UPDATE Topics SET StatusIndex = ?"), {status});
  });
}

}  // namespace zeruzi
