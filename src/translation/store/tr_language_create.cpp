// tr_language_create.cpp
//
// The seeding runs as statements copying whole tables at once: the project
// database (and, with another translation as base, that language's database)
// is attached to the new language's connection, so blobs travel as stored and
// a thousand pages take a fraction of a second. Columns are matched by name;
// a translation's pair of columns (Original…/…Original and Translated…/
// …Translated/…Translation) both take the base column of the shared stem, or
// the base translation's translated column.
#include "translation/store/tr_language_create.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/db/locatew.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_cascade_base.h"
#include "translation/store/tr_cascade_page_rules.h"
#include "translation/store/tr_cascade_sections.h"
#include "translation/store/tr_language_files.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

namespace {

// Strips one marker from a paired column name and returns what both halves share:
// "OriginalHelpTitle" and "TranslatedHelpTitle" both give "HelpTitle", and "HpjCitationTranslated"
// gives "HpjCitation". Prefixes are tried before suffixes, and the result is empty for a column
// that belongs to no pair, which SourceColumn takes as a sign to match by the full name.
QString PairStem(const QString& column) {
  for (const char* prefix : {"Original", "Translated"}) {
    const QString p = QString::fromLatin1(prefix);
    // The size test demands something besides the marker, so a column called just "Original" or
    // "Translated" counts as unpaired instead of yielding an empty stem.
    if (column.startsWith(p) && column.size() > p.size()) return column.mid(p.size());
  }
  for (const char* suffix : {"Original", "Translated", "Translation"}) {
    const QString s = QString::fromLatin1(suffix);
    if (column.endsWith(s) && column.size() > s.size()) return column.left(column.size() - s.size());
  }
  return {};
}

// Where a target column takes its value from in the source table ("" for none).
QString SourceColumn(const QString& target, const QSet<QString>& source, bool fromTranslation) {
  // With the project as source, TranslatedTitle looks for Title. With a translation as source,
  // OriginalTitle and TranslatedTitle both look for TranslatedTitle, TitleTranslated and
  // TitleTranslation in that order, so the base language's translated text becomes the new
  // language's original as well as its first translation.
  const QString stem = PairStem(target);
  if (!stem.isEmpty()) {
    const QStringList candidates =
        fromTranslation ? QStringList{QStringLiteral("Translated") + stem, stem + QStringLiteral("Translated"), stem + QStringLiteral("Translation")}
                        : QStringList{stem};
    for (const QString& candidate : candidates) {
      if (source.contains(candidate)) return candidate;
    }
  }
  // Reached by unpaired columns and by pairs whose stem has no match in the source; both then need
  // a column of exactly the same name. An empty result makes Copy leave the column out of the
  // INSERT.
  return source.contains(target) ? target : QString();
}

// One row of the seeding table in AddTranslationLanguage, filled by position there, so a new field
// in the middle shifts every initializer. Copy uses the table names, filter and progress fields;
// the counting step afterwards uses target and counterPrefix.
struct TSeedSection {
  QString section;     // the log's heading and the section name
  QString target;      // the language table
  QString source;      // the project table
  // An SQL condition on the alias s, without the WHERE word. It applies only when the project is
  // the source; rows of a base translation are chosen by TrLanguage instead.
  QString where;       // rows of the project table to copy
  QString order;
  // The letters R, A and G are appended to it to form column names of TranslatedStatus, so "W"
  // stands for WR, WA and WG. A prefix must therefore agree with that table's columns.
  QString counterPrefix;   // "" for sections without counters
  // The progress text: statusKey's text alone, or, with a label column,
  // followed by the label of each row as it is copied.
  QString statusKey{};
  // The project's column name. Copy also tries it with "Translated" before or after it, because a
  // base translation may hold the label only under such a name.
  QString label{};
  QString labelSeparator = QStringLiteral(": ");
};

// Builds and runs one INSERT ... SELECT for each section, with the column list worked out from the
// two tables as they are at run time. It keeps references only, so the runner, the request and the
// log must outlive it.
class TLanguageSeeder {
 public:
  TLanguageSeeder(TSqlRunner& sql, const TNewTrLanguage& request, TCascadeLog& log)
      : FSql(sql), FRequest(request), FLog(log) {}

  // Copies the source rows into the language; the overrides set columns
  // to fixed values whatever the source holds (an invalid value: the
  // column's default).
  void Copy(const TSeedSection& s, const QHash<QString, QVariant>& overrides) {
    // The index links and the strings are always the project's, whatever the base.
    const bool fromTranslation = !FRequest.useBase && s.source != u"KeysTopics" && s.source != u"Strings";
    const QString schema = fromTranslation ? QStringLiteral("base") : QStringLiteral("proj");
    // A translation's tables carry the project table's name with "Translated" in front, so Topics
    // is read from base.TranslatedTopics.
    const QString sourceTable = fromTranslation ? QStringLiteral("Translated") + s.source : s.source;
    const QStringList sourceColumns = FSql.Columns(schema, sourceTable);
    const QSet<QString> source(sourceColumns.begin(), sourceColumns.end());
    // An empty column list is taken to mean that the table is absent. Throwing here lets the
    // caller's transaction roll back instead of inserting rows made of overrides alone.
    if (source.isEmpty()) throw std::runtime_error("the base has no table " + sourceTable.toStdString());
    QStringList targets, expressions;
    QVariantList values;
    for (const QString& column : FSql.Columns(QStringLiteral("main"), s.target)) {
      if (column.startsWith(u'_')) continue;   // the data layer's own row key
      // Overrides are looked up before any source column, so a fixed value wins even where the
      // source has a column of the same name. Override names that the target table lacks are never
      // reached and have no effect.
      if (overrides.contains(column)) {
        if (!overrides.value(column).isValid()) continue;   // the table's default
        targets << Quoted(column);
        expressions << QStringLiteral("?");
        // The parameters are positional: values must grow in the order in which the question marks
        // appear in the finished statement. Those of the SELECT list come first, then the language
        // of the WHERE clause, then the rowid in the row-by-row path.
        values << overrides.value(column);
        continue;
      }
      const QString from = SourceColumn(column, source, fromTranslation);
      if (from.isEmpty()) continue;
      targets << Quoted(column);
      expressions << QStringLiteral("s.") + Quoted(from);
    }
    QString where = s.where;
    if (fromTranslation) {
      where = QStringLiteral("s.TrLanguage = ?");
      values << FRequest.otherLanguage;
    }
    // The sort expressions name columns of the project's tables, which a translated table may call
    // differently, so a copy from a translation runs without ORDER BY.
    const QString order = s.order.isEmpty() || fromTranslation ? QString() : QStringLiteral(" ORDER BY ") + s.order;
    const QString insert = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%5 AS s")
                               .arg(Quoted(s.target), targets.join(u','), expressions.join(u','), schema, Quoted(sourceTable));
    const QString status = s.statusKey.isEmpty() ? QString() : GetUIText(s.statusKey);
    QString label;
    // For the label Title this tries Title, TranslatedTitle and TitleTranslated and keeps the
    // first that the source has. When none exists the label stays empty and the section is copied
    // in one statement.
    for (const QString& candidate : {s.label, QStringLiteral("Translated") + s.label, s.label + QStringLiteral("Translated")})
      if (!s.label.isEmpty() && source.contains(candidate)) {
        label = candidate;
        break;
      }
    // Without a listener for progress, or without a label to show, the whole table travels in a
    // single statement. The filter and the order then belong to the INSERT itself.
    if (!FRequest.progress || label.isEmpty()) {
      if (FRequest.progress && !status.isEmpty()) FRequest.progress(status);
      FSql.Exec(insert + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + order, values);
      return;
    }
    // Row by row, so that the window names each row as it is copied.
    QList<std::pair<qint64, QString>> rows;
    // The rowids and labels are collected before the first insert, so reading has finished when
    // writing starts. The sort order is applied here, since each later INSERT moves one row. Only
    // the language is bound, because this query has no override placeholders.
    FSql.Rows(QStringLiteral("SELECT s.rowid, s.%1 FROM %2.%3 AS s%4%5")
                  .arg(Quoted(label), schema, Quoted(sourceTable), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order),
              fromTranslation ? QVariantList{FRequest.otherLanguage} : QVariantList{},
              [&rows](sqlite3_stmt* row) { rows.append({sqlite3_column_int64(row, 0), TSqlRunner::Text(row, 1)}); });
    // The brackets matter because AND binds tighter than OR. With the filter "PageType IS NULL OR
    // PageType<>'I'" and no brackets, the rowid test would join only the second half, and every
    // page without a type would be inserted again for each row in the list.
    const QString rowWhere = (where.isEmpty() ? QString() : QStringLiteral(" WHERE (") + where + QStringLiteral(") AND"));
    for (const auto& [rowid, text] : rows) {
      FRequest.progress(status + s.labelSeparator + text);
      // A fresh copy for each row, so that the rowid is always the last parameter and those of
      // earlier rows do not pile up.
      QVariantList bound = values;
      bound << rowid;
      FSql.Exec(insert + (rowWhere.isEmpty() ? QStringLiteral(" WHERE") : rowWhere) + QStringLiteral(" s.rowid=?"), bound);
    }
  }

 private:
  TSqlRunner& FSql;
  const TNewTrLanguage& FRequest;
  TCascadeLog& FLog;
};

// Reads from the row on which the project dataset stands. A missing column and a NULL both give an
// invalid QVariant; blobs come back as bytes, so that a formatted text is not pushed through a
// string conversion.
QVariant ProjectValue(TSqlRunner&, Tdm& dm, const QString& column) {
  zdb::TField* field = dm.ds->FindField(column);
  if (!field || field->IsNull()) return {};
  return field->IsBlob() ? QVariant(field->AsBytes()) : QVariant(field->AsString());
}

// Records the failure in the result, writes it to the log and shows it to the user. It neither
// leaves the calling function nor undoes anything, so callers do their clean-up first and return
// right after it.
void Fail(TTrAddResult& result, const QString& message) {
  result.ok = false;
  result.message = message;
  MainLog().LogError(QStringLiteral("AddTranslationLanguage: ") + message);
  ShowMessage(message);
}

}  // namespace

// Sets up the two text styles that a stored revision log refers to by index. The list is filled up
// to kChangedStyle first, because writing to an index beyond its end would be invalid.
void PrepareRevisionLogStyles(rv::TRVStyle& style) {
  style.ResetStyles();
  while (style.TextStyles.size() <= kChangedStyle) style.TextStyles.append(rv::TFontInfo());
  // The references are taken only after the list has its final size; appending later could move
  // the elements and leave them dangling.
  rv::TFontInfo& plain = style.TextStyles[kPlainStyle];
  plain.StyleName = QStringLiteral("Unicode");
  plain.Unicode = true;
  rv::TFontInfo& changed = style.TextStyles[kChangedStyle];
  changed.StyleName = QStringLiteral("Unicode TrLogChanged");
  changed.Unicode = true;
  changed.Style = rv::fsBold;
  changed.Color = rv::clWhite;
  changed.BackColor = rv::clRed;
}

// Turns a stored log back into plain lines by loading it into a view that has no parent and is
// never shown. Empty input and data that the view cannot load both give an empty list, with no
// error to tell them apart.
QStringList RevisionLogLines(const QByteArray& stored) {
  QStringList lines;
  if (stored.isEmpty()) return lines;
  // Declared before the view that points to it, so it is destroyed after the view.
  rv::TRVStyle style;
  rv::TCustomRichView view(nullptr, &style);
  QBuffer buffer;
  buffer.setData(stored);
  buffer.open(QIODevice::ReadOnly);
  if (!view.LoadRVFFromStream(buffer)) return lines;
  const rv::TCustomRVData* data = view.RVData();
  for (int i = 0; i < data->ItemCount(); ++i) {
    if (data->GetItemStyle(i) < 0) continue;   // separators
    lines << data->GetItemText(i);
  }
  return lines;
}

// Checks the request, copies the template, opens it, attaches the project and perhaps a base
// translation, then seeds everything in one transaction. Each way out before the end leaves
// through a message in the result. Steps that fail after the file was made call removeCreated,
// which makes a second attempt start afresh.
TTrAddResult AddTranslationLanguage(Tdm& dm, const TNewTrLanguage& request) {
  TTrAddResult result;
  const QString& language = request.language;
  MainLog().LogMessage(QStringLiteral("dm.CascadeTrChangesSPLIT for: ") + language + QStringLiteral(", Revision: 1.0"));
  if (!IsUsableLanguageName(language)) {
    Fail(result, QStringLiteral("The language name \"") + language +
                     QStringLiteral("\" cannot be used: it must be a plain name without / \\ : * ? \" < > |."));
    return result;
  }
  if (!dm.db->Connected() || !dm.ds->Active()) {
    Fail(result, QStringLiteral("Open a project before adding a language."));
    return result;
  }
  // The project's language list decides whether a language exists, not the presence of a database
  // file. This case warns the user with a translated text and does not go through Fail, so it is
  // not logged as an error.
  if (zdb::LocateW(*dm.db, *dm.dsFind, QStringLiteral("TranslatedProject"), QStringLiteral("TrLanguage"), language)) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_LANGUAGE_EXISTS"), {}, MB_OK | MB_ICONWARNING);
    result.message = GetUIText(QStringLiteral("IDS_LANGUAGE_EXISTS"));
    return result;
  }
  const QString data = plIni.CurrentProjectDataPath;
  const QString project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();
  const QString path = TrLanguageDatabasePath(data, project, language);
  result.databasePath = path;

  // Stays empty when the project itself is the base, and is used only under the same useBase test
  // further down.
  QString otherPath;
  if (!request.useBase) {
    otherPath = TrLanguageDatabasePath(data, project, request.otherLanguage);
    if (otherPath.isEmpty() || !QFileInfo(otherPath).isFile()) {
      Fail(result, QStringLiteral("The other Translation language does not exist, so you cannot use it as a base for "
                                  "this translation. \n") + otherPath);
      return result;
    }
  }

  const QString templatePath = TrMasterTemplate();
  if (templatePath.isEmpty()) {
    Fail(result, QStringLiteral("The TrMaster.mdb file was not found. It should be in the Templates directory. Please "
                                "re-install or contact support for a replacement. Thank you"));
    return result;
  }

  const QString folder = QFileInfo(path).absolutePath();
  // Both flags are taken before anything is created. They let removeCreated tell what this call
  // made from what was there before: an existing database file is opened and used as it is, and is
  // not deleted on failure.
  const bool folderCreated = !QFileInfo(folder).isDir();
  const bool fileCreated = !QFileInfo(path).isFile();
  const auto removeCreated = [&] {
    if (!fileCreated) return;
    // The connection has to let go of the file first, since Windows does not delete a file that is
    // still open.
    if (dm.dbTr->Connected()) dm.dbTr->Close();
    QFile::remove(path);
    if (folderCreated) DeleteFolderAndContents(folder);
  };
  if (fileCreated) {
    MainLog().LogMessage(QStringLiteral("Creating Folder..."));
    QDir().mkpath(folder);
    MainLog().LogMessage(QStringLiteral("Copying Master Database"));
    if (!FileCopy(templatePath, path)) {
      removeCreated();
      Fail(result, QStringLiteral("The language database could not be created: ") + path);
      return result;
    }
    // Sets owner write access explicitly, so the new database can be written whatever permissions
    // the copied template had.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    MainLog().LogMessage(QStringLiteral("TrMaster.mdb copied, opening TranslationDatabase..."));
  }
  // Nothing is seeded into a database that did not open.
  if (!dm.OpenTranslationDatabase(path)) {
    removeCreated();
    result.message = QStringLiteral("The language database could not be opened: ") + path;
    return result;
  }

  TCascadeLog log;
  TSqlRunner sql(dm.dbTr->Handle());
  // The connection refuses ATTACH so that no statement can reach another
  // file; the seeding attaches the project and the base language (paths of
  // our own, never text from outside) and closes the door again afterwards.
  sqlite3_limit(dm.dbTr->Handle(), SQLITE_LIMIT_ATTACHED, 2);
  sqlite3* const handle = dm.dbTr->Handle();
  const auto closeAttach = qScopeGuard([handle] { sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0); });
  // Each flag is set only after its ATTACH succeeded, so the later clean-up detaches just the
  // schemas that are there.
  bool attached = false, attachedBase = false;
  try {
    // The project is attached writable because its TranslatedProject table gets the new language's
    // row. The base translation is only read, hence the separate read-only helper.
    sql.Exec(QStringLiteral("ATTACH DATABASE ? AS proj"), {dm.db->DatabasePath()});
    attached = true;
    if (!request.useBase) {
      AttachReadOnly(sql, otherPath, QStringLiteral("base"));
      attachedBase = true;
      // The base translation must hold every page and popup the project has;
      // merge entries have no translation rows and are left out of the count.
      const qint64 pages = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM proj.Topics WHERE PageType IS NULL OR PageType<>'I'"));
      // The same condition as in the Popups section below, as the page count has that of the
      // Topics section. The filters must change together, or an up-to-date base would be turned
      // down. The test for NULL pages is needed because NULL<>'I' is not true in SQL.
      const qint64 popups = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM proj.Popups WHERE ContextString IS NOT NULL AND ContextString<>''"));
      const qint64 trPages = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM base.TranslatedTopics WHERE TrLanguage=?"), {request.otherLanguage});
      const qint64 trPopups = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM base.TranslatedPopups WHERE TrLanguage=?"), {request.otherLanguage});
      // With 120 topics, 3 of them merge entries, the base must hold exactly 117 pages. Only the
      // totals are compared, not which pages they are.
      if (pages != trPages || popups != trPopups) {
        // No transaction is open yet, so the schemas can be detached directly before the new file
        // is closed and removed.
        sql.Exec(QStringLiteral("DETACH DATABASE base"));
        sql.Exec(QStringLiteral("DETACH DATABASE proj"));
        removeCreated();
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_OTHER_LANGUAGE_AS_BASE_IS_OUT_OF_DATE"),
                             request.otherLanguage, MB_OK | MB_ICONWARNING);
        result.message = QStringLiteral("The base translation is not up to date.");
        return result;
      }
    }
  } catch (const std::exception& e) {
    removeCreated();
    Fail(result, QStringLiteral("The language could not be added: ") + QString::fromUtf8(e.what()));
    return result;
  }

  // Each section names itself for the reader; between sections the window repaints.
  const auto section = [&](const QString&, const char* statusKey = nullptr) {
    // Sections whose key is not passed here leave the progress text to Copy, which takes it from
    // their statusKey. The repaint happens in either case.
    if (request.progress && statusKey) request.progress(GetUIText(QString::fromLatin1(statusKey)));
    if (request.processMessages) request.processMessages();
  };
  // One transaction over both files: the language list and the language's
  // rows change together.
  dm.dbTr->BeginTrans();
  try {
    const QString now = Now();
    section(QStringLiteral("Check project"));
    // Emptied first so that exactly one row remains, also when the file already existed or the
    // template brought a row along.
    sql.Exec(QStringLiteral("DELETE FROM main.CheckProject"));
    sql.Exec(QStringLiteral("INSERT INTO main.CheckProject (Project, Language) VALUES (?, ?)"), {project, language});

    log.Line(GetUIText(QStringLiteral("IDS_CREATING_NEW_TRANSLATION")) + QStringLiteral(". Language=[") + language +
             QStringLiteral("] Revision=[1.0] ") +
             QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    if (!request.useBase)
      log.Line(QStringLiteral("Using the \"") + request.otherLanguage + QStringLiteral("\" Translation as the Base Language"));
    log.Separator();

    section(QStringLiteral("Project data"), "IDS_CASCADING_PROJECT_DATA");
    MainLog().LogMessage(QStringLiteral("Adding Language: ") + language);
    QVariant helpTitle = dm.GetProjectProperty(ProjectProp::HelpTitle);
    QVariant copyright = dm.GetProjectProperty(ProjectProp::Copyright);
    QVariant citation = ProjectValue(sql, dm, QStringLiteral("HpjCitation"));
    // Another translation replaces the three project texts with its translated ones. They come
    // from the project's TranslatedProject table, not from the base language's own database, and
    // if no row is found there the project's texts stay.
    if (!request.useBase) {
      zdb::TADODataSet other(nullptr, QStringLiteral("dsX3"));
      other.SetConnection(dm.db);
      other.SetCommandText(QStringLiteral("select * from TranslatedProject where TrLanguage=:X"));
      other.Parameters().ParamByName(QStringLiteral("X")).SetValue(request.otherLanguage);
      other.Open();
      if (!other.IsEmpty()) {
        helpTitle = other.FieldByName(QStringLiteral("TranslatedHelpTitle")).AsString();
        copyright = other.FieldByName(QStringLiteral("TranslatedCopyright")).AsString();
        citation = other.FieldByName(QStringLiteral("HpjCitationTranslated")).AsBytes();
      }
      other.Close();
    }
    sql.Exec(QStringLiteral("INSERT INTO proj.TranslatedProject (Project, TrLanguage, LID, FontCharset, FontName, FontSize, "
                            "Created, OriginalHelpTitle, TranslatedHelpTitle, OriginalCopyright, TranslatedCopyright, "
                            "HpjCitationOriginal, HpjCitationTranslated) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {project, language, request.lid, LanguageCodeToCharsetName(request.lid), QStringLiteral("Arial"), 10, now,
              helpTitle, helpTitle, copyright, copyright, citation, citation});
    log.Line(QStringLiteral("Added Project Data"));

    TLanguageSeeder seeder(sql, request, log);
    // Common to the sections that carry a status. A StatusIndex of 0 falls under the R counter
    // below, so new rows start there unless one of the page rules changes them.
    const QHash<QString, QVariant> row = {{QStringLiteral("TrLanguage"), language},
                                          {QStringLiteral("TrRevision"), QStringLiteral("1.0")},
                                          {QStringLiteral("StatusIndex"), 0}};
    QHash<QString, QVariant> page = row;
    page.insert(QStringLiteral("TranslatedVersion"), QStringLiteral("1.0"));
    // An invalid value makes Copy skip the column. Without this entry the lock of a base
    // translation would match by name and be carried over to the new language.
    page.insert(QStringLiteral("CascadeLock"), QVariant());
    page.insert(QStringLiteral("TranslationProperties"), QVariant());
    // A new language's pages start without exclusions of their own: the
    // translator decides them. Only pages added later take the project's.
    for (const char* exclusion : {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp", "ExcludePrintable", "ExcludeRTF",
                                  "ExcludePDF", "ExcludePocketPC"})
      page.insert(QString::fromLatin1(exclusion), QVariant());
    QHash<QString, QVariant> strings = row;
    strings.insert(QStringLiteral("Notes"), QVariant());
    strings.insert(QStringLiteral("CascadeLock"), QVariant());
    // For the sections without counters: StatusIndex is not forced here, so such a column, if
    // present, follows the ordinary name matching.
    QHash<QString, QVariant> single = {{QStringLiteral("TrLanguage"), language},
                                       {QStringLiteral("TrRevision"), QStringLiteral("1.0")}};

    const QString stage2 = QStringLiteral(" Stage 2: ");
    // The order of the list is the order of seeding and of the log. Each entry pairs a section
    // with its overrides, and the counters are later derived from the same list, so a new section
    // with a counterPrefix is counted without further code.
    const QList<std::pair<TSeedSection, QHash<QString, QVariant>>> sections = {
        {{QStringLiteral("Windows"), QStringLiteral("TranslatedWindows"), QStringLiteral("Windows"), {}, QStringLiteral("s.ID"), QStringLiteral("W"),
          QStringLiteral("IDS_CASCADING_PROJECT_DATA")}, row},
        {{QStringLiteral("Topics"), QStringLiteral("TranslatedTopics"), QStringLiteral("Topics"),
          QStringLiteral("s.PageType IS NULL OR s.PageType<>'I'"), QStringLiteral("s.ParentID, s.Sequence"), QStringLiteral("Topics"),
          QStringLiteral("IDS_CASCADING_TOPIC"), QStringLiteral("Title")}, page},
        {{QStringLiteral("Popups"), QStringLiteral("TranslatedPopups"), QStringLiteral("Popups"),
          QStringLiteral("s.ContextString IS NOT NULL AND s.ContextString<>''"), QStringLiteral("s.Title"), QStringLiteral("Popups"),
          QStringLiteral("IDS_CASCADING_POPUP"), QStringLiteral("ContextString")}, page},
        {{QStringLiteral("Index"), QStringLiteral("TranslatedKeys"), QStringLiteral("Keys"), {}, QStringLiteral("s.ParentID, s.Sequence"), QStringLiteral("Index"),
          QStringLiteral("IDS_CASCADING_INDEX"), QStringLiteral("Keyword")}, row},
        {{QStringLiteral("Index links"), QStringLiteral("TranslatedKeysTopics"), QStringLiteral("KeysTopics"), {}, QStringLiteral("s.rowid"), {},
          QStringLiteral("IDS_CASCADING_INDEX2"), QStringLiteral("Keyword")},
         {{QStringLiteral("TrLanguage"), language}}},
        {{QStringLiteral("Documentation"), QStringLiteral("TranslatedDocumentation"), QStringLiteral("Documentation"), {}, {}, {},
          QStringLiteral("IDS_CASCADING_DOC")}, single},
        {{QStringLiteral("Website"), QStringLiteral("TranslatedWebsite"), QStringLiteral("Website"), {}, {}, {},
          QStringLiteral("IDS_CASCADING_WEB")}, single},
        {{QStringLiteral("Variables"), QStringLiteral("TranslatedVariables"), QStringLiteral("Variables"), {}, {}, QStringLiteral("V"),
          QStringLiteral("IDS_CASCADING_VARIABLES"), QStringLiteral("Variable")}, row},
        {{QStringLiteral("Strings"), QStringLiteral("TranslatedStrings"), QStringLiteral("Strings"), {}, QStringLiteral("s.StringID"), QStringLiteral("Strings"),
          QStringLiteral("IDS_CASCADING_STRINGS"), QStringLiteral("StringID"), stage2}, strings},
    };
    for (const auto& [s, overrides] : sections) {
      section(s.section);
      // Windows get no heading of their own, so their line stands under the project data in the
      // log.
      if (s.section == u"Windows") {
        seeder.Copy(s, overrides);
        log.Line(QStringLiteral("    Added Windows"));
        continue;
      }
      // The links are copied without a log entry; they follow straight after the index whose
      // heading is already there.
      if (s.section == u"Index links") {
        seeder.Copy(s, overrides);
        continue;
      }
      log.Separator();
      log.Line(s.section);
      seeder.Copy(s, overrides);
      // Another translation gives the titles and documents; where a page
      // stands and what it is called are the project's.
      if (!request.useBase && (s.target == u"TranslatedTopics" || s.target == u"TranslatedPopups"))
        CopyTrPageStructure(sql, s.target == u"TranslatedTopics", language);
      // Runs after the page structure was brought in line with the project, so both rules work on
      // rows in their final place.
      if (s.target == u"TranslatedTopics" || s.target == u"TranslatedPopups") {
        // Every row is new: pages of referenced projects take their own
        // translation, headings their editable flag.
        QSet<qint64> seeded;
        sql.Rows(QStringLiteral("SELECT ID FROM main.%1 WHERE TrLanguage=?").arg(s.target), {language},
                 [&seeded](sqlite3_stmt* row) { seeded.insert(sqlite3_column_int64(row, 0)); });
        const bool topics = s.target == u"TranslatedTopics";
        ApplyReferencedPageRule(sql, language, topics, seeded);
        if (topics) ApplyEditableHeadingRule(sql, language, seeded);
      }
      log.Line(QStringLiteral("    Added ") + s.section);
    }

    section(QStringLiteral("Counters"));
    // Names and values are two parallel lists that become the columns and parameters of one
    // INSERT; each append to one needs its partner in the other.
    QVariantList counters = {language};
    QStringList names = {QStringLiteral("TrLanguage"), QStringLiteral("GeneralTitles")};
    counters << 0;
    for (const auto& [s, overrides] : sections) {
      if (s.counterPrefix.isEmpty()) continue;
      for (int status = 0; status <= 2; ++status) {
        // Status 0, 1 and 2 pick the letters R, A and G, so 40 topics with status 1 end up as 40
        // in TopicsA. The rows are counted rather than assumed to be 0 because the page rules ran
        // in between, and a NULL status counts as 0.
        names << s.counterPrefix + QString(QStringLiteral("RAG")[status]);
        counters << sql.Integer(QStringLiteral("SELECT COUNT(*) FROM main.%1 WHERE TrLanguage=? AND COALESCE(StatusIndex,0)=?")
                                    .arg(Quoted(s.target)),
                                {language, status});
      }
    }
    // A database file that existed before may already hold counters for this language, and a
    // second row would stand beside them.
    sql.Exec(QStringLiteral("DELETE FROM main.TranslatedStatus WHERE TrLanguage=?"), {language});
    sql.Exec(QStringLiteral("INSERT INTO main.TranslatedStatus (%1) VALUES (%2)")
                 .arg(names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
             counters);

    // Folders and images: after the rows, before the log is stored.
    section(QStringLiteral("Images"), "IDS_CASCADING_IMAGES");
    log.Separator();
    const QString translations = TrTranslationsFolder(data);
    if (!QFileInfo(translations).isDir()) {
      QDir().mkpath(translations);
      log.Line(QStringLiteral("Folders created: ") + translations);
    }
    EnsureTrLanguageFolders(folder);
    // Without a folder of its own the project's images are taken from Images under the data path,
    // which is joined without a separator and so has to end in one. Passing false copies missing
    // pictures only and leaves older copies alone.
    CopyTrImages(plIni.DirSharedImages.isEmpty() ? data + QStringLiteral("Images") : plIni.DirSharedImages,
                 folder + QStringLiteral("/Images"), false, log, request.processMessages);

    section(QStringLiteral("Revision"));
    // Stores the log as it stands now; a line added after this would appear in result.logLines but
    // not in the saved revision.
    sql.Exec(QStringLiteral("INSERT INTO main.TranslatedRevisions (TrLanguage, TrRevision, Added, Log) VALUES (?,?,?,?)"),
             {language, QStringLiteral("1.0"), now, log.Bytes()});
    dm.dbTr->CommitTrans();
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("dm.CascadeTrChangesSPLIT -A- exception: ") + message);
    try {
      // Has its own try block, so that a rollback that fails is logged and the detaching and
      // removal below still take place.
      dm.dbTr->RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
    } catch (const std::exception& again) {
      MainLog().LogError(QStringLiteral("Rollback failed: ") + QString::fromUtf8(again.what()));
    }
    // Comes after the rollback, since a database taking part in an open transaction cannot be
    // detached. Errors are dropped here so that the user is told the first cause and not a
    // follow-up.
    try {
      if (attachedBase) sql.Exec(QStringLiteral("DETACH DATABASE base"));
      if (attached) sql.Exec(QStringLiteral("DETACH DATABASE proj"));
    } catch (const std::exception&) {
    }
    removeCreated();
    Fail(result, QStringLiteral("The language \"") + language + QStringLiteral("\" could not be added; nothing was changed.\n") + message);
    return result;
  }
  // Only after the commit, for the same reason as in the failure path.
  if (attachedBase) sql.Exec(QStringLiteral("DETACH DATABASE base"));
  if (attached) sql.Exec(QStringLiteral("DETACH DATABASE proj"));
  // The language's row was written by SQL on the other connection, past this dataset, so it is
  // reopened to show it; the sort is then set again.
  dm.dsTr->Close();
  dm.dsTr->Open();
  dm.dsTr->SetSort(QStringLiteral("TrLanguage"));
  result.ok = true;
  result.logLines = log.Lines();
  MainLog().LogMessage(QStringLiteral("dm.CascadeTrChangesSPLIT for: ") + language + QStringLiteral(", Revision: 1.0"));
  return result;
}

}  // namespace zeruzi
