// expandable_paragraph.h
//
// An expandable paragraph made from the selected text of a page: the text
// becomes the link (type "X") that shows and hides the block, and a begin
// and an end marker enclose a placeholder paragraph for the block's content.
// The Links row, the link style, the tag and the markers are made as one
// step: when any part fails, the row is removed again and the document is
// as it was.
#pragma once

#include <QString>

#include <memory>

namespace zeruzi {

class Tdm;
class TExpandablePara;

namespace rv {
class TCustomRichViewEdit;
}

struct TExpandableParagraphRequest {
  QString LinkFromCS;          // the page's (or popup's) context string
  QString HiddenImage, VisibleImage;
  bool StartsHidden = true;
  QString BeginHint, EndHint;  // the UI texts of the two marker words
  QString BeginCaption, EndCaption;  // without the "#" + number
  QString Placeholder;         // the text of the new block
};

// Why a selection cannot become the link text: "" when it can; else the key
// of the information (nothing selected, or more than one paragraph).
QString RefuseExpandableSelection(const QString& selectedText);

// The marker as inserted: begin or end, numbered linkId.
std::unique_ptr<TExpandablePara> MakeExpandableMarker(int linkId, bool begin, const QString& hint, const QString& caption);

// The new paragraph's LinkID; 0 after a failure, which leaves no row and the
// document unchanged.
int MakeExpandableParagraph(Tdm& dm, rv::TCustomRichViewEdit& edit, const TExpandableParagraphRequest& request);

}  // namespace zeruzi
