// open_document.cpp
#include "app/open_document.h"

#include <QDir>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Wraps the shell's open calls so that a failure is both logged and shown to the user. Each public
// function returns true as soon as the shell accepts the target, and otherwise reports and returns
// false.
void SayNothingOpens(const QString& target, QWidget* owner) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NO_PROGRAM_OPENS"), target,
                       MB_OK | MB_ICONWARNING, owner);
}

}  // namespace

bool OpenDocumentOrOfferFolder(const QString& file, QWidget* owner) {
  if (ShellOpenDocument(file, owner)) return true;
  MainLog().LogWarning(QStringLiteral("No viewer opened ") + file);
  const QString folder = QFileInfo(file).absolutePath();
  // The folder opens only on a Yes, and a failure there brings its own message. The result stays
  // false either way, since it tells about the file, not the folder.
  if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_NO_VIEWER_OPEN_FOLDER"),
                           QDir::toNativeSeparators(file), MB_YESNO | MB_ICONQUESTION, owner) == mrYes)
    OpenFolderOrSay(folder, owner);
  return false;
}

bool OpenFolderOrSay(const QString& folder, QWidget* owner) {
  if (ShellOpenFolder(folder)) return true;
  MainLog().LogWarning(QStringLiteral("The folder could not be opened: ") + folder);
  SayNothingOpens(QDir::toNativeSeparators(folder), owner);
  return false;
}

bool OpenUrlOrSay(const QString& url, QWidget* owner) {
  if (ShellOpenUrl(url)) return true;
  MainLog().LogWarning(QStringLiteral("No program opened ") + url);
  SayNothingOpens(url, owner);
  return false;
}

}  // namespace zeruzi
