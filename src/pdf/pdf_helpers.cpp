// pdf_helpers.cpp
#include "pdf/pdf_helpers.h"

#include "platform/sys/codepage.h"
#include "platform/sys/fonts.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>

namespace zeruzi {

// Converts numbers, bytes and 8-bit text into the spellings PDF output needs, and maps between
// Windows-1252 and Unicode. The functions keep no state; CharsetToCodePage alone asks the system,
// for the default character set. FormatNumber writes a value that is not finite as 0, because PDF
// has no spelling for it. WinAnsiToUnicode and UnicodeToWinAnsi are opposites except at FF hex,
// which IsWinAnsiChar keeps out of 8-bit text.
QByteArray FormatNumber(double value) {
  if (!std::isfinite(value)) return QByteArrayLiteral("0");
  // Round to four decimals first so that -0.00001 does not print as "-0".
  double rounded = std::round(value * 10000.0) / 10000.0;
  if (rounded == 0) rounded = 0;
  // Every drawing operator writes its numbers through here: the shortest
  // conversion without the locale and format parsing of printf.
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 4);
  int end = r.ec == std::errc() ? int(r.ptr - buffer) : std::snprintf(buffer, sizeof buffer, "%.4f", rounded);
  const char* dot = static_cast<const char*>(std::memchr(buffer, '.', size_t(end)));
  // Zeros are trimmed back to the point, and the point goes too when nothing follows it: "2.5000"
  // becomes "2.5" and "3.0000" becomes "3".
  if (dot) {
    const int at = int(dot - buffer);
    while (end > at && buffer[end - 1] == '0') --end;
    if (end == at + 1) --end;
  }
  if (end == 2 && buffer[0] == '-' && buffer[1] == '0') return QByteArrayLiteral("0");
  return QByteArray(buffer, end);
}

// A reader takes a bare CR inside a literal string as LF, so line ends are escaped to keep their
// bytes.
QByteArray EscapeString(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

// Text already as wide as asked is left uncut: 7 at width 3 gives "007", 1234 stays "1234".
QByteArray ZeroPad(qint64 value, int width) {
  QByteArray s = QByteArray::number(value);
  if (s.size() < width) s.prepend(QByteArray(width - s.size(), '0'));
  return s;
}

QByteArray ByteToHex(uint8_t value) {
  static const char digits[] = "0123456789ABCDEF";
  QByteArray s(2, '0');
  s[0] = digits[value >> 4];
  s[1] = digits[value & 15];
  return s;
}

QByteArray WordToHex(uint16_t value) { return ByteToHex(uint8_t(value >> 8)) + ByteToHex(uint8_t(value & 0xFF)); }

int CharsetToCodePage(int charset) {
  if (charset == 1) charset = SystemDefaultCharset();
  switch (charset) {
    case 77: return 10000;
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
    default: return 1252;
  }
}

char16_t WinAnsiToUnicode(uint8_t code) { return Cp1252ToUnicode(code); }

// Below 80 hex and from A0 to FE the code equals the character; the 32 codes between are searched.
// U+20AC gives 80 hex. U+00FF finds no match and gives 0.
uint8_t UnicodeToWinAnsi(char16_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFE)) return uint8_t(ch);
  for (int code = 0x80; code < 0xA0; ++code)
    if (Cp1252ToUnicode(uint8_t(code)) == ch) return uint8_t(code);
  return 0;
}

bool IsWinAnsiChar(char16_t ch) {
  // The 8-bit range stops at U+00FE: U+00FF is always shown through the
  // Unicode font, so documents keep one encoding for it.
  if (ch == 0) return true;
  if (ch == 0xFF) return false;
  return UnicodeToWinAnsi(ch) != 0;
}

QString CharsetTextToUnicode(const QByteArray& text, int charset) {
  return CodePageToWide(text, CharsetToCodePage(charset));
}

}  // namespace zeruzi
