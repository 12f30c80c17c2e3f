// contextstrings.h
//
// Context strings from titles: Cyrillic is transliterated (only when the 8-bit
// code page cannot hold the title), accented Latin letters become plain ones,
// the project's prefix goes in front, the space, hyphen and case rules apply,
// and only a small set of ASCII characters survives. Making the result unique
// in the project is the store's job.
#pragma once

#include <QString>

namespace zeruzi {

// The project's context-string rules. The store's rule loader sets them when a
// project's fields load; the defaults are those of a new project.
extern bool BO_CS_REMOVE_SPACES;
extern bool BO_CS_SPACES_TO_HYPHEN;
extern bool BO_CS_SPACES_TO_UNDERSCORE;
extern bool BO_CS_UPPERCASE;
extern bool BO_CS_LOWERCASE;
extern QString S_CS_PREFIX;
extern bool BO_CS_HYPHEN_AS_SPACE;

struct TContextStringRules {
  bool removeSpaces = true;
  bool spacesToHyphen = false;
  bool spacesToUnderscore = false;
  bool upperCase = false;
  bool lowerCase = false;
  QString prefix;
  bool hyphenAsSpace = false;
};

// The rules as the globals above hold them now.
TContextStringRules CurrentContextStringRules();

// The proposed context string of a title under the current rules; "" after an
// error (logged).
QString ParseContextString(const QString& title);
QString ParseContextString(const QString& title, const TContextStringRules& rules);

// The characters a context string may hold: "-", the digits and "A" to "z"
// except "[" and "]".
bool IsContextStringChar(QChar c);

// The text in ASCII: Cyrillic transliterated, accented and other Latin letters
// plain ("Übersicht" "Ubersicht", "ñ" "n"), and every character that has no
// look-alike ("漢", "Ω") as "_". Compilers and archives that take names as
// bytes read such names the same in every code page.
QString AsciiLookAlike(const QString& text);

// A file's name (without its extension) as a context string, so imported
// pages keep the names their links used: ASCII letters, digits, "_" and "-",
// anything else "_" ("other page" "other_page", "Übersicht" "Ubersicht"); ""
// when no letter or digit is left ("漢字").
QString ContextStringOfFileName(const QString& baseName);

}  // namespace zeruzi
