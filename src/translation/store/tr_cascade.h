// tr_cascade.h
//
// Cascade Changes for the pages of an existing language: every topic and
// popup of the base is compared with the language's row of it. Pages gone
// from the base are deleted, new pages added as when the language was made,
// changed titles and documents carried into the original columns (a red page
// takes them as its translation too; a locked row keeps its originals), and
// the changes logged in the revision's log. The counters are recounted. All
// of it in one transaction over the language database and the project.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

struct TTrCascadeRequest {
  QString language;
  QString revision;                 // at most 5 characters; made when new
  bool updateStatusIcons = false;   // a changed green page becomes amber
  std::function<void(const QString& section)> beforeSection;
};

struct TTrCascadeResult {
  bool ok = false;
  QString message;
  QStringList logLines;
};

TTrCascadeResult CascadeTrPageChanges(Tdm& dm, const TTrCascadeRequest& request);

}  // namespace zeruzi
