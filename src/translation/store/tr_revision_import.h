// tr_revision_import.h
//
// Merging a revision package: the author's export of one revision for a
// translator arrives as TrRevision.zip in the project folder and is merged
// when the project opens. The package's database (opened read-only and
// defensively, never trusted) brings new originals; the translator's work is
// kept where the originals did not change, a changed item of a translated row
// turns red, and a red row takes the package's texts. New rows are added, the
// revisions the translator lacks are added, the counters recounted, the
// package's images unpacked into the project's image folder, and every change
// written to a rich-text log "Logs/Revision <label>.rtf". A package for
// another project or language, one that is not a database, one with an entry
// that would leave the folder, a cancel or any failure changes nothing and
// leaves the package where it is; a merged package is deleted.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

struct TTrRevisionRequest {
  QString packagePath;   // <project data>/TrRevision.zip
  // Progress: the status text; returning true cancels the merge.
  std::function<bool(const QString& status)> progress;
  // Closes the progress window before the closing message is shown.
  std::function<void()> closeProgress;
};

struct TTrRevisionResult {
  enum class Outcome { Merged, Refused, Cancelled, Failed };
  Outcome outcome = Outcome::Failed;
  QString message;      // why it was refused or failed (already shown)
  QString revision;     // the revision label the log is named after
  QString logPath;      // Logs/Revision <label>.rtf
  QStringList logLines;
};

// Merges the package into the open language (the main window's language
// field, or the project's first language). Shows its own messages; never throws.
TTrRevisionResult ProcessRevision(Tdm& dm, const TTrRevisionRequest& request);

}  // namespace zeruzi
