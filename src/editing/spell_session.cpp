// spell_session.cpp
//
// One pass over the items from the caret: the items before it are skipped by
// position, each text item is split into words once, and only a misspelled
// word moves the selection, so a page without mistakes costs one walk and one
// cached lookup per word.
#include "editing/spell_session.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/spell/spell.h"

namespace zeruzi {

TSpellSession::TSpellSession(rv::TCustomRichViewEdit& edit, spell::TSpellChecker& checker)
    : FEdit(edit), FChecker(checker) {}

bool TSpellSession::FindNext() {
  for (;;) {
    const rv::TRVPosition from = FEdit.CaretPosition();
    bool reached = from.Data == nullptr, found = false;
    FWord.clear();
    FEdit.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      const bool here = d == from.Data && i == from.ItemNo;
      if (here) reached = true;
      if (!reached) return true;
      const rv::TCustomRVItemInfo* item = d->GetItem(i);
      if (!item->IsText()) return true;
      const QString& text = static_cast<const rv::TRVTextItemInfo*>(item)->Text;
      for (const spell::TSpellFinding& finding : FChecker.Findings(text)) {
        const int start = finding.Start, end = finding.End;
        if (here && start < from.Offset) continue;
        const QString word = text.mid(start, end - start);
        FWord = word;
        FProblem = finding.Problem;
        FStart = {d, i, start};
        FEnd = {d, i, end};
        found = true;
        return false;
      }
      return true;
    });
    if (!found) return false;
    FEdit.SetCaretPosition(FStart, FEnd);
    auto it = FChangeAll.constFind(FWord);
    if (it == FChangeAll.constEnd() || FEdit.ReadOnly) return true;
    if (!Replace(*it)) return true;  // a protected word is shown instead
  }
}

QStringList TSpellSession::Suggestions(int max) const {
  if (FWord.isEmpty()) return {};
  // A word said twice has no other spelling; "THe" is "The".
  if (FProblem == spell::TSpellProblem::RepeatedWord) return {};
  if (FProblem == spell::TSpellProblem::DoubleCapitals) return {FWord.left(1) + FWord.mid(1).toLower()};
  return FChecker.Suggest(FWord, max);
}

void TSpellSession::Ignore() {
  if (FStart.Data) FEdit.SetCaretPosition(FEnd, FEnd);
}

void TSpellSession::IgnoreAll() {
  FChecker.IgnoreAll(FWord);
  if (OnWordAccepted) OnWordAccepted(FWord);
  Ignore();
}

bool TSpellSession::Replace(const QString& replacement) {
  if (FEdit.ReadOnly || !FStart.Data) return false;
  FEdit.SetCaretPosition(FStart, FEnd);
  if (!FEdit.InsertText(replacement)) return false;
  ++FChanges;
  return true;
}

bool TSpellSession::Change(const QString& replacement) {
  if (replacement == FWord) {
    Ignore();
    return true;
  }
  if (Replace(replacement)) return true;
  Ignore();
  return false;
}

bool TSpellSession::ChangeAll(const QString& replacement) {
  if (replacement != FWord) FChangeAll.insert(FWord, replacement);
  return Change(replacement);
}

bool TSpellSession::AddToDictionary() {
  const bool written = FChecker.AddToDictionary(FWord);
  if (OnWordAccepted) OnWordAccepted(FWord);
  Ignore();
  return written;
}

}  // namespace zeruzi
