// document_page_layout.h
//
// How each page of a printable document begins and ends, as Documentation
// Options and the compile dialog set it up: where a new sheet starts
// (headings, topics, the first topic after a heading, a page's own "do not
// start this topic on a new page"), the title line of a heading or a topic in
// its own font, colour, style and alignment with the horizontal line and the
// empty lines after it, the page's non-scrolling region in place of the
// title, and the text, line and empty lines after each page's text. Shared by
// the PDF, the Word RTF document and the printout, which all print the same
// prepared body.
#pragma once

#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"

#include <QString>

namespace zeruzi {

namespace rv {
class TCustomRichView;
class TRichViewEdit;
}  // namespace rv

struct TDocumentOptions;
struct TDocumentTitleStyle;

// Decides, page after page in contents order, which page starts a new sheet.
class TDocumentPageBreaks {
 public:
  explicit TDocumentPageBreaks(const TDocumentOptions& options);
  // heading: a heading page (else a topic); first: the first page of the body,
  // which starts its sheet anyway; keepOnSheet: the page asks not to start a
  // new one. Headings and topics break when their box is ticked; the first
  // topic after a heading stays on the heading's sheet unless "First Topic
  // after Heading starts on new page" is ticked too.
  bool StartsNewSheet(bool heading, bool first, bool keepOnSheet);

 private:
  bool FHeadings, FTopics, FFirstTopicAfterHeading;
  bool FLastWasHeading = false;
};

// The text and paragraph style numbers of the title lines in a style set.
struct TDocumentTitleStyles {
  int headingText = 0, headingPara = 0;
  int topicText = 0, topicPara = 0;
};
// Adds the heading and topic title text styles of options (marked Unicode)
// and paragraph styles of their alignment to style.
TDocumentTitleStyles AddDocumentTitleStyles(rv::TRVStyle& style, const TDocumentOptions& options);

// The first paragraph style of style with alignment (0 left, 1 centred,
// 2 right; any other value left) and no other formatting; added when none.
int AlignedParagraph(rv::TRVStyle& style, int alignment);

// Appends a title line to data: text (empty for a title printed without its
// words) as a paragraph, a horizontal line under it when the style asks, and
// its empty lines.
void AddDocumentTitleLine(rv::TCustomRVData& data, int textStyle, int paraStyle, const QString& text,
                          const TDocumentTitleStyle& title);
// Appends what follows a title: the horizontal line when the style asks,
// and its empty lines. Also after a non-scrolling region in a title's place.
void AddDocumentTitleEnd(rv::TCustomRVData& data, const TDocumentTitleStyle& title);

// Appends what follows each page's text: an empty line and the text after the
// help text in its alignment, a horizontal line, the empty lines.
void AddAfterHelpText(rv::TCustomRVData& data, rv::TRVStyle& style, const TDocumentOptions& options);

// Appends a page's prepared non-scrolling region to the end of into, its
// white text in color (a Windows colour value). False, and nothing added,
// when the region holds nothing to print.
bool AddNonscrollRegion(rv::TCustomRichView& into, rv::TRichViewEdit& region, int color);

// Marks item as the start of a page of the document: its checkpoint (the
// first item keeps an author's own one: an empty paragraph before it takes
// the mark) and the page break when the page starts a new sheet. Returns the
// index of the item that carries the mark.
int MarkDocumentPageStart(rv::TCustomRVData& data, int item, const QString& checkpoint, bool newSheet);

}  // namespace zeruzi
