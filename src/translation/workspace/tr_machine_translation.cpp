// tr_machine_translation.cpp
//
// The service client and the text routines around it. Nothing here shows a
// window: the commands that use it report TMachineTranslation::error.
#include "translation/workspace/tr_machine_translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/private_settings.h"
#include "app/ui_texts.h"
#include "platform/net/net.h"

namespace zeruzi {
namespace {

// One row per language pair; source and target are the codes that LanguagePairCodes hands on to
// the service.
struct TPairRow {
  const char* name;
  const char* source;
  const char* target;
};

// LanguagePairName and LanguagePairCodes index this table with the integer value of TLanguagePair,
// so the rows must stay in the order of that enum. A row moved here alone would send the wrong
// language codes without any error.
const TPairRow kPairs[kLanguagePairCount] = {
    {"EnglishTOChinese", "en", "zh"},    {"EnglishTOFrench", "en", "fr"},     {"EnglishTOGerman", "en", "de"},
    {"EnglishTOItalian", "en", "it"},    {"EnglishTOJapanese", "en", "ja"},   {"EnglishTOKorean", "en", "ko"},
    {"EnglishTOPortuguese", "en", "pt"}, {"EnglishTOSpanish", "en", "es"},    {"ChineseTOEnglish", "zh", "en"},
    {"FrenchTOEnglish", "fr", "en"},     {"FrenchTOGerman", "fr", "de"},      {"GermanTOEnglish", "de", "en"},
    {"GermanTOFrench", "de", "fr"},      {"ItalianTOEnglish", "it", "en"},    {"JapaneseTOEnglish", "ja", "en"},
    {"KoreanTOEnglish", "ko", "en"},     {"PortugueseTOEnglish", "pt", "en"}, {"RussianTOEnglish", "ru", "en"},
    {"SpanishTOEnglish", "es", "en"},
};

// Removes the first occurrence of what; true when there was one.
bool RemoveFirst(QString& text, const QString& what) {
  const qsizetype at = text.indexOf(what);
  if (at < 0) return false;
  text.remove(at, what.size());
  return true;
}

// Cuts text up to and including the first what; false when it is not there.
bool CutThrough(QString& text, const QString& what, QString& piece) {
  // The cut part is appended to piece, not assigned, so successive calls can collect one stretch
  // of text up to several marks. When what is missing, both strings stay as they were.
  const qsizetype at = text.indexOf(what);
  if (at < 0) return false;
  piece += text.left(at + what.size());
  text.remove(0, at + what.size());
  return true;
}

QString LeadingSpace(const QString& text) {
  qsizetype n = 0;
  while (n < text.size() && text.at(n).isSpace()) ++n;
  return text.left(n);
}

QString TrailingSpace(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1).isSpace()) --n;
  return text.mid(n);
}

// Changes a to z only, by the ASCII distance of 32 (a is 97, A is 65); accented and non-Latin
// letters come back unchanged.
QChar UpperAscii(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }

// The value is percent-encoded so that an ampersand or equals sign inside the text cannot start a
// new form field. The name goes out as it stands and must need no encoding.
QByteArray FormField(const char* name, const QString& value) {
  return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// Sends each text as one form-encoded request built from settings copied at construction. Failures
// come back in the error of the result, and ok is set only once a non-blank translation has been
// read.
class THttpTranslationService : public ITranslationService {
 public:
  explicit THttpTranslationService(TTranslationServiceSettings settings) : FSettings(std::move(settings)) {}
  bool Configured() const override { return !FSettings.url.trimmed().isEmpty(); }

  TMachineTranslation Translate(const QString& text, const QString& source, const QString& target,
                                const std::atomic_bool* cancel) override {
    TMachineTranslation result;
    // Checked before the request is built, so a blank address gives the text that sends the user
    // to the settings and nothing goes over the network.
    if (!Configured()) {
      result.error = NoTranslationServiceText();
      return result;
    }
    THttpRequest request;
    request.url = QUrl(FSettings.url.trimmed());
    request.timeoutSec = FSettings.timeoutSec;
    request.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded"))
                    << qMakePair(QByteArray("Accept"), QByteArray("application/json, text/html, text/plain"));
    if (!FSettings.key.isEmpty())
      request.headers << qMakePair(QByteArray("Authorization"), QByteArray("Bearer ") + FSettings.key.toUtf8());
    request.body = FormField("q", text) + '&' + FormField("source", source) + '&' + FormField("target", target) +
                   QByteArrayLiteral("&format=text");
    MainLog().LogMessage(QStringLiteral("Machine translation %1 -> %2 of %3 characters").arg(source, target).arg(text.size()));
    const THttpReply reply = HttpSend(request, cancel);
    if (!reply.result.ok) {
      result.error = QStringLiteral("The translation service did not translate the text.") +
                     QStringLiteral("\n\n") + reply.result.error;
      return result;
    }
    result.text = TranslationFromReply(reply.body);
    // Trimming serves the test only; a usable translation keeps its outer blanks. A blank one is
    // cleared, so no stray white space travels along with the error.
    if (result.text.trimmed().isEmpty()) {
      result.text.clear();
      result.error = QStringLiteral("The translation service returned no translation.");
      return result;
    }
    result.ok = true;
    return result;
  }

 private:
  TTranslationServiceSettings FSettings;
};

}  // namespace

QString LanguagePairName(TLanguagePair pair) { return QLatin1String(kPairs[static_cast<int>(pair)].name); }

QPair<QString, QString> LanguagePairCodes(TLanguagePair pair) {
  const TPairRow& row = kPairs[static_cast<int>(pair)];
  return {QLatin1String(row.source), QLatin1String(row.target)};
}

// Takes the text of the first hps span in the quoted, lower-case markup. With no closing tag
// everything to the end is taken; nullopt means that the markup is absent, so the caller can try
// another form.
std::optional<QString> ResultFormA(const QString& html) {
  static const QString kStart = QStringLiteral("\"hps\">");
  const qsizetype start = html.indexOf(kStart);
  if (start < 0) return std::nullopt;
  const qsizetype from = start + kStart.size();
  const qsizetype end = html.indexOf(QStringLiteral("</span>"), from);
  return end < 0 ? html.mid(from) : html.mid(from, end - from);
}

// Joins the contents of the upper-case, unquoted hps spans together with the text standing between
// them. Two spans holding Guten and Tag with a blank between them give "Guten Tag"; what follows
// the last span is not copied.
std::optional<QString> ResultFormBAll(const QString& html) {
  static const QString kSpan = QStringLiteral("<SPAN class=hps");
  if (!html.contains(kSpan)) return std::nullopt;
  QString result;
  QString rest = html;
  while (rest.contains(QStringLiteral("<SPAN c"))) {
    const qsizetype span = rest.indexOf(kSpan);
    if (span < 0) break;
    if (span > 0) result += rest.left(span);
    // 15 is the length of kSpan; the closing bracket is searched separately because more
    // attributes may follow the class. The 7 further down is the length of the closing tag.
    rest = rest.mid(span + 15);
    const qsizetype close = rest.indexOf(u'>');
    if (close < 0) break;
    rest = rest.mid(close + 1);
    const qsizetype end = rest.indexOf(QStringLiteral("</SPAN>"));
    if (end < 0) break;
    result += rest.left(end);
    rest = rest.mid(end + 7);
  }
  return result;
}

// Reads the first span only. A tag without its closing bracket gives an empty string rather than
// nullopt, since the form was recognised but holds no text.
std::optional<QString> ResultFormBFirst(const QString& html) {
  static const QString kSpan = QStringLiteral("<SPAN class=hps");
  const qsizetype span = html.indexOf(kSpan);
  if (span < 0) return std::nullopt;
  const qsizetype close = html.indexOf(u'>', span + 15);
  if (close < 0) return QString();
  const qsizetype end = html.indexOf(QStringLiteral("</SPAN>"), close + 1);
  return end < 0 ? html.mid(close + 1) : html.mid(close + 1, end - close - 1);
}

// Tries the most specific form first: a JSON object with translatedText at the top or under data,
// then the two HTML forms, then the whole body as plain text. The plain text must come last
// because it accepts everything.
QString TranslationFromReply(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(body, &error);
  if (error.error == QJsonParseError::NoError && json.isObject()) {
    const QJsonObject object = json.object();
    if (object.value(QLatin1String("translatedText")).isString())
      return object.value(QLatin1String("translatedText")).toString();
    // {"data":{"translations":[{"translatedText":...}]}}
    const QJsonArray translations =
        object.value(QLatin1String("data")).toObject().value(QLatin1String("translations")).toArray();
    if (!translations.isEmpty() && translations.at(0).toObject().value(QLatin1String("translatedText")).isString())
      return translations.at(0).toObject().value(QLatin1String("translatedText")).toString();
  }
  const QString text = QString::fromUtf8(body);
  if (const auto a = ResultFormA(text)) return *a;
  if (const auto b = ResultFormBAll(text)) return *b;
  return text.trimmed();
}

// Wraps each item in numbered marks so that many items can travel in one request: item 0 "Open"
// becomes " (1470 Open 1470) ". SplitMarkedReply looks for exactly these marks, so the two must
// change together.
QString MarkedRequest(const QStringList& items) {
  QString request;
  for (int n = 0; n < items.size(); ++n)
    request += QStringLiteral(" (147%1 ").arg(n) + items[n] + QStringLiteral(" 147%1) ").arg(n);
  return request;
}

// The result has one entry per item, in the order of items, with nullopt where the marks did not
// survive. The reply is consumed from the front, so items are expected in ascending order.
QList<std::optional<QString>> SplitMarkedReply(QString reply, const QStringList& items,
                                               const std::function<void(const QString&)>& log) {
  QList<std::optional<QString>> result;
  for (int n = 0; n < items.size(); ++n) {
    // The opening search adds a blank to the marker, which keeps 1471 from matching the start of
    // 14710.
    const QString marker = QStringLiteral("147%1").arg(n);
    // Text before the item's opening marker belongs to an item whose markers
    // were lost: it is dropped, not taken into this item.
    QString skipped, piece = u'(' + marker + u' ';
    // The calls must run in this order, as each shortens reply for the next. For "(1470 Öffnen
    // 1470)" the first drops everything through the opening marker, which piece already holds, and
    // the others append "Öffnen 1470" and ")".
    const bool found = reply.contains(u'(') && CutThrough(reply, marker + u' ', skipped) &&
                       CutThrough(reply, marker, piece) && CutThrough(reply, QStringLiteral(")"), piece);
    if (!found) {
      result << std::nullopt;
      continue;
    }
    // The diagnostic log may be mailed to others: the author's text stays out of it.
    if (log)
      log(QStringLiteral("Item %1 translated: %2 characters, %3 characters of the reply left").arg(n).arg(piece.size()).arg(reply.size()));
    // Strips the marks in turn: "(1470 Öffnen 1470)" becomes "1470 Öffnen 1470)", then "Öffnen
    // 1470)", then "Öffnen )". The form with a blank is tried first for the closing marker, in
    // case the service put one before the parenthesis.
    RemoveFirst(piece, QStringLiteral("("));
    RemoveFirst(piece, marker + u' ');
    if (!RemoveFirst(piece, marker + u' ')) RemoveFirst(piece, marker);
    if (piece.endsWith(u')'))
      piece.chop(1);
    else if (piece.size() >= 2 && piece.at(piece.size() - 2) == u')')
      piece.chop(1);
    piece.remove(QStringLiteral("&quot;"));
    // The markers add a blank on each side; the item keeps its own.
    const QString& old = items[n];
    QString core = piece.trimmed();
    // Only a capital letter asks for a capital: a blank or a digit at the start of
    // the item says nothing about the case of the translation's first word.
    if (!old.isEmpty() && old.at(0).isUpper() && core.size() > 2)
      core[0] = UpperAscii(core.at(0));
    piece = LeadingSpace(old) + core + TrailingSpace(old);
    if (log) log(QStringLiteral("Translated text after stripping: %1 characters").arg(piece.size()));
    result << piece;
  }
  return result;
}

// A missing timeout reads as 30 seconds, and zero or a negative number is also replaced by 30, so
// the request always gets a positive limit.
TTranslationServiceSettings ReadTranslationServiceSettings(const QString& iniFile) {
  TTranslationServiceSettings settings;
  settings.url = IniReadString(iniFile, QStringLiteral("Settings"), QStringLiteral("TranslationServiceUrl"), {}).trimmed();
  settings.key = ReadTranslationServiceKey(iniFile);
  settings.timeoutSec = IniReadInteger(iniFile, QStringLiteral("Settings"), QStringLiteral("TranslationServiceTimeout"), 30);
  if (settings.timeoutSec <= 0) settings.timeoutSec = 30;
  return settings;
}

QString NoTranslationServiceText() {
  return GetUITextOrDefault(
      QStringLiteral("IDS_NO_TRANSLATION_SERVICE"),
      QStringLiteral("No translation service is configured. Enter the address of a translation service in Project "
                     "Settings, on the translations page."));
}

// Turns the pair into its two codes and passes them to the virtual overload, so an implementation
// supplies only that one. THttpTranslationService hides this overload by declaring its own
// Translate; call it through ITranslationService.
TMachineTranslation ITranslationService::Translate(TLanguagePair pair, const QString& text,
                                                   const std::atomic_bool* cancel) {
  const auto codes = LanguagePairCodes(pair);
  return Translate(text, codes.first, codes.second, cancel);
}

std::unique_ptr<ITranslationService> MakeHttpTranslationService(const TTranslationServiceSettings& settings) {
  return std::make_unique<THttpTranslationService>(settings);
}

// Reads the settings anew on each call, and the service keeps its own copy; a later change in the
// ini file needs a new service. An object is returned even without an address, so callers can ask
// Configured first.
std::unique_ptr<ITranslationService> TranslationService(const QString& iniFile) {
  return MakeHttpTranslationService(ReadTranslationServiceSettings(iniFile));
}

}  // namespace zeruzi
