// htmlcodes.cpp
//
// The page HTML writer is reached here through its encoding of a Unicode run
// directly, not by round-tripping a scratch document through a work file: the
// result is the same text and no file is left behind on an error.
#include "app/htmlcodes.h"

#include <QHash>

#include "app/diagnostic_log.h"
#include "platform/sys/codepage.h"

namespace zeruzi {
namespace {

// Characters of a language table become their fixed byte; every other
// character goes on its own through otherCodePage, or the system code page
// when that is 0.
template <typename Lookup>
QByteArray ConvertWithTable(const QString& text, int otherCodePage, Lookup lookup) {
  const auto other = [otherCodePage](QStringView c) {
    return otherCodePage > 0 ? WideToCodePage(c, otherCodePage) : WideToAnsi(c);
  };
  QByteArray result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    int byte = lookup(c);
    if (byte >= 0) {
      result.append(char(byte));
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
      result.append(other(QStringView(text).mid(i, 2)));
      ++i;
    } else {
      result.append(other(QStringView(text).mid(i, 1)));
    }
  }
  return result;
}

}  // namespace

QByteArray GetHtmlCodesForWideString(const QString& text) {
  MainLog().LogMessage(QStringLiteral("GetHtmlCodesForWideString"));
  QByteArray result;
  bool previousWasBlank = false;
  const QList<uint> chars = text.toUcs4();
  for (const uint c : chars) {
    if (c == u' ') {
      // The run stands between markers, so its own first and last blanks are
      // inner blanks: only the second of two blanks must be protected.
      result += previousWasBlank ? QByteArray("&nbsp;") : QByteArray(" ");
      previousWasBlank = !previousWasBlank;
      continue;
    }
    previousWasBlank = false;
    if (c == u'&') {
      result += "&amp;";
    } else if (c == u'<') {
      result += "&lt;";
    } else if (c == u'>') {
      result += "&gt;";
    } else if (c == 0xA0) {
      result += "&nbsp;";
    } else if (c >= 0x80) {
      result += "&#" + QByteArray::number(c) + ';';
    } else {
      result += char(c);
    }
  }
  return result;
}

QByteArray WideToAnsiBulgarian(const QString& text, int otherCodePage) {
  return ConvertWithTable(text, otherCodePage, [](char16_t c) {
    if (c >= 0x0410 && c <= 0x044F && c != 0x042B && c != 0x042D && c != 0x044B && c != 0x044D)
      return int(c - 0x350);
    return -1;
  });
}

QByteArray WideToAnsiRussian(const QString& text, int otherCodePage) {
  return ConvertWithTable(text, otherCodePage, [](char16_t c) {
    if (c >= 0x0410 && c <= 0x044F) return int(c - 0x350);
    if (c == 0x0401) return 0xA8;
    if (c == 0x0451) return 0xB8;
    return -1;
  });
}

QByteArray WideToAnsiPolish(const QString& text, int otherCodePage) {
  static const QHash<char16_t, int> table = {
      {u'Ą', 0xA5}, {u'ą', 0xB9}, {u'Ć', 0xC6}, {u'ć', 0xE6}, {u'Ę', 0xCA}, {u'ę', 0xEA}, {u'Ł', 0xA3},
      {u'ł', 0xB3}, {u'Ń', 0xD1}, {u'ń', 0xF1}, {u'Ó', 0xD3}, {u'ó', 0xF3}, {u'Ś', 0x8C}, {u'ś', 0x9C},
      {u'Ź', 0x8F}, {u'ź', 0x9F}, {u'Ż', 0xAF}, {u'ż', 0xBF}, {u'É', 0xC9}, {u'é', 0xE9},
  };
  return ConvertWithTable(text, otherCodePage, [](char16_t c) { return table.value(c, -1); });
}

QByteArray WideToAnsiBulgarian(const QString& text) { return WideToAnsiBulgarian(text, 0); }
QByteArray WideToAnsiRussian(const QString& text) { return WideToAnsiRussian(text, 0); }
QByteArray WideToAnsiPolish(const QString& text) { return WideToAnsiPolish(text, 0); }

}  // namespace zeruzi
