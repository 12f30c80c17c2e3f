// tq_main_pictures.cpp
//
// Insert > Image (menu and tool button): the
// author picks a picture in the insert-image dialog; it is brought into the
// project's images folder (editing/picture_insert.h says how names are kept
// safe) and a page image naming that file goes in at the caret of the page
// editor the author works in, as one undoable step that marks the page
// modified. In a translation editor the picture goes into the translation's
// images folder and marks the translated page modified instead. The command rests while no writable page editor is the target or
// a page is being saved.
//
// A right-click on a picture in a page editor, in the body or in a table
// cell, selects it and offers the picture's own commands (popImage): its properties (also a double-click on
// it), reset it to the picture's natural size,
// replace it with another picture file, save it under a new name and type,
// refresh it from its file, delete it.
// Each is one undoable step that marks the page modified. A right-click
// anywhere else is left to whatever the editor showed before.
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
#include "pages/tq_hot_image.h"
#include "editing/picture_hotspots.h"
#include "editing/picture_insert.h"
#include "editing/picture_rebind.h"
#include "editing/ui/page_image_dialogs.h"
#include "editing/ui/tq_image_properties.h"
#include "editing/ui/tq_insert_image.h"
#include "editing/ui/tq_save_image.h"
#include "platform/image/image.h"
#include "mainwindow/tq_main_road.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "translation/workspace/tr_page_core.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

const QString kIde = QStringLiteral("IDE");

// What the pointer over a picture tells the author.
QString PictureHint(const QString& path) {
  return LoadStrWV(QStringLiteral("IDS_DBLCLICK_IMAGE_TO_CHANGE_PROPERTIES"), QFileInfo(path).fileName());
}

}  // namespace

void TfrmMain::ConnectPictureCommands() {
  if (QAction* action = Action(QStringLiteral("mnuInsertImage")))
    connect(action, &QAction::triggered, this, &TfrmMain::mnuInsertImageClick);
  if (QAction* action = Action(QStringLiteral("ConvertallImagestoJPGs1")))
    connect(action, &QAction::triggered, this, &TfrmMain::ConvertallImagestoJPGs1Click);
  else
    MainLog().LogError(QStringLiteral("ConnectPictureCommands: no menu item mnuInsertImage"));
  // The menu's own rules run first when it opens; the editor's state has the last word.
  if (QMenu* menu = Menu(QStringLiteral("mnuInsert")))
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdatePictureCommands(); });
  ConnectPictureMenu();
  // Pictures read from a stored page get the picture handlers too.
  if (PageEditors) PageEditors->Window.AttachControlEvents.For<TtqHotImage>([this](TtqHotImage& image) { AttachPictureEvents(image); });
  UpdatePictureCommands();
}

void TfrmMain::mnuPopImagePropertiesClick() {
  RunPictureCommand("mnuPopImagePropertiesClick", [this](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image) {
    // The properties are the first page of the hotspot editor's work: it
    // starts, as that does, on a saved project.
    if (!IsTranslationEditor(&view)) btnSaveProjectClick();
    rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view.Editor());
    const int result = EditPageImageOptions(edit, itemNo, image, this);
    if (result == TfrmImageProperties::kEditHotSpots) {
      // After this form has gone, on the same picture (still selected).
      QMetaObject::invokeMethod(this, [this] { mnuPopEditHotSpotsClick(); }, Qt::QueuedConnection);
      return;
    }
    if (result != mrOk) return;
    if (IsTranslationEditor(&view))
      MarkEditorChanged(&view);
    else if (PageEditors && PageEditors->Core)
      PageEditors->Core->BO_RV_MODIFIED = true;
    view.setFocus();
  });
}

void TfrmMain::AttachPictureEvents(TtqHotImage& image) {
  // The double-click's press has already selected the picture.
  image.OnDblClick = [this](rv::TRVControl*) {
    // A page the author may not change says why instead of doing nothing.
    if (PageEditors && PageEditors->Core && PageEditors->Core->IsReadOnly()) {
      rv::TRichViewEditWidget* view = EditingTarget();
      if (view == PageEditors->rvScrollView || view == PageEditors->rvNonscrollView) {
        ShowPageReadOnlyMessage();
        return;
      }
    }
    mnuPopImagePropertiesClick();
  };
  // At the end of a mouse resize the page core calls this: the picture is
  // resampled from its file to the new size with the Mitchell filter, so the
  // page shows what the compiled page will.
  image.OnEndDock = [](rv::TRVControl* control, QObject*, int, int) {
    auto* picture = dynamic_cast<TtqHotImage*>(control);
    if (!picture) return;
    try {
      ResampleHotImageFromFile(*picture, plIni.DirSharedImages);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Resized control exception: ") + QString::fromUtf8(e.what()));
    }
  };
}

namespace {

struct TImageCommand {
  const char* name;
  const char* caption;
  const char* key;
};

const TImageCommand kImageCommands[] = {
    {"mnuPopImageProperties", "Image Properties...", nullptr},
    {"mnuPopEditHotSpots", "Edit HotSpots...", nullptr},
    {"mnuPopResetImagetoOriginalSize", "Reset Image to &Original Size", "IDS_RESET_IMAGE_TO_ORIGINAL_SIZE"},
    {"mnuPopReplaceImage", "Replace Image", "IDS_REPLACE_IMAGE"},
    {"mnuPopSaveImagetoanewname", "Save Image to a New File Name", "IDS_SAVE_IMAGE_NEW_NAME"},
    {"mnuPopRefreshImage", "Refresh Image", nullptr},
    {"mnuPopDeleteImage", "Delete Image", nullptr},
};

}  // namespace

TtqHotImage* TfrmMain::CurrentPageImage(rv::TRichViewEditWidget** viewOut, int* itemNo) const {
  rv::TRichViewEditWidget* view = PictureTarget();
  if (!view) return nullptr;
  // A picture in a table cell is an item of the cell's document: the
  // commands work in the cell's editor, with the cell's item numbers.
  rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view->Editor());
  const int index = edit.GetCurrentItemNo();
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(edit.RVData()->GetItem(index));
  auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
  if (image && viewOut) *viewOut = view;
  if (image && itemNo) *itemNo = index;
  return image;
}

void TfrmMain::ConnectPictureMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("popImage"));
  for (const TImageCommand& command : kImageCommands) {
    auto* action = new QAction(menu);
    action->setObjectName(QString::fromLatin1(command.name));
    action->setText(command.key ? GetUITextOrDefault(QString::fromLatin1(command.key), QString::fromLatin1(command.caption))
                                : QString::fromLatin1(command.caption));
    menu->addAction(action);
  }
  connect(Action(QStringLiteral("mnuPopResetImagetoOriginalSize")), &QAction::triggered, this,
          &TfrmMain::mnuPopResetImagetoOriginalSizeClick);
  connect(Action(QStringLiteral("mnuPopRefreshImage")), &QAction::triggered, this, &TfrmMain::mnuPopRefreshImageClick);
  connect(Action(QStringLiteral("mnuPopDeleteImage")), &QAction::triggered, this, &TfrmMain::mnuPopDeleteImageClick);
  connect(Action(QStringLiteral("mnuPopReplaceImage")), &QAction::triggered, this, &TfrmMain::mnuPopReplaceImageClick);
  connect(Action(QStringLiteral("mnuPopImageProperties")), &QAction::triggered, this,
          &TfrmMain::mnuPopImagePropertiesClick);
  connect(Action(QStringLiteral("mnuPopSaveImagetoanewname")), &QAction::triggered, this,
          &TfrmMain::mnuPopSaveImagetoanewnameClick);
  connect(Action(QStringLiteral("mnuPopEditHotSpots")), &QAction::triggered, this, &TfrmMain::mnuPopEditHotSpotsClick);
  connect(menu, &QMenu::aboutToShow, this, [this] {
    int itemNo = -1;
    TtqHotImage* image = CurrentPageImage(nullptr, &itemNo);
    for (const TImageCommand& command : kImageCommands)
      Action(QString::fromLatin1(command.name))->setEnabled(image != nullptr);
    // Only offered when there is a size to go back to.
    Action(QStringLiteral("mnuPopResetImagetoOriginalSize"))
        ->setEnabled(image && !image->FileMissing &&
                     (image->Width != image->ActualWidth || image->Height != image->ActualHeight));
  });
  if (!PageEditors) return;
  for (rv::TRichViewEditWidget* view : {PageEditors->rvScrollView, PageEditors->rvNonscrollView}) {
    // Whatever handled the right-click before still does, away from pictures.
    auto previous = view->OnContextPopup;
    view->OnContextPopup = [this, menu, previous](rv::TRichViewEditWidget* sender, QPoint pos, bool& handled) {
      rv::TCustomRVData* data = nullptr;
      int itemNo = 0, offs = 0;
      // In the body or in a table cell of it.
      if (sender->GetItemAt(pos, data, itemNo, offs, true) && data) {
        auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
        if (item && dynamic_cast<TtqHotImage*>(item->Control.get())) {
          sender->setFocus();
          sender->Editor().SetCaretPosition({data, itemNo, 0}, {data, itemNo, 1});
          sender->SyncCaretFromModel();
          menu->popup(sender->viewport()->mapToGlobal(pos));
          handled = true;
          return;
        }
      }
      if (previous) previous(sender, pos, handled);
    };
  }
}

// Runs a command on the picture at the caret; false when there is none.
bool TfrmMain::RunPictureCommand(const char* handler,
                                 const std::function<void(rv::TRichViewEditWidget&, int, TtqHotImage&)>& command) {
  try {
    rv::TRichViewEditWidget* view = nullptr;
    int itemNo = -1;
    TtqHotImage* image = CurrentPageImage(&view, &itemNo);
    if (!image) {
      MainLog().LogMessage(QString::fromLatin1(handler) + QStringLiteral(": no picture at the caret"));
      return false;
    }
    command(*view, itemNo, *image);
    view->SyncCaretFromModel();
    view->viewport()->update();
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
  UpdateEditingCommands();
  return true;
}

void TfrmMain::mnuPopResetImagetoOriginalSizeClick() {
  RunPictureCommand("mnuPopResetImagetoOriginalSizeClick",
                    [](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image) {
                      if (image.ActualWidth <= 0 || image.ActualHeight <= 0) return;
                      rv::RVInnermostEditor(&view.Editor())->ResizeControl(itemNo, image.ActualWidth, image.ActualHeight, true);
                      // The resize handler counted it as the author's size; it is the picture's own.
                      image.HelpContext = 0;
                    });
}

void TfrmMain::mnuPopRefreshImageClick() {
  RunPictureCommand("mnuPopRefreshImageClick", [this](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image) {
    const QString path = QDir(plIni.DirSharedImages).filePath(QFileInfo(image.ImageName).fileName());
    if (image.ImageName.isEmpty() || !QFileInfo(path).isFile()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FILE_DOES_NOT_EXIST"),
                           QDir::toNativeSeparators(path), MB_OK | MB_ICONWARNING, this);
      return;
    }
    if (!PointPageImageAt(view, itemNo, image, path)) return;
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_IMAGE_REFRESHED"), QString(),
                         MB_OK | MB_ICONINFORMATION, this);
  });
}

bool TfrmMain::PointPageImageAt(rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image, const QString& path) {
  // The picture is changed inside one editing step, so undo brings the old one back.
  std::unique_ptr<TtqHotImage> fresh = MakePageImage(path, PictureHint(path));
  if (!fresh) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NOT_A_SUPPORTED_IMAGE"),
                         QDir::toNativeSeparators(path), MB_OK | MB_ICONWARNING, this);
    return false;
  }
  // The editor of the picture's container (a table cell's, for a picture in one).
  rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view.Editor());
  edit.BeginUndoGroup(QStringLiteral("Picture"));
  edit.BeginItemModify(itemNo);
  image.ImageName = fresh->ImageName;
  image.ImageType = fresh->ImageType;
  image.Transparent = fresh->Transparent;
  image.Hint = fresh->Hint;
  image.ShowHint = fresh->ShowHint;
  image.Picture = fresh->Picture;
  image.ActualWidth = fresh->ActualWidth;
  image.ActualHeight = fresh->ActualHeight;
  image.ModifiedDateTime = fresh->ModifiedDateTime;
  image.FileMissing = false;
  image.Stretch = true;
  edit.EndItemModify(itemNo);
  edit.ResizeControl(itemNo, image.ActualWidth, image.ActualHeight, true);
  edit.EndUndoGroup();
  // The picture's own size, not one the author gave it.
  image.HelpContext = 0;
  // A picture of a page editor (not of a translation editor) belongs to the page being edited.
  if (PageEditors && PageEditors->Core && (&view == PageEditors->rvScrollView || &view == PageEditors->rvNonscrollView)) {
    PageEditors->Core->PageImageFiles << image.ImageName;
    PageEditors->Core->BO_RV_MODIFIED = true;
  }
  return true;
}

void TfrmMain::mnuPopReplaceImageClick() {
  RunPictureCommand("mnuPopReplaceImageClick", [this](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image) {
    const QString folder = plIni.DirSharedImages;
    TfrmSaveImage dialog(plIni.IniFile, folder, QFileInfo(image.ImageName).fileName(), this);
    dialog.SetReplaceMode([this, folder] { return ChoosePictureForPage(true, nullptr, folder); });
    if (ExecModal(dialog, QStringLiteral("TfrmSaveImage")) != mrOk || dialog.NewFileName().isEmpty()) return;
    // The dialog was modal: the picture and its place are as they were.
    PointPageImageAt(view, itemNo, image, QDir(folder).filePath(dialog.NewFileName()));
    view.setFocus();
  });
}

void TfrmMain::mnuPopSaveImagetoanewnameClick() {
  RunPictureCommand("mnuPopSaveImagetoanewnameClick",
                    [this](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image) {
                      const QString folder = plIni.DirSharedImages;
                      TfrmSaveImage dialog(plIni.IniFile, folder, QFileInfo(image.ImageName).fileName(), this);
                      // A picture the author resized is saved as the page shows it.
                      if (image.HelpContext != 0 && image.Width > 0 && image.Height > 0) {
                        const QImage file = image::LoadPicture(QDir(folder).filePath(image.ImageName));
                        if (!file.isNull())
                          dialog.SetShownPicture(image::ResampleMitchell(file, QSize(image.Width, image.Height)));
                        MainLog().LogMessage(QStringLiteral("  Image loaded"));
                      }
                      if (ExecModal(dialog, QStringLiteral("TfrmSaveImage")) != mrOk) return;
                      // The page keeps the picture's size; it now names the new file.
                      const int width = image.Width, height = image.Height;
                      rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view.Editor());
                      edit.BeginUndoGroup(QStringLiteral("Picture"));
                      const bool pointed =
                          PointPageImageAt(view, itemNo, image, QDir(folder).filePath(dialog.NewFileName()));
                      if (pointed) edit.ResizeControl(itemNo, width, height, true);
                      edit.EndUndoGroup();
                      if (!pointed) return;
                      image.HelpContext = image.Width == image.ActualWidth && image.Height == image.ActualHeight ? 0 : 1;
                      view.setFocus();
                    });
}

void TfrmMain::mnuPopDeleteImageClick() {
  RunPictureCommand("mnuPopDeleteImageClick", [](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage&) {
    rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view.Editor());
    rv::TCustomRVData* data = edit.RVData();
    edit.SetCaretPosition({data, itemNo, 0}, {data, itemNo, 1});
    edit.DeleteSelection();
    view.setFocus();
  });
}

rv::TRichViewEditWidget* TfrmMain::PictureTarget() const {
  rv::TRichViewEditWidget* view = EditingTarget();
  if (!view || view->Editor().ReadOnly) return nullptr;
  if (PageEditors && PageEditors->Core && PageEditors->Core->PageSaving) return nullptr;
  // A translated page referenced from another project, or one still loading, takes no picture.
  if (IsTranslationEditor(view) && (TrPages->Core->ReadOnly || !TrPages->Core->BO_TR_DOCS_LOADED)) return nullptr;
  return view;
}

bool TfrmMain::IsTranslationEditor(const rv::TRichViewEditWidget* view) const {
  return view && TrPages && TrPages->Core && (view == TrPages->rvTrScrollView || view == TrPages->rvTrNonscrollView);
}

QString TfrmMain::TrImagesFolder() const {
  return plIni.DirTrSharedImages.isEmpty() ? plIni.DirSharedImages : plIni.DirTrSharedImages;
}

void TfrmMain::UpdatePictureCommands() {
  if (QAction* action = Action(QStringLiteral("mnuInsertImage"))) action->setEnabled(PictureTarget() != nullptr);
}

QString TfrmMain::ChoosePictureForPage(bool replace, THotSpots* hotspots, const QString& folder) {
  const QString imagesFolder = folder.isEmpty() ? plIni.DirSharedImages : folder;
  const int view0 = IniReadInteger(plIni.IniFile, kIde, QStringLiteral("LastImageFileView"), 1);
  TfrmInsertImage dialog(plIni.IniFile, this);
  dialog.SetImagesFolder(imagesFolder);
  dialog.SetReplace(replace);
  QString start = IniReadString(plIni.IniFile, kIde, QStringLiteral("LastVisitedImageFolder"), QString());
  if (start.isEmpty()) start = imagesFolder;
  if (QFileInfo(start).isDir()) dialog.SetStartFolder(start);
  dialog.SetFileType(
      IniReadString(plIni.IniFile, kIde, QStringLiteral("LastImageFileType"), TfrmInsertImage::AllTypes()));
  dialog.SetView(view0 < 0 ? 0 : view0);
  if (ExecModal(dialog, QStringLiteral("TfrmInsertImage")) != mrOk) return {};

  IniWriteString(plIni.IniFile, kIde, QStringLiteral("LastVisitedImageFolder"), dialog.Folder());
  IniWriteString(plIni.IniFile, kIde, QStringLiteral("LastImageFileType"), dialog.FileType());
  IniWriteString(plIni.IniFile, kIde, QStringLiteral("LastImageFileView"),
                 QString::number(dialog.View() < 0 ? view0 : dialog.View()));

  const QString chosen = dialog.FileName();
  MainLog().LogMessage(QStringLiteral("Inserting image: ") + chosen);
  if (hotspots) HotSpotsFromShg(*hotspots, dialog.Hotspots());
  if (!IsInsertablePictureType(chosen)) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NOT_A_SUPPORTED_IMAGE"),
                         QFileInfo(chosen).fileName(), MB_OK | MB_ICONWARNING, this);
    return {};
  }
  const TPictureIntoFolder copy = BringPictureIntoFolder(chosen, imagesFolder, [this](const QString& freeName) {
    return TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_IMAGE_NAME_TAKEN"), freeName,
                                MB_YESNO | MB_ICONQUESTION, this) == mrYes;
  });
  if (copy.Outcome == TPictureIntoFolder::Declined) return {};
  if (!copy.Inserts()) {
    MainLog().LogError(QStringLiteral("ChoosePictureForPage: ") + copy.Error);
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_IMAGE_NOT_COPIED"),
                         QDir::toNativeSeparators(chosen), MB_OK | MB_ICONWARNING, this);
    return {};
  }
  if (copy.Outcome == TPictureIntoFolder::Copied || copy.Outcome == TPictureIntoFolder::CopiedUnderNewName)
    ConfirmWithDontAskAgain(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_IMAGE_COPIED_TO_SHARED"),
                            QStringLiteral("InsertImageCopied"));
  return copy.Target;
}

void TfrmMain::mnuInsertImageClick() {
  InsertPictureAtCaret(PictureTarget(), true);
  UpdatePictureCommands();
}

void TfrmMain::InsertPictureAtCaret(rv::TRichViewEditWidget* editor, bool pageEditor) {
  try {
    QPointer<rv::TRichViewEditWidget> view = editor;
    if (!view) return;
    // A translated page's pictures live in the translation's images folder.
    const bool translation = IsTranslationEditor(view);
    if (translation) pageEditor = false;
    THotSpots shgHotspots;
    const QString target = ChoosePictureForPage(false, &shgHotspots, translation ? TrImagesFolder() : QString());
    if (target.isEmpty()) return;
    if (!view) return;
    const QString name = QFileInfo(target).fileName();
    std::unique_ptr<TtqHotImage> image = MakePageImage(target, PictureHint(target));
    if (!image) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NOT_A_SUPPORTED_IMAGE"), name,
                           MB_OK | MB_ICONWARNING, this);
      return;
    }
    MainLog().LogMessage(QStringLiteral("Checking extension: ") + image->ImageType);
    // A picture chosen as an SHG file comes with the SHG's hotspots.
    if (shgHotspots.Count() > 0) WriteHotSpotsBack(*image, shgHotspots);
    if (pageEditor) {
      AttachPictureEvents(*image);
      if (PageEditors && PageEditors->Core) PageEditors->Core->PageImageFiles << name;
    }
    auto item = std::make_unique<rv::TRVControlItemInfo>(std::move(image));
    item->VAlign = rv::rvvaBaseline;
    item->Resizable = true;
    // Into the editor that was the target when the command began: the dialog moved the focus meanwhile.
    if (!view->Editor().InsertItem(name, std::move(item)))
      MainLog().LogError(QStringLiteral("mnuInsertImageClick: the editor refused the picture ") + name);
    view->SyncCaretFromModel();
    view->viewport()->update();
    view->setFocus();
    if (translation && TrPages && TrPages->Core) {
      // The new picture answers a double-click as the ones loaded with the page do.
      AttachTranslationControlEvents(*view->Editor().RVData());
      // The editor's change event may be held back by the insertion; leaving the page must ask to save.
      TrPages->Core->EditorChanged();
      view->Editor().Modified = true;
    }
    if (pageEditor || translation) UpdateEditingCommands();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertImageClick exception: ") + QString::fromUtf8(e.what()));
  }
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
