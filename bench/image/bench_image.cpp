// bench_image.cpp
//
// Speed of the picture work a compile and a page load repeat for every
// resized picture: Mitchell resampling of a 1024 x 768 photograph-like
// picture to half its size, and writing a GIF of the result.
// Run by hand: bench_image [benchmark options]
#include "platform/image/image.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace zeruzi;

QImage Photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3 + x / 2) & 255, (x ^ y) & 255));
  return image;
}

void BM_MitchellHalf(benchmark::State& state) {
  const QImage source = Photo(1024, 768);
  for (auto _ : state) benchmark::DoNotOptimize(image::ResampleMitchell(source, {512, 384}));
}
BENCHMARK(BM_MitchellHalf)->Unit(benchmark::kMillisecond);

void BM_GifOfResized(benchmark::State& state) {
  const QImage resized = image::ResampleMitchell(Photo(1024, 768), {512, 384});
  for (auto _ : state) benchmark::DoNotOptimize(image::EncodeGif(resized, image::TGifPalette::Auto));
}
BENCHMARK(BM_GifOfResized)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
