// spell_session.h
//
// A dialog check of one page editor: walks the words of its text items from
// the caret to the end of the document (table cells included), selects each
// word the checker does not accept and waits for the author's answer: ignore
// it once, ignore it everywhere, change it, change it everywhere, or add it to
// the user dictionary. Words given "Change All" are replaced without asking
// when they come again. Changes go through the editor's own insertion, so each
// is undoable and marks the page modified; a read-only editor is only read.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/richview/rvlinear.h"

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
}
namespace spell {
class TSpellChecker;
enum class TSpellProblem;
}

class TSpellSession {
 public:
  TSpellSession(rv::TCustomRichViewEdit& edit, spell::TSpellChecker& checker);

  // Selects the next misspelled word; false at the end of the document.
  bool FindNext();
  QString Word() const { return FWord; }
  // Why the word is shown: a misspelling, a word said twice, two capitals.
  spell::TSpellProblem Problem() const { return FProblem; }
  QStringList Suggestions(int max = 10) const;
  // The answers; each goes on to the next word with FindNext.
  void Ignore();
  void IgnoreAll();
  bool Change(const QString& replacement);
  bool ChangeAll(const QString& replacement);
  bool AddToDictionary();
  int ChangeCount() const { return FChanges; }
  // A word the checker accepts from now on (the live marks of it go).
  std::function<void(const QString& word)> OnWordAccepted;

 private:
  bool Replace(const QString& replacement);
  rv::TCustomRichViewEdit& FEdit;
  spell::TSpellChecker& FChecker;
  QString FWord;
  spell::TSpellProblem FProblem{};
  rv::TRVPosition FStart, FEnd;  // the selected word
  QHash<QString, QString> FChangeAll;
  int FChanges = 0;
};

}  // namespace zeruzi
