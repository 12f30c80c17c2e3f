// ttf_fuzz.cpp
//
// Feeds arbitrary font files to the TrueType reader and both font builders.
// Any exception is an accepted answer; a crash, a sanitizer report or a hang
// is a bug.
#include "pdf/ttf_data.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  const zeruzi::TTableSource source = zeruzi::SfntTableSource(file);
  try {
    zeruzi::TTTFData ttf(source);
    for (char16_t code : {u' ', u'A', u'g', u'\u00E9', u'\u20AC', u'\u0416', u'\uFFFD'}) ttf.GetGlyph(code);
    ttf.GetWidthsArray();
    ttf.WriteToUnicode("TT1");
    ttf.WriteFontFile();
  } catch (const std::exception&) {
  }
  try {
    zeruzi::BuildAnsiFontSubset(source, {32, 65, 103, 160, 233, 0x20AC});
  } catch (const std::exception&) {
  }
  return 0;
}
