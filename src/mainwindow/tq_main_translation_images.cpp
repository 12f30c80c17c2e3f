// tq_main_translation_images.cpp
//
// The picture commands of the translation editors' shortcut menu (popTrRv):
// delete the picture at the caret, give it back its natural size, replace it
// with another picture file brought into the translation's images folder.
// They act on the translation editor the author works in (rvTrCurrent), on
// the picture the right-click selected; each is one undoable step and marks
// the translated page modified, so leaving the page asks to save it. The
// menu shows them only over a picture (tq_main_translation_pages.cpp). The
// pictures and tag objects of a loaded translated page get their double-click
// here: the picture's properties dialog, the tag editor; a picture sized with
// the mouse is drawn anew from its file at its new size.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QMenu>

#include "app/diagnostic_log.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/picture_rebind.h"
#include "pages/orv_controls.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvcontrol.h"
#include "translation/workspace/tr_page_core.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

void TfrmMain::AttachTranslationControlEvents(rv::TCustomRVData& data) {
  data.ForEachItem([this](rv::TCustomRVData* owner, int i) {
    const rv::TCustomRVItemInfo* item = owner->GetItem(i);
    if (item->Kind() != rv::TRVItemKind::Control) return true;
    rv::TRVControl* control = static_cast<const rv::TRVControlItemInfo*>(item)->Control.get();
    if (auto* image = dynamic_cast<TtqHotImage*>(control)) {
      // The double-click's press has already selected the picture.
      image->OnDblClick = [this](rv::TRVControl*) {
        if (TrPages && TrPages->Core->ReadOnly) {
          TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_REFERENCED_MSG"), {},
                               MB_OK | MB_ICONWARNING, this);
          return;
        }
        mnuPopImagePropertiesClick();
      };
      // Sized with the mouse: the picture is its own size from now on, drawn
      // from its file at it (the Mitchell filter), as the outputs draw it.
      image->OnEndDock = [this](rv::TRVControl* sized, QObject*, int, int) {
        auto* picture = dynamic_cast<TtqHotImage*>(sized);
        if (!picture) return;
        picture->HelpContext = 1;
        ResampleHotImageFromFile(*picture, TrImagesFolder());
      };
    } else if (dynamic_cast<TorvButtonPanel*>(control)) {
      control->OnDblClick = [this](rv::TRVControl* tag) { tagTemplateDblClick(tag); };
    }
    return true;
  });
}

void TfrmMain::ShowDocPanePictures(rv::TRichViewEdit& editor, bool translation) {
  try {
    const QString folder =
        translation && !plIni.DirTrSharedImages.isEmpty() ? plIni.DirTrSharedImages : plIni.DirSharedImages;
    ReloadHotImagePictures(*editor.RVData(), folder);
    if (!translation) return;
    editor.RVData()->ForEachItem([&editor, folder](rv::TCustomRVData* owner, int i) {
      const rv::TCustomRVItemInfo* item = owner->GetItem(i);
      if (item->Kind() != rv::TRVItemKind::Control) return true;
      auto* image = dynamic_cast<TtqHotImage*>(static_cast<const rv::TRVControlItemInfo*>(item)->Control.get());
      if (!image) return true;
      // A picture the translator resized is drawn from its file at that size.
      if (image->HelpContext != 0 && !image->FileMissing) ResampleHotImageFromFile(*image, folder);
      image->OnEndDock = [folder](rv::TRVControl* control, QObject*, int, int) {
        if (auto* picture = dynamic_cast<TtqHotImage*>(control)) ResampleHotImageFromFile(*picture, folder);
      };
      // A click selects the picture, which then shows its size handles.
      rv::TRichViewEdit* target = &editor;
      image->OnClick = [target](rv::TRVControl* control) {
        target->RVData()->ForEachItem([target, control](rv::TCustomRVData* data, int n) {
          auto* candidate = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(n));
          if (!candidate || candidate->Control.get() != control) return true;
          candidate->Resizable = true;
          target->SetCaretPosition({data, n, 0}, {data, n, 1});
          return false;
        });
      };
      return true;
    });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ShowDocPanePictures exception: ") + QString::fromUtf8(e.what()));
  }
}

TtqHotImage* TfrmMain::CurrentTrImage(rv::TRichViewEditWidget** viewOut, int* itemNo) const {
  if (!TrPages || !TrPages->Core) return nullptr;
  rv::TRichViewEditWidget* view = rvTrCurrent();
  if (view != TrPages->rvTrScrollView && view != TrPages->rvTrNonscrollView) return nullptr;
  // Nothing changes a page referenced from another project or one still loading.
  if (TrPages->Core->ReadOnly || !TrPages->Core->BO_TR_DOCS_LOADED || view->Editor().ReadOnly) return nullptr;
  // The editor of the caret's container: a picture may stand in a table cell.
  rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
  const int index = edit->GetCurrentItemNo();
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(edit->RVData()->GetItem(index));
  auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
  if (image && viewOut) *viewOut = view;
  if (image && itemNo) *itemNo = index;
  return image;
}

bool TfrmMain::RunTrPictureCommand(const char* handler,
                                   const std::function<bool(rv::TRichViewEditWidget&, rv::TCustomRichViewEdit&, int,
                                                            TtqHotImage&)>& command) {
  try {
    rv::TRichViewEditWidget* view = nullptr;
    int itemNo = -1;
    TtqHotImage* image = CurrentTrImage(&view, &itemNo);
    if (!image) {
      MainLog().LogMessage(QString::fromLatin1(handler) + QStringLiteral(": no picture at the caret"));
      return false;
    }
    rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view->Editor());
    if (command(*view, edit, itemNo, *image)) {
      // The editor's change event may have been held back by the editing
      // step; the page is marked here so leaving it asks to save.
      TrPages->Core->EditorChanged();
      view->Editor().Modified = true;
    }
    view->SyncCaretFromModel();
    view->RefreshView();
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
  UpdateEditingCommands();
  return true;
}

void TfrmMain::mnuPopTrDeleteImageClick() {
  RunTrPictureCommand("mnuPopTrDeleteImageClick", [](rv::TRichViewEditWidget& view, rv::TCustomRichViewEdit& edit,
                                                      int itemNo, TtqHotImage&) {
    // The translation's protection is left as it is: a protected picture stays.
    rv::TCustomRVData* data = edit.RVData();
    edit.SetCaretPosition({data, itemNo, 0}, {data, itemNo, 1});
    const bool deleted = edit.DeleteSelection();
    view.setFocus();
    return deleted;
  });
}

void TfrmMain::mnuPopTrResetImagetoOriginalSizeClick() {
  RunTrPictureCommand("mnuPopTrResetImagetoOriginalSizeClick",
                      [](rv::TRichViewEditWidget& view, rv::TCustomRichViewEdit& edit, int itemNo,
                         TtqHotImage& image) {
                        if (image.ActualWidth <= 0 || image.ActualHeight <= 0) return false;
                        if (image.Width == image.ActualWidth && image.Height == image.ActualHeight) return false;
                        const bool resized =
                            edit.ResizeControl(itemNo, image.ActualWidth, image.ActualHeight, true);
                        // The picture's own size, not one the author gave it.
                        image.HelpContext = 0;
                        view.setFocus();
                        return resized;
                      });
}

void TfrmMain::mnuPopTrReplaceImageClick() {
  RunTrPictureCommand("mnuPopTrReplaceImageClick", [this](rv::TRichViewEditWidget& view, rv::TCustomRichViewEdit&,
                                                           int itemNo, TtqHotImage& image) {
    const QString target = ChoosePictureForPage(true, nullptr, TrImagesFolder());
    if (target.isEmpty()) return false;
    // The dialog was modal: the picture and its place are as they were.
    const bool replaced = PointPageImageAt(view, itemNo, image, target);
    view.setFocus();
    return replaced;
  });
}

void TTrPageViews::SelectPictureAt(rv::TRichViewEditWidget* view, QPoint pos) {
  rv::TCustomRVData* data = nullptr;
  int itemNo = 0, offs = 0;
  if (!view->GetItemAt(pos, data, itemNo, offs, true) || !data) return;
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
  if (!item || !dynamic_cast<TtqHotImage*>(item->Control.get())) return;
  view->setFocus();
  view->Editor().SetCaretPosition({data, itemNo, 0}, {data, itemNo, 1});
  view->SyncCaretFromModel();
}

// Replace Image for any picture; Delete Image only while unprotected editing
// is allowed (the picture is protected otherwise); Reset Image then too, and
// whenever the picture is not at its natural size. Reset is enabled only
// when there is a size to go back to.
void TTrPageViews::ShowPictureItems() {
  const auto item = [this](const char* name) { return popTrRv->findChild<QAction*>(QString::fromLatin1(name)); };
  QAction* bar = item("mnuPopTrBarImage");
  QAction* remove = item("mnuPopTrDeleteImage");
  QAction* reset = item("mnuPopTrResetImagetoOriginalSize");
  QAction* replace = item("mnuPopTrReplaceImage");
  for (QAction* action : {bar, remove, reset, replace}) action->setVisible(false);
  TtqHotImage* image = FWindow.CurrentTrImage(nullptr, nullptr);
  if (!image) return;
  QAction* unprotect = FWindow.Action(QStringLiteral("mnuTrUnprotect"));
  const bool unprotected = unprotect && unprotect->isChecked();
  const bool resized = image->ActualWidth > 0 && image->ActualHeight > 0 &&
                       (image->Width != image->ActualWidth || image->Height != image->ActualHeight);
  MainLog().LogMessage(QStringLiteral("ActualWidth=") + QString::number(image->ActualWidth));
  MainLog().LogMessage(QStringLiteral("ActualHeight=") + QString::number(image->ActualHeight));
  bar->setVisible(true);
  replace->setVisible(true);
  replace->setEnabled(true);
  remove->setVisible(unprotected);
  remove->setEnabled(unprotected);
  reset->setVisible(unprotected || resized);
  reset->setEnabled(resized && !image->FileMissing);
}

}  // namespace zeruzi
