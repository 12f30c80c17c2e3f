// picture_rebind.h
//
// Pictures of the small documents edited outside the page editors (the web
// site's top section, the printed documents' covers, foreword, appendix,
// header and footer). Such a document stores its pictures as page images
// naming files of the project's images folder: when it is read, each picture
// comes back from its file, and a picture the author resized with the mouse
// is resampled from its file to its new size, so the editor shows what the
// outputs will.
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

class TtqHotImage;

namespace rv {
class TCustomRichViewEdit;
}

// Resamples the picture's file to the control's own size with the Mitchell
// filter and marks the picture as resized (HelpContext 1). False (picture
// unchanged) when the file does not load or the control has no size.
bool ResampleHotImageFromFile(TtqHotImage& image, const QString& imagesFolder);

// After a document was read into editor: every page image, table cells
// included, takes its picture again from imagesFolder (a missing file shows
// the placeholder); a resized one is resampled to the size the document
// stored. Returns how many pictures were found.
int RebindDocumentPictures(rv::TCustomRichViewEdit& editor, const QString& imagesFolder);

// From now on a picture resized with the mouse in editor is resampled from
// its file; changed (when given) runs after each resize.
void ResamplePicturesWhenResized(rv::TCustomRichViewEdit& editor, const QString& imagesFolder,
                                 std::function<void()> changed = {});

}  // namespace zeruzi
