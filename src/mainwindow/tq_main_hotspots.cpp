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
// as they stand.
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
    if (!IsTranslationEditor(&view)) btnSaveProjectClick();
    THotSpotTargets targets{{}, {}, plIni.DefaultHtmlExtension};
    if (dm) targets = {PageContextStrings(*dm, false), PageContextStrings(*dm, true), plIni.DefaultHtmlExtension};
    rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view.Editor());
    if (!EditPageImageHotSpots(edit, itemNo, image, plIni.DirSharedImages, targets, this)) return;
    if (PageEditors && PageEditors->Core) PageEditors->Core->BO_RV_MODIFIED = true;
    view.viewport()->update();
    view.setFocus();
  });
}

}  // namespace zeruzi
