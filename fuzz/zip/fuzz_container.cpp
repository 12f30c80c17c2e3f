// fuzz_container.cpp
//
// Feeds arbitrary bytes to the container readers and the ZIP class. Every
// outcome is allowed except a crash or a document past the page inflation
// bound; "not a ZIP archive" must give back the input unchanged.
#include "pages/stored_page_container.h"
#include "platform/zip/zip.h"

#include <QBuffer>

#include <cstdlib>

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QByteArray out;
  const TZipStatus status = UnzipOneMember(bytes, QStringLiteral("DummyFileName"), out);
  if (status != TZipStatus::Ok && !out.isEmpty()) std::abort();
  // No member inflates past the page bound of the whole input's size.
  if (out.size() > kPageInflateLimit.BoundFor(bytes.size())) std::abort();

  QBuffer source;
  source.setData(bytes);
  QBuffer dest;
  dest.open(QIODevice::ReadWrite);
  UnCompressStreamVar(source, dest);
  if (status == TZipStatus::NotAZip && dest.data() != bytes) std::abort();
  if (status == TZipStatus::Ok && dest.data() != out) std::abort();
  return 0;
}
