// spell.h
//
// The spelling checker: a Hunspell dictionary of the system, the author's own
// dictionary file (UTF-8, one word per line, kept in the settings folder and
// read again at every start), and the list of words ignored until the program
// ends. Also the word splitter that live spelling and the spelling dialog
// share, and where the dictionary of an interface language is found.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

struct Hunhandle;

namespace zeruzi::spell {

// What the checker looks at besides the dictionary; each is on unless the
// author's settings switch it off.
struct TSpellOptions {
  bool SkipInternetAddresses = true;  // www.example.org, http://…, name@host.org
  bool SkipAbbreviations = true;      // words in capitals: HTML, PDF
  bool ReportRepeatedWords = true;    // "the the"
  bool ReportDoubleCapitals = true;   // "THe"
};

enum class TSpellProblem { Misspelled, RepeatedWord, DoubleCapitals };

// A word of a text the checker reports: its span [Start, End) and why.
struct TSpellFinding {
  int Start = 0, End = 0;
  TSpellProblem Problem = TSpellProblem::Misspelled;
};

class TSpellChecker {
 public:
  TSpellOptions Options;
  TSpellChecker() = default;
  ~TSpellChecker();
  TSpellChecker(const TSpellChecker&) = delete;
  TSpellChecker& operator=(const TSpellChecker&) = delete;

  // Opens the dictionary and reads the user dictionary (a missing user file is
  // an empty list). False when the dictionary cannot be opened.
  bool Open(const QString& affPath, const QString& dicPath, const QString& userDictionary);
  bool IsOpen() const { return FHandle != nullptr; }
  // Accepted by the dictionary, the user dictionary or the ignore list. Words
  // without a letter (numbers, marks) are always acceptable.
  bool IsWordAcceptable(const QString& word) const;
  // At most max suggestions, the dictionary's best first.
  QStringList Suggest(const QString& word, int max = 10) const;
  // Appends the word to the user dictionary file and accepts it from now on.
  // False (and the word still accepted for this run) when the file cannot be written.
  bool AddToDictionary(const QString& word);
  void IgnoreAll(const QString& word);
  // The words of a text the checker reports, in order, under its options.
  std::vector<TSpellFinding> Findings(const QString& text) const;
  // Why a word alone is reported (a misspelling or capitals), nothing when it is not.
  std::optional<TSpellProblem> WordProblem(const QString& word) const;
  QString UserDictionary() const { return FUserDictionary; }

 private:
  QStringList RawSuggest(const QString& word) const;
  QByteArray Encode(const QString& word) const;
  QString Decode(const char* text) const;
  Hunhandle* FHandle = nullptr;
  bool FUtf8 = true;
  QString FUserDictionary;
  QSet<QString> FUserWords;
  QSet<QString> FIgnored;
  mutable QHash<QString, bool> FCache;
};

// The spans [start, end) of the words of a text: runs the Unicode word
// boundaries call words that hold at least one letter, outside the variable
// markers ("[$ProductName]" names a variable; it is no word to check).
std::vector<std::pair<int, int>> SplitWords(const QString& text);

// The Hunspell language code of an interface language ("English" -> "en_US"),
// empty for a language without one.
QString DictionaryForUiLanguage(const QString& uiLanguage);
// The folders searched for dictionaries and thesauri, in order (the
// environment variable ZERUZI_DICTIONARY_PATH, ':'-separated, comes first).
QStringList DictionaryFolders();
QStringList ThesaurusFolders();
// The .aff path of an installed dictionary of the language code (the .dic
// beside it), or empty when none is installed.
QString FindDictionary(const QString& code);

}  // namespace zeruzi::spell
