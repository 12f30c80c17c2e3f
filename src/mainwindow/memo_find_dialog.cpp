// memo_find_dialog.cpp
#include "mainwindow/memo_find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// Sets the object name and hands back the same pointer with its own type, so a widget can be
// created, named and assigned in one expression.
template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QPushButton* Button(const char* name, const QString& caption) {
  auto* b = Named(new QPushButton(caption), name);
  // QPushButton turns auto-default on inside a dialog, and a focused auto-default button takes the
  // Enter key. With it off here, Enter stays with the one button made default, Find Next.
  b->setAutoDefault(false);
  return b;
}

// What was looked for last, offered again when the dialog opens next.
struct TLastSearch {
  QString find, replace;
  bool matchCase = false, wholeWord = false, up = false;
};
// One record for the whole run of the program, shared by the find and the replace dialog. It lives
// in memory only: a first dialog starts with empty texts, no options and the direction Down.
TLastSearch& LastSearch() {
  static TLastSearch last;
  return last;
}

}  // namespace

// In Find mode edReplace, btnReplace and btnReplaceAll are never created and stay null, so code
// that touches them has to test them first. The memo is held by reference and must outlive the
// dialog.
TMemoFindDialog::TMemoFindDialog(QPlainTextEdit& memo, TMode mode, QWidget* parent) : QDialog(parent), FMemo(memo) {
  const bool replacing = mode == TMode::Replace;
  setObjectName(replacing ? QStringLiteral("AdvMemoFindReplaceDialog1") : QStringLiteral("AdvMemoFindDialog1"));
  InstallWindowHelp(this, {0, objectName()});
  setWindowTitle(replacing ? WithoutAcceleratorMark(Text("IDS_REPLACE_BTN", "&Replace"))
                           : Text("IDS_FIND2", "Find"));
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* fields = new QGridLayout;
  edFind = Named(new QLineEdit, "edFind");
  auto* labFind = new QLabel(AsFieldLabel(Text("IDS_FIND_WHAT", "Find what:")));
  labFind->setBuddy(edFind);
  fields->addWidget(labFind, 0, 0);
  fields->addWidget(edFind, 0, 1);
  if (replacing) {
    edReplace = Named(new QLineEdit, "edReplace");
    auto* labReplace = new QLabel(AsFieldLabel(Text("IDS_REPLACE_WITH", "Replace with:")));
    labReplace->setBuddy(edReplace);
    fields->addWidget(labReplace, 1, 0);
    fields->addWidget(edReplace, 1, 1);
  }
  left->addLayout(fields);
  auto* options = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  cbMatchCase = Named(new QCheckBox(Text("IDS_MATCH_CASE", "Match &case")), "cbMatchCase");
  cbWholeWord = Named(new QCheckBox(Text("IDS_MATCH_WHOLE_WORD_ONLY", "Match &whole word only")), "cbWholeWord");
  checks->addWidget(cbWholeWord);
  checks->addWidget(cbMatchCase);
  checks->addStretch();
  options->addLayout(checks);
  auto* direction = Named(new QGroupBox(Text("IDS_DIRECTION", "Direction")), "gbDirection");
  auto* directions = new QHBoxLayout(direction);
  rbUp = Named(new QRadioButton(Text("IDS_UP", "Up")), "rbUp");
  rbDown = Named(new QRadioButton(Text("IDS_DOWN", "Down")), "rbDown");
  directions->addWidget(rbUp);
  directions->addWidget(rbDown);
  options->addWidget(direction);
  left->addLayout(options);
  left->addStretch();
  root->addLayout(left, 1);

  auto* buttons = new QVBoxLayout;
  btnFindNext = Button("btnFindNext", Text("IDS_FIND_NEXT", "Find &Next"));
  btnFindNext->setDefault(true);
  buttons->addWidget(btnFindNext);
  if (replacing) {
    btnReplace = Button("btnReplace", Text("IDS_REPLACE_BTN", "&Replace"));
    btnReplaceAll = Button("btnReplaceAll", Text("IDS_REPLACE_ALL", "Replace &All"));
    buttons->addWidget(btnReplace);
    buttons->addWidget(btnReplaceAll);
  }
  btnClose = Button("btnClose", Text("IDS_CLOSE", "&Close"));
  buttons->addWidget(btnClose);
  buttons->addStretch();
  root->addLayout(buttons);

  // The memo's one-line selection is what the author means to find;
  // otherwise what was looked for last.
  const TLastSearch& last = LastSearch();
  const QString selected = FMemo.textCursor().selectedText();
  // selectedText() marks a line break with U+2029, not with a newline. With "cat" selected the
  // field starts as "cat"; with a selection running over two lines, or none, it starts with the
  // last search text.
  edFind->setText(!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) ? selected : last.find);
  edFind->selectAll();
  if (edReplace) edReplace->setText(last.replace);
  cbMatchCase->setChecked(last.matchCase);
  cbWholeWord->setChecked(last.wholeWord);
  (last.up ? rbUp : rbDown)->setChecked(true);
  // Nothing to change in a memo that is read only.
  if (btnReplace) btnReplace->setEnabled(!FMemo.isReadOnly());
  if (btnReplaceAll) btnReplaceAll->setEnabled(!FMemo.isReadOnly());

  // Runs at each change of the search text. The read-only test has to be repeated here, or typing
  // a first letter would enable the replace buttons on a memo that cannot be changed.
  const auto needsText = [this] {
    const bool any = !edFind->text().isEmpty();
    btnFindNext->setEnabled(any);
    if (btnReplace) btnReplace->setEnabled(any && !FMemo.isReadOnly());
    if (btnReplaceAll) btnReplaceAll->setEnabled(any && !FMemo.isReadOnly());
  };
  connect(edFind, &QLineEdit::textChanged, this, needsText);
  // The field was filled before the signal was connected, so this call sets the buttons for the
  // starting text; an empty field opens with Find Next disabled.
  needsText();
  connect(btnFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
  if (btnReplace) connect(btnReplace, &QPushButton::clicked, this, [this] { ReplaceCurrent(); });
  if (btnReplaceAll) connect(btnReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // Close and Esc both end in reject(), which emits finished, so the texts and options are kept
  // even when no search was run.
  connect(this, &QDialog::finished, this, [this] { Remember(); });
}

// The direction is an argument and is not read from rbUp, because SelectionMatches and ReplaceAll
// search forward whatever the user chose.
QTextDocument::FindFlags TMemoFindDialog::Flags(bool backward) const {
  QTextDocument::FindFlags flags;
  if (cbMatchCase->isChecked()) flags |= QTextDocument::FindCaseSensitively;
  if (cbWholeWord->isChecked()) flags |= QTextDocument::FindWholeWords;
  if (backward) flags |= QTextDocument::FindBackward;
  return flags;
}

// Comparing the selected text with the search text would miss the options. In "cat cats" with
// whole words on, selecting the "cat" of "cats" (4 to 7) gives false: the search from 4 finds
// nothing.
bool TMemoFindDialog::SelectionMatches() const {
  const QTextCursor cursor = FMemo.textCursor();
  if (!cursor.hasSelection()) return false;
  // The selection is a match when a search from its start finds exactly it.
  QTextCursor from(FMemo.document());
  from.setPosition(cursor.selectionStart());
  const QTextCursor found = FMemo.document()->find(edFind->text(), from, Flags(false));
  return !found.isNull() && found.selectionStart() == cursor.selectionStart() &&
         found.selectionEnd() == cursor.selectionEnd();
}

bool TMemoFindDialog::FindNext() {
  const QString what = edFind->text();
  if (what.isEmpty()) return false;
  Remember();
  const bool backward = rbUp->isChecked();
  QTextDocument* document = FMemo.document();
  // A search from a cursor with a selection starts behind the selection, or before it when going
  // backward. That is why pressing Find Next again moves on from the match just selected.
  QTextCursor found = document->find(what, FMemo.textCursor(), Flags(backward));
  if (found.isNull()) {
    // Round the end (or the start) once, as far as where the search began.
    QTextCursor restart(document);
    // The second search may come back to the match already selected: in "cat dog" with "cat"
    // selected, the search from 3 finds nothing and the one from 0 selects 0 to 3 again. The user
    // is told "not found" only when both searches fail.
    restart.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    found = document->find(what, restart, Flags(backward));
  }
  if (found.isNull()) {
    ReportNotFound();
    return false;
  }
  FMemo.setTextCursor(found);
  FMemo.ensureCursorVisible();
  return true;
}

// A selection that is no match is left alone and the call only moves to the next match, so nothing
// is replaced before the user has seen it selected. The result is that of FindNext: replacing the
// last match returns false.
bool TMemoFindDialog::ReplaceCurrent() {
  if (FMemo.isReadOnly() || !edReplace || edFind->text().isEmpty()) return false;
  if (SelectionMatches()) {
    QTextCursor cursor = FMemo.textCursor();
    // Inserting over the selection removes it and leaves the cursor behind the new text. With that
    // cursor set in the memo, a forward FindNext starts after the replacement.
    cursor.insertText(edReplace->text());
    FMemo.setTextCursor(cursor);
  }
  return FindNext();
}

// Goes through the whole memo from its start, whatever the caret position and the chosen
// direction.
int TMemoFindDialog::ReplaceAll() {
  if (FMemo.isReadOnly() || !edReplace || edFind->text().isEmpty()) return 0;
  Remember();
  QTextDocument* document = FMemo.document();
  QTextCursor edit(document);
  // An edit block belongs to the document, not to the cursor that opened it, so the insertions
  // made through the found cursors below join this one undo step.
  edit.beginEditBlock();
  int count = 0;
  QTextCursor from(document);
  for (;;) {
    // Replacing "a" by "aa" in "aba": the match at 0 gives "aaba" and the search goes on from 2,
    // the match at 3 gives "aabaa", and the loop ends with a count of 2.
    QTextCursor found = document->find(edFind->text(), from, Flags(false));
    if (found.isNull()) break;
    found.insertText(edReplace->text());
    from = found;  // after the replacement: a replacement holding the text is not found again
    ++count;
  }
  // Stands before both ways out, so the block is closed also when nothing was found.
  edit.endEditBlock();
  if (count == 0) {
    ReportNotFound();
    return 0;
  }
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), CountedKey(QStringLiteral("IDS_FINISHED_SEARCHING_FOUND"), count),
                                  count == 1 ? QStringLiteral("Zeruzi has completed its search and has made %s replacement.")
                                             : QStringLiteral("Zeruzi has completed its search and has made %s replacements."),
                                  QString::number(count), MB_OK | MB_ICONINFORMATION, this);
  return count;
}

// Can be const because it writes the shared record, not the dialog. The find dialog has no
// replacement field and so keeps the replacement text of an earlier replace dialog.
void TMemoFindDialog::Remember() const {
  TLastSearch& last = LastSearch();
  last.find = edFind->text();
  if (edReplace) last.replace = edReplace->text();
  last.matchCase = cbMatchCase->isChecked();
  last.wholeWord = cbWholeWord->isChecked();
  last.up = rbUp->isChecked();
}

void TMemoFindDialog::ReportNotFound() {
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_FINISHED_SEARCHING_NOT_FOUND"),
                                  QStringLiteral("Zeruzi has finished searching. The search item was not found."),
                                  QString(), MB_OK | MB_ICONINFORMATION, this);
}

}  // namespace zeruzi
