// open_report.cpp
//
// Opening a report or log file from a dialog's link.
#include "editing/ui/open_report.h"

#include <QDir>
#include <QFileInfo>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Tests for the file at the moment of the click, then hands it to OpenDocumentOrOfferFolder or
// shows a message with the path in native separators. A std::exception from either branch ends in
// the log under the handler's name and does not reach the caller.
void OpenReportOrSayNotFound(const QString& file, QWidget* owner, const QString& handler) {
  try {
    if (QFileInfo::exists(file)) OpenDocumentOrOfferFolder(file, owner);
    else
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_DOCUMENT_FILE_NOT_FOUND"),
                           QDir::toNativeSeparators(file), MB_OK | MB_ICONINFORMATION, owner);
  } catch (const std::exception& e) {
    MainLog().LogError(handler + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
