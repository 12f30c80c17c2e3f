// tag_replace.h
//
// Replacing text inside the tag lines of the tag panels embedded in a page
// body. A line that holds the find text (matching case) counts once and has
// every occurrence, in any letter case, replaced. While walking the page the
// routine also widens tables wider than the printable page to full width,
// but only when a PDF page width is known: without one a stored table is
// never rewritten.
#pragma once

#include <QString>

namespace zeruzi {

namespace rv {
class TCustomRVData;
}

struct TTagReplaceResult {
  int LinesChanged = 0;   // the count the dialog reports
  bool TablesWidened = false;
  bool Truncated = false; // more than 3000 controls in one document: the rest were not examined
};

// pdfPageWidth 0 means unknown. Cells are walked too, each with its own control limit.
TTagReplaceResult ReplaceWithinTags(rv::TCustomRVData& data, const QString& findText, const QString& replaceWith,
                                    int pdfPageWidth = 0);

}  // namespace zeruzi
