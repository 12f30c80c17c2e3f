// colors.cpp
//
// The system-colour table is fixed rather than read from the desktop theme, so
// a compile gives the same pages on every machine.
#include "platform/sys/colors.h"

namespace zeruzi {
namespace {

// #RRGGBB of the system colour indexes; unknown indexes are black.
uint32_t SystemColorRGB(int index) {
  static const uint32_t table[] = {
      0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
      0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
  };
  if (index < 0 || index >= int(sizeof table / sizeof table[0])) return 0;
  return table[index];
}

}  // namespace

uint32_t ColorToRGB(TColor color) {
  if ((uint32_t(color) & 0xFF000000u) == 0xFF000000u) return SystemColorRGB(int(color & 0xFF));
  const uint32_t value = uint32_t(color) & 0xFFFFFFu;
  return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

QColor TColorToQColor(TColor color) {
  if (color == clNone || color == clDefault) return {};
  return QColor::fromRgb(QRgb(ColorToRGB(color)));
}

TColor QColorToTColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QString ColorToHtml(TColor color) {
  return QStringLiteral("#%1").arg(ColorToRGB(color), 6, 16, QLatin1Char('0')).toUpper();
}

TColor HtmlColorToColor(const QString& text) {
  QString digits = text.trimmed();
  if (digits.startsWith(u'#')) digits = digits.mid(1);
  if (digits.size() != 6) return 0;
  bool ok = false;
  const uint32_t rgb = digits.toUInt(&ok, 16);
  if (!ok) return 0;
  return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

}  // namespace zeruzi
