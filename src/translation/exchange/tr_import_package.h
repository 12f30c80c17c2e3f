// tr_import_package.h
//
// Taking a translator's return package back: a zip whose first entry is
// exactly "MasterImport.mdb". The package's database is opened read-only and
// defensively, must be for the open project and language, and its translated
// values, revision labels and statuses are taken as the translator left them,
// row by row by ID; the language's counters are then a fresh count. A refused
// or failed package changes neither database; taking a package twice gives
// what taking it once gives.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

struct TTrImportRequest {
  QString packagePath;
  QString language;
  // Status text before each table; returning true cancels (nothing is kept).
  std::function<bool(const QString& status)> progress;
};

struct TTrImportResult {
  enum class Outcome { Imported, NoFile, NotFromTranslator, NotFound, NotOpened, OtherProject, OtherLanguage, Cancelled, Failed };
  Outcome outcome = Outcome::Failed;
  QString argument;          // the package's project or language, the failure's text
  QStringList missing;       // "<message key>\t<argument>" for rows the language no longer has
  int rowsTaken = 0;
};

// Merges the package into the language; shows no message (the caller does).
TTrImportResult ImportTranslatorPackage(Tdm& dm, const TTrImportRequest& request);

}  // namespace zeruzi
