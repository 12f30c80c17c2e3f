// project_check.h
//
// The check "zeruzi --check <project>" runs: SQLite's own integrity check of
// the file (indexes in JETTEXT order included), the store's own rules that
// SQLite cannot know (keywords, links and pages that point at pages which no
// longer exist) and the files several programs share beside the project
// (page claims and sign-on slots left by programs that have ended, claims on
// pages that no longer exist). It only reads, but for the one thing any
// opening does first: a save a crash left unfinished is rolled back from its
// journal, so the check reads the project as the program will find it.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

struct TProjectCheckResult {
  enum class Verdict { Sound, Damaged, CannotOpen };
  Verdict verdict = Verdict::Sound;
  // One line per finding, naming the damage and where it is.
  QStringList damage;
  // Why the file could not be read as a project (CannotOpen only).
  QString openError;
  // What the check did before it read, which is no damage (a save left
  // unfinished by a crash, rolled back).
  QStringList notes;
};

TProjectCheckResult CheckProject(const QString& projectFile);

}  // namespace zeruzi
