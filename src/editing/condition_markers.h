// condition_markers.h
//
// Where a condition marker goes in a page: at the start of the selection,
// leaving the selected text where it is.
#pragma once

namespace zeruzi {
namespace rv {
class TCustomRichViewEdit;
}

// Puts the caret at the start of the selection and selects nothing, so an
// insertion that follows adds to the text instead of replacing it.
void CollapseSelectionToStart(rv::TCustomRichViewEdit& edit);

}  // namespace zeruzi
