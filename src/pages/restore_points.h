// restore_points.h
//
// Restore points: copies of a page's stored documents taken just before the
// page is written again, kept per page in the project's "Restore Points"
// folder ("T" + id for topics and headings, "P" + id for popups). A topic's
// point is a pair of files "TN<stamp>.tqr" (non-scrolling region) and
// "TS<stamp>.tqr" (body); a popup's one file "PS<stamp>.tqr". Points are
// ordered by file time, newest first; the kept count prunes the oldest. The
// viewer that previews and restores them is a form of its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zeruzi {

enum class TRestorePageKind { Topic, Popup };

// projectDataFolder/Restore Points/T<id> or P<id>.
QString RestorePointFolder(const QString& projectDataFolder, TRestorePageKind kind, int pageId);

// Writes one restore point of the fields as they stand before a save, after
// pruning so that at most kept points remain. Nothing when kept is 0 or less.
// False (logged, nothing thrown) when a file could not be written.
// With syncEach false the files are written whole (a temporary name, then
// renamed) but not flushed to disk one by one: a run over many pages calls
// SyncRestorePoints once at its end instead.
bool WriteRestorePoint(const QString& folder, TRestorePageKind kind, const QByteArray& nonscrollField,
                       const QByteArray& scrollField, int kept, bool syncEach = true);
// Flushes every file written to the file system of projectDataFolder's
// restore points to disk.
void SyncRestorePoints(const QString& projectDataFolder);

// The "TS" (topic) or "PS" (popup) file names of the folder, newest first.
QStringList ListRestorePoints(const QString& folder, TRestorePageKind kind);

struct TRestorePoint {
  bool Found = false;
  QByteArray Nonscroll, Scroll;
};
// The documents of the index-th newest point (0 = newest).
TRestorePoint ReadRestorePoint(const QString& folder, TRestorePageKind kind, int index);

}  // namespace zeruzi
