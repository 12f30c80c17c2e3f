// link_navigation.h
//
// Following links and the way back: where the link with a tag leads (a topic
// or popup of the project, an address, or nowhere), the text the status bar
// shows while the mouse rests on a link, and the history of the pages left by
// following links, newest first, at most twenty.
#pragma once

#include <QList>
#include <QString>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;

struct TLinkDestination {
  enum TKind { Broken, Topic, Popup, Internet, Other };
  TKind Kind = Broken;
  int LinkID = 0;
  int PageId = 0;            // Topic, Popup: the page's ID; 0 when no page has the context string
  QString Target, Bookmark;  // LinkToCS, Bookmark
};

// The tags of a page another project owns are LinkIDs of that project's Links,
// so each of these takes the Links rows to read: referencedLinks when given
// (an open data set of the referenced project), else the project's own table.
// The page a Topic or Popup link opens is looked up in this project, where the
// referenced pages are shown.

// Where the link whose item carries tag leads; Broken for a tag that is not a
// number or names no row.
TLinkDestination ResolveLink(Tdm& dm, const QString& tag, zdb::TDataSet* referencedLinks = nullptr);

// The status bar's text for the mouse over a link with tag:
// "[id] - You can press Ctrl + Click to go to: target#anchor", the
// expandable-paragraph text, or the broken-link text.
QString LinkHoverText(Tdm& dm, const QString& tag, zdb::TDataSet* referencedLinks = nullptr);
// The editor's hint over a link: where it leads ("target#anchor"), or that it is broken.
QString LinkEditorHint(Tdm& dm, const QString& tag, zdb::TDataSet* referencedLinks = nullptr);

class TNavigationHistory {
 public:
  static constexpr int kEntries = 20;
  struct TEntry {
    QString Title;
    int ImageIndex = 0;  // 2 heading, 9 other contents page, 53 popup
    int PageId = 0;
  };
  // The page being left goes on top; the oldest beyond twenty is dropped.
  void Record(const TEntry& entry);
  void Clear() { FEntries.clear(); }
  const QList<TEntry>& Entries() const { return FEntries; }

 private:
  QList<TEntry> FEntries;
};

}  // namespace zeruzi
