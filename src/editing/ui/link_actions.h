// link_actions.h
//
// The link commands on an editor: the insert-hyperlink action run with
// EditLink as its form, and Delete Link. They need the rich-text actions,
// which live with the editor widgets.
#pragma once

#include "editing/link_commands.h"

namespace zeruzi {

// The whole command: refuses with IDS_MSG_SELECT_TEXT_FOR_LINK when no text
// is selected and the caret is in no link; otherwise runs the insert-hyperlink
// action on the innermost editor. True when the document changed.
bool InsertOrEditLink(TLinkCommandContext& context, rv::TCustomRichViewEdit& editor);

// Turns the link item at the caret into plain text (one item; its row stays).
// False, after IDS_MSG_NO_LINK_HERE, when the caret is in no link.
bool DeleteCurrentLink(rv::TCustomRichViewEdit& editor);

// Links the selected text to the anchor name of the page itself: a new
// "T" row from and to the current page with the anchor as Bookmark and popup
// width 400, its id on every item of the text. False when nothing is selected.
bool LinkSelectionToAnchor(TLinkCommandContext& context, rv::TCustomRichViewEdit& editor, const QString& anchorName);

}  // namespace zeruzi
