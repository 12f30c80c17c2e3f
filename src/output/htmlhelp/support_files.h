// support_files.h
//
// The scripts and pictures compiled pages use besides their own content: the
// page scripts (expandable paragraphs, HTML popups, the non-scrolling region),
// the browse buttons and the pictures of expandable paragraphs. The scripts
// are resources of the program; the pictures are drawn by it. A file of the
// same name in the templates folder takes their place, so an author can give
// the output a look of their own.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

// The program's own text of a page script ("TQUtilities.js", "TQNonscroll.js",
// "TQHtmlPopups.js", "TQFlyoverPopups.js" and its style sheet
// "TQFlyoverPopupStyle.css"); empty for any other name.
QByteArray BuiltInSupportScript(const QString& name);

// A PNG picture the program draws for a support picture's file name: the
// browse buttons "Browse<Colour>Left" and "Browse<Colour>Right", and the
// expandable paragraph pictures "Paragraph<Hidden|Visible><Shape><Colour>"
// (shape Arrow, LongArrow or Square, default a black arrow). The extension of
// the name is not looked at. Empty when the name is none of these.
QByteArray DrawnSupportPicture(const QString& name);

// The default names of the two expandable paragraph pictures.
QString DefaultHiddenParagraphPicture();
QString DefaultVisibleParagraphPicture();

}  // namespace zeruzi
