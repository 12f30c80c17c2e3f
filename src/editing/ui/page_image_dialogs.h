// page_image_dialogs.h
//
// The two dialogs a page image opens: Image Properties (alignment, border,
// spacing, alternative text, address) and, from there or on its own, the
// hotspot editor. Each change goes into the editor as one undo step. The
// main window's picture commands use them on pages; the settings dialogs'
// small documents (the web site's top section, the printed documents'
// covers and appendix) open them on a double-click of a picture.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zeruzi {

class TtqHotImage;

namespace rv {
class TCustomRichViewEdit;
class TRichViewEdit;
}

// Image Properties on image (item itemNo of edit). The dialog's result:
// mrOk (the options were written), mrCancel, or
// TfrmImageProperties::kEditHotSpots (nothing changed; the caller opens the
// hotspot editor after this dialog has gone).
int EditPageImageOptions(rv::TCustomRichViewEdit& edit, int itemNo, TtqHotImage& image, QWidget* owner);

// The hotspot editor on image, its picture from imagesFolder (resampled as
// the page shows it); topics and popups are the targets its links offer.
// True when OK wrote the hotspots back.
struct THotSpotTargets {
  QStringList Topics, Popups;
  QString DefaultExtension;
};
bool EditPageImageHotSpots(rv::TCustomRichViewEdit& edit, int itemNo, TtqHotImage& image, const QString& imagesFolder,
                           const THotSpotTargets& targets, QWidget* owner);

// Every page image of editor (table cells included) opens Image Properties
// on a double-click, and the hotspot editor from its button; changed runs
// after either wrote something. Call again after a picture was inserted.
void OpenPictureDialogsOnDoubleClick(rv::TRichViewEdit& editor, const QString& imagesFolder,
                                     std::function<THotSpotTargets()> targets, QWidget* owner,
                                     std::function<void()> changed = {});

}  // namespace zeruzi
