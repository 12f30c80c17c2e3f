// page_documents.h
//
// The stored form of one page region as every saver writes it: the editor's
// document with unused styles removed, page images without their picture
// bytes (the pictures live in the shared images folder), in the stored-page
// container; and the reader that takes a container or bare RVF. The
// translation savers and the cascade use the same pair as the page saver.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

namespace rv {
class TCustomRichView;
class TCustomRVData;
}

// Empties the picture of every page image of data, table cells included.
void EmptyHotImagePictures(rv::TCustomRVData& data);

// Brings back the picture of every page image of data (table cells
// included) from its file in imagesFolder, as a page load does; a missing
// file leaves the image's placeholder.
void ReloadHotImagePictures(rv::TCustomRVData& data, const QString& imagesFolder);

// False when the document could not be written; container is then untouched.
bool StorePageDocument(rv::TCustomRichView& editor, QByteArray& container);

// Empty stored bytes give an empty document. False, with the editor empty,
// when the bytes are neither a container nor a document.
bool LoadPageDocument(rv::TCustomRichView& editor, const QByteArray& stored);

}  // namespace zeruzi
