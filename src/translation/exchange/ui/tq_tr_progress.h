// tq_tr_progress.h
//
// The progress window the exchange dialogs show while they work: a title,
// the status the work reports before each step, and Cancel, which the work
// sees at its next step. Events are handled at each step so the window
// repaints and Cancel can be pressed.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>

#include "app/tq_smallforms.h"
#include "app/ui_texts.h"

namespace zeruzi {

inline void StartTrProgress(TfrmProgress& progress, const QString& title, const QString& status) {
  progress.SetTitle(title);
  progress.labStatus->setText(status);
  progress.CancelRequested = false;
  progress.btnCancelCompile->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
  progress.btnCancelCompile->show();
  progress.show();
  progress.raise();
  QCoreApplication::processEvents();
}

// The status callback of the exchange routines: true when Cancel was pressed.
inline std::function<bool(const QString&)> TrProgressStatus(TfrmProgress& progress) {
  return [&progress](const QString& status) {
    if (!status.isEmpty() && progress.labStatus->text() != status) progress.labStatus->setText(status);
    QCoreApplication::processEvents();
    return progress.CancelRequested;
  };
}

}  // namespace zeruzi
