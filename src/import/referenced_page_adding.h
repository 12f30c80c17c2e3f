// referenced_page_adding.h
//
// The Finish step of the add-referenced-page wizard without the wizard: turns
// chosen pages of a registered project into referenced pages of the open
// project (new Topics or Popups rows carrying the register ID and the page's
// ID there, with a copy of the page, its keywords, a fresh help id and context
// string where they clash, and the register's counters) and writes the log the
// author reviews. Links, variables and conditions of the added documents are
// not checked here: that check needs the document model and belongs to the
// wizard's page.
#pragma once

#include <QList>
#include <QString>

namespace zeruzi {

class Tdm;
class Tdm2;

// Styles of the wizard's log: heading, ordinary line, warning.
constexpr int kLogHeading = 8;
constexpr int kLogLine = 11;
constexpr int kLogWarning = 18;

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

}  // namespace zeruzi
