// tq_smallforms.cpp
#include "app/tq_smallforms.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/tntpxedit.h"
#include "app/window_help.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Builds three small windows in code and gives them translated captions. The progress and notice
// windows translate and centre themselves in FormShow, which their showEvent calls at each show;
// the prompt translates its buttons once, at the end of its constructor. Results leave by
// different ways: the progress window only raises CancelRequested for the running work to read,
// while the prompt closes with mrOk or mrCancel.
const QColor kNavy(0, 0, 128);

// The parent owns the label and deletes it, so callers only keep the pointer.
QLabel* NavyLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, kNavy);
  label->setPalette(pal);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// --- TfrmProgress ---

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmProgress"));
  setFixedSize(414, 148);
  setModal(false);
  // Created before labTitle, so it lies beneath it; siblings made later are stacked on top.
  labTitleShadow = new QLabel(QStringLiteral("Compiling..."), this);
  labTitleShadow->setObjectName(QStringLiteral("labTitleShadow"));
  labTitleShadow->setAlignment(Qt::AlignCenter);
  QPalette shadow = labTitleShadow->palette();
  shadow.setColor(QPalette::WindowText, QColor(192, 192, 192));
  labTitleShadow->setPalette(shadow);
  labTitle = NavyLabel(QStringLiteral("Compiling..."), this);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  QFont titleFont = labTitle->font();
  titleFont.setBold(true);
  titleFont.setPixelSize(16);
  labTitle->setFont(titleFont);
  labTitleShadow->setFont(titleFont);
  labTitle->setGeometry(8, 8, 398, 24);
  // One pixel right of and below labTitle with the same size and font, which makes the grey text
  // look like a shadow.
  labTitleShadow->setGeometry(9, 9, 398, 24);
  grpStatus = new QGroupBox(QStringLiteral("Status"), this);
  grpStatus->setObjectName(QStringLiteral("grpStatus"));
  grpStatus->setGeometry(12, 40, 390, 60);
  labStatus = new QLabel(grpStatus);
  labStatus->setObjectName(QStringLiteral("labStatus"));
  auto* statusLayout = new QVBoxLayout(grpStatus);
  statusLayout->addWidget(labStatus);
  btnCancelCompile = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancelCompile->setObjectName(QStringLiteral("btnCancelCompile"));
  btnCancelCompile->setGeometry(167, 110, 80, 26);
  // Stays hidden until a caller shows it, for work that can be cancelled.
  btnCancelCompile->hide();
  connect(btnCancelCompile, &QPushButton::clicked, this, &TfrmProgress::btnCancelCompileClick);
}

void TfrmProgress::SetTitle(const QString& title) {
  labTitle->setText(title);
  labTitleShadow->setText(title);
}

// Runs at each show, so a changed language is picked up and a button left at the "please wait"
// text by an earlier cancel gets its normal caption back. CancelRequested is not touched here.
void TfrmProgress::FormShow() {
  btnCancelCompile->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
  grpStatus->setTitle(GetUIText(QStringLiteral("IDS_STATUS")));
  if (QWidget* owner = ApplicationMainForm(); owner && owner != this) {
    // Subtracting the form's own centre places the two centres on each other: with the owner's
    // centre at (960, 540) and this 414 by 148 form, whose centre is (206, 73), the corner goes to
    // (754, 467).
    move(owner->geometry().center() - rect().center());
  }
}

// Only records the wish to stop; the window stays open and the work ends when its code next tests
// the flag. Pending events are handled at once so that the new caption can appear while the work
// keeps the thread busy.
void TfrmProgress::btnCancelCompileClick() {
  CancelRequested = true;
  btnCancelCompile->setText(GetUIText(QStringLiteral("IDS_PLEASE_WAIT")));
  ProcessMessages();
}

void TfrmProgress::FormActivate() { raise(); }

void TfrmProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmProgress::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends this event when the window gains activation and when it loses it, so the form is
  // raised in both cases, but only while it is visible.
  if (event->type() == QEvent::ActivationChange && isVisible()) FormActivate();
}

void TfrmProgress::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The gradient spans the form's height, from white at the top to grey at the bottom. Child
  // widgets paint after their parent, so labels and button appear on top of it.
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, Qt::white);
  gradient.setColorAt(1, QColor(0xCA, 0xC3, 0xCA));
  p.fillRect(rect(), gradient);
  QDialog::paintEvent(event);
}

// --- TfrmGetResponse ---

TfrmGetResponse::TfrmGetResponse(QWidget* parent) : QDialog(parent ? parent : ApplicationMainForm()) {
  setObjectName(QStringLiteral("frmGetResponse"));
  setWindowTitle(QStringLiteral("Get Response Generic Dialog"));
  // setWindowFlags replaces the whole set, so the type, the fixed size and the close button must
  // be named together.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  setMinimumSize(320, 102);
  lblTitle = new QLabel(QStringLiteral("Title:"), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  editText = new TTntPxEdit(this);
  editText->setObjectName(QStringLiteral("editText"));
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // Enter in the edit box presses this button and so goes through the empty-text check in
  // btnOKClick.
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitle);
  layout->addWidget(editText);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TfrmGetResponse::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // The prompt serves many commands; its Help button stays hidden unless a
  // caller shows it, and then opens the prompt's page as F1 does.
  InstallWindowHelp(this, {0, QStringLiteral("TfrmGetResponse")}, btnHelp);
  editText->setFocus();
  FormCreate();
}

// The constructor calls this last because it needs all three buttons. ProcessMessages handles
// pending events while the dialog is still being constructed, so other handlers may run before the
// caller has the object.
void TfrmGetResponse::FormCreate() {
  ProcessMessages();
  btnOK->setText(GetUIText(QStringLiteral("IDS_OK")));
  btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
  btnHelp->setText(GetUIText(QStringLiteral("IDS_HELP")));
}

void TfrmGetResponse::btnOKClick() {
  // The text is not trimmed, so a single space counts as an answer.
  if (!editText->text().isEmpty()) {
    done(mrOk);
    return;
  }
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PLEASE_ENTER_TEXT"), QString(), MB_OK, this);
}

// --- TfrmNotice ---

TfrmNotice::TfrmNotice(QWidget* parent) : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmNotice"));
  setFrameShape(QFrame::Box);
  setFixedSize(377, 108);
  labTitle = NavyLabel(QString(), this);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  QFont bold = labTitle->font();
  bold.setBold(true);
  labTitle->setFont(bold);
  labNotice = NavyLabel(QString(), this);
  labNotice->setObjectName(QStringLiteral("labNotice"));
  labNotice->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labTitle);
  layout->addWidget(labNotice);
}

void TfrmNotice::FormShow() {
  labTitle->setText(GetUIText(QStringLiteral("IDS_LOADING_NAV_VIEW")));
  labNotice->setText(GetUIText(QStringLiteral("IDS_LOADING_NAV_NOTICE")));
  // Prefers the window that holds the parent widget and falls back to the main form; with neither,
  // the notice stays where it is. Both texts are set anew at each show.
  if (QWidget* owner = parentWidget() ? parentWidget()->window() : ApplicationMainForm()) {
    move(owner->geometry().center() - rect().center());
  }
}

void TfrmNotice::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  FormShow();
}

}  // namespace zeruzi
