// tr_cascade.cpp
#include "translation/store/tr_cascade.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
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

// Merges the project's current pages, texts and images into one language's database under a
// revision label, and logs the changes for the translator. CascadeTrPageChanges checks the
// request, attaches the project as proj and, if chosen, another translation as base, then runs the
// sections in a single transaction that is rolled back on failure. CascadePages handles topics and
// popups, steered by a TPageKind; the other sections receive a context built on the same runner,
// log and revision. The order counts: the revision and status rows must exist before they are
// updated, another translation's texts must be ready before a section reads them, and the log is
// stored last.
struct TPageKind {
  QString section;   // "Topics"
  QString kind;      // "Topic"
  QString table;     // base table
  QString target;    // language table
  // An SQL condition written with the alias s, so each query using it must call the base table s.
  // A row that fails it counts as having no translation.
  QString where;     // base rows that have a translation
  // Joined with R, A or G to form a column of TranslatedStatus: "Topics" gives TopicsR, TopicsA
  // and TopicsG.
  QString counter;   // counter prefix
  // Where the base rows are read: the project's table, or its copy holding
  // another translation's titles and documents.
  bool otherBase = false;
  QString Source() const { return CascadeBaseTable(otherBase, table); }
};

// One section's merge: deletions, additions, changes, summary, recount.
void CascadePages(TSqlRunner& sql, TCascadeLog& log, const TTrCascadeRequest& request, const TPageKind& k) {
  const QString& language = request.language;
  log.Separator();
  log.Line(k.section);
  // changed means the translator has something to look at; untranslated means red rows simply took
  // the new text. They choose the summary line at the end.
  bool changed = false, untranslated = false;

  // Deletions.
  const QString gone = QStringLiteral("FROM main.%1 WHERE TrLanguage=? AND ID NOT IN (SELECT ID FROM proj.%2 AS s WHERE %3)")
                           .arg(k.target, k.table, k.where);
  // The titles are read with the same FROM clause as the delete below, and before it, since
  // afterwards no row would match. The test is against proj even when another translation is the
  // base, so the project alone decides which pages exist.
  sql.Rows(QStringLiteral("SELECT OriginalTitle ") + gone, {language}, [&](sqlite3_stmt* row) {
    log.Line(QStringLiteral("    DELETION! ") + k.kind + QStringLiteral(" \"") + TSqlRunner::Text(row, 0) +
                 QStringLiteral("\" has been deleted from the Translation as it no longer exists in the Base Language"),
             true);
  });
  sql.Exec(QStringLiteral("DELETE ") + gone, {language});

  // Additions: as when the language was made.
  const QString fresh = QStringLiteral("(%1) AND s.ID NOT IN (SELECT ID FROM main.%2 WHERE TrLanguage=?)").arg(k.where, k.target);
  // The IDs have to be collected before the insert, because the condition in fresh matches nothing
  // once the rows are there. The page rules further down need to know which rows are new.
  QSet<qint64> added;
  sql.Rows(QStringLiteral("SELECT s.Title, s.ID FROM %1 AS s WHERE %2").arg(k.Source(), fresh), {language}, [&](sqlite3_stmt* row) {
    log.Line(QStringLiteral("    NEW! Added ") + k.kind + QStringLiteral(": \"") + TSqlRunner::Text(row, 0) + u'"', true);
    added.insert(sqlite3_column_int64(row, 1));
    changed = true;
  });
  QStringList targets, expressions;
  QVariantList values;
  const QString source = k.Source();
  // Source gives a name such as "proj.Topics"; the part before the dot is the database and the
  // part after it the table.
  const QStringList sourceColumns = sql.Columns(source.section(u'.', 0, 0), source.section(u'.', 1));
  for (const QString& column : sql.Columns(QStringLiteral("main"), k.target)) {
    // Columns passed over here are not named in the insert, so a new row gets their default
    // values.
    if (column.startsWith(u'_') || column == u"CascadeLock" || column == u"TranslationProperties") continue;
    QString from;
    if (column == u"TrLanguage" || column == u"TrRevision" || column == u"StatusIndex" || column == u"TranslatedVersion") {
      // These four have no counterpart in the base and are bound as values. Each placeholder is
      // appended together with its value, which keeps the two lists in step whatever order the
      // table has its columns in.
      targets << Quoted(column);
      expressions << QStringLiteral("?");
      values << (column == u"TrLanguage" ? QVariant(language)
                 : column == u"StatusIndex" ? QVariant(0)
                 : column == u"TranslatedVersion" ? QVariant(QStringLiteral("1.0"))
                                                   : QVariant(request.revision));
      continue;
    }
    // Finds the base column by trying the name as it is, then without a prefix or suffix.
    // OriginalTitle and TranslatedTitle both come to Title, RVOriginal and RVTranslation both to
    // RV, so a new row starts with the base's text on both sides.
    for (const QString& stem : {column, column.startsWith(u"Original") ? column.mid(8) : QString(),
                                column.startsWith(u"Translated") ? column.mid(10) : QString(),
                                column.endsWith(u"Original") ? column.chopped(8) : QString(),
                                column.endsWith(u"Translation") ? column.chopped(11) : QString()}) {
      // A stem that does not apply is empty and is skipped; the first one that the base table
      // really has wins.
      if (!stem.isEmpty() && sourceColumns.contains(stem)) {
        from = stem;
        break;
      }
    }
    // A column without a source is left out of the insert and keeps its default.
    if (from.isEmpty()) continue;
    targets << Quoted(column);
    expressions << QStringLiteral("s.") + Quoted(from);
  }
  // Belongs to the TrLanguage=? inside fresh. That placeholder stands in the WHERE part, after
  // those of the select list, so its value must come last.
  values << language;
  sql.Exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 AS s WHERE %5")
               .arg(k.target, targets.join(u','), expressions.join(u','), k.Source(), fresh),
           values);

  // Changes: titles exactly, documents by their modification time (the
  // project's page's, whichever the base). A locked popup's title is neither
  // compared nor copied; a locked page's still is, and reported.
  const bool topics = k.target == u"TranslatedTopics";
  // One row that differs from its base. The rows are gathered in a list first, so the table is not
  // updated while the query over it is still running.
  struct TChange {
    qint64 id;
    int status;
    bool locked, titleChanged, textChanged;
    QString oldTitle, newTitle;
  };
  QList<TChange> changes;
  // IS NOT also compares NULL: a date against NULL counts as changed, NULL against NULL does not.
  // Rows added just above carry the base's title and date already and so are not reported as
  // changes.
  sql.Rows(QStringLiteral("SELECT t.ID, COALESCE(t.StatusIndex,0), COALESCE(t.CascadeLock,0), t.OriginalTitle, s.Title, "
                          "CASE WHEN s.ModifiedDateTime IS NOT t.ModifiedDateTime THEN 1 ELSE 0 END "
                          "FROM main.%1 AS t JOIN %2 AS s ON s.ID = t.ID WHERE t.TrLanguage=? AND (%3)")
               .arg(k.target, source, k.where),
           {language}, [&](sqlite3_stmt* row) {
             TChange c{sqlite3_column_int64(row, 0), sqlite3_column_int(row, 1), sqlite3_column_int(row, 2) != 0,
                       false, sqlite3_column_int(row, 5) != 0, TSqlRunner::Text(row, 3), TSqlRunner::Text(row, 4)};
             // For a locked popup with a new title this is false, for a locked topic true. The row
             // is kept when either its title or its text differs.
             c.titleChanged = c.oldTitle != c.newTitle && (topics || !c.locked);
             if (c.titleChanged || c.textChanged) changes << c;
           });
  // The non-scrolling part is handled for topics only, and only when the base table has that
  // column, as naming a missing one would make the statement fail.
  const bool hasNonscroll = topics && sourceColumns.contains(QStringLiteral("RVNonscroll"));
  for (const TChange& c : changes) {
    // Red means nothing has been translated yet, so the new text may replace the translation as
    // well. For amber and green the translator's text is kept and the change is logged instead.
    const bool red = c.status == 0;
    // Of the assignments gathered below only this one has a placeholder; the others copy from s.
    // The values therefore stay in the order revision, ID, language.
    QStringList sets = {QStringLiteral("TrRevision=?")};
    QVariantList v = {request.revision};
    if (c.titleChanged) {
      if (!c.locked) sets << QStringLiteral("OriginalTitle=s.Title");
      if (red) {
        sets << QStringLiteral("TranslatedTitle=s.Title");
        untranslated = true;
      } else {
        log.Line(QStringLiteral("    CHANGE! ") + k.kind + QStringLiteral(" Title: \"") + c.oldTitle +
                     QStringLiteral("\" has changed to \"") + c.newTitle + u'"',
                 true);
        changed = true;
      }
    }
    if (c.textChanged) {
      // The date is taken even for a locked row. Otherwise the same change would be found and
      // logged again at the next run.
      sets << QStringLiteral("ModifiedDateTime=s.ModifiedDateTime");
      if (!c.locked) {
        sets << QStringLiteral("RVOriginal=s.RV");
        if (hasNonscroll) sets << QStringLiteral("RVNonscrollOriginal=s.RVNonscroll");
      }
      // A red page receives the new text as its translation too, so the translator starts from the
      // current wording.
      if (red) {
        sets << QStringLiteral("RVTranslation=s.RV");
        if (hasNonscroll) sets << QStringLiteral("RVNonscrollTranslation=s.RVNonscroll");
        untranslated = true;
      } else {
        // A page is named by its original title, the new one when it was just taken.
        log.Line(topics ? QStringLiteral("    CHANGE! Topic Help Text for \"") +
                              (c.titleChanged && !c.locked ? c.newTitle : c.oldTitle) +
                              QStringLiteral("\" has changed. Please compare the changes in the ORIGINAL section")
                        : QStringLiteral("    CHANGE! Popup Help Text has changed. Compare the changes in the ORIGINAL section"),
                 true);
        changed = true;
      }
    }
    // Only green goes back, to amber: 2 becomes 1, while 1 and 0 stay. It happens only when the
    // request asks for the status icons to be updated.
    if (!red && request.updateStatusIcons && c.status == 2) sets << QStringLiteral("StatusIndex=1");
    v << c.id << language;
    // The marker is replaced after the arguments are filled in. For topics the end reads: WHERE
    // s.ID=? AND main.TranslatedTopics.ID=s.ID AND main.TranslatedTopics.TrLanguage=?. Without the
    // join on ID each target row would be paired with the one base row, and without the language
    // other translations in the table would be changed.
    sql.Exec(QStringLiteral("UPDATE main.%1 SET %2 FROM (SELECT * FROM %3) AS s WHERE s.ID=?1_ID")
                 .arg(k.target, sets.join(u','), source)
                 .replace(QStringLiteral("?1_ID"), QStringLiteral("? AND main.%1.ID=s.ID AND main.%1.TrLanguage=?").arg(k.target)),
             v);
  }
  // The originals of an unlocked row show the base's documents as they are,
  // also when no date changed: another translation as the base changes its
  // documents without touching the project's dates.
  {
    QStringList sets = {QStringLiteral("RVOriginal=s.RV")};
    // Only rows whose document really differs are written, and IS NOT lets a NULL on one side
    // count as a difference. This pass changes neither status nor log.
    QStringList differs = {QStringLiteral("main.%1.RVOriginal IS NOT s.RV").arg(k.target)};
    if (hasNonscroll) {
      sets << QStringLiteral("RVNonscrollOriginal=s.RVNonscroll");
      differs << QStringLiteral("main.%1.RVNonscrollOriginal IS NOT s.RVNonscroll").arg(k.target);
    }
    sql.Exec(QStringLiteral("UPDATE main.%1 SET %2 FROM (SELECT * FROM %3) AS s WHERE s.ID=main.%1.ID AND main.%1.TrLanguage=? "
                            "AND COALESCE(main.%1.CascadeLock,0)=0 AND (%4)")
                 .arg(k.target, sets.join(u','), source, differs.join(QStringLiteral(" OR "))),
             {language});
  }
  // A page moved or given new names changes no text, yet the translator
  // sees it elsewhere in the tree or under another file name.
  for (const QString& title : CopyTrPageStructure(sql, topics, language)) {
    log.Line(QStringLiteral("    CHANGE! ") + k.kind + QStringLiteral(" moved or given new IDs: \"") + title + u'"', true);
    changed = true;
  }
  // Updated red rows are mentioned even when other changes were logged as well; the line for no
  // changes needs both flags to be false.
  if (untranslated) log.Line(QStringLiteral("    Some Un-translated text was updated"));
  else if (!changed) log.Line(QStringLiteral("    No changes"));

  // Pages of referenced projects take their own translation; headings keep their editable flag.
  ApplyReferencedPageRule(sql, language, topics, added);
  // Popups are not given the heading rule. The IDs of the rows added above go along so that the
  // rule can tell new rows from old ones.
  if (topics) ApplyEditableHeadingRule(sql, language, added);

  // Recount.
  MainLog().LogMessage(QStringLiteral("Forcing Refresh of Status Index Count."));
  // Counts afresh from the rows instead of adjusting the old totals, and does so after the page
  // rules have run. A NULL status counts as red.
  for (int status = 0; status <= 2; ++status) {
    const qint64 count = sql.Integer(
        QStringLiteral("SELECT COUNT(*) FROM main.%1 WHERE TrLanguage=? AND COALESCE(StatusIndex,0)=?").arg(k.target),
        {language, status});
    // Status picks one letter of "RAG": 0 gives R, 1 gives A, 2 gives G. This only updates, so the
    // language's row in TranslatedStatus must exist by now.
    sql.Exec(QStringLiteral("UPDATE main.TranslatedStatus SET %1%2=? WHERE TrLanguage=?")
                 .arg(k.counter, QString(QStringLiteral("RAG")[status])),
             {count, language});
  }
  MainLog().LogMessage(QStringLiteral("Status Index Count for ") + k.section + QStringLiteral(" Refreshed."));
}

}  // namespace

TTrCascadeBase StoredCascadeBase(const Tdm& dm) {
  TTrCascadeBase base;
  // Only the exact word "No", with blanks around it ignored, turns the project off as base; an
  // empty or other value leaves it on.
  base.useBase = dm.GetTrProjectProperty(TrProjectProp::CascadeUseBase).trimmed() != u"No";
  base.otherLanguage = dm.GetTrProjectProperty(TrProjectProp::CascadeOtherLanguage).trimmed();
  return base;
}

TTrCascadeResult CascadeTrPageChanges(Tdm& dm, const TTrCascadeRequest& request) {
  TTrCascadeResult result;
  const QString& language = request.language;
  MainLog().LogMessage(QStringLiteral("dm.CascadeTrChangesSPLIT for: ") + language + QStringLiteral(", Revision: ") +
                       request.revision);
  // Records the message, logs it, shows it and returns the result, so a check can end with a
  // single return. It holds result by reference and is used only inside this function.
  const auto fail = [&](const QString& message) {
    result.message = message;
    MainLog().LogError(QStringLiteral("CascadeTrPageChanges: ") + message);
    ShowMessage(message);
    return result;
  };
  // "1.2" passes; a label of blanks is refused, and so is "2.10.1" with its six characters. The
  // length is taken untrimmed, so blanks around the label count.
  if (request.revision.trimmed().isEmpty() || request.revision.size() > 5)
    return fail(QStringLiteral("A revision needs a label of one to five characters."));
  const QString project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();
  const QString path = TrLanguageDatabasePath(plIni.CurrentProjectDataPath, project, language);
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return fail(QStringLiteral("The language \"") + language + QStringLiteral("\" has no database: ") + path);
  // Canonical paths make two spellings of one file, or a link to it, compare as equal. The
  // database is opened again only when it is another file or not connected.
  if (QFileInfo(dm.dbTr->DatabasePath()).canonicalFilePath() != QFileInfo(path).canonicalFilePath() || !dm.dbTr->Connected()) {
    if (!dm.OpenTranslationDatabase(path)) {
      result.message = QStringLiteral("The language database could not be opened: ") + path;
      return result;
    }
  }
  // Another translation as the base: one was chosen, it is not this one, and
  // its database exists beside this one. Each cause is named as it is.
  QString otherPath;
  // The three causes are tested in order: nothing chosen, the language itself, no file. They come
  // before any attaching, so a refusal here has nothing to undo.
  if (!request.useBase) {
    if (request.otherLanguage.trimmed().isEmpty())
      return fail(GetUITextOrDefault(QStringLiteral("IDS_MSG_TR_CASCADE_NO_BASE_CHOSEN"),
                                     QStringLiteral("No Translation is chosen as the base for this translation. Please "
                                                    "choose one, or tick \"Use the Base Language\".")));
    if (request.otherLanguage == language)
      return fail(GetUITextOrDefault(QStringLiteral("IDS_MSG_TR_CASCADE_BASE_IS_ITSELF"),
                                     QStringLiteral("The \"%s\" Translation cannot be the base of its own changes. Please "
                                                    "choose another Translation as the base, or tick \"Use the Base "
                                                    "Language\"."))
                      .replace(QStringLiteral("%s"), language));
    otherPath = TrLanguageDatabasePath(plIni.CurrentProjectDataPath, project, request.otherLanguage);
    if (otherPath.isEmpty() || !QFileInfo(otherPath).isFile()) {
      return fail(QStringLiteral("The other Translation language does not exist, so you cannot use it as a base for this "
                                 "translation. \n") + otherPath);
    }
  }
  sqlite3* const handle = dm.dbTr->Handle();
  // The number of databases that may be attached is raised to just what this run needs: one for
  // the project, two when another translation is the base.
  sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, request.useBase ? 1 : 2);
  // The guards run in reverse order of their creation: the base is detached first, then the
  // project, and the limit returns to zero last. They run after the commit or rollback, when no
  // transaction is still using the attached files.
  const auto closeAttach = qScopeGuard([handle] { sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0); });
  TSqlRunner sql(handle);
  TCascadeLog log;
  try {
    // The path is bound as a value, so quotes or other special characters in it need no escaping.
    sql.Exec(QStringLiteral("ATTACH DATABASE ? AS proj"), {dm.db->DatabasePath()});
  } catch (const std::exception& e) {
    return fail(QStringLiteral("Cascade Changes could not start: ") + QString::fromUtf8(e.what()));
  }
  // Runs on every way out from here on. The exception is swallowed, because one leaving a
  // destructor during another exception would end the program.
  const auto detach = qScopeGuard([&sql] {
    try {
      sql.Exec(QStringLiteral("DETACH DATABASE proj"));
    } catch (const std::exception&) {
    }
  });
  // Becomes true only after the attach succeeded. The guard below can so be in place beforehand
  // without detaching a database that was never attached.
  bool baseAttached = false;
  const auto detachBase = qScopeGuard([&sql, &baseAttached] {
    if (!baseAttached) return;
    try {
      // What was made from the other translation is dropped while that database is still attached,
      // and the detach follows.
      DropOtherTranslationBase(sql);
      sql.Exec(QStringLiteral("DETACH DATABASE base"));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("CascadeTrPageChanges: the base translation stays attached: ") + QString::fromUtf8(e.what()));
    }
  });
  if (!request.useBase) {
    // Opened only to be read: the path is our own, the language's file beside this one.
    qint64 pages = 0, popups = 0, trPages = -1, trPopups = -1;
    try {
      AttachReadOnly(sql, otherPath, QStringLiteral("base"));
      baseAttached = true;
      // It must hold every page and popup the project has; merge entries have
      // no translation rows and are left out of the count.
      pages = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM proj.Topics WHERE PageType IS NULL OR PageType<>'I'"));
      // The conditions on pages and popups are the same as in the two TPageKind values further
      // down. If one of them changes, the other has to change with it, or a complete base would be
      // counted as out of date.
      popups = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM proj.Popups WHERE ContextString IS NOT NULL AND ContextString<>''"));
      trPages = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM base.TranslatedTopics WHERE TrLanguage=?"), {request.otherLanguage});
      trPopups = sql.Integer(QStringLiteral("SELECT COUNT(*) FROM base.TranslatedPopups WHERE TrLanguage=?"), {request.otherLanguage});
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("CascadeTrPageChanges: ") + QString::fromUtf8(e.what()));
      return fail(QStringLiteral("The other Translation language could not be opened, so you cannot use it as a base for "
                                 "this translation. \n") + otherPath);
    }
    // A project with 120 pages and 30 popups needs a base with exactly 120 and 30 rows; 119 pages
    // stop the run. This happens before the transaction begins, so nothing has been written.
    if (pages != trPages || popups != trPopups) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_OTHER_LANGUAGE_AS_BASE_IS_OUT_OF_DATE"),
                           request.otherLanguage, MB_OK | MB_ICONWARNING);
      result.message = QStringLiteral("The base translation is not up to date.");
      MainLog().LogError(QStringLiteral("CascadeTrPageChanges: ") + result.message);
      return result;
    }
  }
  // What the base says of the project's general texts, read before the work.
  TProjectTexts projectTexts;
  projectTexts.helpTitle = dm.GetProjectProperty(ProjectProp::HelpTitle);
  projectTexts.copyright = dm.GetProjectProperty(ProjectProp::Copyright);
  // The field may be absent or NULL, and citation then keeps its initial value.
  if (zdb::TField* field = dm.ds->FindField(QStringLiteral("HpjCitation")); field && !field->IsNull())
    projectTexts.citation = field->AsBytes();
  // Read straight from the attached project, so proj must be attached by now. Without a row the
  // text stays empty.
  sql.Rows(QStringLiteral("SELECT HpjCitationModified FROM proj.Project LIMIT 1"), {},
           [&projectTexts](sqlite3_stmt* row) { projectTexts.citationModified = TSqlRunner::Text(row, 0); });
  // The two callbacks let a long section keep the window alive: one sends an empty status, the
  // other a given text, and both process waiting messages. They capture dm and request by
  // reference, which holds because both outlive this call.
  TCascadeSectionContext context{sql, log, language, request.revision, request.updateStatusIcons, [&dm, &request] {
                                   if (request.progress) request.progress(QString());
                                   dm.ProcessMessages();
                                 },
                                 !request.useBase,
                                 [&dm, &request](const QString& status) {
                                   if (request.progress) request.progress(status);
                                   dm.ProcessMessages();
                                 }};
  // Begins after the databases are attached and the project texts are read. From here to the
  // commit, the sections' row changes stand or fall together.
  dm.dbTr->BeginTrans();
  try {
    // Each section names itself for the reader; the window shows its status text.
    const auto section = [&](const QString&, const char* statusKey) {
      if (request.progress) request.progress(GetUIText(QString::fromLatin1(statusKey)));
      dm.ProcessMessages();
    };
    log.Line(GetUIText(QStringLiteral("IDS_CASCADING_CHANGES")) + QStringLiteral(". Language=[") + language +
             QStringLiteral("] Revision=[") + request.revision + QStringLiteral("] ") +
             QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    if (!request.useBase)
      log.Line(QStringLiteral("Using the \"") + request.otherLanguage + QStringLiteral("\" Translation as the Base Language"));
    log.Separator();
    section(QStringLiteral("Revision"), "IDS_SAVING_CHANGES");
    const QString now = Now();
    // A second run under the same label only renews the date of its row; a new label gets a row of
    // its own. The log is written into that row at the end.
    if (sql.Integer(QStringLiteral("SELECT COUNT(*) FROM main.TranslatedRevisions WHERE TrLanguage=? AND TrRevision=?"),
                    {language, request.revision}) > 0) {
      sql.Exec(QStringLiteral("UPDATE main.TranslatedRevisions SET ModifiedDateTime=? WHERE TrLanguage=? AND TrRevision=?"),
               {now, language, request.revision});
    } else {
      sql.Exec(QStringLiteral("INSERT INTO main.TranslatedRevisions (TrLanguage, TrRevision, Added) VALUES (?,?,?)"),
               {language, request.revision, now});
    }
    MainLog().LogMessage(QStringLiteral("Updated Revision database: ") + request.revision);
    // The recounts only update this row, so without it the totals of a new language would be lost
    // silently.
    if (sql.Integer(QStringLiteral("SELECT COUNT(*) FROM main.TranslatedStatus WHERE TrLanguage=?"), {language}) == 0)
      sql.Exec(QStringLiteral("INSERT INTO main.TranslatedStatus (TrLanguage) VALUES (?)"), {language});
    if (!request.useBase) {
      // Every section but the strings reads the other translation's texts.
      TakeOtherTranslationTexts(sql, request.otherLanguage, projectTexts);
      // Must come before the sections, as CascadePages reads its base rows from this copy when
      // otherBase is set.
      MakeOtherTranslationBase(sql, request.otherLanguage);
    }
    section(QStringLiteral("Project data"), "IDS_CASCADING_PROJECT_DATA");
    CascadeProjectData(context, projectTexts);
    section(QStringLiteral("Windows"), "IDS_CASCADING_PROJECT_DATA");
    CascadeWindows(context);
    section(QStringLiteral("Topics"), "IDS_CASCADING_TOPIC");
    // The values follow the order of the fields: section, kind, table, target, condition, counter.
    // NULL needs its own test because NULL<>'I' is not true in SQL and pages without a type would
    // drop out.
    TPageKind topics{QStringLiteral("Topics"), QStringLiteral("Topic"), QStringLiteral("Topics"), QStringLiteral("TranslatedTopics"),
                     QStringLiteral("s.PageType IS NULL OR s.PageType<>'I'"), QStringLiteral("Topics")};
    TPageKind popups{QStringLiteral("Popups"), QStringLiteral("Popup"), QStringLiteral("Popups"), QStringLiteral("TranslatedPopups"),
                     QStringLiteral("s.ContextString IS NOT NULL AND s.ContextString<>''"), QStringLiteral("Popups")};
    // Redirects titles and documents only. Which pages were deleted is still judged by the
    // project's own table.
    topics.otherBase = popups.otherBase = !request.useBase;
    // The language's pages are merged with the project's.
    if (request.progress) request.progress(GetUIText(QStringLiteral("IDS_CASCADING_TOPIC")) + QStringLiteral("..."));
    dm.ProcessMessages();
    CascadePages(sql, log, request, topics);
    section(QStringLiteral("Popups"), "IDS_CASCADING_POPUP");
    CascadePages(sql, log, request, popups);
    section(QStringLiteral("Index"), "IDS_CASCADING_INDEX");
    CascadeIndex(context);
    section(QStringLiteral("Documentation"), "IDS_CASCADING_DOC");
    CascadeDocumentation(context);
    section(QStringLiteral("Website"), "IDS_CASCADING_WEB");
    CascadeWebsite(context);
    section(QStringLiteral("Variables"), "IDS_CASCADING_VARIABLES");
    CascadeVariables(context);
    section(QStringLiteral("Strings"), "IDS_CASCADING_STRINGS");
    CascadeStrings(context);

    // Folders and images: files, copied before the rows are committed; a
    // failure after them still leaves both databases as they were.
    section(QStringLiteral("Images"), "IDS_CASCADING_IMAGES");
    log.Separator();
    const QString translations = TrTranslationsFolder(plIni.CurrentProjectDataPath);
    MainLog().LogMessage(QStringLiteral("Creating Tr Project Dirs. Base=") + translations);
    if (!QFileInfo(translations).isDir()) {
      QDir().mkpath(translations);
      log.Line(QStringLiteral("Folders created: ") + translations);
    }
    const QString languageFolder = TrLanguageFolder(plIni.CurrentProjectDataPath, language);
    EnsureTrLanguageFolders(languageFolder);
    // The shared image folder is the source when one is set, otherwise the Images folder of the
    // project. The target folders are made just before, so the copy finds its place.
    CopyTrImages(plIni.DirSharedImages.isEmpty() ? QDir(plIni.CurrentProjectDataPath).filePath(QStringLiteral("Images"))
                                                 : plIni.DirSharedImages,
                 QDir(languageFolder).filePath(QStringLiteral("Images")), request.updateImages, log, context.processMessages);

    section(QStringLiteral("Log"), "IDS_SAVING_CHANGES");
    // The log is turned into bytes here, so a line added later would not be stored. Being inside
    // the transaction, it is kept only if the changes it describes are.
    sql.Exec(QStringLiteral("UPDATE main.TranslatedRevisions SET Log=? WHERE TrLanguage=? AND TrRevision=?"),
             {log.Bytes(), language, request.revision});
    // An exception from the commit itself also lands in the handler below and leads to a rollback.
    dm.dbTr->CommitTrans();
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("dm.CascadeTrChangesSPLIT -A- exception: ") + message);
    try {
      // Has its own try, so a rollback that fails does not hide the first error, whose text was
      // copied beforehand.
      dm.dbTr->RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
    } catch (const std::exception&) {
    }
    return fail(QStringLiteral("Cascade Changes for \"") + language + QStringLiteral("\" failed; nothing was changed.\n") + message);
  }
  // Reached only after the commit; a caller can take ok as proof that the rows were written.
  result.ok = true;
  result.logLines = log.Lines();
  return result;
}

}  // namespace zeruzi
