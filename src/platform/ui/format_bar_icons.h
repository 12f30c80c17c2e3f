// format_bar_icons.h
//
// Pictures for the small formatting bars of dialogs that edit text of their
// own (the web site's top section, the Office import's document):
// paragraph alignment, a horizontal line, a picture, bullets, numbering,
// text colour and text background colour. The desktop's icon theme gives them where it has them; otherwise
// they are drawn here, so a bar never shows bare letters or symbols as its
// buttons on a machine without a theme.
#pragma once

#include <QIcon>

namespace zeruzi {

enum class TFormatBarIcon {
  AlignLeft,
  AlignCenter,
  AlignRight,
  HorizontalLine,
  Picture,
  Bullets,
  Numbering,
  TextColor,
  TextBackColor
};

// The picture of the kind, in the colour of the palette's button text when drawn.
QIcon FormatBarIcon(TFormatBarIcon kind);

// The drawn picture alone, whatever the theme has (for the tests and for
// themes that lack the kind).
QIcon DrawnFormatBarIcon(TFormatBarIcon kind);

}  // namespace zeruzi
