// termination.cpp
//
// See termination.h. A dialog left open when the window closes returns from
// its event loop after the project is gone and touches it. So the dialogs end
// first, the innermost (the one whose loop runs) each time, and the window
// closes once no dialog is left or one will not go.
#include "main/termination.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/diagnostic_log.h"

namespace zeruzi {
namespace {

// How many times a dialog may refuse to go before the window closes anyway.
constexpr int kAttempts = 50;

void CloseStep(QPointer<QWidget> window, int attemptsLeft) {
  if (!window) return;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != window && attemptsLeft > 0) {
    MainLog().LogMessage(QStringLiteral("Termination: closing the dialog ") + modal->objectName());
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    // Its event loop returns once this event is done; look again after that.
    QTimer::singleShot(0, window, [window, attemptsLeft] { CloseStep(window, attemptsLeft - 1); });
    return;
  }
  window->close();
}

}  // namespace

void CloseWindowAfterDialogs(QWidget* window) { CloseStep(window, kAttempts); }

}  // namespace zeruzi
