// import_source_pickers.cpp
#include "import/import_source_pickers.h"

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Runs the file and folder dialogs of an import and returns the chosen path, or an empty string
// when the dialog is cancelled or answers with no text. The file picker reads its start from the
// key it later writes, and writes only after an accepted answer, so cancelling keeps the
// remembered file.
QString PickImportSourceFile(QWidget* owner, const QString& filter, const QString& titleKey, const QString& iniKey) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = GetUIText(titleKey);
  request.filter = filter;
  request.initialPath = IniReadString(plIni.IniFile, QStringLiteral("LastUsed"), iniKey, QString());
  request.owner = owner;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return {};
  IniWriteString(plIni.IniFile, QStringLiteral("LastUsed"), iniKey, answer.text);
  return answer.text;
}

// Stores nothing itself, unlike the file picker: the starting folder comes from the caller on each
// call.
QString PickNewProjectFolder(QWidget* owner, const QString& current) {
  TDialogRequest request;
  request.kind = TDialogKind::PickFolder;
  request.formName = QStringLiteral("fd2");
  request.initialPath = FolderExists(current) ? current : plIni.CurrentProjectDataPath;
  request.owner = owner;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return {};
  return StripTrailingBackslash(answer.text);
}

}  // namespace zeruzi
