// bench_formatdialogs.cpp
//
// The formatting dialogs at the sizes authors reach: the font and paragraph
// dialogs filled from a select-all of a 1,000-paragraph page, read back and
// applied to every paragraph (undone outside the timing), and the print
// preview of a 300-page document: laying it out and opening the window with
// its first page painted, then turning a page.
#include "common/bench_documents.h"
#include "common/bench_main.h"
#include "formatdialogs/ui/font_dialog.h"
#include "formatdialogs/ui/para_dialog.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

const bench::TLargePageShape kPage{.Pixels = bench::TPicturePixels::Plain};

void BM_FontDialogOnSelectAll(benchmark::State& state) {
  TRichViewEdit edit;
  bench::BuildLargePage(edit, kPage);
  edit.SelectAll();
  for (auto _ : state) {
    TRVTextAttributes attrs = GetSelectionTextAttributes(edit);
    fmt::TfrmRVFont dialog;
    dialog.SetAttributes(attrs, edit.GetSelText().left(80));
    dialog.cbItalic->click();
    dialog.GetAttributes(attrs);
    ApplyTextAttributes(edit, attrs);
    state.PauseTiming();
    edit.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FontDialogOnSelectAll)->Unit(benchmark::kMillisecond);

void BM_ParagraphDialogOnSelectAll(benchmark::State& state) {
  TRichViewEdit edit;
  bench::BuildLargePage(edit, kPage);
  edit.SelectAll();
  for (auto _ : state) {
    TRVParaAttributes attrs = GetSelectionParaAttributes(edit);
    fmt::TfrmRVPara dialog;
    dialog.SetAttributes(attrs, edit.LeftMargin, edit.RightMargin);
    dialog.seBefore->setText(QStringLiteral("6"));
    dialog.GetAttributes(attrs);
    ApplyParaAttributes(edit, attrs);
    state.PauseTiming();
    edit.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParagraphDialogOnSelectAll)->Unit(benchmark::kMillisecond);

// About 300 A4 pages of plain paragraphs.
void BuildLongDocument(TRichViewEdit& edit) {
  TCustomRVData& d = *edit.RVData();
  for (int i = 0; i < 300 * 64; ++i) d.AddNL(QStringLiteral("Line %1 of the long printed document.").arg(i), 0, 0);
  edit.Format();
}

void BM_PreviewOpen300Pages(benchmark::State& state) {
  TRichViewEdit edit;
  BuildLongDocument(edit);
  int pages = 0;
  for (auto _ : state) {
    TRVPrint print;
    print.AssignSource(&edit);
    pages = print.FormatPages();
    fmt::TfrmRVPreview preview(print);
    preview.show();
    preview.rvpp->viewport()->repaint();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewOpen300Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PreviewPageTurn(benchmark::State& state) {
  TRichViewEdit edit;
  BuildLongDocument(edit);
  TRVPrint print;
  print.AssignSource(&edit);
  print.FormatPages();
  fmt::TfrmRVPreview preview(print);
  preview.show();
  for (auto _ : state) {
    if (!preview.SpeedButton3->isEnabled()) preview.SpeedButton1->click();
    preview.SpeedButton3->click();
    preview.rvpp->viewport()->repaint();
  }
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QApplication>(argc, argv); }
