// tr_translate_languages.h
//
// The languages a text can be machine-translated from and into (91 rows, each
// a UI text key, its English name and the service's language code), listed
// by their names in the current UI language and sorted, and the language pair
// remembered per translation language: "Translations"/<LID>"Pair" of the
// per-project settings file holds the From and To positions in the sorted
// list ("22-27").
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

namespace zeruzi {

class Tdm;

struct TTranslateLanguage {
  const char* key;
  const char* english;
  const char* code;
};
const QList<TTranslateLanguage>& TranslateLanguages();

// The names in the current UI language, sorted alphabetically.
QStringList SortedTranslateLanguageNames();
// The code of the row whose shown name equals name exactly; "" for none.
QString LanguageCodeOf(const QString& name);

// The positions stored for a language id; {-1, -1} when nothing usable is stored.
QPair<int, int> StoredLanguagePair(const QString& lid);
void StoreLanguagePair(const QString& lid, int from, int to);

// The LID of the open translation language ("" when none is open).
QString OpenTranslationLid(Tdm& dm);

// The source and target codes for machine translation into the open language:
// the pair stored for its LID; else English to the row named like the
// language (its name before a blank or bracket, "French (Canada)" → French).
// Empty codes when neither gives one.
QPair<QString, QString> TranslationCodesFor(Tdm& dm);

}  // namespace zeruzi
