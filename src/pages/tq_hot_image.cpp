// tq_hot_image.cpp
//
// Stored form, painting, hotspot cursor and picture reload of the page image.
// The property order and the written-when rules are what older pages hold,
// so a page saved here reads back in any version that reads them.
#include "pages/tq_hot_image.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace zeruzi {

using rv::TStoredType;
using rv::TStoredValue;

namespace {

// Turns a page image into stored properties and back, paints it, picks the cursor over its
// hotspots and reloads its picture from the images folder. WriteProperties and ReadProperty are a
// pair: what one leaves out, the other leaves at the member's default. ReloadHotImage runs
// LoadHotImagePicture and settles size and FileMissing, which Paint then uses to choose between
// picture and placeholder. The time stored in ModifiedDateTime ties a save to the next reload,
// where it shows whether the file has changed since.
qint64 IntOf(const TStoredValue& v) {
  // The cast drops the fraction, so a stored 2.9 reads as 2.
  if (v.Type == TStoredType::Double) return qint64(v.Double);
  if (v.Type == TStoredType::Bool) return v.Bool ? 1 : 0;
  return v.Int;
}

}  // namespace

TtqHotImage::TtqHotImage() { Color = rv::clWhite; }

// Appends to out without clearing it. Values at their default are mostly skipped, so changing a
// member's default in the class would change what pages lacking that property load as.
void TtqHotImage::WriteProperties(rv::TStoredProperties& out) const {
  auto add = [&out](const char* name, TStoredValue value) { out.push_back({QString::fromLatin1(name), std::move(value)}); };
  auto addText = [&add](const char* name, const QString& text) {
    // An empty text leaves no entry at all; on reading, the member simply stays empty.
    if (!text.isEmpty()) add(name, TStoredValue::FromString(text));
  };
  if (Tag != 0) add("Tag", TStoredValue::FromInt(Tag));
  add("Left", TStoredValue::FromInt(Left));
  add("Top", TStoredValue::FromInt(Top));
  add("Width", TStoredValue::FromInt(Width));
  add("Height", TStoredValue::FromInt(Height));
  // The name is written rather than the resolved Cursor shape, so the identifier that was read
  // goes back unchanged.
  if (CursorName != QLatin1String("crDefault")) add("Cursor", TStoredValue::FromIdent(CursorName));
  addText("Hint", Hint);
  if (HelpContext != 0) add("HelpContext", TStoredValue::FromInt(HelpContext));
  if (AutoSize) add("AutoSize", TStoredValue::FromBool(true));
  if (Center) add("Center", TStoredValue::FromBool(true));
  // Properties of the base class this one does not model, kept in their place.
  out.insert(out.end(), Extra.begin(), Extra.end());
  if (!Picture.IsEmpty()) add("Picture.Data", TStoredValue::FromBinary(Picture.ClassName, Picture.Data));
  if (Proportional) add("Proportional", TStoredValue::FromBool(true));
  if (ShowHint) add("ShowHint", TStoredValue::FromBool(true));
  if (Stretch) add("Stretch", TStoredValue::FromBool(true));
  if (Transparent) add("Transparent", TStoredValue::FromBool(true));
  // Visible is the reverse of the other flags: only false is written, so a missing entry stands
  // for a visible image.
  if (!Visible) add("Visible", TStoredValue::FromBool(false));
  addText("ImageName", ImageName);
  addText("ImageType", ImageType);
  add("ActualWidth", TStoredValue::FromInt(ActualWidth));
  add("ActualHeight", TStoredValue::FromInt(ActualHeight));
  add("TotalHotspots", TStoredValue::FromInt(TotalHotspots));
  add("HtmlAlignment", TStoredValue::FromInt(HtmlAlignment));
  add("BorderThickness", TStoredValue::FromInt(BorderThickness));
  add("HSpacing", TStoredValue::FromInt(HSpacing));
  add("VSpacing", TStoredValue::FromInt(VSpacing));
  addText("HtmlAltRes", HtmlAltRes);
  addText("HtmlAltText", HtmlAltText);
  addText("Url", Url);
  addText("Target", Target);
  addText("HtmlEvent", HtmlEvent);
  addText("HtmlStyle", HtmlStyle);
  add("WinHelpAlignment", TStoredValue::FromInt(WinHelpAlignment));
  // Zero means no time was recorded, and leaving it out keeps that meaning after a reload.
  if (ModifiedDateTime != 0) add("ModifiedDateTime", TStoredValue::FromDouble(ModifiedDateTime));
  add("HotSpotCursor", TStoredValue::FromIdent(HotSpotCursor));
  std::vector<rv::TStoredProperties> items;
  // Collection order is kept, and an image without hotspots still writes an empty collection.
  for (int i = 0; i < FHotSpots.Count(); ++i) items.push_back(HotSpotToStored(*FHotSpots.Items(i), true));
  add("HotSpots", TStoredValue::FromCollection(std::move(items)));
}

// Takes one property at a time. The type checks are part of the conditions, so a known name with
// an unexpected type, such as ImageName holding a number, falls through to the base class instead
// of being converted. Position, size, Hint, HelpContext and Visible also go there, as no branch
// here names them.
void TtqHotImage::ReadProperty(const QString& name, const TStoredValue& value) {
  const bool text = value.Type == TStoredType::String;
  auto is = [&name](const char* n) { return name == QLatin1String(n); };
  if (is("Tag")) Tag = int(IntOf(value));
  else if (is("Cursor") && value.Type == TStoredType::Ident) {
    CursorName = value.String;
    // Name and shape are set together: CursorName is what gets saved, Cursor is the resolved form.
    Cursor = rv::IdentToCursor(value.String);
  } else if (is("AutoSize")) AutoSize = IntOf(value) != 0;
  else if (is("Center")) Center = IntOf(value) != 0;
  else if (is("Picture.Data") && value.Type == TStoredType::Binary) {
    // Class name and bytes belong together, as WriteProperties passes both on when it stores the
    // picture.
    Picture.ClassName = value.String;
    Picture.Data = value.Bytes;
  } else if (is("Proportional")) Proportional = IntOf(value) != 0;
  else if (is("ShowHint")) ShowHint = IntOf(value) != 0;
  else if (is("Stretch")) Stretch = IntOf(value) != 0;
  else if (is("Transparent")) Transparent = IntOf(value) != 0;
  else if (is("ImageName") && text) ImageName = value.String;
  else if (is("ImageType") && text) ImageType = value.String;
  else if (is("ActualWidth")) ActualWidth = int(IntOf(value));
  else if (is("ActualHeight")) ActualHeight = int(IntOf(value));
  else if (is("TotalHotspots")) TotalHotspots = int(IntOf(value));
  else if (is("HtmlAlignment")) HtmlAlignment = int(IntOf(value));
  else if (is("BorderThickness")) BorderThickness = int(IntOf(value));
  else if (is("HSpacing")) HSpacing = int(IntOf(value));
  else if (is("VSpacing")) VSpacing = int(IntOf(value));
  else if (is("HtmlAltRes") && text) HtmlAltRes = value.String;
  else if (is("HtmlAltText") && text) HtmlAltText = value.String;
  else if (is("Url") && text) Url = value.String;
  else if (is("Target") && text) Target = value.String;
  else if (is("HtmlEvent") && text) HtmlEvent = value.String;
  else if (is("HtmlStyle") && text) HtmlStyle = value.String;
  else if (is("WinHelpAlignment")) WinHelpAlignment = int(IntOf(value));
  else if (is("ModifiedDateTime")) ModifiedDateTime = value.Type == TStoredType::Double ? value.Double : double(IntOf(value));
  else if (is("HotSpotCursor") && value.Type == TStoredType::Ident) HotSpotCursor = value.String;
  else if (is("HotSpots") && value.Type == TStoredType::Collection) {
    // Clearing first makes the stored collection replace the present hotspots; otherwise reading
    // into an image already in use would append to them.
    FHotSpots.Clear();
    // Loading is raised only while the stored items are being filled in, and must be lowered again
    // afterwards.
    FHotSpots.Loading = true;
    for (const auto& item : value.Collection) HotSpotFromStored(*FHotSpots.Add(), item);
    FHotSpots.Loading = false;
  } else if (is("Caption") || is("Color")) {
    // An image control has neither; keep what an older writer put there.
    Extra.push_back({name, value});
  } else {
    TRVControl::ReadProperty(name, value);
  }
}

void TtqHotImage::Paint(QPainter& p, const QRect& r) const {
  // A missing file hides even a picture still held in memory, because a failed reload does not
  // clear Picture.
  const QImage image = FileMissing ? QImage() : Picture.Image();
  if (image.isNull()) {
    p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
    p.setPen(Qt::darkGray);
    // A Qt outline extends one pixel past the rectangle's right and bottom, so the shrink keeps
    // the frame inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // At 8 pixels or less the inset of 4 on each side would leave no room for the file name.
    if (FileMissing && r.width() > 8 && r.height() > 8) {
      // The author sees which file is missing.
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomLeft());
      p.drawText(r.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWrapAnywhere, ImageName);
    }
    return;
  }
  if (Stretch) {
    QRect target = r;
    if (Proportional) {
      // Fits the whole picture into r: a 200x100 image in a 100x100 area becomes 100x50. It sits
      // at the top left, or 25 pixels lower when Center is set.
      const QSize size = image.size().scaled(r.size(), Qt::KeepAspectRatio);
      target = QRect(r.topLeft(), size);
      if (Center) target.moveCenter(r.center());
    }
    p.drawImage(target, image);
  } else {
    // Without Stretch the picture keeps its own pixel size, whatever the size of r.
    QRect target(r.topLeft(), image.size());
    if (Center) target.moveCenter(r.center());
    p.drawImage(target.topLeft(), image);
  }
}

// The point is relative to the image's top left corner. Both edges count as inside, so with Width
// 100 an x from 0 to 100 is tested against the hotspots.
QString TtqHotImage::HotSpotCursorAt(QPoint point) const {
  if (point.x() >= 0 && point.x() <= Width && point.y() >= 0 && point.y() <= Height) {
    for (int i = 0; i < FHotSpots.Count(); ++i)
      if (FHotSpots.Items(i)->HitTest(point.x(), point.y()) != 0) return HotSpotCursor;
  }
  return QStringLiteral("crArrow");
}

Qt::CursorShape TtqHotImage::CursorAt(QPoint point) const { return rv::IdentToCursor(HotSpotCursorAt(point)); }

double DateTimeToDayNumber(const QDateTime& when) {
  static const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0));
  // Milliseconds divided by those of one day: 36 hours after day zero gives 129600000 / 86400000 =
  // 1.5.
  return double(dayZero.msecsTo(when.toLocalTime())) / 86400000.0;
}

bool LoadHotImagePicture(TtqHotImage& image, const QString& imagesFolder) {
  if (image.ImageName.isEmpty()) return false;
  // Any folder part of ImageName is dropped, so "sub/a.png" is looked up as "a.png" directly in
  // imagesFolder.
  const QString path = QDir(imagesFolder).filePath(QFileInfo(image.ImageName).fileName());
  // Loading into a local first means a failure leaves the picture, sizes and time of the image as
  // they were.
  rv::TRVGraphic graphic;
  if (!graphic.LoadFromFile(path) || graphic.Image().isNull()) return false;
  image.Picture = graphic;
  image.ActualWidth = graphic.Width();
  image.ActualHeight = graphic.Height();
  image.ModifiedDateTime = DateTimeToDayNumber(QFileInfo(path).lastModified());
  return true;
}

}  // namespace zeruzi

namespace zeruzi {

THotImageReload ReloadHotImage(TtqHotImage& image, const QString& imagesFolder) {
  image.AutoSize = false;
  image.Proportional = false;
  image.Stretch = true;
  // Must be read before the load, which overwrites ModifiedDateTime; afterwards there would be no
  // old time to compare.
  const double storedTime = image.ModifiedDateTime;
  const int storedWidth = image.Width, storedHeight = image.Height;
  if (!LoadHotImagePicture(image, imagesFolder)) {
    // Size and stored time stay untouched here, so once the file is back a later reload can still
    // compare times.
    image.FileMissing = true;
    return THotImageReload::Missing;
  }
  image.FileMissing = false;
  // A resized image with a zero or negative side counts as not resized and gets the natural size,
  // so it cannot stay invisible.
  const bool resized = image.HelpContext != 0 && storedWidth > 0 && storedHeight > 0;
  if (!resized) {
    image.Width = image.ActualWidth;
    image.Height = image.ActualHeight;
  }
  // A page that recorded no time (a new or shipped page) has nothing to compare.
  if (storedTime == 0) return THotImageReload::Loaded;
  // The stored time is a day fraction: a second's difference is a change, rounding is not.
  constexpr double kSecond = 1.0 / 86400.0;
  // The absolute difference also catches a file replaced by an older one. Two seconds apart counts
  // as changed, 0.4 seconds does not.
  return std::abs(image.ModifiedDateTime - storedTime) > kSecond ? THotImageReload::ChangedOnDisk
                                                                  : THotImageReload::Loaded;
}

}  // namespace zeruzi
