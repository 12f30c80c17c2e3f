// tq_thesaurus.cpp
//
// The thesaurus dialog's layout and look-ups.
#include "editing/ui/tq_thesaurus.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/spell/thesaurus.h"

namespace zeruzi {

namespace {

// Looks a word up and lets the author pick a replacement through two linked lists. LookUp fills
// lstMeanings and, in step with it, FSynonyms, so a row in the list is also the index of its
// synonyms. Selecting a meaning loads lstSynonyms, selecting a synonym fills fldReplaceWith, and
// Replacement hands that field to the caller. FThesaurus is held by reference and must outlive the
// dialog.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

}  // namespace

TfrmThesaurus::TfrmThesaurus(const spell::TThesaurus& thesaurus, const QString& word, QWidget* parent)
    : QDialog(parent), FThesaurus(thesaurus) {
  setObjectName(QStringLiteral("TfrmThesaurus"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmThesaurus")});
  // The caption may carry a mnemonic and dots, which a window title should not show:
  // "&Thesaurus..." becomes "Thesaurus".
  setWindowTitle(Text("IDS_THESAURUS", "Thesaurus").remove(u'&').remove(QStringLiteral("...")));
  auto* root = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  fldLookedUp = new QLineEdit(word);
  fldLookedUp->setObjectName(QStringLiteral("fldLookedUp"));
  btnLookUp = new QPushButton(Text("IDS_LOOK_UP", "&Look Up"));
  btnLookUp->setObjectName(QStringLiteral("btnLookUp"));
  btnLookUp->setAutoDefault(false);
  fldReplaceWith = new QLineEdit;
  fldReplaceWith->setObjectName(QStringLiteral("fldReplaceWith"));
  auto* labLookedUp = new QLabel(Text("IDS_LOOKED_UP", "Looked up:"));
  labLookedUp->setBuddy(fldLookedUp);
  top->addWidget(labLookedUp, 0, 0);
  top->addWidget(fldLookedUp, 0, 1);
  top->addWidget(btnLookUp, 0, 2);
  auto* labReplaceWith = new QLabel(Text("IDS_REPLACE_WITH", "Replace with:"));
  labReplaceWith->setBuddy(fldReplaceWith);
  top->addWidget(labReplaceWith, 1, 0);
  top->addWidget(fldReplaceWith, 1, 1);
  root->addLayout(top);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* labMeanings = new QLabel(Text("IDS_MEANINGS", "&Meanings:"));
  left->addWidget(labMeanings);
  lstMeanings = new QListWidget;
  lstMeanings->setObjectName(QStringLiteral("lstMeanings"));
  labMeanings->setBuddy(lstMeanings);
  left->addWidget(lstMeanings);
  auto* right = new QVBoxLayout;
  auto* labSynonyms = new QLabel(Text("IDS_SYNONYMS", "S&ynonyms:"));
  right->addWidget(labSynonyms);
  lstSynonyms = new QListWidget;
  lstSynonyms->setObjectName(QStringLiteral("lstSynonyms"));
  labSynonyms->setBuddy(lstSynonyms);
  right->addWidget(lstSynonyms);
  lists->addLayout(left, 1);
  lists->addLayout(right, 1);
  root->addLayout(lists);
  auto* buttons = new QDialogButtonBox;
  btnReplace = buttons->addButton(Text("IDS_REPLACE_BTN", "&Replace"), QDialogButtonBox::AcceptRole);
  btnReplace->setObjectName(QStringLiteral("btnReplace"));
  // Enter in either field presses Replace, as Look Up has its auto-default turned off; a new
  // look-up needs the button or a double-click.
  btnReplace->setDefault(true);
  btnCancel = buttons->addButton(Text("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  root->addWidget(buttons);

  connect(lstMeanings, &QListWidget::currentRowChanged, this, [this](int row) {
    lstSynonyms->clear();
    // The row is -1 when the list has no current item, as after a clear, and then the synonyms
    // stay empty.
    if (row >= 0 && row < FSynonyms.size()) lstSynonyms->addItems(FSynonyms[row]);
  });
  connect(lstSynonyms, &QListWidget::currentTextChanged, this,
          [this](const QString& text) { fldReplaceWith->setText(spell::TThesaurus::WordOf(text)); });
  connect(lstSynonyms, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The word is copied out first because LookUp clears lstSynonyms, which deletes the item
    // passed in.
    const QString word = spell::TThesaurus::WordOf(item->text());
    fldLookedUp->setText(word);
    LookUp(word);
  });
  connect(btnLookUp, &QPushButton::clicked, this, [this] { LookUp(fldLookedUp->text()); });
  connect(btnReplace, &QPushButton::clicked, this, [this] {
    // A blank replacement leaves the dialog open, so closing through Replace means Replacement is
    // not empty.
    if (!fldReplaceWith->text().trimmed().isEmpty()) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(520, 340);
  // Comes after the connections, since the first meaning's synonyms arrive through the
  // currentRowChanged handler.
  LookUp(word);
}

// Serves the first word, the button and the double-click on a synonym. The lists and FSynonyms are
// emptied together to keep their indices matched.
void TfrmThesaurus::LookUp(const QString& word) {
  lstMeanings->clear();
  lstSynonyms->clear();
  FSynonyms.clear();
  for (const spell::TThesaurusMeaning& m : FThesaurus.Lookup(word)) {
    lstMeanings->addItem(m.Definition);
    FSynonyms << m.Synonyms;
  }
  // Nothing found: the word itself becomes the replacement, so Replace would put back what was
  // looked up.
  if (FSynonyms.isEmpty()) {
    fldReplaceWith->setText(word);
    return;
  }
  // Selected only after the loop, when FSynonyms is complete; the row change then fills the
  // synonym list.
  lstMeanings->setCurrentRow(0);
}

QString TfrmThesaurus::Replacement() const { return fldReplaceWith->text().trimmed(); }

}  // namespace zeruzi
