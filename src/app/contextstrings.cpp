// contextstrings.cpp
//
// The transliteration is bounded (1,000 characters behind each replaced letter,
// 1,000 characters for the one-letter table) so a pathological title cannot make
// the add-page dialog crawl while the user types.
#include "app/contextstrings.h"

#include <QHash>

#include <exception>

#include "app/diagnostic_log.h"
#include "platform/sys/codepage.h"

namespace zeruzi {

// CurrentContextStringRules copies these settings on each call of the one-argument
// ParseContextString, so a change takes effect with the next title. Of the three rules for spaces
// the first one set wins, in the order remove, hyphen, underscore: the other two do nothing until
// removal is switched off.
bool BO_CS_REMOVE_SPACES = true;
bool BO_CS_SPACES_TO_HYPHEN = false;
bool BO_CS_SPACES_TO_UNDERSCORE = false;
bool BO_CS_UPPERCASE = false;
bool BO_CS_LOWERCASE = false;
QString S_CS_PREFIX;
bool BO_CS_HYPHEN_AS_SPACE = false;

namespace {

constexpr qsizetype kTransliterationLimit = 1000;

struct TMultiLetter {
  char16_t letter;
  const char* latin;
};

const TMultiLetter kMultiLetters[] = {
    {u'Ё', "JO"}, {u'ё', "jo"}, {u'Ѓ', "Gj"}, {u'ѓ', "gj"}, {u'Љ', "Lj"}, {u'љ', "lj"}, {u'Њ', "Nj"},
    {u'њ', "nj"}, {u'Ќ', "Kj"}, {u'ќ', "kj"}, {u'Џ', "Dz"}, {u'џ', "dz"}, {u'Ж', "ZH"}, {u'ж', "zh"},
    {u'Х', "KH"}, {u'х', "kh"}, {u'Ц', "TS"}, {u'ц', "ts"}, {u'Ч', "CH"}, {u'ч', "ch"}, {u'Ш', "SH"},
    {u'ш', "sh"}, {u'Щ', "SCH"}, {u'щ', "sch"}, {u'Ю', "JU"}, {u'ю', "ju"}, {u'Я', "JA"}, {u'я', "ja"},
};

const QHash<char16_t, char16_t>& OneLetterTable() {
  // The hard and soft signs become a space, which ParseContextString then treats as a word gap:
  // "Объект" turns into "Ob ekt" and, with spaces removed, into "ObEkt".
  static const QHash<char16_t, char16_t> table = {
      {u'А', u'A'}, {u'а', u'a'}, {u'Б', u'B'}, {u'б', u'b'}, {u'В', u'V'}, {u'в', u'v'}, {u'Г', u'G'},
      {u'г', u'g'}, {u'Д', u'D'}, {u'д', u'd'}, {u'Е', u'E'}, {u'е', u'e'}, {u'З', u'Z'}, {u'з', u'z'},
      {u'И', u'I'}, {u'и', u'i'}, {u'Й', u'J'}, {u'й', u'j'}, {u'К', u'K'}, {u'к', u'k'}, {u'Л', u'L'},
      {u'л', u'l'}, {u'М', u'M'}, {u'м', u'm'}, {u'Н', u'N'}, {u'н', u'n'}, {u'О', u'O'}, {u'о', u'o'},
      {u'П', u'P'}, {u'п', u'p'}, {u'Р', u'R'}, {u'р', u'r'}, {u'С', u'S'}, {u'с', u's'}, {u'Т', u'T'},
      {u'т', u't'}, {u'У', u'U'}, {u'у', u'u'}, {u'Ф', u'F'}, {u'ф', u'f'}, {u'Ъ', u' '}, {u'ъ', u' '},
      {u'Ы', u'Y'}, {u'ы', u'y'}, {u'Ь', u' '}, {u'ь', u' '}, {u'Э', u'E'}, {u'э', u'e'},
  };
  return table;
}

// The look-alike rule is followed literally: ß becomes B, þ p and œ a.
const QHash<char16_t, char16_t>& AccentTable() {
  static const QHash<char16_t, char16_t> table = [] {
    QHash<char16_t, char16_t> t;
    auto add = [&t](char16_t plain, const char16_t* letters) {
      for (const char16_t* p = letters; *p; ++p) t.insert(*p, plain);
    };
    add(u'A', u"ÀÁÂÃÄÅÆ");
    add(u'C', u"ÇČ");
    add(u'D', u"ÐĎ");
    add(u'E', u"ÈÉÊË");
    add(u'I', u"ÌÍÎÏ");
    add(u'L', u"ĹĽ");
    add(u'N', u"ÑŇ");
    add(u'O', u"ÒÓÔÕÖØ");
    add(u'R', u"Ŕ");
    add(u'S', u"Š");
    add(u'T', u"Ť");
    add(u'U', u"ÙÚÛÜ");
    add(u'Y', u"ÝŸ");
    add(u'Z', u"Ž");
    add(u'B', u"ß");
    add(u'a', u"àáâãäåæœ");
    add(u'c', u"çč");
    add(u'd', u"ď");
    add(u'e', u"èéêë");
    add(u'i', u"ìíîï");
    add(u'l', u"ĺľ");
    add(u'n', u"ñň");
    add(u'o', u"òóôõöø");
    add(u'p', u"þ");
    add(u'r', u"ŕ");
    add(u's', u"š");
    add(u't', u"ť");
    add(u'u', u"ùúûü");
    add(u'y', u"ýÿ");
    add(u'z', u"ž");
    return t;
  }();
  return table;
}

// Letters that need several Latin ones go first and lengthen the text; the rest are then swapped
// in place, one for one: "Жук" becomes "ZHук" and then "ZHuk".
QString TransliterateCyrillic(QString text) {
  for (const auto& row : kMultiLetters) {
    const QString latin = QString::fromLatin1(row.latin);
    for (qsizetype at = text.indexOf(QChar(row.letter)); at >= 0; at = text.indexOf(QChar(row.letter), at)) {
      // The length given to mid drops whatever lies more than 1,000 characters behind the letter;
      // it does not merely stay unconverted.
      text = text.left(at) + latin + text.mid(at + 1, kTransliterationLimit);
      at += latin.size();
    }
  }
  const auto& oneLetter = OneLetterTable();
  const qsizetype end = qMin(text.size(), kTransliterationLimit);
  for (qsizetype i = 0; i < end; ++i) {
    auto it = oneLetter.constFind(text[i].unicode());
    if (it != oneLetter.constEnd()) text[i] = QChar(it.value());
  }
  return text;
}

QString PlainAccents(QString text) {
  const auto& accents = AccentTable();
  for (QChar& c : text) {
    auto it = accents.constFind(c.unicode());
    if (it != accents.constEnd()) c = QChar(it.value());
  }
  return text;
}

// A letter the tables above do not know, as the plain ASCII letter it is built
// on ("ż" z, "ő" o, "ł" l); 0 when it has none.
QChar PlainLetterOf(QChar c) {
  // These five have no canonical decomposition, so the normalisation below would return them
  // whole.
  if (c == u'ł') return u'l';
  if (c == u'Ł') return u'L';
  if (c == u'đ') return u'd';
  if (c == u'Đ') return u'D';
  if (c == u'ı') return u'i';
  // "ż" splits into z and a combining dot, two units led by an ASCII letter, and gives z. "й"
  // splits as well, but its first part is Cyrillic, so the result is null and PlainLetters leaves
  // the letter alone.
  const QString parts = QString(c).normalized(QString::NormalizationForm_D);
  if (parts.size() > 1 && parts[0].unicode() < 128 && parts[0].isLetter()) return parts[0];
  return QChar();
}

QString PlainLetters(QString text) {
  for (QChar& c : text) {
    if (c.unicode() < 128) continue;
    if (const QChar plain = PlainLetterOf(c); !plain.isNull()) c = plain;
  }
  return text;
}

}  // namespace

QString AsciiLookAlike(const QString& text) {
  QString out = PlainLetters(PlainAccents(TransliterateCyrillic(text)));
  // What is still not ASCII becomes one underscore per UTF-16 unit, so a character stored as a
  // surrogate pair gives two.
  for (QChar& c : out)
    if (c.unicode() >= 128 || c.unicode() < 32) c = u'_';
  return out;
}

// "Résumé 2" gives "Resume_2". A name without an ASCII letter or digit after the conversion, such
// as one in Chinese, would be underscores and hyphens alone and gives an empty string instead.
QString ContextStringOfFileName(const QString& baseName) {
  QString proposed;
  bool named = false;
  for (const QChar c : AsciiLookAlike(baseName)) {
    const bool alphanumeric = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    named = named || alphanumeric;
    proposed += alphanumeric || c == u'_' || c == u'-' ? c : QChar(u'_');
  }
  return named ? proposed : QString();
}

bool IsContextStringChar(QChar c) {
  const char16_t u = c.unicode();
  // The span from A to z also takes in the signs between Z and a; apart from the two brackets they
  // are allowed, the underscore among them.
  return u == u'-' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'z' && u != u'[' && u != u']');
}

TContextStringRules CurrentContextStringRules() {
  TContextStringRules rules;
  rules.removeSpaces = BO_CS_REMOVE_SPACES;
  rules.spacesToHyphen = BO_CS_SPACES_TO_HYPHEN;
  rules.spacesToUnderscore = BO_CS_SPACES_TO_UNDERSCORE;
  rules.upperCase = BO_CS_UPPERCASE;
  rules.lowerCase = BO_CS_LOWERCASE;
  rules.prefix = S_CS_PREFIX;
  rules.hyphenAsSpace = BO_CS_HYPHEN_AS_SPACE;
  return rules;
}

QString ParseContextString(const QString& title) { return ParseContextString(title, CurrentContextStringRules()); }

QString ParseContextString(const QString& title, const TContextStringRules& rules) {
  try {
    QString text = title;
    if (!SurvivesAnsiRoundTrip(text)) text = TransliterateCyrillic(text);
    // Has to come before the 8-bit conversion: there "ő" could already turn into a question mark,
    // which the filter below drops.
    text = PlainLetters(PlainAccents(text));

    const QString prefix = rules.prefix.trimmed();
    // Added ahead of the filter, so the prefix obeys the same rules as the title. The comparison
    // is case-sensitive: with "IDH_" a title "IDH_Start" stays as it is, while "idh_start" becomes
    // "IDH_idh_start".
    if (!prefix.isEmpty() && !text.startsWith(prefix)) text = prefix + text;

    // Characters the 8-bit code page lacks come back as "?" or a look-alike;
    // everything outside ASCII is dropped below anyway.
    QString eightBit = QString::fromLatin1(WideToAnsi(text));
    // From here a hyphen follows the rules for spaces: "e-mail" becomes "eMail" when they are
    // removed.
    if (rules.hyphenAsSpace) eightBit.replace(u'-', u' ');

    QString result;
    bool capitalise = false;
    // A space marks the next accepted character for a capital, and characters dropped in between
    // keep the mark: with spaces removed, "my page (new)" gives "myPageNew".
    for (const QChar c : eightBit) {
      if (c == u' ') {
        // This branch adds nothing but must stay first, or the hyphen or underscore rule would
        // apply although removal is set.
        if (rules.removeSpaces) {
        } else if (rules.spacesToHyphen) {
          result += u'-';
        } else if (rules.spacesToUnderscore) {
          result += u'_';
        }
        capitalise = true;
      } else if (IsContextStringChar(c)) {
        result += capitalise ? c.toUpper() : c;
        capitalise = false;
      }
    }
    if (rules.upperCase) result = result.toUpper();
    // With both case rules set, lower case wins because it runs last.
    if (rules.lowerCase) result = result.toLower();
    return result;
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogMessage(QStringLiteral("Error ParseContextString exception: ") + message);
    MainLog().LogError(QStringLiteral("ParseContextString exception: ") + message);
    // A caller cannot tell this from a title without a usable character, which gives an empty text
    // too.
    return {};
  }
}

}  // namespace zeruzi
