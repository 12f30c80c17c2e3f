// resample.cpp
//
// Two passes, horizontal then vertical, over floating-point RGB rows. Each
// output pixel's weights are computed once per column (or row) and reused
// for every line; a shrinking pass widens the kernel by the scale factor so
// every source pixel contributes.
#include "platform/image/image.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeruzi::image {

namespace {

// The Mitchell-Netravali cubic, in two pieces that both give 1/18 at 1; the second falls to 0 at
// 2. At the centre it gives 16/18, so even unscaled samples would be blended with their
// neighbours.
double Mitchell(double x) {
  constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
  x = std::abs(x);
  if (x < 1.0) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
  if (x < 2.0) return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
  return 0.0;
}

// Lanczos window of three lobes: sinc(x) sinc(x / 3) on [-3, 3].
double Lanczos3(double x) {
  x = std::abs(x);
  // The formula would divide 0 by 0 at the centre, where its limit is 1.
  if (x < 1e-8) return 1.0;
  if (x >= 3.0) return 0.0;
  const double px = M_PI * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

using TKernel = double (*)(double);

// The window of source samples behind one target pixel: weights[k] belongs to sample first + k.
// The window is not cut at the picture's edges, so first can be negative and the last index can
// lie past the end; whoever applies the weights has to clamp.
struct TContribution {
  int first = 0;
  std::vector<float> weights;
};

// Weights for mapping sourceLength samples onto targetLength with a kernel
// defined on [-extent, extent].
std::vector<TContribution> Contributions(int sourceLength, int targetLength, double radius, TKernel kernel,
                                         double extent) {
  const double scale = double(targetLength) / sourceLength;
  const double stretch = scale < 1.0 ? scale : 1.0;  // kernel widened when shrinking
  const double support = radius / stretch;
  // A radius other than the kernel's own extent stretches it to fit.
  const double kernelScale = extent / radius;
  std::vector<TContribution> result(static_cast<size_t>(targetLength));
  for (int i = 0; i < targetLength; ++i) {
    // Pixel centres lie at half positions. Going from 100 to 50 samples with radius 2, target 0
    // has its centre at 0.5 / 0.5 - 0.5 = 0.5 and support 4, so the window runs from -3 to 4,
    // eight samples.
    const double centre = (i + 0.5) / scale - 0.5;
    const int first = int(std::ceil(centre - support));
    const int last = int(std::floor(centre + support));
    TContribution& c = result[size_t(i)];
    c.first = first;
    double sum = 0;
    for (int j = first; j <= last; ++j) {
      const double w = kernel((j - centre) * stretch * kernelScale);
      c.weights.push_back(float(w));
      sum += w;
    }
    // Dividing by the sum keeps a flat area at its own value, wherever the window falls against
    // the samples. The guard covers an empty window, which a small radius can produce.
    if (sum != 0)
      for (float& w : c.weights) w = float(w / sum);
  }
  return result;
}

// Both kernels have negative lobes, so a weighted sum can leave 0..255 near sharp edges. Clamping
// before the cast keeps such a value from wrapping round.
unsigned char ToByte(float v) { return (unsigned char)std::clamp(int(std::lround(v)), 0, 255); }

}  // namespace

QImage LoadPicture(const QString& file, QString* error) {
  {
    // JPEG through the same library that writes it, so both agree.
    QFile f(file);
    // peek leaves the read position at the start, so readAll still delivers the signature bytes.
    // If the decoder fails, control drops to the general reader below.
    if (f.open(QIODevice::ReadOnly) && f.peek(3) == QByteArray("\xFF\xD8\xFF", 3)) {
      const QImage image = DecodeJpeg(f.readAll(), error);
      if (!image.isNull()) return image;
    }
  }
  QImageReader reader(file);
  // The content decides, so a picture with the wrong extension still opens.
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();  // the first frame of an animation
  if (image.isNull() && error) *error = reader.errorString();
  return image;
}

// The result is RGB888 on both paths, three bytes per pixel, which the resampling loops and the
// JPEG encoder index directly. The background matters only for pictures with an alpha channel.
QImage FlattenAlpha(const QImage& image, QRgb background) {
  if (image.isNull()) return {};
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB888);
  QImage flat(image.size(), QImage::Format_RGB888);
  flat.fill(QColor::fromRgb(background));
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  p.end();
  return flat;
}

namespace {

QImage Resample(const QImage& source, QSize size, double radius, QRgb background, TKernel kernel, double extent) {
  // A radius of 0 would be a divisor in Contributions, so it is refused here together with empty
  // sizes.
  if (source.isNull() || size.isEmpty() || radius <= 0) return {};
  const QImage src = FlattenAlpha(source, background);
  // Equal sizes skip the filter, because the Mitchell kernel would soften the picture even at
  // scale 1.
  if (src.size() == size) return src.copy();
  const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
  const std::vector<TContribution> columns = Contributions(sw, dw, radius, kernel, extent);
  const std::vector<TContribution> rows = Contributions(sh, dh, radius, kernel, extent);

  // Horizontal pass: sh rows of dw pixels.
  std::vector<float> middle(size_t(sh) * size_t(dw) * 3);
  // The intermediate rows stay unrounded floats, so overshoot from negative weights survives until
  // the vertical pass and rounding happens once.
  for (int y = 0; y < sh; ++y) {
    const uchar* line = src.constScanLine(y);
    float* out = &middle[size_t(y) * size_t(dw) * 3];
    for (int x = 0; x < dw; ++x) {
      const TContribution& c = columns[size_t(x)];
      float r = 0, g = 0, b = 0;
      for (size_t k = 0; k < c.weights.size(); ++k) {
        // Indices outside the row repeat its edge pixel: a window starting at -3 reads column 0
        // four times.
        const int sx = std::clamp(c.first + int(k), 0, sw - 1);
        const float w = c.weights[k];
        r += w * line[sx * 3];
        g += w * line[sx * 3 + 1];
        b += w * line[sx * 3 + 2];
      }
      out[x * 3] = r;
      out[x * 3 + 1] = g;
      out[x * 3 + 2] = b;
    }
  }
  // Vertical pass.
  QImage result(size, QImage::Format_RGB888);
  std::vector<float> accumulator(size_t(dw) * 3);
  for (int y = 0; y < dh; ++y) {
    const TContribution& c = rows[size_t(y)];
    std::fill(accumulator.begin(), accumulator.end(), 0.0f);
    // Whole rows are weighted and added one after another, so middle is walked in memory order
    // rather than column by column.
    for (size_t k = 0; k < c.weights.size(); ++k) {
      const int sy = std::clamp(c.first + int(k), 0, sh - 1);
      const float w = c.weights[k];
      const float* in = &middle[size_t(sy) * size_t(dw) * 3];
      for (int i = 0; i < dw * 3; ++i) accumulator[size_t(i)] += w * in[i];
    }
    uchar* line = result.scanLine(y);
    for (int i = 0; i < dw * 3; ++i) line[i] = ToByte(accumulator[size_t(i)]);
  }
  return result;
}

}  // namespace

// The last argument must be the distance at which the kernel reaches zero, 2 here and 3 for
// Lanczos3, since Contributions scales the radius to it.
QImage ResampleMitchell(const QImage& source, QSize size, double radius, QRgb background) {
  return Resample(source, size, radius, background, &Mitchell, 2.0);
}

QImage ResampleLanczos(const QImage& source, QSize size, double radius, QRgb background) {
  return Resample(source, size, radius, background, &Lanczos3, 3.0);
}

bool SavePictureByType(const QImage& image, const QString& file) {
  if (image.isNull()) return false;
  const QString type = QFileInfo(file).suffix().toLower();
  if (type == QLatin1String("gif")) return SaveGif(image, file, TGifPalette::Web216);
  if (type == QLatin1String("jpg") || type == QLatin1String("jpeg")) return SaveJpeg(image, file, 90);
  const char* format = type == QLatin1String("png")                                 ? "PNG"
                       : type == QLatin1String("bmp")                               ? "BMP"
                       : (type == QLatin1String("jpg") || type == QLatin1String("jpeg")) ? "JPG"
                                                                                    : nullptr;
  if (!format) return false;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // PNG keeps its transparency; BMP gets the picture flattened onto the default background of
  // FlattenAlpha.
  const QImage toWrite = qstrcmp(format, "PNG") == 0 ? image : FlattenAlpha(image);
  if (!toWrite.save(&out, format, qstrcmp(format, "JPG") == 0 ? 90 : -1)) {
    // QSaveFile replaces the target only on commit, so cancelling leaves an existing file as it
    // was.
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace zeruzi::image
