// picture_into_editor.cpp
#include "editing/ui/picture_into_editor.h"

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/picture_insert.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvitem.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"

#include <QFileInfo>

namespace zeruzi {

// Runs the open dialog, copies the chosen file into the images folder, builds a page image from
// the copy and hands it to the innermost editor as a control item. Each stage can end the run with
// an empty string, and the document is unchanged until InsertItem accepts the item. The visited
// folder is stored as soon as a file is chosen, so it is remembered even when a later stage fails.
QString InsertChosenPicture(rv::TCustomRichViewEdit& editor, const QString& imagesFolder, QWidget* owner) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("dlgInsertImage");
  request.caption = GetUIText(QStringLiteral("IDS_INSERT_IMAGE"));
  request.filter = QStringLiteral("All (*.gif;*.jpg;*.jpeg;*.bmp;*.shg;*.png)|*.gif;*.jpg;*.jpeg;*.bmp;*.shg;*.png");
  QString folder = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastVisitedImageFolder"), {});
  // On first use, or when the remembered folder has since been deleted, the dialog starts in the
  // images folder.
  if (folder.isEmpty() || !FolderExists(folder)) folder = imagesFolder;
  request.initialPath = folder;
  request.owner = owner;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return {};
  IniWriteString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastVisitedImageFolder"),
                 QFileInfo(answer.text).absolutePath());
  ForceDirectories(imagesFolder);
  // The callback returns true whatever string it is given, so this function puts no question of
  // its own to the author.
  const TPictureIntoFolder copy = BringPictureIntoFolder(answer.text, imagesFolder, [](const QString&) { return true; });
  if (!copy.Inserts()) {
    MainLog().LogError(QStringLiteral("InsertChosenPicture: ") + copy.Error);
    return {};
  }
  // The name comes from the copy, so the hint, the item and the returned name agree with the file
  // in imagesFolder even where it differs from the one picked.
  const QString name = QFileInfo(copy.Target).fileName();
  std::unique_ptr<TtqHotImage> image =
      MakePageImage(copy.Target, LoadStrWV(QStringLiteral("IDS_DBLCLICK_IMAGE_TO_CHANGE_PROPERTIES"), name));
  if (!image) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NOT_A_SUPPORTED_IMAGE"), name,
                         MB_OK | MB_ICONWARNING, owner);
    return {};
  }
  // Ownership moves from image to item here and from item to the editor in InsertItem, so neither
  // pointer may be used afterwards.
  auto item = std::make_unique<rv::TRVControlItemInfo>(std::move(image));
  item->VAlign = rv::rvvaBaseline;
  item->Resizable = true;  // a click selects it with handles to size it by
  if (!rv::RVInnermostEditor(&editor)->InsertItem(name, std::move(item))) {
    MainLog().LogError(QStringLiteral("InsertChosenPicture: the editor refused the picture ") + name);
    return {};
  }
  return name;
}

}  // namespace zeruzi
