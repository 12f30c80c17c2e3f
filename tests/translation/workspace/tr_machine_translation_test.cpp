// tr_machine_translation_test.cpp
//
// The translation service against a server on 127.0.0.1 that the test starts
// (through libcurl, as the program sends), its settings, and the text
// routines around a request: the reply forms, the numbered item markers, the
// language pairs and the language table.
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "common/loopback_http_server.h"
#include "platform/sys/platform_log.h"
#include "translation/workspace/tr_machine_translation.h"
#include "translation/workspace/tr_translate_languages.h"

namespace zeruzi {
namespace {

using test::TCannedReply;
using test::TLoopbackHttpServer;
using test::TRecordedRequest;

// Each test gets its own temporary directory and with it a settings file of its own, so no setting
// carries over from another test. SetUp sends the main log and the platform log into the same
// FLog, so a search of that one list covers both.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FIni = FDir.filePath(QStringLiteral("ZeDaziSettings.ini"));
    MainLog().SetMemorySink(&FLog);
    SetPlatformLogSink([this](TPlatformLogLevel, const QString& text) { FLog << text; });
  }
  // Both sinks refer to this fixture: one holds the address of FLog, the other captured this.
  // GoogleTest destroys the fixture after each test, so a sink left in place would write into a
  // dead object.
  void TearDown() override {
    MainLog().SetMemorySink(nullptr);
    SetPlatformLogSink({});
  }
  // Writes the settings first and then builds the service from the file. Address and key are
  // written on each call, so a second call in one test replaces the first one's values, with an
  // empty key if none is given. A time-out of 0 writes nothing, and in a fresh file the entry
  // stays absent.
  std::unique_ptr<ITranslationService> Service(const QString& url, const QString& key = {}, int timeout = 0) {
    IniWriteString(FIni, QStringLiteral("Settings"), QStringLiteral("TranslationServiceUrl"), url);
    IniWriteString(FIni, QStringLiteral("Settings"), QStringLiteral("TranslationServiceKey"), key);
    if (timeout) IniWriteInteger(FIni, QStringLiteral("Settings"), QStringLiteral("TranslationServiceTimeout"), timeout);
    return TranslationService(FIni);
  }
  QTemporaryDir FDir;
  QString FIni;
  QStringList FLog;
};

TEST_F(ServiceTest, TranslatesThroughAPostWithTheKeyInAHeaderOnly) {
  TLoopbackHttpServer server([](const TRecordedRequest&) {
    // The à is sent as a six-character ASCII escape, so the expected text shows that JSON escapes
    // are decoded.
    return TCannedReply{200, "{\"translatedText\":\"Bonjour \\u00e0 tous\"}"};
  });
  auto service = Service(QString::fromLatin1(server.Url("/translate")), QStringLiteral("K3y-Zx9"));
  ASSERT_TRUE(service->Configured());
  const TMachineTranslation result = service->Translate(QStringLiteral("Hello & all"), QStringLiteral("en"),
                                                        QStringLiteral("fr"));
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(result.text, QStringLiteral("Bonjour à tous"));
  // Asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(server.Requests.size(), 1);
  const TRecordedRequest& request = server.Requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/translate");
  EXPECT_EQ(request.headers.value("authorization"), "Bearer K3y-Zx9");
  EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
  // An unescaped & would end the field early: q would come back as "Hello " with a stray field
  // after it. QUrlQuery also leaves a + as it is, so the comparison fails if the spaces were sent
  // as +.
  const QUrlQuery fields(QString::fromUtf8(request.body));
  EXPECT_EQ(fields.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("Hello & all"));
  EXPECT_EQ(fields.queryItemValue(QStringLiteral("source")), QStringLiteral("en"));
  EXPECT_EQ(fields.queryItemValue(QStringLiteral("target")), QStringLiteral("fr"));
  EXPECT_EQ(fields.queryItemValue(QStringLiteral("format")), QStringLiteral("text"));
  // Searching for the first three characters also catches a key that was cut short or whose dash
  // was escaped.
  EXPECT_FALSE(request.path.contains("K3y") || request.body.contains("K3y"));
  // With an empty log the loop below would pass without having looked at a line.
  ASSERT_FALSE(FLog.isEmpty());
  for (const QString& line : FLog) EXPECT_FALSE(line.contains(QStringLiteral("K3y-Zx9"))) << line.toStdString();
}

// The overload that takes a pair must come down to the same form fields as the one that takes two
// codes: GermanTOFrench is sent as source de and target fr.
TEST_F(ServiceTest, PairsTravelAsTheirCodes) {
  TLoopbackHttpServer server([](const TRecordedRequest&) { return TCannedReply{200, "{\"translatedText\":\"x\"}"}; });
  auto service = Service(QString::fromLatin1(server.Url("/")));
  ASSERT_TRUE(service->Translate(TLanguagePair::GermanTOFrench, QStringLiteral("Hallo")).ok);
  // value(0) gives a default-made request if none arrived, so the checks below fail instead of
  // reading past the list.
  const QUrlQuery fields(QString::fromUtf8(server.Requests.value(0).body));
  EXPECT_EQ(fields.queryItemValue(QStringLiteral("source")), QStringLiteral("de"));
  EXPECT_EQ(fields.queryItemValue(QStringLiteral("target")), QStringLiteral("fr"));
  EXPECT_TRUE(server.Requests.value(0).headers.value("authorization").isEmpty()) << "no key, no header";
}

TEST_F(ServiceTest, FailuresGiveNoTranslationAndSayWhy) {
  // The middle case is a well-formed reply with status 200 whose text is two spaces: blank text
  // counts as no translation, not as a success.
  const struct {
    const char* name;
    int status;
    const char* body;
    // Makes the server hold back its answer, so the call ends by the client's own time-out.
    bool silent;
    const char* errorPart;
  } cases[] = {
      {"server error", 500, "oops", false, "500"},
      {"empty answer", 200, "{\"translatedText\":\"  \"}", false, "no translation"},
      {"time-out", 200, "", true, "1 seconds"},
  };
  for (const auto& c : cases) {
    // A fresh server per case starts with an empty request list. The count at the end relies on
    // that to show that a failed call is not repeated.
    TLoopbackHttpServer server([&](const TRecordedRequest&) {
      TCannedReply reply{c.status, c.body};
      reply.silent = c.silent;
      return reply;
    });
    // The 1 is the time-out in seconds and comes back in the message as "1 seconds". The other two
    // cases are answered and fail for what the answer holds.
    auto service = Service(QString::fromLatin1(server.Url("/")), QStringLiteral("k"), 1);
    const TMachineTranslation result = service->Translate(QStringLiteral("Hello"), QStringLiteral("en"),
                                                          QStringLiteral("fr"));
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_TRUE(result.text.isEmpty()) << c.name;
    EXPECT_TRUE(result.error.contains(QLatin1String(c.errorPart))) << c.name << ": " << result.error.toStdString();
    EXPECT_EQ(server.Requests.size(), 1) << c.name;
  }
}

// Both refusals follow from the settings alone. Plain http is accepted for the loopback server of
// the other tests, but a remote host has to be addressed with https, since http would carry the
// text and the key unencrypted.
TEST_F(ServiceTest, NoAddressOrAPlainHttpRemoteAddressSendsNothing) {
  auto none = Service(QString());
  EXPECT_FALSE(none->Configured());
  const TMachineTranslation unconfigured = none->Translate(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("fr"));
  EXPECT_FALSE(unconfigured.ok);
  EXPECT_TRUE(unconfigured.error.startsWith(QStringLiteral("No translation service is configured")));

  // This overwrites address and key in the same settings file; the service built before has done
  // its work by then.
  auto plain = Service(QStringLiteral("http://translate.example.com/api"), QStringLiteral("K3y-Zx9"));
  const TMachineTranslation refused = plain->Translate(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("fr"));
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.error.contains(QStringLiteral("https://"))) << refused.error.toStdString();
  EXPECT_FALSE(refused.error.contains(QStringLiteral("K3y")));
}

// The rows are JSON with the text at the top, JSON with it nested in data.translations, spans with
// a quoted class, of which the first is taken (Ciao without x), spans with an unquoted class,
// joined with the text between them (Guten Tag without rest), and plain text, which is trimmed.
// JSON without a known field falls through to that last form and comes back whole.
TEST(TranslationReply, FormsAreReadInOrder) {
  const struct {
    const char* body;
    const char* text;
  } cases[] = {
      {"{\"translatedText\":\"Bonjour\"}", "Bonjour"},
      {"{\"data\":{\"translations\":[{\"translatedText\":\"Hola\"}]}}", "Hola"},
      {"<span id=result_box><span class=\"hps\">Ciao</span> <span class=\"hps\">x</span></span>", "Ciao"},
      {"<SPAN class=hps>Guten</SPAN> <SPAN class=hps>Tag</SPAN> rest", "Guten Tag"},
      {"  Hallo Welt\n", "Hallo Welt"},
      {"{\"other\":1}", "{\"other\":1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslationFromReply(c.body), QString::fromUtf8(c.text)) << c.body;
}

// ResultFormBAll runs from the first opening tag to the last closing one and drops the tags
// between: the comma and space survive, while " after" lies beyond the end. The extra title
// attribute does not hinder the match. Text without spans gives no value rather than an empty
// string, so a caller can tell a form that does not fit from an empty translation.
TEST(TranslationReply, FormBAllKeepsTextBetweenSpansAndTheFirstOnlyTakesOne) {
  const QString two = QStringLiteral("<SPAN class=hps title=a>Guten</SPAN>, <SPAN class=hps>Tag</SPAN> after");
  EXPECT_EQ(ResultFormBAll(two), QStringLiteral("Guten, Tag"));
  EXPECT_EQ(ResultFormBFirst(two), QStringLiteral("Guten"));
  EXPECT_EQ(ResultFormA(QStringLiteral("<span class=\"hps\">Eins</span><span class=\"hps\">Zwei</span>")),
            QStringLiteral("Eins"));
  EXPECT_FALSE(ResultFormA(QStringLiteral("plain")).has_value());
  EXPECT_FALSE(ResultFormBAll(QStringLiteral("plain")).has_value());
  EXPECT_FALSE(ResultFormBFirst(QStringLiteral("plain")).has_value());
}

// The number stands on both sides of the item, so its end can be found even when the translation
// contains brackets. Each item brings its own space before and after, hence two spaces between the
// items and one at either end.
TEST(MarkedItems, RequestWrapsEachItemInItsNumber) {
  EXPECT_EQ(MarkedRequest({QStringLiteral("Hello"), QStringLiteral("world")}),
            QStringLiteral(" (1470 Hello 1470)  (1471 world 1471) "));
}

// Items are matched by number: in the second row item 1 has no markers and gets no value, yet
// items 2 and 3 still land in their places. The text is then fitted to the original: "the world "
// gives its trailing space to "le monde", the capital of "Save" turns "enregistrer" into
// "Enregistrer", and the quotes around "Sauver" are dropped along with their entities.
TEST(MarkedItems, ReplyIsCutAtTheMarkers) {
  const QStringList items = {QStringLiteral("Hello"), QStringLiteral("the world "), QStringLiteral("Save"),
                             QStringLiteral("ok")};
  const struct {
    const char* name;
    const char* reply;
    // nullopt marks an item whose markers were not found, which keeps it apart from an empty
    // translation.
    QList<std::optional<QString>> expected;
  } cases[] = {
      {"all kept", " (1470 Bonjour 1470)  (1471 le monde 1471)  (1472 enregistrer 1472)  (1473 d'accord 1473) ",
       {QStringLiteral("Bonjour"), QStringLiteral("le monde "), QStringLiteral("Enregistrer"), QStringLiteral("d'accord")}},
      {"second lost its markers", "(1470 Bonjour 1470) le monde (1472 &quot;Sauver&quot; 1472) (1473 oui 1473)",
       {QStringLiteral("Bonjour"), std::nullopt, QStringLiteral("Sauver"), QStringLiteral("oui")}},
      {"brackets inside a translation stay",
       "(1470 Bonjour (tous) 1470) (1471 le monde 1471) (1472 xyz 1472) (1473 oui 1473)",
       {QStringLiteral("Bonjour (tous)"), QStringLiteral("le monde "), QStringLiteral("Xyz"), QStringLiteral("oui")}},
      {"no parenthesis at all", "1470 Bonjour 1470", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    QStringList log;
    const auto result = SplitMarkedReply(QString::fromUtf8(c.reply), items, [&](const QString& line) { log << line; });
    // There is one entry per item, found or not; the indexing below needs that.
    ASSERT_EQ(result.size(), items.size()) << c.name;
    for (int i = 0; i < items.size(); ++i) EXPECT_EQ(result[i], c.expected[i]) << c.name << " item " << i;
    // The last row finds no item 0 and so has no such log line to check. Elsewhere the logged
    // length is that of the finished text: 7 for "Bonjour", 14 for "Bonjour (tous)".
    if (result[0]) {
      EXPECT_TRUE(log.value(0).startsWith(QStringLiteral("Item 0 translated: "))) << c.name;
      EXPECT_TRUE(log.contains(QStringLiteral("Translated text after stripping: %1 characters").arg(result[0]->size())))
          << c.name;
    }
    // The log may be mailed: it gives lengths, never the author's words.
    for (const QString& line : log) {
      for (const char* word : {"Bonjour", "monde", "Sauver", "oui"})
        EXPECT_FALSE(line.contains(QLatin1String(word))) << c.name << ": " << line.toStdString();
    }
  }
}

// A digit has no case, so "3 pages" leaves "trois pages" as it is; comparing the first character
// with its own upper-case form would take the 3 for a capital and give "Trois pages". The fragment
// " on the " passes on the spaces at both ends, which part it from its neighbours in the sentence.
TEST(MarkedItems, OnlyACapitalLetterAsksForACapital) {
  // "Choose Compile on the Project menu", split at its bold word and its link.
  const QStringList items = {QStringLiteral("Choose "), QStringLiteral("Compile"), QStringLiteral(" on the "),
                             QStringLiteral("Project"), QStringLiteral(" menu"), QStringLiteral("3 pages")};
  // The empty last argument leaves out the log callback, which the function has to accept.
  const auto result = SplitMarkedReply(
      QStringLiteral("(1470 choisissez 1470) (1471 compiler 1471) (1472 sur le 1472) (1473 projet 1473) "
                     "(1474 menu 1474) (1475 trois pages 1475)"),
      items, {});
  const QList<std::optional<QString>> expected = {QStringLiteral("Choisissez "), QStringLiteral("Compiler"),
                                                  QStringLiteral(" sur le "),    QStringLiteral("Projet"),
                                                  QStringLiteral(" menu"),       QStringLiteral("trois pages")};
  EXPECT_EQ(result, expected);
}

// The names repeat the enumerators' spelling, capital TO included. SpanishTOEnglish has to stay
// the last value, because kLanguagePairCount is checked to be one more than its number; a pair
// added after it needs a new count and a new check here.
TEST(LanguagePairs, NamesAndCodesInWireOrder) {
  EXPECT_EQ(LanguagePairName(TLanguagePair::EnglishTOChinese), QStringLiteral("EnglishTOChinese"));
  EXPECT_EQ(LanguagePairName(TLanguagePair::SpanishTOEnglish), QStringLiteral("SpanishTOEnglish"));
  EXPECT_EQ(static_cast<int>(TLanguagePair::SpanishTOEnglish), kLanguagePairCount - 1);
  const struct {
    TLanguagePair pair;
    const char* from;
    const char* to;
  } cases[] = {{TLanguagePair::EnglishTOFrench, "en", "fr"},
               {TLanguagePair::EnglishTOPortuguese, "en", "pt"},
               {TLanguagePair::FrenchTOGerman, "fr", "de"},
               {TLanguagePair::RussianTOEnglish, "ru", "en"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LanguagePairCodes(c.pair).first, QLatin1String(c.from)) << LanguagePairName(c.pair).toStdString();
    EXPECT_EQ(LanguagePairCodes(c.pair).second, QLatin1String(c.to)) << LanguagePairName(c.pair).toStdString();
  }
}

// Filipino and Tagalog share tl, so a code does not lead back to one name. Portuguese is pt-PT
// here, while LanguagePairCodes gives pt. NEPALI is looked up in capitals because the match is
// exact, and a miss gives an empty string.
TEST(TranslateLanguages, TableSortedNamesAndCodes) {
  EXPECT_EQ(TranslateLanguages().size(), 91);
  const QStringList names = SortedTranslateLanguageNames();
  ASSERT_EQ(names.size(), 91);
  EXPECT_EQ(names.first(), QStringLiteral("Afrikaans"));
  EXPECT_EQ(names.last(), QStringLiteral("Yiddish"));
  for (int i = 1; i < names.size(); ++i) EXPECT_LE(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << i;
  EXPECT_EQ(LanguageCodeOf(QStringLiteral("Filipino")), QStringLiteral("tl"));
  EXPECT_EQ(LanguageCodeOf(QStringLiteral("Tagalog")), QStringLiteral("tl"));
  EXPECT_EQ(LanguageCodeOf(QStringLiteral("Portuguese")), QStringLiteral("pt-PT"));
  EXPECT_EQ(LanguageCodeOf(QStringLiteral("NEPALI")), QStringLiteral("ne"));
  EXPECT_EQ(LanguageCodeOf(QStringLiteral("french")), QString()) << "names match exactly";
}

}  // namespace
}  // namespace zeruzi
