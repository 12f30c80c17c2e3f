// format_bar_icons.h
//
// Pictures for the small formatting bars of the output options dialogs (the
// web site's top section): paragraph alignment, a horizontal line and a
// picture. The desktop's icon theme gives them where it has them; otherwise
// they are drawn here, so a bar never shows bare letters or symbols as its
// buttons on a machine without a theme.
#pragma once

#include <QIcon>

namespace zeruzi {

enum class TFormatBarIcon { AlignLeft, AlignCenter, AlignRight, HorizontalLine, Picture };

// The picture of the kind, in the colour of the palette's button text when drawn.
QIcon FormatBarIcon(TFormatBarIcon kind);

// The drawn picture alone, whatever the theme has (for the tests and for
// themes that lack the kind).
QIcon DrawnFormatBarIcon(TFormatBarIcon kind);

}  // namespace zeruzi
