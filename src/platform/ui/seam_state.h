// seam_state.h
//
// What the window half of the seam (ExecModal) reads of the seam's state.
// Not for callers: they go through modal.h.
#pragma once

#include <memory>

#include "platform/ui/modal.h"

namespace zeruzi::seam_detail {

std::shared_ptr<IDialogResponder> Responder();
bool HeadlessGuard();
// Ends the process naming the dialog: a test must never wait for a user.
[[noreturn]] void StopHeadless(const TDialogRequest& request);

}  // namespace zeruzi::seam_detail
