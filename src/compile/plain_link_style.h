// plain_link_style.h
//
// The look a link takes when an output writes it as plain text (a link whose
// page is gone, a popup where the output has none): the link's own text
// style without the jump, the underline and the link colours, shared with any
// text style of the document that already looks so.
#pragma once

#include <map>

#include "platform/richview/rvstyle.h"

namespace zeruzi {

// The text style a link of style linkStyleNo is drawn in as plain text;
// made once per link style and remembered in made.
int PlainLinkTextStyle(rv::TRVStyle& style, int linkStyleNo, std::map<int, int>& made);

}  // namespace zeruzi
