// open_report.h
//
// The "Click here to view the last …" links of the link analyzer and AutoLink
// dialogs: the report or log opens in the desktop's viewer when it exists,
// otherwise the author is told where it was looked for.
#pragma once

#include <QString>

class QWidget;

namespace zeruzi {

// handler names the caller in the log line of an error.
void OpenReportOrSayNotFound(const QString& file, QWidget* owner, const QString& handler);

}  // namespace zeruzi
