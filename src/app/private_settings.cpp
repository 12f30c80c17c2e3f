// private_settings.cpp
//
// The private file goes through the same ini engine as the other settings
// files. The engine writes a temporary file and renames it over the original;
// for a file that exists it gives the temporary file the original's mode
// before the first byte is written, so once the file is 0600 every later
// write stays 0600. The file is therefore made (or tightened to) 0600 before
// each write.
#include "app/private_settings.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/diagnostic_log.h"
#include "platform/sys/paths.h"
#include "platform/sys/profile.h"

namespace zeruzi {
namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kTranslationServiceKey = QStringLiteral("TranslationServiceKey");

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QString PrivateSettingsFile(const QString& programSettingsFile) {
  return JoinPath(QFileInfo(programSettingsFile).absolutePath(), kPrivateSettingsFileName);
}

bool MakeFileOwnerOnly(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != EEXIST) {
    MainLog().LogWarning(QStringLiteral("MakeFileOwnerOnly: cannot create ") + path + QStringLiteral(": ") + ErrnoText());
    return false;
  }
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) {
    MainLog().LogWarning(QStringLiteral("MakeFileOwnerOnly: cannot read the mode of ") + path + QStringLiteral(": ") +
                         ErrnoText());
    return false;
  }
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
  if (::chmod(name.constData(), info.st_mode & S_IRWXU) != 0) {
    MainLog().LogWarning(QStringLiteral("MakeFileOwnerOnly: cannot take the rights of others away from ") + path +
                         QStringLiteral(": ") + ErrnoText());
    return false;
  }
  MainLog().LogMessage(QStringLiteral("MakeFileOwnerOnly: ") + path +
                       QStringLiteral(" was readable by others; it is now readable by its owner only"));
  return true;
}

QString ReadTranslationServiceKey(const QString& programSettingsFile) {
  const QString privateFile = PrivateSettingsFile(programSettingsFile);
  // A key written by an earlier version, in the clear in the shared file.
  TIniFileText shared(programSettingsFile);
  const QString left = shared.ReadString(kSettings, kTranslationServiceKey, QString(), -1).trimmed();
  if (shared.ValueExists(kSettings, kTranslationServiceKey)) {
    const bool kept = left.isEmpty() || WriteTranslationServiceKey(programSettingsFile, left);
    if (kept) {
      shared.DeleteKey(kSettings, kTranslationServiceKey);
      if (!left.isEmpty())
        MainLog().LogMessage(QStringLiteral("The translation service key was moved from the program settings file to ") +
                             privateFile);
    }
  }
  if (!QFileInfo::exists(privateFile)) return left;
  MakeFileOwnerOnly(privateFile);
  return TIniFileText(privateFile).ReadString(kSettings, kTranslationServiceKey, QString(), -1).trimmed();
}

bool WriteTranslationServiceKey(const QString& programSettingsFile, const QString& key) {
  const QString privateFile = PrivateSettingsFile(programSettingsFile);
  const QString value = key.trimmed();
  if (value.isEmpty()) {
    if (!QFileInfo::exists(privateFile)) return true;
    MakeFileOwnerOnly(privateFile);
    TIniFileText file(privateFile);
    return !file.ValueExists(kSettings, kTranslationServiceKey) || file.DeleteKey(kSettings, kTranslationServiceKey);
  }
  if (!MakeFileOwnerOnly(privateFile)) return false;
  if (!TIniFileText(privateFile).WriteString(kSettings, kTranslationServiceKey, value)) {
    MainLog().LogWarning(QStringLiteral("WriteTranslationServiceKey: cannot write ") + privateFile);
    return false;
  }
  return true;
}

}  // namespace zeruzi
