// paths.h
//
// Paths and folders. Paths are native ("/" separators); the "\" that foreign
// sources (HTML, project files of Windows help compilers) use is converted at the
// edge. Nothing here changes the process-wide current folder. File operations
// are in files.h, whole-folder copies and deletes in folders.h.
#pragma once

#include <QString>

namespace zeruzi {

// folder + separator + name, without doubling a separator.
QString JoinPath(const QString& folder, const QString& name);
// "\" becomes "/".
QString ForeignToNativePath(const QString& text);
// "X:\…", "X:/…", "\\…" and "/…".
bool IsForeignAbsolutePath(const QString& text);
// Removes one trailing "/" or "\" ("C:\" gives "C:").
QString StripTrailingBackslash(const QString& path);
// Adds "/" unless the folder already ends with a separator; "" stays "" so an
// empty folder can never turn into the root.
QString IncludeTrailingSeparator(const QString& folder);
// Every "/" becomes "\"; only for texts written into Windows-format files.
void SlashesToBackslashes(QString& path, QString& copy);

bool FolderExists(const QString& path);
// Creates the folder with its parents; false for "" or when it cannot be made.
bool ForceDirectories(const QString& path);

// The current folder with a trailing "/" (never changed by the program).
QString GetCurrentFolder();
// There is no system folder to copy into: "".
QString GetSystemFolder();
// The user's documents folder without a trailing separator, else the home
// folder; throws EPlatformError "Could not determine My Documents path".
QString GetMyDocumentsFolder();
// Shell folder ids: 0 desktop, 5 documents, 26/28 application data; others "".
QString GetSpecialFolder(int csidl);
// The temporary folder with a trailing "/".
QString GetTempDirectory();
// Tests point the documents folder at a private folder; "" restores the real one.
void SetDocumentsFolderOverride(const QString& folder);

// There are no short names: the path unchanged.
QString ShortenPath(const QString& path);
// Absolute and on a mounted, ready filesystem.
bool IsOnFixedOrNetworkDrive(const QString& path);
// The filesystem holding root is mounted and ready.
bool HasVolumeInformation(const QString& root);
// Absolute, and the folder exists or can be created.
bool IsValidFolderPath(const QString& path);

// A single name to be joined into a path: not empty after trimming, no "/",
// "\" or ":", not "." or "..", no control characters.
bool IsSafeFileName(const QString& name);
// A relative path from data (a context string naming a page in a subfolder):
// "\" and "/" separate, but no empty text, absolute path, drive letter, ".."
// component or control character.
bool IsSafeRelativePath(const QString& text);
// The path an archive entry may be written to inside targetFolder, or "" when
// the entry is empty, absolute, has a drive letter or a ".." component, or would
// land outside the folder. "\" counts as a separator.
QString SafeArchivePath(const QString& targetFolder, const QString& entry);

}  // namespace zeruzi
