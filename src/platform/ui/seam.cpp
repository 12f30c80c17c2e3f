// seam.cpp
//
// The seam's dispatch: the installed responder answers when there is one,
// otherwise the headless guard stops the process or the real dialog handler
// shows the dialog. The handler is the application object's (real_dialogs.cpp);
// a program without one (no window at all) gets the answer Escape would give,
// with a log line. The responder, the guard and the handler are process-wide,
// installed once by the test main or the application and swapped by test
// fixtures; the main thread alone shows dialogs. Qt Core only: code without
// windows asks its questions through here.
#include <QCoreApplication>

#include "platform/sys/platform_log.h"
#include "platform/ui/modal.h"
#include "platform/ui/seam_state.h"

namespace zeruzi {
namespace {

struct TSeamState {
  std::shared_ptr<IDialogResponder> responder;
  bool headlessGuard = false;
  TDialogAnswer (*realDialogs)(TDialogRequest&) = nullptr;
  QString messageTitle = QStringLiteral("Zeruzi");
};

TSeamState& Seam() {
  static TSeamState state;
  return state;
}

}  // namespace

namespace seam_detail {

std::shared_ptr<IDialogResponder> Responder() { return Seam().responder; }

bool HeadlessGuard() { return Seam().headlessGuard; }

void StopHeadless(const TDialogRequest& request) {
  const QString name = request.formName.isEmpty() ? request.caption : request.formName;
  qFatal("modal dialog without responder: %s (%s)", qPrintable(name), qPrintable(request.text.left(200)));
}

}  // namespace seam_detail

void InstallDialogResponder(std::shared_ptr<IDialogResponder> responder) { Seam().responder = std::move(responder); }

std::shared_ptr<IDialogResponder> InstalledDialogResponder() { return Seam().responder; }

void SetHeadlessGuard(bool on) { Seam().headlessGuard = on; }

void SetRealDialogHandler(TDialogAnswer (*handler)(TDialogRequest&)) { Seam().realDialogs = handler; }

void SetMessageTitle(const QString& title) { Seam().messageTitle = title; }

TDialogAnswer RunDialog(TDialogRequest& request) {
  if (const auto responder = Seam().responder) return responder->Respond(request);
  if (Seam().headlessGuard) seam_detail::StopHeadless(request);
  if (Seam().realDialogs) {
    // A user may report what the program asked; the log says what was shown.
    PlatformLogMessage(QStringLiteral("Dialog shown: ") +
                       (request.formName.isEmpty() ? request.caption : request.formName) + QStringLiteral(": ") +
                       request.text.left(200));
    return Seam().realDialogs(request);
  }
  PlatformLogWarning(QStringLiteral("RunDialog: no window to show ") +
                     (request.formName.isEmpty() ? request.caption : request.formName) + QStringLiteral(": ") +
                     request.text);
  return SafeAnswer(request);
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
  request.caption = Seam().messageTitle;
  request.text = text;
  RunDialog(request);
}

QStringList VclFilterToQt(const QString& vclFilter) {
  QStringList result;
  const QStringList parts = vclFilter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    // A description that already shows its patterns in parentheses ("Projects
    // (*.mdb)") gets the real ones in their place, not a second list after them.
    QString description = parts[i].trimmed();
    if (const qsizetype open = description.lastIndexOf(u'('); open > 0 && description.endsWith(u')'))
      description = description.left(open).trimmed();
    result.append(description + QStringLiteral(" (") + patterns + u')');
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
