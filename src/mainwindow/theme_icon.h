// theme_icon.h
//
// Pictures of the main window's bars from the desktop's icon theme, with the
// freely licensed Adwaita theme behind it (its symbolic form where the theme
// has only that) and the style's standard picture as the last resort.
#pragma once

#include <QIcon>
#include <QStyle>

namespace zeruzi {

// No standard picture: the button shows its text when no theme has one.
constexpr QStyle::StandardPixmap kNoPicture = QStyle::SP_CustomBase;

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style);

}  // namespace zeruzi
