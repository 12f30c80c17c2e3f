// real_dialogs.cpp
//
// Only the seam calls these. A kind not built here (a print preview, which
// needs the document it shows) answers Cancel with a log line rather than
// pretending the user saw it.
#include "platform/ui/real_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>

#include "platform/sys/platform_log.h"
#include "platform/ui/application.h"

namespace zeruzi {
namespace {

// Turns a dialog request into a Qt dialog, runs it, and translates the outcome into the seam's
// result numbers and text. The dispatcher picks the dialog by the request's kind; message boxes
// and file dialogs have their own helpers, the rest are handled in place. A dialog's parent is the
// request's owner, or the main form when none is named. On leaving the dispatcher, by whichever
// return, the keyboard is offered back to that same owner's window.
QWidget* OwnerOf(const TDialogRequest& request) { return request.owner ? request.owner : ApplicationMainForm(); }

QString ProgramTitle() {
  TZeruziApplication* app = Application();
  return app ? app->Title : QStringLiteral("Zeruzi");
}

int ShowRealMessageBox(const TDialogRequest& request) {
  QMessageBox box(OwnerOf(request));
  box.setWindowTitle(request.kind == TDialogKind::PlainMessage ? ProgramTitle() : request.caption);
  box.setText(request.text);
  switch (request.flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct TButton {
    QMessageBox::StandardButton button;
    int result;
  };
  QList<TButton> buttons;
  // A plain message ignores the button bits in flags and gets OK alone.
  switch (request.kind == TDialogKind::PlainMessage ? MB_OK : request.flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}}; break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
      break;
    default: buttons = {{QMessageBox::Ok, mrOk}}; break;
  }
  for (const TButton& b : buttons) box.addButton(b.button);
  // The second button becomes the default only if there is one; an OK-only box keeps index 0 even
  // with the flag set.
  const int defaultIndex = (request.flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
  box.setDefaultButton(buttons[defaultIndex].button);
  // The order of the lists above matters: the last entry answers Escape. That is Cancel where
  // offered, No for a yes/no box, and OK for a single button.
  box.setEscapeButton(buttons.last().button);
  box.exec();
  const auto* clicked = box.clickedButton();
  for (const TButton& b : buttons)
    if (box.button(b.button) == clicked) return b.result;
  // Covers a box that ended without a matching button, giving the same result as Escape.
  return buttons.last().result;
}

TDialogAnswer ShowRealFileDialog(const TDialogRequest& request) {
  TDialogAnswer answer;
  QFileDialog dialog(OwnerOf(request), request.caption);
  const QStringList filters = VclFilterToQt(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The request counts filters from 1, the list from 0. With two filters, an index of 0 is
    // raised to 1 and selects entry 0, while 9 is lowered to 2 and selects entry 1.
    dialog.selectNameFilter(filters.value(qBound(1, request.filterIndex, int(filters.size())) - 1));
  }
  switch (request.kind) {
    case TDialogKind::SaveFile:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
    case TDialogKind::PickFolder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
    default:
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
  }
  if (!request.initialPath.isEmpty()) {
    const QFileInfo start(request.initialPath);
    // An existing folder is just opened. Another path is split, so a suggested file name is filled
    // in even if that file does not exist yet.
    if (start.isDir()) {
      dialog.setDirectory(request.initialPath);
    } else {
      dialog.setDirectory(start.absolutePath());
      dialog.selectFile(start.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    answer.result = mrCancel;
    return answer;
  }
  answer.result = mrOk;
  answer.paths = dialog.selectedFiles();
  answer.text = answer.paths.first();
  // Back to counting from 1. A name not in the list gives -1 + 1 = 0, which is raised to 1, as
  // happens when the request had no filters.
  answer.filterIndex = qMax(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
  return answer;
}

}  // namespace

void GiveKeyboardBack(QWidget* owner) {
  QWidget* window = owner ? owner->window() : nullptr;
  const QWidget* active = QApplication::activeWindow();
  // A visible active window keeps the keyboard, so a dialog opened from another dialog does not
  // lose it to the main form.
  if (window && window->isVisible() && (!active || !active->isVisible())) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
  }
}

TDialogAnswer ShowRealDialog(TDialogRequest& request) {
  // Once the dialog is gone, whichever kind it was.
  const auto giveBack = qScopeGuard([&request] { GiveKeyboardBack(OwnerOf(request)); });
  TDialogAnswer answer;
  switch (request.kind) {
    case TDialogKind::MessageBox:
    case TDialogKind::PlainMessage:
      answer.result = ShowRealMessageBox(request);
      return answer;
    case TDialogKind::OpenFile:
    case TDialogKind::SaveFile:
    case TDialogKind::PickFolder:
      return ShowRealFileDialog(request);
    case TDialogKind::Color: {
      // Qt returns an invalid colour on cancel, which is how the two outcomes are told apart. A
      // chosen colour is written in capitals, as in #E0A020.
      const QColor color = QColorDialog::getColor(QColor(request.initialPath), OwnerOf(request), request.caption);
      answer.result = color.isValid() ? mrOk : mrCancel;
      if (color.isValid()) answer.text = color.name().toUpper();
      return answer;
    }
    case TDialogKind::Font: {
      QFont start;
      // The start font is read in the form QFont::toString writes, the same form the answer
      // carries, so an answer can serve as the next start value.
      if (!request.initialPath.isEmpty()) start.fromString(request.initialPath);
      bool ok = false;
      const QFont font = QFontDialog::getFont(&ok, start, OwnerOf(request), request.caption);
      answer.result = ok ? mrOk : mrCancel;
      if (ok) answer.text = font.toString();
      return answer;
    }
    case TDialogKind::ModalForm:
      // The form's own exec result is passed on unchanged, not reduced to OK or Cancel.
      answer.result = request.dialog ? request.dialog->exec() : mrCancel;
      return answer;
    // Without a printer this case breaks out to the log line and the Cancel answer at the end.
    case TDialogKind::Print: {
      // The caller owns the printer; the dialog only sets it up.
      if (!request.printer) break;
      QPrintDialog dialog(request.printer, OwnerOf(request));
      if (!request.caption.isEmpty()) dialog.setWindowTitle(request.caption);
      answer.result = dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
      return answer;
    }
    case TDialogKind::PrintPreview:
      break;
  }
  PlatformLogWarning(QStringLiteral("RunDialog: no dialog for ") + request.formName);
  answer.result = mrCancel;
  return answer;
}

}  // namespace zeruzi
