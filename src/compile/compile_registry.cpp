// compile_registry.cpp
//
// The registry of output compile routines and the shared "not available" text.
#include "compile/compile_registry.h"

#include "app/ui_texts.h"

namespace zeruzi {

// Add and Find both go through this, so " PDF " and "pdf" meet under one key.
QString NormalizedOutputWord(const QString& word) { return word.trimmed().toLower(); }

void TOutputRegistry::Add(TOutputEntry entry) {
  entry.word = NormalizedOutputWord(entry.word);
  for (TOutputEntry& existing : FEntries) {
    if (existing.word == entry.word) {
      // Replacing in place keeps the word's position in the list that Words returns.
      existing = std::move(entry);
      return;
    }
  }
  FEntries.push_back(std::move(entry));
}

// The pointer leads into the vector, so a later Add may leave it dangling; use it before
// registering more.
const TOutputEntry* TOutputRegistry::Find(const QString& word) const {
  const QString key = NormalizedOutputWord(word);
  for (const TOutputEntry& entry : FEntries) {
    // An entry without a routine is passed over, so Find gives null for it although Words still
    // lists it.
    if (entry.word == key && entry.compile) return &entry;
  }
  return nullptr;
}

QStringList TOutputRegistry::Words() const {
  QStringList words;
  for (const TOutputEntry& entry : FEntries) words << entry.word;
  return words;
}

QStringList KnownOutputWords() {
  return {QStringLiteral("winhelp"), QStringLiteral("htmlhelp"), QStringLiteral("website"), QStringLiteral("rtf"),
          QStringLiteral("pdf"),     QStringLiteral("pocketpc"), QStringLiteral("wxwidgets")};
}

QString OutputNotAvailableText(const QString& word) {
  // The fallback text uses the same %s mark, filled by plain text replacement.
  QString text = GetUITextOrDefault(QStringLiteral("IDS_OUTPUT_NOT_AVAILABLE"),
                                    QStringLiteral("The output \"%s\" is not available in this version of Zeruzi."));
  return text.replace(QStringLiteral("%s"), word);
}

}  // namespace zeruzi
