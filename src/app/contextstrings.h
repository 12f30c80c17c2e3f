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

}  // namespace zeruzi
