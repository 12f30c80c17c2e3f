// codepage.cpp
//
// Single-byte pages are decoded once into 256-entry tables (both directions) so
// that large texts cost a table look-up per character; multi-byte pages go
// through iconv one character at a time, because iconv stops at the first
// character it cannot map and we must substitute and carry on.
#include "platform/sys/codepage.h"

#include <QChar>
#include <QCollator>
#include <QHash>
#include <QLocale>

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>

namespace zeruzi {
namespace {

// Converts text between UTF-16 and 8-bit or multi-byte code pages. Both directions first ask
// UsableCodePage which page can really be used, then look characters up in a cached table for a
// single-byte page or drive iconv for a multi-byte one. The tables are built on first use and
// shared behind a mutex, while the two system pages sit in atomics that ResolveCodePage reads
// whenever an alias such as 0 comes in. The ANSI helpers and comparisons at the end are thin
// layers over the same two conversions, so they follow the current ANSI setting.
std::atomic<int> ansiCodePage{1252};
std::atomic<int> oemCodePage{437};

// U+FFFF is a Unicode noncharacter, so it can mark a byte without a mapping and not be mistaken
// for decoded text.
constexpr char16_t kNoChar = 0xFFFF;

// toWide is indexed by the unsigned byte and holds kNoChar in the gaps; toByte has no entry for
// those gaps. A table is const once BuildTable returns it, so readers need no lock.
struct TSingleByteTable {
  char16_t toWide[256];
  QHash<char16_t, uchar> toByte;
};

// True for every number not listed, even an unsupported one, so ask IconvName first. A multi-byte
// page added to IconvName must be listed here too, or it would be decoded as 256 separate bytes.
bool IsSingleByte(int cp) {
  switch (cp) {
    case 932: case 936: case 949: case 950: case 1361: case 20936: case 65001:
      return false;
    default:
      return true;
  }
}

// RAII for iconv descriptors; an invalid one means "not supported here".
class TIconv {
 public:
  // iconv_open takes the target encoding first and the source second.
  TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~TIconv() {
    if (valid()) iconv_close(cd_);
  }
  // The descriptor has one owner; a copy would close it a second time.
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of in; false when iconv refuses any part of it.
  bool Convert(const char* in, size_t inLen, QByteArray& out) {
    // Puts the descriptor back in its initial state, so a conversion that failed halfway cannot
    // colour the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Four output bytes for each input byte plus 16 spare: one byte in gives a buffer of 20.
    // Running out of room would count as a refusal below.
    out.resize(qsizetype(inLen) * 4 + 16);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = iconv(cd_, &inPtr, &inLen, &outPtr, &outLeft);
    if (rc == size_t(-1)) return false;
    // A call without input flushes what the converter still holds, such as a letter kept back in
    // case a combining mark follows, or a closing shift sequence.
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1)) return false;
    out.resize(out.size() - qsizetype(outLeft));
    return true;
  }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Joins two bytes, low one first: 0x41 0x01 gives 0x0141. An odd byte at the end is ignored, and
// surrogates pass through as two units.
QString FromUtf16LE(const QByteArray& bytes) {
  QString s;
  s.reserve(bytes.size() / 2);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    s.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
  return s;
}

// A character above U+FFFF becomes a surrogate pair: U+1F600 gives D83D DE00, stored as the bytes
// 3D D8 00 DE.
QByteArray ToUtf16LE(char32_t ucs4) {
  QByteArray b;
  auto put = [&b](char16_t u) {
    b.append(char(u & 0xFF));
    b.append(char(u >> 8));
  };
  if (ucs4 >= 0x10000) {
    put(QChar::highSurrogate(ucs4));
    put(QChar::lowSurrogate(ucs4));
  } else {
    put(char16_t(ucs4));
  }
  return b;
}

std::shared_ptr<const TSingleByteTable> BuildTable(int cp, const char* name) {
  TIconv dec("UTF-16LE", name);
  if (!dec.valid()) return nullptr;
  auto table = std::make_shared<TSingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    const char byte = char(b);
    QByteArray out;
    char16_t wide = kNoChar;
    // Only a byte that yields exactly one UTF-16 unit gets a mapping.
    if (dec.Convert(&byte, 1, out) && out.size() == 2)
      wide = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
    // Windows passes the five unassigned bytes of 1252 through as C1 controls,
    // and the PDF writer counts them as WinAnsi, so they must survive a round trip.
    if (cp == 1252 && wide == kNoChar && (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D))
      wide = char16_t(b);
    table->toWide[b] = wide;
    // When two bytes decode to the same character, the lower byte is the one used for encoding.
    if (wide != kNoChar && !table->toByte.contains(wide)) table->toByte.insert(wide, uchar(b));
  }
  return table;
}

// A failed build is cached as null too, so an unsupported page is tried only once. The lock is
// held during the build, so two threads cannot build the same table.
std::shared_ptr<const TSingleByteTable> SingleByteTable(int cp) {
  static std::mutex mutex;
  static std::map<int, std::shared_ptr<const TSingleByteTable>> tables;
  std::lock_guard lock(mutex);
  auto it = tables.find(cp);
  if (it != tables.end()) return it->second;
  const char* name = IconvName(cp);
  auto table = name ? BuildTable(cp, name) : nullptr;
  tables.emplace(cp, table);
  return table;
}

// A code page we can convert with: the requested one, else the ANSI page, else 0.
int UsableCodePage(int cp) {
  // Aliases go first, since IconvName knows only real page numbers.
  cp = ResolveCodePage(cp);
  auto usable = [](int c) {
    const char* name = IconvName(c);
    if (!name) return false;
    if (IsSingleByte(c)) return SingleByteTable(c) != nullptr;
    return TIconv(name, "UTF-16LE").valid();
  };
  if (usable(cp)) return cp;
  const int ansi = SystemAnsiCodePage();
  if (usable(ansi)) return ansi;
  return 0;
}

// One character through iconv with stack buffers; "" when it has no mapping.
QByteArray EncodeOne(TIconv& encoder, char32_t ucs4) {
  // Room for one surrogate pair, the longest UTF-16 form of a character.
  char in[4];
  size_t inLen = 0;
  auto put = [&](char16_t u) {
    in[inLen++] = char(u & 0xFF);
    in[inLen++] = char(u >> 8);
  };
  if (ucs4 >= 0x10000) {
    put(QChar::highSurrogate(ucs4));
    put(QChar::lowSurrogate(ucs4));
  } else {
    put(char16_t(ucs4));
  }
  char out[16];
  char* inPtr = in;
  char* outPtr = out;
  size_t outLeft = sizeof out;
  iconv(encoder.get(), nullptr, nullptr, nullptr, nullptr);
  if (iconv(encoder.get(), &inPtr, &inLen, &outPtr, &outLeft) == size_t(-1)) return {};
  if (iconv(encoder.get(), nullptr, nullptr, &outPtr, &outLeft) == size_t(-1)) return {};
  return QByteArray(out, qsizetype(sizeof out - outLeft));
}

// Spacing and enclosing marks are not included; without a mapping they get the substitute like any
// other character.
bool IsNonSpacingMark(char32_t ucs4) { return QChar::category(ucs4) == QChar::Mark_NonSpacing; }

}  // namespace

// Pass real page numbers, not aliases: ResolveCodePage resolves once, so a stored 0 would come
// back as 0, which has no iconv name.
void SetSystemCodePages(int ansi, int oem) {
  ansiCodePage = ansi;
  oemCodePage = oem;
}

int SystemAnsiCodePage() { return ansiCodePage; }
int SystemOemCodePage() { return oemCodePage; }

int ResolveCodePage(int cp) {
  switch (cp) {
    case 0: case 3: return SystemAnsiCodePage();
    case 1: return SystemOemCodePage();
    case 2: return 10000;
    default: return cp;
  }
}

const char* IconvName(int cp) {
  switch (cp) {
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 20936: return "GB2312";
    case 437: return "CP437";
    case 850: return "CP850";
    case 858: return "CP858";
    case 864: return "CP864";
    case 866: return "CP866";
    case 10000: return "MACINTOSH";
    case 65001: return "UTF-8";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28600: return "ISO-8859-10";
    case 28601: return "ISO-8859-11";
    case 28603: return "ISO-8859-13";
    case 28604: return "ISO-8859-14";
    case 28605: return "ISO-8859-15";
    default: return nullptr;
  }
}

QByteArray WideToCodePage(QStringView text, int cp, char defaultChar, TUnmappable mode, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  QByteArray result;
  if (text.isEmpty()) return result;
  // Composing first saves accents: "e" followed by U+0301 becomes U+00E9, which 1252 has, whereas
  // the separate mark would be dropped.
  const QString normalised = text.toString().normalized(QString::NormalizationForm_C);
  // Whole code points, so a character outside the BMP costs one defaultChar and not two.
  const QList<uint> chars = normalised.toUcs4();
  result.reserve(chars.size());
  const int usable = UsableCodePage(cp);
  if (usable == 0) {
    result.fill(defaultChar, chars.size());
    if (usedDefault && !chars.isEmpty()) *usedDefault = true;
    return result;
  }
  const char* name = IconvName(usable);
  // UsableCodePage has already built the table of a single-byte page, so a null table here means a
  // multi-byte page.
  const auto table = IsSingleByte(usable) ? SingleByteTable(usable) : nullptr;
  std::unique_ptr<TIconv> encoder;
  if (!table) encoder = std::make_unique<TIconv>(name, "UTF-16LE");
  std::unique_ptr<TIconv> bestFit;  // opened on the first character that needs it
  QHash<char32_t, QByteArray> encoded;  // multi-byte pages: "" = no mapping

  for (const uint c : chars) {
    const char32_t ucs4 = char32_t(c);
    if (table) {
      // Without this test the cast would cut U+10041 down to 0x0041 and write "A".
      if (ucs4 < 0x10000) {
        auto it = table->toByte.constFind(char16_t(ucs4));
        if (it != table->toByte.constEnd()) {
          result.append(char(it.value()));
          continue;
        }
      }
    } else {
      // ASCII is itself in every multi-byte page but Johab; everything else is
      // converted once per distinct character.
      if (ucs4 < 0x80 && usable != 1361) {
        result.append(char(ucs4));
        continue;
      }
      auto known = encoded.constFind(ucs4);
      // An empty result is stored as well, so a character without a mapping goes through iconv
      // once per text.
      if (known == encoded.constEnd()) known = encoded.insert(ucs4, EncodeOne(*encoder, ucs4));
      if (!known.value().isEmpty()) {
        result.append(known.value());
        continue;
      }
    }
    // Dropping a mark does not set *usedDefault.
    if (IsNonSpacingMark(ucs4)) continue;
    if (mode == TUnmappable::BestFit) {
      if (!bestFit) bestFit = std::make_unique<TIconv>((QByteArray(name) + "//TRANSLIT").constData(), "UTF-16LE");
      const QByteArray in = ToUtf16LE(ucs4);
      QByteArray out;
      // Longer transliterations are turned down, and so is "?", which iconv may write for a
      // character it cannot imitate; accepting it would bypass defaultChar and *usedDefault.
      if (bestFit->valid() && bestFit->Convert(in.constData(), size_t(in.size()), out) && out.size() == 1 &&
          out[0] != '?') {
        result.append(out);
        continue;
      }
    }
    result.append(defaultChar);
    if (usedDefault) *usedDefault = true;
  }
  return result;
}

QString CodePageToWide(QByteArrayView bytes, int cp) {
  QString result;
  if (bytes.isEmpty()) return result;
  const int usable = UsableCodePage(cp);
  if (usable == 0) {
    // With no usable page only ASCII can be read; each other byte becomes "?".
    for (const char b : bytes) result.append(uchar(b) < 0x80 ? QChar(uchar(b)) : QChar(u'?'));
    return result;
  }
  if (IsSingleByte(usable)) {
    const auto table = SingleByteTable(usable);
    result.reserve(bytes.size());
    for (const char b : bytes) {
      // char may be signed, so without the cast bytes from 0x80 up could index before the array.
      const char16_t w = table->toWide[uchar(b)];
      result.append(w == kNoChar ? QChar(u'?') : QChar(w));
    }
    return result;
  }
  TIconv decoder("UTF-16LE", IconvName(usable));
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = size_t(bytes.size());
  QByteArray out(qsizetype(inLeft) * 4 + 16, Qt::Uninitialized);
  // iconv moves in and inLeft itself, and what it wrote before stopping is kept. In UTF-8 the
  // bytes 41 FF 42 give "A", then "?" for the refused FF, then "B".
  while (inLeft > 0) {
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = iconv(decoder.get(), &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;  // appending below may allocate and change errno
    result += FromUtf16LE(out.left(out.size() - qsizetype(outLeft)));
    if (rc != size_t(-1)) break;
    // The buffer was merely full; the next round goes on from where in now stands.
    if (error == E2BIG) continue;
    // An undecodable byte, or a sequence cut off at the end: one "?" and go on.
    result.append(QChar(u'?'));
    // The input ends inside a sequence, so one "?" stands for the whole tail.
    if (error == EINVAL) break;
    // Skips a single byte, because the next one may start a valid character.
    ++in;
    --inLeft;
    iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

QByteArray WideToAnsi(QStringView text) { return WideToCodePage(text, 0, '?', TUnmappable::BestFit); }

QString AnsiToWide(QByteArrayView bytes) { return CodePageToWide(bytes, 0); }

bool SurvivesAnsiRoundTrip(QStringView text) {
  // The result is compared with the text as given, so a decomposed "e" plus U+0301 comes back
  // composed and counts as changed.
  return CodePageToWide(WideToCodePage(text, 0), 0) == text;
}

int CompareText(QStringView a, QStringView b) {
  const QByteArray x = WideToAnsi(a);
  const QByteArray y = WideToAnsi(b);
  // Lower-case letters lie 32 above upper-case ones: 97 becomes 65. The unsigned result sorts
  // bytes from 0x80 up after ASCII.
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? uchar(c - 32) : uchar(c); };
  const qsizetype n = qMin(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = int(fold(x[i])) - int(fold(y[i]));
    if (d != 0) return d;
  }
  // When one text begins with the other, the shorter sorts first: "ab" against "abc" gives -1.
  // Only the sign of the result carries meaning.
  return int(x.size() - y.size());
}

int AnsiCompareText(QStringView a, QStringView b) {
  // Follows the locale of the machine, so unlike CompareText its order can differ from one system
  // to another.
  QCollator collator(QLocale::system());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator.compare(a, b);
}

int SystemDefaultCharset() {
  switch (SystemAnsiCodePage()) {
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    default: return 0;
  }
}

}  // namespace zeruzi
