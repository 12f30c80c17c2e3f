// tr_translate_languages.cpp
//
// The language table is fixed; the shown names come from the UI texts, so
// the sorted order (and with it the stored positions) follows the UI language.
#include "translation/workspace/tr_translate_languages.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/params.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Turns language names into the codes used for machine translation and picks the pair for the open
// translation. A remembered pair holds positions in the sorted list of shown names; each position
// leads to a name and the name back to its row's code. When that path fails, the language's own
// name is matched against the English names. Sorting and lookup must therefore see the same shown
// names.
const QList<TTranslateLanguage>& TranslateLanguages() {
  // Built once, on the first call, and shared by reference. Adding or removing a row shifts the
  // sorted positions after it, so pairs already stored would point to other languages. The English
  // names also serve as match keys in TranslationCodesFor, where case is ignored, so "NEPALI"
  // matches "Nepali".
  static const QList<TTranslateLanguage> rows = {
      {"IDS_AFRIKAANS", "Afrikaans", "af"},
      {"IDS_ALBANIAN", "Albanian", "sq"},
      {"IDS_AMHARIC", "Amharic", "am"},
      {"IDS_ARABIC", "Arabic", "ar"},
      {"IDS_ARMENIAN", "Armenian", "hy"},
      {"IDS_AZERBAIJANI", "Azerbaijani", "az"},
      {"IDS_BASQUE", "Basque", "eu"},
      {"IDS_BELARUSIAN", "Belarusian", "be"},
      {"IDS_BENGALI", "Bengali", "bn"},
      {"IDS_BIHARI", "Bihari", "bh"},
      {"IDS_BULGARIAN", "Bulgarian", "bg"},
      {"IDS_BURMESE", "Burmese", "my"},
      {"IDS_CATALAN", "Catalan", "ca"},
      {"IDS_CHEROKEE", "Cherokee", "chr"},
      {"IDS_CHINESE", "Chinese", "zh"},
      {"IDS_CHINESE_SIMPLIFIED", "Chinese Simplified", "zh-CN"},
      {"IDS_CHINESE_TRADITIONAL", "Chinese Traditional", "zh-TW"},
      {"IDS_CROATIAN", "Croatian", "hr"},
      {"IDS_CZECH", "Czech", "cs"},
      {"IDS_DANISH", "Danish", "da"},
      {"IDS_DHIVEHI", "Divehi", "dv"},
      {"IDS_DUCTH", "Dutch", "nl"},
      {"IDS_ENGLISH", "English", "en"},
      {"IDS_ESPERANTO", "Esperanto", "eo"},
      {"IDS_ESTONIAN", "Estonian", "et"},
      {"IDS_FILIPINO", "Filipino", "tl"},
      {"IDS_FINNISH", "Finnish", "fi"},
      {"IDS_FRENCH", "French", "fr"},
      {"IDS_GALICIAN", "Galician", "gl"},
      {"IDS_GEORGIAN", "Georgian", "ka"},
      {"IDS_GERMAN", "German", "de"},
      {"IDS_GREEK", "Greek", "el"},
      {"IDS_GUARANI", "Guarani", "gn"},
      {"IDS_GUJARATI", "Gujarati", "gu"},
      {"IDS_HEBREW", "Hebrew", "iw"},
      {"IDS_HINDI", "Hindi", "hi"},
      {"IDS_HUNGARIAN", "Hungarian", "hu"},
      {"IDS_ICELANDIC", "Icelandic", "is"},
      {"IDS_INDONESIAN", "Indonesian", "id"},
      {"IDS_INUKTITUT", "Inuktitut", "iu"},
      {"IDS_IRISH", "Irish", "ga"},
      {"IDS_ITALIAN", "Italian", "it"},
      {"IDS_JAPANESE", "Japanese", "ja"},
      {"IDS_KANNADA", "Kannada", "kn"},
      {"IDS_KAZAKH", "Kazakh", "kk"},
      {"IDS_KHMER", "Khmer", "km"},
      {"IDS_KOREAN", "Korean", "ko"},
      {"IDS_KURDISH", "Kurdish", "ku"},
      {"IDS_KYRGYZ", "Kyrgyz", "ky"},
      {"IDS_LAOTHIAN", "Laothian", "lo"},
      {"IDS_LATVIAN", "Latvian", "lv"},
      {"IDS_LITHUANIAN", "Lithuanian", "lt"},
      {"IDS_MACEDONIAN", "Macedonian", "mk"},
      {"IDS_MALAY", "Malay", "ms"},
      {"IDS_MALAYALAM", "Malayalam", "ml"},
      {"IDS_MALTESE", "Maltese", "mt"},
      {"IDS_MARATHI", "Marathi", "mr"},
      {"IDS_MONGOLIAN", "Mongolian", "mn"},
      {"IDS_NEPALI", "NEPALI", "ne"},
      {"IDS_NORWEGIAN", "Norwegian", "no"},
      {"IDS_ORIYA", "Oriya", "or"},
      {"IDS_PASHTO", "Pashto", "ps"},
      {"IDS_PERSIAN", "Persian", "fa"},
      {"IDS_POLISH", "Polish", "pl"},
      {"IDS_PORTUGUESE", "Portuguese", "pt-PT"},
      {"IDS_PUNJABI", "Punjabi", "pa"},
      {"IDS_ROMANIAN", "Romanian", "ro"},
      {"IDS_RUSSIAN", "Russian", "ru"},
      {"IDS_SANSKRIT", "Sanskrit", "sa"},
      {"IDS_SERBIAN", "Serbian", "sr"},
      {"IDS_SINDHI", "Sindhi", "sd"},
      {"IDS_SINHALESE", "Sinhalese", "si"},
      {"IDS_SLOVAK", "Slovak", "sk"},
      {"IDS_SLOVENIAN", "Slovenian", "sl"},
      {"IDS_SPANISH", "Spanish", "es"},
      {"IDS_SWAHALI", "Swahali", "sw"},
      {"IDS_SWEDISH", "Swedish", "sv"},
      {"IDS_TAGALOG", "Tagalog", "tl"},
      {"IDS_TAJIK", "Tajik", "tg"},
      {"IDS_TAMIL", "Tamil", "ta"},
      {"IDS_TELUGU", "Telugu", "te"},
      {"IDS_THAI", "Thai", "th"},
      {"IDS_TIBETAN", "Tibetan", "bo"},
      {"IDS_TURKISH", "Turkish", "tr"},
      {"IDS_UIGHUR", "Uighur", "ug"},
      {"IDS_UKRAINIAN", "Ukranian", "uk"},
      {"IDS_URDU", "Urdu", "ur"},
      {"IDS_UZBEK", "Uzbek", "uz"},
      {"IDS_VIETNAMESE", "Vietnamese", "vi"},
      {"IDS_WELSH", "Welsh", "cy"},
      {"IDS_YIDDISH", "Yiddish", "yi"},
  };
  return rows;
}

namespace {

// Both the sorted list and LanguageCodeOf take names from here, which is what lets a listed name
// be found again. The English name stands in when the UI text is missing.
QString ShownName(const TTranslateLanguage& row) {
  return GetUITextOrDefault(QLatin1String(row.key), QString::fromUtf8(row.english));
}

}  // namespace

QStringList SortedTranslateLanguageNames() {
  QStringList names;
  for (const TTranslateLanguage& row : TranslateLanguages()) names << ShownName(row);
  // Compares by the rules of the application's default locale, not by character codes, so accented
  // letters sort where that locale puts them.
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The stable sort keeps names that compare equal in table order, so the same names give the same
  // positions each time.
  std::stable_sort(names.begin(), names.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return names;
}

// The comparison is exact, and the first row wins if two rows show the same name.
QString LanguageCodeOf(const QString& name) {
  for (const TTranslateLanguage& row : TranslateLanguages())
    if (ShownName(row) == name) return QLatin1String(row.code);
  return {};
}

QPair<int, int> StoredLanguagePair(const QString& lid) {
  if (lid.isEmpty()) return {-1, -1};
  // Only the first ten characters of the id enter the key, so ids that agree in those share one
  // pair. StoreLanguagePair must cut the same way.
  const QString value = HelpSettingsReadStringW(QStringLiteral("Translations"), lid.left(10) + QStringLiteral("Pair"), {});
  // Splits at the first dash: "22-27" has it at index 2 and gives 22 and 27. In "-5" nothing
  // stands before the dash, so the number fails to parse and the pair counts as not stored.
  const qsizetype dash = value.indexOf(u'-');
  if (dash < 0) return {-1, -1};
  bool okFrom = false, okTo = false;
  const int from = value.left(dash).trimmed().toInt(&okFrom);
  const int to = value.mid(dash + 1, 100).trimmed().toInt(&okTo);
  if (!okFrom || !okTo || from < 0 || to < 0) return {-1, -1};
  return {from, to};
}

// The numbers are not checked here. A negative From is written but does not read back: -1 and 3
// make "-1-3", which StoredLanguagePair rejects.
void StoreLanguagePair(const QString& lid, int from, int to) {
  if (lid.isEmpty()) return;
  HelpSettingsWriteStringW(QStringLiteral("Translations"), lid.left(10) + QStringLiteral("Pair"),
                           QString::number(from) + u'-' + QString::number(to));
}

// An error is logged and answered like a missing row, with an empty id. StoredLanguagePair turns
// that into {-1, -1}, so the caller goes on to match by name.
QString OpenTranslationLid(Tdm& dm) {
  if (dm.mw.fldTrLanguage.isEmpty() || !dm.db) return {};
  try {
    zdb::TADOQuery q(nullptr, QStringLiteral("qTrLid"));
    q.SetConnection(dm.db);
    q.SetCommandText(QStringLiteral("select LID from TranslatedProject where TrLanguage=:A"));
    q.Parameters().ParamByName(QStringLiteral("A")).SetValue(dm.mw.fldTrLanguage);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("OpenTranslationLid exception: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

QPair<QString, QString> TranslationCodesFor(Tdm& dm) {
  const QStringList names = SortedTranslateLanguageNames();
  const QPair<int, int> stored = StoredLanguagePair(OpenTranslationLid(dm));
  // Testing first for a negative value is enough, as StoredLanguagePair returns either two usable
  // numbers or -1 twice. The upper bounds matter because the settings may hold positions beyond
  // the end of the list.
  if (stored.first >= 0 && stored.first < names.size() && stored.second < names.size()) {
    const QString from = LanguageCodeOf(names[stored.first]);
    const QString to = LanguageCodeOf(names[stored.second]);
    if (!from.isEmpty() && !to.isEmpty()) return {from, to};
  }
  QString language = dm.mw.fldTrLanguage.trimmed();
  // Cuts at the first blank or opening bracket: in "French (Canada)" the blank is at index 6,
  // leaving "French". A name without either gives -1 and stays whole.
  const qsizetype cut = language.indexOf(QRegularExpression(QStringLiteral("[ (]")));
  if (cut > 0) language = language.left(cut);
  // Compares with the fixed English names, not the shown ones, so the result does not depend on
  // the UI language.
  for (const TTranslateLanguage& row : TranslateLanguages())
    if (language.compare(QLatin1String(row.english), Qt::CaseInsensitive) == 0)
      return {QStringLiteral("en"), QLatin1String(row.code)};
  return {};
}

}  // namespace zeruzi
