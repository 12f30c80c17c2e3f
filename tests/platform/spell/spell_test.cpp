// spell_test.cpp
//
// The checker against the installed en_US Hunspell dictionary: a misspelling
// is refused with at most ten suggestions, the user dictionary survives a new
// checker (as it would a restart) and is plain UTF-8, Ignore All lasts only as
// long as the checker; the word splitter; the thesaurus against the installed
// MyThes files, and the file names it reports when none is installed.
#include "platform/spell/spell.h"
#include "platform/spell/thesaurus.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi::spell {
namespace {

// Every test gets a fresh fixture and so a fresh temporary directory, which is removed with it. No
// added word can leak into another test or into a real user dictionary.
struct SpellTest : ::testing::Test {
  QTemporaryDir tmp;
  QString userFile;
  QString aff, dic;
  void SetUp() override {
    // The settings folder is not created here; adding the first word has to bring it into being.
    userFile = tmp.filePath(QStringLiteral("settings/UserDictionary.dic"));
    aff = FindDictionary(DictionaryForUiLanguage(QStringLiteral("English")));
    ASSERT_FALSE(aff.isEmpty()) << "en_US is installed by scripts/install-deps";
    // Cuts the four characters of ".aff" and puts ".dic" in their place: the word list lies beside
    // the affix file under the same name.
    dic = aff.left(aff.size() - 4) + QStringLiteral(".dic");
  }
  // Each call gives a separate checker on the same three files. EXPECT is used because a gtest
  // ASSERT returns without a value and does not compile in a function that returns one.
  std::unique_ptr<TSpellChecker> NewChecker() {
    auto checker = std::make_unique<TSpellChecker>();
    EXPECT_TRUE(checker->Open(aff, dic, userFile));
    return checker;
  }
};

TEST_F(SpellTest, MisspellingIsRefusedWithAtMostTenSuggestions) {
  auto checker = NewChecker();
  // Both the straight and the curly apostrophe must pass in "don't", and so must tokens with no
  // letter in them, such as 1998 and the dashes.
  const struct {
    const char* word;
    bool acceptable;
  } cases[] = {{"teh", false},      {"the", true},   {"don't", true}, {"don\u2019t", true},
               {"Recieve", false},  {"1998", true},  {"--", true},    {"Wednesday", true}};
  for (const auto& c : cases)
    EXPECT_EQ(checker->IsWordAcceptable(QString::fromUtf8(c.word)), c.acceptable) << c.word;
  const QStringList suggestions = checker->Suggest(QStringLiteral("teh"));
  EXPECT_FALSE(suggestions.isEmpty());
  EXPECT_LE(suggestions.size(), 10);
  EXPECT_TRUE(suggestions.contains(QStringLiteral("the"))) << suggestions.join(u',').toStdString();
  // The second argument lowers the limit for this one call.
  EXPECT_LE(checker->Suggest(QStringLiteral("a"), 3).size(), 3);
  // At the start of a sentence the lower-case mistake's suggestions come first, capitalised.
  const QStringList capitalised = checker->Suggest(QStringLiteral("Teh"));
  EXPECT_LE(capitalised.size(), 10);
  EXPECT_TRUE(capitalised.contains(QStringLiteral("The"))) << capitalised.join(u',').toStdString();
}

// The words of a text the checker reports under its options, each one
// switched off in turn.
TEST_F(SpellTest, FindingsFollowTheCheckersOptions) {
  auto checker = NewChecker();
  // The text holds one bait for each rule: addresses with misspelled names, a doubled "the", an
  // abbreviation, a word with two capitals and a plain mistake.
  const QString text = QStringLiteral("Visit www.exampel.org, http://zorblax.net/a or me@qwrtz.org: the the NASA THe teh.");
  // Turns each finding into the word and its reason, such as "teh misspelled". End is the offset
  // just past the word, so End - Start is its length. The checker's options are read anew at every
  // call.
  const auto found = [&] {
    QStringList words;
    for (const TSpellFinding& f : checker->Findings(text)) {
      const char* why = f.Problem == TSpellProblem::RepeatedWord     ? "repeated"
                        : f.Problem == TSpellProblem::DoubleCapitals ? "capitals"
                                                                     : "misspelled";
      words << text.mid(f.Start, f.End - f.Start) + u' ' + QLatin1String(why);
    }
    return words;
  };
  // With the default options the addresses and NASA are passed over, and the findings come in the
  // order of the text.
  EXPECT_EQ(found(), (QStringList{QStringLiteral("the repeated"), QStringLiteral("THe capitals"),
                                  QStringLiteral("teh misspelled")}));
  checker->Options.ReportDoubleCapitals = false;
  // Without the capitals rule "THe" is not let through; it falls to the spelling check and is
  // reported for another reason.
  EXPECT_TRUE(found().contains(QStringLiteral("THe misspelled"))) << found().join(u'|').toStdString();
  checker->Options.ReportRepeatedWords = false;
  EXPECT_FALSE(found().contains(QStringLiteral("the repeated")));
  checker->Options.SkipInternetAddresses = false;
  // Once addresses are no longer skipped, their parts are checked as ordinary words.
  EXPECT_TRUE(found().contains(QStringLiteral("exampel misspelled"))) << found().join(u'|').toStdString();
  EXPECT_TRUE(found().contains(QStringLiteral("zorblax misspelled"))) << found().join(u'|').toStdString();
  checker->Options.SkipAbbreviations = false;
  // Back to the defaults, which turns the capitals rule on again for the next check.
  checker->Options = TSpellOptions{};
  // A word the author added is no mistake of capitals.
  checker->IgnoreAll(QStringLiteral("THe"));
  EXPECT_FALSE(found().contains(QStringLiteral("THe capitals")));
  // "FTPX" is no word of the dictionary: only the abbreviation rule lets it pass.
  EXPECT_TRUE(checker->Findings(QStringLiteral("FTPX")).empty());
  checker->Options.SkipAbbreviations = false;
  EXPECT_EQ(checker->Findings(QStringLiteral("FTPX")).size(), 1u);
}

TEST_F(SpellTest, AddedWordsSurviveANewCheckerIgnoredWordsDoNot) {
  {
    // The first checker ends with this block, so whatever the second one knows of the added words
    // must come from the file.
    auto checker = NewChecker();
    EXPECT_FALSE(checker->IsWordAcceptable(QStringLiteral("Zeruzi")));
    EXPECT_TRUE(checker->AddToDictionary(QStringLiteral("Zeruzi")));
    EXPECT_TRUE(checker->AddToDictionary(QStringLiteral("Ångström-ish")));
    checker->IgnoreAll(QStringLiteral("qwzx"));
    EXPECT_TRUE(checker->IsWordAcceptable(QStringLiteral("Zeruzi")));
    EXPECT_TRUE(checker->IsWordAcceptable(QStringLiteral("qwzx")));
  }
  QFile file(userFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Reads one word per line as UTF-8; empty parts are dropped, so a newline at the end adds no
  // entry.
  QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  // Sorted because the order in the file does not matter here. The exact comparison also shows
  // that the ignored word was not written.
  lines.sort();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Zeruzi"), QStringLiteral("Ångström-ish")}));
  auto again = NewChecker();
  EXPECT_TRUE(again->IsWordAcceptable(QStringLiteral("Zeruzi")));
  EXPECT_FALSE(again->IsWordAcceptable(QStringLiteral("qwzx")));
}

TEST_F(SpellTest, AnUnwritableUserDictionaryIsReported) {
  // A plain file takes the name the folder would need, so no folder can be made there. Unlike
  // missing write permission, this also stops a test that runs as root.
  QFile blocker(tmp.filePath(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TSpellChecker checker;
  // Opening succeeds although the user dictionary does not exist; the trouble shows only when a
  // word is to be saved.
  ASSERT_TRUE(checker.Open(aff, dic, tmp.filePath(QStringLiteral("blocked/UserDictionary.dic"))));
  EXPECT_FALSE(checker.AddToDictionary(QStringLiteral("Zeruzi")));
  EXPECT_TRUE(checker.IsWordAcceptable(QStringLiteral("Zeruzi")));  // still accepted for this run
}

// A language without a dictionary gives an empty name, and FindDictionary answers that with an
// empty path, so the two calls can be chained without a check in between.
TEST_F(SpellTest, NoDictionaryForALanguageWithoutOne) {
  EXPECT_EQ(DictionaryForUiLanguage(QStringLiteral("Japanese")), QString());
  EXPECT_EQ(FindDictionary(QString()), QString());
  EXPECT_EQ(FindDictionary(QStringLiteral("xx_XX")), QString());
  TSpellChecker closed;
  // With files that do not exist, Open reports failure and the checker stays closed.
  EXPECT_FALSE(closed.Open(tmp.filePath(QStringLiteral("none.aff")), tmp.filePath(QStringLiteral("none.dic")), {}));
  EXPECT_FALSE(closed.IsOpen());
}

// A token counts as a word only if it holds a letter: "x2" does, "42" and "1998" do not. An
// apostrophe inside a word keeps it whole, while a hyphen parts "über-all" in two.
TEST(SplitWordsTest, WordsHoldALetter) {
  const struct {
    const char* text;
    std::vector<const char*> words;
  } cases[] = {
      {"Teh cat, don't 42 x2!", {"Teh", "cat", "don't", "x2"}},
      {"", {}},
      {"-- 1998 ...", {}},
      {"Größe über-all", {"Größe", "über", "all"}},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    std::vector<std::string> got;
    // The offsets count QString units, so the piece is cut out before it is turned into UTF-8,
    // where ß and ü take two bytes each.
    for (const auto& [start, end] : SplitWords(text)) got.push_back(text.mid(start, end - start).toStdString());
    // Converted to std::string so that the comparison is by content; const char* would compare
    // addresses.
    std::vector<std::string> want(c.words.begin(), c.words.end());
    EXPECT_EQ(got, want) << c.text;
  }
}

TEST(ThesaurusTest, SynonymsOfBig) {
  QString idx, dat;
  QStringList lookedFor;
  ASSERT_TRUE(TThesaurus::FindFiles(QStringLiteral("en_US"), idx, dat, lookedFor)) << "mythes-en-us is installed";
  TThesaurus thesaurus;
  ASSERT_TRUE(thesaurus.Open(idx, dat));
  // Looked up with a capital, so the test also shows that case does not keep the entry from being
  // found.
  const QList<TThesaurusMeaning> meanings = thesaurus.Lookup(QStringLiteral("Big"));
  ASSERT_FALSE(meanings.isEmpty());
  QStringList all;
  for (const TThesaurusMeaning& m : meanings) {
    EXPECT_TRUE(m.Definition.startsWith(u'(')) << m.Definition.toStdString();
    // Gathers the synonyms of all meanings, since the checks below do not care which meaning a
    // word belongs to.
    all << m.Synonyms;
  }
  EXPECT_TRUE(all.contains(QStringLiteral("large"))) << all.join(u',').toStdString();
  // The word itself is not offered as its own synonym.
  EXPECT_FALSE(all.contains(QStringLiteral("big")));
  EXPECT_TRUE(thesaurus.Lookup(QStringLiteral("qwzxv")).isEmpty());
  // Notes of the file stay with the synonym; the word put in the text goes without.
  EXPECT_TRUE(all.contains(QStringLiteral("small (antonym)"))) << all.join(u',').toStdString();
  EXPECT_EQ(TThesaurus::WordOf(QStringLiteral("small (antonym)")), QStringLiteral("small"));
  EXPECT_EQ(TThesaurus::WordOf(QStringLiteral("heavy")), QStringLiteral("heavy"));
}

// lookedFor is filled even when the search fails, so a message can name the paths that were tried;
// idx stays empty.
TEST(ThesaurusTest, AMissingThesaurusNamesTheFilesLookedFor) {
  QString idx, dat;
  QStringList lookedFor;
  EXPECT_FALSE(TThesaurus::FindFiles(QStringLiteral("xx_XX"), idx, dat, lookedFor));
  EXPECT_TRUE(lookedFor.contains(QStringLiteral("/usr/share/mythes/th_xx_XX_v2.idx")))
      << lookedFor.join(u',').toStdString();
  EXPECT_TRUE(idx.isEmpty());
}

}  // namespace
}  // namespace zeruzi::spell
