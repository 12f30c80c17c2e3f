// document_contents.h
//
// What the contents page and the keyword index of a printable document show,
// decided once for the PDF, the Word RTF document and the printout: one
// contents line per page of the body (indented by its level, its title with
// the page placeholders and variables replaced, in the heading or the topic
// look), and the index lines of the keyword tree in alphabetical order,
// sub-keywords under their keyword, grouped under letter headings when the
// options ask for them, each with the body entries its pages are. Where the lines go,
// their fonts and how page numbers are written is each writer's business.
#pragma once

#include <QFont>
#include <QString>

#include <vector>

namespace zeruzi {

class Tdm;
class TCompileSession;
class TDocumentBody;
struct TDocumentKind;
struct TDocumentOptions;
struct TDocumentTextStyle;

struct TDocumentContentsLine {
  int entry = -1;        // the body entry of the page
  QString text;          // indentation and title
  bool heading = false;  // a heading's look, else a topic's
};

enum class TDocumentIndexLineKind {
  LetterHeading,  // "- A -"
  Gap,            // the empty line before each letter group but the first
  Keyword,
};

struct TDocumentIndexLine {
  TDocumentIndexLineKind kind = TDocumentIndexLineKind::Keyword;
  QString text;              // indentation and keyword, or the letter heading
  std::vector<int> entries;  // the body entries of the keyword's pages, in page order
};

struct TDocumentContents {
  // The index title with its placeholders and variables replaced; the
  // contents title is shown as typed.
  QString indexTitle;
  std::vector<TDocumentContentsLine> lines;
  std::vector<TDocumentIndexLine> index;
  // The PDF bookmarks: the contents title and each entry's title, with their
  // page placeholders replaced; an empty one gets no bookmark (a merged help
  // file's entry, a page without a title).
  QString contentsBookmark;
  std::vector<QString> bookmarkTitles;
};

// One level of indentation of contents and index lines.
extern const QString kDocumentIndent;

// Fills body.Contents from the body's entries and the project's keyword tree
// for the output kind. The PDF lists a keyword unless every page it has is
// left out of the PDF (a keyword without pages stands alone); Word RTF and
// the printout list keywords with a page in the document. A keyword whose
// sub-keywords are listed is listed above them in every output.
// False when the session's cancel flag was set.
bool BuildDocumentContents(Tdm& module, TCompileSession* session, const TDocumentKind& kind,
                           const TDocumentOptions& options, TDocumentBody& body);

// The letter a keyword is grouped under: its first character, a to z as capitals.
QString IndexLetter(const QString& keyword);

// A style as a font for drawing at pixelsPerPoint.
QFont DocumentFont(const TDocumentTextStyle& style, double pixelsPerPoint);

}  // namespace zeruzi
