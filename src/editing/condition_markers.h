// condition_markers.h
//
// Where the caret stands in the conditional text of a page. Whether the
// Insert menu offers Begin IF or END IF is read from the document itself:
// the nearest condition marker before the selection decides, so undo, redo,
// typing and moving between pages can never leave the menu out of step with
// the page. A condition marker goes in at the start of the selection and
// leaves the selected text where it is.
#pragma once

namespace zeruzi {
namespace rv {
class TCustomRichViewEdit;
}

// The condition id of the IF marker that is the nearest condition marker
// before the start of the selection in edit's whole document (cells
// included); 0 when that marker is an END IF, or there is none.
int OpenConditionBefore(rv::TCustomRichViewEdit& edit);

// Puts the caret at the start of the selection and selects nothing, so an
// insertion that follows adds to the text instead of replacing it.
void CollapseSelectionToStart(rv::TCustomRichViewEdit& edit);

}  // namespace zeruzi
