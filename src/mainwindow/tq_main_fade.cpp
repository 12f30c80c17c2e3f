// tq_main_fade.cpp
//
// The fading notice over the page editors, shown when the author types into a
// page that cannot be edited. The frames are built and painted here, on the
// main thread; the worker of fade_notice.h only paces them.
#include "mainwindow/tq_main.h"

#include <QLabel>
#include <QPixmap>

#include "app/diagnostic_log.h"
#include "platform/ui/application.h"

namespace zeruzi {

void TfrmMain::RequestFadeNotice() {
  if (pnlFade->isVisible()) return;
  ShowFadeMessage();
  for (int i = 0; i < 6; ++i) SleepWithMessages(20);  // lets the notice paint before its snapshot
  ShowFadingPanel();
}

void TfrmMain::ShowFadeMessage() {
  labTopWhite->setText(WS_FADE_MSG);
  labTopShadow->setText(WS_FADE_MSG);
  imgFadeFrame->hide();
  pnlFade->show();
  pnlFade->raise();
  FadeFrames.clear();
}

void TfrmMain::ShowFadingPanel() {
  try {
    FadeFrameIndex = 0;
    FFadeFramesPainted = 0;
    if (!pnlFade->isVisible()) return;
    const QImage snapshot = pnlFade->grab().toImage();
    const QColor background = pnlFade->parentWidget()->palette().color(QPalette::Window);
    FadeFrames = BuildFadeFrameImages(snapshot, background);
    if (!FadeWorker.StartFadeThread()) FadeFrames.clear();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ShowFadingPanel exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::PaintFadeFrame() {
  if (!FadeWorker.Running() || FadeFrames.size() < kFadeFrameCount) return;
  imgFadeFrame->setPixmap(QPixmap::fromImage(FadeFrames.at(kFadeFrameCount - 1 - FadeFrameIndex)));
  imgFadeFrame->show();
  imgFadeFrame->raise();
  ++FFadeFramesPainted;
  if (++FadeFrameIndex <= kFadeFrameCount - 1) return;
  FadeFrameIndex = 0;
  FadeWorker.StopRunning();
  imgFadeFrame->hide();
  pnlFade->hide();
}

}  // namespace zeruzi
