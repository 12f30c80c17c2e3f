// fuzz_richview_xml.cpp
//
// Arbitrary bytes as a rich-text XML document. What must hold: no crash and
// no hang; a load either fails and leaves the document as it was, or gives a
// document that writes back to XML and reads again.
#include "platform/richview/xml/richviewxml.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zeruzi::rv;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TRichView view;
  view.RVData()->AddNL(QStringLiteral("before"), 0, 0);
  TRichViewXML xml;
  xml.RichView = &view;
  if (!xml.LoadFromBytes(bytes)) {
    if (view.RVData()->GetPlainText() != QStringLiteral("before")) std::abort();
    return 0;
  }
  const QByteArray again = xml.SaveToBytes();
  TRichView second;
  xml.RichView = &second;
  if (!xml.LoadFromBytes(again)) std::abort();
  return 0;
}
