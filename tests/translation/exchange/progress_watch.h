// progress_watch.h
//
// Shared by the translation exchange window tests: a look at the progress
// window at every step of a run while it shows.
#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>

#include "app/tq_smallforms.h"

namespace zeruzi::test {

// Looks at the progress window at every step of the run while it shows;
// look returns true when it has seen enough.
inline void WatchProgress(std::function<bool(TfrmProgress&)> look) {
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, look] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<TfrmProgress*>(w); progress && progress->isVisible()) {
        if (look(*progress)) {
          timer->stop();
          timer->deleteLater();
        }
        return;
      }
  });
  timer->start();
}

}  // namespace zeruzi::test
