// tr_cascade.h
//
// Cascade Changes for an existing language: every section of the base (the
// general texts and help windows, topics and popups, the keyword index,
// documentation, web site, variables and strings) is compared with the
// language's rows of it. Items gone from the base are deleted, new items
// added as when the language was made, changed texts and documents carried
// into the original columns (a red item takes them as its translation too; a
// locked row keeps its originals), the status rule of each section applied,
// the counters recounted, the language's folders made and the shared images
// copied, and everything logged in the revision's log. All of it in one
// transaction over the language database and the project: a failure changes
// neither.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

struct TTrCascadeRequest {
  QString language;
  QString revision;                 // at most 5 characters; made when new
  bool updateStatusIcons = false;   // changed items take the status their section gives
  bool updateImages = false;        // older copies of changed images are replaced
  // Called with the section's status text and once per row, so a window can repaint.
  std::function<void(const QString& status)> progress{};
  // False: the translation otherLanguage gives the texts and documents of
  // every section but the strings in place of the project's (the cascade
  // dialog's base choice; see tr_cascade_base.h).
  bool useBase = true;
  QString otherLanguage{};
};

struct TTrCascadeResult {
  bool ok = false;
  QString message;
  QStringList logLines;
};

TTrCascadeResult CascadeTrPageChanges(Tdm& dm, const TTrCascadeRequest& request);

// What the loaded language's cascades take as the base, as the cascade
// dialog keeps it in the language's translation project properties 22
// ("No": another translation) and 23 (that translation's name).
struct TTrCascadeBase {
  bool useBase = true;
  QString otherLanguage{};
};
TTrCascadeBase StoredCascadeBase(const Tdm& dm);

}  // namespace zeruzi
