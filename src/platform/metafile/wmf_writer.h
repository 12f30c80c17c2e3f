// wmf_writer.h
//
// A placeable Windows metafile holding one picture, for RTF documents (word
// processors read \wmetafile pictures everywhere). The picture is stored as a
// 24-bit device-independent bitmap stretched to the display size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace zeruzi {

// The whole file: the 22-byte placeable header, then the metafile proper
// (which is what an RTF \wmetafile group carries, from byte 22).
QByteArray MakePlaceableWmf(const QImage& image, QSize displaySizePixels);

}  // namespace zeruzi
