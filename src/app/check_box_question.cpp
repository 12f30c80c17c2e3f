// check_box_question.cpp
//
// The controls are placed by hand rather than by a layout: the dialog's height
// follows the label's wrapped height exactly (label + 134 pixels), the one
// sizing rule this dialog has.
#include "app/check_box_question.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

constexpr int kClientWidth = 387;
constexpr int kClientHeight = 204;
constexpr int kLabelWidth = 339;
constexpr int kLabelLeft = 24;
constexpr int kLabelTop = 16;
// Room for the gap under the label, the check box and the buttons, which FormShow places upwards
// from the bottom edge. A label 40 pixels high gives a dialog 174 high: the label ends at 56, the
// check box starts at 90 and the buttons run from 130 to 158. Change it together with the 84 and
// 44 there.
constexpr int kHeightBelowLabel = 134;

}  // namespace

TfrmCheckBoxQuestion::TfrmCheckBoxQuestion(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmCheckBoxQuestion"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Please Confirm"));
  resize(kClientWidth, kClientHeight);

  lab = new QLabel(this);
  lab->setObjectName(QStringLiteral("lab"));
  lab->setWordWrap(true);
  lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Text that looks like markup, such as a name in angle brackets, is shown as it is written.
  lab->setTextFormat(Qt::PlainText);

  xbxDontAskAgain = new QCheckBox(QStringLiteral("Please don't ask me this again"), this);
  xbxDontAskAgain->setObjectName(QStringLiteral("xbxDontAskAgain"));

  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, &TfrmCheckBoxQuestion::btnOKClick);
  // Naming the base method still runs the override below, since reject is virtual, so the button
  // ends with mrCancel too.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallWindowHelp(this, {0, QStringLiteral("TfrmCheckBoxQuestion")});

  // The literal captions above remain for whatever an exception here leaves unset.
  try {
    ProcessMessages();
    setWindowTitle(GetUIText(QStringLiteral("IDS_CONFIRM")));
    xbxDontAskAgain->setText(GetUIText(QStringLiteral("IDS_DONT_ASK_ME_AGAIN")));
    btnOK->setText(GetUIText(QStringLiteral("IDS_OK")));
    btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmCheckBoxQuestion.FormCreate exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmCheckBoxQuestion::FormShow() {
  // The label's text must be set by now. The font height is the lower limit, so an empty text
  // still gets one line.
  const int labelHeight = qMax(lab->heightForWidth(kLabelWidth), lab->fontMetrics().height());
  lab->setGeometry(kLabelLeft, kLabelTop, kLabelWidth, labelHeight);
  const int height = labelHeight + kHeightBelowLabel;
  resize(kClientWidth, height);
  xbxDontAskAgain->setGeometry(kLabelLeft, height - 84, kLabelWidth, 24);
  btnOK->setGeometry(kClientWidth - 2 * 88 - 8, height - 44, 80, 28);
  btnCancel->setGeometry(kClientWidth - 88 - 8, height - 44, 80, 28);
}

void TfrmCheckBoxQuestion::btnOKClick() { done(mrOk); }

void TfrmCheckBoxQuestion::reject() { done(mrCancel); }

void TfrmCheckBoxQuestion::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog hidden and shown again gets another show event; the flag keeps the first layout, so a
  // text set after the first show is not measured.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

}  // namespace zeruzi
