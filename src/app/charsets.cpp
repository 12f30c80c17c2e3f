// charsets.cpp
//
// Names are compared exactly with the UI text of each key, looked up afresh on
// every call, so a name stored under another UI language matches nothing and
// gives the default. The language lookups stop at the first match; the
// character-set lookups keep the last one.
#include "app/charsets.h"

#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/sys/keyboard.h"

namespace zeruzi {
namespace {

struct TCharset {
  int number;
  const char* codePageText;
};

const TCharset kCharsets[] = {
    {0, "0 Default ANSI code page"},
    {178, "1256 ANSI - Arabic"},
    {179, "864 OEM - Arabic"},
    {186, "1257 ANSI - Baltic"},
    {136, "936 ANSI/OEM - Simplified Chinese (PRC, Singapore)"},
    {1, "1 Default OEM code page"},
    {238, "1251 ANSI - Cyrillic"},
    {134, "20936 Simplified Chinese (GB2312)"},
    {161, "1253 ANSI - Greek"},
    {129, "949 ANSI/OEM - Korean (Unified Hangeul Code)"},
    {177, "1255 ANSI - Hebrew"},
    {77, "0 Default ANSI code page"},
    {255, "0 Default ANSI code page"},
    {254, "0 Default ANSI code page"},
    {204, "866 OEM - Russian"},
    {128, "932 ANSI/OEM - Japanese, Shift-JIS"},
    {2, "858 OEM - Multlingual Latin I + Euro symbol"},
    {222, "874 ANSI/OEM - Thai (same as 28605, ISO 8859-15)"},
    {162, "1254 ANSI - Turkish"},
    {130, "1361 Korean (Johab)"},
    {163, "1258 ANSI/OEM - Vietnamese"},
};

// Every language not named here has the character set 1 (DEFAULT).
int CharsetOfLanguage(int lcid) {
  switch (lcid) {
    case 0x0401: case 0x0801: case 0x0c01: case 0x1001: case 0x1401: case 0x1801: case 0x1c01: case 0x2001:
    case 0x2401: case 0x2801: case 0x2c01: case 0x3001: case 0x3401: case 0x3801: case 0x3c01: case 0x4001:
      return 179;
    case 0x0402: case 0x0405: case 0x040e: case 0x0418: case 0x041a: case 0x081a: case 0x0c1a: case 0x041b:
    case 0x041c:
      return 238;
    case 0x0404: case 0x0804: case 0x0c04: case 0x1004: case 0x1404:
      return 136;
    case 0x040d: return 177;
    case 0x0411: return 128;
    case 0x0412: return 129;
    case 0x0419: case 0x0422: case 0x0423: return 204;
    case 0x041e: case 0x0421: return 222;
    case 0x041f: return 162;
    case 0x0424: case 0x0425: case 0x0426: case 0x0427: case 0x0827: case 0x042b: return 186;
    case 0x042a: return 163;
    default: return 1;
  }
}

QString CodeText(int lcid) { return QStringLiteral("0x%1").arg(lcid, 4, 16, QLatin1Char('0')); }

QString LanguageKey(int lcid) { return QStringLiteral("IDS_LANG_%1").arg(lcid, 4, 16, QLatin1Char('0')); }

QString CharsetKey(int number) { return QStringLiteral("IDS_CHARSET_") + QString::number(number); }

// Only ASCII letters are folded; no blanks are trimmed and "0x" is required.
QString AsciiLower(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  }
  return result;
}

int FindLanguage(const QString& languageCode) {
  const QString code = AsciiLower(languageCode);
  for (const auto& row : LcidTable()) {
    if (CodeText(row.lcid) == code) return row.lcid;
  }
  return 0;
}

}  // namespace

// GetUIText swallows and logs its own failures, so nothing here can throw.
QString LanguageCodeToCharsetName(const QString& languageCode) {
  const int lcid = FindLanguage(languageCode);
  return GetUIText(CharsetKey(lcid != 0 ? CharsetOfLanguage(lcid) : 1));
}

QString UILanguageCode(const QString& uiLanguage) {
  static const struct {
    const char* name;
    int lcid;
  } kLanguages[] = {{"English", 0x0409},           {"German", 0x0407},   {"French", 0x040c},
                    {"Italian", 0x0410},           {"Hungarian", 0x040e}, {"ChineseTraditional", 0x0404},
                    {"ChineseSimplified", 0x0804}, {"Polish", 0x0415},   {"Japanese", 0x0411},
                    {"Spanish", 0x040a},           {"Portuguese", 0x0416}};
  for (const auto& language : kLanguages)
    if (uiLanguage.compare(QLatin1String(language.name), Qt::CaseInsensitive) == 0) return CodeText(language.lcid);
  return CodeText(0x0409);
}

QString HelpLanguageCode(const QString& languageName) {
  const QString code = LanguageNameToLanguageCode(languageName);
  return code.isEmpty() ? UILanguageCode(plIni.Language) : code;
}

QString LanguageCodeToLanguageName(const QString& languageCode) {
  const int lcid = FindLanguage(languageCode);
  return lcid != 0 ? GetUIText(LanguageKey(lcid)) : QString();
}

QString LanguageNameToLanguageCode(const QString& languageName) {
  // A key missing from the tables reads as "", which must not match an empty name.
  if (languageName.isEmpty()) return {};
  for (const auto& row : LcidTable()) {
    if (GetUIText(LanguageKey(row.lcid)) == languageName) return CodeText(row.lcid);
  }
  // A name the project kept from another UI language.
  for (const auto& row : LcidTable()) {
    if (UITextInEveryLanguage(LanguageKey(row.lcid)).contains(languageName)) return CodeText(row.lcid);
  }
  return {};
}

int LanguageCodeToCodePage(const QString& languageCode) {
  const int lcid = FindLanguage(languageCode);
  if (lcid == 0) return 0;
  switch (lcid & 0x3ff) {
    case 0x01: case 0x20: case 0x29: return 1256;  // Arabic, Urdu, Farsi
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x2f: case 0x3f: case 0x44: return 1251;
    case 0x04: return (lcid == 0x0804 || lcid == 0x1004) ? 936 : 950;
    case 0x05: case 0x0e: case 0x15: case 0x18: case 0x1b: case 0x1c: case 0x24: return 1250;
    case 0x08: return 1253;
    case 0x0d: return 1255;
    case 0x11: return 932;
    case 0x12: return 949;
    case 0x1a: return lcid == 0x0c1a ? 1251 : 1250;  // Croatian, Serbian in Latin or Cyrillic letters
    case 0x1e: return 874;
    case 0x1f: return 1254;
    case 0x25: case 0x26: case 0x27: return 1257;
    case 0x2a: return 1258;
    case 0x2c: return lcid == 0x082c ? 1251 : 1254;  // Azeri in Cyrillic or Latin letters
    case 0x43: return lcid == 0x0843 ? 1251 : 1254;  // Uzbek likewise
    case 0x2b: case 0x37: case 0x39: case 0x45: case 0x46: case 0x47: case 0x48: case 0x49: case 0x4a:
    case 0x4b: case 0x4c: case 0x4d: case 0x4e: case 0x4f: case 0x57:
      return 0;  // written in Unicode only
    default: return 1252;
  }
}

namespace {

// The row whose character-set name this is: in the current UI language (the
// last such row, as the list has always been read), else in any other.
const TCharset* CharsetRowNamed(const QString& charsetName) {
  const TCharset* found = nullptr;
  for (const auto& row : kCharsets) {
    if (GetUIText(CharsetKey(row.number)) == charsetName) found = &row;
  }
  if (found) return found;
  for (const auto& row : kCharsets) {
    if (UITextInEveryLanguage(CharsetKey(row.number)).contains(charsetName)) return &row;
  }
  return nullptr;
}

}  // namespace

QString CharsetNameToCodePageText(const QString& charsetName) {
  if (charsetName.isEmpty()) return QStringLiteral("0 Default ANSI code page");
  const TCharset* row = CharsetRowNamed(charsetName);
  return row ? QString::fromLatin1(row->codePageText) : QStringLiteral("0 Default ANSI code page");
}

QString CharsetNameToCharsetNumber(const QString& charsetName) {
  if (charsetName.isEmpty()) return QStringLiteral("0");
  const TCharset* row = CharsetRowNamed(charsetName);
  return row ? QString::number(row->number) : QStringLiteral("0");
}

QString CharsetNumberToCharsetName(const QString& charsetNumber) {
  QString result;
  for (const auto& row : kCharsets) {
    if (QString::number(row.number) == charsetNumber) result = GetUIText(CharsetKey(row.number));
  }
  return result;
}

QStringList LanguageCodes() {
  QStringList codes;
  for (const auto& row : LcidTable()) codes << CodeText(row.lcid);
  return codes;
}

QStringList CharsetNumbers() {
  QStringList numbers;
  for (const auto& row : kCharsets) numbers << QString::number(row.number);
  return numbers;
}

}  // namespace zeruzi
