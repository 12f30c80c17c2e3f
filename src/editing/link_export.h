// link_export.h
//
// What a page's links and anchors become when the page is written from an
// editor as HTML or RTF: a link's address (the target page's file, "#" and the
// anchor name for an anchor) and an anchor's RTF (a WinHelp context string
// made of the page's context string and the anchor name).
#pragma once

#include <QString>

namespace zeruzi {

class Tdm;

// The address of the link whose item carries tag, on the page with context
// string currentContextString: for a topic link the target's context string
// + htmlExtension, with "#" + anchor for an anchor; only "#" + anchor for an
// anchor of the page itself. Other links, and tags without a row, give the tag.
QString LinkAddressForHtml(Tdm& dm, const QString& tag, const QString& currentContextString, const QString& htmlExtension);

// "{#{\footnote{#} " + context string + anchor name + "}}" for an anchor whose hint is anchorHint.
QString AnchorRtf(const QString& contextString, const QString& anchorHint);

}  // namespace zeruzi
