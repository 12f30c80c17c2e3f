// wmf_writer.h
//
// A minimal Windows metafile writer for RTF pictures: one image stretched to a
// display size with a single StretchDIB record behind a placeable header. RTF
// readers (word processors, the WinHelp compiler) draw such a metafile; the
// writer needs no drawing engine of its own. Metafiles read from elsewhere are
// kept as their bytes by the rich-text layer and never pass through here.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace zeruzi {

inline constexpr int kPlaceableWmfHeaderSize = 22;

// A placeable metafile (22-byte header, 96 units per inch) that draws image at
// displaySizePixels as 24-bit colour; transparent parts come out white. An
// empty image or size gives an empty array.
QByteArray MakePlaceableWmf(const QImage& image, QSize displaySizePixels);

}  // namespace zeruzi
