// fuzz_custom_lists.cpp
//
// Arbitrary bytes as a project's custom lists file. The gallery's fourteen
// lists are read from it over the templates, written whole to a second file
// and read back. A finding, beside a crash or a sanitizer report: a gallery
// that no longer has seven lists of each kind, or lists that do not come back
// from the file they were written to with the same levels.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formatdialogs/custom_lists.h"

using namespace zeruzi;
using namespace zeruzi::fmt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString input = dir.filePath(QStringLiteral("input.ini"));
  const QString output = dir.filePath(QStringLiteral("Misc/CustomLists.ini"));
  {
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  QVector<rv::TRVListInfo> bulleted = BulletedTemplates(), numbered = NumberedTemplates();
  ReadCustomLists(input, bulleted, numbered);
  if (bulleted.size() != 7 || numbered.size() != 7) std::abort();
  if (!WriteCustomLists(output, bulleted, numbered)) std::abort();
  QVector<rv::TRVListInfo> b2 = BulletedTemplates(), n2 = NumberedTemplates();
  if (!ReadCustomLists(output, b2, n2)) std::abort();
  for (int i = 0; i < 7; ++i) {
    if (b2[i].Levels.size() != bulleted[i].Levels.size()) std::abort();
    if (n2[i].Levels.size() != numbered[i].Levels.size()) std::abort();
  }
  return 0;
}
