// preview_dialog.cpp
#include "formatdialogs/ui/preview_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/print/rvprint.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

namespace {

// The text doubles as the tooltip, which a caller can replace afterwards. An empty key sequence
// adds no shortcut.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon,
                        const QKeySequence& key) {
  auto* b = Named<QToolButton>(parent, name);
  b->setText(text);
  b->setToolTip(text);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setAutoRaise(true);
  // This has to follow setText, which replaces a button's shortcut with the one its text defines,
  // or clears it.
  if (!key.isEmpty()) b->setShortcut(key);
  return b;
}

}  // namespace

// The window keeps a reference to print and lays out its pages while open, so the object must
// outlive the window.
TfrmRVPreview::TfrmRVPreview(rv::TRVPrint& print, QWidget* parent) : TfrmRVBase(parent), FPrint(print) {
  setObjectName(QStringLiteral("TfrmRVPreview"));
  HelpContext = 91800;
  setWindowTitle(Msg(554));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setMinimumSize(600, 200);
  // The preview keeps the plain button-face look.
  setPalette(QApplication::palette());
  // The form uses its own bar in place of the base class's button row: sbPrint accepts the dialog
  // and Button1 rejects it.
  btnOk->hide();
  btnCancel->hide();

  auto* bar = new QWidget(this);
  bar->setFixedHeight(38);
  const QString printHint = Msg(31);
  // Message 31 holds two texts parted by "|": the part before the first bar is the caption, the
  // rest becomes the tooltip below.
  sbPrint = ToolButton(bar, "sbPrint", printHint.section(u'|', 0, 0), QStyle::SP_DialogSaveButton,
                       QKeySequence(Qt::CTRL | Qt::Key_P));
  sbPrint->setToolTip(printHint.section(u'|', 1));
  sbPageSetup = ToolButton(bar, "sbPageSetup", Msg(594), QStyle::SP_FileDialogDetailedView, {});
  sbSave = ToolButton(bar, "sbSave", QString(), QStyle::SP_DriveFDIcon, QKeySequence(Qt::CTRL | Qt::Key_S));
  sbSave->hide();
  cmb1 = Named<QComboBox>(bar, "cmb1");
  cmb1->setEditable(true);
  // The last two entries must stay the same messages that ApplyZoomText hands to the parser and
  // ShowZoom writes back, or choosing them would no longer be recognised.
  cmb1->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%"), Msg(555), Msg(556)});
  cmb1->setMaxVisibleItems(10);
  // A typed percentage is applied without being added to the list.
  cmb1->setInsertPolicy(QComboBox::NoInsert);
  cmb1->setMinimumWidth(110);
  Label1 = Named<QLabel>(bar, "Label1", Msg(557));
  SpeedButton1 = ToolButton(bar, "SpeedButton1", Msg(560), QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home));
  SpeedButton2 = ToolButton(bar, "SpeedButton2", Msg(561), QStyle::SP_MediaSeekBackward, QKeySequence(Qt::Key_PageUp));
  txtPageNo = Named<QLineEdit>(bar, "txtPageNo");
  txtPageNo->setMaxLength(5);
  txtPageNo->setFixedWidth(50);
  Label2 = Named<QLabel>(bar, "Label2");
  SpeedButton3 = ToolButton(bar, "SpeedButton3", Msg(562), QStyle::SP_MediaSeekForward, QKeySequence(Qt::Key_PageDown));
  SpeedButton4 = ToolButton(bar, "SpeedButton4", Msg(563), QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End));
  Button1 = Named<QPushButton>(bar, "Button1", Msg(210));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(4, 2, 4, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{sbPrint, sbSave, sbPageSetup, cmb1, Label1, SpeedButton1, SpeedButton2,
                                                     txtPageNo, Label2, SpeedButton3, SpeedButton4})
    barLayout->addWidget(w);
  barLayout->addStretch();
  barLayout->addWidget(Button1);

  rvpp = new rv::TRVPrintPreview(this);
  rvpp->setObjectName(QStringLiteral("rvpp"));
  rvpp->RVPrint = &FPrint;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(rvpp, 1);

  connect(sbPrint, &QToolButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  // FSave is looked up at the click, so SetSaveAction may be called after construction. Saving
  // leaves the window open.
  connect(sbSave, &QToolButton::clicked, this, [this] {
    if (FSave) FSave(this);
  });
  connect(sbPageSetup, &QToolButton::clicked, this, [this] {
    // Without a handler, or when it reports no change, the present layout stays.
    if (!OnPageSetup || !OnPageSetup()) return;
    FPrint.StartFormatting();
    // Lays out as far as the page on show first, so that it can be drawn at once; the timer does
    // the remaining pages.
    FPrint.FormatPagesUpTo(rvpp->PageNo());
    FLayoutTimer->start();
    // The new setup may give fewer pages: from page 12 of a document that now has 8, the view goes
    // to page 8. The inner max keeps the page at 1 or above even when the count is 0.
    rvpp->SetPageNo(std::min(rvpp->PageNo(), std::max(1, FPrint.PagesCount())));
    rvpp->viewport()->update();
    UpdatePageControls();
  });
  // Wraps a paging method of the preview in a slot that refreshes the page box and buttons after
  // the step, since the page may have changed.
  auto move = [this](void (rv::TRVPrintPreview::*step)()) {
    return [this, step] {
      (rvpp->*step)();
      UpdatePageControls();
    };
  };
  connect(SpeedButton1, &QToolButton::clicked, this, move(&rv::TRVPrintPreview::First));
  connect(SpeedButton2, &QToolButton::clicked, this, move(&rv::TRVPrintPreview::Prior));
  connect(SpeedButton3, &QToolButton::clicked, this, move(&rv::TRVPrintPreview::Next));
  connect(SpeedButton4, &QToolButton::clicked, this, move(&rv::TRVPrintPreview::Last));
  connect(cmb1, &QComboBox::activated, this, [this] { ApplyZoomText(); });
  cmb1->installEventFilter(this);
  cmb1->lineEdit()->installEventFilter(this);
  txtPageNo->installEventFilter(this);

  // The pages not laid out yet follow a few at a time while the preview is
  // open, the page count growing as they come.
  FLayoutTimer = new QTimer(this);
  // A zero interval fires whenever the event loop has nothing else waiting, so the window still
  // answers the user between batches.
  FLayoutTimer->setInterval(0);
  connect(FLayoutTimer, &QTimer::timeout, this, [this] {
    // Each tick asks for ten pages beyond those present: with 20 laid out, up to 30. Completion is
    // tested again afterwards, so the timer stops in the same tick that finishes the layout.
    if (!FPrint.FormattingComplete()) FPrint.FormatPagesUpTo(FPrint.PagesCount() + 10);
    if (FPrint.FormattingComplete()) FLayoutTimer->stop();
    UpdatePageControls();
  });
  if (!FPrint.FormattingComplete()) FLayoutTimer->start();

  // The page is set before the controls are refreshed, because they take their state from rvpp.
  rvpp->SetPageNo(1);
  ShowZoom();
  UpdatePageControls();
  resize(900, 700);
}

void TfrmRVPreview::SetPrintAvailable(bool available) { sbPrint->setEnabled(available); }

void TfrmRVPreview::SetSaveAction(const QString& caption, std::function<void(QWidget* owner)> save) {
  FSave = std::move(save);
  sbSave->setText(caption);
  sbSave->setToolTip(caption);
  // An empty function hides the button again.
  sbSave->setVisible(bool(FSave));
}

bool TfrmRVPreview::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on both the combo box and its inner line edit, so an event is caught whichever
  // of them receives it.
  const bool zoomBox = watched == cmb1 || watched == cmb1->lineEdit();
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (zoomBox && enter) {
      ApplyZoomText();
      // Enter is consumed here and in the page box, so it does not travel on to the dialog, where
      // it could press a button.
      return true;
    }
    if (watched == txtPageNo) {
      if (enter) {
        ApplyPageText();
        return true;
      }
      // Digits and control keys only.
      const QString text = key->text();
      // A key such as "a" or "-" is refused with a beep. Arrows have no text and Backspace gives
      // an unprintable character, so both pass through.
      if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) {
        QApplication::beep();
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusOut) {
    if (zoomBox) ApplyZoomText();
    if (watched == txtPageNo) ApplyPageText();
  }
  return TfrmRVBase::eventFilter(watched, event);
}

void TfrmRVPreview::ApplyZoomText() {
  // The parser gets the two captions in the dialog language, so it can tell them from a
  // percentage. An out-of-range entry leaves the zoom as it was.
  const TZoomRequest zoom = ParseZoomText(cmb1->currentText(), Msg(555), Msg(556));
  switch (zoom.Kind) {
    case TZoomRequest::PageWidth: rvpp->SetZoomMode(rv::rvzmPageWidth); break;
    case TZoomRequest::FullPage: rvpp->SetZoomMode(rv::rvzmFullPage); break;
    case TZoomRequest::Zoom: rvpp->SetZoomPercent(zoom.Percent); break;
    case TZoomRequest::OutOfRange:
      ShowMessageBox(Msg(554), Msg(558), MB_OK | MB_ICONWARNING, this);
      break;
  }
  // The box is rewritten from the zoom in force, so a refused entry disappears: with 75 in force
  // it reads "75%" again.
  ShowZoom();
}

void TfrmRVPreview::ShowZoom() {
  // setEditText does not emit activated, so writing the text here does not apply the zoom a second
  // time.
  if (rvpp->ZoomMode == rv::rvzmPageWidth) cmb1->setEditText(Msg(555));
  else if (rvpp->ZoomMode == rv::rvzmFullPage) cmb1->setEditText(Msg(556));
  else cmb1->setEditText(QString::number(rvpp->ZoomPercent()) + u'%');
}

void TfrmRVPreview::ApplyPageText() {
  // The current page and the page count go along with the text, and the refresh then replaces what
  // was typed with the number of the page really shown.
  rvpp->SetPageNo(PageFromText(txtPageNo->text(), rvpp->PageNo(), rvpp->PageCount()));
  UpdatePageControls();
}

void TfrmRVPreview::UpdatePageControls() {
  // Called after each page change and each layout batch. On page 5 of 5 Next and Last are
  // disabled; once a batch raises the count to 15 they become available.
  const int page = rvpp->PageNo(), count = rvpp->PageCount();
  SpeedButton1->setEnabled(page > 1);
  SpeedButton2->setEnabled(page > 1);
  SpeedButton3->setEnabled(page < count);
  SpeedButton4->setEnabled(page < count);
  Label2->setText(Msg(559).replace(QStringLiteral("%d"), QString::number(count)));
  txtPageNo->setText(QString::number(page));
}

}  // namespace zeruzi::fmt
