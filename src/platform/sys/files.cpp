// files.cpp
//
// Copies go through a scratch name beside the target and a rename, so a failed
// copy never leaves half a file where the old one was.
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <exception>
#include <unistd.h>

#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// Copies single files, reports their size, date and write access, and lists folders by mask. Both
// listing functions split a mask into folder and pattern and share one helper, which returns files
// and folders sorted by name, leaves out names that begin with a dot and lets MatchesMask decide
// the rest. The date texts are built in layers, from a short date and a long time up to the text
// for a file. FileCopy and the listing functions catch exceptions and log them, so callers see a
// false result or a short list.
QStringList MatchingEntries(const QString& folder, const QString& pattern) {
  QStringList names;
  const QDir dir(folder);
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : entries) {
    if (!name.startsWith(QLatin1Char('.')) && MatchesMask(name, pattern)) names << name;
  }
  return names;
}

}  // namespace

bool CopyFileOver(const QString& source, const QString& target) {
  // Checked before the old target is removed, so a missing source leaves it in place. The removal
  // is needed because QFile::copy does not overwrite.
  if (!QFileInfo(source).isFile()) return false;
  if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
  return QFile::copy(source, target);
}

bool FileCopy(const QString& source, const QString& target) {
  try {
    // A missing source returns at once and is not logged; failures after this point are thrown to
    // the handler below, which logs them.
    if (source.isEmpty() || !QFileInfo(source).isFile()) return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error(in.errorString().toStdString());
    // Write beside the target and rename, so a failure never leaves half a file
    // where the old one was.
    const QString temp = target + QStringLiteral(".zzcopy");
    // The same folder means the same file system, so the final rename need not copy data. A
    // scratch file left from an earlier run is truncated.
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw std::runtime_error(out.errorString().toStdString());
    char buffer[65536];
    for (;;) {
      const qint64 n = in.read(buffer, sizeof buffer);
      // A negative count is a read error and zero is the end of the file; taking one for the other
      // would pass off a cut copy as complete.
      if (n < 0) {
        out.close();
        QFile::remove(temp);
        throw std::runtime_error(in.errorString().toStdString());
      }
      if (n == 0) break;
      if (out.write(buffer, n) != n) {
        // The text is fetched before close, which can clear it.
        const QString error = out.errorString();
        out.close();
        QFile::remove(temp);
        throw std::runtime_error(error.toStdString());
      }
    }
    // Closing writes out buffered data, so it has to come before the rename.
    out.close();
    // QFile::rename does not replace an existing file, so the old target goes only now, when the
    // scratch copy has been written.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
      QFile::remove(temp);
      throw std::runtime_error("cannot replace " + target.toStdString());
    }
    if (!QFile::rename(temp, target)) {
      QFile::remove(temp);
      throw std::runtime_error("cannot create " + target.toStdString());
    }
    // The creation time cannot be set on Linux; the last-write time carries over.
    QFile copied(target);
    // ReadWrite keeps the contents, where WriteOnly alone would truncate them. If the file cannot
    // be opened here, the copy still counts as done, without the source's time.
    if (copied.open(QIODevice::ReadWrite))
      copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    PlatformLogWarning(QStringLiteral("FileCopy - ") + message);
    PlatformLogMessage(QStringLiteral("FileCopy Failed: ") + message);
    return false;
  }
}

// The file is opened first, so one that exists but cannot be read also gives -1; an empty file
// gives 0.
qint64 GetFileSizeBytes(const QString& file) {
  QFile f(file);
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return -1;
  return f.size();
}

QDateTime GetFileDateTime(const QString& file) {
  const QFileInfo info(file);
  if (file.isEmpty() || !info.exists()) return {};
  return info.lastModified();
}

QString GetFileDateText(const QString& file) {
  const QDateTime when = GetFileDateTime(file);
  return when.isValid() ? DateTimeText(when) : QString();
}

bool IsFileReadOnly(const QString& file) {
  if (file.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(file);
  // A missing file is not read-only. Other errors, such as a folder on the way that may not be
  // searched, count as read-only.
  if (::access(path.constData(), F_OK) != 0) return errno != ENOENT;
  return ::access(path.constData(), W_OK) != 0;
}

QString ShortDateText(const QDate& date, const QLocale& locale) { return locale.toString(date, QLocale::ShortFormat); }

QString LongTimeText(const QTime& time, const QLocale& locale) {
  // The long format of some locales names the time zone; the texts this feeds
  // (file names, headings) never carry one.
  // The cleaned format is kept for the locale's format it came from: a
  // compile asks once per page.
  static QString lastFormat, lastCleaned;
  const QString format = locale.timeFormat(QLocale::LongFormat);
  if (format != lastFormat || lastCleaned.isEmpty()) {
    QString cleaned = format;
    // Removes the zone letters with the blanks before them: "HH:mm:ss t" becomes "HH:mm:ss".
    cleaned.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    lastFormat = format;
    lastCleaned = cleaned.trimmed();
  }
  return locale.toString(time, lastCleaned);
}

QString DateTimeText(const QDateTime& dateTime, const QLocale& locale) {
  return ShortDateText(dateTime.date(), locale) + QLatin1Char(' ') + LongTimeText(dateTime.time(), locale);
}

bool MatchesMask(const QString& name, const QString& pattern) {
  // A mask that ends in a slash has an empty pattern and so lists nothing.
  if (pattern.isEmpty()) return false;
  // Taken literally, "*.*" would demand a dot and miss a name such as "README".
  if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) return true;
  const QRegularExpression re(
      QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion),
      QRegularExpression::CaseInsensitiveOption);
  // The converted pattern is unanchored; without the anchors "*.txt" would also match "a.txt.bak".
  // The options are passed on to keep the match case-insensitive.
  const QRegularExpression anchored(QRegularExpression::anchoredPattern(re.pattern()), re.patternOptions());
  return anchored.match(name).hasMatch();
}

void ListFilesInFolderWithExtension(const QString& mask, const QString& ext, QStringList& list) {
  list.clear();
  try {
    const QFileInfo maskInfo(mask);
    // For a mask without a folder part, path() gives ".", the current folder.
    const QString folder = maskInfo.path();
    if (mask.isEmpty() || !QFileInfo(folder).isDir()) {
      PlatformLogMessage(QStringLiteral("ListFilesInFolderWithExtension - Folder does not exist: ") + mask);
      return;
    }
    PlatformLogMessage(QStringLiteral("ListFilesInFolderWithExtension - 01"));
    const QStringList names = MatchingEntries(folder, maskInfo.fileName());
    PlatformLogMessage(QStringLiteral("ListFilesInFolderWithExtension - 02"));
    const QString wanted = ext.toLower();
    for (const QString& name : names) {
      // For "a.TXT" and ".txt" the last four characters are compared in lower case and match. An
      // empty ext accepts every name, and "txt" without the dot also accepts "mytxt".
      const QString tail = name.size() > wanted.size() ? name.right(wanted.size()) : name;
      if (tail.toLower() == wanted) list << name;
    }
    PlatformLogMessage(QStringLiteral("ListFilesInFolderWithExtension - END"));
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("ListFilesInFolderWithExtension exception: ") + QString::fromUtf8(e.what()));
  }
}

void ListFilesMatchingMask(const QString& mask, QStringList& list) {
  list.clear();
  try {
    const QFileInfo maskInfo(mask);
    // An empty mask or a missing folder gives an empty list without a log entry.
    if (mask.isEmpty() || !QFileInfo(maskInfo.path()).isDir()) return;
    list = MatchingEntries(maskInfo.path(), maskInfo.fileName());
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("XX exception: ") + QString::fromUtf8(e.what()));
    PlatformLogMessage(QStringLiteral("* Exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
