// tr_export_package.cpp
//
// The exchange database is filled on a connection of its own with the two
// snapshots attached, one INSERT … SELECT per table over the columns both
// sides have, all in one transaction. The revision filter is a bound value.
// The language's tables come from the language database when the project
// has one loaded, otherwise from the project itself (a translator's project
// holds both kinds of table).
#include "translation/exchange/tr_export_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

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

// Builds a translator's package in the export folder. ExportTranslatorPackage checks the request,
// takes snapshots of the open databases, copies a template and fills that copy from the attached
// snapshots, guided by the table list in Steps. The filled database and an archive of the pictures
// are then zipped together and the loose files removed. Progress callbacks run between tables, and
// a cancel travels as a thrown TCancelled, so it unwinds through the same rollback as an error.
// The exchange connection has to be closed before its file is zipped or deleted.
struct TCancelled {};

enum class TSource { Project, Language };

// One table to copy, under the same name in the source and in the exchange database. The row flags
// combine with AND; wholeOnly instead decides whether the table is visited at all.
struct TTableStep {
  const char* table;
  TSource source;
  bool languageRows;      // WHERE TrLanguage = the language
  bool revisionRows;      // only the chosen revision's rows
  bool wholeOnly;         // written only when no revision is chosen
  bool ownPagesOnly;      // rows of referenced projects left out
  const char* statusKey;  // the section named in the progress text
};

const QList<TTableStep>& Steps() {
  // The list order is the order of writing, of the progress texts and of the names in the result.
  // With revision "2", Conditions and Strings are skipped, TranslatedKeys is cut down to that
  // language and revision, and TranslatedStatus still brings the language's rows whatever the
  // revision.
  static const QList<TTableStep> steps = {
      {"Conditions", TSource::Project, false, false, true, false, ""},
      {"Strings", TSource::Project, false, false, true, false, "IDS_STRINGS"},
      {"Styles", TSource::Project, false, false, false, false, "IDS_STYLE"},
      {"TranslatedDocumentation", TSource::Language, true, false, false, false, "IDS_DOCUMENTATION"},
      {"TranslatedKeys", TSource::Language, true, true, false, false, "IDS_KEYWORDS"},
      {"TranslatedKeysTopics", TSource::Language, true, false, false, false, "IDS_KEYWORDS"},
      {"TranslatedPopups", TSource::Language, true, true, false, true, "IDS_POPUPS"},
      {"TranslatedProject", TSource::Project, true, false, false, false, "IDS_PROJECT"},
      {"TranslatedRevisions", TSource::Language, true, false, false, false, "IDS_REVISIONS"},
      {"TranslatedStatus", TSource::Language, true, false, false, false, "IDS_STATUS"},
      {"TranslatedStrings", TSource::Language, true, true, false, false, "IDS_STRINGS"},
      {"TranslatedTopics", TSource::Language, true, true, false, true, "IDS_TOPICS"},
      {"TranslatedVariables", TSource::Language, true, true, false, false, "IDS_VARIABLES"},
      {"TranslatedWebsite", TSource::Language, true, false, false, false, "IDS_WEBSITE"},
      {"TranslatedWindows", TSource::Language, true, true, false, false, "IDS_WINDOWS"},
      {"Website", TSource::Project, false, false, false, false, ""},
  };
  return steps;
}

// The source's columns the copy also has, in the source's order.
QStringList SharedColumns(TSqlRunner& sql, const QString& schema, const QString& table, const QStringList& only = {}) {
  // Here main is the exchange copy itself, so its layout decides what can be carried over.
  const QStringList copy = ExchangeColumns(sql, QStringLiteral("main"), table);
  QStringList shared;
  for (const QString& column : ExchangeColumns(sql, schema, table)) {
    // SQLite treats column names without regard to case, so a difference in spelling must not drop
    // a column.
    if (!copy.contains(column, Qt::CaseInsensitive)) continue;
    if (!only.isEmpty() && !only.contains(column, Qt::CaseInsensitive)) continue;
    // The caller puts this one list into both the INSERT and the SELECT, which keeps each value
    // under its own column.
    shared << Quoted(column);
  }
  return shared;
}

// An empty ZIP archive: only the end-of-central-directory record.
bool WriteEmptyZip(const QString& path) {
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // no half-made archive under the name.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The record is 22 bytes long: four bytes of signature, then the entry counts, directory size
  // and offset, and comment length. Zero is the right value for each of those in an archive
  // without entries.
  QByteArray record(22, '\0');
  record[0] = 'P';
  record[1] = 'K';
  record[2] = 5;
  record[3] = 6;
  file.write(record);
  // An earlier write error also makes commit return false, so the result of write needs no test of
  // its own.
  return file.commit();
}

// Owns the SQLite handle for one scope. Copying is ruled out because two owners would close the
// same handle twice; a TSqlRunner made from Handle() must not be used after this object is gone.
class TExchangeDb {
 public:
  explicit TExchangeDb(const QString& path) {
    // Without the create flag, a missing file is an error instead of a new, empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and the message must be read
      // from it before it is closed. A null handle means that it could not be allocated.
      const QString error = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory");
      sqlite3_close(FDb);
      FDb = nullptr;
      // A constructor that throws gets no destructor call, which is why the handle was closed just
      // above.
      throw std::runtime_error("the exchange database could not be opened: " + error.toStdString());
    }
    // SQL functions belong to a single connection in SQLite, so this one needs its own
    // registration.
    zdb::RegisterJetFunctions(FDb);
  }
  ~TExchangeDb() { sqlite3_close(FDb); }
  TExchangeDb(const TExchangeDb&) = delete;
  TExchangeDb& operator=(const TExchangeDb&) = delete;
  sqlite3* Handle() const { return FDb; }

 private:
  sqlite3* FDb = nullptr;
};

}  // namespace

QString MasterExportTemplate() { return ExchangeTemplate(QStringLiteral("MasterExport.mdb")); }

QStringList TrRevisionLabels(Tdm& dm, const QString& language) {
  QStringList labels;
  // Prefers the language database; a project that holds the translation tables itself is the
  // fallback.
  zdb::TADOConnection* source = dm.dbTr->Connected() && dm.dbTr->HasTable(QStringLiteral("TranslatedRevisions")) ? dm.dbTr : dm.db;
  if (!source->Connected() || !source->HasTable(QStringLiteral("TranslatedRevisions"))) return labels;
  TSqlRunner sql(source->Handle());
  sql.Each(QStringLiteral("SELECT TrRevision FROM TranslatedRevisions WHERE TrLanguage=? ORDER BY Added, TrRevision"), {language},
           [&labels](const QVariantHash& row) {
             const QString label = row.value(QStringLiteral("TrRevision")).toString();
             // Duplicates keep their first place: rows "1", "2", "1" give the list "1", "2". Empty
             // labels are dropped, as an empty revision in a request stands for the whole
             // language.
             if (!label.isEmpty() && !labels.contains(label)) labels << label;
           });
  return labels;
}

// Works in a fixed order: checks, snapshots, filling the exchange database, zipping, clean-up. The
// checks return before anything is written, apart from the export folder, which may be created.
TTrExportResult ExportTranslatorPackage(Tdm& dm, const TTrExportRequest& request) {
  using Outcome = TTrExportResult::Outcome;
  TTrExportResult result;
  MainLog().LogMessage(QStringLiteral("frmTrExport.btnOKClick"));
  if (!dm.db->Connected() || !dm.ds->Active() || request.language.isEmpty()) {
    result.outcome = Outcome::NoLanguage;
    return result;
  }
  const QString project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();
  // The result of mkpath is not needed, because the check below covers a folder that could not be
  // made as well as a path that names a file.
  QDir().mkpath(request.folder);
  if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir()) {
    result.outcome = Outcome::NoFolder;
    return result;
  }
  const QString templateFile = MasterExportTemplate();
  if (templateFile.isEmpty()) {
    result.outcome = Outcome::NoTemplate;
    return result;
  }
  // Project "Guide" with revision "2" gives "GuideRevision2", and without a revision just "Guide".
  QString baseName = project + (request.revision.isEmpty() ? QString() : QStringLiteral("Revision") + request.revision);
  for (QChar& c : baseName) {
    // A separator would move the file into another folder, so "A/B" becomes "A_B". Control
    // characters and colons are replaced in the same way.
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32) c = u'_';
  }
  if (!IsSafeFileName(baseName)) baseName = QStringLiteral("Project");
  result.databaseName = baseName + QStringLiteral(".mdb");
  const QDir folder(request.folder);
  const QString exchange = folder.filePath(result.databaseName);
  const QString images = folder.filePath(QStringLiteral("Images.zip"));
  const QString package = folder.filePath(request.revision.isEmpty() ? QStringLiteral("TrData.zip") : QStringLiteral("TrRevision.zip"));
  // Returns the result so that an error path can be a single return statement. It deletes the two
  // loose files, so the exchange connection must be closed by the time it is called.
  const auto failed = [&](const QString& message) {
    MainLog().LogError(QStringLiteral("frmTrExport.btnOKClick exception: ") + message);
    QFile::remove(exchange);
    QFile::remove(images);
    result.outcome = Outcome::Failed;
    result.message = message;
    return result;
  };

  try {
    // Consistent copies of the live databases, never the files themselves.
    QTemporaryDir snapshots;
    if (!snapshots.isValid()) return failed(QStringLiteral("no work folder: ") + snapshots.errorString());
    const QString projectCopy = snapshots.filePath(QStringLiteral("project.mdb"));
    zdb::BackupTo(*dm.db, projectCopy);
    // Without a separate language database both names mean the same snapshot, and proj and lang
    // are later attached to one file.
    QString languageCopy = projectCopy;
    if (dm.dbTr->Connected() && dm.dbTr->HasTable(QStringLiteral("TranslatedTopics"))) {
      languageCopy = snapshots.filePath(QStringLiteral("language.mdb"));
      zdb::BackupTo(*dm.dbTr, languageCopy);
    }

    MainLog().LogMessage(QStringLiteral("Copying Master Database"));
    // A leftover may be here from an earlier run, since a cancel keeps its database.
    QFile::remove(exchange);
    if (!FileCopy(templateFile, exchange)) return failed(QStringLiteral("the template could not be copied to ") + exchange);
    // The copy may inherit a read-only state from the template, and it is opened for writing
    // below.
    QFile::setPermissions(exchange, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    MainLog().LogMessage(QStringLiteral("Export: ") + exchange);
    {
      // The block closes the connection at its end, before the file is zipped and removed, and
      // also when an exception leaves it.
      TExchangeDb db(exchange);
      TSqlRunner sql(db.Handle());
      sql.Exec(QStringLiteral("ATTACH DATABASE ? AS proj"), {projectCopy});
      sql.Exec(QStringLiteral("ATTACH DATABASE ? AS lang"), {languageCopy});
      // Has to happen before the column lists are read: only columns present in the copy are
      // carried, so Notes would otherwise be left behind.
      for (const char* table : {"TranslatedStrings", "Strings"}) {
        try {
          sql.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN Notes OleObject").arg(QString::fromLatin1(table)));
        } catch (const std::exception&) {
          // The template has the column already.
        }
      }
      const auto step = [&](const QString& statusKey) {
        if (!request.progress) return;
        QString status = GetUIText(QStringLiteral("IDS_TR_EXPORTING"));
        // Conditions has no text key and is shown by its plain name.
        status.replace(QStringLiteral("%s"), statusKey.isEmpty() ? QStringLiteral("Conditions") : GetUIText(statusKey));
        // The throw passes the rollback below and ends in the TCancelled handler, which does not
        // call failed. The exchange file therefore stays, without the rows written in this
        // transaction.
        if (request.progress(status + QStringLiteral("..."))) throw TCancelled{};
      };
      sql.Exec(QStringLiteral("BEGIN"));
      try {
        // The project's settings row, and the documentation's first row.
        step(QStringLiteral("IDS_PROJECT"));
        // Only these settings go to the translator; other columns of the project row stay out,
        // even if the template has them.
        const QStringList projectColumns =
            SharedColumns(sql, QStringLiteral("proj"), QStringLiteral("Project"),
                          {QStringLiteral("Project"), QStringLiteral("Properties"), QStringLiteral("HhpOptions"), QStringLiteral("HpjOptions"),
                           QStringLiteral("HpjCitation"), QStringLiteral("BuildTags"), QStringLiteral("HtmlHeader")});
        // Clears a row the template may bring, so that at most one project row remains.
        sql.Exec(QStringLiteral("DELETE FROM main.Project"));
        sql.Exec(QStringLiteral("INSERT INTO main.Project (%1) SELECT %1 FROM proj.Project LIMIT 1").arg(projectColumns.join(u',')));
        result.tables << QStringLiteral("Project");
        step(QStringLiteral("IDS_DOCUMENTATION"));
        const QStringList documentation = SharedColumns(sql, QStringLiteral("proj"), QStringLiteral("Documentation"));
        sql.Exec(QStringLiteral("DELETE FROM main.Documentation"));
        sql.Exec(QStringLiteral("INSERT INTO main.Documentation (%1) SELECT %1 FROM proj.Documentation LIMIT 1").arg(documentation.join(u',')));
        result.tables << QStringLiteral("Documentation");

        for (const TTableStep& s : Steps()) {
          if (s.wholeOnly && !request.revision.isEmpty()) continue;
          const QString table = QString::fromLatin1(s.table);
          const QString schema = s.source == TSource::Project ? QStringLiteral("proj") : QStringLiteral("lang");
          MainLog().LogMessage(QStringLiteral("Exporting ") + table);
          // Website has an empty key too and would be announced as Conditions, so it gets no
          // progress text and no chance to cancel.
          if (table != u"Website") step(QString::fromLatin1(s.statusKey));
          const QStringList sourceColumns = ExchangeColumns(sql, schema, table);
          // A table absent from the source is skipped with a warning and does not appear in the
          // result's list.
          if (sourceColumns.isEmpty()) {
            MainLog().LogWarning(QStringLiteral("tr export - no table ") + table + QStringLiteral(" in the source"));
            continue;
          }
          const QStringList columns = SharedColumns(sql, schema, table);
          // Conditions and values grow side by side, so the placeholders and the bound values stay
          // in the same order. For TranslatedTopics in German with revision "2" there are three
          // conditions but two values, as the ReferencedProject test binds none.
          QStringList where;
          QVariantList values;
          if (s.languageRows) {
            where << QStringLiteral("TrLanguage=?");
            values << request.language;
          }
          if (s.revisionRows && !request.revision.isEmpty()) {
            where << QStringLiteral("TrRevision=?");
            values << request.revision;
          }
          // The column is tested first because naming a missing one would make the statement fail.
          // NULL counts as 0, so rows with NULL or 0 are kept and a row with 1 is left out.
          if (s.ownPagesOnly && sourceColumns.contains(QStringLiteral("ReferencedProject")))
            where << QStringLiteral("COALESCE(ReferencedProject,0)<1");
          sql.Exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1%4")
                       .arg(Quoted(table), columns.join(u','), schema,
                            where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                   values);
          result.tables << table;
        }
        sql.Exec(QStringLiteral("COMMIT"));
      } catch (...) {
        // Catches TCancelled as well, which is not a std::exception, and throws the same object on
        // to the outer handlers.
        sql.Exec(QStringLiteral("ROLLBACK"));
        throw;
      }
      sql.Exec(QStringLiteral("DETACH DATABASE proj"));
      sql.Exec(QStringLiteral("DETACH DATABASE lang"));
    }

    // The answer is ignored here, so cancelling has no effect once the tables are done.
    if (request.progress) request.progress(GetUIText(QStringLiteral("IDS_ZIPPING_IMAGES_AND_DATA")) + QStringLiteral("..."));
    if (plIni.CurrentTrProjectDataPath.isEmpty()) {
      MainLog().LogWarning(QStringLiteral("frmTrExport.btnOKClick: no translation folder; the language needs reloading"));
      result.outcome = Outcome::NoTranslationFolder;
      return result;
    }
    // The pictures, then the package of the database and the pictures.
    MainLog().LogMessage(QStringLiteral("Zipping DirTrSharedImages=") + plIni.DirTrSharedImages);
    QFile::remove(images);
    TZipBuildSpec imageSpec;
    imageSpec.rootFolder = plIni.DirTrSharedImages;
    imageSpec.fileList = {QStringLiteral("*.*")};
    imageSpec.recurse = true;
    imageSpec.archivePath = images;
    QString zipError;
    // A missing picture folder leaves zipError empty, and an empty folder gives "nothing to add".
    // Both end in an empty archive, so the package still has its Images.zip; any other message
    // ends the export.
    if (plIni.DirTrSharedImages.isEmpty() || !QFileInfo(plIni.DirTrSharedImages).isDir() || !BuildZip(imageSpec, nullptr, &zipError)) {
      if (!zipError.isEmpty() && zipError != u"nothing to add") return failed(QStringLiteral("Images.zip: ") + zipError);
      if (!WriteEmptyZip(images)) return failed(QStringLiteral("Images.zip could not be written"));
    }
    MainLog().LogMessage(QStringLiteral("Zipping: ") + package);
    TZipBuildSpec packageSpec;
    packageSpec.recurse = false;
    packageSpec.storePaths = false;
    // Entry names are given explicitly, which keeps the export folder's path out of the package.
    packageSpec.namedMembers = {{result.databaseName, exchange}, {QStringLiteral("Images.zip"), images}};
    packageSpec.archivePath = package;
    if (!BuildZip(packageSpec, nullptr, &zipError)) return failed(package + QStringLiteral(": ") + zipError);
    MainLog().LogMessage(QStringLiteral("Deleting: ") + exchange);
    QFile::remove(exchange);
    QFile::remove(images);
  } catch (const TCancelled&) {
    MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
    result.outcome = Outcome::Cancelled;
    return result;
  } catch (const std::exception& e) {
    // Unwinding has closed the exchange connection by now, so failed can delete the file.
    return failed(QString::fromUtf8(e.what()));
  }
  result.packagePath = package;
  result.outcome = Outcome::Exported;
  MainLog().LogMessage(QStringLiteral("Zipped: ") + package);
  return result;
}

}  // namespace zeruzi
