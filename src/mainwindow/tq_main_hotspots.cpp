// tq_main_hotspots.cpp
//
// "Edit HotSpots..." of a picture's context menu: the hotspot editor on the
// page image at the caret. The editor shows the picture as the page shows it
// (a resized picture resampled from its file to its page size, so hotspots
// are drawn where the reader will click them) and works on copies. OK writes
// the hotspots back as one undoable step that marks the page modified, and
// the editor writes the picture with its hotspots as the SHG file beside the
// picture (Images/<name>.shg) for WinHelp output.
#include "mainwindow/tq_main.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "editing/link_rows.h"
#include "editing/picture_hotspots.h"
#include "editing/ui/tq_hotspot_editor.h"
#include "mainwindow/tq_main_road.h"
#include "pages/tq_hot_image.h"
#include "store/tq_dm.h"
#include "platform/image/image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

void TfrmMain::mnuPopEditHotSpotsClick() {
  RunPictureCommand("hsTemplateDblClick", [this](rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image) {
    const QString folder = plIni.DirSharedImages;
    const QString name = QFileInfo(image.ImageName).fileName();
    const QString path = QDir(folder).filePath(name);
    TfrmHotSpotEditor dialog(this);
    QImage picture;
    QString size, modified;
    const QFileInfo file(path);
    if (!name.isEmpty() && file.isFile()) {
      picture = image::LoadPicture(path);
      if (!picture.isNull() && image.HelpContext != 0 && image.Width > 0 && image.Height > 0)
        picture = image::ResampleMitchell(picture, QSize(image.Width, image.Height));
      size = QString::number(file.size());
      modified = QLocale().toString(file.lastModified(), QLocale::ShortFormat);
    }
    dialog.SetPicture(picture);
    dialog.SetImageInfo(image.ImageName, size, modified);
    dialog.SetHotSpots(image.HotSpots());
    dialog.SetDefaultExtension(plIni.DefaultHtmlExtension);
    if (dm) dialog.SetPageTargets(PageContextStrings(*dm, false), PageContextStrings(*dm, true));
    if (!name.isEmpty()) dialog.SetShgPath(QDir(folder).filePath(ShgNameFor(name)));
    MainLog().LogMessage(QStringLiteral("Waiting for user to make changes"));
    if (ExecModal(dialog, QStringLiteral("TfrmHotSpotEditor")) != mrOk) return;
    MainLog().LogMessage(QStringLiteral("Saving changes"));
    rv::TCustomRichViewEdit& edit = *rv::RVInnermostEditor(&view.Editor());
    edit.BeginItemModify(itemNo);
    WriteHotSpotsBack(image, dialog.HotSpots());
    edit.EndItemModify(itemNo);
    if (PageEditors && PageEditors->Core) PageEditors->Core->BO_RV_MODIFIED = true;
    view.viewport()->update();
    view.setFocus();
  });
}

}  // namespace zeruzi
