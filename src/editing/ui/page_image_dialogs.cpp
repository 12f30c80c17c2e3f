// page_image_dialogs.cpp
#include "editing/ui/page_image_dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include "app/diagnostic_log.h"
#include "editing/picture_hotspots.h"
#include "editing/ui/tq_hotspot_editor.h"
#include "editing/ui/tq_image_properties.h"
#include "pages/tq_hot_image.h"
#include "platform/image/image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// An alignment below the list's first entry ("not set") becomes that entry on
// the picture itself as soon as either dialog opens, whatever the author then
// does; the page keeps it with its next save.
void MakeUnsetAlignmentZero(TtqHotImage& image) {
  // Values from 1 up pass unchanged, while -1 becomes 0. Both dialogs run this before
  // BeginItemModify, so the 0 is already in place when their undo step starts.
  if (image.HtmlAlignment < 1) image.HtmlAlignment = 0;
}

}  // namespace

// The options travel through a copy: the image's fields go into a TImageOptions, the dialog works
// on that, and only mrOk brings them back to the image.
int EditPageImageOptions(rv::TCustomRichViewEdit& edit, int itemNo, TtqHotImage& image, QWidget* owner) {
  MakeUnsetAlignmentZero(image);
  TfrmImageProperties dialog(image.ImageName, QSize(image.ActualWidth, image.ActualHeight), image.HotSpots().Count(),
                             owner);
  TImageOptions options;
  // The fields set here and those written back after OK must be the same set. One left out here
  // would reach the dialog with its default and then overwrite the image's value.
  options.HtmlAlignment = image.HtmlAlignment;
  options.BorderThickness = image.BorderThickness;
  options.HSpacing = image.HSpacing;
  options.VSpacing = image.VSpacing;
  options.WinHelpAlignment = image.WinHelpAlignment;
  options.HtmlAltRes = image.HtmlAltRes;
  options.HtmlAltText = image.HtmlAltText;
  options.Url = image.Url;
  options.Target = image.Target;
  options.HtmlEvent = image.HtmlEvent;
  options.HtmlStyle = image.HtmlStyle;
  dialog.SetOptions(options);
  const int result = ExecModal(dialog, QStringLiteral("TfrmImageProperties"));
  // kEditHotSpots leaves here too, so options changed in the dialog before that button was pressed
  // are dropped.
  if (result != mrOk) return result;
  const TImageOptions chosen = dialog.Options();
  // One editing step: undo gives the old options back; the hotspots stay as they are.
  edit.BeginItemModify(itemNo);
  image.HtmlAlignment = chosen.HtmlAlignment;
  image.BorderThickness = chosen.BorderThickness;
  image.HSpacing = chosen.HSpacing;
  image.VSpacing = chosen.VSpacing;
  image.WinHelpAlignment = chosen.WinHelpAlignment;
  image.HtmlAltRes = chosen.HtmlAltRes;
  image.HtmlAltText = chosen.HtmlAltText;
  image.Url = chosen.Url;
  image.Target = chosen.Target;
  image.HtmlEvent = chosen.HtmlEvent;
  image.HtmlStyle = chosen.HtmlStyle;
  edit.EndItemModify(itemNo);
  return mrOk;
}

bool EditPageImageHotSpots(rv::TCustomRichViewEdit& edit, int itemNo, TtqHotImage& image, const QString& imagesFolder,
                           const THotSpotTargets& targets, QWidget* owner) {
  MakeUnsetAlignmentZero(image);
  // Only the file name counts: an ImageName of "sub/pic.png" is looked for as pic.png directly in
  // imagesFolder.
  const QString name = QFileInfo(image.ImageName).fileName();
  const QString path = QDir(imagesFolder).filePath(name);
  TfrmHotSpotEditor dialog(owner);
  QImage picture;
  QString size, modified;
  const QFileInfo file(path);
  // A missing file does not stop the command. The dialog then opens with a null picture and empty
  // size and date, and the hotspots can still be edited.
  if (!name.isEmpty() && file.isFile()) {
    picture = image::LoadPicture(path);
    // With HelpContext not 0, an 800x600 file on an image of Width 400 and Height 300 is handed
    // over at 400x300; with HelpContext 0 it stays 800x600. A picture that failed to load is null
    // and must not be resampled.
    if (!picture.isNull() && image.HelpContext != 0 && image.Width > 0 && image.Height > 0)
      picture = image::ResampleMitchell(picture, QSize(image.Width, image.Height));
    // Size and date describe the file on disk, not the resampled picture.
    size = QString::number(file.size());
    modified = QLocale().toString(file.lastModified(), QLocale::ShortFormat);
  }
  dialog.SetPicture(picture);
  dialog.SetImageInfo(image.ImageName, size, modified);
  dialog.SetHotSpots(image.HotSpots());
  dialog.SetDefaultExtension(targets.DefaultExtension);
  dialog.SetPageTargets(targets.Topics, targets.Popups);
  if (!name.isEmpty()) dialog.SetShgPath(QDir(imagesFolder).filePath(ShgNameFor(name)));
  MainLog().LogMessage(QStringLiteral("Waiting for user to make changes"));
  if (ExecModal(dialog, QStringLiteral("TfrmHotSpotEditor")) != mrOk) return false;
  MainLog().LogMessage(QStringLiteral("Saving changes"));
  // The image is touched only between these two calls, which makes the new hotspots one undo step;
  // Cancel has returned before it starts.
  edit.BeginItemModify(itemNo);
  WriteHotSpotsBack(image, dialog.HotSpots());
  edit.EndItemModify(itemNo);
  return true;
}

namespace {

// Where control sits in editor now (items move as the author types): its
// editor (a table cell's, maybe) and item number.
bool FindControl(rv::TRichViewEdit& editor, const rv::TRVControl* control, rv::TCustomRVData*& data, int& itemNo) {
  bool found = false;
  // The control is matched by its address, so two images of the same file are told apart. data and
  // itemNo are written only on a match and otherwise keep the caller's values.
  editor.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i));
    if (item && item->Control.get() == control) {
      data = d;
      itemNo = i;
      found = true;
    }
    // Returning false ends the walk, so it stops at the first match.
    return !found;
  });
  return found;
}

}  // namespace

void OpenPictureDialogsOnDoubleClick(rv::TRichViewEdit& editor, const QString& imagesFolder,
                                     std::function<THotSpotTargets()> targets, QWidget* owner,
                                     std::function<void()> changed) {
  // The handlers may outlive owner; the QPointer turns null when it is destroyed and a
  // double-click then does nothing. A null owner has the same effect from the start.
  QPointer<QWidget> guard(owner);
  rv::TRichViewEdit* document = &editor;
  editor.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
    auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
    if (!image) return true;
    // Assigning replaces an earlier handler, so a repeated call does not open the dialogs twice.
    // The folder and both functions are captured by value, but document is a plain pointer, so the
    // editor must still exist when a picture is clicked.
    image->OnDblClick = [=](rv::TRVControl* control) {
      if (!guard) return;
      try {
        rv::TCustomRVData* where = nullptr;
        int at = -1;
        auto* picture = dynamic_cast<TtqHotImage*>(control);
        // The item number is looked up at each double-click, because the one from the walk above
        // is out of date once items are added or removed before the picture.
        if (!picture || !FindControl(*document, control, where, at)) return;
        rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(document);
        if (document->ReadOnly || !edit) return;
        int result = EditPageImageOptions(*edit, at, *picture, guard);
        bool wrote = result == mrOk;
        // The hotspot editor opens only after Image Properties has returned. targets is called at
        // this point, so its lists are as fresh as the click, and an empty function gives empty
        // lists.
        if (result == TfrmImageProperties::kEditHotSpots)
          wrote = EditPageImageHotSpots(*edit, at, *picture, imagesFolder, targets ? targets() : THotSpotTargets{}, guard);
        if (wrote && changed) changed();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("hsTemplateDblClick exception: ") + QString::fromUtf8(e.what()));
      }
    };
    return true;
  });
}

}  // namespace zeruzi
