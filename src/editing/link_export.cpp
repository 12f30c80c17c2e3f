// link_export.cpp
//
// Link addresses and anchor markers for pages written from an editor.
#include "editing/link_export.h"

#include "editing/anchors.h"
#include "editing/link_rows.h"

namespace zeruzi {

// The tag is settled first, then the row's type letter picks the form of the address; the row is
// read on each call.
QString LinkAddressForHtml(Tdm& dm, const QString& tag, const QString& currentContextString, const QString& htmlExtension) {
  const std::optional<int> id = LinkIdOfTag(tag);
  if (!id) return tag;
  const std::optional<TLinkRow> row = ReadLinkRow(dm, *id);
  if (!row) return {};
  if (row->LinkType == u"P") return row->LinkToCS.isEmpty() ? QString() : row->LinkToCS + htmlExtension;
  if (row->LinkType == u"I") return row->LinkToCS;
  // Empty targets stop here, since adding the extension would otherwise give a bare ".htm".
  if (row->LinkType != u"T" || row->LinkToCS.isEmpty()) return {};
  if (row->Bookmark.isEmpty()) return row->LinkToCS + htmlExtension;
  if (row->LinkToCS == currentContextString) return u'#' + row->Bookmark;
  return row->LinkToCS + htmlExtension + u'#' + row->Bookmark;
}

QString AnchorRtf(const QString& contextString, const QString& anchorHint) {
  // Nothing separates the two parts: context string Intro and anchor name Top give IntroTop.
  return QStringLiteral("{#{\\footnote{#} ") + contextString + ParseAnchorText(anchorHint).Name + QStringLiteral("}}");
}

}  // namespace zeruzi
