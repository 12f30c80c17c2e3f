// tq_change_title.cpp
#include "mainwindow/structure/tq_change_title.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "mainwindow/structure/tq_contents_tree.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"

namespace zeruzi {

// Lets the user retitle a contents page and hands the result to the tree's rename command.
// EditContentsTitle saves pending edits, fills a TfrmChangeTitle made for this one call, and reads
// the title and two check boxes back after OK. The dialog changes no data itself: its buttons only
// end it with mrOk or a rejection. A rename started by typing a character passes that character
// on, so the keystroke is not lost.
TfrmChangeTitle::TfrmChangeTitle(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChangeTitle"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmChangeTitle")});
  setWindowTitle(QStringLiteral("Change Title"));
  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  fldTitle = new QLineEdit(this);
  fldTitle->setObjectName(QStringLiteral("fldTitle"));
  fldTitle->setMaxLength(255);
  lblTitle->setBuddy(fldTitle);
  xbxUpdateNonscroll = new QCheckBox(QStringLiteral("Update Nonscroll Title (the section above the Help Text)"), this);
  xbxUpdateNonscroll->setObjectName(QStringLiteral("xbxUpdateNonscroll"));
  xbxUpdateIndex = new QCheckBox(QStringLiteral("Update Index entry"), this);
  xbxUpdateIndex->setObjectName(QStringLiteral("xbxUpdateIndex"));
  btnOK = new QPushButton(GetUIText(QStringLiteral("IDS_OK")), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitle);
  layout->addWidget(fldTitle);
  layout->addWidget(xbxUpdateNonscroll);
  layout->addWidget(xbxUpdateIndex);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  resize(420, sizeHint().height());
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns what RenameContentsPage reports, and false when the user cancels, the title is empty or
// unchanged, or an exception was logged.
bool EditContentsTitle(TContentsTreeCommands& commands, TVNode* focused, QChar character,
                       const std::function<void()>& saveAll, QWidget* owner, int typedAt) {
  try {
    // Refusals (no entry, a referenced page) are told by the rename itself.
    if (!focused || focused->Data.ImageIndex == 55 || focused->Data.ImageIndex == 57) {
      // The empty title is never applied as a user's choice; this call is there for the command's
      // own refusal message.
      return commands.RenameContentsPage(focused, QString(), false, false);
    }
    // A copy taken before saving and editing, used at the end to see whether the title changed.
    const QString oldTitle = focused->Data.Title;
    if (saveAll) saveAll();
    TfrmChangeTitle dialog(owner);
    dialog.setWindowTitle(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_EDIT_TITLE"))));
    dialog.lblTitle->setText(GetUIText(QStringLiteral("IDS_TITLE")) + QLatin1Char(':'));
    // For this page kind both extra updates are cleared and locked, so the rename receives false
    // for each.
    const bool merge = focused->Data.PageKind == 2;
    dialog.xbxUpdateNonscroll->setChecked(!merge);
    dialog.xbxUpdateIndex->setChecked(!merge);
    dialog.xbxUpdateNonscroll->setEnabled(!merge);
    dialog.xbxUpdateIndex->setEnabled(!merge);
    if (typedAt >= 0) {
      // A key typed into the title where it is shown goes in where the caret
      // was, and the typing goes on from there: selecting the whole title
      // would let the next key replace it.
      QString title = oldTitle;
      // Limits the position to the title length: 9 in "Intro" becomes 5. Typing x at position 2
      // gives "Inxtro" with the caret at 3; without a character the title is unchanged and the
      // caret stands at 2.
      const int at = std::min<int>(typedAt, int(title.size()));
      if (!character.isNull()) title.insert(at, character);
      dialog.fldTitle->setText(title);
      dialog.fldTitle->setCursorPosition(at + (character.isNull() ? 0 : 1));
    } else {
      // Without a caret position the character goes in front in lower case, so N typed on "Intro"
      // gives "nIntro". All of it is selected, and the next key replaces it.
      dialog.fldTitle->setText(character.isNull() ? oldTitle : character.toLower() + oldTitle);
      dialog.fldTitle->selectAll();
    }
    if (ExecModal(dialog, QStringLiteral("TfrmChangeTitle")) != mrOk) return false;
    const QString title = dialog.fldTitle->text();
    // The comparison is case-sensitive, so changing "intro" to "Intro" counts as a rename.
    if (title.isEmpty() || title == oldTitle) return false;
    return commands.RenameContentsPage(focused, title, dialog.xbxUpdateNonscroll->isChecked(),
                                       dialog.xbxUpdateIndex->isChecked());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EditContentsTitle exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
