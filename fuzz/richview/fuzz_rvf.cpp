// fuzz_rvf.cpp
//
// Feeds arbitrary bytes to the RVF reader as a load and as an insertion. A
// load either fails with an empty document or gives a document whose saved
// form loads again to the same bytes; an insertion either fails leaving the
// document unchanged or succeeds.
#include "platform/richview/richview.h"
#include "platform/richview/rvcontrol.h"

#include <QBuffer>

#include <cstdlib>

using namespace zeruzi::rv;

namespace {

bool Load(TCustomRichView& view, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return view.LoadRVFFromStream(buffer);
}

QByteArray Save(TCustomRichView& view) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(buffer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterGenericControlClasses();
    RVSetLogger([](TRVLogLevel, const QString&) {});
    return true;
  }();
  (void)registered;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  TRichView view;
  if (!Load(view, bytes)) {
    if (view.RVData()->ItemCount() != 0) std::abort();
  } else {
    view.Format();
    (void)view.RVData()->GetPlainText();
    const QByteArray saved = Save(view);
    TRichView again;
    if (!Load(again, saved)) std::abort();
    if (Save(again) != saved) std::abort();
  }
  TRichView target;
  target.RVData()->AddNL(QStringLiteral("keep"), 0, 0);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  if (!target.InsertRVFFromStream(buffer, 1) && target.RVData()->ItemCount() != 1) std::abort();
  return 0;
}
