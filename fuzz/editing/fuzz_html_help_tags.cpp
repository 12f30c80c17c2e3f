// fuzz_html_help_tags.cpp
//
// Arbitrary text as the lines of an HTML Help control tag read from a page
// made elsewhere: the first byte picks the kind (the eleven kinds and one
// unknown), the rest is UTF-8, one line a line. A finding, beside a crash or
// a sanitizer report: lines built from values read back fail to read, or the
// lines stop settling (read, build, read, build gives other lines each time).
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editing/html_help_tags.h"

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QStringList kinds = AllTagKinds();
  kinds << QStringLiteral("Unknown");
  const QString kind = kinds[data[0] % kinds.size()];
  const QStringList lines =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split(u'\n');
  const TTagSettings settings;
  TTagValues values;
  try {
    values = ReadTagLines(kind, lines);
  } catch (const TTagReadError&) {
    return 0;
  }
  try {
    const QStringList once = BuildTagLines(values, settings);
    const QStringList twice = BuildTagLines(ReadTagLines(values.Kind, once), settings);
    const QStringList thrice = BuildTagLines(ReadTagLines(values.Kind, twice), settings);
    if (thrice != twice) std::abort();
    if (values.Kind != kind && kind != QStringLiteral("Unknown")) std::abort();
  } catch (const TTagReadError&) {
    std::abort();  // the program's own lines always read back
  }
  return 0;
}
