// flyover_themes.cpp
#include "output/htmlhelp/flyover_themes.h"

#include <QDir>

#include "app/ini_helpers.h"
#include "platform/sys/paths.h"

namespace zeruzi {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. PlaceFlyoverSupport repeats these values as its own fallbacks, except the two arrow
// pictures, which fall back to none there; a changed value has to be changed in both places.
const std::vector<TFlyoverThemeKey>& FlyoverThemeKeys() {
  static const std::vector<TFlyoverThemeKey> keys = {
      {"ShowArrowImage", "Y"},
      {"ArrowUpImage", "Images\\LongArrowUpPaleBlue.png"},
      {"ArrowDownImage", "Images\\LongArrowDownPaleBlue.png"},
      {"HeightOfArrowToReveal", "11"},
      {"BackgroundColor", "#d5e5fa"},
      {"DistanceFromLink", "0"},
      {"Padding", "5"},
      {"BorderStyle", "solid"},
      {"BorderWidth", "1"},
      {"BorderColor", "#000000"},
      {"ShowShadow", "Y"},
      {"IE_ADJUSTMENT", "6"},
      {"OPERA_ADJUSTMENT", "1"},
  };
  return keys;
}

QStringList FlyoverBorderStyles() {
  return {QStringLiteral("none"),   QStringLiteral("dotted"), QStringLiteral("dashed"),
          QStringLiteral("solid"),  QStringLiteral("double"), QStringLiteral("groove"),
          QStringLiteral("ridge"),  QStringLiteral("inset"),  QStringLiteral("outset")};
}

QString FlyoverThemeFile(const QString& folder, const QString& name) {
  return JoinPath(folder, name + QStringLiteral(".HelpTheme"));
}

QStringList ListFlyoverThemes(const QString& folder) {
  QStringList names;
  for (const QString& file : QDir(folder).entryList({QStringLiteral("*.HelpTheme")}, QDir::Files, QDir::Name)) {
    // Ten is the length of ".HelpTheme", so "Long Arrow Pale Blue.HelpTheme" gives "Long Arrow
    // Pale Blue", the form FlyoverThemeFile takes back.
    names << file.chopped(10);
  }
  return names;
}

bool WriteNewFlyoverTheme(const QString& file) {
  for (const TFlyoverThemeKey& k : FlyoverThemeKeys()) {
    // The first failed write ends the loop; keys written before it stay in the file.
    if (!IniWriteString(file, QString::fromLatin1(kFlyoverThemeSection), QString::fromLatin1(k.key),
                        QString::fromLatin1(k.newTheme))) {
      return false;
    }
  }
  return true;
}

}  // namespace zeruzi
