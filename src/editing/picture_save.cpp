// picture_save.cpp
#include "editing/picture_save.h"

#include "app/diagnostic_log.h"
#include "platform/image/image.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zeruzi {

QString ChangeThreeLetterExtension(const QString& name, const QString& extension) {
  return name.left(name.size() - 3) + extension;
}

QString GetImageFileType(const QString& name) {
  if (name.size() <= 4) return QStringLiteral("BMP");
  // In "site.v2/map" the last dot stands before the slash, so the name has no extension and the
  // result is empty.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot inside a folder name is no extension.
  if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0 || name.indexOf(QLatin1Char('\\'), dot) >= 0) return {};
  return name.mid(dot + 1).toUpper();
}

QString WritablePictureType(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toUpper();
  if (suffix == QLatin1String("JPEG")) return QStringLiteral("JPG");
  for (const char* type : {"BMP", "GIF", "JPG", "PNG"})
    if (suffix == QLatin1String(type)) return suffix;
  return {};
}

// The bitmap name is worked out before anything can fail, so each path returns the same name
// whether or not a file was written.
QString ConvertGraphic(const QString& folder, const QString& fileName) {
  const QString bitmap = ChangeThreeLetterExtension(fileName, QStringLiteral("bmp"));
  try {
    const QString type = GetImageFileType(fileName);
    // A .jpeg is as much a JPEG as a .jpg: it gets its bitmap too.
    if (type != QLatin1String("JPG") && type != QLatin1String("JPEG") && type != QLatin1String("GIF") &&
        type != QLatin1String("PNG"))
      return bitmap;
    const QString source = folder + QLatin1Char('/') + fileName;
    QString error;
    const QImage picture = image::LoadPicture(source, &error);
    // The name ends in "bmp" but need not be ".bmp" (pic.jpeg gives pic.jbmp): the type is given.
    QSaveFile out(folder + QLatin1Char('/') + bitmap);
    // The steps run left to right and stop at the first failure. Without a commit the temporary
    // file is dropped, so a bitmap already under that name stays as it was.
    if (picture.isNull() || !out.open(QIODevice::WriteOnly) || !image::FlattenAlpha(picture).save(&out, "BMP") ||
        !out.commit())
      MainLog().LogError(QStringLiteral("ConvertGraphic exception: cannot convert ") + source +
                         (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    else
      MainLog().LogMessage(QStringLiteral("Converted ") + type + QStringLiteral("ToBmp: ") + source);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ConvertGraphic exception: ") + QString::fromUtf8(e.what()));
  }
  return bitmap;
}

QString CompleteImageName(const QString& typed, const QString& type) {
  QString name = typed.trimmed();
  if (name.isEmpty()) return {};
  if (!name.contains(QLatin1Char('.'))) return name + QLatin1Char('.') + type;
  // With type png, "photo.v2" becomes "photo.png", because "v2" is no writable type. A writable
  // extension the author typed wins over type: "photo.jpg" stays as it is.
  if (WritablePictureType(name).isEmpty()) name = name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.') + type;
  return name;
}

bool SavePictureAs(const QString& source, const QImage* shown, const QString& target, QString* error) {
  // Returns false so that each failure can be reported and left in one statement; the reason is
  // dropped when the caller passed no error string.
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString type = WritablePictureType(target);
  if (type.isEmpty()) return fail(QStringLiteral("not a picture type: ") + target);
  // A resized picture never takes this way, since the file's bytes would bring back the old size.
  if (!shown && WritablePictureType(source) == type) {
    // The same type: the file's own bytes, through a temporary file so a failure leaves target as it was.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + source);
    QSaveFile out(target);
    // The count written is checked against the source size before commit, so a short read or write
    // leaves target untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size() || !out.commit())
      return fail(QStringLiteral("cannot write ") + target);
    return true;
  }
  QString reason;
  // The reason is filled only by loading from the file; a null shown picture is reported with an
  // empty one.
  const QImage picture = shown ? *shown : image::LoadPicture(source, &reason);
  if (picture.isNull()) return fail(QStringLiteral("cannot read ") + source + QStringLiteral(": ") + reason);
  if (!image::SavePictureByType(picture, target)) return fail(QStringLiteral("cannot write ") + target);
  return true;
}

}  // namespace zeruzi
