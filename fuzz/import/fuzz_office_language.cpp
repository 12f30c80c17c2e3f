// fuzz_office_language.cpp
//
// The document language the Office import reads from a .docx, an .odt or an
// .rtf file, on arbitrary bytes: the first byte picks the kind, the rest is
// the file.
#include <cstddef>
#include <cstdint>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "import/office/office_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_office_language";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  static QTemporaryDir dir;
  if (size == 0 || !dir.isValid()) return 0;
  static const char* const kinds[] = {"docx", "odt", "rtf"};
  const QString path = dir.filePath(QStringLiteral("input.") + QLatin1String(kinds[data[0] % 3]));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
  file.close();
  (void)zeruzi::OfficeDocumentLanguage(path);
  QFile::remove(path);
  return 0;
}
