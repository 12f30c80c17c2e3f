// delete_all_links.h
//
// When a topic or popup is deleted, the links that point to it go: every
// Links row whose target is its context string is deleted, and in the page
// that holds a topic or popup link the link text stays as plain text. The
// pages are changed in a hidden editor, never in the page editors, and each
// is loaded and stored once per row that points from it.
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

namespace rv {
class TCustomRVData;
class TRVStyle;
}  // namespace rv

class Tdm;

// Returns the number of rows deleted, also when an error ends the work part
// way (the rows handled before it stay deleted, their pages stored). Rows of
// other types, and rows whose linking page no longer exists, are deleted
// without touching a page. processMessages (may be empty) runs before each row.
int DeleteAllLinks(Tdm& dm, const QString& contextString, const std::function<void()>& processMessages = {});

// Turns every link item of data (table cells included) whose tag is linkId
// into plain text: tag cleared, a style without jump, colour black, no
// underline. Returns the items changed.
int RemoveLinkFromData(rv::TCustomRVData& data, int linkId);

// The style link text becomes as plain text: a copy of the link style without
// jump and underline, coloured black; an equal style of the table is reused.
int PlainTextStyle(rv::TRVStyle& style, int linkStyleNo);

}  // namespace zeruzi
