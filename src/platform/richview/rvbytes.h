// rvbytes.h
//
// Little-endian byte writer and bounds-checked reader used by the stored form
// and the property bags. The reader never reads past its end: a short read
// sets a failed flag and gives zeros, so parsing code checks Ok() at record
// boundaries instead of after every field.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>

namespace zeruzi::rv {

class TRVByteWriter {
 public:
  QByteArray Bytes;
  void U8(quint8 v) { Bytes.append(char(v)); }
  void U16(quint16 v) { Raw(&v, 2); }
  void U32(quint32 v) { Raw(&v, 4); }
  void I32(qint32 v) { Raw(&v, 4); }
  void I64(qint64 v) { Raw(&v, 8); }
  void F64(double v) { Raw(&v, 8); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void Str(const QString& s) { Blob(s.toUtf8()); }
  void Blob(const QByteArray& b) {
    U32(quint32(b.size()));
    Bytes.append(b);
  }
  // Starts a length-prefixed record; EndRecord patches its length.
  qsizetype BeginRecord() {
    const qsizetype at = Bytes.size();
    U32(0);
    return at;
  }
  void EndRecord(qsizetype at) {
    const quint32 len = quint32(Bytes.size() - at - 4);
    std::memcpy(Bytes.data() + at, &len, 4);
  }

 private:
  // The build targets little-endian machines only, like the stored form.
  void Raw(const void* p, int n) { Bytes.append(static_cast<const char*>(p), n); }
};

class TRVByteReader {
 public:
  static constexpr quint32 kMaxCount = 10'000'000;
  static constexpr quint32 kMaxBytes = 256u * 1024u * 1024u;

  TRVByteReader(const char* data, qsizetype size) : FData(data), FEnd(size) {}
  explicit TRVByteReader(const QByteArray& bytes) : FData(bytes.constData()), FEnd(bytes.size()) {}

  bool Ok() const { return FOk; }
  void Fail() { FOk = false; }
  qsizetype Pos() const { return FPos; }
  qsizetype Remaining() const { return FEnd - FPos; }
  bool AtEnd() const { return FPos >= FEnd; }

  quint8 U8() { quint8 v = 0; Raw(&v, 1); return v; }
  quint16 U16() { quint16 v = 0; Raw(&v, 2); return v; }
  quint32 U32() { quint32 v = 0; Raw(&v, 4); return v; }
  qint32 I32() { qint32 v = 0; Raw(&v, 4); return v; }
  qint64 I64() { qint64 v = 0; Raw(&v, 8); return v; }
  double F64() { double v = 0; Raw(&v, 8); return v; }
  bool Bool() { return U8() != 0; }
  QByteArray Blob() {
    const quint32 n = U32();
    if (!FOk || n > kMaxBytes || qsizetype(n) > Remaining()) {
      FOk = false;
      return {};
    }
    QByteArray b(FData + FPos, qsizetype(n));
    FPos += n;
    return b;
  }
  QString Str() {
    const quint32 n = U32();
    if (!FOk || n > kMaxBytes || qsizetype(n) > Remaining()) {
      FOk = false;
      return {};
    }
    QString s = QString::fromUtf8(FData + FPos, qsizetype(n));
    FPos += n;
    return s;
  }
  // A count that must fit: at most kMaxCount, and each element needs at least
  // minBytes of what is left, so a forged count cannot make us allocate.
  quint32 Count(int minBytes = 1) {
    const quint32 n = U32();
    if (!FOk || n > kMaxCount || qsizetype(n) * minBytes > Remaining()) {
      FOk = false;
      return 0;
    }
    return n;
  }
  // Reads a record's length and returns a reader over exactly that record;
  // this reader moves past it.
  TRVByteReader Record() {
    const quint32 n = U32();
    if (!FOk || qsizetype(n) > Remaining()) {
      FOk = false;
      return TRVByteReader(nullptr, 0, false);
    }
    TRVByteReader sub(FData + FPos, qsizetype(n));
    FPos += n;
    return sub;
  }
  TRVByteReader Sub(qsizetype n) {
    if (!FOk || n < 0 || n > Remaining()) {
      FOk = false;
      return TRVByteReader(nullptr, 0, false);
    }
    TRVByteReader sub(FData + FPos, n);
    FPos += n;
    return sub;
  }
  void Skip(qsizetype n) {
    if (n < 0 || n > Remaining()) FOk = false;
    else FPos += n;
  }

 private:
  TRVByteReader(const char* data, qsizetype size, bool ok) : FData(data), FEnd(size), FOk(ok) {}
  void Raw(void* p, int n) {
    if (!FOk || n > Remaining()) {
      FOk = false;
      std::memset(p, 0, size_t(n));
      return;
    }
    std::memcpy(p, FData + FPos, size_t(n));
    FPos += n;
  }
  const char* FData;
  qsizetype FEnd;
  qsizetype FPos = 0;
  bool FOk = true;
};

}  // namespace zeruzi::rv
