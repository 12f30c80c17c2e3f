// format_bar_icons.cpp
#include "platform/ui/format_bar_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace zeruzi {

namespace {

// Supplies the button pictures of a formatting bar, from the desktop theme when it has the name
// and otherwise painted here. The kind is first mapped to a theme icon name; if the theme lacks
// it, the picture is painted at three pixel sizes and collected in one icon. The painting uses a
// 16 by 16 grid scaled to the size asked for, so a new kind needs both a name and a drawing case.
const char* ThemeName(TFormatBarIcon kind) {
  switch (kind) {
    case TFormatBarIcon::AlignLeft: return "format-justify-left";
    case TFormatBarIcon::AlignCenter: return "format-justify-center";
    case TFormatBarIcon::AlignRight: return "format-justify-right";
    case TFormatBarIcon::HorizontalLine: return "insert-horizontal-rule";
    case TFormatBarIcon::Picture: return "insert-image";
    case TFormatBarIcon::Bullets: return "format-list-unordered";
    case TFormatBarIcon::Numbering: return "format-list-ordered";
    case TFormatBarIcon::TextColor: return "format-text-color";
    case TFormatBarIcon::TextBackColor: return "format-text-highlight";
  }
  return "";
}

// One picture at one size: lines of text for the alignments, a rule between
// two faint lines for the horizontal line, a framed landscape for a picture.
QPixmap Draw(TFormatBarIcon kind, int size, const QColor& ink) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  // One grid unit in pixels: 1 at size 16, 1.5 at 24, 2 at 32. The bar helper scales its arguments
  // itself; direct painter calls must multiply by unit.
  const qreal unit = size / 16.0;
  const auto bar = [&](qreal x, qreal y, qreal w, qreal h, const QColor& c) {
    p.fillRect(QRectF(x * unit, y * unit, w * unit, h * unit), c);
  };
  switch (kind) {
    case TFormatBarIcon::AlignLeft:
    case TFormatBarIcon::AlignCenter:
    case TFormatBarIcon::AlignRight: {
      // Long and short lines in turn, against the side the text keeps to.
      const qreal widths[] = {12, 8, 12, 8};
      for (int i = 0; i < 4; ++i) {
        const qreal w = widths[i];
        const qreal x = kind == TFormatBarIcon::AlignLeft ? 2 : kind == TFormatBarIcon::AlignRight ? 14 - w : 8 - w / 2;
        bar(x, 2.5 + i * 3.25, w, 1.5, ink);
      }
      break;
    }
    case TFormatBarIcon::HorizontalLine: {
      QColor faint = ink;
      faint.setAlphaF(0.35);
      bar(2, 3, 12, 1.5, faint);
      bar(1, 7.25, 14, 2, ink);
      bar(2, 11.5, 12, 1.5, faint);
      break;
    }
    case TFormatBarIcon::Picture: {
      p.setRenderHint(QPainter::Antialiasing, true);
      // The frame is slanted-shape work with antialiasing on, and the pen is kept at least one
      // pixel wide.
      QPen frame(ink, std::max(1.0, 1.25 * unit));
      p.setPen(frame);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(1.5 * unit, 2.5 * unit, 13 * unit, 11 * unit));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xE0, 0xA0, 0x20));
      p.drawEllipse(QPointF(10.5 * unit, 5.75 * unit), 1.5 * unit, 1.5 * unit);
      p.setBrush(QColor(0x3A, 0x8A, 0x3A));
      // The outline goes up to a tall peak, down to a dip, up to a lower peak and back to the
      // base, inside the frame's lower edge at 13.5.
      const QPointF hills[] = {{2.5 * unit, 12.5 * unit}, {6.5 * unit, 6.5 * unit}, {9.5 * unit, 10.5 * unit},
                               {11 * unit, 9 * unit},     {13.5 * unit, 12.5 * unit}};
      p.drawPolygon(hills, 5);
      break;
    }
    case TFormatBarIcon::Bullets:
    case TFormatBarIcon::Numbering: {
      // Three lines of text, each after its marker: a dot, or a short stroke per number.
      for (int i = 0; i < 3; ++i) {
        const qreal y = 2.5 + i * 4.5;
        if (kind == TFormatBarIcon::Bullets) {
          p.setRenderHint(QPainter::Antialiasing, true);
          p.setPen(Qt::NoPen);
          p.setBrush(ink);
          // The dot's centre is 0.75 below y, half the bar's height of 1.5, so it sits level with
          // its line.
          p.drawEllipse(QPointF(2.5 * unit, (y + 0.75) * unit), 1.4 * unit, 1.4 * unit);
          p.setRenderHint(QPainter::Antialiasing, false);
        } else {
          // Row i gets i + 1 strokes. The third row's start at 0.5, 1.8 and 3.1 and end at 3.9,
          // clear of the text at 5.5.
          for (int k = 0; k <= i; ++k) bar(0.5 + k * 1.3, y - 1, 0.8, 3.5, ink);
        }
        bar(5.5, y, 10, 1.5, ink);
      }
      break;
    }
    case TFormatBarIcon::TextColor:
    case TFormatBarIcon::TextBackColor: {
      // A letter A over a band of the colour (red text, a yellow marker).
      const bool back = kind == TFormatBarIcon::TextBackColor;
      // Painted before the letter, which must lie on top of it.
      if (back) bar(1, 1, 14, 10.5, QColor(0xFF, 0xF0, 0x40));
      p.setRenderHint(QPainter::Antialiasing, true);
      QPen pen(ink, 1.6 * unit);
      // Flat caps end the legs at their end points, keeping them off the colour band that starts
      // at 12.5.
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      p.drawLine(QPointF(4 * unit, 11 * unit), QPointF(8 * unit, 2 * unit));
      p.drawLine(QPointF(8 * unit, 2 * unit), QPointF(12 * unit, 11 * unit));
      p.drawLine(QPointF(5.6 * unit, 7.8 * unit), QPointF(10.4 * unit, 7.8 * unit));
      p.setRenderHint(QPainter::Antialiasing, false);
      bar(1, 12.5, 14, 3, back ? QColor(0xFF, 0xD0, 0x00) : QColor(0xE0, 0x20, 0x20));
      break;
    }
  }
  return pixmap;
}

}  // namespace

QIcon DrawnFormatBarIcon(TFormatBarIcon kind) {
  const QColor ink = qGuiApp ? QGuiApplication::palette().color(QPalette::ButtonText) : QColor(Qt::black);
  QIcon icon;
  // Several sizes let QIcon pick a close match instead of scaling one picture.
  for (int size : {16, 24, 32}) icon.addPixmap(Draw(kind, size, ink));
  return icon;
}

QIcon FormatBarIcon(TFormatBarIcon kind) {
  const QString name = QString::fromLatin1(ThemeName(kind));
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return DrawnFormatBarIcon(kind);
}

}  // namespace zeruzi
