// paragraph_styles.h
//
// What the style commands do to an editor: a paragraph style made from the
// values of the paragraph forms and applied to the selected paragraphs as a
// new style of the editor's own table, the conversion between those values
// and the editor's paragraph style, and the test that a selection holds
// links (a text style applied over a link turns it into plain text), and a
// style box's choice applied to the selection.
#pragma once

#include "formatting/style_rows.h"
#include "platform/richview/rvstyle.h"

#include <QStringList>

#include <functional>

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
}

// The row's alignment (0 left, 1 centre, 2 right, 3 justify) in the editor's
// order, and back; another value counts as left.
rv::TRVAlignment EditorAlignment(int rowAlignment);
int RowAlignment(rv::TRVAlignment alignment);

// The form values of a paragraph style, and the style with those values
// written over it (everything the values do not hold is kept).
TParaStyleRow ParaRowFromStyle(const rv::TParaInfo& style);
void WriteParaRow(const TParaStyleRow& values, rv::TParaInfo& style);

// Appends style to the editor's paragraph styles, not standard, and applies
// it to the paragraphs of the selection (the caret's paragraph when none is
// selected). Returns the new style number, -1 when the editor refused.
int ApplyNewParagraphStyle(rv::TCustomRichViewEdit& edit, rv::TParaInfo style);

// True when the selection (of the innermost editor) holds a link: a text
// item in a jump style, at the top level or inside a table cell. False
// without a selection.
bool SelectionHoldsLinks(rv::TCustomRichViewEdit& edit);

// A style box's choice applied to the selection of edit (its innermost
// editor): the default text or paragraph style (0), or the editor's text or
// paragraph style named by the StyleID the box's caption stands for in
// styleNames ("StyleID=StyleName" lines). A text style laid over links runs
// only when linksAgreed says so. Returns the style number applied, -1 when
// nothing was (no such style in the editor, or the links kept).
int ApplyStyleBoxChoice(rv::TCustomRichViewEdit& edit, const QStringList& styleNames, const QString& caption,
                        TStyleKind kind, const std::function<bool()>& linksAgreed);

}  // namespace zeruzi
