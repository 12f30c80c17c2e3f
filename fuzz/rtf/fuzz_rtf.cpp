// fuzz_rtf.cpp
//
// Arbitrary bytes to the RTF reader. What must hold: no crash, no hang, and a
// document the reader accepts is a valid one, so the stored form writes it and
// reads it back.
#include "platform/richview/rvf.h"
#include "platform/richview/rvrtfread.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zeruzi::rv;
  // Most inputs would stop at the missing "{\rtf"; give every input that start.
  QByteArray rtf = QByteArray("{\\rtf1 ") + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
  TRVStyle style;
  TCustomRVData doc;
  doc.SetRVStyle(&style);
  TRVRTFReader reader;
  if (!reader.ReadToData(rtf, style, doc)) return 0;
  const QByteArray rvf = WriteRVF(doc, style, TRVDocumentProps());
  TRVStyle style2;
  TCustomRVData doc2;
  doc2.SetRVStyle(&style2);
  TRVDocumentProps props;
  if (!ReadRVF(rvf, style2, doc2, props)) std::abort();
  return 0;
}
