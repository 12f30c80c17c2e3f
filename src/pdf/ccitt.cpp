// ccitt.cpp
//
// CCITT fax encoding of black-and-white pictures (ITU-T T.4 and T.6): Modified
// Huffman rows (Group 3, one-dimensional), Group 3 two-dimensional rows and
// Group 4. Pixel colours are taken from the picture's own palette, so the
// output never needs /BlackIs1.
#include "pdf/pdf_images.h"

#include <vector>

namespace zeruzi {

namespace {

// Turns a one-bit picture into a fax bit stream, row by row from the top. CCITTCompressBitmap
// reduces each scan line to a TRow of white 0 and black 1 and passes it to EncodeRow1D or
// EncodeRow2D according to mode. These find the colour changes and let PutRun pick run codes from
// the tables, and TBitWriter packs the codes into bytes. A two-dimensional row is coded against
// the row above it, so the reference row must be replaced after each row and rows cannot be coded
// out of order.
struct TCode {
  uint16_t bits;
  uint8_t length;
};

// Terminating codes for runs 0..63, then make-up codes 64..1728 in steps of 64.
const TCode kWhite[64 + 27] = {
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4}, {0x13, 5}, {0x14, 5},
    {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6}, {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7},
    {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7}, {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8},
    {0x03, 8}, {0x1A, 8}, {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8}, {0x0B, 8}, {0x52, 8},
    {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8}, {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8},
    {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8},
    // make-up 64..1728
    {0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8}, {0x65, 8}, {0x68, 8}, {0x67, 8},
    {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9}, {0xD4, 9}, {0xD5, 9}, {0xD6, 9}, {0xD7, 9}, {0xD8, 9}, {0xD9, 9},
    {0xDA, 9}, {0xDB, 9}, {0x98, 9}, {0x99, 9}, {0x9A, 9}, {0x18, 6}, {0x9B, 9}};

// Laid out like kWhite so that PutRun can use one index for both: entries 0 to 63 are the runs
// themselves, and entry 63 + n is the make-up code for n * 64, up to entry 90 for 1728.
const TCode kBlack[64 + 27] = {
    {0x37, 10}, {0x02, 3}, {0x03, 2}, {0x02, 2}, {0x03, 3}, {0x03, 4}, {0x02, 4}, {0x03, 5}, {0x05, 6}, {0x04, 6},
    {0x04, 7}, {0x05, 7}, {0x07, 7}, {0x04, 8}, {0x07, 8}, {0x18, 9}, {0x17, 10}, {0x18, 10}, {0x08, 10},
    {0x67, 11}, {0x68, 11}, {0x6C, 11}, {0x37, 11}, {0x28, 11}, {0x17, 11}, {0x18, 11}, {0xCA, 12}, {0xCB, 12},
    {0xCC, 12}, {0xCD, 12}, {0x68, 12}, {0x69, 12}, {0x6A, 12}, {0x6B, 12}, {0xD2, 12}, {0xD3, 12}, {0xD4, 12},
    {0xD5, 12}, {0xD6, 12}, {0xD7, 12}, {0x6C, 12}, {0x6D, 12}, {0xDA, 12}, {0xDB, 12}, {0x54, 12}, {0x55, 12},
    {0x56, 12}, {0x57, 12}, {0x64, 12}, {0x65, 12}, {0x52, 12}, {0x53, 12}, {0x24, 12}, {0x37, 12}, {0x38, 12},
    {0x27, 12}, {0x28, 12}, {0x58, 12}, {0x59, 12}, {0x2B, 12}, {0x2C, 12}, {0x5A, 12}, {0x66, 12}, {0x67, 12},
    // make-up 64..1728
    {0x0F, 10}, {0xC8, 12}, {0xC9, 12}, {0x5B, 12}, {0x33, 12}, {0x34, 12}, {0x35, 12}, {0x6C, 13}, {0x6D, 13},
    {0x4A, 13}, {0x4B, 13}, {0x4C, 13}, {0x4D, 13}, {0x72, 13}, {0x73, 13}, {0x74, 13}, {0x75, 13}, {0x76, 13},
    {0x77, 13}, {0x52, 13}, {0x53, 13}, {0x54, 13}, {0x55, 13}, {0x5A, 13}, {0x5B, 13}, {0x64, 13}, {0x65, 13}};

// Make-up codes 1792..2560 shared by both colours.
const TCode kExtended[13] = {{0x08, 11}, {0x0C, 11}, {0x0D, 11}, {0x12, 12}, {0x13, 12}, {0x14, 12}, {0x15, 12},
                             {0x16, 12}, {0x17, 12}, {0x1C, 12}, {0x1D, 12}, {0x1E, 12}, {0x1F, 12}};

// Packs codes with the highest bit first and without gaps, so a code may straddle two bytes. The
// used_ bits waiting for a full byte sit at the low end of buffer_.
class TBitWriter {
 public:
  // The length matters as much as the value, because leading zeros belong to the code: 7 with
  // length 4 writes 0111, with length 6 it writes 000111.
  void Put(uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) {
      buffer_ = uint8_t((buffer_ << 1) | ((value >> i) & 1));
      if (++used_ == 8) {
        out_.append(char(buffer_));
        buffer_ = 0;
        used_ = 0;
      }
    }
  }
  void Put(const TCode& code) { Put(code.bits, code.length); }
  // Fills the last byte with zero bits on the right: three waiting bits 101 become 10100000.
  QByteArray Finish() {
    if (used_) out_.append(char(uint8_t(buffer_ << (8 - used_))));
    used_ = 0;
    buffer_ = 0;
    return out_;
  }

 private:
  QByteArray out_;
  uint8_t buffer_ = 0;
  int used_ = 0;
};

// Writes a run of any length as make-up codes followed by one terminating code. The terminating
// code is written even for a rest of 0, since it is what ends the run. A run of 3000 gives 2560,
// then 384 (6 * 64), then 56. Looping only from 2624 up leaves at most 2623, whose make-up number
// 40 is the last entry of kExtended.
void PutRun(TBitWriter& w, int run, bool black) {
  const TCode* table = black ? kBlack : kWhite;
  while (run >= 2624) {
    w.Put(kExtended[12]);
    run -= 2560;
  }
  if (run >= 64) {
    const int makeup = run / 64;
    w.Put(makeup <= 27 ? table[63 + makeup] : kExtended[makeup - 28]);
    run -= makeup * 64;
  }
  w.Put(table[run]);
}

using TRow = std::vector<uint8_t>;  // 1 = black

// Positions outside the row count as white, which supplies the imaginary white pixel before the
// first column.
int Pixel(const TRow& row, int i) { return i < 0 || i >= int(row.size()) ? 0 : row[size_t(i)]; }

// The first changing element right of position `from` (colour differs from the
// pixel before it); the row width when there is none.
int NextChange(const TRow& row, int from) {
  // A start of -1 also tests column 0, so a row that begins black changes at 0. For the row 0 0 1
  // 1 0 the changes from -1, 2 and 4 are 2, 4 and 5, the last being the width.
  const int width = int(row.size());
  for (int i = std::max(0, from + 1); i < width; ++i)
    if (row[size_t(i)] != Pixel(row, i - 1)) return i;
  return width;
}

// Runs alternate and the first is white by rule, so a row that begins black opens with a white run
// of 0: the pixels 1 1 0 give white 0, black 2, white 1.
void EncodeRow1D(TBitWriter& w, const TRow& row) {
  const int width = int(row.size());
  int p = 0;
  bool black = false;
  while (p < width) {
    int q = p;
    while (q < width && row[size_t(q)] == (black ? 1 : 0)) ++q;
    PutRun(w, q - p, black);
    p = q;
    black = !black;
  }
  if (width == 0) PutRun(w, 0, false);
}

// Codes a row by how its colour changes lie against those of the row above. a0 is the position
// reached, starting just before the row, and color is the colour there. Each turn writes one code
// and moves a0 right until the whole width is covered. A white row below a white row costs a
// single bit, as both changes are at the width.
void EncodeRow2D(TBitWriter& w, const TRow& row, const TRow& reference) {
  const int width = int(row.size());
  int a0 = -1;
  int color = 0;
  while (a0 < width) {
    const int a1 = NextChange(row, a0);
    // b1 must be a change to the opposite of the current colour, so changes to the current colour
    // are stepped over.
    int b1 = NextChange(reference, a0);
    while (b1 < width && Pixel(reference, b1) == color) b1 = NextChange(reference, b1);
    const int b2 = NextChange(reference, b1);
    // The run above ends before this row changes. Only a0 moves; the colour stays, because no
    // change has been coded yet.
    if (b2 < a1) {
      w.Put(0x1, 4);  // pass
      a0 = b2;
      continue;
    }
    // Changes at most three columns apart are coded by their distance alone. With a1 = 10 and b1 =
    // 12, d is -2 and entry 1 is written, six bits.
    const int d = a1 - b1;
    if (d >= -3 && d <= 3) {
      static const TCode vertical[7] = {{0x02, 7}, {0x02, 6}, {0x02, 3}, {0x1, 1}, {0x03, 3}, {0x03, 6}, {0x03, 7}};
      w.Put(vertical[d + 3]);
      a0 = a1;
      color = 1 - color;
      continue;
    }
    // The change is too far from b1, so two whole runs are written. They end at a2, where the
    // colour is the starting one again, so color is not switched. The start is raised from -1 to 0
    // to keep the imaginary pixel out of the first run.
    const int a2 = NextChange(row, a1);
    w.Put(0x1, 3);  // horizontal
    const int start = std::max(a0, 0);
    PutRun(w, a1 - start, color == 1);
    PutRun(w, a2 - a1, color == 0);
    a0 = a2;
  }
}

}  // namespace

// Mode 0 writes one-dimensional rows, mode 1 Group 3 two-dimensional rows, and mode 2 Group 4. A
// picture that is not one bit deep throws; one without width or height gives no bytes.
QByteArray CCITTCompressBitmap(const QImage& monoImage, int mode) {
  if (monoImage.depth() != 1) throw std::runtime_error("Not b/w image.");
  const int width = monoImage.width(), height = monoImage.height();
  if (width == 0 || height == 0) return QByteArray();
  const QList<QRgb> palette = monoImage.colorTable();
  // An index with no palette entry counts as black for 0 and white for 1. Otherwise grey values
  // below 128 are black.
  auto isBlack = [&](int index) {
    const QRgb c = index < palette.size() ? palette[index] : (index ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return qGray(c) < 128;
  };
  const bool black0 = isBlack(0), black1 = isBlack(1);
  const bool lsb = monoImage.format() == QImage::Format_MonoLSB;
  TBitWriter w;
  // The row above the first one is defined as all white, which is what reference starts with.
  TRow reference(size_t(width), 0), row(size_t(width), 0);
  for (int y = 0; y < height; ++y) {
    const uchar* line = monoImage.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      // Column 10 is in byte 1: bit 2 when the lowest bit is leftmost, otherwise bit 5.
      const int bit = lsb ? (line[x >> 3] >> (x & 7)) & 1 : (line[x >> 3] >> (7 - (x & 7))) & 1;
      row[size_t(x)] = (bit ? black1 : black0) ? 1 : 0;
    }
    if (mode == 0) {
      EncodeRow1D(w, row);
    } else if (mode == 1) {
      w.Put(0x001, 12);  // EOL
      w.Put(0, 1);       // the row is coded two-dimensionally
      EncodeRow2D(w, row, reference);
      reference = row;
    } else {
      EncodeRow2D(w, row, reference);
      reference = row;
    }
  }
  // Two end-of-line codes in a row mark the end of Group 4 data.
  if (mode == 2) {
    w.Put(0x001, 12);
    w.Put(0x001, 12);
  }
  return w.Finish();
}

}  // namespace zeruzi
