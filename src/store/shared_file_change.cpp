// shared_file_change.cpp
#include "store/shared_file_change.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/sys/codepage.h"

namespace zeruzi {

// Holds an exclusive advisory lock for the lifetime of an object: the constructor takes it and the
// destructor gives it up, so the caller's scope is the length of the change. A constructor that
// fails leaves FFd at -1 and a sentence in FError, which the caller must look at before writing.
// The text reader accepts UTF-8 only when all the bytes are valid; one bad sequence sends the
// whole text through the 8-bit code page.
QString SharedFileText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? AnsiToWide(bytes) : text;
}

TSharedFileChange::TSharedFileChange(const QString& file, int waitMs) {
  const QString name = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  const QByteArray lockPath = QFile::encodeName(LockPathFor(file));
  // Read access is all flock needs, so a side file another user created still serves.
  const int fd = ::open(lockPath.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    FReadOnly = errno == EACCES || errno == EPERM || errno == EROFS;
    FError = QStringLiteral("Cannot open the lock file %1 (%2); the change of %3 was not made.")
                 .arg(QDir::toNativeSeparators(QFile::decodeName(lockPath)),
                      QString::fromLocal8Bit(std::strerror(errno)), name);
    return;
  }
  // Changes take well under a millisecond: poll briefly first, then back off.
  const QDeadlineTimer deadline(std::max(0, waitMs));
  // One attempt is made even with a wait of 0. The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms,
  // cut to the time left, so the wait ends close to the deadline.
  int pauseMs = 1;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      FFd = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      FError = QStringLiteral("Cannot lock %1 for a change (%2); the change was not made.")
                   .arg(name, QString::fromLocal8Bit(std::strerror(errno)));
      ::close(fd);
      return;
    }
    if (deadline.hasExpired()) break;
    QThread::msleep(std::min<qint64>(pauseMs, std::max<qint64>(1, deadline.remainingTime())));
    pauseMs = std::min(pauseMs * 2, 50);
  }
  ::close(fd);
  FError = QStringLiteral("Another program has been changing %1 for more than %2 seconds; the change was not made.")
               .arg(name, QString::number(waitMs / 1000.0, 'g', 3));
}

TSharedFileChange::~TSharedFileChange() {
  if (FFd < 0) return;
  ::flock(FFd, LOCK_UN);
  ::close(FFd);
}

}  // namespace zeruzi
