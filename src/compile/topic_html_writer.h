// topic_html_writer.h
//
// The topic HTML writer: turns one rich-text document (a page body, a
// non-scrolling region, a popup, a work document) into an HTML file, with
// font markup and div paragraphs (SaveHTML) or with a style sheet, classed
// paragraphs and spans (SaveHTMLEx). Documents call it through their export
// entry points once InstallTopicHtmlWriter has run. The CSS is in html_css.h,
// the item writers in html_items.cpp, the text forms in text_encoding.h.
#pragma once

#include "platform/richview/richview.h"

#include <QString>

namespace zeruzi {

// One image file written for a bullet, hotspot or list marker picture, so that
// the same picture on the same background is written once per save.
struct TRVHTMLBulletInfo {
  QString FileName;
  rv::TColor BackColor = rv::clNone;
  rv::TRVImageListPtr ImageList;
  int ImageIndex = -1;
  rv::TRVGraphic Graphic;
};

// What a compiled page holds around its document. Every text is written as it
// stands (already in the page's encoding), so the page comes out whole from one
// write instead of being reworked as text afterwards.
struct TTopicPageFrame {
  QByteArray bodyAttributes;  // inside the body tag, e.g. bgcolor="#FFFFFF"
  QByteArray styles;          // more rules at the end of the style block
  QByteArray headEnd;         // just before </head>
  QByteArray bodyStart;       // right after the body tag
  QByteArray bodyEnd;         // right before </body>
  // False leaves out the body rule made of the document's margins and colour,
  // for a page whose body tag carries its own colours.
  bool documentBodyRule = true;
  // The 8-bit code page the page is written in and names in its head, for a
  // page read in a code page chosen elsewhere (a help book's); 0 takes the one
  // of text style 0's charset.
  int codePage = 0;
};

// Both return true when the file was written completely. A document without
// a style sheet writes nothing and fails; a failure while writing leaves what
// was written so far.
bool TopicSaveHTML(rv::TCustomRichView& owner, const QString& fileName, const QString& title,
                   const QString& imagesPrefix, rv::TRVSaveOptions options);
bool TopicSaveHTMLEx(rv::TCustomRichView& owner, const QString& fileName, const QString& title,
                     const QString& imagesPrefix, const QString& extraStyles, const QString& externalCSS,
                     const QString& cpPrefix, rv::TRVSaveOptions options);

// A whole page in memory, with the style sheet (useCss) or font markup, inside
// frame. fileName is where the page will be written: pictures are written
// beside it at once and named relative to it. False when the document could
// not be written; page then holds what was written before the failure.
bool TopicHtmlPage(rv::TCustomRichView& owner, const QString& fileName, const QString& title,
                   const QString& imagesPrefix, const TTopicPageFrame& frame, rv::TRVSaveOptions options, bool useCss,
                   QByteArray& page);
// Only the document's part between the body tags, in memory (a region placed
// into another page), in codePage as a page frame names it (0: the document's own).
bool TopicHtmlFragment(rv::TCustomRichView& owner, const QString& fileName, const QString& imagesPrefix,
                       rv::TRVSaveOptions options, bool useCss, QByteArray& html, int codePage = 0);

// Plugs the two writers into the documents' export entry points, keeping any
// other writer already installed (the RTF writer installs itself the same way).
void InstallTopicHtmlWriter();

}  // namespace zeruzi
