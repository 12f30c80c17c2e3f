// questions.h
//
// Notices and confirmations the user may silence with "don't ask me again".
// A silenced question stays silenced for every later run and project: its key
// is stored in section "CheckBoxQuestions" of the program settings file.
#pragma once

#include <QString>

namespace zeruzi {

// Caption and text that begin "IDS_" are looked up. Returns 0 when the user
// pressed OK or the question is silenced (any non-zero stored value), 7 (No)
// otherwise. Only OK with the box ticked silences the question.
int ConfirmWithDontAskAgain(const QString& caption, const QString& text, const QString& questionKey);

}  // namespace zeruzi
