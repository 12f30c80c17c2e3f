// tq_generic_text.cpp
//
// Case-insensitive searches upper-case one character at a time, so positions
// found in the copy are positions in the original text.
#include "app/tq_generic_text.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <exception>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"

namespace zeruzi {
namespace {

// Upper-cases one character at a time so positions in the copy match the
// original ("ß" would otherwise grow to "SS" and shift every later match).
QString UpperSameLength(const QString& text) {
  QString result = text;
  for (QChar& c : result) c = c.toUpper();
  return result;
}

// The second range runs without a gap from "A" (65) to "z" (122), so it also takes the six
// characters between "Z" and "a", among them "_" and "[". TitleToCamelCase and IsAlphaNumeric both
// follow this test.
bool IsAsciiAlphaNumericRange(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'z');
}

// The IDS_BEGIN text of every shipped language, read once from the compiled-in
// tables (they never change while the program runs).
const QStringList& ShippedBeginCaptions() {
  // Filled on the first call and kept, so later calls read no resource. A language whose table
  // cannot be opened is skipped.
  static const QStringList captions = [] {
    QStringList result;
    for (const QString& language : UILanguageNames()) {
      QFile file(QStringLiteral(":/translations/") + language.toUpper() + QStringLiteral(".txt"));
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = UITextValue(ReadUITextResource(file.readAll(), language), QStringLiteral("IDS_BEGIN"));
      if (!text.isEmpty() && !result.contains(text)) result << text;
    }
    return result;
  }();
  return captions;
}

}  // namespace

bool IsReplaceDelimiter(QChar c) {
  // The underscore is not in the list, so "cat" inside "cat_food" is not a whole word.
  static const QString delimiters = QStringLiteral(" .,:;-#'+*?=)(/&%$\u00a7\"!{[]}\\~<>|");
  return delimiters.contains(c);
}

void ReplaceTextEx(QString& text, const QString& find, const QString& replacement, int flags) {
  if (find.isEmpty() || text.isEmpty()) return;
  try {
    const bool matchCase = flags & rfMatchCase;
    // Both sides are upper-cased the same way, and the key keeps the length of find, so
    // find.size() is right for cutting either text.
    const QString findKey = matchCase ? find : UpperSameLength(find);
    QString rest = text;
    QString restKey = matchCase ? rest : UpperSameLength(rest);
    QString output;
    qsizetype at = restKey.indexOf(findKey);
    while (at >= 0) {
      output += rest.left(at);
      const QString matched = rest.mid(at, find.size());
      // rest and restKey are cut at the same place, so a position found in the key stays valid in
      // the text. The search goes on behind the match, so a replacement that contains find is not
      // searched again and the loop ends.
      rest = rest.mid(at + find.size());
      restKey = restKey.mid(at + find.size());
      bool replace = true;
      if (flags & rfWholeWord) {
        const bool delimiterAfter = rest.isEmpty() || IsReplaceDelimiter(rest.front());
        // output already ends with the character before the match. With "cat" to "dog" in "cat
        // concat", the first match has an empty output before it and a space after it and is
        // replaced; the second has "dog con" before it, ends in "n" and is put back as it was.
        const bool delimiterBefore = output.isEmpty() || IsReplaceDelimiter(output.back());
        replace = delimiterAfter && delimiterBefore;
      }
      output += replace ? replacement : matched;
      if (!(flags & rfReplaceAll)) break;
      at = restKey.indexOf(findKey);
    }
    // text is assigned only here, so an exception in the loop leaves the caller's text unchanged.
    text = output + rest;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReplaceTextEx exception: ") + QString::fromUtf8(e.what()));
  }
}

QString RemoveChar(const QString& text, QChar c) {
  QString result = text;
  result.remove(c);
  return result;
}

int CountChar(const QString& text, QChar c) { return int(text.count(c)); }

QString ReplaceCharByString(const QString& text, QChar c, const QString& replacement) {
  QString result = text;
  result.replace(c, replacement);
  return result;
}

QString ReplaceCharByStringW(const QString& text, QChar c, const QString& replacement) {
  return ReplaceCharByString(text, c, replacement);
}

QString ReplaceCharAll(const QString& text, QChar c, QChar newChar) {
  QString result = text;
  result.replace(c, newChar);
  return result;
}

QString ReplaceWideChar(const QString& text, char16_t code, char16_t newCode) {
  return ReplaceCharAll(text, QChar(code), QChar(newCode));
}

QString ReplaceEntityName(const QString& text, const QString& name, QChar c) {
  if (name.isEmpty()) return text;
  QString result = text;
  // The form with "&" must go first; otherwise "&Aacute;" would lose only its name and keep a
  // stray "&" before the character.
  result.replace(QLatin1Char('&') + name, QString(c));
  result.replace(name, QString(c));
  return result;
}

QString LastCharOf(const QString& text) { return text.isEmpty() ? QString() : QString(text.back()); }

// lastIndexOf gives -1 when nothing is found, so adding 1 yields both the 1-based position and the
// 0 for absent.
int LastCharPos(const QString& text, QChar c) { return int(text.lastIndexOf(c)) + 1; }

int LastPos(const QString& part, const QString& text) {
  // Qt finds an empty text at the end of any text, which would be returned as a position.
  if (part.isEmpty()) return 0;
  return int(text.lastIndexOf(part)) + 1;
}

// Only a space asks for a capital, and the request stays open across dropped characters. In "2nd:
// the (end)" the "(" is dropped and "e" still becomes "E", whereas "a-b" gives "ab". A leading
// space makes the first letter a capital too.
QString TitleToCamelCase(const QString& title) {
  QString result;
  bool capitalise = false;
  for (const QChar c : title) {
    if (c == u' ') {
      capitalise = true;
    } else if (IsAsciiAlphaNumericRange(c)) {
      result += capitalise ? c.toUpper() : c;
      capitalise = false;
    }
  }
  return result;
}

bool IsAlphaNumeric(const QString& text) {
  for (const QChar c : text) {
    if (!IsAsciiAlphaNumericRange(c)) return false;
  }
  return true;
}

bool IsTextEditKey(int virtualKey) {
  // Codes between the listed ones, such as 9 to 45 and 58 to 64, give false.
  return virtualKey == 8 || virtualKey == 46 || (virtualKey >= 48 && virtualKey <= 57) ||
         (virtualKey >= 65 && virtualKey <= 220);
}

bool IsBeginMarkerCaption(const QString& caption) {
  // Without this an empty caption would match if GetUIText gave an empty text.
  if (caption.isEmpty()) return false;
  static const QStringList fixedWords = {QStringLiteral("BEGIN"), QStringLiteral("DEBUT"), QStringLiteral("ZACZNIJ"),
                                         QStringLiteral("KEZDET")};
  if (fixedWords.contains(caption)) return true;
  if (caption == GetUIText(QStringLiteral("IDS_BEGIN"))) return true;
  return ShippedBeginCaptions().contains(caption);
}

int TQGetLabelWidth(const QString& text, const QFont& font) {
  try {
    MainLog().LogMessage(QStringLiteral("TQGetLabelWidth"));
    // QFontMetrics needs a running GUI application, so without one the width is 0.
    if (!qGuiApp) return 0;
    return QFontMetrics(font).horizontalAdvance(text);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TQGetLabelWidth exception: ") + QString::fromUtf8(e.what()));
    return 0;
  }
}

QString AddThousandSeparators(const QString& digits) {
  // Only the number of characters decides: a minus sign is grouped like a
  // digit ("-123" gives "-,123"). Every caller formats a size or count that is
  // not negative; the compact report words a growth as such.
  const qsizetype n = digits.size();
  if (n < 4 || n > 12) return digits;
  QString result;
  // The first group takes the digits left over from groups of three: "12345" has a head of 2 and
  // gives "12,345". When nothing is left over the head is 3, since a head of 0 would start the
  // result with a comma.
  const qsizetype head = n % 3 == 0 ? 3 : n % 3;
  result = digits.left(head);
  for (qsizetype i = head; i < n; i += 3) result += QLatin1Char(',') + digits.mid(i, 3);
  return result;
}

QByteArray RtfUnicodeText(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += char(u);
    } else if (u == u'\t') {
      // The space ends the control word and is swallowed by the RTF reader, so following letters
      // do not run into the word.
      out += "\\tab ";
    } else if (u == u'\n') {
      out += "\\line ";
    } else if (u == u'\r') {
      // A "\r\n" pair thus gives one \line, from its "\n". Like tab and "\n", it must be tested
      // before the ASCII branch, which would write it out raw.
      continue;
    } else if (u < 0x80) {
      out += char(u);
    } else {
      out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
  }
  return out;
}

}  // namespace zeruzi
