// entities.h
//
// Named character entities in titles and keywords read from HTML Help contents
// and index files. The known names become the characters they stand for (the
// characters of the Western 8-bit code page, with two twists the importers
// rely on: "nbsp;" is an ordinary blank and "pi;" the letter p). Numeric
// references are left alone.
#pragma once

#include <QString>

namespace zeruzi {

// Replaces every "&name;" of the table, then every bare "name;", by its
// character. Names that end longer names ("acute;", "uml;") come last, and
// "amp;" early, so "&amp;lt;" ends as "<". Logs the text and the result.
QString CheckCharacterEntityValues(const QString& text);

}  // namespace zeruzi
