// tr_xml_set.h
//
// A translation language as a set of XML files in one folder, optionally
// zipped into one file, and the same set read back. The set is the settings
// file (always), the chosen section files (contents, index, documentation,
// variables, strings) and one file per topic and per popup when those are
// chosen; names carry the project, the language and the captions of the
// interface language. The import reads a folder, or a zip unpacked into a
// private work folder that is removed whatever happens; with a backup asked
// for, a consistent copy of the language database is zipped into the
// translation's Backups folder first, and an import whose backup fails does
// not start. No messages here: the dialogs say what the outcome means.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "translation/exchange/tr_xml_documents.h"
#include "translation/exchange/tr_xml_lists.h"

namespace zeruzi {

class Tdm;

// The parts the export writes besides the settings file: the section files
// and the page files of topics and of popups.
struct TTrXmlSections {
  bool topics = true, popups = true, contents = true, index = true, documentation = true, variables = true,
       strings = true, website = true;
};

// The parts as the export dialog last left them for the open language's
// project: each is wanted unless its translation project property reads
// "No" (an empty one counts as wanted).
TTrXmlSections StoredTrXmlSections(const Tdm& dm);
// Stores one part's choice as "Yes" or "No".
void StoreTrXmlSection(Tdm& dm, bool TTrXmlSections::*section, bool wanted);

// "[<project>] <language> <caption>.xml" for a section caption key.
QString TrXmlSectionFileName(const TTrXmlScope& scope, const QString& captionKey);

struct TTrXmlExportRequest {
  TTrXmlScope scope;
  QString folder;
  TTrXmlSections sections;
  bool zip = true;
  QString zipName;  // "" becomes "XML.zip"
  // Status text before each file; returning true cancels.
  std::function<bool(const QString& status)> progress;
};

struct TTrXmlExportResult {
  enum class Outcome { Exported, NoFolder, BadName, Cancelled, Failed };
  Outcome outcome = Outcome::Failed;
  QStringList files;  // bare names, in the order written
  QString zipPath;    // when zipped
  QString message;
};

TTrXmlExportResult ExportTranslationToXml(Tdm& dm, const TTrXmlExportRequest& request);

struct TTrXmlImportRequest {
  TTrXmlScope scope;
  QString source;     // a zip or a folder
  bool fromZip = true;
  bool backup = true;
  std::function<bool(const QString& status)> progress;
};

struct TTrXmlImportResult {
  enum class Outcome { Imported, NoSource, SourceMissing, NoSettingsFile, BackupFailed, Cancelled, Failed };
  Outcome outcome = Outcome::Failed;
  QString argument;           // the missing path, the failure's text
  QString backupPath;         // the backup made first
  QList<TTrXmlLogLine> log;   // the import log's lines
};

TTrXmlImportResult ImportXmlTranslation(Tdm& dm, const TTrXmlImportRequest& request);

// Writes the import log as RTF (the first line, a blue rule, then the lines;
// failures in the changed style): "<translation folder>/Reports/XML Import Log.rtf".
// Its path, or "" when it could not be written.
QString SaveTrXmlImportLog(const QList<TTrXmlLogLine>& log);

// "Backup of [<language>] <date time>": every ":", "/" and "\" of the date
// and time becomes "-" and every "." is dropped.
QString TrImportBackupName(const QString& language, const QDateTime& when);
// Zips a consistent copy of the language database (the online backup) into
// the translation folder's Backups folder; its path. Throws with the reason.
QString BackupTranslationBeforeImport(Tdm& dm, const QString& language);

}  // namespace zeruzi
