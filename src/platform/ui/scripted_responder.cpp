// scripted_responder.cpp
//
// A missing control named by a script is a broken test, not a user action:
// the helpers log it and do nothing, so the form's unchanged state shows up in
// the test's own checks.
#include "platform/ui/scripted_responder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// Answers dialog requests from scripted entries and drives live Qt forms by object name. Respond
// takes the first unused queued entry that matches, then the first standing entry, and otherwise
// falls back to SafeAnswer; each route appends to FShown, which UnexpectedRecords filters. The
// free functions at the end fill controls and press buttons for a form script, and build the
// answers that scripts queue.
const char* KindName(TDialogKind kind) {
  switch (kind) {
    case TDialogKind::MessageBox: return "MessageBox";
    case TDialogKind::PlainMessage: return "PlainMessage";
    case TDialogKind::OpenFile: return "OpenFile";
    case TDialogKind::SaveFile: return "SaveFile";
    case TDialogKind::PickFolder: return "PickFolder";
    case TDialogKind::Print: return "Print";
    case TDialogKind::PrintPreview: return "PrintPreview";
    case TDialogKind::Color: return "Color";
    case TDialogKind::Font: return "Font";
    case TDialogKind::ModalForm: return "ModalForm";
  }
  return "?";
}

TDialogAnswer WithResult(int result) {
  TDialogAnswer answer;
  answer.result = result;
  return answer;
}

}  // namespace

bool ScriptedResponder::Matches(const TEntry& entry, const TDialogRequest& request) {
  if (entry.kind != request.kind) return false;
  // Without the empty check, an entry with an empty match would take any request that carries no
  // text key.
  if (!request.textKey.isEmpty() && entry.match == request.textKey) return true;
  if (entry.match == request.formName) return true;
  // QString::contains finds an empty string in any text, so an empty match has to be kept out
  // here. A match "Delete" takes the text "Delete 3 rows?".
  return !entry.match.isEmpty() && request.text.contains(entry.match);
}

ScriptedResponder& ScriptedResponder::Expect(TDialogKind kind, const QString& match, TDialogAnswer answer) {
  FQueue.push_back({kind, match, std::move(answer), {}, false});
  return *this;
}

// The stored answer stays at its default because Respond builds the real one from the value act
// returns.
ScriptedResponder& ScriptedResponder::ExpectForm(const QString& match, std::function<int(QDialog&)> act) {
  FQueue.push_back({TDialogKind::ModalForm, match, {}, std::move(act), false});
  return *this;
}

// Respond does not mark these as used, so one entry serves any number of requests. The first match
// in the order added wins, so a narrow entry has to be added before a broad one.
ScriptedResponder& ScriptedResponder::Always(TDialogKind kind, const QString& match, TDialogAnswer answer) {
  FAlways.push_back({kind, match, std::move(answer), {}, false});
  return *this;
}

ScriptedResponder& ScriptedResponder::OnUnexpected(Unexpected policy) {
  FPolicy = policy;
  return *this;
}

void ScriptedResponder::SetUnexpectedHandler(std::function<void(const Record&)> handler) {
  FUnexpectedHandler = std::move(handler);
}

TDialogAnswer ScriptedResponder::Respond(TDialogRequest& request) {
  TEntry* chosen = nullptr;
  for (TEntry& entry : FQueue) {
    if (!entry.used && Matches(entry, request)) {
      chosen = &entry;
      break;
    }
  }
  if (chosen) {
    // Marked before act runs: a button pressed by act may open another dialog and re-enter
    // Respond, which must not pick this entry again.
    chosen->used = true;
  } else {
    for (TEntry& entry : FAlways) {
      if (Matches(entry, request)) {
        chosen = &entry;
        break;
      }
    }
  }
  if (!chosen) {
    Record record{request, SafeAnswer(request), false};
    // Recorded before the handler is called, so Shown already holds the request when the handler
    // looks.
    FShown.push_back(record);
    if (FPolicy == Unexpected::Fail && FUnexpectedHandler) FUnexpectedHandler(record);
    return record.answer;
  }
  TDialogAnswer answer = chosen->answer;
  if (chosen->act) {
    // A form script needs a live dialog; when the request carries none, act is not run and the
    // answer is mrCancel.
    answer = request.dialog ? WithResult(chosen->act(*request.dialog)) : WithResult(mrCancel);
  }
  // The record is added after act returns, so dialogs raised while a form script runs stand before
  // the form itself in FShown.
  FShown.push_back({request, answer, true});
  return answer;
}

std::vector<ScriptedResponder::Record> ScriptedResponder::UnexpectedRecords() const {
  std::vector<Record> result;
  // Goes by the policy in force now, not the one at the time of the request; under AnswerSafely
  // the list is empty.
  if (FPolicy != Unexpected::Fail) return result;
  for (const Record& record : FShown)
    if (!record.expected) result.push_back(record);
  return result;
}

// Standing entries do not count, and an empty queue counts as consumed.
bool ScriptedResponder::AllConsumed() const {
  for (const TEntry& entry : FQueue)
    if (!entry.used) return false;
  return true;
}

// The unexpected handler is kept, so it need not be set again after a reset.
void ScriptedResponder::Reset() {
  FQueue.clear();
  FAlways.clear();
  FShown.clear();
  FPolicy = Unexpected::Fail;
}

std::string Dump(const std::vector<ScriptedResponder::Record>& records) {
  std::string out;
  for (const auto& r : records) {
    out += std::string(r.expected ? "  " : "! ") + KindName(r.request.kind) + " [" + r.request.formName.toStdString() +
           "] caption=\"" + r.request.caption.toStdString() + "\" text=\"" + r.request.text.toStdString() +
           "\" key=\"" + r.request.textKey.toStdString() + "\" -> " + std::to_string(r.answer.result) + "\n";
  }
  return out.empty() ? std::string("(nothing shown)\n") : out;
}

void SetText(QDialog& dialog, const char* objectName, const QString& text) {
  QWidget* widget = dialog.findChild<QWidget*>(QString::fromLatin1(objectName));
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->setPlainText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    rich->setPlainText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      // findText gives -1 for a text not in the list, and index -1 leaves the combo with no
      // selection.
      combo->setCurrentIndex(combo->findText(text));
    }
  } else {
    PlatformLogWarning(QStringLiteral("SetText: no text control ") + QString::fromLatin1(objectName));
  }
}

void SetChecked(QDialog& dialog, const char* objectName, bool checked) {
  if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(objectName))) {
    // Emits toggled when the state changes but not clicked; a form that listens to clicked needs
    // Click.
    button->setChecked(checked);
  } else {
    PlatformLogWarning(QStringLiteral("SetChecked: no button ") + QString::fromLatin1(objectName));
  }
}

void Click(QDialog& dialog, const char* objectName) {
  if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(objectName))) {
    // Runs the connected slots before returning; Qt ignores the call on a disabled button.
    button->click();
  } else {
    PlatformLogWarning(QStringLiteral("Click: no button ") + QString::fromLatin1(objectName));
  }
}

TDialogAnswer Yes() { return WithResult(mrYes); }
TDialogAnswer No() { return WithResult(mrNo); }
TDialogAnswer Ok() { return WithResult(mrOk); }
TDialogAnswer Cancel() { return WithResult(mrCancel); }

TDialogAnswer Path(QString path) {
  TDialogAnswer answer = WithResult(mrOk);
  // The copy into paths must come before the move below, which gives up the string.
  answer.paths = {path};
  answer.text = std::move(path);
  return answer;
}

TDialogAnswer ColorAnswer(QColor color) {
  TDialogAnswer answer = WithResult(mrOk);
  // QColor::name gives "#rrggbb" without alpha, so QColor(255, 128, 0) becomes "#FF8000".
  answer.text = color.name().toUpper();
  return answer;
}

}  // namespace zeruzi
