// ttf_data.cpp
//
// TrueType reading (cmap format 4, hmtx, loca/glyf, composite glyphs) and the
// two font programs the PDF embeds. Font data comes from outside, so every read
// is bounds-checked: reading past the end gives zeros, and the code table is
// built in increasing code order so a damaged cmap cannot make it explode.
#include "pdf/ttf_data.h"

#include "pdf/pdf_helpers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zeruzi {

namespace {

// Turns TrueType tables into character lookups and into two kinds of reduced font program.
// TTTFData loads its tables through a source function, ParseCmap decodes the code map, and the
// constructor flattens it into codes_, a list in ascending code order. GetGlyph sets the used flag
// there, and WriteFontFile, WriteToUnicode and GetWidthsArray read those flags, so they belong
// after the text has been mapped. BuildAnsiFontSubset keeps no state between calls: it goes from
// codes to glyphs to new numbers and rebuilds the tables that depend on them. Both writers follow
// composite glyphs through MarkComposites and finish in WriteSfnt.
uint16_t U16(const QByteArray& d, qsizetype at) {
  if (at < 0 || at + 2 > d.size()) return 0;
  return uint16_t((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
}

// The halves are checked separately, so a number cut after two bytes keeps its high half: 00 01 at
// the very end reads as 0x00010000.
uint32_t U32(const QByteArray& d, qsizetype at) { return (uint32_t(U16(d, at)) << 16) | U16(d, at + 2); }

// A write that does not fit is dropped and the array does not grow, so callers resize a table
// before patching it.
void PutU16(QByteArray& d, qsizetype at, uint16_t v) {
  if (at < 0 || at + 2 > d.size()) return;
  d[at] = char(v >> 8);
  d[at + 1] = char(v & 0xFF);
}

void AppendU16(QByteArray& d, uint16_t v) {
  d.append(char(v >> 8));
  d.append(char(v & 0xFF));
}

void AppendU32(QByteArray& d, uint32_t v) {
  AppendU16(d, uint16_t(v >> 16));
  AppendU16(d, uint16_t(v & 0xFFFF));
}

// An absent table and an empty one look the same here. Optional tables such as "cvt " are
// therefore asked of the source directly, without this check.
QByteArray Need(const TTableSource& source, const char* tag) {
  QByteArray data = source(tag);
  if (data.isEmpty()) throw std::runtime_error("Cannot recieve data from font");
  return data;
}

// Works from the largest power of two not above count, in units of 16-byte directory records. For
// 12 tables: power 8, so searchRange 128, entrySelector 3, rangeShift 192 - 128 = 64.
void SearchFields(int count, uint16_t& searchRange, uint16_t& entrySelector, uint16_t& rangeShift) {
  int power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  searchRange = uint16_t(power * 16);
  entrySelector = uint16_t(log);
  rangeShift = uint16_t(count * 16 - power * 16);
}

struct TTable {
  QByteArray tag;
  QByteArray data;
};

QByteArray WriteSfnt(std::vector<TTable> tables) {
  // Absent optional tables arrive here as empty arrays. They must go before the count is taken, or
  // the directory would describe tables that are not written.
  tables.erase(std::remove_if(tables.begin(), tables.end(), [](const TTable& t) { return t.data.isEmpty(); }),
               tables.end());
  // Readers may search the directory by bisection, so it is ordered by tag; callers can list
  // tables in whatever order they like.
  std::sort(tables.begin(), tables.end(), [](const TTable& a, const TTable& b) { return a.tag < b.tag; });
  const int count = int(tables.size());
  QByteArray out;
  AppendU32(out, 0x00010000);
  AppendU16(out, uint16_t(count));
  uint16_t searchRange, entrySelector, rangeShift;
  SearchFields(count, searchRange, entrySelector, rangeShift);
  AppendU16(out, searchRange);
  AppendU16(out, entrySelector);
  AppendU16(out, rangeShift);
  // Data starts after the 12-byte header and the 16-byte records: at 204 for 12 tables.
  uint32_t offset = uint32_t(12 + 16 * count);
  for (const TTable& t : tables) {
    out.append(t.tag.left(4));
    AppendU32(out, TableChecksum(t.data));
    AppendU32(out, offset);
    AppendU32(out, uint32_t(t.data.size()));
    // The next offset is rounded up to a multiple of four while the recorded length stays exact:
    // 54 bytes of data take up 56. This must agree with the padding written below.
    offset += uint32_t((t.data.size() + 3) & ~qsizetype(3));
  }
  for (const TTable& t : tables) {
    // The header and records add up to a multiple of four, so padding the whole output also aligns
    // the start of the next table.
    out.append(t.data);
    while (out.size() % 4) out.append('\0');
  }
  return out;
}

// Walks the component records of a composite glyph; calls visit(offset of the
// glyph index) for each.
template <typename Visit>
void WalkComponents(const QByteArray& glyph, Visit visit) {
  // A negative contour count marks a composite glyph; its component records follow the 10-byte
  // glyph header.
  if (glyph.size() < 10 || int16_t(U16(glyph, 0)) >= 0) return;
  qsizetype at = 10;
  for (int guard = 0; guard < 1000 && at + 4 <= glyph.size(); ++guard) {
    // The flags give the record's size: 0x0001 word arguments, 0x0008 one scale, 0x0040 two
    // scales, 0x0080 a 2x2 matrix, 0x0020 another record follows. With 0x0029 the step is 4 + 4 +
    // 2 = 10 bytes.
    const uint16_t flags = U16(glyph, at);
    // The visitor gets a position rather than a value, so the same walk serves both reading the
    // glyph number and overwriting it in place.
    visit(at + 2);
    at += 4;
    at += (flags & 0x0001) ? 4 : 2;
    if (flags & 0x0008) at += 2;
    else if (flags & 0x0040) at += 4;
    else if (flags & 0x0080) at += 8;
    if (!(flags & 0x0020)) break;
  }
}

// Adds the components of marked glyphs, at whatever depth. If glyph 40 uses 12 and 12 uses 5,
// marking 40 marks all three. A glyph is queued again only if it was unmarked, so components that
// refer to each other in a circle still come to an end.
void MarkComposites(const std::vector<QByteArray>& glyphs, std::vector<bool>& marked) {
  std::vector<uint16_t> pending;
  for (size_t g = 0; g < marked.size(); ++g)
    if (marked[g]) pending.push_back(uint16_t(g));
  while (!pending.empty()) {
    const uint16_t g = pending.back();
    pending.pop_back();
    if (g >= glyphs.size()) continue;
    for (uint16_t c : CompositeComponents(glyphs[g])) {
      if (c < marked.size() && !marked[c]) {
        marked[c] = true;
        pending.push_back(c);
      }
    }
  }
}

int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

TTableSource SfntTableSource(const QByteArray& fontFile) {
  // The lambda holds its own QByteArray, so the source stays usable after the caller's variable is
  // gone; Qt shares the bytes instead of copying them.
  return [fontFile](const char tag[4]) -> QByteArray {
    const int count = U16(fontFile, 4);
    for (int i = 0; i < count; ++i) {
      const qsizetype rec = 12 + 16 * qsizetype(i);
      if (rec + 16 > fontFile.size()) break;
      // The tag is compared as exactly four bytes, so shorter names need their trailing space, as
      // in "cvt ".
      if (fontFile.mid(rec, 4) != QByteArray(tag, 4)) continue;
      const uint32_t offset = U32(fontFile, rec + 8), length = U32(fontFile, rec + 12);
      // Length is compared with what remains after offset, because the 32-bit sum could wrap:
      // offset 100 and length 0xFFFFFFFF would add up to 99.
      if (offset > uint32_t(fontFile.size()) || length > uint32_t(fontFile.size()) - offset) return QByteArray();
      return fontFile.mid(qsizetype(offset), qsizetype(length));
    }
    return QByteArray();
  };
}

// Finds the first segment whose end is not below the code, which relies on endCodes being sorted
// as ParseCmap leaves them. A code in a gap between segments gives 0, the missing glyph.
uint16_t TCmapFormat4::Lookup(uint32_t code) const {
  const auto it = std::lower_bound(endCodes.begin(), endCodes.end(), code);
  if (it == endCodes.end()) return 0;
  const size_t seg = size_t(it - endCodes.begin());
  if (startCodes[seg] > code) return 0;
  // The delta is added modulo 65536: code 32 with delta -30 gives glyph 2.
  if (idRangeOffsets[seg] == 0) return uint16_t((code + uint32_t(int32_t(idDeltas[seg]))) & 0xFFFF);
  // The stored offset counts bytes from its own place in the offset array, and glyphIds begins
  // right after that array, so the entries still to come are subtracted. With 3 segments, segment
  // 1 and offset 4, the first code gets index 2 + 0 - 2 = 0.
  const qsizetype index = qsizetype(idRangeOffsets[seg] / 2) + qsizetype(code - startCodes[seg]) -
                          (qsizetype(endCodes.size()) - qsizetype(seg));
  if (index < 0 || index >= qsizetype(glyphIds.size())) return 0;
  const uint16_t glyph = glyphIds[size_t(index)];
  // A zero in the glyph array already means missing, so the delta must not be added to it.
  return glyph == 0 ? 0 : uint16_t((glyph + uint32_t(int32_t(idDeltas[seg]))) & 0xFFFF);
}

TCmapFormat4 ParseCmap(const QByteArray& cmap) {
  const int count = U16(cmap, 2);
  qsizetype chosen = -1;
  for (int i = 0; i < count && 4 + 8 * qsizetype(i) + 8 <= cmap.size(); ++i) {
    const qsizetype rec = 4 + 8 * qsizetype(i);
    const uint16_t platform = U16(cmap, rec), encoding = U16(cmap, rec + 2);
    if (platform == 3 && encoding == 1) {
      chosen = U32(cmap, rec + 4);
      break;
    }
    if (platform == 3 && encoding == 0) chosen = U32(cmap, rec + 4);
  }
  if (chosen < 0 || chosen >= cmap.size() || U16(cmap, chosen) != 4)
    throw std::runtime_error("Incorrect or unknown font format");
  TCmapFormat4 sub;
  const qsizetype length = U16(cmap, chosen + 2);
  const int segCount = U16(cmap, chosen + 6) / 2;
  // Seven 16-bit fields come before the end codes, and a pad word separates these from the start
  // codes. With 3 segments the arrays begin at 14, 22, 28 and 34, and the glyph numbers at 40.
  const qsizetype ends = chosen + 14, starts = ends + 2 * segCount + 2, deltas = starts + 2 * segCount,
                  ranges = deltas + 2 * segCount, glyphs = ranges + 2 * segCount;
  // Entries beyond the end of the table read as zero, which can itself leave the end codes out of
  // order for the check below.
  for (int s = 0; s < segCount; ++s) {
    sub.endCodes.push_back(U16(cmap, ends + 2 * s));
    sub.startCodes.push_back(U16(cmap, starts + 2 * s));
    sub.idDeltas.push_back(int16_t(U16(cmap, deltas + 2 * s)));
    sub.idRangeOffsets.push_back(U16(cmap, ranges + 2 * s));
  }
  // A damaged table may list segments out of order; lookups need them sorted.
  if (!std::is_sorted(sub.endCodes.begin(), sub.endCodes.end())) {
    // Sorts positions rather than values, so the parallel arrays can be rearranged together. The
    // sort is stable: segments with equal ends keep their file order, and Lookup meets the earlier
    // one.
    std::vector<size_t> order(static_cast<size_t>(segCount));
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sub.endCodes[a] < sub.endCodes[b]; });
    TCmapFormat4 sorted;
    for (size_t i : order) {
      sorted.endCodes.push_back(sub.endCodes[i]);
      sorted.startCodes.push_back(sub.startCodes[i]);
      sorted.idDeltas.push_back(sub.idDeltas[i]);
      sorted.idRangeOffsets.push_back(0);  // offsets are relative to the position; drop them
    }
    sub = std::move(sorted);
  }
  // The stated length can end before the glyph array begins or run past the table, so it is held
  // between the two; either way the loop reads inside cmap.
  const qsizetype end = std::min(cmap.size(), std::max(glyphs, chosen + length));
  for (qsizetype at = glyphs; at + 2 <= end; at += 2) sub.glyphIds.push_back(U16(cmap, at));
  return sub;
}

std::vector<QByteArray> SplitGlyphs(const QByteArray& glyf, const QByteArray& loca, bool longOffsets, int numGlyphs) {
  const qsizetype entry = longOffsets ? 4 : 2;
  // The index has one entry more than there are glyphs, and the last is the end of the data. Short
  // entries store half the offset, so 50 means byte 100.
  const qsizetype lastOffset = longOffsets ? qsizetype(U32(loca, entry * numGlyphs))
                                           : qsizetype(U16(loca, entry * numGlyphs)) * 2;
  // Glyph data shorter than its own index says is damaged, not merely sparse.
  if (loca.size() < entry * (qsizetype(numGlyphs) + 1) || lastOffset > glyf.size())
    throw std::runtime_error("Damaged glyph data");
  std::vector<QByteArray> glyphs;
  glyphs.reserve(size_t(std::max(0, numGlyphs)));
  auto offset = [&](int i) -> qsizetype {
    return longOffsets ? qsizetype(U32(loca, 4 * qsizetype(i))) : qsizetype(U16(loca, 2 * qsizetype(i))) * 2;
  };
  for (int g = 0; g < numGlyphs; ++g) {
    const qsizetype start = offset(g), end = offset(g + 1);
    // Equal offsets mean a glyph without an outline, such as a space. It, and a glyph with
    // unusable offsets, gets an empty slot, so that a position in the result remains the glyph
    // number.
    if (start < 0 || end <= start || end > glyf.size()) glyphs.emplace_back();
    else glyphs.push_back(glyf.mid(start, end - start));
  }
  return glyphs;
}

// Numbers come in record order, repeats included, and are not checked against the glyph count;
// MarkComposites does that itself.
std::vector<uint16_t> CompositeComponents(const QByteArray& glyph) {
  std::vector<uint16_t> out;
  WalkComponents(glyph, [&](qsizetype at) { out.push_back(U16(glyph, at)); });
  return out;
}

// The sum wraps at 32 bits. Five bytes 00 00 00 01 80 make the words 0x00000001 and 0x80000000,
// giving 0x80000001.
uint32_t TableChecksum(const QByteArray& data) {
  uint32_t sum = 0;
  for (qsizetype i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? uint8_t(data[i + k]) : 0);
    sum += word;
  }
  return sum;
}

// The characters a glyph stands for, as hex. A shaped Arabic letter is shown
// through its presentation form; copied text must give the letter itself (and
// both letters of a lam-alef).
static QByteArray ToUnicodeText(uint16_t code) {
  const bool presentation = (code >= 0xFB50 && code <= 0xFDFF) || (code >= 0xFE70 && code <= 0xFEFF);
  // For the lam-alef ligature U+FEFB this yields U+0644 and U+0627. Codes outside the two
  // presentation ranges, or without a decomposition, stay themselves.
  const QString letters = presentation ? QChar(code).decomposition() : QString();
  if (letters.isEmpty()) return WordToHex(code);
  QByteArray out;
  for (QChar ch : letters) out += WordToHex(ch.unicode());
  return out;
}

// Loads what measuring text needs. The glyph outlines are left until WriteFontFile, so a face
// lacking "loca" or "glyf" fails there and not here.
TTTFData::TTTFData(TTableSource source, bool fixedPitch) : source_(std::move(source)) {
  cmap_ = Need(source_, "cmap");
  hmtx_ = Need(source_, "hmtx");
  maxp_ = Need(source_, "maxp");
  head_ = Need(source_, "head");
  hhea_ = Need(source_, "hhea");
  sub_ = ParseCmap(cmap_);
  numGlyphs_ = U16(maxp_, 4);
  // The fallback for a zero value also keeps the width division below from dividing by zero.
  unitsPerEm_ = U16(head_, 18) ? U16(head_, 18) : 1000;
  longLoca_ = U16(head_, 50) == 1;
  // hhea may claim more metrics than hmtx holds; a long metric takes four bytes.
  const int longMetrics = std::min<int>(U16(hhea_, 34), int(hmtx_.size() / 4));
  // Glyphs after the last long metric share its advance. For a fixed-pitch face the advance of
  // glyph 0 stands for the whole face.
  auto advance = [&](uint16_t glyph) -> int {
    if (longMetrics <= 0) return 0;
    if (fixedPitch) return U16(hmtx_, 0);
    return U16(hmtx_, 4 * qsizetype(glyph < longMetrics ? glyph : longMetrics - 1));
  };
  // The highest code listed so far. Starting after it keeps codes_ ascending and free of
  // duplicates, as the binary search in Find requires: after 32-126, a segment 100-200 starts at
  // 127. The last segment is left out, since format 4 reserves it for 0xFFFF.
  int last = -1;
  for (int s = 0; s + 1 < sub_.SegmentCount(); ++s) {
    const int from = std::max<int>(sub_.startCodes[size_t(s)], last + 1);
    for (int code = from; code <= sub_.endCodes[size_t(s)]; ++code) {
      const uint16_t glyph = sub_.Lookup(uint32_t(code));
      // Scales to thousandths of an em: an advance of 1139 at 2048 units gives 556.15, stored as
      // 556.
      const int width = RoundHalfEven(advance(glyph) / (unitsPerEm_ / 1000.0));
      codes_.push_back({uint16_t(code), glyph, uint16_t(std::clamp(width, 0, 65535)), false});
      last = code;
    }
  }
}

const TTTFData::TCode* TTTFData::Find(char16_t code) const {
  const auto it = std::lower_bound(codes_.begin(), codes_.end(), code,
                                   [](const TCode& c, char16_t value) { return c.code < value; });
  if (it == codes_.end() || it->code != code) return nullptr;
  return &*it;
}

uint16_t TTTFData::GetGlyph(char16_t code) {
  const TCode* found = Find(code);
  if (!found || found->glyph == 0) return 0;
  // Find is const because the const methods share it; the entry itself belongs to this non-const
  // object, so it may be changed here.
  const_cast<TCode*>(found)->used = true;
  return found->glyph;
}

int TTTFData::GetWidth(char16_t code) const {
  const TCode* found = Find(code);
  return found && found->glyph ? found->width : 0;
}

bool TTTFData::AnyUsed() const {
  return std::any_of(codes_.begin(), codes_.end(), [](const TCode& c) { return c.used; });
}

// Glyph numbers stay as they are, since the PDF text refers to them directly. Unused glyphs lose
// their data but keep their index entry, which lets cmap, hmtx and maxp go out unchanged.
QByteArray TTTFData::WriteFontFile() const {
  const QByteArray loca = Need(source_, "loca");
  const QByteArray glyf = Need(source_, "glyf");
  std::vector<QByteArray> glyphs = SplitGlyphs(glyf, loca, longLoca_, numGlyphs_);
  std::vector<bool> marked(glyphs.size(), false);
  for (const TCode& c : codes_)
    if (c.used && c.glyph < marked.size()) marked[c.glyph] = true;
  MarkComposites(glyphs, marked);
  QByteArray newGlyf, newLoca;
  // Runs one step past the last glyph to write the closing offset. With three glyphs and just
  // glyph 1 kept, at 40 bytes, the offsets are 0, 0, 40, 40.
  for (size_t g = 0; g <= glyphs.size(); ++g) {
    if (longLoca_) AppendU32(newLoca, uint32_t(newGlyf.size()));
    else AppendU16(newLoca, uint16_t(newGlyf.size() / 2));
    if (g == glyphs.size()) break;
    if (!marked[g]) continue;
    newGlyf.append(glyphs[g]);
    // Short offsets are stored halved, so data must end on an even byte before the next offset is
    // taken.
    if (!longLoca_ && newGlyf.size() % 2) newGlyf.append('\0');
  }
  return WriteSfnt({{"hhea", hhea_},
                    {"loca", newLoca},
                    {"cmap", cmap_},
                    {"head", head_.left(54)},
                    {"maxp", maxp_},
                    {"cvt ", source_("cvt ")},
                    {"prep", source_("prep")},
                    {"glyf", newGlyf},
                    {"hmtx", hmtx_},
                    {"fpgm", source_("fpgm")}});
}

QByteArray TTTFData::WriteToUnicode(const QByteArray& resourceName) const {
  std::vector<const TCode*> used;
  for (const TCode& c : codes_)
    if (c.used) used.push_back(&c);
  QByteArray out;
  out += "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << \r";
  out += "/Registry (" + resourceName + "+0) /Ordering (T42UV) /Supplement 0 >> def\r";
  out += "/CMapName /" + resourceName + "+0 def\r";
  out += "/CMapType 2 def\r";
  // The codes are two-byte glyph numbers; a range cut to the lowest and highest
  // glyph would exclude codes whose low byte falls outside it.
  out += "1 begincodespacerange <0000> <FFFF> endcodespacerange\r";
  size_t i = 0;
  while (i < used.size()) {
    // A CMap allows at most 100 entries in a bfchar block, so 250 used codes become blocks of 100,
    // 100 and 50.
    const size_t block = std::min<size_t>(100, used.size() - i);
    out += QByteArray::number(qsizetype(block)) + " beginbfchar\r";
    for (size_t k = 0; k < block; ++k, ++i)
      out += "<" + WordToHex(used[i]->glyph) + "> <" + ToUnicodeText(used[i]->code) + ">\r";
    out += "endbfchar\r";
  }
  out += "endcmap CMapName currentdict /CMap defineresource pop end end";
  return out;
}

// Writes glyph number and width pairs in character order, for example [36[667]68[556]].
QByteArray TTTFData::GetWidthsArray() const {
  QByteArray out = "[";
  for (const TCode& c : codes_)
    if (c.used) out += QByteArray::number(c.glyph) + "[" + QByteArray::number(c.width) + "]";
  out += "]";
  return out;
}

QByteArray BuildAnsiFontSubset(const TTableSource& source, const std::vector<uint16_t>& codes) {
  // Returns before the required tables are read, so an empty request cannot raise an error about
  // the font.
  if (codes.empty()) return QByteArray();
  const QByteArray cmap = Need(source, "cmap");
  const QByteArray glyf = Need(source, "glyf");
  const QByteArray head = Need(source, "head");
  const QByteArray hhea = Need(source, "hhea");
  const QByteArray hmtx = Need(source, "hmtx");
  const QByteArray loca = Need(source, "loca");
  const QByteArray maxp = Need(source, "maxp");
  const QByteArray post = source("post");
  const TCmapFormat4 sub = ParseCmap(cmap);
  const int numGlyphs = U16(maxp, 4);
  std::vector<QByteArray> glyphs = SplitGlyphs(glyf, loca, U16(head, 50) == 1, numGlyphs);
  // Without a "post" table this reads as zero, and the face counts as proportional.
  const bool fixedPitch = U32(post, 12) != 0;

  // Tests coverage by a segment, not whether a glyph exists: a covered code may still map to glyph
  // 0.
  auto inSegment = [&](uint16_t code) {
    for (int s = 0; s < sub.SegmentCount(); ++s)
      if (sub.startCodes[size_t(s)] <= code && code <= sub.endCodes[size_t(s)]) return true;
    return false;
  };
  std::vector<uint16_t> kept;
  for (uint16_t code : codes)
    if (inSegment(code)) kept.push_back(code);
  // With exactly two codes, both covered and the second 160, code 34 goes between them: 65, 160
  // becomes 65, 34, 160.
  if (codes.size() == 2 && kept.size() == 2 && kept[1] == 160) kept.insert(kept.begin() + 1, 34);

  std::vector<bool> marked(glyphs.size(), false);
  for (uint16_t code : kept) {
    // Space and control codes bring no outline; slot 2 stands for the space.
    if (code <= 32) continue;
    const uint16_t glyph = sub.Lookup(code);
    if (glyph < marked.size()) marked[glyph] = true;
  }
  MarkComposites(glyphs, marked);

  // New numbers: 0, 1 and 2 are empty, then the marked glyphs with data.
  std::map<uint16_t, uint16_t> renumber;
  std::vector<uint16_t> order;
  for (size_t g = 0; g < glyphs.size(); ++g) {
    if (!marked[g] || glyphs[g].isEmpty()) continue;
    // Ascending order is kept, so face glyphs 5, 36 and 37 become 3, 4 and 5. The segment building
    // below relies on neighbours staying neighbours.
    renumber[uint16_t(g)] = uint16_t(3 + order.size());
    order.push_back(uint16_t(g));
  }

  // The first code (in segment order) the face maps to each kept glyph, as a
  // Windows-1252 byte.
  std::map<uint16_t, uint8_t> codeOfGlyph;
  std::set<uint16_t> pendingGlyphs(order.begin(), order.end());
  int last = -1;
  for (int s = 0; s < sub.SegmentCount() && !pendingGlyphs.empty(); ++s) {
    const int from = std::max<int>(sub.startCodes[size_t(s)], last + 1);
    for (int code = from; code <= sub.endCodes[size_t(s)] && code < 0xFFFF; ++code) {
      last = code;
      const uint16_t glyph = sub.Lookup(uint32_t(code));
      if (!pendingGlyphs.count(glyph)) continue;
      const uint8_t byte = UnicodeToWinAnsi(char16_t(code));
      // A code without a usable byte leaves its glyph pending, so a later code for the same glyph
      // can still supply one.
      if (byte == 0 || byte <= 32) continue;
      codeOfGlyph[glyph] = byte;
      // Once named, a glyph is left alone, so it has at most one byte. Glyphs used just as
      // components may end without one.
      pendingGlyphs.erase(glyph);
    }
  }

  // cmap: (1,0) format 0 and (3,1) format 4.
  QByteArray format0;
  AppendU16(format0, 0);
  // 262 is the 6-byte header plus one byte for each of 256 codes.
  AppendU16(format0, 262);
  AppendU16(format0, 0);
  QByteArray ids(256, '\0');
  ids[32] = 2;
  for (const auto& [glyph, byte] : codeOfGlyph) ids[byte] = char(uint8_t(std::min<int>(renumber[glyph], 255)));
  format0.append(ids);
  // A segment maps by delta alone, so the new subtable needs no glyph array.
  struct TSegment { uint16_t start, end; int16_t delta; };
  std::vector<TSegment> segments{{32, 32, -30}};
  std::vector<std::pair<uint16_t, uint16_t>> byUnicode;  // unicode, face glyph
  for (const auto& [glyph, byte] : codeOfGlyph) byUnicode.push_back({WinAnsiToUnicode(byte), glyph});
  // The pairs were gathered by glyph number, while segments must ascend by character.
  std::sort(byUnicode.begin(), byUnicode.end());
  for (size_t i = 0; i < byUnicode.size();) {
    size_t j = i + 1;
    // A run continues while code and face glyph both rise by one; the new numbers then rise by one
    // too, and one delta fits all. Codes 65 and 66 on face glyphs 36 and 37, renumbered 4 and 5,
    // share delta -61.
    while (j < byUnicode.size() && byUnicode[j].first == byUnicode[j - 1].first + 1 &&
           byUnicode[j].second == byUnicode[j - 1].second + 1)
      ++j;
    segments.push_back({byUnicode[i].first, byUnicode[j - 1].first,
                        int16_t(renumber[byUnicode[i].second] - byUnicode[i].first)});
    i = j;
  }
  // The closing segment that format 4 requires: 0xFFFF plus 1 wraps to glyph 0.
  segments.push_back({0xFFFF, 0xFFFF, 1});
  QByteArray format4;
  const int segCount = int(segments.size());
  uint16_t searchRange, entrySelector, rangeShift;
  SearchFields(segCount, searchRange, entrySelector, rangeShift);
  AppendU16(format4, 4);
  AppendU16(format4, uint16_t(16 + 8 * segCount));
  AppendU16(format4, 0);
  AppendU16(format4, uint16_t(segCount * 2));
  // SearchFields counts in 16-byte records and these entries take 2 bytes, hence the division by
  // 8. For 3 segments: 32 / 8 = 4, and the shift is 6 - 4 = 2.
  AppendU16(format4, uint16_t(searchRange / 8));
  AppendU16(format4, entrySelector);
  AppendU16(format4, uint16_t(segCount * 2 - searchRange / 8));
  for (const TSegment& s : segments) AppendU16(format4, s.end);
  AppendU16(format4, 0);
  for (const TSegment& s : segments) AppendU16(format4, s.start);
  for (const TSegment& s : segments) AppendU16(format4, uint16_t(s.delta));
  for (int s = 0; s < segCount; ++s) AppendU16(format4, 0);
  QByteArray newCmap;
  AppendU16(newCmap, 0);
  AppendU16(newCmap, 2);
  AppendU16(newCmap, 1);
  AppendU16(newCmap, 0);
  AppendU32(newCmap, 20);
  AppendU16(newCmap, 3);
  AppendU16(newCmap, 1);
  // The first subtable starts after the 4-byte header and two 8-byte records, at 20; the second
  // follows its 262 bytes, at 282.
  AppendU32(newCmap, 20 + 262);
  newCmap.append(format0);
  newCmap.append(format4);

  // glyf and loca (short offsets: glyph data padded to even length).
  QByteArray newGlyf, newLoca;
  // Start offsets of the three empty glyphs and of glyph 3. The loop then adds the end of each
  // glyph, which makes one entry more than there are glyphs.
  for (int i = 0; i < 4; ++i) AppendU16(newLoca, 0);
  for (uint16_t g : order) {
    QByteArray data = glyphs[g];
    WalkComponents(data, [&](qsizetype at) {
      const auto it = renumber.find(U16(data, at));
      // Components must follow the renumbering. One that was dropped for having no data points to
      // the empty glyph 0.
      PutU16(data, at, it == renumber.end() ? 0 : it->second);
    });
    if (data.size() % 2) data.append('\0');
    newGlyf.append(data);
    AppendU16(newLoca, uint16_t(std::min<qsizetype>(newGlyf.size() / 2, 0xFFFF)));
  }

  // hmtx: one long metric per glyph.
  const int longMetrics = std::min<int>(U16(hhea, 34), int(hmtx.size() / 4));
  auto metric = [&](uint16_t g, uint16_t& advance, uint16_t& lsb) {
    if (longMetrics <= 0) {
      advance = lsb = 0;
      return;
    }
    if (g < longMetrics) {
      advance = U16(hmtx, 4 * qsizetype(g));
      lsb = U16(hmtx, 4 * qsizetype(g) + 2);
    } else {
      advance = U16(hmtx, 4 * qsizetype(fixedPitch ? 0 : longMetrics - 1));
      // After the long metrics come bare 2-byte side bearings. With 3 long metrics, glyph 5 reads
      // at 12 + 4 = 16; a bearing beyond the table reads as 0.
      lsb = U16(hmtx, 4 * qsizetype(longMetrics) + 2 * qsizetype(g - longMetrics));
    }
  };
  QByteArray newHmtx;
  // Glyphs 0 and 1 get zero width and zero bearing, four bytes each.
  AppendU32(newHmtx, 0);
  AppendU32(newHmtx, 0);
  uint16_t advance, lsb;
  // The space glyph takes the face's space advance (glyph 1 is often an empty
  // marker with no width).
  const uint16_t spaceGlyph = sub.Lookup(32) ? sub.Lookup(32) : 1;
  metric(spaceGlyph, advance, lsb);
  AppendU16(newHmtx, advance);
  AppendU16(newHmtx, lsb);
  for (uint16_t g : order) {
    metric(g, advance, lsb);
    AppendU16(newHmtx, advance);
    AppendU16(newHmtx, lsb);
  }

  // Counts the three leading slots. maxp and hhea both take this number, and loca and hmtx were
  // built to match it.
  const uint16_t glyphCount = uint16_t(order.size() + 3);
  QByteArray newHead = head.left(54);
  // Fixes the length even when the face's table is shorter, since PutU16 would skip a field that
  // is not there.
  newHead.resize(54, '\0');
  // Declares short offsets, whichever kind the face itself used, because newLoca is written that
  // way.
  PutU16(newHead, 50, 0);
  QByteArray newHhea = hhea.left(36);
  newHhea.resize(36, '\0');
  PutU16(newHhea, 34, glyphCount);
  QByteArray newMaxp = maxp.left(32);
  newMaxp.resize(std::max<qsizetype>(6, newMaxp.size()), '\0');
  PutU16(newMaxp, 4, glyphCount);

  // name: fixed records; the PDF names the font itself.
  struct TName { uint16_t id; QByteArray text; };
  const TName names[] = {{1, "Arial"}, {2, "Regular"}, {3, QByteArray("Vellomar: Arial") + QByteArray(16, '\0')},
                         {4, "Arial"}, {6, "ArialMT"}};
  QByteArray strings, records;
  auto addRecord = [&](uint16_t platform, uint16_t encoding, uint16_t language, uint16_t id, const QByteArray& s) {
    AppendU16(records, platform);
    AppendU16(records, encoding);
    AppendU16(records, language);
    AppendU16(records, id);
    AppendU16(records, uint16_t(s.size()));
    // The text's position is the size of the storage before it is appended, so this line must come
    // before the append.
    AppendU16(records, uint16_t(strings.size()));
    strings.append(s);
  };
  for (const TName& n : names) addRecord(1, 0, 0, n.id, n.text);
  for (const TName& n : names) {
    QByteArray utf16;
    for (char c : n.text) {
      // The zero bytes padding name 3 go into its single-byte record but not into this UTF-16 one.
      if (c == '\0') break;
      AppendU16(utf16, uint8_t(c));
    }
    addRecord(3, 1, 0x409, n.id, utf16);
  }
  QByteArray newName;
  AppendU16(newName, 0);
  AppendU16(newName, 10);
  // The text starts after the 6-byte header and ten 12-byte records: 6 + 120 = 126. Adding or
  // removing a name changes both this and the count above.
  AppendU16(newName, 126);
  newName.append(records);
  newName.append(strings);

  // post: version 3 (no glyph names; the PDF maps codes through the cmap).
  QByteArray newPost;
  AppendU32(newPost, 0x00030000);
  AppendU32(newPost, 0);
  // A signed field stored as two's complement: -217 is written as 0xFF27.
  AppendU16(newPost, uint16_t(-217));
  AppendU16(newPost, 150);
  AppendU32(newPost, 0);
  for (int i = 0; i < 4; ++i) AppendU32(newPost, 0);

  return WriteSfnt({{"cmap", newCmap},
                    {"cvt ", source("cvt ")},
                    {"fpgm", source("fpgm")},
                    {"glyf", newGlyf},
                    {"head", newHead},
                    {"hhea", newHhea},
                    {"hmtx", newHmtx},
                    {"loca", newLoca},
                    {"maxp", newMaxp},
                    {"name", newName},
                    {"post", newPost},
                    {"prep", source("prep")}});
}

}  // namespace zeruzi
