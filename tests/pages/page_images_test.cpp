// page_images_test.cpp
//
// Pictures becoming page images: pasted pictures written as new JPEG files
// beside an existing image.jpg and shown at their displayed sizes, a picture
// naming a file already there left alone, imported pictures copied in by name
// or by the importer's list, and a file that is no picture never copied.
#include "pages/page_images.h"

#include "app/diagnostic_log.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// The tests lean on the pixel size passed here: AddPicture asks for 30 by 20, and a pasted picture
// without a displayed size is later expected to give a page image 30 wide.
rv::TRVGraphic Bitmap(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return rv::TRVGraphic::FromImage(image, u"TBitmap"_s);
}

// Appends a picture to the end of the document and hands back its item, so a test can still set
// ImageFileName before the pass runs. The document keeps ownership. A displayWidth of 0 leaves
// both display sizes at 0; any other value sets the height to half of it, so 60 gives 60 by 30.
rv::TRVGraphicItemInfo* AddPicture(rv::TRichViewEdit& editor, const QString& name, int displayWidth = 0) {
  editor.RVData()->AddPicture(name, Bitmap(30, 20), 0, rv::rvvaBaseline);
  auto* item = dynamic_cast<rv::TRVGraphicItemInfo*>(editor.RVData()->GetItem(editor.RVData()->ItemCount() - 1));
  item->ImageWidth = displayWidth;
  item->ImageHeight = displayWidth ? displayWidth / 2 : 0;
  return item;
}

// Gives null both when the item holds no control and when its control is of another class. The
// tests use that null as proof that a picture was left as it was. The index must be a valid item
// number, and the pointer is borrowed from the item.
TtqHotImage* PageImageAt(rv::TRichViewEdit& editor, int i) {
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(editor.RVData()->GetItem(i));
  return item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
}

class PageImagesTest : public ::testing::Test {
 protected:
  // The folder has to exist before a pass runs, because the tests also put their own files into
  // it. The pass receives the address of files, so names it records can be read by the test after
  // the call.
  void SetUp() override {
    images = dir.filePath(u"Images"_s);
    QDir().mkpath(images);
    pass.ImagesFolder = images;
    pass.PageImageFiles = &files;
  }
  QTemporaryDir dir;
  QString images;
  QStringList files;
  TPageImagePass pass;
};

TEST_F(PageImagesTest, PastedPicturesBecomeNewJpegFiles) {
  // This file takes the name image.jpg, so the new files have to start at image1.jpg. Without it
  // the numbering after a clash would not be exercised.
  QImage existing(4, 4, QImage::Format_RGB32);
  existing.fill(Qt::black);
  ASSERT_TRUE(existing.save(QDir(images).filePath(u"image.jpg"_s)));
  rv::TRichViewEdit editor;
  // The text takes item 0, so the two pictures are items 1 and 2 in the checks below.
  editor.RVData()->AddNL(u"text"_s, 0, 0);
  AddPicture(editor, QString(), 60);
  AddPicture(editor, QString());
  EXPECT_EQ(SaveAllUnknownImages(*editor.RVData(), pass), 2);
  EXPECT_EQ(files, (QStringList{u"image1.jpg"_s, u"image2.jpg"_s}));
  ASSERT_NE(PageImageAt(editor, 1), nullptr);
  EXPECT_EQ(PageImageAt(editor, 1)->ImageName, u"image1.jpg"_s);
  // The first picture was given a displayed size of 60 by 30 over a bitmap of 30 by 20, and the
  // displayed size must win. The second has none and falls back to the width of its bitmap, 30.
  EXPECT_EQ(PageImageAt(editor, 1)->Width, 60);
  EXPECT_EQ(PageImageAt(editor, 1)->Height, 30);
  ASSERT_NE(PageImageAt(editor, 2), nullptr);
  EXPECT_EQ(PageImageAt(editor, 2)->Width, 30);
  EXPECT_TRUE(QFileInfo::exists(QDir(images).filePath(u"image2.jpg"_s)));
}

TEST_F(PageImagesTest, APictureNamingAnExistingFileStaysAPicture) {
  QImage existing(4, 4, QImage::Format_RGB32);
  ASSERT_TRUE(existing.save(QDir(images).filePath(u"known.png"_s)));
  rv::TRichViewEdit editor;
  AddPicture(editor, u"known.png"_s);
  // The count covers pictures turned into page images, not pictures met. PicturesFound is what
  // tells a document with pictures that needed no work from one without pictures.
  EXPECT_EQ(SaveAllUnknownImages(*editor.RVData(), pass), 0);
  EXPECT_TRUE(pass.PicturesFound);
  EXPECT_EQ(PageImageAt(editor, 0), nullptr);
}

TEST_F(PageImagesTest, ImportedPicturesAreCopiedInByNameOrByTheImportersList) {
  // A folder beside Images, so a picture found there has to be copied before a page can use it.
  const QString outside = dir.filePath(u"site"_s);
  QDir().mkpath(outside);
  for (const QString& name : {u"a.png"_s, u"b.png"_s, u"c.png"_s}) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(QDir(outside).filePath(name)));
  }
  // The name ends in .png but the content is plain text, so a pass that trusted the extension
  // would copy it and fail the checks on item 3.
  QFile notAPicture(QDir(outside).filePath(u"secret.png"_s));
  ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
  notAPicture.write("password=hunter2\n");
  notAPicture.close();
  // This picture already lies in the images folder; its page image must keep the name Inside.png,
  // with its capital.
  QImage inside(8, 8, QImage::Format_RGB32);
  ASSERT_TRUE(inside.save(QDir(images).filePath(u"Inside.png"_s)));

  rv::TRichViewEdit editor;
  AddPicture(editor, QString());                                                // nameless: 1st list name
  AddPicture(editor, QString())->ImageFileName = QDir(outside).filePath(u"c.png"_s);
  AddPicture(editor, QString());                                                // nameless: 2nd list name
  AddPicture(editor, QString())->ImageFileName = QDir(outside).filePath(u"secret.png"_s);
  AddPicture(editor, QString())->ImageFileName = QDir(images).filePath(u"Inside.png"_s);
  // The list starts with an empty entry, so the first usable name is at index 1. Item 0 takes
  // a.png from there. Item 1 brings its own file name and uses up no entry, which leaves b.png at
  // index 2 for item 2.
  QStringList names{QString(), QDir(outside).filePath(u"a.png"_s), QDir(outside).filePath(u"b.png"_s)};
  pass.ImportedNames = &names;

  // Of five pictures four are converted: a.png, c.png, b.png and Inside.png. The text file posing
  // as a picture is not counted and its item stays a picture.
  EXPECT_EQ(SaveAllImportedImages(*editor.RVData(), pass, true), 4);
  EXPECT_EQ(PageImageAt(editor, 0)->ImageName, u"a.png"_s);
  EXPECT_EQ(PageImageAt(editor, 1)->ImageName, u"c.png"_s);
  EXPECT_EQ(PageImageAt(editor, 2)->ImageName, u"b.png"_s);
  EXPECT_EQ(PageImageAt(editor, 3), nullptr);
  EXPECT_FALSE(QFileInfo::exists(QDir(images).filePath(u"secret.png"_s)));
  EXPECT_EQ(PageImageAt(editor, 4)->ImageName, u"Inside.png"_s);
  // A name that has been used is blanked in place, not removed, so the other entries keep their
  // positions and the same name is not handed out twice.
  EXPECT_TRUE(names.at(1).isEmpty());
  EXPECT_TRUE(names.at(2).isEmpty());
}

// A page image made from a file: a bitmap is not transparent while other
// pictures are, WinHelp centres it; a file that is not there gives no page
// image and a warning in the log. (Its hint is read in the window, where the
// program's texts are loaded.)
TEST_F(PageImagesTest, APageImageFromAFileHasItsTransparencyAndAlignment) {
  // The capitals in SCAN.BMP matter: the transparency rule has to recognise a bitmap whatever the
  // case of its extension.
  struct Case {
    const char* name;
    const char* file;
    bool transparent;
  } cases[] = {{"jpeg", "logo.jpg", true}, {"bitmap in capitals", "SCAN.BMP", false}, {"png", "shot.png", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QDir(images).filePath(QString::fromLatin1(c.file));
    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    // A null format lets Qt pick the encoder from the file name; for the bitmap the format is
    // named outright.
    ASSERT_TRUE(picture.save(path, QFileInfo(path).suffix().toUpper() == u"BMP"_s ? "BMP" : nullptr));
    rv::TRichViewEdit editor;
    AddPicture(editor, QString());
    // The last two arguments are zero in both calls of this test, and the item is addressed by its
    // index, 0, as the picture is the only one in the document.
    ASSERT_TRUE(ReplacePictureWithPageImage(*editor.RVData(), 0, path, 0, 0));
    TtqHotImage* image = PageImageAt(editor, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Transparent, c.transparent);
    EXPECT_EQ(image->WinHelpAlignment, 1);
  }
  const QString missing = QDir(images).filePath(u"gone.png"_s);
  rv::TRichViewEdit editor;
  AddPicture(editor, QString());
  QStringList log;
  // The log keeps a pointer to this local list, so the sink has to be taken off again before the
  // list goes out of scope. The check in between is an EXPECT, which carries on after a failure
  // and so lets the reset run.
  MainLog().SetMemorySink(&log);
  EXPECT_FALSE(ReplacePictureWithPageImage(*editor.RVData(), 0, missing, 0, 0));
  MainLog().SetMemorySink(nullptr);
  // A failed replacement leaves no page image behind at that index.
  EXPECT_EQ(PageImageAt(editor, 0), nullptr);
  EXPECT_TRUE(log.join(u'\n').contains(u"File does not exist: "_s + missing)) << log.join(u'\n').toStdString();
}

// A picture of an imported page that gives it an image map comes in with the
// map's areas as hotspots; one the page gives no map has none.
TEST_F(PageImagesTest, ImportedPicturesTakeTheImageMapOfTheirPage) {
  const QString site = dir.filePath(u"site"_s);
  QDir().mkpath(site);
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(Qt::yellow);
  ASSERT_TRUE(picture.save(QDir(site).filePath(u"map.png"_s)));
  ASSERT_TRUE(picture.save(QDir(site).filePath(u"plain.png"_s)));
  QFile page(QDir(site).filePath(u"page.htm"_s));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  // The page names plain.png first and map.png second, while the editor below holds them the other
  // way round. The map can therefore reach the right picture only by matching file names; matching
  // by position would give the hotspots to plain.png.
  page.write("<img src=\"plain.png\"><img src=\"map.png\" usemap=\"#m\"><map name=\"m\">"
             "<area coords=\"1,2,30,20\" href=\"intro.htm\"><area coords=\"30,20,59,39\" href=\"www.example.com\">"
             "</map>");
  page.close();
  rv::TRichViewEdit editor;
  AddPicture(editor, QString())->ImageFileName = QDir(site).filePath(u"map.png"_s);
  AddPicture(editor, QString())->ImageFileName = QDir(site).filePath(u"plain.png"_s);
  // The source page is what the pass reads the map from. No ImportedNames are set here, so both
  // pictures are found through their own ImageFileName.
  pass.ImportSourcePage = page.fileName();
  EXPECT_EQ(SaveAllImportedImages(*editor.RVData(), pass, false), 2);
  ASSERT_NE(PageImageAt(editor, 0), nullptr);
  // A reference into the page image, good only while the editor keeps that item.
  const THotSpots& spots = PageImageAt(editor, 0)->HotSpots();
  ASSERT_EQ(spots.Count(), 2);
  // The link to intro.htm yields the hint "intro", without its extension, while the web address in
  // the second area is expected as JumpType 3. The hotspots keep the order of the areas in the
  // page.
  EXPECT_EQ(spots.Items(0)->Hint, u"intro"_s);
  EXPECT_EQ(spots.Items(1)->JumpType, 3);
  EXPECT_EQ(PageImageAt(editor, 0)->TotalHotspots, 2);
  EXPECT_EQ(PageImageAt(editor, 1)->HotSpots().Count(), 0);
}

}  // namespace
}  // namespace zeruzi
