// page_image_export.cpp
//
// The picture is taken from the project's images folder, where the page's
// image names it; a page whose file has gone still shows its last picture,
// and that one is written instead.
#include "editing/page_image_export.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "pages/tq_hot_image.h"
#include "platform/sys/paths.h"

namespace zeruzi {

namespace {

// Writes a page image as an HTML element with a picture file beside it, or as an RTF group that
// holds the picture. PictureOf supplies decoded pictures: the file in the images folder if it
// loads, else the picture the image still holds, else a null one. PageImageHtml copies an existing
// file byte for byte and asks PictureOf only when there is none, while PageImageRtf needs the
// decoded picture each time.
QImage PictureOf(const TtqHotImage& image, const QString& imagesFolder) {
  if (IsSafeFileName(image.ImageName) && !imagesFolder.isEmpty()) {
    const QImage file(QDir(imagesFolder).filePath(image.ImageName));
    if (!file.isNull()) return file;
  }
  return image.Picture.IsEmpty() ? QImage() : image.Picture.Image();
}

QSize ShownSize(const TtqHotImage& image, const QImage& picture) {
  // Each side falls back by itself: width 200 and height 0 with a 400 by 300 picture give 200 by
  // 300.
  return QSize(image.Width > 0 ? image.Width : picture.width(), image.Height > 0 ? image.Height : picture.height());
}

}  // namespace

QString PageImageHtml(const TtqHotImage& image, const QString& imagesFolder, const QString& outputFolder,
                      QString* error) {
  const auto fail = [error](const QString& text) {
    if (error) *error = text;
    return QString();
  };
  // Checked before the name becomes part of the source and target paths.
  if (!IsSafeFileName(image.ImageName)) return fail(QStringLiteral("no plain picture file name: ") + image.ImageName);
  const QString targetFolder = QDir(outputFolder).filePath(QStringLiteral("Images"));
  if (!QDir().mkpath(targetFolder)) return fail(QStringLiteral("cannot make the folder ") + targetFolder);
  const QString source = imagesFolder.isEmpty() ? QString() : QDir(imagesFolder).filePath(image.ImageName);
  const QString target = QDir(targetFolder).filePath(image.ImageName);
  // A copied file is not decoded, so only the size set on the page is known here; if either side
  // is 0, the element gets no width and height.
  QSize size(image.Width, image.Height);
  if (!source.isEmpty() && QFileInfo(source).isFile()) {
    // When the output's Images folder is the project's own, both paths lead to one file, and
    // removing the target would delete the source. A target that does not exist yet has an empty
    // canonical path and so counts as different.
    if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
      // QFile::copy does not overwrite, so an older copy has to go first.
      QFile::remove(target);
      if (!QFile::copy(source, target)) return fail(QStringLiteral("cannot copy the picture to ") + target);
    }
  } else {
    // The empty folder makes PictureOf skip the file that was just found missing.
    const QImage picture = PictureOf(image, QString());
    if (picture.isNull()) return fail(QStringLiteral("no picture for ") + image.ImageName);
    // The picture format follows from the extension of the target name.
    if (!picture.save(target)) return fail(QStringLiteral("cannot write the picture ") + target);
    size = ShownSize(image, picture);
  }
  QString html = QStringLiteral("<img src=\"Images/") + image.ImageName.toHtmlEscaped() + u'"';
  if (size.width() > 0 && size.height() > 0)
    html += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height());
  html += QStringLiteral(" alt=\"") + image.HtmlAltText.toHtmlEscaped() + QStringLiteral("\">");
  return html;
}

QString PageImageRtf(const TtqHotImage& image, const QString& imagesFolder) {
  const QImage picture = PictureOf(image, imagesFolder);
  if (picture.isNull()) return {};
  // The group carries both sizes, the real pixels and the shown size in twips: a picture shown at
  // 100 by 50 gets the goals 1500 and 750.
  const QSize shown = ShownSize(image, picture);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Encoded anew whatever the source file was, because the group is marked as PNG.
  if (!picture.save(&buffer, "PNG")) return {};
  // Goal sizes are in twips: 15 to a pixel at 96 pixels to the inch.
  return QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4 ")
             .arg(picture.width())
             .arg(picture.height())
             .arg(shown.width() * 15)
             .arg(shown.height() * 15) +
         QString::fromLatin1(png.toHex()) + u'}';
}

}  // namespace zeruzi
