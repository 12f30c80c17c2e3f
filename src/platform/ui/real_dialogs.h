// real_dialogs.h
//
// The Qt dialogs shown when no responder is installed: message boxes with the
// buttons and icon the flags ask for, file, folder, colour and font dialogs.
#pragma once

#include "platform/ui/modal.h"

namespace zeruzi {

TDialogAnswer ShowRealDialog(TDialogRequest& request);

// After a dialog closed: the window that opened it takes the keyboard again
// when no visible window has it. A window manager hands the focus back by
// itself; without one it stays nowhere, and the window's shortcut keys
// (Ctrl+S, F4) would reach nothing while typed text still did. It counts as
// active at once: a key pressed right after the dialog's last one comes
// before the window system's word.
void GiveKeyboardBack(QWidget* owner);

}  // namespace zeruzi
