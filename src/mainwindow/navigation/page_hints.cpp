// page_hints.cpp
//
// Waiting, filling, placing and hiding the page hint panel.
#include "mainwindow/navigation/page_hints.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLocale>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Shows a small panel with a page's details below its entry in the contents tree and takes it away
// again. A hot change starts timerVTCHints, whose handler waits for the mouse to rest, then has
// FillPanel set the labels and ShowPanelAt place the panel and start timHint for the countdown.
// Both timer handlers wait in short sleeps that let events through, so mouse handlers run in the
// middle of them. They meet through shared fields: LastMousePos tells whether the mouse has
// rested, and BO_HINT_STOP asks the countdown to hide the panel early.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The caption ends at x 96 and the value starts at 97. Only the value label is returned, since its
// text changes later; both labels belong to parent.
QLabel* AddRow(QWidget* parent, int top, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(0, top, 96, 19);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setStyleSheet(QStringLiteral("color: grey"));
  auto* value = new QLabel(parent);
  value->setGeometry(97, top, 240, 19);
  value->setStyleSheet(QStringLiteral("color: navy"));
  return value;
}

// Passes the mouse's moves over the panel, its leaving the panel and its
// entering the right-hand part on to the hints.
class THintMouseWatch : public QObject {
 public:
  THintMouseWatch(TPageHints& hints, QWidget* rightPart) : hints_(hints), rightPart_(rightPart) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
        // The filter also sits on the right-hand part, whose moves must not count as moves over
        // the panel.
        if (watched != rightPart_) hints_.pnlTTxMouseMove();
        break;
      case QEvent::Leave:
        // Moving between the panel's own captions is no leaving.
        if (watched == hints_.pnlTTx && !hints_.pnlTTx->rect().contains(hints_.pnlTTx->mapFromGlobal(QCursor::pos())))
          hints_.pnlTTxMouseLeave();
        break;
      case QEvent::Enter:
        if (watched == rightPart_) hints_.pnlCntRightMouseEnter();
        break;
      default:
        break;
    }
    // False lets the event go on to its widget; the filter only listens.
    return false;
  }

 private:
  TPageHints& hints_;
  QWidget* rightPart_;
};

}  // namespace

TPageHints::TPageHints(Tdm& dm, TVTree& vtC, QWidget* rightPart) : dm_(dm), vtC_(vtC) {
  timerVTCHints.setInterval(10);
  timHint.setInterval(300);
  // Each timer is also the context object of its connection, so the lambda cannot be called after
  // the timer is gone.
  QObject::connect(&timerVTCHints, &QTimer::timeout, &timerVTCHints, [this] { timerVTCHintsTimer(); });
  QObject::connect(&timHint, &QTimer::timeout, &timHint, [this] { timHintTimer(); });
  CursorPos = [this] { return vtC_.viewport()->mapFromGlobal(QCursor::pos()); };

  // Over the window, not inside the right-hand part: the panel stands beside
  // the tree's entry and may reach over the editors.
  QWidget* panelParent = rightPart ? rightPart->window() : nullptr;
  pnlTT = new QFrame(panelParent);
  pnlTT->setObjectName(QStringLiteral("pnlTT"));
  // Without a parent no other widget deletes the panel, so the destructor has to do it.
  ownsPanel_ = panelParent == nullptr;
  pnlTT->hide();
  pnlTT->resize(341, 77);
  pnlTTxShadow = new QFrame(pnlTT);
  pnlTTxShadow->setGeometry(4, 4, 337, 73);
  pnlTTxShadow->setStyleSheet(QStringLiteral("background: rgba(128, 128, 128, 110)"));
  pnlTTx = new QFrame(pnlTT);
  pnlTTx->setGeometry(0, 0, 337, 73);
  pnlTTx->setStyleSheet(QStringLiteral("background: #EAEBFB"));
  labTTHelpID = AddRow(pnlTTx, 0, QStringLiteral("HelpID:"));
  labTTContextString = AddRow(pnlTTx, 18, QStringLiteral("Context String:"));
  labTTModified = AddRow(pnlTTx, 36, QStringLiteral("Last Modified:"));
  labTTTitle = AddRow(pnlTTx, 54, QStringLiteral("Title:"));
  pnlSP_Status = new QWidget(pnlTTx);
  pnlSP_Status->setGeometry(0, 72, 337, 19);
  labTTStatusCaption = AddRow(pnlSP_Status, 0, QStringLiteral("Status:"));
  btnSP_StatusImage = new QLabel(pnlSP_Status);
  btnSP_StatusImage->setGeometry(97, 1, 16, 16);
  // AddRow put this label at x 97; it moves to 117 to make room for the 16 pixel image, which ends
  // at 113.
  labTTStatusCaption->setGeometry(117, 0, 220, 19);
  pnlSP_Ref = new QWidget(pnlTTx);
  pnlSP_Ref->setGeometry(0, 90, 337, 19);
  labTTReferenced = AddRow(pnlSP_Ref, 0, QStringLiteral("Referenced:"));

  mouseWatch_ = std::make_unique<THintMouseWatch>(*this, rightPart);
  pnlTTx->setObjectName(QStringLiteral("pnlTTx"));
  // Without mouse tracking Qt sends move events only while a button is held down.
  pnlTTx->setMouseTracking(true);
  pnlTTx->installEventFilter(mouseWatch_.get());
  // The labels cover much of the panel and get the mouse events themselves, so each needs tracking
  // and the filter. This must come after the last row is created, or that row would be missed.
  for (QWidget* part : pnlTTx->findChildren<QWidget*>()) {
    part->setMouseTracking(true);
    part->installEventFilter(mouseWatch_.get());
  }
  if (rightPart) rightPart->installEventFilter(mouseWatch_.get());
}

TPageHints::~TPageHints() {
  if (ownsPanel_) delete pnlTT;
}

bool TPageHints::PanelVisible() const { return !pnlTT->isHidden(); }

// The zeruzi:: prefix is needed: without it the method would call itself without end.
void TPageHints::ProcessMessages() { zeruzi::ProcessMessages(); }

void TPageHints::ReadHintSettings() {
  // Only the exact text "1" turns the hints on; other values leave them off.
  BO_SNAPSHOT_HINTS = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("EnableTopicHints"), QString()) ==
                      QStringLiteral("1");
  I_HINT_SECONDS = IniReadInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("CloseTopicHintsAfterXseconds"), 3);
}

void TPageHints::ToggleSnapshotHints() {
  BO_SNAPSHOT_HINTS = !BO_SNAPSHOT_HINTS;
  IniWriteString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("EnableTopicHints"),
                 BO_SNAPSHOT_HINTS ? QStringLiteral("1") : QStringLiteral("0"));
  if (!BO_SNAPSHOT_HINTS) HideHintPanel();
}

QString TPageHints::WithoutAccelerators(const QString& caption) {
  // One "& " anywhere leaves the whole caption as it is, so "&Save & Close" keeps both of its
  // ampersands.
  if (caption.contains(u'&') && !caption.contains(QStringLiteral("& "))) return QString(caption).remove(u'&');
  return caption;
}

void TPageHints::vtCHotChange() {
  // Starting a running timer begins its 10 ms again, so a quick run of hot changes leads to one
  // timeout.
  if (dm_.mw.BO_FormLoaded && BO_SNAPSHOT_HINTS) timerVTCHints.start();
}

void TPageHints::vtCMouseMove(QPoint pos) {
  if (!dm_.mw.BO_FormLoaded || !BO_SNAPSHOT_HINTS) return;
  LastMousePos = pos;
  if (!PanelVisible()) return;
  // From 5 pixels left of the entry's text onwards, and not above its top, the mouse may move
  // without ending the hint. At the tree's top or right edge the panel is hidden at once.
  if (pos.x() >= HintRect.left() - 5 && pos.y() >= HintRect.top()) {
    if (pos.y() <= 2 || pos.x() >= vtC_.viewport()->width() - 4) HideHintPanel();
    return;
  }
  // The panel is not hidden here: the loop in timHintTimer sees the flag at its next step, about
  // 200 ms later at most.
  BO_HINT_STOP = true;
}

void TPageHints::timerVTCHintsTimer() {
  // A QTimer repeats by default; stopping it first gives one run for each start, also while the
  // wait below handles events.
  timerVTCHints.stop();
  try {
    if (!dm_.mw.BO_FormLoaded || !BO_SNAPSHOT_HINTS) return;
    if (CursorPos() != LastMousePos) return;
    // 75 steps of 20 ms make the 1.5 seconds of rest. The position is compared after each step,
    // because events handled during the sleep may have changed it.
    for (int i = 0; i < 75; ++i) {
      SleepWithMessages(20);
      if (CursorPos() != LastMousePos) return;
    }
    // Ends the countdown of a panel that is still up; ShowPanelAt clears the flag again for the
    // new one.
    BO_HINT_STOP = true;
    TVNode* node = vtC_.GetNodeAt(LastMousePos);
    if (!node) return;
    if (labTTHelpID->text() == QString::fromUtf8(node->Data.HelpID) && PanelVisible()) return;
    HintRect = vtC_.GetDisplayRect(node, 0, true);
    if (LastMousePos.x() < HintRect.left()) return;  // over the indent or the pictures
    const int height = FillPanel(node);
    ShowPanelAt(QPoint(std::max(0, HintRect.left()), HintRect.bottom() + 1), height);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("timerVTCHintsTimer exception: ") + What(e));
  }
}

// Locate moves the cursors of dsTGeneric and dsRegister to the page's records, so callers cannot
// rely on where these stood before. The tree's own data gives the other texts.
int TPageHints::FillPanel(TVNode* node) {
  const TDBVTData& d = node->Data;
  labTTHelpID->setText(QString::fromUtf8(d.HelpID));
  labTTTitle->setText(d.Title);
  labTTContextString->setText(QString::fromUtf8(d.ContextString));
  zdb::TDataSet& generic = *dm_.dsTGeneric;
  if (generic.Active() && generic.Locate(QStringLiteral("ID"), d.TableID)) {
    const QDateTime modified = generic.FieldByName(QStringLiteral("ModifiedDateTime")).AsDateTime();
    const QLocale locale = QLocale::system();
    labTTModified->setText(modified.isValid() ? locale.toString(modified.date(), QLocale::ShortFormat) + u' ' +
                                                    locale.toString(modified.time(), QLocale::LongFormat)
                                              : QString());
  }
  const bool statusShown = dm_.mw.BO_STATUS_IMAGES_SHOWN;
  if (statusShown) {
    bool ok = false;
    const int status = d.ExtraText.toInt(&ok);
    // Status numbers run from 1 to 20 while the image list counts from 0, so status 5 shows image
    // 4. The list may be shorter, hence the size check before the picture is taken.
    if (ok && status >= 1 && status <= 20) {
      if (StatusCaption) labTTStatusCaption->setText(WithoutAccelerators(StatusCaption(status)));
      StatusImageShown = status - 1;
      const TImageList* images = vtC_.StateImages();
      btnSP_StatusImage->setPixmap(images && StatusImageShown < images->size() ? (*images)[StatusImageShown].pixmap(16, 16)
                                                                                 : QPixmap());
    }
  }
  const bool referenced = d.ReferencedProject >= 1;
  if (referenced) {
    zdb::TDataSet& reg = *dm_.dsRegister;
    if (reg.Active() && reg.Locate(QStringLiteral("ID"), d.ReferencedProject)) {
      labTTReferenced->setText(reg.FieldByName(QStringLiteral("ReferencedProject")).AsString());
    }
  }
  pnlSP_Status->setVisible(statusShown);
  pnlSP_Ref->setVisible(referenced);
  // The reference row moves up into the status row's place when that one is hidden. The rows
  // overlap by a pixel: four rows need 73, one more at 72 ends at 91, and a second at 90 ends at
  // 109.
  pnlSP_Ref->move(0, statusShown ? 90 : 72);
  if (statusShown) return referenced ? 109 : 91;
  return referenced ? 91 : 73;
}

void TPageHints::ShowPanelAt(QPoint topLeft, int height) {
  // topLeft is in the tree's terms: just below the entry.
  QWidget* parent = pnlTT->parentWidget();
  // A child widget is placed in its parent's coordinates, a window of its own in screen
  // coordinates.
  pnlTT->move(parent ? vtC_.viewport()->mapTo(parent, topLeft) : vtC_.viewport()->mapToGlobal(topLeft));
  pnlTTx->resize(pnlTTx->width(), height);
  pnlTTxShadow->resize(pnlTTxShadow->width(), height);
  // The shadow is shifted by 4 pixels, so the frame needs 4 more than the panel: 73 gives 77.
  pnlTT->resize(pnlTT->width(), height + 4);
  // This must be cleared before the countdown starts, or a stop left from the previous panel would
  // hide this one at the first step.
  BO_HINT_STOP = false;
  pnlTT->show();
  pnlTT->raise();
  timHint.start();
}

void TPageHints::timHintTimer() {
  timHint.stop();
  try {
    // 3 seconds give 15 steps of 200 ms, on top of the 300 ms before the timer fires. With 0 the
    // loop is skipped and the panel goes at once.
    const int steps = I_HINT_SECONDS * 1000 / 200;
    for (int i = 0; i < steps; ++i) {
      ProcessMessages();
      if (BO_HINT_STOP) {
        HideHintPanel();
        return;
      }
      SleepWithMessages(200);
    }
    HideHintPanel();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Timer1Timer exception: ") + What(e));
    MainLog().LogError(QStringLiteral("* Timer1Timer Exception: ") + What(e));
  }
}

void TPageHints::HideHintPanel() {
  try {
    if (PanelVisible()) pnlTT->hide();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("HideHintPanel exception: ") + What(e));
    MainLog().LogError(QStringLiteral("* HideHintPanel Exception: ") + What(e));
  }
}

void TPageHints::pnlTTxMouseMove() { BO_HINT_STOP = true; }

void TPageHints::pnlTTxMouseLeave() {
  BO_HINT_STOP = true;
  HideHintPanel();
}

void TPageHints::pnlCntRightMouseEnter() { HideHintPanel(); }

// Shows the panel at once, without the wait for a resting mouse, and up to 30 pixels further left
// than the timer does.
void TPageHints::vtCGetHint(TVNode* node) {
  if (!dm_.mw.BO_FormLoaded || !BO_SNAPSHOT_HINTS || !node) return;
  try {
    const QRect r = vtC_.GetDisplayRect(node, 0, true);
    const int height = FillPanel(node);
    ShowPanelAt(QPoint(std::max(0, r.left() - 30), r.bottom() + 1), height);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtCGetHint exception: ") + What(e));
  }
}

}  // namespace zeruzi
