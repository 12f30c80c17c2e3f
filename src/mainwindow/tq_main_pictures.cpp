// tq_main_pictures.cpp
//
// Insert > Image (menu, the editor's Insert sub-menu and the tool button): the
// author picks a picture in the insert-image dialog; it is brought into the
// project's images folder (editing/picture_insert.h says how names are kept
// safe) and a page image naming that file goes in at the caret of the page
// editor the author works in, as one undoable step that marks the page
// modified. The command rests while no writable page editor is the target or
// a page is being saved.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "pages/page_images.h"
#include "editing/picture_insert.h"
#include "editing/ui/tq_insert_image.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

const QString kIde = QStringLiteral("IDE");

}  // namespace

void TfrmMain::ConnectPictureCommands() {
  if (QAction* action = Action(QStringLiteral("mnuInsertImage")))
    connect(action, &QAction::triggered, this, &TfrmMain::mnuInsertImageClick);
  else
    MainLog().LogError(QStringLiteral("ConnectPictureCommands: no menu item mnuInsertImage"));
  // The menu's own rules run first when it opens; the editor's state has the last word.
  if (QMenu* menu = Menu(QStringLiteral("mnuInsert")))
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdatePictureCommands(); });
  UpdatePictureCommands();
}

rv::TRichViewEditWidget* TfrmMain::PictureTarget() const {
  rv::TRichViewEditWidget* view = EditingTarget();
  if (!view || view->Editor().ReadOnly) return nullptr;
  if (PageEditors && PageEditors->Core && PageEditors->Core->PageSaving) return nullptr;
  return view;
}

void TfrmMain::UpdatePictureCommands() {
  if (QAction* action = Action(QStringLiteral("mnuInsertImage"))) action->setEnabled(PictureTarget() != nullptr);
}

void TfrmMain::mnuInsertImageClick() {
  try {
    QPointer<rv::TRichViewEditWidget> view = PictureTarget();
    if (!view) return;
    const QString imagesFolder = plIni.DirSharedImages;
    const int view0 = IniReadInteger(plIni.IniFile, kIde, QStringLiteral("LastImageFileView"), 1);
    TfrmInsertImage dialog(plIni.IniFile, this);
    dialog.SetImagesFolder(imagesFolder);
    QString start = IniReadString(plIni.IniFile, kIde, QStringLiteral("LastVisitedImageFolder"), QString());
    if (start.isEmpty()) start = imagesFolder;
    if (QFileInfo(start).isDir()) dialog.SetStartFolder(start);
    dialog.SetFileType(
        IniReadString(plIni.IniFile, kIde, QStringLiteral("LastImageFileType"), TfrmInsertImage::AllTypes()));
    dialog.SetView(view0 < 0 ? 0 : view0);
    if (ExecModal(dialog, QStringLiteral("TfrmInsertImage")) != mrOk) return;

    IniWriteString(plIni.IniFile, kIde, QStringLiteral("LastVisitedImageFolder"), dialog.Folder());
    IniWriteString(plIni.IniFile, kIde, QStringLiteral("LastImageFileType"), dialog.FileType());
    IniWriteString(plIni.IniFile, kIde, QStringLiteral("LastImageFileView"),
                   QString::number(dialog.View() < 0 ? view0 : dialog.View()));

    const QString chosen = dialog.FileName();
    MainLog().LogMessage(QStringLiteral("Inserting image: ") + chosen);
    if (!IsInsertablePictureType(chosen)) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NOT_A_SUPPORTED_IMAGE"),
                           QFileInfo(chosen).fileName(), MB_OK | MB_ICONWARNING, this);
      return;
    }
    const TPictureIntoFolder copy = BringPictureIntoFolder(chosen, imagesFolder, [this](const QString& freeName) {
      return TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_IMAGE_NAME_TAKEN"), freeName,
                                  MB_YESNO | MB_ICONQUESTION, this) == mrYes;
    });
    if (copy.Outcome == TPictureIntoFolder::Declined) return;
    if (!copy.Inserts()) {
      MainLog().LogError(QStringLiteral("mnuInsertImageClick: ") + copy.Error);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_IMAGE_NOT_COPIED"),
                           QDir::toNativeSeparators(chosen), MB_OK | MB_ICONWARNING, this);
      return;
    }
    if (copy.Outcome == TPictureIntoFolder::Copied || copy.Outcome == TPictureIntoFolder::CopiedUnderNewName)
      ConfirmWithDontAskAgain(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_IMAGE_COPIED_TO_SHARED"),
                              QStringLiteral("InsertImageCopied"));

    if (!view) return;
    const QString name = QFileInfo(copy.Target).fileName();
    std::unique_ptr<TtqHotImage> image = MakePageImage(copy.Target, QString());
    if (!image) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NOT_A_SUPPORTED_IMAGE"), name,
                           MB_OK | MB_ICONWARNING, this);
      return;
    }
    MainLog().LogMessage(QStringLiteral("Checking extension: ") + image->ImageType);
    if (PageEditors && PageEditors->Core) PageEditors->Core->PageImageFiles << name;
    auto item = std::make_unique<rv::TRVControlItemInfo>(std::move(image));
    item->VAlign = rv::rvvaBaseline;
    item->Resizable = true;
    // Into the editor that was the target when the command began: the dialog moved the focus meanwhile.
    if (!view->Editor().InsertItem(name, std::move(item)))
      MainLog().LogError(QStringLiteral("mnuInsertImageClick: the editor refused the picture ") + name);
    view->SyncCaretFromModel();
    view->viewport()->update();
    view->setFocus();
    UpdateEditingCommands();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertImageClick exception: ") + QString::fromUtf8(e.what()));
  }
  UpdatePictureCommands();
}

void TfrmMain::SavePastedPicturesAsFiles() {
  try {
    // The clipboard goes through a work editor first: pictures without a file
    // become files of the images folder and page images, and the clipboard
    // then carries those, so the editor's own paste inserts page images.
    rv::TRichViewEdit work;
    work.Clear();
    if (!work.Paste()) return;
    TPageImagePass pass;
    pass.ImagesFolder = plIni.DirSharedImages;
    QStringList names;
    pass.PageImageFiles = &names;
    if (SaveAllUnknownImages(*work.RVData(), pass) == 0) return;
    work.Format();
    work.SelectAll();
    work.CopyDef();
    if (PageEditors && PageEditors->Core) PageEditors->Core->PageImageFiles << names;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SavePastedPicturesAsFiles exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
