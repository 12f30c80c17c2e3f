// fuzz_page_xml.cpp
//
// Arbitrary bytes as a page XML file loaded into the two page editors. What
// must hold: no crash and no hang; a refused file leaves both editors as they
// were, and a page that loads writes its XML again and loads from it.
#include "editing/page_forms.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zeruzi;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  rv::TRichViewEdit top, body;
  top.RVData()->AddNL(QStringLiteral("top before"), 0, 0);
  body.RVData()->AddNL(QStringLiteral("body before"), 0, 0);
  if (LoadPageXml(bytes, top, body) != TPageXmlResult::Loaded) {
    if (top.RVData()->GetPlainText() != QStringLiteral("top before")) std::abort();
    if (body.RVData()->GetPlainText() != QStringLiteral("body before")) std::abort();
    return 0;
  }
  const QByteArray again = PageToXml(&top, body, QStringLiteral("fuzz"));
  rv::TRichViewEdit top2, body2;
  if (LoadPageXml(again, top2, body2) != TPageXmlResult::Loaded) std::abort();
  return 0;
}
