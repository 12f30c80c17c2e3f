// shg.cpp
//
// The SHG codec of shg.h: the hotspot block, the picture file's reader with
// its two decompressors, and the writer. Every read goes through TReader,
// which refuses instead of reading past the bytes it was given.
#include "platform/image/shg.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace zeruzi::image {

namespace {

// Bounds-checked little-endian reading; after a failed read ok is false and
// every further read gives 0.
class TReader {
 public:
  // Keeps a reference to data, so the array must outlive the reader. A negative end means the
  // whole array, and a larger end is cut to its size; a start outside that range makes the reader
  // fail from the beginning.
  TReader(const QByteArray& data, qint64 start = 0, qint64 end = -1)
      : FData(data), FPos(start), FEnd(end < 0 ? data.size() : std::min<qint64>(end, data.size())) {
    if (start < 0 || start > FEnd) ok = false;
  }
  // Once false it stays false, so a caller can read a run of fields and test once at the end.
  bool ok = true;
  qint64 Pos() const { return FPos; }
  qint64 Left() const { return ok ? FEnd - FPos : 0; }
  quint8 U8() {
    if (!Need(1)) return 0;
    return quint8(FData[FPos++]);
  }
  quint16 U16() {
    if (!Need(2)) return 0;
    // The cast to quint8 comes first because char may be signed, and a byte of 0x80 or more would
    // otherwise fill the upper bits with ones.
    const quint16 v = quint16(quint8(FData[FPos]) | quint8(FData[FPos + 1]) << 8);
    FPos += 2;
    return v;
  }
  quint32 U32() {
    if (!Need(4)) return 0;
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | quint8(FData[FPos + i]);
    FPos += 4;
    return v;
  }
  // The two variable-length numbers of the picture header: the low bit of the
  // first byte (short) or word (long) says the long form follows.
  quint32 CompressedShort() {
    const quint8 first = U8();
    if (!(first & 1)) return first >> 1;
    return (quint32(first) | quint32(U8()) << 8) >> 1;
  }
  // Same scheme with words: 0x00C0 gives 96, while 0x0D41 followed by 0x0003 forms 0x30D41 and
  // gives 100000.
  quint32 CompressedLong() {
    const quint16 first = U16();
    if (!(first & 1)) return first >> 1;
    return (quint32(first) | quint32(U16()) << 16) >> 1;
  }
  QByteArray Bytes(qint64 count) {
    if (count < 0 || !Need(count)) return {};
    const QByteArray out = FData.mid(FPos, count);
    FPos += count;
    return out;
  }
  // A zero-terminated string that must end before the end.
  QString StringZ() {
    if (!ok) return {};
    const qint64 zero = FData.indexOf('\0', FPos);
    // indexOf searches the whole array, so a zero found at or past FEnd belongs to other data and
    // counts as missing.
    if (zero < 0 || zero >= FEnd) {
      ok = false;
      return {};
    }
    const QString s = QString::fromLatin1(FData.constData() + FPos, zero - FPos);
    FPos = zero + 1;
    return s;
  }
  void Skip(qint64 count) {
    if (Need(count)) FPos += count;
  }

 private:
  bool Need(qint64 count) {
    // Comparing with the bytes left, instead of adding count to FPos, cannot overflow for a large
    // count taken from the file.
    if (!ok || count > FEnd - FPos) ok = false;
    return ok;
  }
  const QByteArray& FData;
  qint64 FPos, FEnd;
};

// Overwrites bytes in place, low byte first, so the array must already reach past the position.
// Bits above the sixteenth are dropped.
void Put16(QByteArray& out, qsizetype at, quint32 v) {
  out[at] = char(v & 0xFF);
  out[at + 1] = char(v >> 8 & 0xFF);
}
void Put32(QByteArray& out, qsizetype at, quint32 v) {
  for (int i = 0; i < 4; ++i) out[at + i] = char(v >> (8 * i) & 0xFF);
}
void Append16(QByteArray& out, quint32 v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8 & 0xFF));
}
void Append32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i) & 0xFF));
}
// The inverse of CompressedShort, for values up to 0x7FFF: 24 becomes the byte 0x30, and 200
// becomes 0x0191, stored as 91 01.
void AppendCompressedShort(QByteArray& out, quint32 v) {
  if (v < 0x80) out.append(char(v << 1));
  else Append16(out, (v << 1) | 1);
}
// The inverse of CompressedLong, for values below 2^31: 96 is stored as C0 00, and 40000 becomes
// 0x13881, stored as 81 38 01 00.
void AppendCompressedLong(QByteArray& out, quint32 v) {
  if (v < 0x8000) Append16(out, v << 1);
  else Append32(out, (v << 1) | 1);
}

// Accepts a null error. Callers use it in a comma expression, so that one return statement both
// sets the message and yields false.
void Fail(QString* error, const QString& why) {
  if (error) *error = why;
}

// The largest picture either direction handles: bounds the memory a damaged
// header can ask for.
constexpr quint32 kMaxSide = 32767;
// A separate limit on the product is needed, since two sides of 32767 would each pass and together
// ask for over a thousand million pixels.
constexpr qint64 kMaxPixels = 64ll * 1024 * 1024;

// Run-length coding: a byte with the high bit set copies that many (low
// seven bits) bytes; otherwise the next byte repeats that many times.
bool UnRunLength(const QByteArray& in, qint64 limit, QByteArray* out) {
  out->clear();
  qint64 i = 0;
  while (i < in.size()) {
    const quint8 n = quint8(in[i++]);
    const int count = n & 0x7F;
    if (out->size() + count > limit) return false;
    if (n & 0x80) {
      if (i + count > in.size()) return false;
      out->append(in.constData() + i, count);
      i += count;
    } else {
      if (i >= in.size()) return false;
      out->append(qsizetype(count), in[i++]);
    }
  }
  return true;
}

// WinHelp's LZ77: a flag byte, then eight items, each a literal byte (flag
// bit 0, lowest first) or a word giving a length of 3..18 and a distance of
// 1..4096 back into what has been written.
bool UnLz77(const QByteArray& in, qint64 limit, QByteArray* out) {
  out->clear();
  qint64 i = 0;
  while (i < in.size()) {
    const quint8 flags = quint8(in[i++]);
    // The input may end within a group of eight, in which case the remaining flag bits are
    // ignored.
    for (int bit = 0; bit < 8 && i < in.size(); ++bit) {
      if (!(flags & (1 << bit))) {
        if (out->size() + 1 > limit) return false;
        out->append(in[i++]);
        continue;
      }
      if (i + 2 > in.size()) return false;
      const quint16 word = quint16(quint8(in[i]) | quint8(in[i + 1]) << 8);
      i += 2;
      // The top four bits hold the length and the low twelve the distance: the word 0x2004 means 5
      // bytes from 5 bytes back.
      const qint64 length = (word >> 12) + 3;
      const qint64 distance = (word & 0x0FFF) + 1;
      if (distance > out->size() || out->size() + length > limit) return false;
      // Copied byte by byte because source and destination may overlap. With distance 1 each step
      // repeats the byte just written; since the size grows with every append, the same distance
      // moves forward through the data.
      for (qint64 k = 0; k < length; ++k) out->append(out->at(out->size() - distance));
    }
  }
  return true;
}

// Several id bytes stand for the same type, and an unknown one is taken as a topic. 0xC8 covers
// two types, told apart by the string: ExecFile("readme.txt") becomes an internet hotspot showing
// readme.txt, other text stays a macro.
int TypeOfRecordBytes(quint8 id0, const QString& target, QString* shownTarget) {
  *shownTarget = target;
  switch (id0) {
    case 0xE2: case 0xE6: case 0xEA: case 0xEE: return ShgPopup;
    case 0xE3: case 0xE7: case 0xEB: case 0xEF: return ShgTopic;
    case 0xCC: return ShgHint;
    case 0xC8: {
      static const QRegularExpression execFile(QStringLiteral("^ExecFile\\(\"(.*)\"\\)$"),
                                               QRegularExpression::CaseInsensitiveOption);
      const auto match = execFile.match(target);
      if (match.hasMatch()) {
        *shownTarget = match.captured(1);
        return ShgInternet;
      }
      return ShgMacro;
    }
    default: return ShgTopic;
  }
}

// The three type bytes and the stored string of a hotspot.
void RecordBytesOfType(int type, const QString& target, quint8 id[3], QString* stored) {
  *stored = target;
  id[1] = 0;
  id[2] = 0;
  switch (type) {
    case ShgPopup: id[0] = 0xE2; break;
    case ShgMacro: id[0] = 0xC8; break;
    // Shares its id byte with the macro, so the ExecFile wrapping is what lets TypeOfRecordBytes
    // recognise it and recover the bare target.
    case ShgInternet:
      id[0] = 0xC8;
      *stored = QStringLiteral("ExecFile(\"") + target + QStringLiteral("\")");
      break;
    case ShgHint:
      id[0] = 0xCC;
      id[1] = 0x04;
      break;
    // Topics and unlisted types are both written as 0xE3 and so come back as topics.
    default: id[0] = 0xE3; break;
  }
}

// Saturates instead of wrapping: -5 becomes 0 and 70000 becomes 65535, where a plain cast would
// give 4464.
quint16 Clamp16(int v) { return quint16(std::clamp(v, 0, 0xFFFF)); }

// A null Bitmap after a successful DecodePicture marks a metafile, whose hotspots are not read.
struct TPicture {
  QImage Bitmap;
  std::vector<TShgHotspot> Hotspots;
};

// One picture of the file at offset start. Returns false on damage; a
// metafile picture is sound and leaves Bitmap null.
bool DecodePicture(const QByteArray& file, qint64 start, TPicture* picture, QString* error) {
  TReader r(file, start);
  const quint8 type = r.U8();
  const quint8 packing = r.U8();
  if (!r.ok) return Fail(error, QStringLiteral("picture header cut short")), false;
  if (type == 8) return true;  // a metafile: no bitmap
  if (type != 5 && type != 6) return Fail(error, QStringLiteral("unknown picture type %1").arg(type)), false;
  if (packing > 3) return Fail(error, QStringLiteral("unknown packing %1").arg(packing)), false;
  // Values that are not used must still be read, because their length varies and the next field
  // starts where they end.
  r.CompressedLong();  // horizontal resolution
  r.CompressedLong();  // vertical resolution
  const quint32 planes = r.CompressedShort();
  const quint32 bitCount = r.CompressedShort();
  const quint32 width = r.CompressedLong();
  const quint32 height = r.CompressedLong();
  quint32 colorsUsed = r.CompressedLong();
  r.CompressedLong();  // important colours
  const quint32 compressedSize = r.CompressedLong();
  const quint32 hotspotSize = r.CompressedLong();
  const quint32 dataOffset = r.U32();
  const quint32 hotspotOffset = r.U32();
  // One test covers all the fields above, as a failed read makes every later one fail too.
  if (!r.ok) return Fail(error, QStringLiteral("picture header cut short")), false;
  if (planes != 1 || !(bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32))
    return Fail(error, QStringLiteral("unsupported bitmap of %1 planes, %2 bits").arg(planes).arg(bitCount)), false;
  if (type == 5 && bitCount != 1) return Fail(error, QStringLiteral("unsupported device bitmap")), false;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || qint64(width) * height > kMaxPixels)
    return Fail(error, QStringLiteral("bitmap size %1x%2 refused").arg(width).arg(height)), false;

  QList<QRgb> palette;
  if (bitCount <= 8) {
    // Zero stands for a full table, and a count too large for the depth is treated the same way: 4
    // bits give 16 entries.
    if (colorsUsed == 0 || colorsUsed > (1u << bitCount)) colorsUsed = 1u << bitCount;
    if (type == 6) {
      for (quint32 i = 0; i < colorsUsed; ++i) {
        // Entries are stored blue, green, red and one spare byte. The declarators are evaluated
        // from left to right, so this order is what matches the colours to the bytes.
        const quint8 b = r.U8(), g = r.U8(), red = r.U8();
        r.U8();
        palette.append(qRgb(red, g, b));
      }
      if (!r.ok) return Fail(error, QStringLiteral("palette cut short")), false;
    } else {
      palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    }
  }

  // The pixels: device-independent rows are padded to 4 bytes and stored
  // bottom up; device-dependent ones to 2 bytes, top down.
  const qint64 rowBytes = type == 6 ? ((qint64(width) * bitCount + 31) / 32) * 4 : ((qint64(width) + 15) / 16) * 2;
  const qint64 pixelBytes = rowBytes * height;
  // The offset is checked before it is subtracted for the size test, so the room left cannot be
  // negative when compressedSize is compared with it.
  if (qint64(start) + dataOffset < start || dataOffset > file.size() - start ||
      compressedSize > file.size() - start - dataOffset)
    return Fail(error, QStringLiteral("pixel data outside the file")), false;
  const QByteArray packed = file.mid(start + dataOffset, compressedSize);
  QByteArray pixels;
  if (packing == 0) {
    pixels = packed;
  } else if (packing == 1) {
    if (!UnRunLength(packed, pixelBytes, &pixels)) return Fail(error, QStringLiteral("damaged run-length data")), false;
  } else if (packing == 2) {
    if (!UnLz77(packed, pixelBytes, &pixels)) return Fail(error, QStringLiteral("damaged LZ77 data")), false;
  } else {
    // With both packings the LZ77 layer is the outer one: undoing it yields the run-length stream,
    // which then yields the pixels.
    QByteArray middle;
    // The run-length stream can be at most twice the pixels' size in the worst case.
    if (!UnLz77(packed, 2 * pixelBytes + 2, &middle) || !UnRunLength(middle, pixelBytes, &pixels))
      return Fail(error, QStringLiteral("damaged packed data")), false;
  }
  // This makes the unchecked row indexing below stay inside the data. Plain data may be longer
  // than needed; the surplus is ignored.
  if (pixels.size() < pixelBytes) return Fail(error, QStringLiteral("pixel data cut short")), false;

  QImage image(int(width), int(height), QImage::Format_RGB32);
  if (image.isNull()) return Fail(error, QStringLiteral("out of memory")), false;
  const auto* bytes = reinterpret_cast<const quint8*>(pixels.constData());
  for (quint32 y = 0; y < height; ++y) {
    const quint8* row = bytes + rowBytes * (type == 6 ? height - 1 - y : y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (quint32 x = 0; x < width; ++x) {
      switch (bitCount) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. The
        // palette may have fewer entries than the depth allows, and value then supplies black for
        // an index beyond it.
        case 1: out[x] = palette.value((row[x / 8] >> (7 - x % 8)) & 1, qRgb(0, 0, 0)); break;
        // Even columns sit in the high half of the byte, odd ones in the low half.
        case 4: out[x] = palette.value((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F, qRgb(0, 0, 0)); break;
        case 8: out[x] = palette.value(row[x], qRgb(0, 0, 0)); break;
        case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        default: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
      }
    }
  }

  if (hotspotSize > 0) {
    if (hotspotOffset > file.size() - start || hotspotSize > file.size() - start - hotspotOffset)
      return Fail(error, QStringLiteral("hotspots outside the file")), false;
    // The reader ends with the hotspot block, so a string without a terminator cannot run on into
    // whatever follows it.
    TReader h(file, start + hotspotOffset, start + hotspotOffset + hotspotSize);
    h.U8();  // always 1
    const quint16 count = h.U16();
    const quint32 macroSize = h.U32();
    // A record takes 15 bytes: three id bytes, four words and a four-byte hash. Testing the total
    // first means the record loop cannot run short.
    if (!h.ok || qint64(count) * 15 > h.Left()) return Fail(error, QStringLiteral("hotspot list cut short")), false;
    // All records precede all strings, so the numbers are held here until the reader reaches the
    // matching strings.
    struct TRaw {
      quint8 id0;
      quint16 x, y, w, h;
    };
    std::vector<TRaw> raw;
    for (int i = 0; i < count; ++i) {
      TRaw item;
      item.id0 = h.U8();
      h.U8();
      h.U8();
      item.x = h.U16();
      item.y = h.U16();
      item.w = h.U16();
      item.h = h.U16();
      h.U32();  // the context string's hash
      raw.push_back(item);
    }
    // The macro data lies between the records and the strings. A size too large for the block
    // makes the reader fail, and the test after the string loop reports it.
    h.Skip(macroSize);
    for (const TRaw& item : raw) {
      TShgHotspot spot;
      // Each hotspot stores its id first and its target second; ShgExport writes the same order.
      spot.Id = h.StringZ();
      const QString target = h.StringZ();
      spot.Type = TypeOfRecordBytes(item.id0, target, &spot.Target);
      spot.Left = item.x;
      spot.Top = item.y;
      // The file holds width and height, while TShgHotspot holds edges: x = 10 with w = 40 gives
      // Right = 50.
      spot.Right = item.x + item.w;
      spot.Bottom = item.y + item.h;
      picture->Hotspots.push_back(spot);
    }
    if (!h.ok) return Fail(error, QStringLiteral("hotspot strings cut short")), false;
  }
  // Set last, so a failure anywhere above leaves Bitmap null.
  picture->Bitmap = image;
  return true;
}

}  // namespace

// Lays out a header, then records of fixed size, then the strings. The first loop converts the
// strings and adds up their lengths, so the block is allocated once at its final size; the second
// fills it. Hotspots beyond 65535 are left out, as the count field has 16 bits.
QByteArray MakeShgHotspotBlock(const std::vector<TShgHotspot>& hotspots) {
  const int n = int(std::min<size_t>(hotspots.size(), 0xFFFF));
  std::vector<QByteArray> targets, ids;
  qint64 size = kShgBlockHeader + qint64(kShgRecordSize) * n;
  for (int i = 0; i < n; ++i) {
    targets.push_back(hotspots[size_t(i)].Target.toLatin1());
    ids.push_back(hotspots[size_t(i)].Id.toLatin1());
    size += targets.back().size() + 1 + ids.back().size() + 1;
  }
  // Filling with zeros supplies the string terminators and the record bytes that are not written
  // below.
  QByteArray block(size, '\0');
  Put16(block, 0, kShgBlockMagic);
  Put16(block, 2, quint32(n));
  Put32(block, 520, quint32(size));
  qint64 at = kShgBlockHeader + qint64(kShgRecordSize) * n;
  for (int i = 0; i < n; ++i) {
    const TShgHotspot& spot = hotspots[size_t(i)];
    const qint64 record = kShgBlockHeader + qint64(kShgRecordSize) * i;
    Put16(block, record + 0, Clamp16(spot.Left));
    Put16(block, record + 2, Clamp16(spot.Top));
    Put16(block, record + 4, Clamp16(spot.Right));
    Put16(block, record + 6, Clamp16(spot.Bottom));
    // String offsets count from the start of the block. An empty string still gets one, pointing
    // at its lone terminator.
    Put32(block, record + 8, quint32(at));
    std::memcpy(block.data() + at, targets[size_t(i)].constData(), size_t(targets[size_t(i)].size()));
    // The extra byte steps over the terminator already present in the zeroed block.
    at += targets[size_t(i)].size() + 1;
    Put32(block, record + 12, quint32(at));
    std::memcpy(block.data() + at, ids[size_t(i)].constData(), size_t(ids[size_t(i)].size()));
    at += ids[size_t(i)].size() + 1;
    Put32(block, record + 24, quint32(spot.Type));
  }
  return block;
}

// Returns nullopt for a block that is too short, an empty array included, and for a string offset
// that is out of range or leads to an unterminated string. A valid block with no records gives an
// empty list, so callers must keep the two results apart.
std::optional<std::vector<TShgHotspot>> ReadShgHotspotBlock(const QByteArray& block, QString* error) {
  TReader header(block);
  header.U16();
  const quint16 n = header.U16();
  if (block.size() < kShgBlockHeader || qint64(kShgBlockHeader) + qint64(kShgRecordSize) * n > block.size()) {
    Fail(error, QStringLiteral("hotspot block too short for its %1 records").arg(n));
    return std::nullopt;
  }
  const auto stringAt = [&](quint32 offset, bool* ok) -> QString {
    // Offset 0 means that there is no string and is not an error.
    if (offset == 0) return {};
    if (offset >= quint32(block.size())) {
      *ok = false;
      return {};
    }
    TReader r(block, offset);
    const QString s = r.StringZ();
    // The flag is only ever cleared, so the target and the id can share it and one test covers
    // both.
    if (!r.ok) *ok = false;
    return s;
  };
  std::vector<TShgHotspot> out;
  for (int i = 0; i < n; ++i) {
    TReader r(block, kShgBlockHeader + qint64(kShgRecordSize) * i);
    TShgHotspot spot;
    spot.Left = r.U16();
    spot.Top = r.U16();
    spot.Right = r.U16();
    spot.Bottom = r.U16();
    const quint32 targetOffset = r.U32();
    const quint32 idOffset = r.U32();
    // Steps from byte 16 to byte 24 of the record, where MakeShgHotspotBlock puts the type.
    r.Skip(8);
    spot.Type = int(r.U32());
    bool ok = r.ok;
    spot.Target = stringAt(targetOffset, &ok);
    spot.Id = stringAt(idOffset, &ok);
    if (!ok) {
      Fail(error, QStringLiteral("hotspot %1 has a string outside the block").arg(i + 1));
      return std::nullopt;
    }
    out.push_back(spot);
  }
  return out;
}

// Takes the first picture that has a bitmap and passes over metafiles before it. If there are only
// metafiles it still returns true, with a null bitmap and a block without hotspots, so callers
// have to test the bitmap. The outputs are cleared first and filled only on success; either may be
// null.
bool ShgImport(const QByteArray& file, QImage* bitmap, QByteArray* hotspotBlock, QString* error) {
  if (bitmap) *bitmap = QImage();
  if (hotspotBlock) hotspotBlock->clear();
  TReader r(file);
  const quint16 magic = r.U16();
  const quint16 count = r.U16();
  if (!r.ok || (magic != 0x506C && magic != 0x706C))
    return Fail(error, QStringLiteral("not a segmented hypergraphic")), false;
  // Each table entry is a four-byte offset from the start of the file.
  if (count == 0 || qint64(count) * 4 > r.Left()) return Fail(error, QStringLiteral("picture table cut short")), false;
  std::vector<quint32> offsets;
  for (int i = 0; i < count; ++i) offsets.push_back(r.U32());
  TPicture found;
  for (const quint32 offset : offsets) {
    if (offset >= quint32(file.size())) return Fail(error, QStringLiteral("picture outside the file")), false;
    TPicture picture;
    // A damaged picture ends the import, even if a later one could be read.
    if (!DecodePicture(file, offset, &picture, error)) return false;
    if (!picture.Bitmap.isNull()) {
      found = picture;
      break;
    }
  }
  if (bitmap) *bitmap = found.Bitmap;
  if (hotspotBlock) *hotspotBlock = MakeShgHotspotBlock(found.Hotspots);
  return true;
}

// Writes a file with one unpacked 24-bit picture. Pixels and hotspots are built before the header,
// which needs their sizes. The result is empty when the picture is null or too large on a side, or
// when the hotspot block cannot be read.
QByteArray ShgExport(const QImage& source, const QByteArray& hotspotBlock) {
  if (source.isNull() || source.width() > int(kMaxSide) || source.height() > int(kMaxSide)) return {};
  // Even a picture without hotspots needs a well-formed block, since an empty array is refused.
  const auto hotspots = ReadShgHotspotBlock(hotspotBlock);
  if (!hotspots) return {};
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const quint32 width = quint32(image.width()), height = quint32(image.height());
  const qint64 rowBytes = ((qint64(width) * 24 + 31) / 32) * 4;

  QByteArray pixels(rowBytes * height, '\0');
  for (quint32 y = 0; y < height; ++y) {
    // Rows go out bottom up, mirroring the type 6 branch of DecodePicture. The padding at the end
    // of each row keeps its zeros.
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(int(height - 1 - y)));
    char* row = pixels.data() + rowBytes * y;
    for (quint32 x = 0; x < width; ++x) {
      row[3 * x] = char(qBlue(in[x]));
      row[3 * x + 1] = char(qGreen(in[x]));
      row[3 * x + 2] = char(qRed(in[x]));
    }
  }

  QByteArray spots;
  if (!hotspots->empty()) {
    // Collected separately because the strings follow after the last record.
    QByteArray records, strings;
    for (const TShgHotspot& spot : *hotspots) {
      quint8 id[3];
      QString stored;
      RecordBytesOfType(spot.Type, spot.Target, id, &stored);
      records.append(char(id[0]));
      records.append(char(id[1]));
      records.append(char(id[2]));
      Append16(records, Clamp16(spot.Left));
      Append16(records, Clamp16(spot.Top));
      // Edges become sizes here: Left = 10 and Right = 50 store 40. A right edge left of the left
      // one gives a width of 0.
      Append16(records, Clamp16(spot.Right - spot.Left));
      Append16(records, Clamp16(spot.Bottom - spot.Top));
      Append32(records, 0);  // hash: readers go by the string
      strings.append(spot.Id.toLatin1()).append('\0');
      strings.append(stored.toLatin1()).append('\0');
    }
    spots.append(char(1));
    // The count fits, because the hotspots came from a block whose own count has 16 bits.
    Append16(spots, quint32(hotspots->size()));
    Append32(spots, 0);  // no macro data
    spots.append(records).append(strings);
  }

  QByteArray header;
  header.append(char(6));  // device-independent bitmap
  header.append(char(0));  // stored plain
  AppendCompressedLong(header, 96);
  AppendCompressedLong(header, 96);
  AppendCompressedShort(header, 1);
  AppendCompressedShort(header, 24);
  AppendCompressedLong(header, width);
  AppendCompressedLong(header, height);
  AppendCompressedLong(header, 0);
  AppendCompressedLong(header, 0);
  AppendCompressedLong(header, quint32(pixels.size()));
  AppendCompressedLong(header, quint32(spots.size()));
  // The 8 covers the two four-byte offsets still to be appended. For 100 x 50 pixels without
  // hotspots the header has 20 bytes so far, so the pixels start at 28, counted from the picture's
  // type byte.
  const quint32 dataOffset = quint32(header.size() + 8);
  Append32(header, dataOffset);
  // With no hotspots both size and offset are 0, and DecodePicture tests the size before it uses
  // the offset.
  Append32(header, spots.isEmpty() ? 0 : quint32(dataOffset + pixels.size()));

  QByteArray file;
  Append16(file, 0x506C);
  Append16(file, 1);
  // The picture begins after two words and this one offset, 2 + 2 + 4 = 8 bytes.
  Append32(file, 8);
  file.append(header).append(pixels).append(spots);
  return file;
}

// Passes the hotspots through the block form: ShgImport builds it and ReadShgHotspotBlock turns it
// back into a list. A file of metafiles alone succeeds with a null bitmap.
bool ReadShgFile(const QString& path, QImage* bitmap, std::vector<TShgHotspot>* hotspots, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Fail(error, f.errorString()), false;
  // Tested before readAll, so an oversized file is never loaded into memory.
  if (f.size() > 64ll * 1024 * 1024) return Fail(error, QStringLiteral("file too large")), false;
  QByteArray block;
  if (!ShgImport(f.readAll(), bitmap, &block, error)) return false;
  const auto spots = ReadShgHotspotBlock(block, error);
  if (!spots) return false;
  if (hotspots) *hotspots = *spots;
  return true;
}

bool WriteShgFile(const QString& path, const QImage& bitmap, const std::vector<TShgHotspot>& hotspots,
                  QString* error) {
  const QByteArray file = ShgExport(bitmap, MakeShgHotspotBlock(hotspots));
  if (file.isEmpty()) return Fail(error, QStringLiteral("the picture cannot be written as SHG")), false;
  QSaveFile out(path);
  // The tests run in order, so commit is reached only after every byte was written. On an earlier
  // failure the QSaveFile is dropped uncommitted and an existing file stays in place.
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
    return Fail(error, out.errorString()), false;
  return true;
}

}  // namespace zeruzi::image
