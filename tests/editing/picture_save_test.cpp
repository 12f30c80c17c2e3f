// picture_save_test.cpp
//
// Saving a picture under a new name and type: every one of the four types
// into every other, the outputs decode at the picture's size (JPEG at
// quality 90, GIF within 256 colours), a same-type save copies the bytes,
// a resized picture is written as shown, and the typed names are completed
// as the author expects.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "editing/picture_save.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Checks saving and converting pictures on real files. Names and types go through tables of cases,
// while the conversions run in a temporary folder that goes away with the test. A small QImage
// with known colours is written there, the function under test makes a new file from it, and Qt
// reads that file back to compare format, size and a few pixels. GIF sources are made by
// SavePictureAs, so a fault in its GIF writing can also fail tests that start from a GIF.
TEST(PictureSave, NamesAreCompletedForTheCheckedType) {
  const struct {
    const char* typed;
    const char* type;
    const char* expected;
  } cases[] = {
      {"photo2", "png", "photo2.png"},   {"photo2.tif", "jpg", "photo2.jpg"}, {"a.b.tif", "bmp", "a.bmp"},
      {"photo.gif", "png", "photo.gif"}, {"  spaced ", "gif", "spaced.gif"},  {"", "gif", ""},
  };
  // An extension that can be written wins over the checked type, so "photo.gif" stays a GIF with
  // png checked. Another one is cut off from the first dot on, so "a.b.tif" becomes "a.bmp". Outer
  // spaces go, and an empty name stays empty instead of becoming ".gif".
  for (const auto& c : cases)
    EXPECT_EQ(CompleteImageName(QLatin1String(c.typed), QLatin1String(c.type)), QLatin1String(c.expected)) << c.typed;
  // The last three characters are swapped, not the whole extension: "pic.jpeg" loses "peg" and
  // gains "png".
  EXPECT_EQ(ChangeThreeLetterExtension(u"pic.jpeg"_s, u"png"_s), u"pic.jpng"_s);
}

TEST(PictureSave, TheFileTypeIsTheUpperCaseExtension) {
  const struct {
    const char* name;
    const char* type;
    const char* writable;
  } cases[] = {
      {"a.gif", "GIF", "GIF"},       {"x.gf", "BMP", ""},           {"picture", "", ""},
      {"photo.jpeg", "JPEG", "JPG"}, {"photo.JPG", "JPG", "JPG"},   {"scan.tiff", "TIFF", ""},
      {"logo.png", "PNG", "PNG"},    {"a.b/noext", "", ""},
  };
  for (const auto& c : cases) {
    // Neither result can stand in for the other: "x.gf" has the type BMP yet is not writable, and
    // "JPEG" is writable only under the name "JPG". A dot in a folder name, as in "a.b/noext",
    // starts no extension.
    EXPECT_EQ(GetImageFileType(QLatin1String(c.name)), QLatin1String(c.type)) << c.name;
    EXPECT_EQ(WritablePictureType(QLatin1String(c.name)), QLatin1String(c.writable)) << c.name;
  }
}

TEST(PictureSave, ConvertGraphicWritesABitmapBesideJpegGifAndPng) {
  QTemporaryDir tmp;
  QImage picture(12, 8, QImage::Format_RGB32);
  picture.fill(QColor(0, 102, 204));
  ASSERT_TRUE(picture.save(tmp.filePath("logo.png")));
  ASSERT_TRUE(picture.save(tmp.filePath("photo.jpeg"), "JPG", 95));
  ASSERT_TRUE(SavePictureAs(tmp.filePath("logo.png"), nullptr, tmp.filePath("anim.gif")));
  // A picture of another type is left alone, whatever it holds.
  ASSERT_TRUE(picture.save(tmp.filePath("scan.tif"), "PNG"));
  const struct {
    const char* file;
    const char* bitmap;
    bool written;
  } cases[] = {{"logo.png", "logo.bmp", true},
               {"photo.jpeg", "photo.jbmp", true},
               {"anim.gif", "anim.bmp", true},
               {"scan.tif", "scan.bmp", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The bitmap's name comes back even when nothing is written, as for "scan.tif", so a caller
    // has to look for the file itself. "photo.jbmp" again comes from swapping three letters.
    EXPECT_EQ(ConvertGraphic(tmp.path(), QLatin1String(c.file)), QLatin1String(c.bitmap));
    const QString bitmap = tmp.filePath(QLatin1String(c.bitmap));
    ASSERT_EQ(QFileInfo::exists(bitmap), c.written);
    if (!c.written) continue;
    QImageReader reader(bitmap);
    // The format must come from the bytes, because the suffix "jbmp" names no format.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(12, 8));
    EXPECT_NEAR(back.pixelColor(3, 3).blue(), 204, 12);
  }
  EXPECT_EQ(ConvertGraphic(tmp.path(), u"missing.png"_s), u"missing.bmp"_s);
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("missing.bmp")));
}

// Saved GIFs take the 216 web colours, also when the picture has few colours of its own.
TEST(PictureSave, AGifIsWrittenInTheWebPalette) {
  QTemporaryDir tmp;
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 30));
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 16; ++y) picture.setPixelColor(x, y, QColor(10, 140, 90));
  ASSERT_TRUE(picture.save(tmp.filePath("two.png")));
  ASSERT_TRUE(SavePictureAs(tmp.filePath("two.png"), nullptr, tmp.filePath("two.gif")));
  const QImage back(tmp.filePath("two.gif"));
  ASSERT_FALSE(back.isNull());
  // Each channel moves to the nearest multiple of 51: 200 to 204, 30 to 51, 10 to 0, 140 to 153
  // and 90 to 102.
  EXPECT_EQ(back.pixelColor(12, 4), QColor(204, 51, 51));
  EXPECT_EQ(back.pixelColor(2, 4), QColor(0, 153, 102));
  for (const QRgb rgb : back.colorTable())
    for (const int channel : {qRed(rgb), qGreen(rgb), qBlue(rgb)}) EXPECT_EQ(channel % 51, 0) << std::hex << rgb;
}

TEST(PictureSave, EveryTypeConvertsIntoEveryOther) {
  QTemporaryDir tmp;
  QImage picture(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) picture.setPixelColor(x, y, x < 20 ? QColor(200, 30, 30) : QColor(30, 30, 200));
  const QStringList types = {u"bmp"_s, u"gif"_s, u"jpg"_s, u"png"_s};
  // Sources of every type; Qt writes no GIF, so the GIF source comes from the converter itself.
  ASSERT_TRUE(picture.save(tmp.filePath("src.bmp")));
  ASSERT_TRUE(picture.save(tmp.filePath("src.png")));
  ASSERT_TRUE(picture.save(tmp.filePath("src.jpg"), "JPG", 95));
  ASSERT_TRUE(SavePictureAs(tmp.filePath("src.png"), nullptr, tmp.filePath("src.gif")));
  for (const QString& from : types)
    for (const QString& to : types) {
      SCOPED_TRACE((from + u" to "_s + to).toStdString());
      const QString target = tmp.filePath(u"out-"_s + from + u'.' + to);
      QString error;
      ASSERT_TRUE(SavePictureAs(tmp.filePath(u"src."_s + from), nullptr, target, &error)) << error.toStdString();
      QImageReader reader(target);
      EXPECT_EQ(reader.format(), to == u"jpg"_s ? QByteArray("jpeg") : to.toLatin1());
      const QImage back = reader.read();
      ASSERT_EQ(back.size(), QSize(40, 30));
      // Both samples lie well away from the edge at x = 20, where JPEG may mix the colours; the
      // tolerance also covers the GIF palette's step from 200 to 204.
      EXPECT_NEAR(back.pixelColor(5, 5).red(), 200, 40);
      EXPECT_NEAR(back.pixelColor(35, 5).blue(), 200, 40);
      if (from == to) {
        // Equal pixels would not be enough here: encoding a JPEG again could change its bytes and
        // lose quality.
        QFile a(tmp.filePath(u"src."_s + from)), b(target);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << "the same type is copied as it is";
      }
    }
}

TEST(PictureSave, AShownPictureIsWrittenInsteadOfTheFileAndFailuresLeaveTheTarget) {
  QTemporaryDir tmp;
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(tmp.filePath("a.png")));
  // Three times the file's size, so the size of the GIF tells which of the two sources was
  // written.
  const QImage shown = picture.scaled(60, 30);
  ASSERT_TRUE(SavePictureAs(tmp.filePath("a.png"), &shown, tmp.filePath("b.gif")));
  EXPECT_EQ(QImage(tmp.filePath("b.gif")).size(), QSize(60, 30));

  QFile keep(tmp.filePath("keep.png"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  // These bytes are no picture, so even a partial write to the target would show in the comparison
  // below.
  keep.write("old");
  keep.close();
  QString error;
  EXPECT_FALSE(SavePictureAs(tmp.filePath("missing.bmp"), nullptr, tmp.filePath("keep.png"), &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
  EXPECT_EQ(keep.readAll(), QByteArray("old"));
  // The source is readable this time; the save is refused because of the target's type alone.
  EXPECT_FALSE(SavePictureAs(tmp.filePath("a.png"), nullptr, tmp.filePath("a.tif")));
}

}  // namespace
}  // namespace zeruzi
