// picture_into_editor.h
//
// The picture button of the settings dialogs' editors (the web site's top
// section, the printed documents' covers, foreword, header, footer and
// appendix): the author picks a picture file, it is copied into the
// project's images folder and a page image naming the copy goes in at the
// editor's caret, as in a page, so every output finds it as a file.
#pragma once

#include <QString>

class QWidget;

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
}

// Asks for the file (the insert-image open dialog "dlgInsertImage", starting
// in the folder last visited), copies it into imagesFolder and inserts the
// page image. The file name inserted, "" when nothing was (cancelled, not a
// picture: said, or not copied: logged).
QString InsertChosenPicture(rv::TCustomRichViewEdit& editor, const QString& imagesFolder, QWidget* owner);

}  // namespace zeruzi
