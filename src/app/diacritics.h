// diacritics.h
//
// The pass the contents and index writers put 8-bit titles and keywords through
// when the project asks for its known diacritics to be converted.
#pragma once

#include <QByteArray>

namespace zeruzi {

// Returns the bytes unchanged (same length) and logs them. Every byte is
// copied as it stands, 0xDE and 0xFE included: turning Þ into ý and þ into Þ
// would only corrupt Icelandic titles.
QByteArray ConvertDiactricsToHtml(const QByteArray& text);

}  // namespace zeruzi
