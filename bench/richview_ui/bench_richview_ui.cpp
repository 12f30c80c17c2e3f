// bench_richview_ui.cpp
//
// A 1,000-paragraph page with links, 20 pictures and 5 tables in the editor
// widget: a typed character (key event through the editing operation, the
// mirror update of one paragraph and the caret put back), and opening the
// page in a new widget (mirror build, then the first paint).
#include "common/bench_documents.h"
#include "common/bench_main.h"
#include "platform/richview/view/rvwidget.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

// Plain pictures: typing and painting cost the same whatever the pixels are.
const bench::TLargePageShape kPage{.Pixels = bench::TPicturePixels::Plain};

void SendKey(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
}

void BM_TypeCharacter(benchmark::State& state) {
  TRichViewEdit edit;
  bench::BuildLargePage(edit, kPage);
  TRichViewEditWidget widget(edit);
  widget.resize(800, 600);
  widget.show();
  QApplication::processEvents();
  TCustomRVData* d = edit.RVData();
  // The middle of the page, inside running text.
  int item = d->ItemCount() / 2;
  while (!d->GetItem(item)->IsText() || d->GetItemStyle(item) != 0) ++item;
  edit.SetCaretPosition({d, item, 10}, {d, item, 10});
  widget.SyncCaretFromModel();
  int typed = 0;
  for (auto _ : state) {
    SendKey(&widget, Qt::Key_X, QStringLiteral("x"));
    if (++typed == 200) {
      state.PauseTiming();
      for (; typed > 0; --typed) SendKey(&widget, Qt::Key_Backspace, QString());
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMicrosecond);

// The model's share of a typed character: the same operation without a view.
void BM_ModelInsertTextOnly(benchmark::State& state) {
  TRichViewEdit edit;
  bench::BuildLargePage(edit, kPage);
  TCustomRVData* d = edit.RVData();
  int item = d->ItemCount() / 2;
  while (!d->GetItem(item)->IsText() || d->GetItemStyle(item) != 0) ++item;
  edit.SetCaretPosition({d, item, 10}, {d, item, 10});
  int typed = 0;
  for (auto _ : state) {
    edit.InsertText(QStringLiteral("x"));
    if (++typed == 200) {
      state.PauseTiming();
      edit.SetCaretPosition({d, item, 10}, {d, item, 210});
      edit.DeleteSelection();
      typed = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ModelInsertTextOnly)->Unit(benchmark::kMicrosecond);

void BM_TypeCharacterAndRepaint(benchmark::State& state) {
  TRichViewEdit edit;
  bench::BuildLargePage(edit, kPage);
  TRichViewEditWidget widget(edit);
  widget.resize(800, 600);
  widget.show();
  QApplication::processEvents();
  TCustomRVData* d = edit.RVData();
  edit.SetCaretPosition({d, 40, 10}, {d, 40, 10});
  widget.SyncCaretFromModel();
  int typed = 0;
  for (auto _ : state) {
    SendKey(&widget, Qt::Key_X, QStringLiteral("x"));
    widget.viewport()->repaint();
    if (++typed == 200) {
      state.PauseTiming();
      for (; typed > 0; --typed) SendKey(&widget, Qt::Key_Backspace, QString());
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeCharacterAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_OpenInWidget(benchmark::State& state) {
  TRichViewEdit edit;
  bench::BuildLargePage(edit, kPage);
  for (auto _ : state) {
    TRichViewEditWidget widget(edit);
    widget.resize(800, 600);
    widget.show();
    widget.viewport()->repaint();
  }
}
BENCHMARK(BM_OpenInWidget)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QApplication>(argc, argv); }
