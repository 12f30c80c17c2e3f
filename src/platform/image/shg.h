// shg.h
//
// Segmented hypergraphics (.shg): a WinHelp picture that carries its own
// hotspots. This is the program's codec for them. Callers exchange hotspots
// through the hotspot block, a little-endian byte block laid out as follows:
//
//   0    2   magic 0x2FA7 (written, not tested on reading)
//   2    2   number n of hotspot records
//   520  4   total size of the block (written, not read)
//   564  64n records: left, top, right, bottom (2 bytes each), the offsets of
//            the target and id strings from the start of the block (4 bytes
//            each, 0 = none), 8 zero bytes, the type (4 bytes: 0 topic,
//            1 popup, 2 macro, 3 internet, 4 hint), 36 zero bytes
//   then     the strings, zero-terminated: per record its target, then its id.
//
// Every count and offset read from a block or a file is checked against the
// bytes there: a damaged file or block is refused, never read past its end.
//
// Files: the picture header ("lP" for SHG, "lp" for MRB, the number of
// pictures and their offsets) and the first picture that holds a bitmap
// (device-independent or monochrome device-dependent; stored plain, run-length
// coded, LZ77 coded or both) with its hotspot list. A file of metafile
// pictures only decodes to no bitmap. Written files hold one uncompressed
// 24-bit device-independent bitmap. WinHelp knows no internet or hint
// hotspots: an internet hotspot is written as the macro ExecFile("url") and
// read back as internet, a hint as an invisible macro hotspot. Strings are
// 8-bit (Latin-1).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace zeruzi::image {

enum TShgHotspotType { ShgTopic = 0, ShgPopup = 1, ShgMacro = 2, ShgInternet = 3, ShgHint = 4 };

struct TShgHotspot {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // picture pixels; right = left + width
  QString Target;                                // context string, macro, URL or hint text
  QString Id;                                    // the program writes the hotspot's number from 1
  int Type = ShgTopic;
  bool operator==(const TShgHotspot&) const = default;
};

constexpr quint16 kShgBlockMagic = 0x2FA7;
constexpr int kShgBlockHeader = 564;
constexpr int kShgRecordSize = 64;

// The hotspot block for hotspots (its size is 564 plus, per record, 64 and
// both strings with their terminators). Coordinates are clamped to 0..65535.
QByteArray MakeShgHotspotBlock(const std::vector<TShgHotspot>& hotspots);
// The hotspots of a block; nothing (and error set) when the block is damaged:
// too short for its count, or a string offset outside the block or a string
// without its terminator.
std::optional<std::vector<TShgHotspot>> ReadShgHotspotBlock(const QByteArray& block, QString* error = nullptr);

// Decodes a whole SHG or MRB file. True when the file is sound: bitmap gets
// the picture (null for a metafile-only file) and hotspotBlock the hotspot
// block (of no hotspots when the picture has none). False, outputs empty and
// error set, for anything damaged or of another kind.
bool ShgImport(const QByteArray& file, QImage* bitmap, QByteArray* hotspotBlock, QString* error = nullptr);
// The complete SHG file of bitmap with the hotspots of hotspotBlock; empty
// when the picture is null or larger than 32767 pixels a side, or the block
// is damaged.
QByteArray ShgExport(const QImage& bitmap, const QByteArray& hotspotBlock);

// Whole files: reading refuses files over 64 MB; writing goes through a
// temporary file renamed into place.
bool ReadShgFile(const QString& path, QImage* bitmap, std::vector<TShgHotspot>* hotspots, QString* error = nullptr);
bool WriteShgFile(const QString& path, const QImage& bitmap, const std::vector<TShgHotspot>& hotspots,
                  QString* error = nullptr);

}  // namespace zeruzi::image
