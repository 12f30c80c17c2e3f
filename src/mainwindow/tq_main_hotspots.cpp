// tq_main_hotspots.cpp
//
// "Edit HotSpots..." of a picture's context menu: the hotspot editor on the
// page image at the caret. The editor shows the picture as the page shows it
// (a resized picture resampled from its file to its page size, so hotspots
// are drawn where the reader will click them) and works on copies. OK writes
// the hotspots back as one undoable step that marks the page modified, and
// the editor writes the picture with its hotspots as the SHG file beside the
// picture (Images/<name>.shg) for WinHelp output. On a page of the help-text
// tab the project is saved first, so the editor's links start from the pages
// as they stand; a translated page's picture comes from, and its SHG file goes
// to, the translation's images folder, and OK marks the translated page modified.
#include "mainwindow/tq_main.h"

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "editing/link_rows.h"
#include "editing/ui/page_image_dialogs.h"
#include "mainwindow/tq_main_road.h"
#include "pages/tq_hot_image.h"
#include "store/tq_dm.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"

namespace zeruzi {

void TfrmMain::mnuPopEditHotSpotsClick() {
  RunPictureCommand("hsTemplateDblClick", [this](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image) {
    const bool translation = IsTranslationEditor(&view);
    if (!translation) btnSaveProjectClick();
    THotSpotTargets targets{{}, {}, plIni.DefaultHtmlExtension};
    if (dm) targets = {PageContextStrings(*dm, false), PageContextStrings(*dm, true), plIni.DefaultHtmlExtension};
    rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view.Editor());
    const QString folder = translation ? TrImagesFolder() : plIni.DirSharedImages;
    if (!EditPageImageHotSpots(edit, itemNo, image, folder, targets, this)) return;
    if (translation)
      MarkEditorChanged(&view);
    else if (PageEditors && PageEditors->Core)
      PageEditors->Core->BO_RV_MODIFIED = true;
    view.viewport()->update();
    view.setFocus();
  });
}

}  // namespace zeruzi
