// fuzz_chm.cpp
//
// Feeds arbitrary bytes as a compiled help file to the listing, reading and
// extraction on real folders: every outcome is allowed except a crash, a file
// written outside the target folder or more bytes than the extraction allows.
#include "platform/chm/chm.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

using namespace zeruzi;

namespace {

constexpr qint64 kFuzzExtractBytes = qint64(8) << 20;

bool OnlyPlainFilesWithin(const QString& folder) {
  qint64 total = 0;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (info.isSymLink() || (!info.isFile() && !info.isDir())) return false;
    if (info.isFile()) total += info.size();
  }
  return total <= kFuzzExtractBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir base;
  if (!base.isValid()) std::abort();
  const QString chmPath = base.filePath(QStringLiteral("in.chm"));
  const QString target = base.filePath(QStringLiteral("out/a/b/target"));
  {
    QFile file(chmPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  if (auto archive = TChmArchive::Open(chmPath)) {
    const auto entries = archive->Entries();
    for (size_t i = 0; i < entries.size() && i < 16; ++i) {
      QByteArray out;
      archive->Read(entries[i].path, out);
    }
    // The help map the program reads to open its help at a window's page.
    const auto ids = ChmContextIds(*archive);
    (void)ids;
    QStringList written, refused;
    ExtractChm(*archive, target, written, refused, kFuzzExtractBytes);
    for (const QString& path : written)
      if (!path.startsWith(target + QLatin1Char('/'))) std::abort();
    if (!OnlyPlainFilesWithin(base.filePath(QStringLiteral("out")))) std::abort();
    // Nothing may appear between the folder above the target and the target.
    const QStringList beside = QDir(base.filePath(QStringLiteral("out/a/b")))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (beside.size() > 1 || (beside.size() == 1 && beside[0] != QLatin1String("target"))) std::abort();
  }
  const QStringList top =
      QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : top)
    if (name != QLatin1String("in.chm") && name != QLatin1String("out")) std::abort();
  QDir(base.filePath(QStringLiteral("out"))).removeRecursively();
  return 0;
}
