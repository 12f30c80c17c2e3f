// bench_pages.cpp
//
// Speed of the document work of leaving and selecting a page: a page body of
// about 100 KB of stored form holding 10 page images with hotspots is stored
// as a save stores it (styles tidied, passed through the pre-saver that drops
// picture bytes, put into its container) and read back as a load reads it
// (container opened, document read, every picture reloaded from the images
// folder). Run by hand: bench_pages [benchmark options]
#include "app/globals.h"
#include "app/plini.h"
#include "pages/page_controls.h"
#include "pages/page_editor_core.h"
#include "pages/stored_page_container.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/sys/files.h"
#include "store/tq_dm.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "common/bench_project.h"

namespace {

using namespace zeruzi;

QString g_images;

void FillPage(rv::TRichViewEdit& editor) {
  const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog while the help author types. ");
  for (int i = 0; i < 10; ++i) {
    auto image = std::make_unique<TtqHotImage>();
    image->ImageName = QStringLiteral("picture%1.png").arg(i);
    image->Width = 64;
    image->Height = 48;
    for (int h = 0; h < 4; ++h) {
      THotSpot* spot = image->HotSpots().Add();
      spot->SetShapeType(h % 2 ? stEllipse : stRectangle);
      spot->SetBounds(h * 10, h * 5, h * 10 + 20, h * 5 + 15);
      spot->ContextString = QStringLiteral("IDH_TARGET_%1").arg(h);
    }
    editor.RVData()->AddControl(QStringLiteral("HotImage"), std::move(image), 0, rv::rvvaBaseline);
    for (int p = 0; p < 90; ++p) editor.RVData()->AddNL(line + QString::number(p), 0, 0);
  }
  editor.Format();
}

void EmptyPictures(rv::TCustomRVData& data) {
  for (int i = 0; i < data.ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i)))
      if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) image->Picture = {};
}

QByteArray Store(rv::TRichViewEdit& editor, rv::TRichViewEdit& preSaver, TPageStreams& streams) {
  editor.DeleteUnusedStyles(true, true, true);
  EmptyStream(streams.MS_PAGE);
  editor.SaveRVFToStream(streams.MS_PAGE);
  streams.MS_PAGE.seek(0);
  preSaver.LoadRVFFromStream(streams.MS_PAGE);
  EmptyPictures(*preSaver.RVData());
  EmptyStream(streams.MS_PAGE);
  preSaver.SaveRVFToStream(streams.MS_PAGE);
  preSaver.Clear();
  streams.MS_PAGE.seek(0);
  streams.CompressStreamV6();
  return streams.MS_PAGE_ZIP.data();
}

void Load(const QByteArray& field, rv::TRichViewEdit& editor, TPageStreams& streams) {
  EmptyStream(streams.MS_PAGE_ZIP);
  streams.MS_PAGE_ZIP.write(field);
  streams.MS_PAGE_ZIP.seek(0);
  streams.UnCompressStreamV6();
  streams.MS_PAGE.seek(0);
  editor.LoadRVFFromStream(streams.MS_PAGE);
  for (int i = 0; i < editor.RVData()->ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(editor.RVData()->GetItem(i)))
      if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) LoadHotImagePicture(*image, g_images);
  editor.Format();
  editor.Modified = false;
}

void BM_LoadAndSavePage(benchmark::State& state) {
  rv::TRichViewEdit editor, preSaver;
  TPageStreams streams;
  FillPage(editor);
  QByteArray field = Store(editor, preSaver, streams);
  EmptyStream(streams.MS_PAGE);
  editor.SaveRVFToStream(streams.MS_PAGE);
  state.counters["rvf_bytes"] = double(streams.MS_PAGE.size());
  state.counters["stored_bytes"] = double(field.size());
  for (auto _ : state) {
    Load(field, editor, streams);
    field = Store(editor, preSaver, streams);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_LoadAndSavePage)->Unit(benchmark::kMillisecond);

// The same through the page core on a project made from the template: the
// row re-read, locks, page store, both regions loaded with their pictures,
// then the save with its restore point, Images rows and row write.
void BM_LoadTopicAndSave(benchmark::State& state) {
  bench::TBenchTemplateProject project;
  if (!project.Error().isEmpty()) {
    state.SkipWithError(project.Error().toStdString().c_str());
    return;
  }
  Tdm& module = project.Module();
  QDir().mkpath(plIni.DirSharedImages);
  for (int i = 0; i < 10; ++i) QFile::copy(QDir(g_images).filePath(QStringLiteral("picture%1.png").arg(i)),
                                           QDir(plIni.DirSharedImages).filePath(QStringLiteral("picture%1.png").arg(i)));
  module.db->Execute(QStringLiteral("INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (1, 'Bench', 'T', 0)"));
  rv::TRichViewEdit rvNonscroll, rvScroll;
  TPageWindow window;
  window.rvNonscroll = &rvNonscroll;
  window.rvScroll = &rvScroll;
  TPageEditorCore core(module, window);
  BO_VTC_READY = true;
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  const TPageNode node{1, QStringLiteral("Bench"), false};
  core.LoadTopic(node);
  FillPage(rvScroll);
  core.rvScrollChange();
  if (!core.SaveTopicHelpText(true)) state.SkipWithError("first save failed");
  for (auto _ : state) {
    core.ForgetLoadedPage();
    core.LoadTopic(node);
    rvScroll.Modified = true;
    if (!core.SaveTopicHelpText(true)) state.SkipWithError("save failed");
  }
  state.counters["images"] = double(core.PageImageFiles.size());
  module.CloseProjectDatabase();
  dm = nullptr;
}
BENCHMARK(BM_LoadTopicAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterPageControlClasses();
  QTemporaryDir images;
  g_images = images.path();
  for (int i = 0; i < 10; ++i) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(i * 30, 200, 200));
    picture.save(QDir(g_images).filePath(QStringLiteral("picture%1.png").arg(i)));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
