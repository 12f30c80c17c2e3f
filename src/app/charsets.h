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

// The Windows ANSI code page of a language code ("0x0419" gives 1251, "0x0411"
// 932, "0x0409" 1252), any capitalisation; 0 when the code is not one of the
// table's or its language has no 8-bit code page (Hindi, Georgian, Armenian).
// The 8-bit files of a help file in that language are read in this page.
int LanguageCodeToCodePage(const QString& languageCode);

// The language code of a UI language name ("English" gives "0x0409",
// "German" "0x0407", "ChineseSimplified" "0x0804"); "0x0409" for a name the
// program has no UI texts for. A project whose help language is not set is
// written in the language its author works in.
QString UILanguageCode(const QString& uiLanguage);
// The code of a help language name; the current UI language's code when the
// name is empty or names no language.
QString HelpLanguageCode(const QString& languageName);

// The 135 language codes ("0x0401", …) in the order the lists show them.
QStringList LanguageCodes();
// The 21 character-set numbers ("0", "178", …) in the order the lookups test them.
QStringList CharsetNumbers();

}  // namespace zeruzi
