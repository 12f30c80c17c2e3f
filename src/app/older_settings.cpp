// older_settings.cpp
#include "app/older_settings.h"

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "platform/sys/registry_ini.h"

namespace zeruzi {
namespace {

// Carries settings from the registry to the settings file, steered by one folder value. An empty
// folder in the file and a filled one in the registry start the move; the folder goes first, then
// the table is walked and each value found is copied by its type.
const QString kFolderValue = QStringLiteral("DefaultProjectsAndSettingsFolder");
const QString kSettings = QStringLiteral("Settings");

// The integer flag picks the read and write calls for the value, so it must match the type stored
// in the registry.
struct TOlderValue {
  const char* name;
  bool integer;
};

// In the order they are copied.
const TOlderValue kOlderValues[] = {
    {"ExeToLoad", false},
    {"HCW", false},
    {"HHC", false},
    {"JustInstalled", false},
    {"LastProject", false},
    {"LastTopic", true},
    {"MRU-Last", true},
    {"LastTopicWorkedOn", false},
    {"LastTranslationLanguageFile", false},
    {"LastUsedTemplates0", false},
    {"NumberOfTimesWelcomeScreenOpened", true},
    {"WelcomeScreen", true},
    {"MaxAllowedZone", true},
    {"OptionalDelimiters", false},
};

}  // namespace

void MoveOlderRegistrySettings(const QString& settingsFile, const QString& registryFile) {
  try {
    // A folder already in the settings file ends the call before the registry is opened.
    if (!IniReadString(settingsFile, QStringLiteral("Preferences"), kFolderValue, QString()).isEmpty()) return;
    TRegistryIni registry(registryFile);
    registry.RootKey = TRegistryIni::HKEY_CURRENT_USER;
    if (!registry.OpenKey(QStringLiteral("Software\\Pellumo\\Zeruzi"), false)) return;
    const QString folder = registry.ReadString(kFolderValue);
    if (folder.isEmpty()) return;
    registry.WriteString(kFolderValue, QString());
    IniWriteString(settingsFile, QStringLiteral("Preferences"), kFolderValue, folder);
    for (const TOlderValue& older : kOlderValues) {
      const QString name = QString::fromLatin1(older.name);
      if (!registry.ValueExists(name)) continue;
      if (older.integer) {
        IniWriteInteger(settingsFile, kSettings, name, registry.ReadInteger(name));
      } else {
        const QString text = registry.ReadString(name);
        // An empty text is skipped, which leaves an entry already in the settings file alone;
        // integers are written even when 0.
        if (!text.isEmpty()) IniWriteString(settingsFile, kSettings, name, text);
      }
    }
  } catch (const std::exception& e) {
    LogMessageSafe(QStringLiteral("MoveOlderRegistrySettings: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
