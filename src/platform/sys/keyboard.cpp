// keyboard.cpp
//
// The identifier table doubles as the language list of the project settings,
// so its order is the order the users see.
#include "platform/sys/keyboard.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

#include <exception>
#include <mutex>
#include <optional>

#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// Finds the keyboard's locale and turns it into a Windows language identifier or an English
// language name. Both RarazGet functions clear their output, take a locale from KeyboardLocale and
// look up its name with LcidForLocaleName, so they stay empty under the same conditions. The
// override set by SetKeyboardLocaleOverride is shared state behind one mutex and is consulted
// first on each call.
std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}

// Callers must hold OverrideMutex. No value means that the real locale applies.
std::optional<QString>& LocaleOverride() {
  static std::optional<QString> name;
  return name;
}

// Tries the override, then Qt's input method, then the system locale. An override of "C" is
// returned as it is, which lets callers reach their empty result.
QLocale KeyboardLocale() {
  {
    std::lock_guard lock(OverrideMutex());
    if (LocaleOverride()) return QLocale(*LocaleOverride());
  }
  // The input method is available only once a QGuiApplication exists; without one the system
  // locale decides.
  if (qGuiApp) {
    if (const QInputMethod* input = QGuiApplication::inputMethod()) {
      const QLocale locale = input->locale();
      // An input method that reports no real language is passed over in favour of the system
      // locale.
      if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage) return locale;
    }
  }
  return QLocale::system();
}

bool IsNeutralLocale(const QLocale& locale) {
  return locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage;
}

}  // namespace

const QList<TLcidLocale>& LcidTable() {
  // Row order also decides lookups, since LcidForLocaleName takes the first match. Several locales
  // occur twice: es_ES stands at 0x040a and 0x0c0a, and a lookup gives 0x040a. Moving en_US from
  // the head of the English rows would change the answer for every unlisted English region.
  static const QList<TLcidLocale> table = {
      {0x0401, "ar_SA"}, {0x0801, "ar_IQ"}, {0x0c01, "ar_EG"}, {0x1001, "ar_LY"}, {0x1401, "ar_DZ"},
      {0x1801, "ar_MA"}, {0x1c01, "ar_TN"}, {0x2001, "ar_OM"}, {0x2401, "ar_YE"}, {0x2801, "ar_SY"},
      {0x2c01, "ar_JO"}, {0x3001, "ar_LB"}, {0x3401, "ar_KW"}, {0x3801, "ar_AE"}, {0x3c01, "ar_BH"},
      {0x4001, "ar_QA"}, {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0804, "zh_CN"},
      {0x0c04, "zh_HK"}, {0x1004, "zh_SG"}, {0x1404, "zh_MO"}, {0x0405, "cs_CZ"}, {0x0406, "da_DK"},
      {0x0407, "de_DE"}, {0x0807, "de_CH"}, {0x0c07, "de_AT"}, {0x1007, "de_LU"}, {0x1407, "de_LI"},
      {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x0809, "en_GB"}, {0x0c09, "en_AU"}, {0x1009, "en_CA"},
      {0x1409, "en_NZ"}, {0x1809, "en_IE"}, {0x1c09, "en_ZA"}, {0x2009, "en_JM"}, {0x2409, "en_029"},
      {0x2809, "en_BZ"}, {0x2c09, "en_TT"}, {0x3009, "en_ZW"}, {0x3409, "en_PH"}, {0x040a, "es_ES"},
      {0x080a, "es_MX"}, {0x0c0a, "es_ES"}, {0x100a, "es_GT"}, {0x140a, "es_CR"}, {0x180a, "es_PA"},
      {0x1c0a, "es_DO"}, {0x200a, "es_VE"}, {0x240a, "es_CO"}, {0x280a, "es_PE"}, {0x2c0a, "es_AR"},
      {0x300a, "es_EC"}, {0x340a, "es_CL"}, {0x380a, "es_UY"}, {0x3c0a, "es_PY"}, {0x400a, "es_BO"},
      {0x440a, "es_SV"}, {0x480a, "es_HN"}, {0x4c0a, "es_NI"}, {0x500a, "es_PR"}, {0x040b, "fi_FI"},
      {0x040c, "fr_FR"}, {0x080c, "fr_BE"}, {0x0c0c, "fr_CA"}, {0x100c, "fr_CH"}, {0x140c, "fr_LU"},
      {0x180c, "fr_MC"}, {0x040d, "he_IL"}, {0x040e, "hu_HU"}, {0x040f, "is_IS"}, {0x0410, "it_IT"},
      {0x0810, "it_CH"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"}, {0x0413, "nl_NL"}, {0x0813, "nl_BE"},
      {0x0414, "nb_NO"}, {0x0814, "nn_NO"}, {0x0415, "pl_PL"}, {0x0416, "pt_BR"}, {0x0816, "pt_PT"},
      {0x0418, "ro_RO"}, {0x0419, "ru_RU"}, {0x041a, "hr_HR"}, {0x081a, "sr_RS"}, {0x0c1a, "sr_RS"},
      {0x041b, "sk_SK"}, {0x041c, "sq_AL"}, {0x041d, "sv_SE"}, {0x081d, "sv_FI"}, {0x041e, "th_TH"},
      {0x041f, "tr_TR"}, {0x0420, "ur_PK"}, {0x0421, "id_ID"}, {0x0422, "uk_UA"}, {0x0423, "be_BY"},
      {0x0424, "sl_SI"}, {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"}, {0x0827, "lt_LT"},
      {0x0429, "fa_IR"}, {0x042a, "vi_VN"}, {0x042b, "hy_AM"}, {0x042c, "az_AZ"}, {0x082c, "az_AZ"},
      {0x042d, "eu_ES"}, {0x042f, "mk_MK"}, {0x0436, "af_ZA"}, {0x0437, "ka_GE"}, {0x0438, "fo_FO"},
      {0x0439, "hi_IN"}, {0x043e, "ms_MY"}, {0x083e, "ms_BN"}, {0x043f, "kk_KZ"}, {0x0441, "sw_KE"},
      {0x0443, "uz_UZ"}, {0x0843, "uz_UZ"}, {0x0444, "tt_RU"}, {0x0445, "bn_IN"}, {0x0446, "pa_IN"},
      {0x0447, "gu_IN"}, {0x0448, "or_IN"}, {0x0449, "ta_IN"}, {0x044a, "te_IN"}, {0x044b, "kn_IN"},
      {0x044c, "ml_IN"}, {0x044d, "as_IN"}, {0x044e, "mr_IN"}, {0x044f, "sa_IN"}, {0x0457, "kok_IN"},
  };
  return table;
}

int LcidForLocaleName(const QString& localeName) {
  if (localeName.isEmpty() || localeName == QLatin1String("C") || localeName == QLatin1String("POSIX")) return 0;
  // Drops encoding and modifier, so "fr_FR.UTF-8" becomes "fr_FR"; the next step lets "fr-FR"
  // match as well.
  QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
  name.replace(u'-', u'_');
  for (const auto& row : LcidTable()) {
    if (name.compare(QLatin1String(row.locale), Qt::CaseInsensitive) == 0) return row.lcid;
  }
  // An unlisted region falls back to its language: "de_BE" becomes "de" and finds de_DE, 0x0407.
  // Lower case is needed because startsWith below is case-sensitive.
  const QString language = name.section(u'_', 0, 0).toLower();
  for (const auto& row : LcidTable()) {
    // The underscore makes the whole language code match, so "ko" cannot hit "kok_IN".
    if (QLatin1String(row.locale).startsWith(language + u'_')) return row.lcid;
  }
  return 0;
}

void RarazGetKeyboardLayoutName(QString& out) {
  // Cleared before anything can throw, so a logged exception leaves the output empty.
  out.clear();
  try {
    const QLocale locale = KeyboardLocale();
    if (IsNeutralLocale(locale)) return;
    const int lcid = LcidForLocaleName(locale.name());
    // Pads to four hex digits: 0x40c becomes "040c", then "040C".
    if (lcid != 0) out = QStringLiteral("%1").arg(lcid, 4, 16, QLatin1Char('0')).toUpper();
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("RarazGetKeyboardLayoutName exception: ") + QString::fromUtf8(e.what()));
  }
}

void RarazGetKeyboardLocalizedName(QString& out) {
  out.clear();
  try {
    const QLocale locale = KeyboardLocale();
    // A language without a table row gets no name, which keeps this in step with
    // RarazGetKeyboardLayoutName.
    if (IsNeutralLocale(locale) || LcidForLocaleName(locale.name()) == 0) return;
    // The region plays no part here: "fr_CA" and "fr_FR" both give "French".
    out = QLocale::languageToString(locale.language());
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("RarazGetKeyboardLocalizedName exception: ") + QString::fromUtf8(e.what()));
  }
}

// Nothing is cached, so the change shows at the next query.
void SetKeyboardLocaleOverride(const QString& localeName) {
  std::lock_guard lock(OverrideMutex());
  if (localeName.isEmpty())
    LocaleOverride().reset();
  else
    LocaleOverride() = localeName;
}

}  // namespace zeruzi
