// charsets.h
//
// The character sets and language identifiers a project can choose, and the
// lookups between the names the user sees (UI texts "IDS_CHARSET_" + number and
// "IDS_LANG_" + four hex digits, in the current UI language), the numbers
// written into outputs and the code-page descriptions the compile reads.
// Language codes are "0x" + four lower-case hex digits; character-set numbers
// are decimal texts. Lookups never fail: a failure gives the default.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

QString LanguageCodeToCharsetName(const QString& languageCode);
QString LanguageCodeToLanguageName(const QString& languageCode);
QString LanguageNameToLanguageCode(const QString& languageName);
QString CharsetNameToCodePageText(const QString& charsetName);
QString CharsetNameToCharsetNumber(const QString& charsetName);
QString CharsetNumberToCharsetName(const QString& charsetNumber);

// The 135 language codes ("0x0401", …) in the order the lists show them.
QStringList LanguageCodes();
// The 21 character-set numbers ("0", "178", …) in the order the lookups test them.
QStringList CharsetNumbers();

}  // namespace zeruzi
