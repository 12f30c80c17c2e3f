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

// Both return true when the file was written completely. A document without
// a style sheet writes nothing and fails; a failure while writing leaves what
// was written so far.
bool TopicSaveHTML(rv::TCustomRichView& owner, const QString& fileName, const QString& title,
                   const QString& imagesPrefix, rv::TRVSaveOptions options);
bool TopicSaveHTMLEx(rv::TCustomRichView& owner, const QString& fileName, const QString& title,
                     const QString& imagesPrefix, const QString& extraStyles, const QString& externalCSS,
                     const QString& cpPrefix, rv::TRVSaveOptions options);

// Plugs the two writers into the documents' export entry points, keeping any
// other writer already installed (the RTF writer installs itself the same way).
void InstallTopicHtmlWriter();

}  // namespace zeruzi
