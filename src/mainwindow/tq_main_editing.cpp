// tq_main_editing.cpp
//
// The editing commands of the Edit menu (Undo, Redo, Cut, Copy, Paste, Paste
// as Plain Text, Select All) and Format > Bold, Italic and Underline on the
// page editors. The editor widgets edit only through the document's own
// operations and do not claim these keys before the window does, so the
// window's actions carry the standard shortcuts and act on the rich-text
// editor that has the focus, else on the editor last worked in on the tab
// shown: the page editors, the translated page's, or the translation of the
// Documentation tab's pane. Their enabled and checked state follows that editor: its
// undo list, its selection, the clipboard, the caret's text style, and
// whether the page may be changed at all. An action that is disabled lets its
// key through to the focused widget.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/diagnostic_log.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/view/rvwidget.h"
#include "translation/views/ui/tq_tr_doc_pair.h"

namespace zeruzi {

namespace {

struct TEditingCommand {
  const char* name;
  QKeySequence::StandardKey key;
};

// Every item below, with the platform's standard key bindings. Redo also
// takes Ctrl+Y everywhere: authors coming from other editors press it, and
// a desktop without its own key theme binds only Ctrl+Shift+Z.
const TEditingCommand kEditingCommands[] = {
    {"mnuEditUndo", QKeySequence::Undo},     {"mnuEditRedo", QKeySequence::Redo},
    {"mnuEditCut", QKeySequence::Cut},       {"mnuEditCopy", QKeySequence::Copy},
    {"mnuEditPaste", QKeySequence::Paste},   {"mnuEditSelectAll", QKeySequence::SelectAll},
    {"mnuFormatBold", QKeySequence::Bold},   {"mnuFormatItalic", QKeySequence::Italic},
    {"mnuFormatUnderline", QKeySequence::Underline},
};

void LogCommandError(const char* handler, const std::exception& e) {
  MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
}

bool ClipboardHasPasteableData() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && !data->formats().isEmpty();
}

}  // namespace

// The clipboard's content as plain text: pasted into a work editor, which
// takes every format the page editors take, and read back as text. The
// characters U+266A go and U+25D9 becomes a line end (marks an RTF source
// can leave in its plain text).
QString ClipboardAsPlainText() {
  rv::TRichViewEdit work;
  work.Clear();
  // The work editor takes what the page editors take: their own format, RTF, then text.
  if (!work.PasteRVF() && !work.PasteRTF() && !work.PasteText()) return {};
  work.Format();
  QString text = work.RVData()->GetPlainText(255);
  if (text.contains(QChar(0x266A))) {
    text.remove(QChar(0x266A));
    text.replace(QChar(0x25D9), QLatin1Char('\r'));
  }
  return text;
}

rv::TRichViewEditWidget* TfrmMain::EditingTarget() const {
  if (!PageEditors) return nullptr;
  if (auto* focused = qobject_cast<rv::TRichViewEditWidget*>(QApplication::focusWidget());
      focused && focused->window() == this)
    return focused;
  // Without an editor in focus (a menu has it), the editor last worked in on the tab shown.
  // On the Translations tab: the page's editors only while the page is shown,
  // the Documentation tab's pane while it is.
  if (pcMain->currentWidget() == tsTranslations) {
    if (!BO_TR_LOADED) return nullptr;
    if (TTrDocPair* pane = DocumentationPane()) return pane->rvTrView;
    return pcTranslations->currentWidget() == tsZeDaziText ? rvTrCurrent() : nullptr;
  }
  if (pcMain->currentWidget() != tsContentsTopics || !pnlRvEdits->isVisibleTo(this)) return nullptr;
  return rvCurrent();
}

void TfrmMain::ConnectEditingCommands() {
  for (const TEditingCommand& command : kEditingCommands) {
    QAction* action = Action(QString::fromLatin1(command.name));
    if (!action) {
      MainLog().LogError(QStringLiteral("ConnectEditingCommands: no menu item ") + QString::fromLatin1(command.name));
      continue;
    }
    QList<QKeySequence> keys = QKeySequence::keyBindings(command.key);
    if (command.key == QKeySequence::Redo && !keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
      keys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    action->setShortcuts(keys);
    // The window handles these keys whichever of its widgets has the focus.
    if (!actions().contains(action)) addAction(action);
  }
  auto connectItem = [this](const char* name, void (TfrmMain::*handler)()) {
    if (QAction* action = Action(QString::fromLatin1(name))) connect(action, &QAction::triggered, this, handler);
  };
  connectItem("mnuEditUndo", &TfrmMain::mnuEditUndoClick);
  connectItem("mnuEditRedo", &TfrmMain::mnuEditRedoClick);
  connectItem("mnuEditCut", &TfrmMain::mnuEditCutClick);
  connectItem("mnuEditCopy", &TfrmMain::mnuEditCopyClick);
  connectItem("mnuEditPaste", &TfrmMain::mnuEditPasteClick);
  connectItem("mnuMainPasteAsPlainText", &TfrmMain::mnuMainPasteAsPlainTextClick);
  connectItem("mnuEditSelectAll", &TfrmMain::mnuEditSelectAllClick);
  connectItem("mnuFormatBold", &TfrmMain::mnuFormatBoldClick);
  connectItem("mnuFormatItalic", &TfrmMain::mnuFormatItalicClick);
  connectItem("mnuFormatUnderline", &TfrmMain::mnuFormatUnderlineClick);
  for (const char* name : {"mnuFormatBold", "mnuFormatItalic", "mnuFormatUnderline"})
    if (QAction* action = Action(QString::fromLatin1(name))) action->setCheckable(true);

  // The state follows the editor, the focus, the tab and the clipboard. The
  // menus' own rules run first when a menu opens or a tab is clicked; these
  // connections come later, so the editor's state has the last word.
  FEditingContext = std::make_unique<QObject>();
  QObject* context = FEditingContext.get();
  const auto update = [this] { UpdateEditingCommands(); };
  connect(qApp, &QApplication::focusChanged, context, [this](QWidget*, QWidget* now) {
    if (PageEditors && (now == PageEditors->rvScrollView || now == PageEditors->rvNonscrollView))
      FLastPageEditor = now;
    UpdateEditingCommands();
  });
  if (PageEditors) {
    for (rv::TRichViewEditWidget* view : {PageEditors->rvScrollView, PageEditors->rvNonscrollView}) {
      connect(view, &rv::TRichViewEditWidget::caretMoved, context, update);
      connect(view, &rv::TRichViewEditWidget::documentChanged, context, update);
    }
  }
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, context, update);
  connect(pcMain, &QTabWidget::currentChanged, context, update);
  connect(pcMain->tabBar(), &QTabBar::tabBarClicked, context, [context, update] { QTimer::singleShot(0, context, update); });
  for (const char* name : {"mnuEdit", "mnuFormat"})
    if (QMenu* menu = Menu(QString::fromLatin1(name))) connect(menu, &QMenu::aboutToShow, context, update);
  ConnectRichTextCommands();
  UpdateEditingCommands();
}

void TfrmMain::UpdateEditingCommands() {
  try {
    rv::TRichViewEditWidget* view = EditingTarget();
    rv::TCustomRichViewEdit* edit = view ? &view->Editor() : nullptr;
    const bool writable = edit && !edit->ReadOnly;
    const bool selection = edit && edit->SelectionExists();
    const bool pasteable = writable && ClipboardHasPasteableData();
    auto set = [this](const char* name, bool enabled) {
      if (QAction* action = Action(QString::fromLatin1(name))) action->setEnabled(enabled);
    };
    set("mnuEditUndo", writable && edit->CanUndo());
    set("mnuEditRedo", writable && edit->CanRedo());
    set("mnuEditCut", writable && selection);
    set("mnuEditCopy", selection);
    set("mnuEditPaste", pasteable);
    set("mnuMainPasteAsPlainText", pasteable);
    set("mnuEditSelectAll", edit != nullptr);
    const rv::TRVTextAttributes attrs = edit ? rv::GetSelectionTextAttributes(*edit) : rv::TRVTextAttributes{};
    const struct {
      const char* name;
      quint32 property;
      quint8 style;
    } styles[] = {{"mnuFormatBold", rv::rvfiBold, rv::fsBold},
                  {"mnuFormatItalic", rv::rvfiItalic, rv::fsItalic},
                  {"mnuFormatUnderline", rv::rvfiUnderline, rv::fsUnderline}};
    for (const auto& s : styles) {
      QAction* action = Action(QString::fromLatin1(s.name));
      if (!action) continue;
      action->setEnabled(writable);
      action->setChecked(edit && (attrs.ValidProperties & s.property) && (attrs.Font.Style & s.style));
    }
    UpdateRichTextCommands(edit);
    UpdatePictureCommands();
  } catch (const std::exception& e) {
    LogCommandError("UpdateEditingCommands", e);
  }
}

// Runs a command on the target editor and brings its view and the commands'
// state up to date.
void TfrmMain::RunEditingCommand(const char* handler, const std::function<void(rv::TRichViewEditWidget&)>& command) {
  try {
    rv::TRichViewEditWidget* view = EditingTarget();
    if (!view) return;
    command(*view);
    view->SyncCaretFromModel();
    view->viewport()->update();
  } catch (const std::exception& e) {
    LogCommandError(handler, e);
  }
  UpdateEditingCommands();
}

void TfrmMain::mnuEditUndoClick() {
  RunEditingCommand("mnuEditUndoClick", [](rv::TRichViewEditWidget& view) { view.Editor().Undo(); });
}

void TfrmMain::mnuEditRedoClick() {
  RunEditingCommand("mnuEditRedoClick", [](rv::TRichViewEditWidget& view) { view.Editor().Redo(); });
}

void TfrmMain::mnuEditCutClick() {
  RunEditingCommand("mnuEditCutClick", [](rv::TRichViewEditWidget& view) {
    if (view.Editor().SelectionExists()) view.CutDef();
  });
}

void TfrmMain::mnuEditCopyClick() {
  RunEditingCommand("mnuEditCopyClick", [](rv::TRichViewEditWidget& view) {
    if (view.Editor().SelectionExists()) view.Copy();
  });
}

void TfrmMain::mnuEditPasteClick() {
  RunEditingCommand("mnuEditPasteClick", [this](rv::TRichViewEditWidget& view) {
    if (PageEditors && (&view == PageEditors->rvScrollView || &view == PageEditors->rvNonscrollView))
      SavePastedPicturesAsFiles();
    view.Paste();
    // Pasted pictures of a translation answer a double-click as loaded ones do.
    if (IsTranslationEditor(&view)) AttachTranslationControlEvents(*view.Editor().RVData());
  });
}

// The clipboard's text, without its formatting, in the text style at the caret.
void TfrmMain::mnuMainPasteAsPlainTextClick() {
  RunEditingCommand("mnuMainPasteAsPlainTextClick", [](rv::TRichViewEditWidget& view) {
    const QString text = ClipboardAsPlainText();
    if (!text.isEmpty()) view.Editor().InsertText(text);
  });
}

void TfrmMain::mnuEditSelectAllClick() {
  RunEditingCommand("mnuEditSelectAllClick", [](rv::TRichViewEditWidget& view) { view.Editor().SelectAll(); });
}

void TfrmMain::ToggleFontStyle(const char* handler, quint8 style) {
  RunEditingCommand(handler, [style](rv::TRichViewEditWidget& view) {
    // The rich-text layer's own command: on when the whole selection has the
    // style, else set; with no selection, for the text typed next.
    rv::TrvActionFontStyle command(style);
    command.ExecuteTarget(&view.Editor());
  });
}

void TfrmMain::mnuFormatBoldClick() { ToggleFontStyle("mnuFormatBoldClick", rv::fsBold); }
void TfrmMain::mnuFormatItalicClick() { ToggleFontStyle("mnuFormatItalicClick", rv::fsItalic); }
void TfrmMain::mnuFormatUnderlineClick() { ToggleFontStyle("mnuFormatUnderlineClick", rv::fsUnderline); }

}  // namespace zeruzi
