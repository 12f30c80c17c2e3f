// tr_import_package.cpp
//
// The package is unpacked into a private folder under the language's Import
// folder (no entry name becomes a path of ours unchecked), opened on a
// connection of its own, and only its named tables are read. Every change is
// made in one transaction on the language database and one on the project,
// so a refusal, a cancel or a failure leaves both as they were.
#include "translation/exchange/tr_import_package.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_exchange_sql.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

namespace {

// Takes a translator's finished package back into the open language. The archive is checked by its
// entry names, its database unpacked and opened read-only, and its project and language compared
// with the open ones before anything is changed. The sections are then copied column by column
// into rows that already exist, matched by language and, for the larger tables, by ID; rows
// without a counterpart are reported or skipped, not added. Refusals come before the transactions
// are begun, while later errors and cancels go through the shared rollback.
struct TCancelled {};

// Describes a table with many rows per language, matched by TrLanguage and ID. The columns list is
// also the limit of what a package may change in a row.
struct TRowTable {
  const char* table;
  QStringList columns;     // taken in this order
  const char* missingKey;  // "" for silently skipped rows
  const char* missingArg;  // the package column named in that message
  // With prefix "Index" the recount fills IndexR, IndexA and IndexG. Three rows with StatusIndex
  // 0, 2 and 2 give 1, 0 and 2.
  const char* counter;     // counter prefix in TranslatedStatus
  const char* statusKey;
};

const QList<TRowTable>& RowTables() {
  // The import picks these entries by position, with other sections in between, so moving or
  // inserting one changes what is imported at each point.
  static const QList<TRowTable> tables = {
      {"TranslatedKeys", {"KeywordTranslated", "TrRevision", "StatusIndex"}, "IDS_IMPORT_KEYWORD_NOT_EXIST", "KeywordOriginal", "Index",
       "IDS_KEYWORDS"},
      {"TranslatedPopups", {"TranslatedTitle", "RVTranslation", "TrRevision", "StatusIndex"}, "IDS_TR_IMPORT_POPUP_MISSING",
       "TranslatedTitle", "Popups", "IDS_POPUPS"},
      {"TranslatedStrings", {"TranslatedString", "TrRevision", "StatusIndex"}, "IDS_IMPORTED_STRINGID_NO_LONGER_EXISTS", "StringID",
       "Strings", "IDS_STRINGS"},
      {"TranslatedTopics", {"TranslatedTitle", "RVTranslation", "RVNonscrollTranslation", "TrRevision", "StatusIndex"},
       "IDS_IMPORTED_TOPIC_NO_LONGER_EXISTS", "TranslatedTitle", "Topics", "IDS_TOPICS"},
      {"TranslatedVariables", {"ReplaceWithTranslated", "TrRevision", "StatusIndex"}, "IDS_IMPORT_VARIABLE_NO_LONGER_EXISTS", "Variable",
       "V", "IDS_VARIABLES"},
      {"TranslatedWindows", {"TranslatedTitle", "TranslatedHJump1Caption", "TranslatedHJump2Caption", "TrRevision", "StatusIndex"}, "",
       "", "W", "IDS_WINDOWS"},
  };
  return tables;
}

// The only columns taken from the package's documentation row. A name must match the spelling on
// both sides exactly, as UpdateFrom compares with regard to case.
QStringList DocumentationColumns() {
  return {QStringLiteral("MiscStatusIndex"), QStringLiteral("FrontCoverStatusIndex"), QStringLiteral("ForewordStatusIndex"),
          QStringLiteral("AppendixStatusIndex"), QStringLiteral("BackCoverStatusIndex"), QStringLiteral("PDFStatusIndex"),
          QStringLiteral("HeaderStatusIndex"), QStringLiteral("FooterStatusIndex"), QStringLiteral("TOCTitleTranslated"),
          QStringLiteral("TOCTitleFont"), QStringLiteral("TOCTitleSize"), QStringLiteral("TOCHFont"), QStringLiteral("TOCHSize"),
          QStringLiteral("TOCTFont"), QStringLiteral("TOCTSize"), QStringLiteral("KTitleTranslated"), QStringLiteral("KFont"),
          QStringLiteral("KSize"), QStringLiteral("KAHFont"), QStringLiteral("KAHSize"), QStringLiteral("KWFont"), QStringLiteral("KWSize"),
          QStringLiteral("PDFTitleTranslated"), QStringLiteral("PDFSubjectTranslated"), QStringLiteral("PDFKeywordsTranslated"),
          QStringLiteral("FrontCoverTranslated"), QStringLiteral("BackCoverTranslated"), QStringLiteral("ForewordTranslated"),
          QStringLiteral("HeaderTranslated"), QStringLiteral("FooterTranslated"), QStringLiteral("AppendixTranslated")};
}

// Serves TranslatedWebsite in the same way; columns outside this list keep their local values.
QStringList WebsiteColumns() {
  return {QStringLiteral("MiscStatusIndex"), QStringLiteral("TopStatusIndex"), QStringLiteral("TitleTextTranslated"),
          QStringLiteral("TitleFontTranslated"), QStringLiteral("TitleSizeTranslated"), QStringLiteral("HeadingFontTranslated"),
          QStringLiteral("HeadingSizeTranslated"), QStringLiteral("CopyrightTextTranslated"), QStringLiteral("CopyrightFontTranslated"),
          QStringLiteral("CopyrightSizeTranslated"), QStringLiteral("IFontTranslated"), QStringLiteral("ISizeTranslated"),
          QStringLiteral("SFontTranslated"), QStringLiteral("SSizeTranslated"), QStringLiteral("RVTranslated")};
}

// Sets the listed columns both sides have from pkg on the rows where matches.
int UpdateFrom(TSqlRunner& target, const QString& table, const QStringList& wanted, const QStringList& targetColumns,
               const QVariantHash& pkg, const QString& where, const QVariantList& whereValues) {
  // Each entry in sets has its value at the same position in values, so both must be extended
  // together.
  QStringList sets;
  QVariantList values;
  for (const QString& column : wanted) {
    // A column absent from either side is passed over, so a package with fewer columns still
    // updates the rest and does not blank the others.
    if (!pkg.contains(column) || !targetColumns.contains(column)) continue;
    sets << Quoted(column) + QStringLiteral("=?");
    values << pkg.value(column);
  }
  // An UPDATE without assignments is not valid SQL, so nothing is run and the row is not counted.
  if (sets.isEmpty()) return 0;
  // The placeholders of the WHERE part follow those of SET, so their values go last. Two columns
  // on a row matched by language and ID bind four values: the two new ones, the language, the ID.
  values << whereValues;
  target.Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Quoted(table), sets.join(u','), where), values);
  // Counts the statement that was run, not the number of rows it changed.
  return 1;
}

}  // namespace

// Goes from cheap checks to costly ones: the file, the entry names, the unpacked database, its
// project and language. The first change to the local data comes after both transactions have
// begun.
TTrImportResult ImportTranslatorPackage(Tdm& dm, const TTrImportRequest& request) {
  using Outcome = TTrImportResult::Outcome;
  TTrImportResult result;
  const QString& language = request.language;
  MainLog().LogMessage(QStringLiteral("frmTrImport.btnOKClick"));
  // Used only before the transactions begin, so it has nothing to undo. The argument carries the
  // detail for the caller's message, such as the other project's name.
  const auto refuse = [&](Outcome outcome, const QString& argument = {}) {
    MainLog().LogWarning(QStringLiteral("Translation import refused: ") + request.packagePath + u' ' + argument);
    result.outcome = outcome;
    result.argument = argument;
    return result;
  };
  if (!dm.db->Connected() || !dm.ds->Active() || language.isEmpty()) return refuse(Outcome::Failed, QStringLiteral("no language is open"));
  if (request.packagePath.isEmpty() || !QFileInfo(request.packagePath).isFile()) return refuse(Outcome::NoFile);

  MainLog().LogMessage(QStringLiteral("Unzipping ") + request.packagePath);
  TZipStatus status = TZipStatus::Ok;
  auto archive = TZipArchive::Open(request.packagePath, &status);
  const QStringList members = archive ? archive->MemberNames() : QStringList();
  for (const QString& member : members) MainLog().LogMessage(QStringLiteral("  ") + member);
  // The translator's database has to be the first entry. An archive starting with "Guide.mdb" is
  // refused with that name as the argument; an empty list passes on to the NotFound check below.
  if (!members.isEmpty() && members.first() != u"MasterImport.mdb") return refuse(Outcome::NotFromTranslator, members.first());
  // One unacceptable name refuses the whole package, even though a single entry is unpacked later.
  for (const QString& member : members) {
    // Backslashes are turned first so that both kinds of separator are judged alike. A folder
    // entry "Images\" becomes "Images/" and then "Images", so its closing separator does not count
    // against it.
    QString name = QString(member).replace(u'\\', u'/');
    if (name.endsWith(u'/')) name.chop(1);
    if (!IsSafeRelativePath(name)) return refuse(Outcome::NotFromTranslator, member);
  }
  // Covers an archive that did not open and one without entries; the member list is empty in both
  // cases, so the checks above let them through.
  if (!archive || members.isEmpty()) return refuse(Outcome::NotFound);

  // Falls back to the system's temporary folder when the language has no folder of its own.
  const QString importFolder = JoinPath(plIni.CurrentTrProjectDataPath.isEmpty() ? QDir::tempPath() : plIni.CurrentTrProjectDataPath,
                                        QStringLiteral("Import"));
  QDir().mkpath(importFolder);
  // The X characters are replaced to make a unique name, and the folder is deleted with its
  // contents when this variable goes out of scope. The package connection is declared later and so
  // destroyed earlier, which releases the database file first.
  QTemporaryDir unpacked(QDir(importFolder).filePath(QStringLiteral("MasterImport-XXXXXX")));
  if (!unpacked.isValid()) return refuse(Outcome::Failed, unpacked.errorString());
  archive->ExtractMatching(QStringLiteral("MasterImport.mdb"), unpacked.path(), false);
  const QString packageDb = SafeArchivePath(unpacked.path(), QStringLiteral("MasterImport.mdb"));
  // Decides whether the unpacking worked, as the result of ExtractMatching is not looked at.
  if (packageDb.isEmpty() || !QFileInfo(packageDb).isFile()) return refuse(Outcome::NotFound);
  MainLog().LogMessage(QStringLiteral("Unzipped ") + packageDb);

  zdb::TADOConnection package(nullptr, QStringLiteral("dbMasterImport"));
  package.UseInUseMarker = false;
  try {
    package.SetDatabasePath(packageDb);
    package.SetReadOnlyMode(true);
    package.Open();
    // A database without these tables cannot be a translation. The exception is caught just below
    // and becomes NotOpened, with the table's name in the argument.
    for (const char* table : {"TranslatedProject", "TranslatedTopics"}) {
      if (!package.HasTable(QString::fromLatin1(table))) throw std::runtime_error(std::string("no table ") + table);
    }
  } catch (const std::exception& e) {
    return refuse(Outcome::NotOpened, QString::fromUtf8(e.what()));
  }
  TSqlRunner pkg(package.Handle());
  // A damaged package can open and still fail at its first read: it is one
  // that could not be opened, not a failure of the import.
  try {
    const QString project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();
    // One row is enough to identify the package. An empty table leaves both names empty, which do
    // not match an open project and language.
    const QList<QVariantHash> first = pkg.Table(QStringLiteral("SELECT Project, TrLanguage FROM TranslatedProject LIMIT 1"));
    const QString packageProject = first.isEmpty() ? QString() : first.first().value(QStringLiteral("Project")).toString();
    const QString packageLanguage = first.isEmpty() ? QString() : first.first().value(QStringLiteral("TrLanguage")).toString();
    // The project is compared first, so a package that differs in both is reported as
    // OtherProject.
    if (packageProject != project) return refuse(Outcome::OtherProject, packageProject);
    if (packageLanguage != language) return refuse(Outcome::OtherLanguage, packageLanguage);
  } catch (const std::exception& e) {
    return refuse(Outcome::NotOpened, QString::fromUtf8(e.what()));
  }

  // The same choice as in the export: the language database when it holds the translation tables,
  // otherwise the project. In the second case local and dm.db are one connection.
  zdb::TADOConnection* local = dm.dbTr->Connected() && dm.dbTr->HasTable(QStringLiteral("TranslatedTopics")) ? dm.dbTr : dm.db;
  TSqlRunner localSql(local->Handle());
  TSqlRunner projectSql(dm.db->Handle());
  const auto step = [&](const QString& key) {
    // Runs once for each package row, so a cancel can take effect in the middle of a table. The
    // exception leaves the row callback and reaches the rollback.
    if (request.progress && request.progress(GetUIText(QStringLiteral("IDS_IMPORTING")) + GetUIText(key))) throw TCancelled{};
  };
  // A section absent from either side is left out without a message.
  const auto has = [&](const QString& table) { return package.HasTable(table) && local->HasTable(table); };
  dm.db->BeginTrans();
  // When the language lives in the project, the transaction begun above already covers it, and a
  // second one must not be started on that connection.
  if (local != dm.db) local->BeginTrans();
  // Keeps its own errors inside, so the handlers that call it can still set the outcome and
  // return.
  const auto rollback = [&] {
    try {
      if (local != dm.db) local->RollbackTrans();
      dm.db->RollbackTrans();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Rollback failed: ") + QString::fromUtf8(e.what()));
    }
  };
  try {
    // The recounts and the GeneralTitles step only update, so without this row they would change
    // nothing.
    if (localSql.Integer(QStringLiteral("SELECT COUNT(*) FROM TranslatedStatus WHERE TrLanguage=?"), {language}) == 0)
      localSql.Exec(QStringLiteral("INSERT INTO TranslatedStatus (TrLanguage) VALUES (?)"), {language});
    // The language's one row of documentation settings.
    const auto single = [&](const QString& table, const QStringList& wanted, const QString& key) {
      if (!has(table)) return;
      MainLog().LogMessage(QStringLiteral("Importing ") + table);
      // Read once per table, as the layout stays the same for all its rows.
      const QStringList targetColumns = ExchangeColumns(localSql, QStringLiteral("main"), table);
      pkg.Each(QStringLiteral("SELECT * FROM %1 WHERE TrLanguage=?").arg(Quoted(table)), {language}, [&](const QVariantHash& row) {
        step(key);
        // The inner SELECT settles on one row, so the update stays on a single row even if the
        // language has several.
        result.rowsTaken += UpdateFrom(localSql, table, wanted, targetColumns, row,
                                       QStringLiteral("rowid=(SELECT rowid FROM %1 WHERE TrLanguage=? LIMIT 1)").arg(Quoted(table)),
                                       {language});
      });
    };
    single(QStringLiteral("TranslatedDocumentation"), DocumentationColumns(), QStringLiteral("IDS_DOCUMENTATION"));
    const QList<TRowTable>& tables = RowTables();
    // Updates one table row by row and then recounts its status. The recount reads the local
    // table, so it reflects the new StatusIndex values and also the rows the package did not
    // mention.
    const auto many = [&](const TRowTable& t) {
      const QString table = QString::fromLatin1(t.table);
      if (!has(table)) return;
      MainLog().LogMessage(QStringLiteral("Importing ") + table);
      const QStringList targetColumns = ExchangeColumns(localSql, QStringLiteral("main"), table);
      pkg.Each(QStringLiteral("SELECT * FROM %1 WHERE TrLanguage=?").arg(Quoted(table)), {language}, [&](const QVariantHash& row) {
        step(QString::fromLatin1(t.statusKey));
        const QVariant id = row.value(QStringLiteral("ID"));
        // Looks for the row first, because an UPDATE that matches nothing raises no error and the
        // missing entry would go unnoticed.
        if (localSql.Integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TrLanguage=? AND ID=?").arg(Quoted(table)), {language, id}) == 0) {
          // Windows have no message key, so their missing rows are dropped silently.
          if (*t.missingKey) {
            QString argument = row.value(QString::fromLatin1(t.missingArg)).toString();
            if (table == u"TranslatedStrings") argument = u'[' + argument + u']';
            // Key and argument are joined by a tab for the caller to split. A missing string with
            // StringID 42 gives the key, a tab and "[42]".
            result.missing << QString::fromLatin1(t.missingKey) + u'\t' + argument;
          }
          // Leaves only the callback; the next package row follows, and this one is not counted.
          return;
        }
        result.rowsTaken += UpdateFrom(localSql, table, t.columns, targetColumns, row, QStringLiteral("TrLanguage=? AND ID=?"), {language, id});
      });
      // A fresh count of the language's rows, carried or not.
      RecountTrStatus(localSql, language, table, QString::fromLatin1(t.counter));
      MainLog().LogMessage(QStringLiteral("Status Index Count Refreshed."));
    };
    many(tables[0]);
    many(tables[1]);
    // These rows belong to the project database even when the language has its own, hence
    // projectSql. If the project lacks the table, its column list is empty and UpdateFrom does
    // nothing.
    if (package.HasTable(QStringLiteral("TranslatedProject"))) {
      MainLog().LogMessage(QStringLiteral("Importing TranslatedProject"));
      const QStringList targetColumns = ExchangeColumns(projectSql, QStringLiteral("main"), QStringLiteral("TranslatedProject"));
      pkg.Each(QStringLiteral("SELECT * FROM TranslatedProject WHERE TrLanguage=?"), {language}, [&](const QVariantHash& row) {
        step(QStringLiteral("IDS_PROJECT"));
        result.rowsTaken += UpdateFrom(projectSql, QStringLiteral("TranslatedProject"),
                                       {QStringLiteral("TranslatedHelpTitle"), QStringLiteral("TranslatedCopyright"),
                                        QStringLiteral("HpjCitationTranslated")},
                                       targetColumns, row, QStringLiteral("TrLanguage=?"), {language});
      });
    }
    many(tables[2]);
    many(tables[3]);
    many(tables[4]);
    single(QStringLiteral("TranslatedWebsite"), WebsiteColumns(), QStringLiteral("IDS_WEBSITE"));
    many(tables[5]);
    if (has(QStringLiteral("TranslatedStatus"))) {
      // Only the titles are taken from the status row. The package's counters would overwrite the
      // ones just recounted from the local tables.
      const QList<QVariantHash> first = pkg.Table(QStringLiteral("SELECT GeneralTitles FROM TranslatedStatus WHERE TrLanguage=? LIMIT 1"), {language});
      if (!first.isEmpty())
        localSql.Exec(QStringLiteral("UPDATE TranslatedStatus SET GeneralTitles=? WHERE TrLanguage=?"),
                      {first.first().value(QStringLiteral("GeneralTitles")), language});
    }
    // Reached only after the last section has gone through; until then both databases can still be
    // rolled back.
    if (local != dm.db) local->CommitTrans();
    dm.db->CommitTrans();
  } catch (const TCancelled&) {
    // Undoes the rows but not the result: rowsTaken and missing keep what was gathered up to the
    // cancel, so the outcome must be read first.
    rollback();
    MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
    result.outcome = Outcome::Cancelled;
    return result;
  } catch (const std::exception& e) {
    rollback();
    MainLog().LogError(QStringLiteral("frmTrImport.btnOKClick exception: ") + QString::fromUtf8(e.what()));
    result.outcome = Outcome::Failed;
    result.argument = QString::fromUtf8(e.what());
    return result;
  }
  package.Close();
  result.outcome = Outcome::Imported;
  return result;
}

}  // namespace zeruzi
