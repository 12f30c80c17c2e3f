// flyover_themes.h
//
// Flyover theme files: "<name>.HelpTheme" in the themes folder, an ini file
// with the one section "Flyover Popups" holding the colours, border, padding,
// shadow and arrow pictures of flyover popups. The theme editor and the
// compile read and write them through these routines.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zeruzi {

inline const char* const kFlyoverThemeSection = "Flyover Popups";
inline const char* const kDefaultFlyoverTheme = "Long Arrow Pale Blue";

struct TFlyoverThemeKey {
  const char* key;
  const char* newTheme;  // the value a new theme gets
};
// The thirteen keys in the order a new theme writes them.
const std::vector<TFlyoverThemeKey>& FlyoverThemeKeys();
// The border styles a theme may name, in the order the editor lists them.
QStringList FlyoverBorderStyles();

QString FlyoverThemeFile(const QString& folder, const QString& name);
// Theme names (file names without ".HelpTheme") of the folder, sorted.
QStringList ListFlyoverThemes(const QString& folder);
// Writes every key with its new-theme value, in order; other keys of an existing file stay.
bool WriteNewFlyoverTheme(const QString& file);

}  // namespace zeruzi
