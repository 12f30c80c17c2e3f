// fuzz_extract.cpp
//
// Feeds arbitrary bytes as an archive on disk to the extraction used for
// packages and image archives, on real folders: every outcome is allowed
// except a crash, a file or link written outside the target folder, a link
// left inside it, or more bytes written than the extraction allows.
#include "platform/zip/zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

using namespace zeruzi;

namespace {

constexpr qint64 kFuzzExtractBytes = qint64(8) << 20;

// Everything below folder; false when a link or something other than files
// and folders is found, or when the files hold more than allowed.
bool OnlyPlainFiles(const QString& folder) {
  qint64 total = 0;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (info.isSymLink()) return false;
    if (!info.isFile() && !info.isDir()) return false;
    if (info.isFile()) total += info.size();
  }
  return total <= kFuzzExtractBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir base;
  if (!base.isValid()) std::abort();
  const QString archivePath = base.filePath(QStringLiteral("in.zip"));
  const QString target = base.filePath(QStringLiteral("out/target"));
  {
    QFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TZipStatus status = TZipStatus::Ok;
  if (auto archive = TZipArchive::Open(archivePath, &status)) {
    archive->MaxExtractBytes = kFuzzExtractBytes;
    const QStringList names = archive->MemberNames();
    for (const QString& name : names.mid(0, 8)) {
      QByteArray out;
      archive->Read(name, out);
    }
    QStringList refused;
    const int stored = archive->ExtractMatching(QStringLiteral("*.*"), target, true, &refused);
    const int flat = archive->ExtractMatching(QStringLiteral("*.mdb"), target + QStringLiteral("/flat"), false);
    if (stored < 0 || flat < 0 || stored + flat > 2 * names.size()) std::abort();
    if (!OnlyPlainFiles(base.filePath(QStringLiteral("out")))) std::abort();
  } else if (status == TZipStatus::Ok) {
    std::abort();
  }
  // Nothing but the archive and the target's parent may appear beside them.
  const QStringList beside =
      QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : beside)
    if (name != QLatin1String("in.zip") && name != QLatin1String("out")) std::abort();
  QDir(base.filePath(QStringLiteral("out"))).removeRecursively();
  return 0;
}
