// tq_main_clipboard.cpp
//
// Paste as Plain Text in the page editors' menu (beside the Edit menu's
// item, with the same handler: the clipboard's text without its formatting,
// one paragraph per line, in the text style at the caret), and the shared
// edit-field menu popEdit (Cut, Copy, Paste, Paste as Plain Text, Select
// All) on the window's one-line fields and, through app/edit_field_menu, on
// the fields of the dialogs. popEdit acts on the focused control
// of the active window: a rich-text editor through its own clipboard
// operations, a line or text field through Qt's. Plain text pasted into a
// one-line field has its line ends turned into spaces.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/diagnostic_log.h"
#include "app/edit_field_menu.h"
#include "app/ui_texts.h"
#include "platform/richview/view/rvwidget.h"

namespace zeruzi {

namespace {

QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

QString KeyText(const QKeySequence& key) { return u'\t' + key.toString(QKeySequence::NativeText); }

// The field popEdit was opened on, in whichever window; otherwise the
// focused control of the active window.
QWidget* FocusedControl() {
  if (QWidget* target = EditFieldMenuTarget()) return target;
  QWidget* active = QApplication::activeWindow();
  QWidget* focused = QApplication::focusWidget();
  return focused && (!active || focused->window() == active) ? focused : nullptr;
}

}  // namespace

void TfrmMain::ConnectClipboardMenus() {
  if (popRV) {
    // After the link items, before the page's own commands.
    // The key is shown beside the caption; the Edit menu's item owns it.
    QAction* item = new QAction(Text("IDS_PASTE_AS_PLAIN_TEXT", "Paste as Plain Te&xt") + KeyText(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)), popRV);
    item->setObjectName(QStringLiteral("mnuPopPasteAsPlainText"));
    QAction* before = nullptr;
    for (QAction* a : popRV->actions())
      if (a->objectName() == u"mnuPopRestoretoanearlierPoint") before = a;
    popRV->insertAction(before, item);
    connect(item, &QAction::triggered, this, [this] { mnuMainPasteAsPlainTextClick(); });
    connect(popRV, &QMenu::aboutToShow, item, [this, item] {
      item->setEnabled(Action(QStringLiteral("mnuMainPasteAsPlainText"))->isEnabled());
    });
  }

  popEdit = new QMenu(this);
  popEdit->setObjectName(QStringLiteral("popEdit"));
  const auto add = [this](const char* name, const QString& caption, const QKeySequence& key, std::function<void()> handler) {
    // The keys are shown beside the captions; the fields and the window handle them.
    QAction* action = popEdit->addAction(caption + KeyText(key));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, std::move(handler));
  };
  add("mnuPCut", Text("IDS_CUT", "Cu&t"), QKeySequence::Cut, [this] { mnuPCutClick(); });
  add("mnuPCopy", Text("IDS_COPY", "&Copy"), QKeySequence::Copy, [this] { mnuPCopyClick(); });
  add("mnuPPaste", Text("IDS_PASTE", "&Paste"), QKeySequence::Paste, [this] { mnuPPasteClick(false); });
  add("mnuPPasteAsPlainText", Text("IDS_PASTE_AS_PLAIN_TEXT", "Paste as Plain Te&xt"),
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), [this] { mnuPPasteClick(true); });
  popEdit->addSeparator();
  add("mnuPSelectAll", Text("IDS_SELECT_ALL", "Select &All"), QKeySequence::SelectAll, [this] { mnuPSelectAllClick(); });
  // The dialogs' fields ask for the same menu.
  SetEditFieldMenu(popEdit);
  for (QLineEdit* field : {fldIndexFrame, fldIndexAlternateURL, fldIndexComment}) UseEditFieldMenu(field);
}

void TfrmMain::UseEditFieldMenu(QWidget* field) { zeruzi::UseEditFieldMenu(field); }

void TfrmMain::mnuPCutClick() {
  try {
    QWidget* w = FocusedControl();
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->cut();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->cut();
    else if (auto* rich = qobject_cast<rv::TRichViewEditWidget*>(w)) rich->CutDef();
    else if (auto* text = qobject_cast<QTextEdit*>(w)) text->cut();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPCutClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuPCopyClick() {
  try {
    QWidget* w = FocusedControl();
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->copy();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->copy();
    else if (auto* rich = qobject_cast<rv::TRichViewEditWidget*>(w)) rich->Copy();
    else if (auto* text = qobject_cast<QTextEdit*>(w)) text->copy();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPCopyClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuPPasteClick(bool plainText) {
  try {
    QWidget* w = FocusedControl();
    const QString text = QGuiApplication::clipboard()->text();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      if (!line->isReadOnly()) line->insert(QString(text).replace(QLatin1String("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' '));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
      if (!plain->isReadOnly()) plain->insertPlainText(text);
    } else if (auto* rich = qobject_cast<rv::TRichViewEditWidget*>(w)) {
      // Into the editor the menu was opened on, a dialog's as well as a page's.
      if (rich->Editor().ReadOnly) return;
      if (plainText) {
        const QString plain = ClipboardAsPlainText();
        if (!plain.isEmpty()) rich->Editor().InsertText(plain);
        rich->SyncCaretFromModel();
        rich->viewport()->update();
      } else {
        rich->Paste();
      }
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
      if (edit->isReadOnly()) return;
      if (plainText) edit->insertPlainText(text);
      else edit->paste();
    }
  } catch (const std::exception& e) {
    // A paste the control refuses leaves it as it was; the log says why.
    MainLog().LogError((plainText ? QStringLiteral("mnuPPasteAsPlainTextClick exception: ")
                                  : QStringLiteral("mnuPPasteClick exception: ")) +
                       QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuPSelectAllClick() {
  QWidget* w = FocusedControl();
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->selectAll();
  else if (auto* rich = qobject_cast<rv::TRichViewEditWidget*>(w)) {
    rich->Editor().SelectAll();
    rich->SyncCaretFromModel();
  } else if (auto* text = qobject_cast<QTextEdit*>(w)) text->selectAll();
}

}  // namespace zeruzi
