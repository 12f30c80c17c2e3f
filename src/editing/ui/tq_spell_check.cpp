// tq_spell_check.cpp
//
// The spelling dialog's layout and its answers.
#include "editing/ui/tq_spell_check.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/spell_session.h"
#include "platform/spell/spell.h"

namespace zeruzi {

namespace {

// Walks the author through the problems the session finds, one at a time. The constructor builds
// the controls and shows the word FSession already stands on; an answer goes to FSession first and
// then to Next, which asks for another problem and either shows it through ShowWord or closes the
// dialog. The current word, its kind of problem and its suggestions are read from FSession and not
// kept here. FSession is a reference, so the session must outlive the dialog.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

}  // namespace

TfrmSpellCheck::TfrmSpellCheck(TSpellSession& session, QWidget* parent) : QDialog(parent), FSession(session) {
  setObjectName(QStringLiteral("TfrmSpellCheck"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmSpellCheck")});
  setWindowTitle(Text("IDS_SPELLING", "Spelling"));
  auto* grid = new QGridLayout(this);
  labNotInDictionary = new QLabel(Text("IDS_NOT_IN_DICTIONARY", "Not in dictionary:"));
  labWord = new QLabel;
  labWord->setObjectName(QStringLiteral("labWord"));
  labWord->setTextFormat(Qt::PlainText);
  QFont bold = labWord->font();
  bold.setBold(true);
  labWord->setFont(bold);
  labWord->setStyleSheet(QStringLiteral("color: #c00000"));
  auto* labChangeTo = new QLabel(Text("IDS_CHANGE_TO", "Change &to:"));
  fldChangeTo = new QLineEdit;
  fldChangeTo->setObjectName(QStringLiteral("fldChangeTo"));
  labChangeTo->setBuddy(fldChangeTo);
  auto* labSuggestions = new QLabel(Text("IDS_SUGGESTIONS", "&Suggestions:"));
  lstSuggestions = new QListWidget;
  lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
  labSuggestions->setBuddy(lstSuggestions);
  grid->addWidget(labNotInDictionary, 0, 0);
  grid->addWidget(labWord, 0, 1);
  grid->addWidget(labChangeTo, 1, 0);
  grid->addWidget(fldChangeTo, 1, 1);
  grid->addWidget(labSuggestions, 2, 0, Qt::AlignTop);
  grid->addWidget(lstSuggestions, 2, 1);
  auto* buttons = new QVBoxLayout;
  const auto button = [buttons, this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take over Enter. With this off, Enter in the text field reaches Change, the one default
    // button.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnIgnore = button("btnIgnore", Text("IDS_IGNORE", "&Ignore"));
  btnIgnoreAll = button("btnIgnoreAll", Text("IDS_IGNORE_ALL", "I&gnore All"));
  buttons->addSpacing(8);
  btnChange = button("btnChange", Text("IDS_CHANGE", "&Change"));
  btnChangeAll = button("btnChangeAll", Text("IDS_CHANGE_ALL", "Change A&ll"));
  buttons->addSpacing(8);
  btnAdd = button("btnAdd", Text("IDS_ADD_TO_DICTIONARY", "&Add to Dictionary"));
  buttons->addStretch(1);
  btnCancel = button("btnCancel", Text("IDS_CANCEL", "&Cancel"));
  grid->addLayout(buttons, 0, 2, 3, 1);
  grid->setColumnStretch(1, 1);
  btnChange->setDefault(true);

  connect(lstSuggestions, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    // Clearing the list reports an empty text; skipping it keeps the replacement field from being
    // wiped.
    if (!text.isEmpty()) fldChangeTo->setText(text);
  });
  connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { btnChange->click(); });
  connect(btnIgnore, &QPushButton::clicked, this, [this] {
    FSession.Ignore();
    Next();
  });
  connect(btnIgnoreAll, &QPushButton::clicked, this, [this] {
    FSession.IgnoreAll();
    Next();
  });
  const auto change = [this](bool all) {
    const QString to = fldChangeTo->text();
    // Compared before the session acts, while Word is still the word on show. An unchanged text is
    // passed on all the same, only without this first refresh.
    const bool changed = to != FSession.Word();
    if (all) FSession.ChangeAll(to);
    else FSession.Change(to);
    if (changed && OnPageChanged) OnPageChanged();
    Next();
  };
  connect(btnChange, &QPushButton::clicked, this, [change] { change(false); });
  connect(btnChangeAll, &QPushButton::clicked, this, [change] { change(true); });
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    // A failed write is logged and does not stop the check: the dialog goes on to the next word
    // either way.
    if (!FSession.AddToDictionary())
      MainLog().LogError(QStringLiteral("TfrmSpellCheck: the user dictionary could not be written"));
    Next();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(480, 300);
  // Shows the word already found. Going through Next here would search again and pass over the
  // first problem.
  ShowWord();
}

void TfrmSpellCheck::ShowWord() {
  switch (FSession.Problem()) {
    case spell::TSpellProblem::RepeatedWord:
      labNotInDictionary->setText(Text("IDS_SPELL_REPEATED_WORD", "Repeated word:"));
      break;
    case spell::TSpellProblem::DoubleCapitals:
      labNotInDictionary->setText(Text("IDS_SPELL_DOUBLE_CAPITALS", "Two capitals at the start:"));
      break;
    case spell::TSpellProblem::Misspelled:
      labNotInDictionary->setText(Text("IDS_NOT_IN_DICTIONARY", "Not in dictionary:"));
      break;
  }
  labWord->setText(FSession.Word());
  lstSuggestions->clear();
  const QStringList suggestions = FSession.Suggestions();
  lstSuggestions->addItems(suggestions);
  // Without suggestions the list holds only a placeholder line; disabled, that line cannot be
  // clicked into the replacement field or double-clicked as a change.
  lstSuggestions->setEnabled(!suggestions.isEmpty());
  if (suggestions.isEmpty()) lstSuggestions->addItem(Text("IDS_NO_SUGGESTIONS", "(no suggestions)"));
  // The first suggestion is offered, or the word itself when there is none, so the author can
  // correct it by hand. For suggestions "the" and "ten" the field starts with "the", and selecting
  // row 0 below writes the same text again.
  fldChangeTo->setText(suggestions.isEmpty() ? FSession.Word() : suggestions.first());
  if (!suggestions.isEmpty()) lstSuggestions->setCurrentRow(0);
}

// Must run after the session has taken the answer, since it moves the session on. The view is
// refreshed even when nothing more is found, before the dialog closes. An exception from the
// search, the refresh or ShowWord is logged and ends the dialog as a cancel, so it does not escape
// into Qt's signal handling.
void TfrmSpellCheck::Next() {
  try {
    const bool more = FSession.FindNext();
    if (OnPageChanged) OnPageChanged();
    if (!more) {
      accept();
      return;
    }
    ShowWord();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmSpellCheck exception: ") + QString::fromUtf8(e.what()));
    reject();
  }
}

}  // namespace zeruzi
