// tr_export_package.h
//
// Handing the open language to a translator as a package: a copy of the
// export template filled with the project's tables and the language's rows
// (everything, or the rows of one revision), zipped with the project's
// pictures as "TrData.zip" or "TrRevision.zip" in the export folder. The
// project and the language are read from consistent snapshots taken through
// the online backup API, never from the live files. A cancel or a failure
// leaves no package; only a cancel keeps the partly filled database.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

struct TTrExportRequest {
  QString language;
  QString revision;   // "" for everything
  QString folder;     // the export folder (made when missing)
  // Status text before each table; returning true cancels.
  std::function<bool(const QString& status)> progress;
};

struct TTrExportResult {
  // NoTranslationFolder: the language's folder is not known; the filled
  // exchange database is left in the export folder, nothing is zipped.
  enum class Outcome { Exported, NoFolder, NoTemplate, NoLanguage, Cancelled, NoTranslationFolder, Failed };
  Outcome outcome = Outcome::Failed;
  QString packagePath;    // <folder>/TrData.zip or TrRevision.zip
  QString databaseName;   // the package's database entry
  QString message;        // Failed: what went wrong
  QStringList tables;     // the tables written, in order
};

// The export template: the settings' Templates folder, then the program's.
QString MasterExportTemplate();

// The language's revision labels, oldest first.
QStringList TrRevisionLabels(Tdm& dm, const QString& language);

// Writes the package; shows no message (the caller does).
TTrExportResult ExportTranslatorPackage(Tdm& dm, const TTrExportRequest& request);

}  // namespace zeruzi
