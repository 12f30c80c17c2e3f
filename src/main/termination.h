// termination.h
//
// Ending the program on a termination request (SIGTERM, SIGINT) while the
// author may have a dialog open over the main window.
#pragma once

class QWidget;

namespace zeruzi {

// Ends every modal dialog open over the window as Cancel ends it, one after
// the other as each returns, and then closes the window the usual way. The
// dialogs finish (and undo what they changed) while the project is still open;
// closing the window first would close the project under them.
void CloseWindowAfterDialogs(QWidget* window);

}  // namespace zeruzi
