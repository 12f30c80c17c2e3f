// ttf_data.h
//
// Reading TrueType tables and writing reduced font programs. TTTFData serves a
// Unicode (Type0, Identity-H) font: it maps characters to glyphs and widths,
// records what was used and writes the face with unused glyphs emptied, the
// ToUnicode CMap and the /W array. BuildAnsiFontSubset makes a new small font
// for an 8-bit (WinAnsi) font with only the used glyphs, renumbered.
// Every read is bounds-checked: font data is outside input.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace zeruzi {

// Gives a whole table by its four-character tag; empty when absent.
using TTableSource = std::function<QByteArray(const char tag[4])>;

// The table source of a font file's bytes (sfnt table directory).
TTableSource SfntTableSource(const QByteArray& fontFile);

// A parsed cmap format 4 subtable.
struct TCmapFormat4 {
  std::vector<uint16_t> endCodes, startCodes, idRangeOffsets;
  std::vector<int16_t> idDeltas;
  std::vector<uint16_t> glyphIds;
  int SegmentCount() const { return int(endCodes.size()); }
  uint16_t Lookup(uint32_t code) const;
};

// Chooses the (3,1) subtable, else the last (3,0) one, and parses it as format
// 4; raises "Incorrect or unknown font format" when there is none.
TCmapFormat4 ParseCmap(const QByteArray& cmap);

// Splits glyf into per-glyph data using loca.
std::vector<QByteArray> SplitGlyphs(const QByteArray& glyf, const QByteArray& loca, bool longOffsets, int numGlyphs);

// Component glyph numbers of a composite glyph (empty for simple glyphs).
std::vector<uint16_t> CompositeComponents(const QByteArray& glyph);

// Checksum of table data: the sum of big-endian 32-bit words, zero padded.
uint32_t TableChecksum(const QByteArray& data);

class TTTFData {
 public:
  // Reads cmap, hmtx, maxp, head and hhea; raises "Cannot recieve data from
  // font" when a table is missing.
  TTTFData(TTableSource source, bool fixedPitch = false);

  uint16_t GetGlyph(char16_t code);  // marks the code used; 0 when unmapped
  int GetWidth(char16_t code) const;  // 1/1000 em; 0 when unmapped
  bool HasGlyph(char16_t code) const {  // does not mark the code used
    const TCode* found = Find(code);
    return found && found->glyph;
  }
  QByteArray WriteFontFile() const;
  QByteArray WriteToUnicode(const QByteArray& resourceName) const;
  QByteArray GetWidthsArray() const;
  bool AnyUsed() const;

 private:
  struct TCode {
    uint16_t code, glyph, width;
    bool used;
  };
  const TCode* Find(char16_t code) const;

  TTableSource source_;
  QByteArray cmap_, hmtx_, maxp_, head_, hhea_;
  TCmapFormat4 sub_;
  std::vector<TCode> codes_;
  int numGlyphs_ = 0;
  int unitsPerEm_ = 1000;
  bool longLoca_ = false;
};

// Writes the 8-bit subset font; codes are the Unicode values of the used
// WinAnsi codes in ascending order. Empty when codes is empty.
QByteArray BuildAnsiFontSubset(const TTableSource& source, const std::vector<uint16_t>& codes);

}  // namespace zeruzi
