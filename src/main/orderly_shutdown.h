// orderly_shutdown.h
//
// A termination request from the session or a supervisor (SIGTERM, SIGINT,
// SIGHUP) ends the program the way closing the main window does: the
// placement and the project are saved and the project is closed. Nobody is
// there to answer a save question, so the pages in the editors (the page
// editors' and the translated page) are saved first without one. A request
// may come while a modal dialog runs its own event loop; closing the main
// window inside that loop would leave the program waiting on a dialog nobody
// sees, so the dialogs are answered as Cancel first and the window is closed
// only once control is back in the program's own event loop.
#pragma once

class QObject;

namespace zeruzi {

// Installs the handlers; the work runs in the main thread through context.
void InstallOrderlyShutdown(QObject* context);
// True once a termination request arrived.
bool OrderlyShutdownRequested();

}  // namespace zeruzi
