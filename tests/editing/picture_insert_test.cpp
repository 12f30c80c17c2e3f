// picture_insert_test.cpp
//
// A chosen picture reaches the images folder without ever replacing a file a
// page may show: copied with its time, used as it lies when it is already
// there (or an identical file is), copied under a free name only when the
// author accepts it, and nothing at all when the author declines. The page
// image made for it names the file and knows its size and type.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "editing/picture_insert.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Checks how a chosen picture gets into an images folder and how a page image is made from it.
// Small one-colour pictures are written below a temporary folder, the functions under test are run
// on them, and the outcome, the file names and the bytes on disk are compared. Different colours
// stand for different pictures under the same name. The question put to the author is played by a
// function that records the offered name and returns a fixed answer.
QString MakePicture(const QString& path, QColor colour, QSize size = {24, 16}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QDir().mkpath(QFileInfo(path).absolutePath());
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path;
}

// A file that can't be opened gives an empty array, just as an empty file does.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Googletest makes a new fixture for each test, so no test sees another's files, and the folder is
// removed with it. Images() only builds a path: a test that needs the folder has to create it.
class PictureInsertTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
  QString Path(const QString& relative) const { return tmp.path() + u'/' + relative; }
  QString Images() const { return Path(u"project/Images"_s); }
  QTemporaryDir tmp;
};

TEST_F(PictureInsertTest, FreeNamesCountOnFromTheNameTheFileHas) {
  QDir().mkpath(Images());
  EXPECT_EQ(FreePictureName(Images(), u"logo.png"_s), u"logo.png"_s);
  MakePicture(Images() + u"/logo.png"_s, Qt::red);
  MakePicture(Images() + u"/logo1.png"_s, Qt::red);
  // With logo.png and logo1.png both taken, the count goes on to 2.
  EXPECT_EQ(FreePictureName(Images(), u"logo.png"_s), u"logo2.png"_s);
  MakePicture(Images() + u"/my.pic.png"_s, Qt::red);
  // The number goes before the last dot, so the earlier dot stays part of the name.
  EXPECT_EQ(FreePictureName(Images(), u"my.pic.png"_s), u"my.pic1.png"_s);
}

TEST_F(PictureInsertTest, ACopyKeepsTheTimeAndNeverReplacesAFile) {
  const QString source = MakePicture(Path(u"elsewhere/photo.png"_s), Qt::blue);
  // A date long past can't be mistaken for the time of the copy, and whole seconds survive on file
  // systems that keep no finer time.
  const QDateTime old(QDate(2019, 5, 4), QTime(3, 2, 1));
  {
    // The time can be set only on an open file, and the block closes it again before the copy is
    // made.
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  QDir().mkpath(Images());
  const QString target = Images() + u"/photo.png"_s;
  ASSERT_TRUE(CopyFileKeepingTime(source, target));
  EXPECT_EQ(Bytes(target), Bytes(source));
  EXPECT_EQ(QFileInfo(target).lastModified(), old);

  // A picture of another colour has other bytes, so a replaced target would be noticed in the
  // comparison below.
  const QString other = MakePicture(Path(u"elsewhere/other.png"_s), Qt::green);
  const QByteArray before = Bytes(target);
  EXPECT_FALSE(CopyFileKeepingTime(other, target)) << "an existing file is never replaced";
  EXPECT_EQ(Bytes(target), before);
  EXPECT_FALSE(CopyFileKeepingTime(Path(u"elsewhere/missing.png"_s), Images() + u"/missing.png"_s));
  EXPECT_FALSE(QFileInfo::exists(Images() + u"/missing.png"_s)) << "no partial file left";
}

// Each case: what already lies in the images folder under the chosen name,
// the author's answer to the free-name question, and what must follow.
TEST_F(PictureInsertTest, OutcomesByWhatTheImagesFolderHolds) {
  // The kinds differ in where the source lies and what bytes share its name: no such file, the
  // source itself, a separate but equal file, or a file with other content.
  enum class There { Nothing, TheChosenFile, SameBytes, OtherPicture };
  struct Case {
    const char* name;
    There there;
    bool accept;
    TPictureIntoFolder::TOutcome outcome;
    const char* targetName;  // "" when nothing is inserted
    bool asked;
  };
  const Case cases[] = {
      {"new file", There::Nothing, false, TPictureIntoFolder::Copied, "pic.png", false},
      {"already in the folder", There::TheChosenFile, false, TPictureIntoFolder::AlreadyThere, "pic.png", false},
      {"identical file there", There::SameBytes, false, TPictureIntoFolder::SameFileThere, "pic.png", false},
      {"other picture, accepted", There::OtherPicture, true, TPictureIntoFolder::CopiedUnderNewName, "pic1.png", true},
      {"other picture, declined", There::OtherPicture, false, TPictureIntoFolder::Declined, "", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is raised here and reused for the source path, so each case has folders of its
    // own and the file count at the end isn't disturbed by earlier cases.
    const QString images = Path(u"case%1/Images"_s.arg(++n));
    QDir().mkpath(images);
    QString source = MakePicture(Path(u"case%1/from/pic.png"_s.arg(n)), Qt::blue);
    QByteArray otherBytes;
    // Here the source itself is moved into the images folder; the picture made under "from" plays
    // no further part.
    if (c.there == There::TheChosenFile) source = MakePicture(images + u"/pic.png"_s, Qt::blue);
    // A file copy ensures equal bytes without relying on the picture writer giving the same output
    // twice.
    if (c.there == There::SameBytes) QFile::copy(source, images + u"/pic.png"_s);
    if (c.there == There::OtherPicture) otherBytes = Bytes(MakePicture(images + u"/pic.png"_s, Qt::red));
    // Stays empty unless the question is asked, so it tells both whether it was asked and which
    // name was offered.
    QString offered;
    const TPictureIntoFolder result = BringPictureIntoFolder(source, images, [&](const QString& freeName) {
      offered = freeName;
      return c.accept;
    });
    EXPECT_EQ(result.Outcome, c.outcome);
    EXPECT_EQ(!offered.isEmpty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(offered, u"pic1.png"_s);
    }
    // Tests the first character, which is the closing zero when the expected name is "".
    if (*c.targetName) {
      EXPECT_EQ(QFileInfo(result.Target).fileName(), QString::fromLatin1(c.targetName));
      EXPECT_EQ(QFileInfo(result.Target).absolutePath(), QFileInfo(images).absoluteFilePath());
      EXPECT_EQ(Bytes(result.Target), Bytes(source));
    } else {
      EXPECT_TRUE(result.Target.isEmpty());
      EXPECT_FALSE(result.Inserts());
    }
    // The bytes were kept only in the cases with another picture, so this check is passed over in
    // the rest.
    if (!otherBytes.isEmpty()) {
      EXPECT_EQ(Bytes(images + u"/pic.png"_s), otherBytes) << "the other picture stays";
    }
    // Each case ends with one file, except the accepted one, where pic.png and pic1.png lie side
    // by side. When the author declines, the one file is the picture that was there before.
    EXPECT_EQ(QDir(images).entryList(QDir::Files).size(), c.outcome == TPictureIntoFolder::CopiedUnderNewName ? 2 : 1);
  }
}

TEST_F(PictureInsertTest, AMissingSourceFailsAndCopiesNothing) {
  // The images folder hasn't been created and no answer function is given, so the failure has to
  // come from the missing source without a question.
  const TPictureIntoFolder result = BringPictureIntoFolder(Path(u"nowhere.png"_s), Images(), {});
  EXPECT_EQ(result.Outcome, TPictureIntoFolder::Failed);
  EXPECT_FALSE(result.Error.isEmpty());
}

// The page size, the actual size and the loaded picture must each be 30 x 20. Only the BMP is
// expected to be opaque. For "d.jpeg" the expected type is "peg", the last three characters of the
// name, so code that reads the type can't count on "jpeg" there.
TEST_F(PictureInsertTest, ThePageImageNamesTheFileAtItsNaturalSizeAndBitmapsAreOpaque) {
  struct Case {
    const char* file;
    const char* type;
    bool transparent;
  };
  // Qt writes no GIF: a 30 x 20 GIF as bytes.
  const QByteArray gif = QByteArray::fromHex(
      "4749463839611e001400f0000020808000000021f90400000000002c000000001e001400000217848fa9cbed0fa39cb4da8bb3debcfb"
      "0f86e24896665200003b");
  QDir().mkpath(Images());
  QFile gifFile(Images() + u"/c.gif"_s);
  ASSERT_TRUE(gifFile.open(QIODevice::WriteOnly));
  gifFile.write(gif);
  // Closing writes out what is still buffered, so the file is complete before the page image is
  // made from it.
  gifFile.close();
  for (const Case& c : {Case{"a.png", "png", true}, Case{"b.bmp", "bmp", false}, Case{"c.gif", "gif", true},
                        Case{"d.jpeg", "peg", true}}) {
    SCOPED_TRACE(c.file);
    const bool isGif = QLatin1String(c.file) == QLatin1String("c.gif");
    const QSize size(30, 20);
    const QString path = isGif ? gifFile.fileName()
                               : MakePicture(Images() + u'/' + QLatin1String(c.file), Qt::darkCyan, size);
    const std::unique_ptr<TtqHotImage> image = MakePageImage(path, u"hint"_s);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImageName, QLatin1String(c.file));
    EXPECT_EQ(image->ImageType, QLatin1String(c.type));
    EXPECT_EQ(image->Transparent, c.transparent);
    EXPECT_EQ(QSize(image->ActualWidth, image->ActualHeight), size);
    EXPECT_EQ(QSize(image->Width, image->Height), size);
    EXPECT_EQ(image->Picture.Image().size(), size);
    EXPECT_EQ(image->Hint, u"hint"_s);
  }
  // The extension promises a PNG but the content can't be read as a picture, so the result is null
  // rather than an image without a picture.
  QFile broken(Images() + u"/broken.png"_s);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  EXPECT_EQ(MakePageImage(broken.fileName(), {}), nullptr);
}

TEST_F(PictureInsertTest, OnlyBitmapGifJpegAndPngAreInserted) {
  // The test goes by the extension in either letter case, and no such files exist here. "png"
  // without a dot is a bare name and is refused like "a".
  for (const char* yes : {"a.bmp", "a.GIF", "a.jpg", "a.jpeg", "a.png"}) EXPECT_TRUE(IsInsertablePictureType(QLatin1String(yes))) << yes;
  for (const char* no : {"a.shg", "a.wmf", "a.txt", "a", "png"}) EXPECT_FALSE(IsInsertablePictureType(QLatin1String(no))) << no;
}

}  // namespace
}  // namespace zeruzi
