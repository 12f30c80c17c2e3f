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
// anchor of the page itself; a popup link the popup's page file (context
// string + htmlExtension), an Internet link its address. A link that only
// works inside compiled help (a macro, an expandable paragraph's switch) and
// a link id without a row give "" (the text is written without a link); a
// tag that is no link id is an address itself.
QString LinkAddressForHtml(Tdm& dm, const QString& tag, const QString& currentContextString, const QString& htmlExtension);

// "{#{\footnote{#} " + context string + anchor name + "}}" for an anchor whose hint is anchorHint.
QString AnchorRtf(const QString& contextString, const QString& anchorHint);

}  // namespace zeruzi
