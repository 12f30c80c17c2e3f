// pdf_images_test.cpp
//
// Picture encodings, checked by rendering the written file with pdftoppm.
#include "pdf/pdf_images.h"

#include "pdf/pdf_page.h"
#include "pdf_test_support.h"
#include "platform/metafile/metafile_canvas.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

QString BitString(const QByteArray& bytes, int bits) {
  QString s;
  for (int i = 0; i < bits; ++i) s += (uint8_t(bytes[i / 8]) >> (7 - i % 8)) & 1 ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

QImage MonoImage(int width, int height, bool zeroIsWhite) {
  QImage image(width, height, QImage::Format_Mono);
  image.setColorTable(zeroIsWhite ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                                  : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
  return image;
}

TEST(CCITT, RunCodesOfTheTables) {
  // 2700 white pixels in one row: make-up 2560, make-up 128, terminating 12.
  QImage row = MonoImage(2700, 1, true);
  row.fill(0);
  EXPECT_EQ(BitString(CCITTCompressBitmap(row, 0), 12 + 5 + 6), QStringLiteral("000000011111" "10010" "001000"));
  // Group 4: an all-white row under the white reference is the single bit 1, then two EOLs.
  QImage white = MonoImage(16, 1, true);
  white.fill(0);
  const QByteArray g4 = CCITTCompressBitmap(white, 2);
  EXPECT_EQ(BitString(g4, 25), QStringLiteral("1" "000000000001" "000000000001"));
  EXPECT_EQ(g4.size(), 4);  // padded with zero bits to a whole byte
  // A black first pixel starts a one-dimensional row with a white run of 0.
  QImage black = MonoImage(8, 1, true);
  black.fill(1);
  EXPECT_EQ(BitString(CCITTCompressBitmap(black, 0), 8 + 6), QStringLiteral("00110101" "000101"));
  QImage color(4, 4, QImage::Format_RGB32);
  EXPECT_THROW(CCITTCompressBitmap(color, 2), std::runtime_error);
}

TEST(PdfImages, BadRequestsAddNothing) {
  QTemporaryDir dir;
  TPDFDocument doc;
  doc.SetFileName(dir.filePath(QStringLiteral("i.pdf")));
  doc.BeginDoc();
  QImage color(4, 4, QImage::Format_RGB32);
  color.fill(Qt::red);
  EXPECT_THROW(doc.AddImage(color, TImageCompression::CCITTGroup4), TPDFException);
  EXPECT_THROW(doc.AddImage(QImage(), TImageCompression::Flate), TPDFException);
  EXPECT_THROW(doc.AddJpegImage("not a jpeg"), TPDFException);
  EXPECT_THROW(doc.AddImage(color, TImageCompression::Flate, 3), TPDFException);
  EXPECT_EQ(doc.ImageCount(), 0);
  doc.Abort();
}

// Every encoding draws the same picture where it was placed.
TEST(PdfImages, EncodingsRenderWhereDrawn) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pictures.pdf"));
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.BeginDoc();
  // A checker board of 8-pixel squares in four forms.
  QImage rgb(64, 64, QImage::Format_RGB32);
  QImage mono0 = MonoImage(64, 64, true), mono1 = MonoImage(64, 64, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool dark = ((x / 8) + (y / 8)) % 2;
      rgb.setPixel(x, y, dark ? qRgb(0, 0, 0) : qRgb(255, 255, 225));
      mono0.setPixel(x, y, dark ? 1 : 0);
      mono1.setPixel(x, y, dark ? 0 : 1);
    }
  QImage gray = rgb.convertToFormat(QImage::Format_Grayscale8);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    rgb.save(&buffer, "JPEG", 95);
  }
  const int indexes[] = {doc.AddImage(rgb, TImageCompression::Flate),
                         doc.AddImage(rgb, TImageCompression::JPEG),
                         doc.AddImage(mono0, TImageCompression::CCITTGroup4),
                         doc.AddImage(mono1, TImageCompression::CCITTGroup4),
                         doc.AddImage(mono0, TImageCompression::CCITTGroup3OneD),
                         doc.AddJpegImage(jpeg),
                         doc.AddImage(gray, TImageCompression::JPEG)};
  for (int i = 0; i < 7; ++i) doc.CurrentPage()->ShowImage(indexes[i], 10 + 80 * (i % 5), 10 + 100 * (i / 5), 64, 64, 0);
  doc.EndDoc();
  ASSERT_EQ(test::QpdfCheck(file).exitCode, 0) << test::QpdfCheck(file).out.toStdString();
  const QByteArray qdf = test::QdfOf(file);
  EXPECT_EQ(qdf.count("/ColorSpace /DeviceGray"), 4);  // three fax pictures and the grey JPEG
  const QImage page = test::RenderPage(file, 72);
  ASSERT_FALSE(page.isNull());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const int left = 10 + 80 * (i % 5), top = 10 + 100 * (i / 5);
    EXPECT_GT(qGray(page.pixel(left + 4, top + 4)), 200);   // light square
    EXPECT_LT(qGray(page.pixel(left + 12, top + 4)), 60);   // dark square
    EXPECT_LT(qGray(page.pixel(left + 4, top + 12)), 60);
    EXPECT_GT(qGray(page.pixel(left + 60, top + 60)), 200);
  }
}

// Deflated pictures are written row-filtered (the filters PNG uses) and come
// back from a reader pixel for pixel, their transparency too: a gradient with
// noise, flat areas and sharp edges, and a picture whose alpha fades.
TEST(PdfImages, DeflatedPicturesComeBackPixelForPixel) {
  QImage photo(97, 61, QImage::Format_RGB32);  // an odd width: no row is a multiple of the filter's step
  QRandomGenerator random(7);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) {
      const int noise = int(random.bounded(9));
      photo.setPixel(x, y, x < 20 ? qRgb(250, 250, 250) : qRgb((x * 3 + noise) % 256, (y * 4) % 256, (x + y + noise) % 256));
    }
  QImage faded(50, 40, QImage::Format_ARGB32);
  for (int y = 0; y < faded.height(); ++y)
    for (int x = 0; x < faded.width(); ++x) faded.setPixel(x, y, qRgba(200, 4 * y, 5 * x, x * 5));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("samples.pdf"));
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.BeginDoc();
  doc.CurrentPage()->ShowImage(doc.AddImage(photo, TImageCompression::Flate), 10, 10, 97, 61, 0);
  doc.CurrentPage()->ShowImage(doc.AddImage(faded, TImageCompression::Flate), 10, 100, 50, 40, 0);
  doc.EndDoc();
  ASSERT_EQ(test::QpdfCheck(file).exitCode, 0) << test::QpdfCheck(file).out.toStdString();
  const QByteArray written = [&file] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  EXPECT_EQ(written.count("/Predictor 15"), 3) << "both pictures and the soft mask";
  const test::TToolResult extracted = test::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file, dir.filePath(QStringLiteral("x"))});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
  const QImage photoBack(dir.filePath(QStringLiteral("x-000.png")));
  const QImage fadedBack(dir.filePath(QStringLiteral("x-001.png")));
  const QImage alphaBack(dir.filePath(QStringLiteral("x-002.png")));
  ASSERT_EQ(photoBack.size(), photo.size());
  ASSERT_EQ(fadedBack.size(), faded.size());
  ASSERT_EQ(alphaBack.size(), faded.size());
  int wrong = 0;
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) wrong += (photoBack.pixel(x, y) & 0xFFFFFF) != (photo.pixel(x, y) & 0xFFFFFF);
  for (int y = 0; y < faded.height(); ++y)
    for (int x = 0; x < faded.width(); ++x) {
      wrong += (fadedBack.pixel(x, y) & 0xFFFFFF) != (faded.pixel(x, y) & 0xFFFFFF);
      wrong += qGray(alphaBack.pixel(x, y)) != qAlpha(faded.pixel(x, y));
    }
  EXPECT_EQ(wrong, 0);
}

// A 1-bit picture is fax data only when its two colours are black and white
// (in either order); any other pair is drawn in its own colours, never as a
// blank or a black-and-white guess.
TEST(PdfImages, TwoColourPicturesKeepTheirColours) {
  const QRgb orange = qRgb(255, 165, 0), blue = qRgb(0, 0, 200), white = qRgb(255, 255, 255),
             black = qRgb(0, 0, 0), lightGrey = qRgb(192, 192, 192), red = qRgb(220, 0, 0);
  struct Case {
    const char* name;
    QRgb color0, color1;
    bool fax;
  };
  const Case cases[] = {{"orange and white", orange, white, false}, {"orange only", orange, orange, false},
                        {"orange and blue", orange, blue, false},   {"blue and orange", blue, orange, false},
                        {"light grey and black", lightGrey, black, false},
                        {"white and black", white, black, true},    {"black and white", black, white, true},
                        {"see-through and red", qRgba(0, 0, 0, 0), red, false}};
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("two-colour.pdf"));
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.BeginDoc();
  int at = 0;
  for (const Case& c : cases) {
    // Left half colour 0, right half colour 1.
    QImage image(40, 20, QImage::Format_Mono);
    image.setColorTable({c.color0, c.color1});
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) image.setPixel(x, y, x < 20 ? 0 : 1);
    EXPECT_EQ(IsBlackAndWhite(image), c.fax) << c.name;
    // Asked for fax data, as a replayed 1-bit bitmap used to be.
    const int index = doc.AddImage(image, TImageCompression::CCITTGroup4);
    doc.CurrentPage()->ShowImage(index, 10 + 50 * (at % 8), 10, 40, 20, 0);
    ++at;
  }
  doc.EndDoc();
  ASSERT_EQ(test::QpdfCheck(file).exitCode, 0) << test::QpdfCheck(file).out.toStdString();
  EXPECT_EQ(test::QdfOf(file).count("/CCITTFaxDecode"), 2);
  const QImage page = test::RenderPage(file, 72);
  ASSERT_FALSE(page.isNull());
  auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
  };
  at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int left = 10 + 50 * (at % 8);
    ++at;
    // A see-through colour shows the white page.
    const QRgb want0 = qAlpha(c.color0) == 0 ? white : c.color0, want1 = qAlpha(c.color1) == 0 ? white : c.color1;
    const QRgb got0 = page.pixel(left + 10, 20), got1 = page.pixel(left + 30, 20);
    EXPECT_TRUE(near(got0, want0)) << std::hex << got0 << " for " << want0;
    EXPECT_TRUE(near(got1, want1)) << std::hex << got1 << " for " << want1;
  }
}

TEST(PdfImages, RandomFaxPicturesSurviveTheRoundTrip) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("fax.pdf"));
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.BeginDoc();
  QImage mono = MonoImage(200, 100, true);
  QRandomGenerator random(17);
  for (int y = 0; y < 100; ++y) {
    int x = 0;
    bool dark = random.bounded(2);
    while (x < 200) {
      const int run = 1 + random.bounded(y < 50 ? 4 : 40);
      for (int k = 0; k < run && x < 200; ++k, ++x) mono.setPixel(x, y, dark ? 1 : 0);
      dark = !dark;
    }
  }
  const int g4 = doc.AddImage(mono, TImageCompression::CCITTGroup4);
  const int g3 = doc.AddImage(mono, TImageCompression::CCITTGroup3OneD);
  doc.CurrentPage()->ShowImage(g4, 0, 0, 200, 100, 0);
  doc.CurrentPage()->ShowImage(g3, 0, 200, 200, 100, 0);
  // The same picture as plain samples: the renderer's reference.
  const int flate = doc.AddImage(mono.convertToFormat(QImage::Format_RGB32), TImageCompression::Flate);
  doc.CurrentPage()->ShowImage(flate, 0, 400, 200, 100, 0);
  doc.EndDoc();
  // Rendered at twice the size, each picture pixel is sampled at its centre.
  const QImage page = test::RenderPage(file, 144);
  ASSERT_FALSE(page.isNull());
  int wrongG4 = 0, wrongG3 = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool dark = qGray(page.pixel(2 * x + 1, 2 * (y + 400) + 1)) < 128;
      if ((qGray(page.pixel(2 * x + 1, 2 * y + 1)) < 128) != dark) ++wrongG4;
      if ((qGray(page.pixel(2 * x + 1, 2 * (y + 200) + 1)) < 128) != dark) ++wrongG3;
    }
  EXPECT_EQ(wrongG4, 0);
  EXPECT_EQ(wrongG3, 0);
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// A colour-key mask: pixels of the transparent colour let the page show through.
TEST(PdfImages, MaskImagesHideTheTransparentColour) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("mask.pdf"));
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.BeginDoc();
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 255));  // the key colour
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 30; ++x) picture.setPixel(x, y, qRgb(0, 128, 0));
  const int mask = doc.AddImage(picture, TImageCompression::Flate, -1, true, qRgb(255, 0, 255));
  EXPECT_THROW(doc.AddImage(picture, TImageCompression::Flate, mask, true), TPDFException);
  EXPECT_THROW(doc.AddImage(picture, TImageCompression::Flate, doc.AddImage(picture, TImageCompression::Flate)),
               TPDFException);  // not a mask
  EXPECT_THROW(doc.AddImage(picture, TImageCompression::Flate, 5), TPDFException);
  const int image = doc.AddImage(picture, TImageCompression::Flate, mask);
  doc.CurrentPage()->Rectangle(0, 0, 100, 100);
  doc.CurrentPage()->SetRGBFillColor(0, 0, 1);
  doc.CurrentPage()->Fill();
  doc.CurrentPage()->ShowImage(image, 10, 10, 80, 80, 0);
  doc.EndDoc();
  ASSERT_EQ(test::QpdfCheck(file).exitCode, 0);
  const QImage page = test::RenderPage(file, 72);
  EXPECT_EQ(page.pixelColor(50, 50), QColor(0, 128, 0));  // inside: the picture
  EXPECT_EQ(page.pixelColor(15, 15), QColor(0, 0, 255));  // key colour: the blue beneath
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 90);
  return data;
}

// A picture shown on many pages is one image object that every page names,
// even when each page loads it anew; a picture that differs, or is encoded
// another way, is an object of its own.
TEST(PdfImages, ThePictureOfManyPagesIsEmbeddedOnce) {
  QImage logo(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) logo.setPixel(x, y, qRgb(200, 6 * x, 8 * y));
  QImage touched = logo;
  touched.setPixel(39, 29, qRgb(0, 0, 0));
  const QByteArray png = Encoded(logo, "PNG"), jpeg = Encoded(logo, "JPEG");
  constexpr int kPages = 12;
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logo.pdf"));
    TPDFDocument doc;
    doc.SetFileName(file);
    doc.Resolution = 96;
    doc.Compression = compressed ? TCompressionType::ctFlate : TCompressionType::ctNone;
    doc.BeginDoc();
    for (int page = 0; page < kPages; ++page) {
      if (page) doc.NewPage();
      QPainter p(doc.GetCanvas());
      const QImage loaded = QImage::fromData(png, "PNG");  // a new picture object on every page
      p.drawImage(QRectF(96, 96, 80, 60), loaded);
      DrawJpegImage(p, QRectF(96, 200, 80, 60), jpeg, QImage::fromData(jpeg, "JPEG"));
      if (page == kPages - 1) p.drawImage(QRectF(96, 300, 80, 60), touched);
    }
    doc.EndDoc();
    ASSERT_EQ(test::QpdfCheck(file).exitCode, 0) << test::QpdfCheck(file).out.toStdString();
    const QJsonObject objects = test::QpdfObjects(file);
    EXPECT_EQ(test::CountObjectsOfType(objects, QStringLiteral("/Subtype"), QStringLiteral("Image")), 3);
    // Every page shows the shared pictures where they were drawn.
    for (int page : {1, kPages}) {
      const QImage shown = test::RenderPage(file, 96, QString(), page);
      ASSERT_FALSE(shown.isNull());
      EXPECT_EQ(QColor(shown.pixel(96 + 40, 96 + 30)).red(), 200) << page;
      EXPECT_GT(QColor(shown.pixel(96 + 40, 200 + 30)).red(), 180) << page;
      EXPECT_EQ(qGray(shown.pixel(96 + 40, 300 + 30)) > 250, page != kPages) << page;
    }
  }

  // The encoding is part of what is shared: the same pixels as JPEG, as a
  // mask or at another JPEG quality are other objects.
  QTemporaryDir dir;
  TPDFDocument doc;
  doc.SetFileName(dir.filePath(QStringLiteral("keys.pdf")));
  doc.BeginDoc();
  const int flate = doc.AddImage(QImage::fromData(png, "PNG"), TImageCompression::Flate);
  struct Case {
    const char* name;
    std::function<int()> add;
    bool shared;
  };
  const Case cases[] = {
      {"loaded again", [&] { return doc.AddImage(QImage::fromData(png, "PNG"), TImageCompression::Flate); }, true},
      {"a copy", [&] { return doc.AddImage(logo.copy(), TImageCompression::Flate); }, true},
      {"one pixel differs", [&] { return doc.AddImage(touched, TImageCompression::Flate); }, false},
      {"as JPEG", [&] { return doc.AddImage(logo, TImageCompression::JPEG); }, false},
      {"as a mask", [&] { return doc.AddImage(logo, TImageCompression::Flate, -1, true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.add() == flate, c.shared);
  }
  const int jpegAt80 = doc.AddImage(logo, TImageCompression::JPEG);
  doc.JPEGQuality = 30;
  EXPECT_NE(doc.AddImage(logo, TImageCompression::JPEG), jpegAt80);
  const int file = doc.AddJpegImage(jpeg);
  EXPECT_EQ(doc.AddJpegImage(QByteArray(jpeg)), file);
  EXPECT_NE(doc.AddJpegImage(Encoded(touched, "JPEG")), file);
  doc.Abort();
}

}  // namespace
}  // namespace zeruzi
