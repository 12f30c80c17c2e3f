// older_settings.h
//
// The one-time move of settings that older versions kept in the registry into
// the program settings file. It runs at every start and does something only
// the first time: it empties the registry value that triggers it.
#pragma once

#include <QString>

namespace zeruzi {

// When "Preferences"/DefaultProjectsAndSettingsFolder of settingsFile is empty
// and the registry value of that name under HKCU\Software\Pellumo\Zeruzi (in
// registryFile) is not, moves that folder into the settings file, empties the
// registry value and copies the older values into section "Settings". Never
// throws; an error ends the move with a log line.
void MoveOlderRegistrySettings(const QString& settingsFile, const QString& registryFile);

}  // namespace zeruzi
