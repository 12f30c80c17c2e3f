// tq_save.cpp
//
// The save prompt's layout follows the prompt's height, as the question may
// run over several lines with a long page title.
#include "pages/tq_save.h"

#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Asks whether to save a changed page, with Yes, No, Cancel and a box for saving without asking in
// future. The constructor creates the controls, ShowSavePrompt fills in the question and runs the
// dialog, and FormShow lays everything out once the text is known. UsePagePrompts connects this
// prompt to a page window through its AskSave callback.
TfrmSave::TfrmSave(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmSave"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmSave")});
  // CustomizeWindowHint drops the default title bar buttons, leaving only the title.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(370, 137);
  labPrompt = new QLabel(this);
  labPrompt->setObjectName(QStringLiteral("labPrompt"));
  labPrompt->setWordWrap(true);
  labPrompt->setGeometry(16, 12, 328, 20);
  btnYes = new QPushButton(QStringLiteral("&Yes"), this);
  btnYes->setObjectName(QStringLiteral("btnYes"));
  btnYes->setDefault(true);
  btnNo = new QPushButton(QStringLiteral("&No"), this);
  btnNo->setObjectName(QStringLiteral("btnNo"));
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  xbxAutoSave = new QCheckBox(QStringLiteral("Save all changes without asking?"), this);
  xbxAutoSave->setObjectName(QStringLiteral("xbxAutoSave"));
  connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmSave::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Needs the prompt text set beforehand, since everything below the label is placed from its
// wrapped height. A 20 pixel label ends at 31, so the buttons start at 46, the box at 78, and the
// dialog is 138 high.
void TfrmSave::FormShow() {
  const int height = labPrompt->heightForWidth(328);
  // heightForWidth can give -1 when a widget has no such height; 20 then stands in for one line.
  labPrompt->setGeometry(16, 12, 328, height > 0 ? height : 20);
  const int bottom = labPrompt->geometry().bottom();
  int left = 16;
  for (QPushButton* button : {btnYes, btnNo, btnCancel}) {
    button->setGeometry(left, bottom + 15, 84, 25);
    left += 96;
  }
  xbxAutoSave->setGeometry(16, bottom + 47, 328, 20);
  resize(370, xbxAutoSave->y() + 60);
  // For English or an unset language the captions from the constructor stay.
  if (plIni.Language != QLatin1String("English") && !plIni.Language.isEmpty()) {
    xbxAutoSave->setText(GetUIText(QStringLiteral("IDS_SAVE_WITHOUT_ASKING")));
    btnYes->setText(GetUIText(QStringLiteral("IDS_YES")));
    btnNo->setText(GetUIText(QStringLiteral("IDS_NO")));
    btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
  }
}

TSaveAnswer ShowSavePrompt(const QString& prompt, bool& saveWithoutAsking, QWidget* owner) {
  TfrmSave form(owner);
  form.setWindowTitle(GetUIText(QStringLiteral("IDS_CONFIRM")));
  form.labPrompt->setText(prompt);
  const int result = ExecModal(form, QStringLiteral("TfrmSave"), QStringLiteral("IDS_TOPIC_CHANGED_SAVE_IT"), prompt);
  saveWithoutAsking = form.xbxAutoSave->isChecked();
  if (result == mrYes) return TSaveAnswer::Yes;
  if (result == mrNo) return TSaveAnswer::No;
  // Every result other than Yes or No, such as Escape, ends up here as Cancel, and a ticked box is
  // then ignored.
  saveWithoutAsking = false;
  return TSaveAnswer::Cancel;
}

// The callback keeps the plain owner pointer, so owner must live as long as AskSave can be called.
void UsePagePrompts(TPageWindow& window, QWidget* owner) {
  window.AskSave = [owner](const QString& prompt, bool& saveWithoutAsking) {
    return ShowSavePrompt(prompt, saveWithoutAsking, owner);
  };
}

}  // namespace zeruzi
