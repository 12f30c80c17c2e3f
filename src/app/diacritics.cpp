// diacritics.cpp
//
// Kept as a pass of its own so the writers keep calling it and a real
// conversion can go in without touching them.
#include "app/diacritics.h"

#include "app/diagnostic_log.h"
#include "platform/sys/codepage.h"

namespace zeruzi {

QByteArray ConvertDiactricsToHtml(const QByteArray& text) {
  const QByteArray result = text;
  const QString shown = AnsiToWide(result);
  MainLog().LogMessage(QStringLiteral("ConvertDiactricsToHtml: ") + shown + QStringLiteral(" = ") + shown);
  return result;
}

}  // namespace zeruzi
