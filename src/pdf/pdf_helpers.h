// pdf_helpers.h
//
// Small formatting and conversion helpers every part of the PDF writer uses:
// number text, literal-string escaping, hex digits, character sets and the
// Windows-1252 mapping of 8-bit text.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace zeruzi {

// The writer's own error: misuse and bad input, with a fixed English text.
class TPDFException : public std::runtime_error {
 public:
  explicit TPDFException(const char* message) : std::runtime_error(message) {}
  explicit TPDFException(const std::string& message) : std::runtime_error(message) {}
};

// "0.####" with a point whatever the locale: at most four decimals, no
// trailing zeros.
QByteArray FormatNumber(double value);
// Escapes "(", ")", "\", CR and LF for a PDF literal string.
QByteArray EscapeString(const QByteArray& text);
QByteArray ZeroPad(qint64 value, int width);
QByteArray ByteToHex(uint8_t value);
QByteArray WordToHex(uint16_t value);
// Windows character set to code page; the default set (1) is first replaced by
// the system's default font character set.
int CharsetToCodePage(int charset);

bool IsWinAnsiChar(char16_t ch);
uint8_t UnicodeToWinAnsi(char16_t ch);  // 0 for characters outside Windows-1252
char16_t WinAnsiToUnicode(uint8_t code);

// Decodes 8-bit text of a Windows character set.
QString CharsetTextToUnicode(const QByteArray& text, int charset);

}  // namespace zeruzi
