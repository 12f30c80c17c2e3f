// office_links.h
//
// Hyperlinks of an Office document cut into pages. The converter writes a
// link to another part of the document as "#bookmark", as "#Heading|outline"
// (a heading of a LibreOffice document) or as a file address of the document
// itself; such a link becomes a page link to the page made from that part,
// at its anchor unless the part starts the page. Links to anything else are
// outside links and keep the address the author wrote: a file beside the
// document is named relative to it again, as the document named it before
// the converter made the address absolute.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace zeruzi {

namespace rv {
class TCustomRVData;
}

struct TOfficeLinkTarget {
  enum Kind { None, Page, Outside } kind = None;
  int page = -1;     // Page: the index of the page, in the order of pageStarts
  QString bookmark;  // Page: the anchor, "" for the page's start
  QString address;   // Outside: the address as it is written into the link
};

class TOfficeLinks {
 public:
  // Reads document's links and bookmarks; pageStarts are the top-level items
  // that start each page, ascending. The bookmarks no link reaches, and those
  // reached at the start of their page, lose their checkpoint, so only the
  // anchors links need become anchors of the pages; a heading a link names
  // gets a checkpoint of its own when it has none.
  TOfficeLinks(rv::TCustomRVData& document, const QList<int>& pageStarts, const QString& sourceFile);

  TOfficeLinkTarget Resolve(const QString& address) const;

 private:
  struct TPlace {
    int page = -1;
    QString bookmark;
  };
  // The part of the document address names ("" when it names the document
  // itself); false for an address outside the document.
  bool InsideFragment(const QString& address, QString& fragment) const;
  int PageOfItem(int topItem) const;

  QList<int> starts_;
  QString source_;
  QHash<QString, TPlace> places_;  // fragment as the links write it -> where it lands
};

}  // namespace zeruzi
