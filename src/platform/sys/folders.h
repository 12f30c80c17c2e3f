// folders.h
//
// Whole folders: deleting a folder with everything in it, copying a folder's
// contents, and TShellFileOp, the queue of files and masks that the compile and
// export commands copy or delete in one go. No recycle bin and no confirmation;
// failures are logged per entry and the operation goes on with the next one.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zeruzi {

// Deletes the folder and everything in it. Refuses (and logs) "", a relative
// path, a filesystem root, the home folder, the documents folder and every
// protected folder. Links are removed, never followed. True when the folder is
// gone afterwards.
bool DeleteFolderAndContents(const QString& folder);
// Folders DeleteFolderAndContents must never remove (start-up adds the
// settings folder).
void AddProtectedFolder(const QString& folder);

// Copies every entry of source into target (created when missing), giving an
// entry that collides with an existing one the first free name "name (2).ext".
bool CopyFolderContents(const QString& source, const QString& target);
// When source exists: creates target with its parents, then copies as
// CopyFolderContents does; errors are logged, never thrown.
bool WinCopyThisFolder(const QString& source, const QString& target);

// The first free name for target: itself, else "name (2).ext", "name (3).ext", …
QString FreeCollisionName(const QString& target);

class TShellFileOp {
 public:
  bool FilesOnly = false;
  bool NoConfirmation = true;
  bool AutoMakeDir = false;
  bool RenameOnCollision = false;
  bool Animate = false;
  QString ProgressTitle;
  QWidget* Owner = nullptr;
  bool AllowUndo = false;  // there is no recycle bin: ignored
  // Called before each top-level entry with its number (from 0), the count and
  // its path; returning false aborts the operation (the progress window's cancel).
  std::function<bool(int index, int count, const QString& path)> OnProgress;

  // A file, a folder or a mask ("folder/*.rtf"); kept sorted, duplicates ignored.
  void AddFile(const QString& pathOrMask);
  void Clear() { FFiles.clear(); }
  const QStringList& Files() const { return FFiles; }

  // One queued file and a destination that is no existing folder: the
  // destination is the target file. Otherwise everything lands in the
  // destination folder, which is created when missing. False when any copy
  // failed or the operation was aborted. The queue is empty afterwards.
  bool CopyFiles(const QString& destination);
  // Deletes every queued entry (folders as DeleteFolderAndContents does).
  // The queue is empty afterwards.
  bool DeleteFiles();

 private:
  QStringList Expand() const;
  QStringList FFiles;
};

}  // namespace zeruzi
