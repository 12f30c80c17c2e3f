// shipped_pictures.cpp
//
// Drawing of the shipped pictures; GIF files are written by the program's own
// picture writer. The expandable-paragraph pictures are 13 pixels
// square (the long arrow 19 wide): the hidden state points right or offers to
// open, the visible state points down or offers to close.
#include "pageprops/shipped_pictures.h"

#include "platform/image/image.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>


namespace zeruzi {

namespace {

QColor Named(const QString& name) {
  static const std::pair<const char*, QRgb> kColours[] = {
      {"Black", 0xff1e1e1e}, {"Blue", 0xff2360c8}, {"Green", 0xff27883a}, {"Red", 0xffc8302a},
      {"Yellow", 0xffe0b800}, {"Orange", 0xffe8780a}, {"Gold", 0xffb8860b}, {"Grey", 0xff808080}};
  for (const auto& [n, rgb] : kColours)
    if (name == QLatin1String(n)) return QColor::fromRgb(rgb);
  return QColor::fromRgb(0xff1e1e1e);
}

QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A rounded square button with a white arrow (shaft and head) pointing left
// or right, 22 pixels like the button the compile draws when none is shipped.
QImage BrowseButton(bool right) {
  QImage image = Canvas(22, 22);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, 22);
  fill.setColorAt(0, QColor(0x5a, 0x8f, 0xe6));
  fill.setColorAt(1, QColor(0x1d, 0x4f, 0xb0));
  p.setPen(QPen(QColor(0x16, 0x3c, 0x86), 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0.5, 0.5, 21, 21), 5, 5);
  QPolygonF arrow{{QPointF(4.5, 9.5), QPointF(11, 9.5), QPointF(11, 5), QPointF(17.5, 11), QPointF(11, 17), QPointF(11, 12.5),
                   QPointF(4.5, 12.5)}};
  if (!right) {
    for (QPointF& point : arrow) point.setX(22 - point.x());
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(arrow);
  return image;
}

QPolygonF Triangle(bool visible, double left = 0) {
  if (visible) return QPolygonF{{QPointF(left + 1.5, 3.5), QPointF(left + 11.5, 3.5), QPointF(left + 6.5, 10)}};
  return QPolygonF{{QPointF(left + 3.5, 1.5), QPointF(left + 10, 6.5), QPointF(left + 3.5, 11.5)}};
}

QImage Arrow(const QColor& colour, bool visible) {
  QImage image = Canvas(13, 13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour.darker(125), 1));
  p.setBrush(colour);
  p.drawPolygon(Triangle(visible));
  return image;
}

// A shaft with a head: to the right while hidden, bent down while visible.
QImage LongArrow(const QColor& colour, bool visible) {
  QImage image = Canvas(19, 13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  if (visible) {
    p.drawRect(QRectF(1, 5, 12, 3));
    p.drawRect(QRectF(10, 5, 3, 3));
    p.drawPolygon(QPolygonF{{QPointF(7, 7), QPointF(16, 7), QPointF(11.5, 12.5)}});
  } else {
    p.drawRect(QRectF(1, 5, 11, 3));
    p.drawPolygon(QPolygonF{{QPointF(11, 1.5), QPointF(18, 6.5), QPointF(11, 11.5)}});
  }
  return image;
}

void PlusMinus(QPainter& p, const QColor& colour, bool visible, double width) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(3.5, 6.5), QPointF(9.5, 6.5));
  if (!visible) p.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 9.5));
}

// A framed box with a plus to open and a minus to close.
QImage Square(const QColor& colour, bool visible) {
  QImage image = Canvas(13, 13);
  QPainter p(&image);
  p.setPen(QPen(colour, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRect(1, 1, 10, 10));
  PlusMinus(p, colour, visible, 2);
  return image;
}

QImage PlusMinusSign(const QColor& colour, bool visible) {
  QImage image = Canvas(13, 13);
  QPainter p(&image);
  p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(1, 6.5), QPointF(12, 6.5));
  if (!visible) p.drawLine(QPointF(6.5, 1), QPointF(6.5, 12));
  return image;
}

// A shaded ball with a small white triangle.
QImage Ball(const QColor& colour, bool visible) {
  QImage image = Canvas(13, 13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient shade(QPointF(4.5, 4), 8);
  shade.setColorAt(0, colour.lighter(170));
  shade.setColorAt(1, colour);
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(shade);
  p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  if (visible) p.drawPolygon(QPolygonF{{QPointF(3.5, 5), QPointF(9.5, 5), QPointF(6.5, 9)}});
  else p.drawPolygon(QPolygonF{{QPointF(5, 3.5), QPointF(9, 6.5), QPointF(5, 9.5)}});
  return image;
}

// A green tick to open, a red cross to close.
QImage TickCross(bool visible) {
  QImage image = Canvas(13, 13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (visible) {
    p.setPen(QPen(Named(QStringLiteral("Red")), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 2.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 2.5), QPointF(2.5, 10.5));
  } else {
    p.setPen(QPen(Named(QStringLiteral("Green")), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{{QPointF(2, 7), QPointF(5, 10.5), QPointF(11, 2.5)}});
  }
  return image;
}

// A closed folder, and the same folder with its front flap open.
QImage Folder(bool visible) {
  QImage image = Canvas(13, 13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body(0xe8, 0xb8, 0x3a), edge(0x9a, 0x6e, 0x10);
  p.setPen(QPen(edge, 1));
  p.setBrush(body.darker(110));
  QPainterPath back;
  back.moveTo(0.5, 2.5);
  back.lineTo(4.5, 2.5);
  back.lineTo(5.5, 3.5);
  back.lineTo(12.5, 3.5);
  back.lineTo(12.5, 11.5);
  back.lineTo(0.5, 11.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(body.lighter(115));
  if (visible) p.drawPolygon(QPolygonF{{QPointF(2.5, 6), QPointF(12.5, 6), QPointF(10.5, 11.5), QPointF(0.5, 11.5)}});
  else p.drawRect(QRectF(0.5, 5, 12, 6.5));
  return image;
}

QImage ParagraphPicture(const QString& kind, bool visible) {
  for (const char* colour : {"Blue", "Green", "Red", "Yellow", "Orange", "Gold", "Grey", "Black"}) {
    const QString c = QLatin1String(colour);
    if (kind == QStringLiteral("Arrow") + c) return Arrow(Named(c), visible);
    if (kind == QStringLiteral("LongArrow") + c) return LongArrow(Named(c), visible);
    if (kind == QStringLiteral("Square") + c) return Square(Named(c), visible);
    if (kind == QStringLiteral("PlusMinus") + c) return PlusMinusSign(Named(c), visible);
    if (kind == QStringLiteral("Ball") + c) return Ball(Named(c), visible);
  }
  if (kind == QLatin1String("TickCross")) return TickCross(visible);
  if (kind == QLatin1String("Folders")) return Folder(visible);
  return Arrow(Named(QStringLiteral("Black")), visible);  // the plain pair
}

// A GIF of the picture: pixels less than half opaque become the transparent
// colour, the rest are laid on white (the pictures are a few hundred pixels,
// so their own colours always fit the palette).
QByteArray Gif(const QImage& picture) {
  constexpr QRgb kClear = 0xFFFE00FE;  // a colour no picture draws
  QImage flat = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < flat.height(); ++y) {
    for (int x = 0; x < flat.width(); ++x) {
      const QRgb c = flat.pixel(x, y);
      const int a = qAlpha(c);
      const auto over = [a](int v) { return (v * a + 255 * (255 - a)) / 255; };
      flat.setPixel(x, y, a < 128 ? kClear : qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c))));
    }
  }
  return image::EncodeGif(flat.convertToFormat(QImage::Format_RGB32), image::TGifPalette::Auto, kClear);
}

}  // namespace


QList<TShippedPicture> ShippedPictures() {
  QList<TShippedPicture> pictures{{QStringLiteral("BrowseBlueLeft.png"), Png(BrowseButton(false))},
                                  {QStringLiteral("BrowseBlueRight.png"), Png(BrowseButton(true))}};
  // The kinds of the quick selection; the plain pair has no kind in its name.
  for (const char* kind : {"", "ArrowBlue", "ArrowGreen", "ArrowRed", "ArrowYellow", "ArrowOrange", "ArrowGold",
                           "LongArrowGreen", "SquareGrey", "SquareBlue", "SquareGreen", "SquareRed", "SquareYellow",
                           "SquareOrange", "SquareBlack", "PlusMinusGreen", "BallBlue", "BallGreen", "BallRed",
                           "BallYellow", "TickCross", "Folders"}) {
    for (bool visible : {false, true}) {
      const QString name =
          (visible ? QStringLiteral("ParagraphVisible") : QStringLiteral("ParagraphHidden")) + QLatin1String(kind) + QStringLiteral(".gif");
      pictures.append({name, Gif(ParagraphPicture(QLatin1String(kind), visible))});
    }
  }
  return pictures;
}

}  // namespace zeruzi
