// picture_save.cpp
#include "editing/picture_save.h"

#include "platform/image/image.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zeruzi {

QString ChangeThreeLetterExtension(const QString& name, const QString& extension) {
  return name.left(name.size() - 3) + extension;
}

QString GetImageFileType(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == QLatin1String("bmp")) return QStringLiteral("BMP");
  if (suffix == QLatin1String("gif")) return QStringLiteral("GIF");
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return QStringLiteral("JPG");
  if (suffix == QLatin1String("png")) return QStringLiteral("PNG");
  return {};
}

QString CompleteImageName(const QString& typed, const QString& type) {
  QString name = typed.trimmed();
  if (name.isEmpty()) return {};
  if (!name.contains(QLatin1Char('.'))) return name + QLatin1Char('.') + type;
  if (GetImageFileType(name).isEmpty()) name = name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.') + type;
  return name;
}

bool SavePictureAs(const QString& source, const QImage* shown, const QString& target, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString type = GetImageFileType(target);
  if (type.isEmpty()) return fail(QStringLiteral("not a picture type: ") + target);
  if (!shown && GetImageFileType(source) == type) {
    // The same type: the file's own bytes, through a temporary file so a failure leaves target as it was.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + source);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size() || !out.commit())
      return fail(QStringLiteral("cannot write ") + target);
    return true;
  }
  QString reason;
  const QImage picture = shown ? *shown : image::LoadPicture(source, &reason);
  if (picture.isNull()) return fail(QStringLiteral("cannot read ") + source + QStringLiteral(": ") + reason);
  if (!image::SavePictureByType(picture, target)) return fail(QStringLiteral("cannot write ") + target);
  return true;
}

}  // namespace zeruzi
