// tr_xml_set.cpp
#include "translation/exchange/tr_xml_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_store_sql.h"
#include "translation/workspace/tr_backup.h"

namespace zeruzi {

namespace {

// Each part of the set and the translation project property that keeps its box.
struct TSectionProperty {
  // A pointer to member, so one table serves both reading and storing the boxes.
  bool TTrXmlSections::*section;
  int property;
};
// A new part of the set needs a row here, otherwise its box is neither read nor stored. Website
// has a box but no list file of its own: the export passes it on as scope.website.
constexpr TSectionProperty kSectionProperties[] = {
    {&TTrXmlSections::topics, TrProjectProp::ExportTopics},
    {&TTrXmlSections::popups, TrProjectProp::ExportPopups},
    {&TTrXmlSections::contents, TrProjectProp::ExportContents},
    {&TTrXmlSections::index, TrProjectProp::ExportIndex},
    {&TTrXmlSections::variables, TrProjectProp::ExportVariables},
    {&TTrXmlSections::documentation, TrProjectProp::ExportDocumentation},
    {&TTrXmlSections::strings, TrProjectProp::ExportStrings},
    {&TTrXmlSections::website, TrProjectProp::ExportWebsite},
};

}  // namespace

// Only "No" switches a part off, in any case and with blanks around it. " no " gives false, while
// "Yes", an empty text or anything else gives true, so a project without stored choices exports
// everything.
TTrXmlSections StoredTrXmlSections(const Tdm& dm) {
  TTrXmlSections sections;
  for (const TSectionProperty& p : kSectionProperties)
    sections.*p.section = dm.GetTrProjectProperty(p.property).trimmed().compare(u"No", Qt::CaseInsensitive) != 0;
  return sections;
}

// The part is found by comparing member pointers; one that is not in the table stores nothing.
void StoreTrXmlSection(Tdm& dm, bool TTrXmlSections::*section, bool wanted) {
  for (const TSectionProperty& p : kSectionProperties)
    if (p.section == section) dm.SetTrProjectProperty(p.property, wanted ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// Export and import both build names here, so an import finds a file only while the caption reads
// as it did at export. The "&" that marks a shortcut key is dropped: project Demo, language French
// and caption "&Index" give "[Demo] French Index.xml".
QString TrXmlSectionFileName(const TTrXmlScope& scope, const QString& captionKey) {
  return u'[' + scope.project + QStringLiteral("] ") + scope.language + u' ' + GetUIText(captionKey).remove(u'&') + QStringLiteral(".xml");
}

// Writes the settings file whatever was chosen, because the import refuses a set without it, then
// the chosen lists, then the page files, and last packs them if asked. Cancelling or failing stops
// at once but removes nothing: files already written stay in the folder and are listed in
// result.files.
TTrXmlExportResult ExportTranslationToXml(Tdm& dm, const TTrXmlExportRequest& request) {
  using Outcome = TTrXmlExportResult::Outcome;
  TTrXmlExportResult result;
  MainLog().LogMessage(QStringLiteral("frmTrExport.ExportTranslationToXML"));
  // The result of mkpath is not looked at, since the isDir test below decides whether there is a
  // folder to write to.
  QDir().mkpath(request.folder);
  if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir()) {
    result.outcome = Outcome::NoFolder;
    return result;
  }
  // The settings file and the documentation carry the web site's texts only
  // when Website is chosen.
  TTrXmlScope scope = request.scope;
  scope.website = request.sections.website;
  const QString settingsName = TrXmlSectionFileName(scope, QStringLiteral("IDS_PROJECT_SETTINGS"));
  // Project and language go into the name of each list, so a pair that cannot name a file is
  // refused before anything is written.
  if (!IsSafeFileName(settingsName)) {
    result.outcome = Outcome::BadName;
    result.message = settingsName;
    return result;
  }
  const QDir folder(request.folder);
  // True means the user wants to stop. It is asked before a file is begun, so a cancel here does
  // not leave a half-written list.
  const auto status = [&](const QString& text) { return request.progress && request.progress(text); };
  // Like fail below, it sets the outcome and returns a copy of result, so the caller still learns
  // which files were written.
  const auto cancelled = [&] {
    MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
    result.outcome = Outcome::Cancelled;
    return result;
  };
  const auto fail = [&](const QString& why) {
    MainLog().LogError(QStringLiteral("frmTrExport.ExportTranslationToXML exception: ") + why);
    result.outcome = Outcome::Failed;
    result.message = why;
    return result;
  };
  QString error;
  if (status(settingsName)) return cancelled();
  if (!ExportGeneralSettingsToXml(dm, scope, folder.filePath(settingsName), &error)) return fail(error);
  result.files << settingsName;
  using Writer = bool (*)(Tdm&, const TTrXmlScope&, const QString&, QString*);
  // Files are written in the order of these rows. The key gives the caption in the file name, and
  // the member pointer the box that asks for the file.
  const struct {
    const char* key;
    bool TTrXmlSections::*wanted;
    Writer write;
  } sections[] = {
      {"IDS_CONTENTS", &TTrXmlSections::contents, &ExportContentsToXml},
      {"IDS_INDEX", &TTrXmlSections::index, &ExportIndexToXml},
      {"IDS_DOCUMENTATION", &TTrXmlSections::documentation, &ExportTrDocToXml},
      {"IDS_VARIABLES", &TTrXmlSections::variables, &ExportTrVariablesToXml},
      {"IDS_STRINGS", &TTrXmlSections::strings, &ExportStringsToXml},
  };
  for (const auto& section : sections) {
    if (!(request.sections.*section.wanted)) continue;
    const QString name = TrXmlSectionFileName(scope, QString::fromLatin1(section.key));
    if (status(name)) return cancelled();
    // The contents, index and documentation go whole; variables and strings by revision.
    TTrXmlScope used = scope;
    // An empty revision means every row. It is cleared on the copy only, so the filter stays in
    // scope for the page files further down.
    if (section.wanted != &TTrXmlSections::variables && section.wanted != &TTrXmlSections::strings) used.revision.clear();
    if (!section.write(dm, used, folder.filePath(name), &error)) return fail(error);
    result.files << name;
  }
  const TTrXmlPagesWritten pages =
      ExportTrPageFiles(dm, scope, request.folder, request.progress, {request.sections.popups, request.sections.topics});
  // Taken over before the two tests below, so a cancelled or failed page export still reports the
  // files it finished.
  result.files << pages.files;
  if (pages.cancelled) return cancelled();
  if (!pages.error.isEmpty()) return fail(pages.error);
  if (request.zip) {
    QString zipName = request.zipName.trimmed();
    if (zipName.isEmpty()) zipName = QStringLiteral("XML.zip");
    // The name is joined to the export folder, so it must be a plain file name. Failing here
    // leaves the XML files in place.
    if (!IsSafeFileName(zipName)) return fail(QStringLiteral("the zip name cannot name a file: ") + zipName);
    TZipBuildSpec spec;
    spec.rootFolder = request.folder;
    // Only the files of this run are packed, not other files that happen to lie in the folder.
    spec.fileList = result.files;
    spec.recurse = false;
    spec.storePaths = false;
    spec.archivePath = folder.filePath(zipName);
    // An earlier archive of this name goes first, so after a failed build no old archive can be
    // taken for the new one.
    QFile::remove(spec.archivePath);
    MainLog().LogMessage(QStringLiteral("Calling ZIP 2"));
    if (!BuildZip(spec, nullptr, &error)) return fail(QStringLiteral("the zip could not be written: ") + error);
    MainLog().LogMessage(QStringLiteral("Calling ZIP 2 Finished"));
    // The loose files are deleted only once the archive is built. result.files keeps their names,
    // which from now on are those of the packed files.
    for (const QString& file : result.files) QFile::remove(folder.filePath(file));
    result.zipPath = spec.archivePath;
  }
  result.outcome = Outcome::Exported;
  return result;
}

// Returns the path of the written log, or an empty string when it could not be saved; that failure
// goes to the main log and does not throw.
QString SaveTrXmlImportLog(const QList<TTrXmlLogLine>& log) {
  TCascadeLog rtf;
  for (int i = 0; i < log.size(); ++i) {
    rtf.Line(log[i].text, log[i].failed);
    // The first line is the heading with project, language and time that ImportXmlTranslation puts
    // in, so it is set off from the lines about files.
    if (i == 0) rtf.Separator();
  }
  // Without a translation project folder the report goes to the system's temporary folder.
  const QString base = plIni.CurrentTrProjectDataPath.isEmpty() ? QDir::tempPath() : plIni.CurrentTrProjectDataPath;
  const QString reports = JoinPath(base, QStringLiteral("Reports"));
  QDir().mkpath(reports);
  const QString path = JoinPath(reports, QStringLiteral("XML Import Log.rtf"));
  if (!rtf.SaveRtf(path)) {
    MainLog().LogError(QStringLiteral("The XML import log could not be written: ") + path);
    return {};
  }
  return path;
}

// For French the name is "Backup of [French] " followed by the stamp of the given time.
QString TrImportBackupName(const QString& language, const QDateTime& when) {
  return QStringLiteral("Backup of [") + language + QStringLiteral("] ") + BackupDateStamp(when);
}

// Reports failure by throwing, which ImportXmlTranslation turns into BackupFailed. It backs up the
// translation database only and does not fall back on the project's, so that one must be open.
QString BackupTranslationBeforeImport(Tdm& dm, const QString& language) {
  MainLog().LogMessage(QStringLiteral("BackupTranslationBeforeImport"));
  zdb::TADOConnection* connection = dm.dbTr;
  if (!connection || !connection->Connected()) throw std::runtime_error("no translation database is open");
  // The language becomes part of the archive's name.
  if (!IsSafeFileName(language)) throw std::runtime_error("the language name cannot name a file");
  // Without a translation project folder the backups go beside the database itself.
  const QString base = plIni.CurrentTrProjectDataPath.isEmpty() ? QFileInfo(connection->DatabasePath()).absolutePath()
                                                                 : plIni.CurrentTrProjectDataPath;
  const QString archive = ZipDatabaseBackup(*connection, JoinPath(base, QStringLiteral("Backups")),
                                            TrImportBackupName(language, QDateTime::currentDateTime()));
  MainLog().LogMessage(QStringLiteral("Translation backed up: ") + archive);
  return archive;
}

// Checks the source, makes the backup, unpacks a zip, and then reads settings, lists and page
// files in that order. A file that fails to import is logged and the next one is tried, so
// Imported can come with failed lines in the log; only an exception or a cancel ends the run
// early. Nothing here undoes files already imported when that happens; the backup is the way back.
TTrXmlImportResult ImportXmlTranslation(Tdm& dm, const TTrXmlImportRequest& request) {
  using Outcome = TTrXmlImportResult::Outcome;
  TTrXmlImportResult result;
  MainLog().LogMessage(QStringLiteral("ImportXMLTranslation"));
  const TTrXmlScope& scope = request.scope;
  const QString source = request.source.trimmed();
  if (source.isEmpty()) {
    result.outcome = Outcome::NoSource;
    return result;
  }
  // A zip must be an existing file and a set an existing folder; the other kind counts as missing.
  if (request.fromZip ? !QFileInfo(source).isFile() : !QFileInfo(source).isDir()) {
    result.outcome = Outcome::SourceMissing;
    result.argument = source;
    return result;
  }
  // Done before the first write, and a failed backup ends the import, so a user who asked for one
  // is not left without it.
  if (request.backup) {
    try {
      result.backupPath = BackupTranslationBeforeImport(dm, scope.language);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("BackupTranslationBeforeImport exception: ") + QString::fromUtf8(e.what()));
      result.outcome = Outcome::BackupFailed;
      result.argument = QString::fromUtf8(e.what());
      return result;
    }
  }
  result.log.append({QStringLiteral("IMPORTING TRANSLATION. Project=[") + scope.project + QStringLiteral("] Language=[") + scope.language +
                         QStringLiteral("] ") + DateTimeText(QDateTime::currentDateTime()),
                     false});
  // A zip is unpacked into a private work folder, removed on every way out.
  std::unique_ptr<QTemporaryDir> unpacked;
  // From here on both kinds of source are read alike: this is the given folder, or the work folder
  // once a zip is unpacked.
  QString folder = source;
  if (request.fromZip) {
    const QString base = plIni.CurrentTrProjectDataPath.isEmpty() ? QDir::tempPath() : plIni.CurrentTrProjectDataPath;
    QDir().mkpath(base);
    // QTemporaryDir replaces the XXXXXX with letters of its own, so two imports do not share a
    // folder.
    unpacked = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("TQ Temp Import-XXXXXX")));
    if (!unpacked->isValid()) {
      result.outcome = Outcome::Failed;
      result.argument = unpacked->errorString();
      return result;
    }
    TZipStatus status = TZipStatus::Ok;
    QString error;
    auto archive = TZipArchive::Open(source, &status, &error);
    if (!archive) {
      result.outcome = Outcome::Failed;
      result.argument = error.isEmpty() ? QStringLiteral("the zip could not be read") : error;
      return result;
    }
    MainLog().LogMessage(QStringLiteral("Unzipping ") + source);
    // Logs every member, also those the *.xml filter leaves out, so the log shows what the zip
    // held.
    for (const QString& member : archive->MemberNames()) MainLog().LogMessage(QStringLiteral("  ") + member);
    // Members are taken by their bare names only: no entry makes a path of ours.
    archive->ExtractMatching(QStringLiteral("*.xml"), unpacked->path(), false);
    MainLog().LogMessage(QStringLiteral("Unzipped"));
    folder = unpacked->path();
  }
  const QString settingsName = TrXmlSectionFileName(scope, QStringLiteral("IDS_PROJECT_SETTINGS"));
  const QString settings = QDir(folder).filePath(settingsName);
  // A project or language name that cannot name a file names no file of the set.
  if (!IsSafeFileName(settingsName) || !QFileInfo(settings).isFile()) {
    result.outcome = Outcome::NoSettingsFile;
    // For a zip only the file name is reported, since the path would point into a work folder that
    // is gone when the caller reads it.
    result.argument = request.fromZip ? QFileInfo(settings).fileName() : settings;
    return result;
  }
  const auto status = [&](const QString& text) { return request.progress && request.progress(text); };
  // The user's log gets the file name, while the routine's name goes to the main log and only for
  // a failure.
  const auto logged = [&](const QString& name, bool ok, const char* routine) {
    if (ok) {
      result.log.append({QStringLiteral("Successfully Imported - ") + name, false});
    } else {
      result.log.append({QStringLiteral("This file failed to import -") + name, true});
      MainLog().LogError(QString::fromLatin1(routine) + QStringLiteral(" Failed"));
    }
  };
  try {
    if (status(QFileInfo(settings).fileName())) {
      result.outcome = Outcome::Cancelled;
      return result;
    }
    // Only the ok flag counts: a settings file that exists but is refused is logged as failed, and
    // the lists below are still tried.
    logged(QFileInfo(settings).fileName(), ImportGeneralSettingsFromXml(dm, scope, settings).ok, "ImportGeneralSettingsFromXML");
    using ListReader = TTrXmlImport (*)(Tdm&, const TTrXmlScope&, const QString&);
    // Each row sets either list or doc and leaves the other null, because the two kinds of reader
    // return different types.
    const struct {
      const char* key;
      const char* routine;
      ListReader list;
      TTrXmlDocResult (*doc)(Tdm&, const TTrXmlScope&, const QString&, QString*);
    } sections[] = {
        {"IDS_CONTENTS", "ImportContentsFromXML", &ImportContentsFromXml, nullptr},
        {"IDS_INDEX", "ImportIndexFromXML", &ImportIndexFromXml, nullptr},
        {"IDS_VARIABLES", "ImportTrVariablesFromXML", nullptr, &ImportTrVariablesFromXml},
        {"IDS_STRINGS", "ImportStringsFromXML", &ImportStringsFromXml, nullptr},
        {"IDS_DOCUMENTATION", "ImportTrDocFromXML", nullptr, &ImportTrDocFromXml},
    };
    for (const auto& section : sections) {
      const QString name = TrXmlSectionFileName(scope, QString::fromLatin1(section.key));
      const QString path = QDir(folder).filePath(name);
      // A part that was not exported is passed over without a log line; only the settings file is
      // required.
      if (!QFileInfo(path).isFile()) continue;
      if (status(name)) {
        result.outcome = Outcome::Cancelled;
        return result;
      }
      // A list counts as imported by its ok flag, a document only by the result Imported. The
      // document's error text is not asked for, so the log names just the file.
      const bool ok = section.list ? section.list(dm, scope, path).ok : section.doc(dm, scope, path, nullptr) == TTrXmlDocResult::Imported;
      logged(name, ok, section.routine);
    }
    // Page files add their own lines to result.log, after those of the lists.
    ImportTrPageFiles(dm, scope, folder, result.log, request.progress);
  } catch (const std::exception& e) {
    // result keeps the log lines gathered so far, so the caller can still show which files went in
    // before the exception.
    MainLog().LogError(QStringLiteral("ImportXMLTranslation exception: ") + QString::fromUtf8(e.what()));
    result.outcome = Outcome::Failed;
    result.argument = QString::fromUtf8(e.what());
    return result;
  }
  result.outcome = Outcome::Imported;
  return result;
}

}  // namespace zeruzi
