// tr_machine_translation.h
//
// Machine translation through an outside web service. The service is reached
// by an HTTP POST to the address "Settings"/TranslationServiceUrl of the
// program settings file with the form fields q (the text), source and target
// (language codes) and format=text; the key "Settings"/TranslationServiceKey
// of the private settings file (app/private_settings.h)
// travels in the Authorization header only, never in an address, the log or a
// message. The reply is read as data: a JSON object's string member
// "translatedText", else the result spans of a translation web page (forms A
// and B), else the whole body as plain text.
//
// Also here, as pure functions over texts: the fixed language pairs the
// service offers, the two result forms of the translation web page, and the
// numbered markers that carry the items of a page through one request.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zeruzi {

// The language pairs of the service, in their wire order (0 to 18); on the
// wire a pair travels as its name.
enum class TLanguagePair {
  EnglishTOChinese, EnglishTOFrench, EnglishTOGerman, EnglishTOItalian, EnglishTOJapanese, EnglishTOKorean,
  EnglishTOPortuguese, EnglishTOSpanish, ChineseTOEnglish, FrenchTOEnglish, FrenchTOGerman, GermanTOEnglish,
  GermanTOFrench, ItalianTOEnglish, JapaneseTOEnglish, KoreanTOEnglish, PortugueseTOEnglish, RussianTOEnglish,
  SpanishTOEnglish,
};
constexpr int kLanguagePairCount = 19;
QString LanguagePairName(TLanguagePair pair);
// The source and target codes of a pair ("en", "fr" for EnglishTOFrench).
QPair<QString, QString> LanguagePairCodes(TLanguagePair pair);

// The result element's inner HTML of the translation web page.
// Form A: the text between the first "\"hps\">" and the next "</span>".
std::optional<QString> ResultFormA(const QString& html);
// Form B: the texts of every "<SPAN class=hps" span with the text between
// them (not the text after the last span); nullopt when there is no such span.
std::optional<QString> ResultFormBAll(const QString& html);
// Form B, the first span's text only.
std::optional<QString> ResultFormBFirst(const QString& html);

// The text a service reply carries (see the file comment).
QString TranslationFromReply(const QByteArray& body);

// Items carried through one request: item n travels as
// " (147n text 147n) ", and the reply is cut apart at the same markers.
QString MarkedRequest(const QStringList& items);
// Per item the translated text, or nullopt when the reply lost its markers
// (the item keeps its text). log receives the pieces as they are cut.
QList<std::optional<QString>> SplitMarkedReply(QString reply, const QStringList& items,
                                               const std::function<void(const QString&)>& log = {});

struct TMachineTranslation {
  bool ok = false;
  QString text;   // the translation when ok
  QString error;  // why not, for the user (never holds the key)
};

struct TTranslationServiceSettings {
  QString url;
  QString key;
  int timeoutSec = 30;
};
// "Settings"/TranslationServiceUrl and TranslationServiceTimeout (seconds,
// default 30) of the program settings file; the key from the private settings
// file beside it.
TTranslationServiceSettings ReadTranslationServiceSettings(const QString& iniFile);
// "No translation service is configured" with where to set it.
QString NoTranslationServiceText();

class ITranslationService {
 public:
  virtual ~ITranslationService() = default;
  virtual bool Configured() const = 0;
  // An empty translation is a failure: the caller keeps what it had.
  virtual TMachineTranslation Translate(const QString& text, const QString& source, const QString& target,
                                        const std::atomic_bool* cancel = nullptr) = 0;
  TMachineTranslation Translate(TLanguagePair pair, const QString& text, const std::atomic_bool* cancel = nullptr);
};

// The HTTP service of the settings (through platform/net).
std::unique_ptr<ITranslationService> MakeHttpTranslationService(const TTranslationServiceSettings& settings);

// The service the commands use: the HTTP service of the program settings file.
std::unique_ptr<ITranslationService> TranslationService(const QString& iniFile);

}  // namespace zeruzi
