// rvtypes.cpp
//
// Colour resolution, charset to code page mapping, and the two injected
// services of the layer: the code-page converter and the logger.
#include "platform/richview/rvtypes.h"

#include "platform/sys/platform_log.h"

#include <iconv.h>

#include <cerrno>

namespace zeruzi::rv {

namespace {

// Windows 7 default system colours, by index.
constexpr quint32 kSystemColors[] = {
    0xC8C8C8,  // 0 scroll bar
    0x000000,  // 1 background
    0x99B4D1,  // 2 active caption
    0xBFCDDB,  // 3 inactive caption
    0xF0F0F0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 caption text
    0xB4B4B4,  // 10 active border
    0xF4F7FC,  // 11 inactive border
    0xABABAB,  // 12 app workspace
    0x0078D7,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x434E54,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 info text
    0xFFFFE1,  // 24 info background
    0x000000,  // 25
    0x0066CC,  // 26 hot light
    0xB9D1EA,  // 27 gradient active caption
    0xD7E4F2,  // 28 gradient inactive caption
    0x3399FF,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};

// Pairs a colour name with its TColor. Values keep the Windows byte order, blue in the high byte,
// so clRed is 0x0000FF; a system colour is 0xFF000000 plus its index in kSystemColors.
struct TColorName {
  const char* Name;
  TColor Value;
};

// Searched from the top in both directions, by value in ColorToName and by name in NameToColor.
// Index 25 has no name here, so 0xFF000019 is written as "$FF000019".
const TColorName kColorNames[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
};

// A function-local static is built on the first call, so code that runs during static
// initialisation can already use it. The returned reference is what RVSetLogger assigns to.
std::function<void(TRVLogLevel, const QString&)>& Logger() {
  static std::function<void(TRVLogLevel, const QString&)> logger;
  return logger;
}

// Starts with both functions empty, which is what sends RVToCodePage and RVFromCodePage to the
// iconv versions.
TRVCodePageConverter& Converter() {
  static TRVCodePageConverter converter;
  return converter;
}

// Pages with an established name of their own get it and the rest become "CP" plus the number: 936
// gives "CP936", while 0 and 1 end as "CP1252". Naming the byte order for 1200 keeps a byte order
// mark out of the output.
QByteArray IconvName(int codePage) {
  if (codePage == 0 || codePage == 1) codePage = 1252;
  if (codePage == 65001) return "UTF-8";
  if (codePage == 1200) return "UTF-16LE";
  if (codePage == 20127) return "ASCII";
  if (codePage == 28591) return "ISO-8859-1";
  return "CP" + QByteArray::number(codePage);
}

// Converts one code point at a time, so a character the page lacks costs a single "?" and its
// neighbours survive: "aЖb" in 1252 becomes "a?b".
QByteArray IconvToCodePage(const QString& text, int codePage) {
  if (codePage == 65001) return text.toUtf8();
  iconv_t cd = iconv_open(IconvName(codePage).constData(), "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text.toLatin1();
  QByteArray out;
  // Code points rather than UTF-16 units: a character outside the basic plane arrives whole and
  // not as two halves that would each fail.
  const QList<uint> codePoints = text.toUcs4();
  char buffer[16];
  for (uint cp : codePoints) {
    // Low byte first whatever the machine's own order, to match "UTF-32LE": U+0416 goes in as 16
    // 04 00 00.
    char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), char((cp >> 24) & 0xFF)};
    char* inPtr = in;
    size_t inLeft = 4;
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
      // Puts the descriptor back into its initial state, so that the failed character leaves
      // nothing behind for the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      out.append('?');
    } else {
      // outLeft counts the unused bytes: a two-byte character leaves 14 of 16, and two bytes are
      // appended.
      out.append(buffer, int(sizeof buffer - outLeft));
    }
  }
  iconv_close(cd);
  return out;
}

QString IconvFromCodePage(const QByteArray& bytes, int codePage) {
  if (codePage == 65001) return QString::fromUtf8(bytes);
  iconv_t cd = iconv_open("UTF-16LE", IconvName(codePage).constData());
  if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes);
  QString out;
  // The extra 16 bytes keep the buffer from being empty for very short input; 10 bytes of input
  // get 56.
  QByteArray buffer(bytes.size() * 4 + 16, Qt::Uninitialized);
  char* inPtr = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = size_t(buffer.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Appended before the result is examined, so the text decoded ahead of a bad byte is kept.
    // With 40 of 56 bytes left over, 16 bytes or 8 UTF-16 units were written.
    out.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.constData()),
                                  qsizetype((buffer.size() - qsizetype(outLeft)) / 2)));
    if (rc == size_t(-1)) {
      // Only the output was full. iconv has already advanced inPtr and inLeft, so the next pass
      // goes on with the remaining input.
      if (errno == E2BIG) continue;
      // An undecodable byte becomes "?" so one bad byte never loses a line.
      out.append(QLatin1Char('?'));
      // Stepping over one byte guarantees that the loop ends, also for a multi-byte character cut
      // off at the end of the input.
      ++inPtr;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

TColor ResolveSystemColor(TColor color) {
  if ((color & 0xFF000000u) == 0xFF000000u) {
    const quint32 index = color & 0xFFu;
    // An index past the table resolves to black. In range, clHighlight (index 13) reads 0x0078D7
    // and comes back as 0xD77800.
    const quint32 rgb = index < std::size(kSystemColors) ? kSystemColors[index] : 0x000000;
    // Table is written as RRGGBB; TColor is BBGGRR.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  return color;
}

QColor TColorToQColor(TColor color, QColor fallbackForNone) {
  // Tested before the bytes are split: clNone's low three bytes are all 0xFF and would otherwise
  // come out as white.
  if (color == clNone || color == clDefault) return fallbackForNone;
  const TColor c = ResolveSystemColor(color);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// An invalid colour becomes clNone, the reverse of the default fallback above. Alpha is dropped,
// and a system colour that went through QColor comes back as a plain number.
TColor QColorToTColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

QString ColorToName(TColor color) {
  for (const auto& entry : kColorNames)
    if (entry.Value == color) return QString::fromLatin1(entry.Name);
  return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// On false the caller's colour is left as it was, so a default set beforehand survives bad text.
bool NameToColor(const QString& text, TColor& color) {
  const QString t = text.trimmed();
  for (const auto& entry : kColorNames)
    if (t.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
      color = entry.Value;
      return true;
    }
  bool ok = false;
  if (t.startsWith(QLatin1Char('$'))) {
    const quint32 value = t.mid(1).toUInt(&ok, 16);
    if (ok && t.size() > 1) color = value;
    return ok && t.size() > 1;
  }
  const qint64 value = t.toLongLong(&ok, 10);
  // Accepts the signed and the unsigned way of writing 32 bits: -16777211 and 4278190085 both give
  // clWindow.
  if (!ok || value < -2147483648LL || value > 4294967295LL) return false;
  color = TColor(quint32(value));
  return true;
}

// SYMBOL_CHARSET has no case here and so gives 0 like an unknown charset; OEM_CHARSET gives 1.
int CharsetToCodePage(int charset, int defCodePage) {
  switch (charset) {
    case 0: return 1252;
    case DEFAULT_CHARSET: return defCodePage;
    case 77: return 2;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 1;
    default: return 0;
  }
}

void RVSetCodePageConverter(const TRVCodePageConverter& converter) { Converter() = converter; }

// Each direction is tested by itself: a converter with just one function set leaves the other
// direction to iconv.
QByteArray RVToCodePage(const QString& text, int codePage) {
  if (Converter().ToCodePage) return Converter().ToCodePage(text, codePage);
  return IconvToCodePage(text, codePage);
}

QString RVFromCodePage(const QByteArray& bytes, int codePage) {
  if (Converter().FromCodePage) return Converter().FromCodePage(bytes, codePage);
  return IconvFromCodePage(bytes, codePage);
}

// Setting an empty function brings the platform log back.
void RVSetLogger(std::function<void(TRVLogLevel, const QString&)> logger) { Logger() = std::move(logger); }

void RVLog(TRVLogLevel level, const QString& text) {
  if (Logger()) {
    Logger()(level, text);
    return;
  }
  switch (level) {
    case TRVLogLevel::Message: PlatformLogMessage(text); break;
    case TRVLogLevel::Warning: PlatformLogWarning(text); break;
    case TRVLogLevel::Error: PlatformLogError(text); break;
  }
}

}  // namespace zeruzi::rv
