// first_exception_handler.h
//
// The application's error handler from the start of the program until the
// main window takes over (the window installs its own when it is created).
#pragma once

namespace zeruzi {

class TZeruziApplication;

// Makes the first handler the application's: every error an event handler
// lets out is logged with its type and message ("std::out_of_range
// exception: index 7") and the program goes on; only the notice that an
// update package was started outside the installation is shown, and the
// program then ends.
void InstallFirstExceptionHandler(TZeruziApplication& app);

}  // namespace zeruzi
