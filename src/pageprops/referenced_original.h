// referenced_original.h
//
// A page referenced from another project of the register: where its
// source page lives, opening that page in a second instance of the program
// (program path and arguments as a list, never a command line, so quotes
// and blanks in a path stay part of it), and refreshing the local copy from
// the source page's row.
#pragma once

#include <QString>

namespace zdb {
class TADOConnection;
class TDataSet;
}  // namespace zdb

namespace zeruzi {

// Starts this program on projectPath with one switch ("-opentopic=<id>",
// "-openpopup=<id>"); false when it could not be started.
bool StartSecondInstance(const QString& projectPath, const QString& switchArgument);

// The register row's project path (FolderPath followed by FolderPath2); "" when the row is missing.
QString RegisteredProjectPath(zdb::TADOConnection& db, int registerId);

// The switch that opens the source page: "-opentopic=<id>" or "-openpopup=<id>".
QString OriginalPageSwitch(bool popup, int referencedId);

// Copies the source page's row into the local page row (row in edit state is
// posted): for a topic ImageIndex 55, PageType, Title, RV, Properties,
// RVNonscroll, Bookmarks, BuildTags and ModifiedDateTime; for a popup
// Title, RV, Properties, BuildTags and ModifiedDateTime. False when the
// source page's row is not found.
bool RefreshFromOriginal(zdb::TDataSet& local, zdb::TDataSet& original, int referencedId, bool popup);

}  // namespace zeruzi
