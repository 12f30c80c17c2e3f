// referenced_page_adding.h
//
// The Finish step of the add-referenced-page wizard without the wizard: turns
// chosen pages of a registered project into referenced pages of the open
// project (new Topics or Popups rows carrying the register ID and the page's
// ID there, with a copy of the page, its keywords, a fresh help id and context
// string where they clash, and the register's counters) and writes the log the
// author reviews, including the check of each added page's documents: links
// whose targets the open project lacks, variables, conditions and image
// references. How the log is shown and printed is the wizard's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;
class Tdm2;

// Styles of the wizard's log: heading, ordinary line, warning, image
// reference; kLogRule is the blue line after the heading and after each page
// (the style number a break item has).
constexpr int kLogHeading = 8;
constexpr int kLogLine = 11;
constexpr int kLogWarning = 18;
constexpr int kLogImage = 21;
constexpr int kLogRule = -1;

struct TAddLogLine {
  int style = kLogLine;
  QString text;
};

struct TAddReferencedPagesRequest {
  int registerId = 0;
  QString projectName;
  bool topics = true;
  // IDs in the chosen project, in tree order (parents before their children).
  QList<int> sourceIds;
  // Pages whose parent in their project is 0 go below targetPageId.
  bool below = false;
  int targetPageId = 0;
};

struct TAddReferencedPagesResult {
  QList<int> newIds;
  QList<TAddLogLine> log;
};

// chosen: a private Tdm2 whose db2 is open on the registered project (read-only
// is enough: nothing is written there).
TAddReferencedPagesResult AddReferencedPages(Tdm& store, Tdm2& chosen, const TAddReferencedPagesRequest& request);

// The log lines of one stored document of a page being added: a line per
// hyperlink (looked up in chosenLinks by LinkID, its target in the open
// project's topics or popups), a warning when the text uses variables, one
// per condition marker, and one per page image. The stored bytes are a
// container or bare RVF; bytes that do not load give no lines. chosenLinks
// is an open data set of the chosen project's Links; its cursor moves.
QList<TAddLogLine> CheckPageDocument(Tdm& store, zdb::TDataSet& chosenLinks, const QByteArray& stored);

}  // namespace zeruzi
