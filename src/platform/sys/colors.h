// colors.h
//
// Colours as the stored data and the settings hold them: Windows colour values
// 0x00BBGGRR, with system colours 0xFF000000 | index. System colours resolve
// through one fixed table, not the desktop theme, so outputs are the same on
// every machine.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

namespace zeruzi {

using TColor = int32_t;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// 0x00RRGGBB of a colour value, system colours resolved.
uint32_t ColorToRGB(TColor color);
// clNone and clDefault give an invalid QColor.
QColor TColorToQColor(TColor color);
TColor QColorToTColor(const QColor& color);
// "#" and red, green, blue as upper-case hex ("#FF0000").
QString ColorToHtml(TColor color);
// A leading "#" is optional; 0 (black) unless six hex digits follow.
TColor HtmlColorToColor(const QString& text);

}  // namespace zeruzi
