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
#include <QStringList>

#include <functional>

namespace zeruzi {

class TtqHotImage;

namespace rv {
class TCustomRichViewEdit;
class TCustomRVData;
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

// The folder of folders that holds the picture's file; the first folder when
// none does (the picture then shows as missing).
QString PictureFolderOf(const TtqHotImage& image, const QStringList& folders);

// After a document was read, for the editors that show a page's pictures:
// every page image, table cells included, takes its picture from the first
// of folders that holds its file (the placeholder when none does); one with a
// size of its own (HelpContext not 0) is resampled from its file to the size
// the document stored. With checkDates, a picture whose file's date differs
// from the date the document stored takes the file's own size and date, and
// the result is true: the document must be stored again to keep them.
bool ReloadDocumentPictures(rv::TCustomRVData& data, const QStringList& folders, bool checkDates);

// From now on a picture resized with the mouse in editor is resampled from
// its file; changed (when given) runs after each resize.
void ResamplePicturesWhenResized(rv::TCustomRichViewEdit& editor, const QString& imagesFolder,
                                 std::function<void()> changed = {});

}  // namespace zeruzi
