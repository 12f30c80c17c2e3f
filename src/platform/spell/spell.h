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

#include <utility>
#include <vector>

struct Hunhandle;

namespace zeruzi::spell {

class TSpellChecker {
 public:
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
