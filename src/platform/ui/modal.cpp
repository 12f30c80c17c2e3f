// modal.cpp
//
// The seam's dispatch: the installed responder answers when there is one,
// otherwise the headless guard stops the process or the real dialog is shown
// (real_dialogs.cpp). The responder and the guard are the process-wide test
// seam, installed once by the test main and swapped by fixtures; the main
// thread alone shows dialogs.
#include "platform/ui/modal.h"

#include <QDialog>

#include "platform/sys/platform_log.h"
#include "platform/ui/application.h"
#include "platform/ui/real_dialogs.h"

namespace zeruzi {
namespace {

struct TSeamState {
  std::shared_ptr<IDialogResponder> responder;
  bool headlessGuard = false;
};

TSeamState& Seam() {
  static TSeamState state;
  return state;
}

[[noreturn]] void StopHeadless(const TDialogRequest& request) {
  const QString name = request.formName.isEmpty() ? request.caption : request.formName;
  qFatal("modal dialog without responder: %s (%s)", qPrintable(name), qPrintable(request.text.left(200)));
}

}  // namespace

void InstallDialogResponder(std::shared_ptr<IDialogResponder> responder) { Seam().responder = std::move(responder); }

std::shared_ptr<IDialogResponder> InstalledDialogResponder() { return Seam().responder; }

void SetHeadlessGuard(bool on) { Seam().headlessGuard = on; }

TDialogAnswer RunDialog(TDialogRequest& request) {
  if (const auto responder = Seam().responder) return responder->Respond(request);
  if (Seam().headlessGuard) StopHeadless(request);
  return ShowRealDialog(request);
}

int ExecModal(QDialog& dialog, const QString& formName, const QString& textKey, const QString& text) {
  const auto responder = Seam().responder;
  if (!responder) {
    if (Seam().headlessGuard) {
      TDialogRequest request;
      request.kind = TDialogKind::ModalForm;
      request.formName = formName;
      request.caption = dialog.windowTitle();
      request.text = text;
      StopHeadless(request);
    }
    return dialog.exec();  // the one real modal loop of forms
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

int ShowMessageBox(const QString& caption, const QString& text, int flags, QWidget* owner, const QString& textKey) {
  TDialogRequest request;
  request.kind = TDialogKind::MessageBox;
  request.formName = QStringLiteral("MessageBox");
  request.caption = caption;
  request.text = text;
  request.textKey = textKey;
  request.flags = flags;
  request.owner = owner;
  return RunDialog(request).result;
}

void ShowMessage(const QString& text) {
  TDialogRequest request;
  request.kind = TDialogKind::PlainMessage;
  request.formName = QStringLiteral("ShowMessage");
  request.caption = Application() ? Application()->Title : QStringLiteral("Zeruzi");
  request.text = text;
  RunDialog(request);
}

QStringList VclFilterToQt(const QString& vclFilter) {
  QStringList result;
  const QStringList parts = vclFilter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    // Qt takes the patterns from the last parentheses, so a description that
    // shows its own patterns still works.
    result.append(parts[i].trimmed() + QStringLiteral(" (") + patterns + u')');
  }
  return result;
}

TDialogAnswer SafeAnswer(const TDialogRequest& request) {
  TDialogAnswer answer;
  switch (request.kind) {
    case TDialogKind::MessageBox:
      switch (request.flags & MB_TYPEMASK) {
        case MB_OK: answer.result = mrOk; break;
        case MB_YESNO: answer.result = mrNo; break;
        default: answer.result = mrCancel; break;
      }
      break;
    case TDialogKind::PlainMessage:
      answer.result = mrOk;
      break;
    default:
      answer.result = mrCancel;
      break;
  }
  return answer;
}

}  // namespace zeruzi
