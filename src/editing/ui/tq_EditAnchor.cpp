// tq_EditAnchor.cpp
//
// The Edit Anchor dialog's layout, its checks and its compact and advanced layouts.
#include "editing/ui/tq_EditAnchor.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/edit_field_menu.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/anchors.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Lets the author change one anchor's name and HelpID, starting from the values passed in. The
// caller fills TakenTexts before showing the dialog, and after an accepted OK reads the two fields
// or AnchorTextResult. OK trims both fields and has RefuseAnchor check them; a refusal shows its
// message and leaves the dialog open. The advanced layout adds the Get HelpID button and is
// remembered under the same ini value as the Insert Anchor dialog's, so switching it in one sets
// how the other opens next.
TfrmEditAnchor::TfrmEditAnchor(const QString& name, const QString& helpId, std::function<int()> nextHelpId, QWidget* parent)
    : QDialog(parent), FNextHelpId(std::move(nextHelpId)) {
  setObjectName(QStringLiteral("TfrmEditAnchor"));
  // The same text key serves as the caption of the Edit Anchor button, where & marks the shortcut
  // letter; a window title would show it.
  setWindowTitle(GetUITextOrDefault(QStringLiteral("IDS_EDIT_ANCHOR"), QStringLiteral("Edit Anchor")).remove(u'&'));
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(GetUITextOrDefault(QStringLiteral("IDS_BOOKMARK:"), QStringLiteral("Anchor:"))), 0, 0);
  fldBookmark = new QLineEdit(name);
  fldBookmark->setObjectName(QStringLiteral("fldBookmark"));
  grid->addWidget(fldBookmark, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("HelpID:")), 0, 2);
  fldHelpID = new QLineEdit(helpId);
  fldHelpID->setObjectName(QStringLiteral("fldHelpID"));
  fldHelpID->setMaximumWidth(90);
  grid->addWidget(fldHelpID, 0, 3);
  for (QLineEdit* field : {fldBookmark, fldHelpID}) UseEditFieldMenu(field);
  btnGetHelpID = new QPushButton(GetUITextOrDefault(QStringLiteral("IDS_GET_HELPID"), QStringLiteral("&Get HelpID")));
  btnGetHelpID->setObjectName(QStringLiteral("btnGetHelpID"));
  grid->addWidget(btnGetHelpID, 0, 4);
  grid->setColumnStretch(1, 1);
  root->addLayout(grid);
  auto* buttons = new QDialogButtonBox;
  btnAdvanced = new QPushButton;
  btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
  btnOK = buttons->addButton(GetUITextOrDefault(QStringLiteral("IDS_OK"), QStringLiteral("&OK")), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = buttons->addButton(GetUITextOrDefault(QStringLiteral("IDS_CANCEL"), QStringLiteral("&Cancel")),
                                 QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10377, QStringLiteral("TfrmEditAnchor")}, btnHelp);
  // The layout switch on the left, apart from the dialog's own buttons.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnAdvanced);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  root->addLayout(bottom);
  // Default only once inside the dialog, or Enter would press Get HelpID.
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &TfrmEditAnchor::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // "0" counts as empty here because the Insert Anchor list passes "0" for an anchor without a
  // HelpID. Any other number stays as it is, and no new one is requested for it.
  connect(btnGetHelpID, &QPushButton::clicked, this, [this] {
    if ((fldHelpID->text().isEmpty() || fldHelpID->text() == u"0") && FNextHelpId)
      fldHelpID->setText(QString::number(FNextHelpId()));
  });
  connect(btnAdvanced, &QPushButton::clicked, this, &TfrmEditAnchor::btnAdvancedClick);
  ShowAdvanced(IniReadInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("AnchorsShowAdvancedOptions"), 0) == 1);
}

// The button is shown or hidden before minimumSizeHint() is asked, so the height fits what is
// visible. Just the width is fixed for each layout: 534 with Get HelpID, 442 without.
void TfrmEditAnchor::ShowAdvanced(bool advanced) {
  FAdvanced = advanced;
  btnGetHelpID->setVisible(advanced);
  btnAdvanced->setText(advanced
                           ? GetUITextOrDefault(QStringLiteral("IDS_HIDE_ADVANCED_OPTIONS"), QStringLiteral("&Hide Advanced Options"))
                           : GetUITextOrDefault(QStringLiteral("IDS_SHOW_ADVANCED_OPTIONS"), QStringLiteral("&Show Advanced Options")));
  // Wide enough for its longer caption in every language.
  btnAdvanced->setMinimumWidth(btnAdvanced->sizeHint().width());
  resize(advanced ? 534 : 442, minimumSizeHint().height());
}

// The new state is stored at the click, so it is kept even when the dialog is then cancelled.
void TfrmEditAnchor::btnAdvancedClick() {
  ShowAdvanced(!FAdvanced);
  IniWriteInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("AnchorsShowAdvancedOptions"), FAdvanced ? 1 : 0);
}

// A HelpID of "0" is dropped, so the name "Setup" with "0" gives the same text as "Setup" with an
// empty field.
QString TfrmEditAnchor::AnchorTextResult() const {
  const QString helpId = fldHelpID->text().trimmed();
  return AnchorText(fldBookmark->text().trimmed(), helpId == u"0" ? QString() : helpId);
}

void TfrmEditAnchor::btnOKClick() {
  try {
    // An empty key means the values are accepted; otherwise it names the message to show.
    // TakenTexts is whatever the caller put there, and an empty list leaves no texts to collide
    // with.
    const QString refused = RefuseAnchor(fldBookmark->text().trimmed(), fldHelpID->text().trimmed(), TakenTexts);
    if (refused.isEmpty()) {
      // The accepted text joins this dialog's own copy of the list; the caller's list it was
      // filled from does not change.
      TakenTexts << AnchorTextResult();
      accept();
      return;
    }
    ShowMessageBox(GetUITextOrDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("Warning")), GetUIText(refused),
                   MB_OK | MB_ICONWARNING, this, refused);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
