// print_preparation.h
//
// A page made ready for paper, as documents and the printed page show it:
// condition markers go, with the text of the conditions not in use; the
// buttons, control panels and expandable-paragraph controls, which only work
// on screen, go too. What is wider than the paper is fitted to it.
#pragma once

#include <QSet>

namespace zeruzi {

class Tdm;
namespace rv {
class TCustomRVData;
}

// The ids of the conditions whose text is left out.
QSet<int> ConditionsNotInUse(Tdm& module);
// Condition markers never print; the text between the markers of a condition
// not in use goes with them. A begin marker without its end keeps its text.
void RemoveConditions(rv::TCustomRVData& data, const QSet<int>& notInUse);
// Buttons, control panels and expandable-paragraph controls removed.
void RemoveScreenControls(rv::TCustomRVData& data);
// Both of the above, then the items joined up again.
void PreparePageForPrinting(Tdm& module, rv::TCustomRVData& data);
// Pictures wider than maxWidth (pixels) shrink to it, keeping their shape;
// a table asking for more than maxWidth takes the whole of it instead, its
// cells' widths shrunk in proportion so the columns keep their shares.
void FitToPrintWidth(rv::TCustomRVData& data, int maxWidth);

}  // namespace zeruzi
