// tr_page_pictures.h
//
// The pictures and anchors of a translated page as its documents are read
// into the translation and original editors. Stored pages carry only the
// pictures' file names, so every picture comes back from its file: in the
// translation from the translation's images, in the original from the
// project's images (the images of an unpacked translator package when the
// file is not there). A picture the translator sized is drawn anew from its
// file at that size, never stretched from the picture at its own size. A
// translation picture whose file changed since the page was saved takes the
// file's size and date, and the page must be saved again to keep them.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

class Tdm;

namespace rv {
class TCustomRVData;
}

// Where a translated page's pictures come from, each list tried in order.
struct TTrPictureFolders {
  QStringList Translation;
  QStringList Original;
};

// For a page of this project (referencedProject 0) the translation's and the
// project's images folders. For a page referenced from a registered project:
// that project's translation images (its Translations/<language>/Images),
// then its Images folder; the original from its Images folder. The original
// last tries the translator package's images (TrData/Images of the projects
// folder). A register row that is gone gives this project's folders.
TTrPictureFolders TrPictureFolders(Tdm& dm, int referencedProject, const QString& language);

// After a translation document was read: every picture (table cells too)
// comes back from the first folder holding its file, named by its hint; a
// missing file shows the placeholder. True when a picture's file changed
// since the page was saved (the picture then has the file's size and date).
// Anchors show their picture.
bool ShowTranslationPictures(rv::TCustomRVData& data, const QStringList& folders);

// The same for an original document, without the date check: the original
// is shown as it was translated from, whatever its files' dates.
void ShowOriginalPictures(rv::TCustomRVData& data, const QStringList& folders);

}  // namespace zeruzi
