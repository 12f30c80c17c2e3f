// tr_send_package.cpp
//
// Filled like the translator package: the snapshot attached to a connection
// on the work copy, one INSERT … SELECT per table over the columns both sides
// have, the revision a bound value, all in one transaction.
#include "translation/exchange/tr_send_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/jettext.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_exchange_sql.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

namespace {

// Builds the return package in three stages: database snapshots into a temporary folder, matching
// rows into a copy of the import template, and that copy into a zip. Failures and a cancel inside
// the nested blocks travel as exceptions to one set of handlers, which turn them into an outcome;
// callers see no exception from those stages. TCancelled and TZipFailed are not derived from
// std::exception, so the general handler cannot swallow them. Which handler runs also decides
// whether the work copy is deleted. The connection to the copy must be closed before zipping.
struct TCancelled {};
struct TZipFailed {
  QString message;
};

}  // namespace

QString SendProgressText(const QString& sectionKey) {
  const QString exporting = GetUIText(QStringLiteral("IDS_EXPORTING_STATUS"));
  return sectionKey.isEmpty() ? exporting : exporting + QStringLiteral(": ") + GetUIText(sectionKey);
}

QString MasterImportTemplate() { return ExchangeTemplate(QStringLiteral("MasterImport.mdb")); }

QString ReturnPackageMailto(const QString& project, const QString& language, const QString& zipPath) {
  // The two-argument arg() fills both places in one pass, so a project name that itself contains
  // "%2" is not expanded again.
  const QString subject = QStringLiteral("Translation of %1 (%2)").arg(project, language);
  const QString body = QStringLiteral("The translation is ready in this file; please find it attached:\n") + QDir::toNativeSeparators(zipPath);
  // Subject and body are encoded separately, before they are joined, so that a character of the
  // project name or path cannot end its field. A project "A&B" puts "A%26B" into the subject; a
  // bare "&" would start a new mailto: field there. The line break in the body becomes "%0A".
  return QStringLiteral("mailto:?subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
         QString::fromUtf8(QUrl::toPercentEncoding(body));
}

TTrSendResult SendTranslationToCustomer(Tdm& dm, const TTrSendRequest& request) {
  using Outcome = TTrSendResult::Outcome;
  TTrSendResult result;
  MainLog().LogMessage(QStringLiteral("TfrmTrToCustomer.btnOKClick"));
  // The dataset must be active because the project's name for the mail is read from its current
  // row below.
  if (!dm.db->Connected() || !dm.ds->Active() || request.language.isEmpty()) {
    result.outcome = Outcome::NoLanguage;
    return result;
  }
  const QString templateFile = MasterImportTemplate();
  if (templateFile.isEmpty()) {
    result.outcome = Outcome::NoTemplate;
    return result;
  }
  const QString project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();
  // Declared outside the try block: the folder has to outlive the connection that has the
  // snapshots attached. It goes, with both snapshots, when the function returns.
  QTemporaryDir work;
  const QString copy = request.workFolder.isEmpty() ? work.filePath(QStringLiteral("MasterImport.mdb"))
                                                    : QDir(request.workFolder).filePath(QStringLiteral("MasterImport.mdb"));
  try {
    // The temporary folder is needed even when the request names a work folder, since the
    // snapshots are put here in either case.
    if (!work.isValid()) throw std::runtime_error("no work folder: " + work.errorString().toStdString());
    const QString snapshot = work.filePath(QStringLiteral("project.mdb"));
    zdb::BackupTo(*dm.db, snapshot);
    // Translated tables may sit in a language database of their own or in the project's. Without a
    // connected dbTr that has TranslatedTopics, "lang" and "proj" below are the same snapshot
    // file.
    QString languageSnapshot = snapshot;
    if (dm.dbTr->Connected() && dm.dbTr->HasTable(QStringLiteral("TranslatedTopics"))) {
      languageSnapshot = work.filePath(QStringLiteral("language.mdb"));
      zdb::BackupTo(*dm.dbTr, languageSnapshot);
    }
    MainLog().LogMessage(QStringLiteral("Copying Master Database"));
    if (!request.workFolder.isEmpty()) QDir().mkpath(request.workFolder);
    // A cancelled run leaves its work copy in the request's folder, so an older one may still be
    // there.
    QFile::remove(copy);
    if (!FileCopy(templateFile, copy)) throw std::runtime_error("the import template could not be copied");
    MainLog().LogMessage(QStringLiteral("Export to Customer: ") + copy);
    // A copy of a write-protected template can be write-protected itself, and the database is
    // opened for writing next.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file is an error instead of a new empty database. SQLite
    // may hand back a handle even when opening fails, so it is closed here too.
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      throw std::runtime_error("the return package's database could not be opened");
    }
    zdb::RegisterJetFunctions(db);
    try {
      TSqlRunner sql(db);
      sql.Exec(QStringLiteral("ATTACH DATABASE ? AS proj"), {snapshot});
      sql.Exec(QStringLiteral("ATTACH DATABASE ? AS lang"), {languageSnapshot});
      try {
        // Has to run before the loop: the target's columns are listed there, and Notes travels
        // only when it is among them.
        sql.Exec(QStringLiteral("ALTER TABLE TranslatedStrings ADD COLUMN Notes OleObject"));
      } catch (const std::exception&) {
        // The template has the column already.
      }
      // revisionRows marks the tables that a revision filter narrows; the others go out with all
      // rows of the language even when one revision is asked for. An empty sectionKey shows
      // "Exporting" alone, whereas nullptr sends an empty status whose answer is ignored, so no
      // cancel is taken at that table.
      struct TStep {
        const char* table;
        bool revisionRows;
        const char* sectionKey;  // named in the progress text; nullptr: the window is only repainted
      };
      const TStep steps[] = {{"TranslatedDocumentation", false, "IDS_DOCUMENTATION"},
                             {"TranslatedKeys", true, "IDS_KEYWORDS"},
                             {"TranslatedKeysTopics", false, "IDS_KEYWORDS"},
                             {"TranslatedPopups", true, "IDS_POPUPS"},
                             {"TranslatedProject", false, ""},
                             {"TranslatedStatus", false, nullptr},
                             {"TranslatedStrings", true, "IDS_STRINGS"},
                             {"TranslatedTopics", true, "IDS_TOPICS"},
                             {"TranslatedVariables", true, "IDS_VARIABLES"},
                             {"TranslatedWebsite", false, "IDS_WEBSITE"},
                             {"TranslatedWindows", true, nullptr}};
      sql.Exec(QStringLiteral("BEGIN"));
      for (const TStep& s : steps) {
        const QString table = QString::fromLatin1(s.table);
        MainLog().LogMessage(QStringLiteral("Exporting ") + table);
        if (request.progress) {
          if (!s.sectionKey) {
            request.progress(QString());
          } else if (request.progress(SendProgressText(QString::fromLatin1(s.sectionKey)))) {
            // The rows copied so far are undone, but the file stays: the TCancelled handler does
            // not remove it.
            sql.Exec(QStringLiteral("ROLLBACK"));
            throw TCancelled{};
          }
        }
        const QString schema = table == u"TranslatedProject" ? QStringLiteral("proj") : QStringLiteral("lang");
        const QStringList target = ExchangeColumns(sql, QStringLiteral("main"), table);
        QStringList shared;
        // Keeps the columns both sides have, so template and project may differ in their fields.
        // Case is ignored as SQLite ignores it in column names, which lets one list serve both the
        // INSERT and the SELECT.
        for (const QString& column : ExchangeColumns(sql, schema, table))
          if (target.contains(column, Qt::CaseInsensitive)) shared << Quoted(column);
        if (shared.isEmpty()) continue;
        QString where = QStringLiteral(" WHERE TrLanguage=?");
        QVariantList values{request.language};
        if (s.revisionRows && !request.revision.isEmpty()) {
          where += QStringLiteral(" AND TrRevision=?");
          values << request.revision;
        }
        // With a revision on a revisionRows table the statement ends in "WHERE TrLanguage=? AND
        // TrRevision=?" and two values are bound; otherwise the language is the only one.
        sql.Exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1%4").arg(Quoted(table), shared.join(u','), schema, where),
                 values);
        result.tables << table;
      }
      sql.Exec(QStringLiteral("COMMIT"));
      // Comes after COMMIT because SQLite refuses to detach a database that an open transaction is
      // still using.
      sql.Exec(QStringLiteral("DETACH DATABASE proj"));
      sql.Exec(QStringLiteral("DETACH DATABASE lang"));
    } catch (...) {
      // Closes the connection for a cancel as well as a failure, then lets the outer handlers
      // choose the outcome.
      sqlite3_close(db);
      throw;
    }
    sqlite3_close(db);
    // The answer is not looked at: once the rows are committed, the run can no longer be
    // cancelled.
    if (request.progress) request.progress(GetUIText(QStringLiteral("IDS_ZIPPING_IMAGES_AND_DATA")) + QStringLiteral("..."));
    QDir().mkpath(QFileInfo(request.zipPath).absolutePath());
    TZipBuildSpec zip;
    zip.recurse = false;
    zip.storePaths = false;
    // The entry's name is given here and not taken from the copy's path; the import accepts a
    // package only when its first entry has exactly this name.
    zip.namedMembers = {{QStringLiteral("MasterImport.mdb"), copy}};
    zip.archivePath = request.zipPath;
    QString error;
    if (!BuildZip(zip, nullptr, &error)) throw TZipFailed{error};
    QFile::remove(copy);
  } catch (const TCancelled&) {
    MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
    result.outcome = Outcome::Cancelled;
    return result;
  } catch (const TZipFailed& e) {
    MainLog().LogError(QStringLiteral("TfrmTrToCustomer.btnOKClick exception: the zip file could not be written: ") + e.message);
    QFile::remove(copy);
    result.outcome = Outcome::ZipFailed;
    result.message = e.message;
    return result;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTrToCustomer.btnOKClick exception: ") + QString::fromUtf8(e.what()));
    QFile::remove(copy);
    result.outcome = Outcome::Failed;
    result.message = QString::fromUtf8(e.what());
    return result;
  }
  result.mailto = ReturnPackageMailto(project, request.language, request.zipPath);
  result.outcome = Outcome::Written;
  return result;
}

}  // namespace zeruzi
