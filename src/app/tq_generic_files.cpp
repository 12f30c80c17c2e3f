// tq_generic_files.cpp
//
// The waits go through SleepWithMessages, so tests run them instantly.
#include "app/tq_generic_files.h"

#include <QFile>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "platform/sys/paths.h"
#include "platform/ui/event_loop.h"

namespace zeruzi {
namespace {

// Removes the scratch file named by the global WS_TEMPFILE, waiting longer between attempts. When
// all attempts fail, DeleteTempFile calls NextTempFileName, which changes WS_TEMPFILE itself, so a
// path copied before the call may be out of date after it.
const QString kTempFilePrefix = QStringLiteral("TQTempFile");

bool RemoveTempFile() {
  QFile::remove(WS_TEMPFILE);
  // Success means the file is gone, whoever removed it.
  return !QFileInfo::exists(WS_TEMPFILE);
}

}  // namespace

void NextTempFileName() {
  const QFileInfo info(WS_TEMPFILE);
  const QString name = info.fileName();
  if (!name.startsWith(kTempFilePrefix)) return;
  // "TQTempFile7.txt" has 15 characters; less 10 for the prefix and 4 for the ending leaves "7",
  // so the next name is "TQTempFile8.txt".
  const QString middle = name.mid(kTempFilePrefix.size(), name.size() - kTempFilePrefix.size() - 4).trimmed();
  bool ok = false;
  int number = middle.toInt(&ok);
  if (!ok) number = 0;
  WS_TEMPFILE = JoinPath(info.path(), kTempFilePrefix + QString::number(number + 1) + QStringLiteral(".txt"));
}

void DeleteTempFile() {
  if (WS_TEMPFILE.isEmpty() || !QFileInfo::exists(WS_TEMPFILE)) return;
  if (RemoveTempFile()) return;
  ProcessMessages();
  SleepWithMessages(20);
  ProcessMessages();
  const bool gone = RemoveTempFile();
  ProcessMessages();
  if (gone) return;
  for (const int wait : {200, 600, 2000}) {
    ProcessMessages();
    SleepWithMessages(wait);
    ProcessMessages();
    if (RemoveTempFile()) return;
  }
  MainLog().LogWarning(QStringLiteral("DeleteTempFile: could not delete ") + WS_TEMPFILE);
  NextTempFileName();
}

}  // namespace zeruzi
