// rv_fuzz_drivers.h
//
// The two checks the rich-text fuzz targets run, shared with the regression
// test that replays inputs the fuzzers once crashed on. Each returns false
// when an invariant breaks; a crash is the other failure they look for.
//  - RunLoadCheck: a load either fails with an empty document or gives one
//    whose saved form loads back to the same bytes; an insertion either fails
//    leaving the target unchanged or succeeds.
//  - RunEditScript: loads a document from the input's tail and runs editing
//    operations chosen by its head; after each step the saved form must load
//    back to the same bytes, and undoing everything gives the loaded document.
#pragma once

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"

#include <QBuffer>

#include <fuzzer/FuzzedDataProvider.h>

namespace zeruzi::rv::fuzz {

inline QByteArray SaveBytes(TCustomRichView& view) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(buffer);
  return bytes;
}

inline bool LoadBytes(TCustomRichView& view, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return view.LoadRVFFromStream(buffer);
}

inline void PrepareOnce() {
  static const bool prepared = [] {
    RegisterGenericControlClasses();
    RVSetLogger([](TRVLogLevel, const QString&) {});
    return true;
  }();
  (void)prepared;
}

inline bool StoredFormHolds(TCustomRichView& view) {
  const QByteArray saved = SaveBytes(view);
  TRichView again;
  return LoadBytes(again, saved) && SaveBytes(again) == saved;
}

inline bool RunLoadCheck(const uint8_t* data, size_t size) {
  PrepareOnce();
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  TRichView view;
  if (!LoadBytes(view, bytes)) {
    if (view.RVData()->ItemCount() != 0) return false;
  } else {
    view.Format();
    (void)view.RVData()->GetPlainText();
    if (!StoredFormHolds(view)) return false;
  }
  TRichView target;
  target.RVData()->AddNL(QStringLiteral("keep"), 0, 0);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return target.InsertRVFFromStream(buffer, 1) || target.RVData()->ItemCount() == 1;
}

inline bool RunEditScript(const uint8_t* data, size_t size) {
  PrepareOnce();
  FuzzedDataProvider input(data, size);
  const std::vector<uint8_t> script = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 64));
  const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
  const QByteArray document(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));
  TRichViewEdit edit;
  if (!LoadBytes(edit, document)) return true;
  edit.Format();
  const QByteArray loaded = SaveBytes(edit);
  FuzzedDataProvider ops(script.data(), script.size());
  while (ops.remaining_bytes() > 0) {
    const int length = RVLinearLength(*edit.RVData());
    switch (ops.ConsumeIntegralInRange<int>(0, 11)) {
      case 0: RVSetLinearCaretPos(&edit, ops.ConsumeIntegralInRange<int>(0, length)); break;
      case 1: {
        const int start = ops.ConsumeIntegralInRange<int>(0, length);
        RVSetSelection(&edit, start, ops.ConsumeIntegralInRange<int>(-start, length - start));
        break;
      }
      case 2: edit.InsertText(QStringLiteral("ab")); break;
      case 3: edit.InsertText(QStringLiteral("x\r\ny")); break;
      case 4: edit.DeleteSelection(); break;
      case 5: edit.InsertParagraphBreak(); break;
      case 6: edit.InsertLineBreak(); break;
      case 7: {
        QBuffer buffer;
        buffer.setData(loaded);
        buffer.open(QIODevice::ReadOnly);
        edit.InsertRVFFromStreamEd(buffer);
        break;
      }
      case 8: edit.ApplyTextStyle(ops.ConsumeIntegralInRange<int>(0, int(edit.Style()->TextStyles.size()) - 1)); break;
      case 9: edit.Undo(); break;
      case 10: edit.InsertPageBreak(); break;
      case 11: edit.SearchText(QStringLiteral("a"), rvseoDown); break;
    }
    if (!StoredFormHolds(edit)) return false;
    const int caret = RVGetLinearCaretPos(&edit);
    if (caret < 0 || caret > RVLinearLength(*edit.RVData())) return false;
  }
  while (edit.Undo()) {
  }
  TRichView reference;
  LoadBytes(reference, loaded);
  return edit.RVData()->SameContent(*reference.RVData());
}

}  // namespace zeruzi::rv::fuzz
