// modal.h
//
// The one seam every message box, question, file or folder dialog and modal form
// passes through. Without an installed responder the real Qt dialog is shown;
// tests install a scripted responder that answers and records what a user would
// have seen, and a headless guard turns any dialog that slips past it into an
// immediate failure instead of a hang. The header names no widget class, so core
// code may include it.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace zeruzi {

// The numbers callers compare results with.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

enum TMsgFlags {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_TASKMODAL = 0x2000
};
constexpr int MB_TYPEMASK = 0xF;
constexpr int MB_ICONMASK = 0xF0;

enum class TDialogKind { MessageBox, PlainMessage, OpenFile, SaveFile, PickFolder, Print, PrintPreview, Color, Font, ModalForm };

struct TDialogRequest {
  TDialogKind kind = TDialogKind::MessageBox;
  QString formName;       // "TranslatedMessageBox", "ShowMessage", "TfrmCheckBoxQuestion", "od", …
  QString caption, text;  // after key lookup and "%s" replacement: what a user would see
  QString textKey;        // the key the caller passed for the text; the question key of a silenceable question
  int flags = 0;          // TMsgFlags for message boxes
  QString filter;         // "desc|pattern|desc|pattern" for file dialogs
  int filterIndex = 1;
  QString initialPath;    // file, folder, start text, "#RRGGBB" colour, font description
  QWidget* owner = nullptr;
  QDialog* dialog = nullptr;  // ModalForm: the live, constructed form
  QPrinter* printer = nullptr;
};

struct TDialogAnswer {
  int result = mrNone;  // 0 = not shown
  QString text;         // chosen path, colour "#RRGGBB", font description
  QStringList paths;    // multi-select open dialogs
  int filterIndex = 1;
};

class IDialogResponder {
 public:
  virtual ~IDialogResponder() = default;
  virtual TDialogAnswer Respond(TDialogRequest& request) = 0;
};

// nullptr brings the real dialogs back.
void InstallDialogResponder(std::shared_ptr<IDialogResponder> responder);
std::shared_ptr<IDialogResponder> InstalledDialogResponder();

// With the guard on and no responder installed, any dialog ends the process
// with its name: a test must never wait for a user.
void SetHeadlessGuard(bool on);

// What shows a dialog for real when no responder is installed; the
// application object sets it. Without one, a dialog gets the answer Escape
// would give and a log line (a program without windows).
void SetRealDialogHandler(TDialogAnswer (*handler)(TDialogRequest& request));
// The caption of ShowMessage: the program's title.
void SetMessageTitle(const QString& title);

TDialogAnswer RunDialog(TDialogRequest& request);

// Shows a constructed form modally and returns its modal result. With a
// responder the form is shown off screen (so its show handler runs), the
// responder may fill controls and click buttons, and the form's own done()
// result wins over the answer's.
int ExecModal(QDialog& dialog, const QString& formName, const QString& textKey = {}, const QString& text = {});

// A message box; returns 1, 2, 6 or 7 as the flags allow.
int ShowMessageBox(const QString& caption, const QString& text, int flags, QWidget* owner = nullptr,
                   const QString& textKey = {});

// The plain message with only an OK button and the program's title.
void ShowMessage(const QString& text);

// "RTF|*.rtf|All|*.*" gives {"RTF (*.rtf)", "All (*.*)"}.
QStringList VclFilterToQt(const QString& vclFilter);

// The safe answer to a request nobody scripted: what pressing Escape would give.
TDialogAnswer SafeAnswer(const TDialogRequest& request);
// Answers every open modal dialog as Escape would, the innermost first: a
// message box by its Escape button (its caller sees that button), a form by
// its reject. Each ends when control returns to its loop. True when none was
// open.
bool CancelOpenModalDialogs();

}  // namespace zeruzi
