// compile_registry.h
//
// The outputs a compile can run, keyed by the word that names them in compile
// settings files ("winhelp", "htmlhelp", "wxwidgets", "website", "rtf", "pdf",
// "pocketpc"). Each output folder offers one registration function that adds
// its compile routine; start-up calls them in one explicit list, and tests
// build a registry holding only stubs. Neither the compile dialog nor the
// command-line run names an output's classes: both ask this registry, and a
// word nothing registered gives a clear "not available" result instead of a
// crash.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zeruzi {

class TCompileSession;

// What one compile routine reports.
struct TCompileResult {
  bool ok = false;
  QString outputFile;  // the main file it wrote ("" when none)
  QString message;     // why it failed, for the log and the command line
};

using TCompileRoutine = std::function<TCompileResult(TCompileSession& session)>;

struct TOutputEntry {
  QString word;  // lower case
  TCompileRoutine compile;
};

class TOutputRegistry {
 public:
  // A second entry with the same word replaces the first.
  void Add(TOutputEntry entry);
  // The entry of word (compared in lower case), or null.
  const TOutputEntry* Find(const QString& word) const;
  bool Contains(const QString& word) const { return Find(word) != nullptr; }
  QStringList Words() const;

 private:
  std::vector<TOutputEntry> FEntries;
};

// The words of every output the compile dialog knows, in the order of its
// output buttons.
QStringList KnownOutputWords();
// Lower case and trimmed, as settings files and the dispatcher compare words.
QString NormalizedOutputWord(const QString& word);
// The text that says an output is not available, in the UI language.
QString OutputNotAvailableText(const QString& word);

}  // namespace zeruzi
