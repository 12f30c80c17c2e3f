// document_checks.h
//
// Three whole-document helpers every part of the program shares, so a region
// counts as empty, loses its blank lines and takes a text file alike
// wherever it is handled: the empty test (no table, no embedded control or
// picture, no text item with text), removing the paragraphs that hold no
// text (in table cells too, never the last item), and loading a UTF-8 text
// file as plain text.
#pragma once

#include <QString>

namespace zeruzi {

namespace rv {
class TCustomRVData;
class TCustomRichView;
}  // namespace rv

// True when data holds no table, no embedded control or picture and no text
// item with text. An error counts as empty.
bool IsRVDocumentEmpty(const rv::TCustomRVData& data);
bool IsRVDocumentEmpty(const rv::TCustomRichView& editor);

// From the last item to the first: a text item that starts a paragraph and
// holds no text is deleted while more than one item is left; the cells of
// every table get the same, last cell first. The caller lays the document out.
void RemoveEmptyParagraphs(rv::TCustomRVData& data);

// Clears editor and adds the file's text, decoded from UTF-8 (a byte-order
// mark dropped), one paragraph a line in styleNo and paraNo. False, and the
// editor left as it was, when the file cannot be read. The caller formats.
bool LoadRvFromUTF8(rv::TCustomRichView& editor, const QString& file, int styleNo, int paraNo);

}  // namespace zeruzi
