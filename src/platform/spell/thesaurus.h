// thesaurus.h
//
// The thesaurus over MyThes index and data files (th_<code>_v2.idx/.dat):
// each meaning of a word with its part of speech and its synonyms.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class MyThes;

namespace zeruzi::spell {

struct TThesaurusMeaning {
  QString Definition;     // "(adj)", "(noun)", … as the file gives it
  QStringList Synonyms;   // the words of this meaning, with the file's notes ("(antonym)", "(similar term)")
};

class TThesaurus {
 public:
  TThesaurus();
  ~TThesaurus();
  bool Open(const QString& idx, const QString& dat);
  bool IsOpen() const { return FThes != nullptr; }
  // The meanings of the word; it is looked up as given, then in lower case.
  QList<TThesaurusMeaning> Lookup(const QString& word) const;
  // A synonym without its note: the word to put in the text.
  static QString WordOf(const QString& synonym);
  // The index and data files for a language code ("en_US") in the folders
  // searched, and the names looked for when none is found.
  static bool FindFiles(const QString& code, QString& idx, QString& dat, QStringList& lookedFor);

 private:
  std::unique_ptr<MyThes> FThes;
  bool FUtf8 = true;
};

}  // namespace zeruzi::spell
