// document_body.h
//
// The body of a printable document: every page of the contents tree that the
// output includes, in contents order, each under its title line or its
// non-scrolling region and followed by the text after the help text, joined
// into one rich-text document with the page breaks the options ask for
// (document_page_layout.h). Each page's first item carries a checkpoint
// "p<page id>" (a bookmark in the Word RTF file).
// The entries remember where each title stands in the body, so the writers
// can find the output page of every contents line, bookmark and keyword.
// The same body serves the PDF and the Word RTF document; what differs
// between them is a TDocumentKind.
#pragma once

#include "compile/referenced_projects.h"
#include "output/document/document_contents.h"
#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zeruzi {

class Tdm;
class TCompileSession;
struct TDocumentOptions;

// What differs between the document outputs, as data.
struct TDocumentKind {
  QString word;           // the compile word: "pdf", "rtf"
  QString excludeColumn;  // the Topics flag that leaves a page out
  QString extension;      // ".pdf", ".rtf"
};
const TDocumentKind& PdfDocumentKind();
const TDocumentKind& RtfDocumentKind();
// The printout: the documentation output with "Printable document" chosen.
const TDocumentKind& PrintableDocumentKind();

// The documents of the Documentation row that join a printable document.
enum class TDocumentSection { FrontCover, Foreword, Appendix, BackCover, Header, Footer };

struct TDocumentEntry {
  int pageId = 0;
  int level = 0;          // 0 at the top of the contents
  QString number;         // "1", "1.2", ...
  QString title;
  int bodyItem = -1;      // the page's first item in the body document: its title
};

// Where a link of the body leads: an entry of the document, or an address.
struct TDocumentLink {
  int entry = -1;
  QString url;
};

class TDocumentBody {
 public:
  TDocumentBody();
  rv::TRVStyle Style;
  rv::TRichView View;
  std::vector<TDocumentEntry> Entries;
  QStringList Unreadable;  // titles of pages whose stored document could not be read
  int PagesFromCache = 0;  // pages taken as an earlier compile prepared them
  // The body's link items (text of a jump style) and where each leads;
  // links to pages the document leaves out are not listed.
  std::unordered_map<const rv::TCustomRVItemInfo*, TDocumentLink> Links;
  // A Word RTF document that keeps its links: each page's bookmark, named
  // after its context string, that links to the page lead to (by page id).
  std::map<int, QString> LinkBookmarks;
  // The sections the options include whose document has content, made ready
  // as a page is (conditions not in use removed, pictures fitted, variables replaced).
  std::map<TDocumentSection, std::unique_ptr<rv::TRichViewEdit>> Sections;
  // The section's document, or null when it is left out or empty.
  rv::TRichViewEdit* Section(TDocumentSection section) const;
  // The contents lines and the keyword index as the document shows them.
  TDocumentContents Contents;
};

// Where the sections were put by JoinDocumentSections.
struct TJoinedSections {
  int frontItems = 0;       // items of the cover, the foreword and their blank pages before the first title
  bool backMarked = false;  // the back cover's first paragraph carries the checkpoint kDocumentBackMark
};
// Checkpoints of the joined document: the first item of the front sections,
// and the first paragraph after the index place (the back cover's).
extern const QString kDocumentFrontMark;
extern const QString kDocumentBackMark;

// Puts the included sections into the body, each on pages of its own with the
// blank pages the options ask for: cover and foreword before the first title,
// appendix and back cover after the last page (the index goes before the back
// cover). For the flowing documents: Word RTF and the printout.
TJoinedSections JoinDocumentSections(TDocumentBody& body, const TDocumentOptions& options);

// Builds the body of the open project for kind. Returns false when the
// session's cancel flag was set; status goes through the session. Pages
// another project owns are printed from that project's current documents
// when referenced is given and the project can be read.
bool BuildDocumentBody(Tdm& module, TCompileSession* session, const TDocumentKind& kind,
                       const TDocumentOptions& options, TDocumentBody& body,
                       const TReferencedProjectsSource& referenced = {});

// Pictures that came from BMP files (bmp) or PNG files (png) are kept in the
// document as JPEG, flattened on white: the flowing documents' "Convert BMPs
// to JPGs" and "Convert any PNG images to JPG". A picture's kind is its file
// name's extension, else the kind of its graphic. Returns how many changed.
int KeepPicturesAsJpeg(TDocumentBody& body, bool bmp, bool png);

// Styles named by a StyleID of the project's Styles table (as the editor names
// the project's styles in a page) take the name the table gives them.
void NameProjectStyles(Tdm& module, rv::TRVStyle& style);

}  // namespace zeruzi
