// settings_wiring.h
//
// Puts the settings dialogs behind the main window's commands: the project
// commands' new-project form and project settings, and the HTML Help options
// menu item. Called once at start-up, after the main window is created.
#pragma once

#include "settings/settings_dialog_hooks.h"

namespace zeruzi {

class TfrmMain;

void InstallSettingsDialogs(TfrmMain& window, TSettingsDialogHooks hooks = {});

}  // namespace zeruzi
