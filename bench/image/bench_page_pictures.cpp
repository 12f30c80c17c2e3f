// bench_page_pictures.cpp
//
// Speed of bringing a page's pictures back after a page load: ten page
// images of 800 x 600 photograph-like PNG files that the author resized to
// 400 x 300, each reloaded from the images folder as the page loader does
// (read, sized, its file time compared). Target: under 100 ms for the ten.
// Run by hand: bench_page_pictures [benchmark options]
#include "pages/tq_hot_image.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/bench_main.h"

namespace {

using namespace zeruzi;

void BM_ReloadTenResizedPictures(benchmark::State& state) {
  QTemporaryDir folder;
  QImage photo(800, 600, QImage::Format_RGB32);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) photo.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3 + x / 2) & 255, (x ^ y) & 255));
  std::vector<std::unique_ptr<TtqHotImage>> images;
  for (int i = 0; i < 10; ++i) {
    const QString name = QStringLiteral("photo%1.png").arg(i);
    photo.save(folder.filePath(name));
    auto image = std::make_unique<TtqHotImage>();
    image->ImageName = name;
    image->HelpContext = 1;
    images.push_back(std::move(image));
  }
  for (auto _ : state) {
    for (auto& image : images) {
      image->Width = 400;
      image->Height = 300;
      benchmark::DoNotOptimize(ReloadHotImage(*image, folder.path()));
    }
  }
}
BENCHMARK(BM_ReloadTenResizedPictures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QGuiApplication>(argc, argv); }
