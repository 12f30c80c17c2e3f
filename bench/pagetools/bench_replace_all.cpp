// bench_replace_all.cpp
//
// bench_replace_all [pages]: Replace All as the Replace dialog runs it, with
// the page editors shown in views as in the window. First over a project of
// zeruzi-make-project --rich --doc-size 2000 (default 1,000 pages; "guide"
// becomes "manual", about 20,900 replacements at 1,000 pages), every changed
// page saved by the page core's normal save; then on one page of about 2 MB
// (2,104 paragraphs of about 975 characters, a 3 × 3 table after every tenth
// and a picture after every twentieth) in a shown editor, "Paragraph" becoming
// "Para" 2,104 times. Targets: the project under 3 s, the long page under 2 s.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include "common/bench_project.h"

#include <sys/resource.h>

#include <cstdio>
#include <memory>

#include "app/globals.h"
#include "app/ui_texts.h"
#include "pages/page_controls.h"
#include "pages/page_editor_core.h"
#include "pagetools/page_search.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvwidget.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

// Processor time of this process so far, user and system, in milliseconds:
// on a loaded machine the figure that says what the work itself costs.
long long CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

void ReplaceOverProject(const QString& source) {
  bench::TBenchProjectCopy copy(source);
  if (!copy.IsValid()) return;
  Tdm module;
  module.Hooks.Sleep = [](int) {};
  module.RecordInProgramSettings = false;
  dm = &module;
  if (!module.OpenProjectDatabase(copy.Path(), false)) return;
  BO_VTC_READY = true;
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  rv::TRichViewEdit rvNonscroll, rvScroll;
  rv::TRichViewEditWidget nonscrollView(rvNonscroll), scrollView(rvScroll);
  nonscrollView.resize(900, 150);
  scrollView.resize(900, 700);
  TPageWindow window;
  window.rvNonscroll = &rvNonscroll;
  window.rvScroll = &rvScroll;
  TPageEditorCore core(module, window);
  core.ConnectEditors();
  QList<int> ids;
  {
    zdb::TADODataSet rows(nullptr, QStringLiteral("ids"));
    rows.SetConnection(module.db);
    rows.SetCommandText(QStringLiteral("select ID from Topics order by ID"));
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) ids << rows.Fields(0).AsInteger();
  }
  // The author's page is in the editors when the dialog opens.
  core.LoadTopicById(ids.value(1));
  QElapsedTimer timer;
  timer.start();
  const long long cpuBefore = CpuMs();
  const TReplaceAllResult result = ReplaceAllInPages(core, *module.db, false, ids, {QStringLiteral("guide")},
                                                     QStringLiteral("manual"), [](int, int) {
                                                       QCoreApplication::processEvents();
                                                       return true;
                                                     });
  std::printf("Replace All over %d pages: %d replacements on %d pages in %lld ms (processor %lld ms, peak memory %ld MB)\n",
              int(ids.size()), result.Replacements, result.PagesChanged, timer.elapsed(), CpuMs() - cpuBefore,
              PeakMegabytes());
  std::fflush(stdout);
  module.CloseProjectDatabase();
  dm = nullptr;
}

void ReplaceOnLongPage() {
  rv::TRichViewEdit editor;
  rv::TRichViewEditWidget view(editor);
  view.resize(900, 700);
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const rv::TRVGraphic picture = rv::TRVGraphic::FromImage(image, QStringLiteral("TPNGObject"));
  rv::TCustomRVData& d = *editor.RVData();
  QString filler;
  while (filler.size() < 960) filler += QStringLiteral("ordinary running text of a long page, written to wrap, ");
  for (int p = 0; p < 2104; ++p) {
    d.AddNL(QStringLiteral("Paragraph %1 ").arg(p) + filler, 0, 0);
    if (p % 10 == 9) {
      auto table = std::make_unique<rv::TRVTableItemInfo>(3, 3);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1,%2").arg(r).arg(c));
      d.AddItem(std::move(table));
    }
    if (p % 20 == 19) d.AddPicture(QStringLiteral("picture%1.png").arg(p), picture, -1, rv::rvvaBaseline);
  }
  editor.Format();
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  const long long cpuBefore = CpuMs();
  const int made = ReplaceAllInEditor(editor, {QStringLiteral("Paragraph"), false, false}, QStringLiteral("Para"), [] {
    QCoreApplication::processEvents();
    return true;
  });
  QCoreApplication::processEvents();
  std::printf("Replace All on one page of %lld characters: %d replacements in %lld ms (processor %lld ms)\n",
              qint64(d.GetPlainText().size()), made, timer.elapsed(), CpuMs() - cpuBefore);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterPageControlClasses();
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  const QString source = bench::RealisticProjectSource(1, argv, pages, 2000);
  if (source.isEmpty()) return 1;
  ReplaceOverProject(source);
  ReplaceOnLongPage();
  return 0;
}
