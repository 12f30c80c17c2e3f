// fuzz_rvedit.cpp
//
// Loads a document from the input's tail and drives editing operations chosen
// by its head: selections by linear position, typing, deletion, breaks,
// insertion of stored documents, style changes, undo and redo. After each
// step the document must save to a form that loads back to the same bytes,
// and undoing everything must give back the loaded document.
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"

#include <QBuffer>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

using namespace zeruzi::rv;

namespace {

QByteArray Save(TCustomRichView& view) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(buffer);
  return bytes;
}

bool Load(TCustomRichView& view, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return view.LoadRVFFromStream(buffer);
}

void CheckStoredForm(TRichViewEdit& edit) {
  const QByteArray saved = Save(edit);
  TRichView again;
  if (!Load(again, saved)) std::abort();
  if (Save(again) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterGenericControlClasses();
    RVSetLogger([](TRVLogLevel, const QString&) {});
    return true;
  }();
  (void)registered;
  FuzzedDataProvider input(data, size);
  const std::vector<uint8_t> script = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 64));
  const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
  const QByteArray document(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));
  TRichViewEdit edit;
  if (!Load(edit, document)) return 0;
  edit.Format();
  const QByteArray loaded = Save(edit);
  FuzzedDataProvider ops(script.data(), script.size());
  int steps = 0;
  while (ops.remaining_bytes() > 0) {
    const int length = RVLinearLength(*edit.RVData());
    const int op = ops.ConsumeIntegralInRange<int>(0, 11);
    switch (op) {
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
    ++steps;
    CheckStoredForm(edit);
    const int caret = RVGetLinearCaretPos(&edit);
    if (caret < 0 || caret > RVLinearLength(*edit.RVData())) std::abort();
  }
  // Undo everything: the document is the loaded one again (styles only grow).
  while (edit.Undo()) {
  }
  TRichView reference;
  Load(reference, loaded);
  if (!edit.RVData()->SameContent(*reference.RVData())) std::abort();
  (void)steps;
  return 0;
}
