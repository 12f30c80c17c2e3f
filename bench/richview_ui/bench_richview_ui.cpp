// bench_richview_ui.cpp
//
// A 1,000-paragraph page with links, 20 pictures and 5 tables in the editor
// widget: a typed character (key event through the editing operation, the
// mirror update of one paragraph and the caret put back), and opening the
// page in a new widget (mirror build, then the first paint).
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvwidget.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

using namespace zeruzi::rv;

namespace {

void BuildPage(TRichViewEdit& view) {
  TRVStyle& style = *view.Style();
  TFontInfo bold;
  bold.Style = fsBold;
  style.AddTextStyle(bold);
  TFontInfo link;
  link.Jump = true;
  link.Style = fsUnderline;
  style.AddTextStyle(link);
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const TRVGraphic picture = TRVGraphic::FromImage(image, QStringLiteral("TPNGObject"));
  TCustomRVData& d = *view.RVData();
  for (int p = 0; p < 1000; ++p) {
    d.AddNL(QStringLiteral("Paragraph %1 of the page holds ordinary running text, ").arg(p), 0, 0);
    d.Add(QStringLiteral("some bold words"), 1);
    d.Add(QStringLiteral(" and "), 0);
    d.Add(QStringLiteral("a link"), 2);
    d.SetItemTag(d.ItemCount() - 1, QString::number(p));
    if (p % 50 == 25) d.AddPicture(QStringLiteral("picture%1.png").arg(p), picture, -1, rvvaBaseline);
    if (p % 200 == 100) {
      auto table = std::make_unique<TRVTableItemInfo>(4, 3);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1,%2").arg(r).arg(c));
      d.AddItem(std::move(table));
    }
  }
  view.Format();
}

void SendKey(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
}

void BM_TypeCharacter(benchmark::State& state) {
  TRichViewEdit edit;
  BuildPage(edit);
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
  BuildPage(edit);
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
  BuildPage(edit);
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
  BuildPage(edit);
  for (auto _ : state) {
    TRichViewEditWidget widget(edit);
    widget.resize(800, 600);
    widget.show();
    widget.viewport()->repaint();
  }
}
BENCHMARK(BM_OpenInWidget)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
