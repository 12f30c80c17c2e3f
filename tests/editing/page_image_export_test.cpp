// page_image_export_test.cpp
//
// Page images in a page saved as HTML or RTF: the HTML's picture is copied
// into Images beside the page (or written from the picture the page shows
// when the file has gone), a name that is no plain file name is never
// copied, and the RTF carries the picture at its page size.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editing/page_image_export.h"
#include "pages/tq_hot_image.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

TEST(PageImageExport, HtmlCopiesThePictureBesideThePageAndRtfHoldsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString images = dir.filePath(u"images"_s), out = dir.filePath(u"out"_s);
  QDir().mkpath(images);
  QDir().mkpath(out);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(images + u"/pic.png"_s));

  TtqHotImage image;
  image.ImageName = u"pic.png"_s;
  image.Width = 20;
  image.Height = 10;
  image.HtmlAltText = u"A \"red\" box"_s;
  EXPECT_EQ(PageImageHtml(image, images, out),
            u"<img src=\"Images/pic.png\" width=\"20\" height=\"10\" alt=\"A &quot;red&quot; box\">"_s);
  EXPECT_EQ(QImage(out + u"/Images/pic.png"_s).size(), QSize(40, 20));
  const QString rtf = PageImageRtf(image, images);
  EXPECT_TRUE(rtf.startsWith(u"{\\pict\\pngblip\\picw40\\pich20\\picwgoal300\\pichgoal150 89504e47"_s)) << rtf.left(80).toStdString();

  struct Case {
    const char* name;
    QString imageName;
    bool written;
  } cases[] = {
      {"file gone: the picture shown is written", u"gone.png"_s, true},
      {"a path is never copied", u"../pic.png"_s, false},
      {"no name", QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TtqHotImage other;
    other.ImageName = c.imageName;
    other.Picture = rv::TRVGraphic::FromImage(picture, u"TPNGObject"_s);
    QString error;
    EXPECT_EQ(!PageImageHtml(other, images, out, &error).isEmpty(), c.written) << error.toStdString();
    EXPECT_EQ(error.isEmpty(), c.written);
  }
  EXPECT_FALSE(QImage(out + u"/Images/gone.png"_s).isNull());
}

}  // namespace
}  // namespace zeruzi
