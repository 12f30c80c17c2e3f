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
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "editing/picture_save.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

TEST(PictureSave, NamesAreCompletedForTheCheckedType) {
  const struct {
    const char* typed;
    const char* type;
    const char* expected;
  } cases[] = {
      {"photo2", "png", "photo2.png"},   {"photo2.tif", "jpg", "photo2.jpg"}, {"a.b.tif", "bmp", "a.bmp"},
      {"photo.gif", "png", "photo.gif"}, {"  spaced ", "gif", "spaced.gif"},  {"", "gif", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompleteImageName(QLatin1String(c.typed), QLatin1String(c.type)), QLatin1String(c.expected)) << c.typed;
  EXPECT_EQ(ChangeThreeLetterExtension(u"pic.jpeg"_s, u"png"_s), u"pic.jpng"_s);
  EXPECT_EQ(GetImageFileType(u"x.JPEG"_s), u"JPG"_s);
  EXPECT_EQ(GetImageFileType(u"x.tif"_s), QString());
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
      EXPECT_NEAR(back.pixelColor(5, 5).red(), 200, 40);
      EXPECT_NEAR(back.pixelColor(35, 5).blue(), 200, 40);
      if (from == to) {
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
  const QImage shown = picture.scaled(60, 30);
  ASSERT_TRUE(SavePictureAs(tmp.filePath("a.png"), &shown, tmp.filePath("b.gif")));
  EXPECT_EQ(QImage(tmp.filePath("b.gif")).size(), QSize(60, 30));

  QFile keep(tmp.filePath("keep.png"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("old");
  keep.close();
  QString error;
  EXPECT_FALSE(SavePictureAs(tmp.filePath("missing.bmp"), nullptr, tmp.filePath("keep.png"), &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
  EXPECT_EQ(keep.readAll(), QByteArray("old"));
  EXPECT_FALSE(SavePictureAs(tmp.filePath("a.png"), nullptr, tmp.filePath("a.tif")));
}

}  // namespace
}  // namespace zeruzi
