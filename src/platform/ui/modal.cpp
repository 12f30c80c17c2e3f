// modal.cpp
//
// The window half of the seam: a constructed form shown modally, or handed to
// the installed responder off screen. The dispatch of every other dialog is
// in seam.cpp.
#include "platform/ui/modal.h"

#include "platform/sys/platform_log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "platform/ui/real_dialogs.h"
#include "platform/ui/seam_state.h"

namespace zeruzi {

int ExecModal(QDialog& dialog, const QString& formName, const QString& textKey, const QString& text) {
  const auto responder = seam_detail::Responder();
  if (!responder) {
    if (seam_detail::HeadlessGuard()) {
      TDialogRequest request;
      request.kind = TDialogKind::ModalForm;
      request.formName = formName;
      request.caption = dialog.windowTitle();
      request.text = text;
      seam_detail::StopHeadless(request);
    }
    PlatformLogMessage(QStringLiteral("Dialog shown: ") + formName);
    const int result = dialog.exec();  // the one real modal loop of forms
    GiveKeyboardBack(dialog.parentWidget());
    return result;
  }
  int doneResult = -1;
  const auto connection = QObject::connect(&dialog, &QDialog::finished, &dialog, [&doneResult](int r) { doneResult = r; });
  dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
  dialog.show();
  TDialogRequest request;
  request.kind = TDialogKind::ModalForm;
  request.formName = formName;
  request.caption = dialog.windowTitle();
  request.text = text;
  request.textKey = textKey;
  request.dialog = &dialog;
  const TDialogAnswer answer = responder->Respond(request);
  if (doneResult < 0) {
    dialog.done(answer.result);
    if (doneResult < 0) doneResult = answer.result;
  }
  QObject::disconnect(connection);
  dialog.hide();
  return doneResult;
}

bool CancelOpenModalDialogs() {
  bool none = true;
  for (int guard = 0; guard < 32; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    none = false;
    PlatformLogMessage(QStringLiteral("Cancelling the dialog ") + modal->objectName() + u' ' + modal->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->escapeButton()) box->escapeButton()->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    if (QApplication::activeModalWidget() == modal) break;  // refused; the caller may try again
  }
  return none;
}

}  // namespace zeruzi
