// shipped_pictures.h
//
// The pictures the program ships in its templates folder's Images: the two
// browse buttons of compiled pages and the 22 pairs of expandable-paragraph
// pictures the quick selection offers. They are drawn here, at build time,
// and written as files by make_pictures.cpp; the dialogs and the compiles
// read the files like any picture an author puts there.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace zeruzi {

struct TShippedPicture {
  QString name;      // file name, e.g. "ParagraphHiddenArrowBlue.gif"
  QByteArray bytes;  // the file's content, in the format its extension names
};

// Every shipped picture, in a fixed order.
QList<TShippedPicture> ShippedPictures();

// A GIF file (89a) of the picture: up to 255 colours and one transparent
// index for pixels less than half opaque; half-transparent edges are laid on
// white. Pictures with more colours are reduced to a 6x6x6 colour cube.
QByteArray GifBytes(const QImage& picture);

}  // namespace zeruzi
