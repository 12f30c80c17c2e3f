// tq_get_tr_response.cpp
#include "translation/views/ui/tq_get_tr_response.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings_keys.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "translation/views/tr_link_text.h"

namespace zeruzi {

namespace {
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QLatin1String(english));
}
}  // namespace

TfrmGetTrResponse::TfrmGetTrResponse(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGetTrResponse"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmGetTrResponse")});
  labTitle = new QLabel(Text("IDS_CURRENT_TEXT", "Current Text:"), this);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  fldText = new QLineEdit(this);
  fldText->setObjectName(QStringLiteral("fldText"));
  fldText->setReadOnly(true);
  // Focus by mouse still lets the user select and copy from the current text.
  fldText->setFocusPolicy(Qt::ClickFocus);
  // A read-only line edit keeps its normal background, so the base colour is set to that of the
  // window to show that nothing can be typed here.
  QPalette grey = fldText->palette();
  grey.setColor(QPalette::Base, palette().color(QPalette::Window));
  fldText->setPalette(grey);
  labTr = new QLabel(Text("IDS_TRANSLATED_TEXT", "Translated Text:"), this);
  labTr->setObjectName(QStringLiteral("labTr"));
  fldTr = new QLineEdit(this);
  fldTr->setObjectName(QStringLiteral("fldTr"));
  xbxAnsi = new QCheckBox(QStringLiteral("Convert Unicode to Ansi"), this);
  xbxAnsi->setObjectName(QStringLiteral("xbxAnsi"));
  btnOK = new QPushButton(Text("IDS_OK", "&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Text("IDS_CANCEL", "&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Goes through btnOKClick instead of straight to accept, so that an empty translation can keep
  // the dialog open.
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labTitle);
  layout->addWidget(fldText);
  layout->addWidget(labTr);
  layout->addWidget(fldTr);
  layout->addWidget(xbxAnsi);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  setFixedWidth(420);
}

// Both boxes start with the same text, so pressing OK at once returns it unchanged unless the
// conversion is ticked.
std::optional<QString> TfrmGetTrResponse::Ask(const QString& caption, const QString& text) {
  setWindowTitle(caption);
  fldText->setText(text);
  fldTr->setText(text);
  xbxAnsi->setChecked(ReadTranslateLinkConvertToAnsi());
  fldTr->setFocus();
  // With everything selected, the first key typed replaces the old text, while an arrow key keeps
  // it for editing.
  fldTr->selectAll();
  if (ExecModal(*this, QStringLiteral("TfrmGetTrResponse")) != QDialog::Accepted) return std::nullopt;
  // AnsiText was filled by btnOKClick just before it accepted, so it belongs to the text now in
  // the box.
  return xbxAnsi->isChecked() ? AnsiText : fldTr->text();
}

// The order matters: the check for empty text comes first, so neither the setting nor AnsiText
// changes when the dialog stays open. Cancel does not come here and leaves the remembered choice
// as it was.
void TfrmGetTrResponse::btnOKClick() {
  if (fldTr->text().isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PLEASE_ENTER_TEXT"), QString(),
                         MB_OK | MB_ICONWARNING, this);
    return;
  }
  WriteTranslateLinkConvertToAnsi(xbxAnsi->isChecked());
  // The conversion uses the system's code page, not one chosen by the translation's language.
  if (xbxAnsi->isChecked()) AnsiText = TrLinkTextAsAnsi(fldTr->text(), ReadSystemCodePage());
  accept();
}

// The dialog lives only for this call; the answer is returned by value and does not depend on it.
std::optional<QString> AskTrLinkText(QWidget* owner, const QString& text) {
  TfrmGetTrResponse dialog(owner);
  return dialog.Ask(WithoutAcceleratorMark(Text("IDS_TRANSLATE_LINK", "Translate Link")), text);
}

}  // namespace zeruzi
