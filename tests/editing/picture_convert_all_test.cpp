// picture_convert_all_test.cpp
//
// Converting a document's PNG pictures to JPEG: body and table-cell images of
// a PNG file point at a JPEG written beside it and keep their page size; GIF,
// JPEG and missing files are left alone; an empty file's image is removed;
// an image is repointed only when its JPEG was written.
#include "editing/picture_convert_all.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "pages/tq_hot_image.h"
#include "platform/image/image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Places page images that name files of several sorts in a body and a table cell, runs the
// conversion to JPEG over them and checks what became of each. One helper makes an image with a
// page size of its own; the other gathers the images left in the document, in order, for
// comparison with the expected names. The picture files lie in a temporary folder, and the
// conversion gets that folder's path along with a function that makes hints.
std::unique_ptr<TtqHotImage> Image(const QString& name, int w = 40, int h = 30) {
  auto image = std::make_unique<TtqHotImage>();
  image->ImageName = name;
  image->Width = w;
  image->Height = h;
  image->HelpContext = 1;
  return image;
}

// Goes into table cells by calling itself on each cell, so images in nested tables are found too.
// A cell's images come at the place of their table in the body. The pointers are borrowed and hold
// only while the items stay in the document.
std::vector<TtqHotImage*> Images(rv::TCustomRVData& data) {
  std::vector<TtqHotImage*> out;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i)))
      if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) out.push_back(image);
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i)))
      for (rv::TRVTableCellData* cell : table->MainCells())
        for (TtqHotImage* inner : Images(*cell)) out.push_back(inner);
  }
  return out;
}

TEST(ConvertPngPicturesToJpeg, PngImagesInBodyAndCellsBecomeJpegsOthersStay) {
  QTemporaryDir dir;
  const QString images = dir.path();
  // At 80 x 60 the picture is twice the default page size of 40 x 30, so a mix-up of pixel size
  // and page size would show.
  QImage picture(80, 60, QImage::Format_ARGB32);
  picture.fill(QColor(200, 30, 30, 255));
  ASSERT_TRUE(picture.save(images + u"/logo.png"_s));
  ASSERT_TRUE(picture.save(images + u"/cell.png"_s));
  ASSERT_TRUE(image::SaveGif(picture, images + u"/anim.gif"_s, image::TGifPalette::Auto));
  ASSERT_TRUE(picture.save(images + u"/photo.jpg"_s, "JPG"));
  // Opening for writing creates a file of no bytes, and the temporary object closes it at the end
  // of the statement.
  QFile(images + u"/empty.png"_s).open(QIODevice::WriteOnly);
  // A name whose JPEG cannot be written: a folder stands where the JPEG would go.
  ASSERT_TRUE(picture.save(images + u"/blocked.png"_s));
  QDir().mkpath(images + u"/blocked.jpg"_s);

  rv::TRichViewEdit editor;
  rv::TCustomRVData& body = *editor.RVData();
  body.AddNL(u"text"_s, 0, 0);
  for (const char* name : {"logo.png", "anim.gif", "photo.jpg", "missing.png", "empty.png", "blocked.png"})
    body.AddControl(QString(), Image(QString::fromLatin1(name)), 0, rv::rvvaBaseline);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  table->Cells(0, 1)->AddControl(QString(), Image(u"cell.png"_s, 20, 15), 0, rv::rvvaBaseline);
  body.AddItem(std::move(table));

  const TJpegConversion result =
      ConvertPngPicturesToJpeg(body, images, [](const QString& name) { return u"hint "_s + name; });
  // The two converted are logo.png and cell.png, the one removed is empty.png and the one failed
  // is blocked.png. The GIF, the JPEG and the missing file enter none of these counts.
  EXPECT_EQ(result.Converted, 2);
  EXPECT_EQ(result.Removed, 1);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_TRUE(result.ReachedEnd);
  std::vector<QString> names;
  for (TtqHotImage* image : Images(body)) names.push_back(image->ImageName);
  // Seven images went in and six remain, because the one for empty.png is gone. The blocked one
  // still names its PNG, and the cell's image comes last, as its table was added last.
  EXPECT_EQ(names, (std::vector<QString>{u"logo.jpg"_s, u"anim.gif"_s, u"photo.jpg"_s, u"missing.png"_s,
                                         u"blocked.png"_s, u"cell.jpg"_s}));
  const std::vector<TtqHotImage*> after = Images(body);
  EXPECT_EQ(QSize(after[0]->Width, after[0]->Height), QSize(40, 30)) << "the page size stays";
  EXPECT_EQ(QSize(after[5]->Width, after[5]->Height), QSize(20, 15));
  // The hint function is given the new name, not the PNG's.
  EXPECT_EQ(after[0]->Hint, u"hint logo.jpg"_s);
  // The actual width is that of the picture in pixels, while the page width above stays 40.
  EXPECT_EQ(after[0]->ActualWidth, 80);
  QImageReader reader(images + u"/logo.jpg"_s);
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  // JPEG loses some detail, so the red value at the picture's centre may lie from 192 to 208.
  EXPECT_NEAR(reader.read().pixelColor(40, 30).red(), 200, 8);
  EXPECT_TRUE(QFileInfo::exists(images + u"/logo.png"_s)) << "the PNG stays";
  EXPECT_TRUE(QFileInfo::exists(images + u"/cell.jpg"_s));
}

}  // namespace
}  // namespace zeruzi
