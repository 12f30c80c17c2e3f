// support_files.cpp
//
// Pictures are drawn small and plain so they read on any page colour: a round
// button with a white arrow for browsing, a triangle or a boxed plus and minus
// for the state of an expandable paragraph.
#include "output/htmlhelp/support_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>

namespace zeruzi {

namespace {

// Searched from the top without regard to case. Both spellings of grey give the same colour, and
// the leading ff of each value makes it opaque.
const struct {
  const char* name;
  QRgb rgb;
} kColours[] = {{"Black", 0xff202020}, {"Blue", 0xff2a62c9}, {"Green", 0xff2e8b3a}, {"Red", 0xffc62828},
                {"Yellow", 0xffd4b000}, {"Orange", 0xffe67e00}, {"Gold", 0xffb8860b}, {"Grey", 0xff7a7a7a},
                {"Gray", 0xff7a7a7a}, {"PaleBlue", 0xff7fa7e0}};

// An empty name counts as found and gives the table's black. An unknown name returns false and
// leaves colour untouched, so callers must check the result before drawing.
bool ColourByName(const QString& name, QColor& colour) {
  if (name.isEmpty()) {
    colour = QColor::fromRgb(0xff202020);
    return true;
  }
  for (const auto& c : kColours) {
    if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
      colour = QColor::fromRgb(c.rgb);
      return true;
    }
  }
  return false;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A new QImage has undefined pixels, so the fill is needed to keep the area around the drawing
// see-through.
QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// The circle spans 1.5 to 20.5, centred on 11. The left arrow mirrors the right one about that
// centre: the tip at 15.5 moves to 6.5, the base at 8.5 to 13.5.
QByteArray BrowseButton(const QColor& colour, bool right) {
  QImage image = Canvas(22, 22);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour.darker(130), 1.0));
  p.setBrush(colour);
  p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
  QPolygonF arrow;
  if (right) arrow << QPointF(8.5, 6) << QPointF(15.5, 11) << QPointF(8.5, 16);
  else arrow << QPointF(13.5, 6) << QPointF(6.5, 11) << QPointF(13.5, 16);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(arrow);
  p.end();
  return Png(image);
}

// Any shape other than Square, the empty one included, is drawn as a triangle: pointing down when
// visible, right when hidden.
QByteArray ParagraphPicture(const QColor& colour, bool visible, const QString& shape) {
  const bool longArrow = shape.compare(QLatin1String("LongArrow"), Qt::CaseInsensitive) == 0;
  QImage image = Canvas(longArrow ? 18 : 13, 13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (shape.compare(QLatin1String("Square"), Qt::CaseInsensitive) == 0) {
    p.setPen(QPen(colour, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 10, 10));
    p.setPen(QPen(colour, 1.6));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    // The upright stroke turns the minus of an open paragraph into the plus of a closed one.
    if (!visible) p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPolygonF triangle;
    if (visible) triangle << QPointF(2, 4) << QPointF(11, 4) << QPointF(6.5, 10);
    else triangle << QPointF(4, 2) << QPointF(10, 6.5) << QPointF(4, 11);
    p.drawPolygon(triangle);
    // The shaft runs from x 10 to 17, which is why this shape gets a canvas 18 wide instead of 13.
    if (longArrow) p.drawRect(QRectF(10, 5.5, 7, 2));
  }
  p.end();
  return Png(image);
}

}  // namespace

// The match is exact, case included, and only a listed name is joined to the resource path. A
// resource that cannot be opened also gives an empty result.
QByteArray BuiltInSupportScript(const QString& name) {
  static const char* const kScripts[] = {"TQUtilities.js", "TQNonscroll.js", "TQHtmlPopups.js", "TQFlyoverPopups.js",
                                          "TQFlyoverPopupStyle.css"};
  for (const char* script : kScripts) {
    if (name == QLatin1String(script)) {
      QFile file(QStringLiteral(":/htmlhelp/") + name);
      if (file.open(QIODevice::ReadOnly)) return file.readAll();
    }
  }
  return {};
}

QByteArray DrawnSupportPicture(const QString& name) {
  const QString base = QFileInfo(name).completeBaseName();
  static const QRegularExpression browse(QStringLiteral("^Browse([A-Za-z]*)(Left|Right)$"));
  // Shape is tried before colour: "ParagraphHiddenArrowBlue" splits into Hidden, Arrow, Blue,
  // while "ParagraphHiddenRed" has an empty shape and the colour Red. Case matters here, so
  // "square" would be taken as a colour and rejected.
  static const QRegularExpression paragraph(
      QStringLiteral("^Paragraph(Hidden|Visible)(LongArrow|Arrow|Square)?([A-Za-z]*)$"));
  QColor colour;
  if (const auto m = browse.match(base); m.hasMatch()) {
    // "BrowseLeft" captures no colour and becomes blue here, because ColourByName would make it
    // black.
    if (!ColourByName(m.captured(1).isEmpty() ? QStringLiteral("Blue") : m.captured(1), colour)) return {};
    return BrowseButton(colour, m.captured(2) == QLatin1String("Right"));
  }
  if (const auto m = paragraph.match(base); m.hasMatch()) {
    if (!ColourByName(m.captured(3), colour)) return {};
    return ParagraphPicture(colour, m.captured(1) == QLatin1String("Visible"), m.captured(2));
  }
  return {};
}

// With neither shape nor colour in the name, DrawnSupportPicture draws this as a black triangle
// pointing right.
QString DefaultHiddenParagraphPicture() { return QStringLiteral("ParagraphHidden.png"); }
QString DefaultVisibleParagraphPicture() { return QStringLiteral("ParagraphVisible.png"); }

}  // namespace zeruzi
