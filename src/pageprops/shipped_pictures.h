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

}  // namespace zeruzi
