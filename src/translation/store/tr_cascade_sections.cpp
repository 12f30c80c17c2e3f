// tr_cascade_sections.cpp
//
// Rows are read whole (column name -> value) and compared in code; only the
// columns that change are written back. Column names are matched without
// regard to case, as the database does.
#include "translation/store/tr_cascade_sections.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/sys/files.h"
#include "translation/store/tr_cascade_base.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

namespace {

using TRow = QVariantHash;

// Puts a value in double quotes for log lines. A null or missing value comes out as "", and quotes
// inside the text are not doubled, so the result is for reading and not for SQL.
QString Q(const QVariant& v) { return u'"' + v.toString() + u'"'; }
// A missing column and a null both read as 0, so a row whose status was never set is handled as
// untranslated. The sections below test for 0 against anything else, and 2 is the finished state.
int Status(const QVariant& v) { return v.isValid() ? v.toInt() : 0; }
// Values are compared as text, so a null equals an empty string and the number 5 equals the text
// "5". The two sides come from different tables, and a difference in storage type alone must not
// be taken for a change.
bool Same(const QVariant& a, const QVariant& b) { return a.toString() == b.toString(); }

// A row's value by column name, whatever the case of the name.
QVariant Get(const TRow& row, const QString& column) {
  // The exact spelling is tried first because it is one hash lookup; the scan over all columns
  // runs only when that misses. A column that is not there gives an invalid value, which callers
  // then read as an empty text or 0.
  const auto found = row.constFind(column);
  if (found != row.constEnd()) return found.value();
  for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
    if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
  }
  return {};
}

// Tells a column that is absent from one that is present but empty. Get cannot be used for that,
// since its result reads as empty text in both cases.
bool Has(const TRow& row, const QString& column) {
  if (row.contains(column)) return true;
  for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
    if (it.key().compare(column, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Table and order are pasted into the statement because SQL cannot bind names, so pass fixed names
// only; the language is bound. The result is a snapshot: rows deleted afterwards stay in the list.
QList<TRow> Local(TCascadeSectionContext& c, const QString& table, const QString& order = QStringLiteral("rowid")) {
  return c.sql.Table(QStringLiteral("SELECT * FROM main.%1 WHERE TrLanguage=? ORDER BY %2").arg(table, order), {c.language});
}

// If two rows share an ID the later one wins. A row without an ID is filed under 0.
QHash<qint64, TRow> ById(const QList<TRow>& rows) {
  QHash<qint64, TRow> byId;
  for (const TRow& row : rows) byId.insert(Get(row, QStringLiteral("ID")).toLongLong(), row);
  return byId;
}

void Process(TCascadeSectionContext& c) {
  if (c.processMessages) c.processMessages();
}

// Like Process above, this does nothing when the caller gave no callback, so the sections can call
// both without testing first.
void Say(TCascadeSectionContext& c, const QString& status) {
  if (c.status) c.status(status);
}

// Counts the statuses afresh from the rows instead of adjusting the old totals, so it has to run
// after the section's last insert, update or delete. The column name is the counter plus R, A or G
// for status 0, 1 or 2: "W" fills WR, WA and WG. A null status counts as red, and a row with any
// other status, such as 12, is in none of the three.
void Recount(TCascadeSectionContext& c, const QString& table, const QString& counter, const QString& doneLine) {
  for (int status = 0; status <= 2; ++status) {
    const qint64 count = c.sql.Integer(
        QStringLiteral("SELECT COUNT(*) FROM main.%1 WHERE TrLanguage=? AND COALESCE(StatusIndex,0)=?").arg(table), {c.language, status});
    c.sql.Exec(QStringLiteral("UPDATE main.TranslatedStatus SET %1%2=? WHERE TrLanguage=?").arg(counter, QString(QStringLiteral("RAG")[status])),
               {count, c.language});
  }
  MainLog().LogMessage(doneLine);
}

// Removes the language's rows whose ID the base no longer has. The rows stay in the caller's list,
// and so in a map built from it, but that does no harm: the merges look up base IDs only, and a
// deleted ID is by definition not among them.
void Deletions(TCascadeSectionContext& c, const QList<TRow>& local, const QSet<qint64>& baseIds, const QString& table,
               const QString& kind, const QString& nameColumn) {
  for (const TRow& row : local) {
    Process(c);
    const qint64 id = Get(row, QStringLiteral("ID")).toLongLong();
    if (baseIds.contains(id)) continue;
    c.log.Line(QStringLiteral("    DELETION! ") + kind + u' ' + Q(Get(row, nameColumn)) +
                   QStringLiteral(" has been deleted from the Translation as it no longer exists in the Base Language"),
               true);
    c.sql.Exec(QStringLiteral("DELETE FROM main.%1 WHERE TrLanguage=? AND ID=?").arg(table), {c.language, id});
  }
}

QSet<qint64> Ids(const QList<TRow>& rows) {
  QSet<qint64> ids;
  for (const TRow& row : rows) ids.insert(Get(row, QStringLiteral("ID")).toLongLong());
  return ids;
}

// Writes at most one closing line. The untranslated line wins even when there were other changes;
// if there were only logged changes nothing is added, as their own lines already stand in the log.
// With an empty untranslatedLine, only the no-changes line can appear.
void Summary(TCascadeSectionContext& c, bool changed, bool untranslated, const QString& untranslatedLine,
             const QString& noChanges = QStringLiteral("    No changes")) {
  if (untranslated && !untranslatedLine.isEmpty()) c.log.Line(untranslatedLine);
  else if (!changed) c.log.Line(noChanges);
}

// The columns of a language table, and the first base row of a one-row table.
QStringList TargetColumns(TCascadeSectionContext& c, const QString& table) { return c.sql.Columns(QStringLiteral("main"), table); }

}  // namespace

// Merges the project's general texts into the language's row. That row lives in the project
// database (proj), while the one status that covers all of these texts is GeneralTitles in the
// language database (main), so the function reads and writes both. Without a row only the heading
// is logged.
void CascadeProjectData(TCascadeSectionContext& c, const TProjectTexts& base) {
  c.log.Line(QStringLiteral("General"));
  const QList<TRow> rows = c.sql.Table(QStringLiteral("SELECT * FROM proj.TranslatedProject WHERE TrLanguage=? LIMIT 1"), {c.language});
  if (rows.isEmpty()) return;
  const TRow& row = rows.first();
  const int status = int(c.sql.Integer(QStringLiteral("SELECT COALESCE(GeneralTitles,0) FROM main.TranslatedStatus WHERE TrLanguage=?"), {c.language}));
  bool changed = false, untranslated = false, dropGreen = false;
  TRow sets;
  // Compares one text with the original kept in the row and collects what must be written. With
  // status 0, a title going from "Guide" to "Manual" sets both the original and the translation to
  // "Manual". With status 1 or 2 only the original becomes "Manual"; the translator's text stays
  // and dropGreen notes that it is out of date.
  const auto text = [&](const QString& stem, const QString& value, const QString& line) {
    if (Get(row, QStringLiteral("Original") + stem).toString() == value) return;
    sets.insert(QStringLiteral("Original") + stem, value);
    if (status == 0) sets.insert(QStringLiteral("Translated") + stem, value);
    else dropGreen = true;
    changed = true;
    c.log.Line(line, true);
  };
  text(QStringLiteral("HelpTitle"), base.helpTitle, QStringLiteral("    Help Title Changed"));
  text(QStringLiteral("Copyright"), base.copyright, QStringLiteral("    Copyright Changed"));
  // The citation is recognised as changed by its date, not by its text, so an edit that leaves the
  // date alone is not picked up here.
  if (Get(row, QStringLiteral("HpjCitationModified")).toString() != base.citationModified) {
    if (status != 0) {
      c.log.Line(QStringLiteral("    CHANGE! Citation text has changed"), true);
      changed = dropGreen = true;
      sets.insert(QStringLiteral("HpjCitationOriginal"), base.citation);
    } else {
      // Nothing was translated yet, so the translation follows the new citation and the change is
      // told only by the closing summary line.
      untranslated = true;
      sets.insert(QStringLiteral("HpjCitationOriginal"), base.citation);
      sets.insert(QStringLiteral("HpjCitationTranslated"), base.citation);
    }
    // The date is stored in both cases, or the same change would be found again at the next
    // cascade. An empty date is written as null, which reads back as an empty text and so still
    // compares equal.
    sets.insert(QStringLiteral("HpjCitationModified"), base.citationModified.isEmpty() ? QVariant() : QVariant(base.citationModified));
  }
  c.sql.Update(QStringLiteral("proj.TranslatedProject"), sets, QStringLiteral("TrLanguage=?"), {c.language});
  // The general titles drop from green whatever the option says.
  if (dropGreen && status == 2)
    c.sql.Exec(QStringLiteral("UPDATE main.TranslatedStatus SET GeneralTitles=1 WHERE TrLanguage=?"), {c.language});
  Summary(c, changed, untranslated, QStringLiteral("    Some Un-translated text was updated"));
}

// Brings the language's windows in line with the base: rows gone from the base are deleted, new
// ones added, the others merged by ID, and the counters are taken last, when the rows are final.
void CascadeWindows(TCascadeSectionContext& c) {
  MainLog().LogMessage(QStringLiteral("Copying Windows now..."));
  const QList<TRow> base = c.sql.Table(QStringLiteral("SELECT ID, Name, Title, HJump1Caption, HJump2Caption FROM %1 ORDER BY rowid")
                                                 .arg(CascadeBaseTable(c.otherBase, QStringLiteral("Windows"))));
  const QList<TRow> local = Local(c, QStringLiteral("TranslatedWindows"));
  const QString projectData = GetUIText(QStringLiteral("IDS_CASCADING_PROJECT_DATA"));
  Say(c, projectData + QStringLiteral("..."));
  MainLog().LogMessage(QStringLiteral("CASCADE - Checking for any Deleted Windows..."));
  Deletions(c, local, Ids(base), QStringLiteral("TranslatedWindows"), QStringLiteral("Window"), QStringLiteral("Name"));
  Say(c, projectData + QStringLiteral("......"));
  MainLog().LogMessage(QStringLiteral("Updating Windows..."));
  const QHash<qint64, TRow> byId = ById(local);
  bool changed = false, untranslated = false;
  // Title has to stay first. The caption lines in the log name the window by its title, and the
  // loop below updates that title when it handles this stem.
  const QStringList stems = {QStringLiteral("Title"), QStringLiteral("HJump1Caption"), QStringLiteral("HJump2Caption")};
  for (const TRow& window : base) {
    Process(c);
    const qint64 id = Get(window, QStringLiteral("ID")).toLongLong();
    const auto found = byId.constFind(id);
    if (found == byId.constEnd()) {
      // A new window starts with its translation equal to its original. StatusIndex is left to the
      // column's default; should that be null, Status and Recount both read it as 0.
      TRow row = {{QStringLiteral("TrLanguage"), c.language}, {QStringLiteral("ID"), id},
                  {QStringLiteral("TrRevision"), c.revision}, {QStringLiteral("Name"), Get(window, QStringLiteral("Name"))}};
      for (const QString& stem : stems) {
        row.insert(QStringLiteral("Original") + stem, Get(window, stem));
        row.insert(QStringLiteral("Translated") + stem, Get(window, stem));
      }
      c.sql.Insert(QStringLiteral("main.TranslatedWindows"), row);
      c.log.Line(QStringLiteral("    NEW! Added Window: ") + Q(Get(window, QStringLiteral("Name"))), true);
      changed = true;
      continue;
    }
    const TRow& row = found.value();
    const int status = Status(Get(row, QStringLiteral("StatusIndex")));
    // The title used to name the window in the caption lines. If the title goes from "Main" to
    // "Start" in the same run, a caption change after it is logged under "Start".
    QString title = Get(row, QStringLiteral("OriginalTitle")).toString();
    bool noted = false;
    TRow sets;
    for (const QString& stem : stems) {
      const QString was = Get(row, QStringLiteral("Original") + stem).toString();
      const QString now = Get(window, stem).toString();
      if (was == now) continue;
      // A row the translator has worked on keeps its translations: the change is logged and only
      // the original is replaced further down. At status 0 the translation is overwritten too,
      // without a line of its own.
      if (status != 0) {
        if (stem == u"Title") {
          c.log.Line(QStringLiteral("    CHANGE! Window: ") + Q(was) + QStringLiteral(" has changed to ") + Q(now), true);
          title = now;
        } else {
          c.log.Line(QStringLiteral("    CHANGE! Window: ") + Q(title) +
                         (stem == u"HJump1Caption" ? QStringLiteral(", Custom Button 1 Caption: ") : QStringLiteral(", Custom Button 2 Caption: ")) +
                         Q(was) + QStringLiteral(" has changed to ") + Q(now),
                     true);
        }
        changed = true;
      } else {
        sets.insert(QStringLiteral("Translated") + stem, now);
        untranslated = true;
        if (stem == u"Title") title = now;
      }
      // The original is replaced in both cases, because it is what the next cascade compares with
      // the base.
      sets.insert(QStringLiteral("Original") + stem, now);
      noted = true;
    }
    // Only with the option on does a changed window go back to status 0 and take the new revision.
    // With it off, a finished window stays finished although its original has just changed. One
    // changed text out of the three is enough.
    if (noted && c.updateStatusIcons) {
      sets.insert(QStringLiteral("TrRevision"), c.revision);
      sets.insert(QStringLiteral("StatusIndex"), 0);
    }
    c.sql.Update(QStringLiteral("main.TranslatedWindows"), sets, QStringLiteral("TrLanguage=? AND ID=?"), {c.language, id});
  }
  Summary(c, changed, untranslated, QStringLiteral("    Some Windows Un-translated text was updated"), QStringLiteral("    No changes to Windows"));
  MainLog().LogMessage(QStringLiteral("Forcing Refresh of Status Index Count."));
  Recount(c, QStringLiteral("TranslatedWindows"), QStringLiteral("W"), QStringLiteral("Status Index Count for Windows Refreshed."));
}

// Merges the keywords by ID, recounts them, and then builds the keyword links anew. The links come
// last because they take their translations from the merged TranslatedKeys rows.
void CascadeIndex(TCascadeSectionContext& c) {
  MainLog().LogMessage(QStringLiteral("Copying Index now..."));
  c.log.Separator();
  c.log.Line(QStringLiteral("Index"));
  const QList<TRow> base =
      c.sql.Table(QStringLiteral("SELECT * FROM %1 ORDER BY ParentID, Sequence").arg(CascadeBaseTable(c.otherBase, QStringLiteral("Keys"))));
  const QList<TRow> local = Local(c, QStringLiteral("TranslatedKeys"));
  Deletions(c, local, Ids(base), QStringLiteral("TranslatedKeys"), QStringLiteral("Index"), QStringLiteral("KeywordOriginal"));
  const QHash<qint64, TRow> byId = ById(local);
  // Structure and settings rather than text. They are taken from the base for each keyword at
  // every run, whatever its status, and a difference in them is not reported as a change.
  const QStringList copied = {QStringLiteral("ParentID"), QStringLiteral("Sequence"), QStringLiteral("AlternatePage"), QStringLiteral("SortID"),
                              QStringLiteral("Level"),    QStringLiteral("SeeAlso"),  QStringLiteral("Window"),        QStringLiteral("Frame"),
                              QStringLiteral("Comment")};
  bool changed = false, untranslated = false;
  for (const TRow& key : base) {
    Process(c);
    const qint64 id = Get(key, QStringLiteral("ID")).toLongLong();
    const QString keyword = Get(key, QStringLiteral("Keyword")).toString();
    TRow sets;
    for (const QString& column : copied) sets.insert(column, Get(key, column));
    const auto found = byId.constFind(id);
    // The copied columns are already in sets at this point, so a new row needs only its identity
    // and its two keyword texts, which start out equal.
    if (found == byId.constEnd()) {
      sets.insert(QStringLiteral("TrLanguage"), c.language);
      sets.insert(QStringLiteral("TrRevision"), c.revision);
      sets.insert(QStringLiteral("ID"), id);
      sets.insert(QStringLiteral("KeywordOriginal"), keyword);
      sets.insert(QStringLiteral("KeywordTranslated"), keyword);
      c.sql.Insert(QStringLiteral("main.TranslatedKeys"), sets);
      // Named as the project has it, whatever the base.
      c.log.Line(QStringLiteral("    NEW! Added Keyword: ") +
                     Q(Has(key, QStringLiteral("ProjectKeyword")) ? Get(key, QStringLiteral("ProjectKeyword")) : QVariant(keyword)),
                 true);
      changed = true;
      continue;
    }
    const TRow& row = found.value();
    const QString was = Get(row, QStringLiteral("KeywordOriginal")).toString();
    if (was != keyword) {
      untranslated = true;   // whatever the status: the index says so for every change
      // A keyword with a status other than 0 keeps its translation and gets a log line; at status
      // 0 the translation becomes the new keyword. The original and the revision are replaced
      // either way.
      if (Status(Get(row, QStringLiteral("StatusIndex"))) != 0)
        c.log.Line(QStringLiteral("    CHANGE! Keyword: ") + Q(was) + QStringLiteral(" has changed to ") + Q(keyword), true);
      else
        sets.insert(QStringLiteral("KeywordTranslated"), keyword);
      sets.insert(QStringLiteral("KeywordOriginal"), keyword);
      sets.insert(QStringLiteral("TrRevision"), c.revision);
      changed = true;
      if (c.updateStatusIcons) sets.insert(QStringLiteral("StatusIndex"), 0);
    }
    // Runs for unchanged keywords as well, since the copied columns are in sets each time.
    c.sql.Update(QStringLiteral("main.TranslatedKeys"), sets, QStringLiteral("TrLanguage=? AND ID=?"), {c.language, id});
  }
  Summary(c, changed, untranslated, QStringLiteral("    Some Un-translated text"));
  MainLog().LogMessage(QStringLiteral("Forcing Refresh of Status Index Count."));
  Recount(c, QStringLiteral("TranslatedKeys"), QStringLiteral("Index"), QStringLiteral("Status Index Count Refreshed."));

  // The links are rebuilt from the project's; a finished keyword gives its
  // translation to its first link.
  MainLog().LogMessage(QStringLiteral("Deleting Tr KeysTopics we dont want..."));
  // All links of the language go before the new ones are inserted, otherwise each run would add
  // the project's links once more. Inserting them in the project's rowid order matters for the
  // step below, which picks the first link of a keyword by rowid.
  c.sql.Exec(QStringLiteral("DELETE FROM main.TranslatedKeysTopics WHERE TrLanguage=?"), {c.language});
  MainLog().LogMessage(QStringLiteral("Added TrKeysTopics now..."));
  c.sql.Exec(QStringLiteral("INSERT INTO main.TranslatedKeysTopics (TrLanguage, KeywordOriginal, KeywordTranslated, ContextString, Title) "
                            "SELECT ?, Keyword, Keyword, ContextString, Title FROM proj.KeysTopics ORDER BY rowid"),
             {c.language});
  // A link names its keyword as the project does; with another translation
  // as the base the keyword's original is that translation's text, so the
  // link is found by the project's keyword of the same ID.
  for (const TRow& key : c.sql.Table(QStringLiteral("SELECT COALESCE(k.Keyword, t.KeywordOriginal) AS Keyword, t.KeywordTranslated "
                                                    "FROM main.TranslatedKeys AS t LEFT JOIN proj.Keys AS k ON k.ID=t.ID "
                                                    "WHERE t.TrLanguage=? AND t.StatusIndex=2 ORDER BY t.rowid"),
                                     {c.language})) {
    Process(c);
    // The inner query narrows the update to one row. If "Print" has three links and is finished as
    // "Drucken", only the link with the lowest rowid gets "Drucken" and the other two keep
    // "Print". A keyword without links updates nothing. If two finished keywords have the same
    // project text they share that first link, and the later one in rowid order decides.
    c.sql.Exec(QStringLiteral("UPDATE main.TranslatedKeysTopics SET KeywordTranslated=? WHERE rowid=(SELECT rowid FROM "
                              "main.TranslatedKeysTopics WHERE TrLanguage=? AND KeywordOriginal=? ORDER BY rowid LIMIT 1)"),
               {Get(key, QStringLiteral("KeywordTranslated")), c.language, Get(key, QStringLiteral("Keyword"))});
  }
}

// Merges the single documentation row of a language. Its state is split over several statuses:
// MiscStatusIndex for layout and the TOC and index titles, PDFStatusIndex for the PDF texts and
// options, and one for each part such as the front cover. Each group decides for itself whether
// the translation may follow the base.
void CascadeDocumentation(TCascadeSectionContext& c) {
  MainLog().LogMessage(QStringLiteral("Copying Documentation now..."));
  c.log.Separator();
  c.log.Line(QStringLiteral("Documentation"));
  const QList<TRow> bases =
      c.sql.Table(QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(CascadeBaseTable(c.otherBase, QStringLiteral("Documentation"))));
  const TRow base = bases.isEmpty() ? TRow() : bases.first();
  const QStringList texts = {QStringLiteral("TOCTitle"), QStringLiteral("KTitle"), QStringLiteral("PDFTitle"), QStringLiteral("PDFSubject"),
                             QStringLiteral("PDFKeywords")};
  const QStringList parts = {QStringLiteral("FrontCover"), QStringLiteral("BackCover"), QStringLiteral("Foreword"),
                             QStringLiteral("Header"),     QStringLiteral("Footer"),    QStringLiteral("Appendix")};
  // The words for the log, matched to parts by position, so both lists must keep the same order
  // and length.
  const QStringList partWords = {QStringLiteral("Front Cover"), QStringLiteral("Back Cover"), QStringLiteral("Foreword"),
                                 QStringLiteral("Header"),      QStringLiteral("Footer"),     QStringLiteral("Appendix")};
  QStringList pdfOptions;
  for (const char* name : {"PDFCompress", "PDFDisplaySinglePage", "PDFDisplayTwoPages", "PDFShowFullScreen", "PDFShowOutline",
                           "PDFShowThumbs", "PDFHideToolbar", "PDFHideMenubar", "PDFHideNav", "PDFFitWindow", "PDFUseProtection",
                           "PDFKey40", "PDFKey128", "PDFPreventPrinting", "PDFPreventModifying", "PDFPreventCopying",
                           "PDFPreventAnnotations", "PDFPassword", "PDFCenterWindow", "PDFNonEmbeddedFonts", "PDFAuthor", "PDFCreator"})
    pdfOptions << QString::fromLatin1(name);
  // Layout columns: those both tables have under one name, apart from the
  // texts, parts, dates and PDF options.
  const QStringList target = TargetColumns(c, QStringLiteral("TranslatedDocumentation"));
  // Built from the tables themselves, so a column that both have is carried without being named
  // here. The texts and parts drop out on their own when the target has no column of the plain
  // name: it stores TOCTitle as TOCTitleOriginal and TOCTitleTranslated.
  QStringList layout;
  for (const QString& column : target) {
    // The dates must stay out of the layout. Layout values are put into the working row before the
    // parts are checked, and a date copied that early would equal the base's date and hide the
    // change.
    if (!Has(base, column) || pdfOptions.contains(column, Qt::CaseInsensitive) || column.endsWith(u"Modified") ||
        column == u"HelpText" || column == u"TOC" || column == u"Extras")
      continue;
    layout << column;
  }
  const QList<TRow> rows = Local(c, QStringLiteral("TranslatedDocumentation"));
  // First run for this language: everything is copied, each translation equals its original, and
  // no comparison or summary follows. The log line is written even if the base has no row and
  // nothing is inserted.
  if (rows.isEmpty()) {
    MainLog().LogMessage(QStringLiteral("Added Documentation"));
    c.log.Line(QStringLiteral("    Added Documentation"));
    if (base.isEmpty()) return;
    TRow row = {{QStringLiteral("TrLanguage"), c.language}, {QStringLiteral("TrRevision"), c.revision},
                {QStringLiteral("HelpText"), Get(base, QStringLiteral("HelpText"))}};
    for (const QString& column : layout + pdfOptions) row.insert(column, Get(base, column));
    for (const QString& stem : texts + parts) {
      row.insert(stem + QStringLiteral("Original"), Get(base, stem));
      row.insert(stem + QStringLiteral("Translated"), Get(base, stem));
    }
    for (const QString& part : parts) row.insert(part + QStringLiteral("Modified"), Get(base, part + QStringLiteral("Modified")));
    c.sql.Insert(QStringLiteral("main.TranslatedDocumentation"), row);
    return;
  }
  MainLog().LogMessage(QStringLiteral("TrDoc is here, so we check for changes"));
  TRow row = rows.first();
  // The row as the language held it, before this run sets anything.
  const TRow stored = row;
  TRow sets;
  // Writes to sets, which goes to the database at the end, and to row, so that later tests in this
  // run see the new value. Setting sets alone would let a text already brought up to date be
  // reported as changed.
  const auto set = [&](const QString& column, const QVariant& value) {
    sets.insert(column, value);
    row.insert(column, value);
  };
  bool changed = false, untranslated = false;
  // The layout follows the base only while this status is 0; after that the language keeps its own
  // layout.
  if (Status(Get(row, QStringLiteral("MiscStatusIndex"))) == 0) {
    for (const QString& column : layout) set(column, Get(base, column));
    // This also replaces the originals of the parts in row. That is why the check further down for
    // a part the translator has written in compares the values in stored and not those in row.
    for (const QString& stem : texts + parts) set(stem + QStringLiteral("Original"), Get(base, stem));
  }
  // One line start for each entry of texts, in the same order.
  const QStringList textLines = {QStringLiteral("    CHANGE! TOC Title has changed from "), QStringLiteral("    CHANGE! Index Title has changed from "),
                                 QStringLiteral("    CHANGE! PDF Title has changed from "), QStringLiteral("    CHANGE! PDF Subject has changed from "),
                                 QStringLiteral("    CHANGE! PDF Keywords has changed from ")};
  // The position in texts picks the status group: 0 and 1 (TOC and index title) belong to
  // MiscStatusIndex, 2 is the PDF title with rules of its own, and 3 and 4 are the PDF subject and
  // keywords.
  for (int i = 0; i < texts.size(); ++i) {
    const QString original = texts[i] + QStringLiteral("Original");
    if (Same(Get(row, original), Get(base, texts[i]))) continue;
    c.log.Line(textLines[i] + Q(Get(row, original)) + QStringLiteral(" to ") + Q(Get(base, texts[i])), true);
    set(original, Get(base, texts[i]));
    changed = untranslated = true;
    if (i < 2) {
      if (c.updateStatusIcons) set(QStringLiteral("MiscStatusIndex"), 0);
    } else if (i == 2) {
      // Read from row, so it is the status before any PDF text was handled in this run.
      const int pdf = Status(Get(row, QStringLiteral("PDFStatusIndex")));
      if (pdf == 0) {
        // An untranslated PDF group follows the base as a whole, originals and translations.
        // Because set also updates row, the subject and keywords then compare equal in their own
        // turns and get no log line.
        for (const QString& stem : {QStringLiteral("PDFTitle"), QStringLiteral("PDFSubject"), QStringLiteral("PDFKeywords")}) {
          set(stem + QStringLiteral("Original"), Get(base, stem));
          set(stem + QStringLiteral("Translated"), Get(base, stem));
        }
        for (const QString& column : pdfOptions) set(column, Get(base, column));
      }
      // A changed PDF title alone takes the group from 2 to 1 and from 1 to 0. If the subject or
      // keywords differ as well, their turn comes later and sets 0: with status 2, a new title
      // gives 1, and a new title plus a new subject ends at 0.
      if (c.updateStatusIcons) set(QStringLiteral("PDFStatusIndex"), pdf == 2 ? 1 : 0);
    } else if (c.updateStatusIcons) {
      set(QStringLiteral("PDFStatusIndex"), 0);
    }
  }
  set(QStringLiteral("TrRevision"), c.revision);
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const QString date = part + QStringLiteral("Modified");
    // Parts are compared by their Modified date and not by content. It has to be taken before the
    // branches below overwrite the date in row.
    const bool differs = !Same(Get(row, date), Get(base, date));
    const QString statusColumn = part + QStringLiteral("StatusIndex");
    // A part with a status other than 0 is touched only when its date differs. It then gets the
    // new original and date and keeps its translation.
    if (Status(Get(row, statusColumn)) != 0) {
      if (!differs) continue;
      c.log.Line(QStringLiteral("    CHANGE! ") + partWords[i] + QStringLiteral(" has changed"), true);
      set(date, Get(base, date));
      set(part + QStringLiteral("Original"), Get(base, part));
      if (c.updateStatusIcons) set(statusColumn, 0);
      changed = true;
    } else {
      // A red part the translator has written in keeps that text: it no
      // longer mirrors its original, and replacing it would lose the work.
      // With another translation as the base the two need not mirror each
      // other (a language made from another translation holds that
      // language's text beside the project's), so they tell nothing.
      const bool written =
          !c.otherBase && !Same(Get(stored, part + QStringLiteral("Translated")), Get(stored, part + QStringLiteral("Original")));
      // With the project as the base, a red part holding original "A" and translation "B" counts
      // as written: "B" stays and the change is logged. If both hold "A", the translation is
      // replaced and only the summary mentions it. The original and the date are taken from the
      // base in either case, even when the date is the same.
      if (written && differs) {
        c.log.Line(QStringLiteral("    CHANGE! ") + partWords[i] + QStringLiteral(" has changed"), true);
        changed = true;
      } else if (differs) {
        untranslated = true;
      }
      set(date, Get(base, date));
      set(part + QStringLiteral("Original"), Get(base, part));
      if (!written) set(part + QStringLiteral("Translated"), Get(base, part));
    }
  }
  c.sql.Update(QStringLiteral("main.TranslatedDocumentation"), sets, QStringLiteral("TrLanguage=?"), {c.language});
  Summary(c, changed, untranslated, QStringLiteral("    Some Un-translated text"));
}

void CascadeWebsite(TCascadeSectionContext& c) {
  MainLog().LogMessage(QStringLiteral("Copying Wesbite now..."));
  c.log.Separator();
  c.log.Line(QStringLiteral("Website"));
  const QList<TRow> bases =
      c.sql.Table(QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(CascadeBaseTable(c.otherBase, QStringLiteral("Website"))));
  const TRow base = bases.isEmpty() ? TRow() : bases.first();
  const QStringList plain = {QStringLiteral("BackColor"), QStringLiteral("Width"), QStringLiteral("ActiveColor"), QStringLiteral("LastVisitedColor"),
                             QStringLiteral("TitleColor"), QStringLiteral("HeadingColor"), QStringLiteral("CopyrightColor"),
                             QStringLiteral("ImageClosed"), QStringLiteral("ImageOpen"), QStringLiteral("ImageTopic")};
  const QStringList fonts = {QStringLiteral("TitleFont"), QStringLiteral("TitleSize"), QStringLiteral("HeadingFont"), QStringLiteral("HeadingSize"),
                             QStringLiteral("CopyrightFont"), QStringLiteral("CopyrightSize"), QStringLiteral("IFont"), QStringLiteral("ISize"),
                             QStringLiteral("SFont"), QStringLiteral("SSize")};
  const QStringList target = TargetColumns(c, QStringLiteral("TranslatedWebsite"));
  // The target's own spelling of a column name.
  const auto name = [&target](const QString& column) {
    // Rows are hashes whose keys are sensitive to case. Using the table's own spelling keeps one
    // column from ending up in a row twice, once with the old value and once with the new. A name
    // the table does not have is returned as it came.
    for (const QString& t : target) {
      if (t.compare(column, Qt::CaseInsensitive) == 0) return t;
    }
    return column;
  };
  const QList<TRow> rows = Local(c, QStringLiteral("TranslatedWebsite"));
  if (rows.isEmpty()) {
    MainLog().LogMessage(QStringLiteral("Added Website"));
    c.log.Line(QStringLiteral("    Added Website"));
    if (base.isEmpty()) return;
    TRow row = {{QStringLiteral("TrLanguage"), c.language}, {QStringLiteral("TrRevision"), c.revision},
                {QStringLiteral("RVOriginal"), Get(base, QStringLiteral("RV"))}, {QStringLiteral("RVTranslated"), Get(base, QStringLiteral("RV"))},
                {QStringLiteral("RVModified"), Get(base, QStringLiteral("RVModified"))}};
    // The plain columns have a single value and no original and translated pair, so the language
    // simply starts with the base's.
    for (const QString& column : plain) row.insert(name(column), Get(base, column));
    for (const QString& stem : fonts + QStringList{QStringLiteral("TitleText"), QStringLiteral("CopyrightText")}) {
      row.insert(stem + QStringLiteral("Original"), Get(base, stem));
      row.insert(stem + QStringLiteral("Translated"), Get(base, stem));
    }
    c.sql.Insert(QStringLiteral("main.TranslatedWebsite"), row);
    return;
  }
  TRow row = rows.first();
  // The row as the language held it, before this run sets anything.
  const TRow stored = row;
  TRow sets;
  // As in the documentation merge, a value goes to the pending update and to the working row
  // together, here under the table's spelling of the name.
  const auto set = [&](const QString& column, const QVariant& value) {
    sets.insert(name(column), value);
    row.insert(name(column), value);
  };
  bool changed = false, untranslated = false;
  if (Status(Get(row, QStringLiteral("MiscStatusIndex"))) == 0) {
    // Untranslated texts follow the base, translation included.
    for (const QString& column : plain) set(column, Get(base, column));
    for (const QString& stem : fonts + QStringList{QStringLiteral("TitleText"), QStringLiteral("CopyrightText")}) {
      set(stem + QStringLiteral("Original"), Get(base, stem));
      set(stem + QStringLiteral("Translated"), Get(base, stem));
    }
    set(QStringLiteral("RVOriginal"), Get(base, QStringLiteral("RV")));
  }
  const QList<std::pair<QString, QString>> texts = {{QStringLiteral("TitleText"), QStringLiteral("    CHANGE! Title has changed from ")},
                                                    {QStringLiteral("CopyrightText"), QStringLiteral("    CHANGE! Copyright Text has changed from ")}};
  // Reached with a difference only when MiscStatusIndex was not 0. The original is replaced and
  // the change logged, while the translation is left for the translator to revise.
  for (const auto& [stem, line] : texts) {
    const QString original = stem + QStringLiteral("Original");
    if (Same(Get(row, original), Get(base, stem))) continue;
    c.log.Line(line + Q(Get(row, original)) + QStringLiteral(" to ") + Q(Get(base, stem)), true);
    set(original, Get(base, stem));
    if (c.updateStatusIcons) set(QStringLiteral("MiscStatusIndex"), 0);
    changed = true;
  }
  // The step for untranslated texts above may have replaced RVOriginal but leaves RVModified
  // alone, so the date still shows whether the top section changed.
  const bool differs = !Same(Get(row, QStringLiteral("RVModified")), Get(base, QStringLiteral("RVModified")));
  if (Status(Get(row, QStringLiteral("TopStatusIndex"))) != 0) {
    if (differs) {
      c.log.Line(QStringLiteral("    CHANGE! Top Section has changed"), true);
      set(QStringLiteral("RVModified"), Get(base, QStringLiteral("RVModified")));
      set(QStringLiteral("RVOriginal"), Get(base, QStringLiteral("RV")));
      if (c.updateStatusIcons) set(QStringLiteral("TopStatusIndex"), 0);
      changed = true;
    }
  } else {
    // As with the documentation parts: a red top section the translator has
    // written in keeps that text.
    const bool written =
        !c.otherBase && !Same(Get(stored, QStringLiteral("RVTranslated")), Get(stored, QStringLiteral("RVOriginal")));
    // Both halves were read from stored, since RVOriginal in row may already hold the base's text.
    // Example with the project as base: original "A" and translation "B" keep "B" and log a
    // change; two equal halves are replaced together and counted as untranslated text.
    if (written && differs) {
      c.log.Line(QStringLiteral("    CHANGE! Top Section has changed"), true);
      changed = true;
    } else if (differs) {
      untranslated = true;
    }
    set(QStringLiteral("RVModified"), Get(base, QStringLiteral("RVModified")));
    set(QStringLiteral("RVOriginal"), Get(base, QStringLiteral("RV")));
    if (!written) set(QStringLiteral("RVTranslated"), Get(base, QStringLiteral("RV")));
  }
  // A single write for the whole row, after all groups have added their columns to sets.
  c.sql.Update(QStringLiteral("main.TranslatedWebsite"), sets, QStringLiteral("TrLanguage=?"), {c.language});
  Summary(c, changed, untranslated, QStringLiteral("    Some Un-translated text was changed"));
}

// Merges the variables by ID in the same order as the windows: delete, add, update, recount. What
// differs is the test for a change, which rests on the Modified date alone.
void CascadeVariables(TCascadeSectionContext& c) {
  MainLog().LogMessage(QStringLiteral("Copying Variables now..."));
  c.log.Separator();
  c.log.Line(QStringLiteral("Variables"));
  const QList<TRow> base = c.sql.Table(QStringLiteral("SELECT ID, ParentID, Variable, Description, ReplaceWith, Modified FROM %1 ORDER BY rowid")
                                                 .arg(CascadeBaseTable(c.otherBase, QStringLiteral("Variables"))));
  const QList<TRow> local = Local(c, QStringLiteral("TranslatedVariables"));
  Deletions(c, local, Ids(base), QStringLiteral("TranslatedVariables"), QStringLiteral("Variable"), QStringLiteral("Variable"));
  const QHash<qint64, TRow> byId = ById(local);
  bool changed = false, untranslated = false;
  for (const TRow& variable : base) {
    Process(c);
    const qint64 id = Get(variable, QStringLiteral("ID")).toLongLong();
    const QVariant value = Get(variable, QStringLiteral("ReplaceWith"));
    const auto found = byId.constFind(id);
    if (found == byId.constEnd()) {
      // The base's date is stored with the new row. Without it the variable would look changed at
      // the next run.
      c.sql.Insert(QStringLiteral("main.TranslatedVariables"),
                   {{QStringLiteral("TrLanguage"), c.language}, {QStringLiteral("TrRevision"), c.revision}, {QStringLiteral("ID"), id},
                    {QStringLiteral("ParentID"), Get(variable, QStringLiteral("ParentID"))},
                    {QStringLiteral("Variable"), Get(variable, QStringLiteral("Variable"))},
                    {QStringLiteral("Description"), Get(variable, QStringLiteral("Description"))},
                    {QStringLiteral("Modified"), Get(variable, QStringLiteral("Modified"))},
                    {QStringLiteral("ReplaceWithOriginal"), value},
                    {QStringLiteral("ReplaceWithTranslated"), value}});
      c.log.Line(QStringLiteral("    NEW! Added Variable: ") + Q(Get(variable, QStringLiteral("Variable"))), true);
      changed = true;
      continue;
    }
    const TRow& row = found.value();
    // A value changes with its date; the value itself is never compared.
    if (Same(Get(row, QStringLiteral("Modified")), Get(variable, QStringLiteral("Modified")))) continue;
    TRow sets;
    // With a status other than 0 the translated value stays and the change is logged. At status 0
    // the translation takes the new value and only the summary mentions it.
    if (Status(Get(row, QStringLiteral("StatusIndex"))) != 0) {
      c.log.Line(QStringLiteral("    CHANGE! Variable: ") + Q(Get(row, QStringLiteral("Variable"))) + QStringLiteral(" has changed\""), true);
    } else {
      sets.insert(QStringLiteral("ReplaceWithTranslated"), value);
      untranslated = true;
    }
    sets.insert(QStringLiteral("ReplaceWithOriginal"), value);
    // Storing the date is what ends the change: the next run finds both dates equal and skips the
    // row.
    sets.insert(QStringLiteral("Modified"), Get(variable, QStringLiteral("Modified")));
    sets.insert(QStringLiteral("TrRevision"), c.revision);
    if (c.updateStatusIcons) sets.insert(QStringLiteral("StatusIndex"), 0);
    changed = true;
    c.sql.Update(QStringLiteral("main.TranslatedVariables"), sets, QStringLiteral("TrLanguage=? AND ID=?"), {c.language, id});
  }
  Summary(c, changed, untranslated, QStringLiteral("    Some Un-translated text"));
  MainLog().LogMessage(QStringLiteral("Forcing Refresh of V Status Index Count."));
  Recount(c, QStringLiteral("TranslatedVariables"), QStringLiteral("V"), QStringLiteral("Status Index Count Refreshed."));
}

// Merges the strings straight from proj.Strings, whichever base the other sections use. Deletion
// goes by string id and the merge by ID, which is why the language's rows are read twice.
void CascadeStrings(TCascadeSectionContext& c) {
  MainLog().LogMessage(QStringLiteral("Copying Strings now..."));
  c.log.Separator();
  c.log.Line(QStringLiteral("Strings"));
  const QList<TRow> base = c.sql.Table(QStringLiteral("SELECT ID, ParentID, StringID, String, Notes, Modified FROM proj.Strings ORDER BY rowid"));
  QSet<QString> baseStringIds;
  for (const TRow& row : base) baseStringIds.insert(Get(row, QStringLiteral("StringID")).toString());
  // Deletions match on the string id, the merge on ID: a string whose id
  // changed goes and comes back as new.
  MainLog().LogMessage(QStringLiteral("Deleting any StringIDs from TR that may have been deleted from Strings"));
  for (const TRow& row : Local(c, QStringLiteral("TranslatedStrings"))) {
    Process(c);
    const QString stringId = Get(row, QStringLiteral("StringID")).toString();
    if (baseStringIds.contains(stringId)) continue;
    c.log.Line(QStringLiteral("    Deleted StringID: ") + stringId, true);
    MainLog().LogMessage(QStringLiteral("    Deleted StringID: ") + stringId);
    c.sql.Exec(QStringLiteral("DELETE FROM main.TranslatedStrings WHERE TrLanguage=? AND ID=?"), {c.language, Get(row, QStringLiteral("ID"))});
  }
  // Read again after the deletions, unlike in the other sections. If ID 7 went from string id "A"
  // to "B" and "A" is gone from the project, its row was just deleted; an older list would still
  // hold ID 7 and lead to an update of a missing row instead of an insert.
  const QHash<qint64, TRow> byId = ById(Local(c, QStringLiteral("TranslatedStrings")));
  bool changed = false;
  MainLog().LogMessage(QStringLiteral("Looking for changes in Strings"));
  const QString stage2 = GetUIText(QStringLiteral("IDS_CASCADING_STRINGS")) + QStringLiteral(" Stage 2: ");
  for (const TRow& string : base) {
    const qint64 id = Get(string, QStringLiteral("ID")).toLongLong();
    const QString stringId = Get(string, QStringLiteral("StringID")).toString();
    Say(c, stage2 + stringId);
    Process(c);
    const QVariant text = Get(string, QStringLiteral("String"));
    const auto found = byId.constFind(id);
    if (found == byId.constEnd()) {
      MainLog().LogMessage(QStringLiteral("Added New String: ") + stringId);
      c.log.Line(QStringLiteral("    Added New StringID: ") + stringId, true);
      TRow row = {{QStringLiteral("TrLanguage"), c.language}, {QStringLiteral("TrRevision"), c.revision}, {QStringLiteral("ID"), id},
                  {QStringLiteral("ParentID"), Get(string, QStringLiteral("ParentID"))},
                  {QStringLiteral("Modified"), Get(string, QStringLiteral("Modified"))}, {QStringLiteral("StringID"), stringId},
                  {QStringLiteral("OriginalString"), text}, {QStringLiteral("TranslatedString"), text},
                  {QStringLiteral("Notes"), Get(string, QStringLiteral("Notes"))}};
      if (c.updateStatusIcons) row.insert(QStringLiteral("StatusIndex"), 0);
      c.sql.Insert(QStringLiteral("main.TranslatedStrings"), row);
      changed = true;
      continue;
    }
    const TRow& row = found.value();
    // The notes are taken from the project at each run and do not count as a change.
    TRow sets = {{QStringLiteral("Notes"), Get(string, QStringLiteral("Notes"))}};
    // The string ids can differ here only if the old one still exists in the project under another
    // ID. If IDs 7 and 8 swap their string ids, both rows survive the deletion step and each gets
    // its new id here.
    if (Get(row, QStringLiteral("StringID")).toString() != stringId) sets.insert(QStringLiteral("StringID"), stringId);
    const QString was = Get(row, QStringLiteral("OriginalString")).toString();
    if (was != text.toString()) {
      const int status = Status(Get(row, QStringLiteral("StatusIndex")));
      if (status != 0) {
        c.log.Line(QStringLiteral("    CHANGE! StringID: [") + stringId + QStringLiteral("] String has changed from ") + Q(was) +
                       QStringLiteral(" to ") + Q(text),
                   true);
      } else {
        // At status 0 the translation follows the project's text, also when the row has
        // CascadeLock set; the lock is tested for the original only.
        sets.insert(QStringLiteral("TranslatedString"), text);
        MainLog().LogMessage(QStringLiteral("Assigning TranslatedString: ") + Q(text));
      }
      // A locked row keeps its stored original. As that is what the comparison uses, the
      // difference is found again at each later run for as long as the lock and the texts stay as
      // they are.
      if (!Get(row, QStringLiteral("CascadeLock")).toBool()) sets.insert(QStringLiteral("OriginalString"), text);
      // Green becomes amber whatever the option says; red and amber stay.
      if (status == 2) sets.insert(QStringLiteral("StatusIndex"), 1);
      sets.insert(QStringLiteral("TrRevision"), c.revision);
      changed = true;
    }
    c.sql.Update(QStringLiteral("main.TranslatedStrings"), sets, QStringLiteral("TrLanguage=? AND ID=?"), {c.language, id});
  }
  // Untranslated updates count as ordinary changes here, so the only line this can add is the one
  // for no changes.
  Summary(c, changed, false, {});
  MainLog().LogMessage(QStringLiteral("Forcing Refresh of Strings Status Index Count."));
  Recount(c, QStringLiteral("TranslatedStrings"), QStringLiteral("Strings"), QStringLiteral("Status Index Count Refreshed."));
}

// Copies the files directly inside the source folder; subfolders are not entered. A file missing
// from the target is copied whatever updateImages says, while an existing one is replaced only if
// the option is on and the source is newer. Files found only in the target are left alone.
void CopyTrImages(const QString& sourceFolder, const QString& targetFolder, bool updateImages, TCascadeLog& log,
                  const std::function<void()>& processMessages) {
  log.Line(QStringLiteral("Images"));
  MainLog().LogMessage(QStringLiteral("Copying Images from: ") + sourceFolder);
  MainLog().LogMessage(QStringLiteral("                 to: ") + targetFolder);
  QDir().mkpath(targetFolder);
  bool changed = false;
  for (const QFileInfo& entry : QDir(sourceFolder).entryInfoList(QDir::Files, QDir::Name)) {
    if (processMessages) processMessages();
    const QString target = QDir(targetFolder).filePath(entry.fileName());
    if (!QFileInfo::exists(target)) {
      log.Line(QStringLiteral("    Added: ") + entry.fileName());
    } else {
      if (!updateImages) continue;
      // The dates alone decide and the contents are not compared. With a source of 10:00, a target
      // of 12:00 is kept and logged as newer, one of 10:00 is passed over silently, and one of
      // 09:00 is overwritten.
      const QDateTime from = GetFileDateTime(entry.absoluteFilePath()), to = GetFileDateTime(target);
      if (to > from) {
        MainLog().LogMessage(QStringLiteral("Translation image is newer, so we dont overwrite"));
        continue;
      }
      if (to == from) continue;
      MainLog().LogMessage(QStringLiteral("Image will be overwritten"));
      log.Line(QStringLiteral("    Updated: ") + entry.fileName(), true);
    }
    FileCopy(entry.absoluteFilePath(), target);
    changed = true;
  }
  if (!changed) log.Line(QStringLiteral("    No changes"));
}

// Brings the structure columns of the language's pages or popups in line with the project, matched
// by ID, and returns the project titles of the rows that differed. Translated texts and statuses
// are not touched, and no row is added or removed.
QStringList CopyTrPageStructure(TSqlRunner& sql, bool topics, const QString& language) {
  const QString target = topics ? QStringLiteral("TranslatedTopics") : QStringLiteral("TranslatedPopups");
  const QString table = topics ? QStringLiteral("Topics") : QStringLiteral("Popups");
  const QStringList columns = topics ? QStringList{QStringLiteral("Sequence"), QStringLiteral("PageType"), QStringLiteral("ParentID"),
                                                   QStringLiteral("ContextString"), QStringLiteral("HelpID")}
                                     : QStringList{QStringLiteral("ContextString"), QStringLiteral("HelpID")};
  // Two lists from the same columns: the assignments for the update and the test for whether a row
  // needs it. The test uses IS NOT because it handles nulls: null against null is no difference
  // and null against 5 is one, where <> would yield null and miss the row.
  QStringList sets, differs;
  for (const QString& column : columns) {
    sets << Quoted(column) + QStringLiteral("=s.") + Quoted(column);
    differs << QStringLiteral("main.%1.%2 IS NOT s.%2").arg(target, Quoted(column));
  }
  // The titles have to be collected before the update, since afterwards no row differs any more
  // and the query would find none.
  QStringList titles;
  sql.Rows(QStringLiteral("SELECT s.Title FROM main.%1 JOIN proj.%2 AS s ON s.ID=main.%1.ID "
                          "WHERE main.%1.TrLanguage=? AND (%3) ORDER BY s.ID")
               .arg(target, table, differs.join(QStringLiteral(" OR "))),
           {language}, [&titles](sqlite3_stmt* row) { titles << TSqlRunner::Text(row, 0); });
  if (titles.isEmpty()) return titles;
  // Uses the same test as the query above, so the rows written are those whose titles were
  // collected, and rows that already match are not rewritten.
  sql.Exec(QStringLiteral("UPDATE main.%1 SET %2 FROM (SELECT * FROM proj.%3) AS s "
                          "WHERE s.ID=main.%1.ID AND main.%1.TrLanguage=? AND (%4)")
               .arg(target, sets.join(u','), table, differs.join(QStringLiteral(" OR "))),
           {language});
  return titles;
}

}  // namespace zeruzi
