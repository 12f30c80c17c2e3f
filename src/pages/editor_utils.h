// editor_utils.h
//
// Small operations on an editor or a document that many commands share:
// selecting whole paragraphs, replacing text throughout a document (with the
// caret, or straight in the data), writing a document as UTF-8 text, moving
// the caret to either end, converting a page to Unicode text styles, and
// finding a bookmark button. Searches compare Unicode text as it stands.
#pragma once

#include "platform/richview/richviewedit.h"

#include <QString>

namespace zeruzi {

void SelectWholeParagraphs(rv::TCustomRichViewEdit* editor);
// Selects the link at the caret (the run of link text around it, within its
// paragraph and cell) and returns its text; empty when the caret is in no link.
QString SelectCurrentLink(rv::TCustomRichViewEdit* editor);
// Case-insensitive, inside words, from the start. Returns the number of
// replacements made, also when the loop stops for lack of progress.
int ReplaceAllRv2(rv::TCustomRichViewEdit* editor, const QString& search, const QString& replacement);
// Case-sensitive, in every text item including table cells, no caret. The
// search resumes after each inserted text, so a replacement that contains
// the search text is not replaced again.
int ReplaceTextInRVData(rv::TCustomRVData& data, const QString& search, const QString& replacement);
// The whole document as text (lines of 80 for drawn lines), UTF-8 with its mark.
bool SaveRvToUTF8(rv::TCustomRichViewEdit* editor, const QString& fileName);
void MoveCursorToBOF(rv::TCustomRichViewEdit* editor);
void MoveCursorToEOF(rv::TCustomRichViewEdit* editor);
void ConvertDataToUnicode(rv::TCustomRVData& data, rv::TRVStyle& style);
void ConvertEditorToUnicode(rv::TCustomRichViewEdit* editor);
// Whether the page in the editor counts as Unicode for the status bar: one of
// its first `items` items carries a Unicode text style. Pictures, markers and
// other items without a text style are passed over, so with items 0 the
// first item that has a text style decides.
bool PageUsesUnicodeStyle(const rv::TCustomRichView& editor, int items = 0);
// Puts the caret in front of the bookmark button (TRzToolButton) whose hint is name.
void GoToBookmarkControl(rv::TCustomRichViewEdit* editor, const QString& name);

}  // namespace zeruzi
