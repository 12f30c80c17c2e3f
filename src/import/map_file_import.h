// map_file_import.h
//
// Importing a map file (".hm"): each "#define ContextString 0xHelpID" line
// makes the project's topics agree with it. A topic found by its context
// string takes the file's help id; otherwise a topic found by the help id
// takes the file's context string. A help id another topic already has is
// reported and not given a second time. The result is a report of one line
// per finding, written into the project's Misc folder.
#pragma once

#include <QString>
#include <QStringList>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

struct TMapImportResult {
  QStringList Report;  // "Reading in : <path>" first, then one line per finding
  int Changed = 0;     // topics written
  QString Error;       // not empty: the import stopped there (changes made so far are kept)
};

// Reads mapFile and changes the Topics rows of db; popups are not touched.
TMapImportResult ImportMapFile(zdb::TADOConnection& db, const QString& mapFile);

// "<project data folder>Misc/HM File Import Results.txt".
QString MapImportReportPath(const QString& projectDataFolder);
// Writes the report (rewritten by every import); false when it could not be saved.
bool WriteMapImportReport(const QString& path, const QStringList& lines);

}  // namespace zeruzi
