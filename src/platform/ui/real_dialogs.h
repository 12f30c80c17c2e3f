// real_dialogs.h
//
// The Qt dialogs shown when no responder is installed: message boxes with the
// buttons and icon the flags ask for, file, folder, colour and font dialogs.
#pragma once

#include "platform/ui/modal.h"

namespace zeruzi {

TDialogAnswer ShowRealDialog(TDialogRequest& request);

}  // namespace zeruzi
