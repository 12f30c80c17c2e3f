// tr_revision_import.cpp
//
// The package is read through a connection of its own, read-only and
// defensive, and only its named tables are read. The local rows live where
// the language's tables are: the language's own database when the project
// has one, otherwise the project itself (a translator's package holds both
// kinds of table). The merge runs in one transaction on each connection it
// writes, so a failure or a cancel leaves everything as it was.
#include "translation/store/tr_revision_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_files.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

namespace {

// Wraps a value in double quotes for the log lines; an absent or null value comes out as an empty
// pair of quotes.
QString Q(const QVariant& v) { return u'"' + v.toString() + u'"'; }

// An absent or null status reads as 0, which the merge treats as red (un-translated), so a row
// without a status is open to the package's translations.
int Status(const QVariant& v) { return v.isValid() ? v.toInt() : 0; }

// The package was cancelled by the user: unwinds the merge.
struct TCancelled {};

// One group of items that share a status: compared originals, a document
// found changed by its date, and the translated columns a red row takes.
struct TGroup {
  // Paired by index with lines: when compared[1] differs, lines[1] starts the log entry.
  QStringList compared;      // originals compared exactly
  QStringList lines;         // the change line's beginning for each; "{StringID}" stands for the row's
  // Documents are detected through this column and not by their content, because the local rows in
  // Many() are read without their documents.
  QString dateColumn;        // a document changed when this differs
  QStringList dateTaken;     // originals taken then
  QString dateLine;          // the whole line logged then ("" for none)
  QStringList translated;    // taken from the package while the status is red
  QString resetLine;         // said when the status drops to red
};

// One table for TRevisionMerge::Many(). The section functions fill this struct and TGroup by
// position, so a field added, removed or moved here must be changed in every brace list below as
// well.
struct TManySection {
  QString heading;   // "Checking Topics for Changes"
  QString nameKey;   // IDS_TOPICS
  QString table;
  // Starts the log line of an inserted row, followed by the quoted value of nameColumn and "
  // added".
  QString newPrefix;
  QString nameColumn;
  QString counter;   // counter prefix in TranslatedStatus
  QList<TGroup> groups;
};

// Merges the package into the local tables one section at a time. It neither begins nor ends a
// transaction: the caller does that around all the calls. Label is carried from section to
// section, so the order of the calls affects the result. The runners, the request and the log are
// held by reference and must outlive the object.
class TRevisionMerge {
 public:
  TRevisionMerge(TSqlRunner& package, TSqlRunner& local, TSqlRunner& project, const QString& language,
                 const TTrRevisionRequest& request, TCascadeLog& log)
      : FPackage(package), FLocal(local), FProject(project), FLanguage(language), FRequest(request), FLog(log) {}

  // The revision name for this run: the first non-empty TrRevision met on a matched row in Many().
  // It is stamped on the merged strings and later names the log file. Once set, no later section
  // replaces it.
  QString Label;

  // Called once per package row, before that row is written, so a cancel takes effect at the next
  // row. A true result from the callback means cancel. TCancelled does not derive from
  // std::exception, so the caller must catch it separately to tell a cancel from a failure.
  void Progress(const QString& nameKey) {
    if (FRequest.progress &&
        FRequest.progress(GetUIText(QStringLiteral("IDS_TR_IMPORTING")).replace(QStringLiteral("%s"), GetUIText(nameKey)) + QStringLiteral("...")))
      throw TCancelled{};
  }

  // Adds only the revisions whose label is not there yet for the language. An existing row is left
  // as it is, so importing the same labels again makes no duplicates and overwrites no local
  // notes.
  void Revisions() {
    MainLog().LogMessage(QStringLiteral(" Updating Revisions..."));
    for (const QVariantHash& row : FPackage.Table(QStringLiteral("SELECT * FROM TranslatedRevisions WHERE TrLanguage=?"), {FLanguage})) {
      Progress(QStringLiteral("IDS_REVISIONS"));
      const QString label = row.value(QStringLiteral("TrRevision")).toString();
      if (FLocal.Integer(QStringLiteral("SELECT COUNT(*) FROM TranslatedRevisions WHERE TrLanguage=? AND TrRevision=?"),
                         {FLanguage, label}) > 0)
        continue;
      FLocal.Exec(QStringLiteral("INSERT INTO TranslatedRevisions (TrLanguage, TrRevision, Added, ModifiedDateTime, Log, Notes) "
                                 "VALUES (?,?,?,?,?,?)"),
                  {FLanguage, label, row.value(QStringLiteral("Added")), row.value(QStringLiteral("ModifiedDateTime")),
                   row.value(QStringLiteral("Log")), row.value(QStringLiteral("Notes"))});
      MainLog().LogMessage(QStringLiteral("  Adding New Revision: ") + label);
    }
  }

  // Sections of many rows, matched by ID.
  void Many(const TManySection& s) {
    // Walks the package's rows, not the local ones: a local row that the package lacks is neither
    // changed nor deleted.
    FLog.Line(s.heading);
    // Insert() and Update() filter by this set, so a column that only the package has is dropped
    // instead of making the SQL statement fail.
    const QSet<QString> localColumns = ColumnSet(FLocal, s.table);
    // The local rows without their documents (only compared columns are
    // read; documents are taken from the package), and the package's rows
    // one at a time, so a large language is never held in memory.
    QStringList plain;
    for (const QString& column : FLocal.PlainColumns(QStringLiteral("main"), s.table)) plain << Quoted(column);
    // Keyed by ID for the lookup per package row; an ID that occurred twice would keep the last
    // row read.
    QHash<qint64, QVariantHash> local;
    for (const QVariantHash& row :
         FLocal.Table(QStringLiteral("SELECT %1 FROM %2 WHERE TrLanguage=?").arg(plain.join(u','), Quoted(s.table)), {FLanguage}))
      local.insert(row.value(QStringLiteral("ID")).toLongLong(), row);
    const bool windows = s.table == u"TranslatedWindows";
    const bool strings = s.table == u"TranslatedStrings";
    const bool topics = s.table == u"TranslatedTopics";
    const bool variables = s.table == u"TranslatedVariables";
    // The lambda runs once per package row, so the return in it ends that row only and the walk
    // goes on with the next.
    FPackage.Each(QStringLiteral("SELECT * FROM %1 WHERE TrLanguage=?").arg(Quoted(s.table)), {FLanguage}, [&](const QVariantHash& pkg) {
      Progress(s.nameKey);
      const qint64 id = pkg.value(QStringLiteral("ID")).toLongLong();
      auto found = local.find(id);
      // An unknown ID is a new item: the row goes in whole, with the package's translation and
      // status, and none of the merge rules below apply to it.
      if (found == local.end()) {
        if (windows)
          ShowMessage(QStringLiteral("WARNING! The following Window no longer exists in your Translation, but was translated by "
                                     "the Translator: ") + pkg.value(QStringLiteral("Name")).toString());
        Insert(s.table, localColumns, pkg);
        FLog.Line(s.newPrefix + Q(pkg.value(s.nameColumn)) + QStringLiteral(" added"), true);
        return;
      }
      // A reference, not a copy: Take() writes into it, so later groups and the Label lookup see
      // the values already taken from the package.
      QVariantHash& row = found.value();
      QVariantHash sets;
      // Windows take the package's translations and status without conditions, and before the
      // status is read below. With local status 0 and package status 2, "before" is therefore 2:
      // an unchanged window ends at 2, while one with a changed original title drops to 0.
      if (windows) {
        for (const char* column : {"TranslatedTitle", "TranslatedHJump1Caption", "TranslatedHJump2Caption", "TrRevision", "StatusIndex"})
          Take(row, sets, pkg, QString::fromLatin1(column));
      }
      // Variables read the label before merging, so it is the revision the local row had. The
      // other tables read it after their first group, further down.
      if (variables && Label.isEmpty()) Label = row.value(QStringLiteral("TrRevision")).toString();
      // Fixed for the whole row, so groups do not influence one another. If a topic at status 2
      // gets a new title, status becomes 0, but the document group still tests 2 and leaves the
      // local translation alone.
      const int before = Status(row.value(QStringLiteral("StatusIndex")));
      int status = before;
      bool documentChanged = false;
      for (int g = 0; g < s.groups.size(); ++g) {
        const TGroup& group = s.groups[g];
        const bool changed = Merge(group, row, sets, pkg, localColumns);
        // In these sections a group with a date column compares nothing else, so "changed" here
        // means that the document's date differs.
        if (!group.dateColumn.isEmpty() && changed) documentChanged = true;
        // A red row has no finished local translation to protect, so the package's text is taken
        // whether or not the original changed.
        if (before == 0) {
          for (const QString& column : group.translated) Take(row, sets, pkg, column);
        } else if (changed) {
          // The local translation stays in place and only its status falls to 0. That opens the
          // row to the next package: its "before" will then be 0 and the translated columns are
          // taken.
          status = 0;
          FLog.Line(group.resetLine);
        }
        // Read after the first group on purpose: if that group found a change, Merge() has already
        // put the package's TrRevision into the row, and the label is the new one.
        if (g == 0 && !variables && Label.isEmpty()) Label = row.value(QStringLiteral("TrRevision")).toString();
      }
      // For a changed topic document the package's status replaces what the loop worked out. With
      // a local status of 2 and a package status of 1, the loop gives 0 and this line makes it 1.
      if (topics && documentChanged) status = Status(pkg.value(QStringLiteral("StatusIndex")));
      // Strings follow the package's status and notes and are stamped with the run's label. Label
      // can still be empty here if no row so far carried a revision; then the string's own
      // TrRevision is not overwritten with nothing.
      if (strings) {
        if (!Label.isEmpty()) sets.insert(QStringLiteral("TrRevision"), Label);
        status = Status(pkg.value(QStringLiteral("StatusIndex")));
        Take(row, sets, pkg, QStringLiteral("Notes"));
      }
      // The second condition matters for windows, where Take() has put the package's raw status
      // into sets. It must be replaced by the worked-out one, or a reset to 0 would be lost.
      if (status != before || sets.contains(QStringLiteral("StatusIndex")))
        sets.insert(QStringLiteral("StatusIndex"), status);
      // A row where nothing was taken has an empty sets, and Update() then sends no statement.
      Update(s.table, localColumns, sets, QStringLiteral("TrLanguage=? AND ID=?"), {FLanguage, id});
    });
    // Runs after the last row because the counters are counted from the stored rows, and inside
    // the caller's transaction, so a rollback takes them back too.
    Recount(s.table, s.counter);
    MainLog().LogMessage(QStringLiteral("  Status Index Count Refreshed."));
  }

  // The language's one row of documentation or web-site settings.
  void Single(const QString& heading, const QString& nameKey, const QString& table, const QList<TGroup>& groups,
              const QList<std::pair<QString, QStringList>>& statusOfGroup, const QStringList& alwaysTaken) {
    FLog.Line(heading);
    // The same column filter as in Many(), for a table where the language itself is the key and no
    // ID is matched.
    const QSet<QString> localColumns = ColumnSet(FLocal, table);
    for (const QVariantHash& pkg : FPackage.Table(QStringLiteral("SELECT * FROM %1 WHERE TrLanguage=?").arg(Quoted(table)), {FLanguage})) {
      Progress(nameKey);
      // Read again for each package row, so a second row for the language would be merged into the
      // result of the first instead of being inserted beside it.
      const QList<QVariantHash> rows = FLocal.Table(QStringLiteral("SELECT * FROM %1 WHERE TrLanguage=? LIMIT 1").arg(Quoted(table)), {FLanguage});
      if (rows.isEmpty()) {
        Insert(table, localColumns, pkg);
        FLog.Line(QStringLiteral("  NEW! Added ") + table, true);
        continue;
      }
      QVariantHash row = rows.first();
      QVariantHash sets;
      // Taken without a comparison, so a difference in these columns neither resets a status nor
      // appears in the log.
      for (const QString& column : alwaysTaken) Take(row, sets, pkg, column);
      for (int g = 0; g < groups.size(); ++g) {
        // groups and statusOfGroup run in parallel and the index is not checked, so there must be
        // at least as many status entries as groups. Each group has a status of its own here: a
        // changed footer resets FooterStatusIndex and leaves PDFStatusIndex alone.
        const QString statusColumn = statusOfGroup[g].first;
        const int before = Status(row.value(statusColumn));
        const bool changed = Merge(groups[g], row, sets, pkg, localColumns);
        if (before == 0) {
          for (const QString& column : groups[g].translated) Take(row, sets, pkg, column);
        } else if (changed) {
          // Written to sets for the database and to row for the rest of the loop, so that a later
          // group using the same status column would see it as red.
          sets.insert(statusColumn, 0);
          row.insert(statusColumn, 0);
          FLog.Line(groups[g].resetLine);
        }
      }
      // The language alone selects the row, which relies on the table holding one row per
      // language.
      Update(table, localColumns, sets, QStringLiteral("TrLanguage=?"), {FLanguage});
    }
  }

  // The language's row of the project's language list, in the project database.
  void Project() {
    // Works across two places: the texts are in the project's TranslatedProject, their status is
    // GeneralTitles in the TranslatedStatus row among the language's tables. Hence FProject for
    // the row and FLocal for the status.
    FLog.Line(QStringLiteral("Checking Project for Changes"));
    const QSet<QString> localColumns = ColumnSet(FProject, QStringLiteral("TranslatedProject"));
    const TGroup group{{QStringLiteral("OriginalHelpTitle"), QStringLiteral("OriginalCopyright")},
                       {QStringLiteral("  CHANGE!  Help Title has changed from "), QStringLiteral("  CHANGE!  Copyright has changed from ")},
                       QStringLiteral("HpjCitationModified"),
                       {QStringLiteral("HpjCitationOriginal")},
                       {},
                       {QStringLiteral("TranslatedHelpTitle"), QStringLiteral("TranslatedCopyright"), QStringLiteral("HpjCitationTranslated")},
                       QStringLiteral("  Status for \"Titles\" on the \"General\" tab set to Un-translated")};
    for (const QVariantHash& pkg : FPackage.Table(QStringLiteral("SELECT * FROM TranslatedProject WHERE TrLanguage=?"), {FLanguage})) {
      Progress(QStringLiteral("IDS_PROJECT"));
      const QList<QVariantHash> rows = FProject.Table(QStringLiteral("SELECT * FROM TranslatedProject WHERE TrLanguage=? LIMIT 1"), {FLanguage});
      if (rows.isEmpty()) continue;   // the language was checked before; its row is there
      QVariantHash row = rows.first();
      QVariantHash sets;
      // The caller has made sure that the TranslatedStatus row exists before this runs; COALESCE
      // turns a status never set into 0, which counts as red.
      const int before = int(FLocal.Integer(QStringLiteral("SELECT COALESCE(GeneralTitles,0) FROM TranslatedStatus WHERE TrLanguage=?"), {FLanguage}));
      const bool changed = Merge(group, row, sets, pkg, localColumns);
      if (before == 0) {
        for (const QString& column : group.translated) Take(row, sets, pkg, column);
      } else if (changed) {
        // Sent at once instead of going through sets, because sets is written to TranslatedProject
        // and this column belongs to another table.
        FLocal.Exec(QStringLiteral("UPDATE TranslatedStatus SET GeneralTitles=0 WHERE TrLanguage=?"), {FLanguage});
        FLog.Line(group.resetLine);
      }
      // The runner must be named here: without the last argument Update() would write to the
      // language's tables.
      Update(QStringLiteral("TranslatedProject"), localColumns, sets, QStringLiteral("TrLanguage=?"), {FLanguage}, &FProject);
    }
  }

 private:
  // The names are compared with regard to case, so a package column must be spelled exactly like
  // the local one to be merged.
  static QSet<QString> ColumnSet(TSqlRunner& sql, const QString& table) {
    const QStringList columns = sql.Columns(QStringLiteral("main"), table);
    return QSet<QString>(columns.begin(), columns.end());
  }

  // The one way a package value gets in: row keeps later comparisons up to date, sets collects
  // what Update() will write. A column the package lacks leaves the local value alone; one that is
  // there but empty does overwrite it.
  static void Take(QVariantHash& row, QVariantHash& sets, const QVariantHash& pkg, const QString& column) {
    if (!pkg.contains(column)) return;
    row.insert(column, pkg.value(column));
    sets.insert(column, pkg.value(column));
  }

  // Compares and takes the group's originals; true when one changed.
  bool Merge(const TGroup& g, QVariantHash& row, QVariantHash& sets, const QVariantHash& pkg, const QSet<QString>& localColumns) {
    // Originals are taken whatever the status is. The result only tells the caller that something
    // moved; what happens to translations and status is decided there.
    bool changed = false;
    for (int i = 0; i < g.compared.size(); ++i) {
      const QString& column = g.compared[i];
      // Both sides need the column. Otherwise a missing one would read as empty text and pass for
      // a change.
      if (!pkg.contains(column) || !localColumns.contains(column)) continue;
      // Compared as text: null and an empty string count as equal, while a difference in case or
      // in one space is a change.
      const QString was = row.value(column).toString(), now = pkg.value(column).toString();
      if (was == now) continue;
      QString line = g.lines.value(i);
      // Such a line stands alone, without the old and new text. For StringID 42, "  CHANGE!
      // StringID [{StringID}] changed" is logged as "  CHANGE! StringID [42] changed".
      if (line.contains(u"{StringID}")) {
        FLog.Line(line.replace(QStringLiteral("{StringID}"), pkg.value(QStringLiteral("StringID")).toString()), true);
      } else {
        FLog.Line(line + Q(was) + QStringLiteral(" to ") + Q(now), true);
      }
      Take(row, sets, pkg, column);
      // The row's revision moves along with a changed original, which is what lets Many() read the
      // new label from it. Tables without the column skip this.
      if (localColumns.contains(QStringLiteral("TrRevision"))) Take(row, sets, pkg, QStringLiteral("TrRevision"));
      changed = true;
    }
    // A plain test for difference, not for newer: a package with an earlier date counts as changed
    // too, and so does a local row that has no date yet.
    if (!g.dateColumn.isEmpty() && pkg.contains(g.dateColumn) &&
        row.value(g.dateColumn).toString() != pkg.value(g.dateColumn).toString()) {
      if (!g.dateLine.isEmpty()) FLog.Line(g.dateLine, true);
      // Taken without comparing them; the different date is reason enough.
      for (const QString& column : g.dateTaken) Take(row, sets, pkg, column);
      // The date is taken too, so the next package of the same document
      // does not find it changed again and reset the translator's work.
      Take(row, sets, pkg, g.dateColumn);
      changed = true;
    }
    return changed;
  }

  // Unlike Update() this writes the ID, since later packages find the row by it.
  void Insert(const QString& table, const QSet<QString>& localColumns, const QVariantHash& pkg) {
    QStringList names;
    QVariantList values;
    for (auto it = pkg.begin(); it != pkg.end(); ++it) {
      // TrLanguage is skipped here and added once after the loop, so it cannot appear twice in the
      // column list and its value is the current language and not the package's.
      if (!localColumns.contains(it.key()) || it.key().startsWith(u'_') || it.key() == u"TrLanguage") continue;
      names << Quoted(it.key());
      values << it.value();
    }
    names << QStringLiteral("TrLanguage");
    values << FLanguage;
    // One question mark per name, so three names give "?,?,?". Names and values were appended in
    // step, which keeps them paired although the hash has no fixed order.
    FLocal.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(Quoted(table), names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                values);
  }

  void Update(const QString& table, const QSet<QString>& localColumns, const QVariantHash& sets, const QString& where,
              const QVariantList& keys, TSqlRunner* on = nullptr) {
    QStringList assignments;
    QVariantList values;
    for (auto it = sets.begin(); it != sets.end(); ++it) {
      // ID and TrLanguage identify the row in the WHERE part and must not be rewritten.
      if (!localColumns.contains(it.key()) || it.key().startsWith(u'_') || it.key() == u"TrLanguage" || it.key() == u"ID") continue;
      assignments << Quoted(it.key()) + QStringLiteral("=?");
      values << it.value();
    }
    // Without this an empty list would produce "SET WHERE", which is not valid SQL.
    if (assignments.isEmpty()) return;
    // The keys go last because the placeholders of the WHERE part follow those of the assignments.
    values << keys;
    (on ? *on : FLocal).Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Quoted(table), assignments.join(u','), where), values);
  }

  // Counts the rows by status and stores each count in a column named after prefix and letter: for
  // "Topics", status 0 goes to TopicsR, 1 to TopicsA and 2 to TopicsG. A null status is counted as
  // 0. It only updates, so the language's TranslatedStatus row must be there already.
  void Recount(const QString& table, const QString& counter) {
    for (int status = 0; status <= 2; ++status) {
      const qint64 count = FLocal.Integer(
          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TrLanguage=? AND COALESCE(StatusIndex,0)=?").arg(Quoted(table)), {FLanguage, status});
      FLocal.Exec(QStringLiteral("UPDATE TranslatedStatus SET %1%2=? WHERE TrLanguage=?").arg(counter, QString(QStringLiteral("RAG")[status])),
                  {count, FLanguage});
    }
  }

  TSqlRunner& FPackage;
  // May work on the same connection as FProject, when the language has no database of its own.
  TSqlRunner& FLocal;
  TSqlRunner& FProject;
  const QString FLanguage;
  const TTrRevisionRequest& FRequest;
  TCascadeLog& FLog;
};

// The title group shared by popups and topics, which differ only in the wording of the log line.
const TGroup Titles(const QString& line) {
  return {{QStringLiteral("OriginalTitle")}, {line}, {}, {}, {}, {QStringLiteral("TranslatedTitle")}, QStringLiteral("  Status set to Un-translated")};
}

// A group found changed by ModifiedDateTime alone. Its dateLine is empty, so a changed document
// shows in the log only through the reset line, and only if the row was not red before.
const TGroup Documents(const QStringList& originals, const QStringList& translated) {
  return {{}, {}, QStringLiteral("ModifiedDateTime"), originals, {}, translated, QStringLiteral("  Status set to Un-translated")};
}

// The caller picks these by index, 0 to 4, so the order of the list is part of the contract: a
// section inserted in the middle would shift the ones after it.
QList<TManySection> ManySections() {
  const QString reset = QStringLiteral("  Status set to Un-translated");
  return {
      {QStringLiteral("Checking Index for Changes"), QStringLiteral("IDS_KEYWORDS"), QStringLiteral("TranslatedKeys"),
       QStringLiteral("  NEW! New Index Keyword: "), QStringLiteral("KeywordOriginal"), QStringLiteral("Index"),
       {{{QStringLiteral("KeywordOriginal")}, {QStringLiteral("  CHANGE! Keyword changed from ")}, {}, {}, {}, {QStringLiteral("KeywordTranslated")}, reset}}},
      {QStringLiteral("Checking Popups for Changes"), QStringLiteral("IDS_POPUPS"), QStringLiteral("TranslatedPopups"),
       QStringLiteral("  NEW! New Popup: "), QStringLiteral("OriginalTitle"), QStringLiteral("Popups"),
       {Titles(QStringLiteral("  CHANGE! Popup changed from ")), Documents({QStringLiteral("RVOriginal")}, {QStringLiteral("RVTranslation")})}},
      {QStringLiteral("Checking Strings for Changes"), QStringLiteral("IDS_STRINGS"), QStringLiteral("TranslatedStrings"),
       QStringLiteral("  NEW! New String: ID="), QStringLiteral("StringID"), QStringLiteral("Strings"),
       {{{QStringLiteral("OriginalString")}, {QStringLiteral("  CHANGE! StringID [{StringID}] changed")}, {}, {}, {}, {QStringLiteral("TranslatedString")}, reset}}},
      {QStringLiteral("Checking Topics for Changes"), QStringLiteral("IDS_TOPICS"), QStringLiteral("TranslatedTopics"),
       QStringLiteral("  NEW! New Topic: "), QStringLiteral("OriginalTitle"), QStringLiteral("Topics"),
       {Titles(QStringLiteral("  CHANGE! Topic changed from ")),
        Documents({QStringLiteral("RVOriginal"), QStringLiteral("RVNonscrollOriginal")},
                  {QStringLiteral("RVTranslation"), QStringLiteral("RVNonscrollTranslation")})}},
      {QStringLiteral("Checking Variables for Changes"), QStringLiteral("IDS_VARIABLES"), QStringLiteral("TranslatedVariables"),
       QStringLiteral("  NEW! New Variable: "), QStringLiteral("Variable"), QStringLiteral("V"),
       {{{}, {}, QStringLiteral("Modified"), {QStringLiteral("Variable"), QStringLiteral("ReplaceWithOriginal")}, {},
         {QStringLiteral("ReplaceWithTranslated")}, reset}}},
  };
}

// Apart from the list above because it runs last, after the website. All three captions share one
// StatusIndex, so a change to either button caption resets the whole window.
TManySection WindowsSection() {
  return {QStringLiteral("Checking Windows for Changes"), QStringLiteral("IDS_WINDOWS"), QStringLiteral("TranslatedWindows"),
          QStringLiteral("  NEW! New Window: "), QStringLiteral("Name"), QStringLiteral("W"),
          {{{QStringLiteral("OriginalTitle"), QStringLiteral("OriginalHJump1Caption"), QStringLiteral("OriginalHJump2Caption")},
            {QStringLiteral("  CHANGE! Window changed from "), QStringLiteral("  CHANGE! Custom Button 1 Caption changed from "),
             QStringLiteral("  CHANGE! Custom Button 2 Caption changed from ")},
            {}, {}, {},
            {QStringLiteral("TranslatedTitle"), QStringLiteral("TranslatedHJump1Caption"), QStringLiteral("TranslatedHJump2Caption")},
            QStringLiteral("  Status set to Un-translated")}}};
}

// Builds the groups for the documentation row: two for titles, written out, and one per document
// part, generated from its column stem.
void Documentation(TRevisionMerge& merge) {
  QList<TGroup> groups = {
      {{QStringLiteral("TOCTitleOriginal"), QStringLiteral("KTitleOriginal")},
       {QStringLiteral("  CHANGE!  Table of Contents Title has changed from "), QStringLiteral("CHANGE!  Index Title has changed from ")},
       {}, {}, {},
       {QStringLiteral("TOCTitleTranslated"), QStringLiteral("TOCTitleFont"), QStringLiteral("TOCTitleSize"), QStringLiteral("TOCHFont"),
        QStringLiteral("TOCHSize"), QStringLiteral("TOCTFont"), QStringLiteral("TOCTSize"), QStringLiteral("KTitleTranslated"),
        QStringLiteral("KFont"), QStringLiteral("KSize"), QStringLiteral("KAHFont"), QStringLiteral("KAHSize"), QStringLiteral("KWFont"),
        QStringLiteral("KWSize")},
       QStringLiteral("  Translated Status set to Un-translated")},
      {{QStringLiteral("PDFTitleOriginal"), QStringLiteral("PDFSubjectOriginal"), QStringLiteral("PDFKeywordsOriginal")},
       {QStringLiteral("CHANGE!  PDF Title has changed from "), QStringLiteral("CHANGE!  PDF Subject has changed from "),
        QStringLiteral("CHANGE!  PDF Keywords has changed from ")},
       {}, {}, {},
       {QStringLiteral("PDFTitleTranslated"), QStringLiteral("PDFSubjectTranslated"), QStringLiteral("PDFKeywordsTranslated")},
       QStringLiteral("  PDF Translated Status set to Un-translated")},
  };
  // Same order as groups: entry 0 is the status of the first group and entry 1 that of the PDF
  // texts. The loop below adds to both lists at once to keep them aligned.
  QList<std::pair<QString, QStringList>> statuses = {{QStringLiteral("MiscStatusIndex"), {}}, {QStringLiteral("PDFStatusIndex"), {}}};
  // The first word is the stem of the column names, the second the wording in the log.
  const QList<std::pair<QString, QString>> parts = {{QStringLiteral("FrontCover"), QStringLiteral("Front Cover")},
                                                    {QStringLiteral("Foreword"), QStringLiteral("Foreword")},
                                                    {QStringLiteral("Appendix"), QStringLiteral("Appendix")},
                                                    {QStringLiteral("BackCover"), QStringLiteral("BackCover")},
                                                    {QStringLiteral("Header"), QStringLiteral("Header")},
                                                    {QStringLiteral("Footer"), QStringLiteral("Footer")}};
  // The stem "FrontCover" gives FrontCoverModified as the date, FrontCoverOriginal and
  // FrontCoverTranslated as the texts and FrontCoverStatusIndex as the status.
  for (const auto& [column, words] : parts) {
    groups << TGroup{{}, {}, column + QStringLiteral("Modified"), {column + QStringLiteral("Original")},
                     QStringLiteral("CHANGE!  ") + words + QStringLiteral(" has changed"), {column + QStringLiteral("Translated")},
                     QStringLiteral("  ") + words + QStringLiteral(" Status set to Un-translated")};
    statuses << std::pair<QString, QStringList>{column + QStringLiteral("StatusIndex"), {}};
  }
  merge.Single(QStringLiteral("Checking Documentation for Changes"), QStringLiteral("IDS_DOCUMENTATION"),
               QStringLiteral("TranslatedDocumentation"), groups, statuses, {});
}

// Two groups with separate statuses: the first goes with MiscStatusIndex, the second with
// TopStatusIndex, in the order passed to Single().
void Website(TRevisionMerge& merge) {
  const QList<TGroup> groups = {
      {{QStringLiteral("TitleTextOriginal"), QStringLiteral("CopyrightTextOriginal")},
       {QStringLiteral("  CHANGE!  Title has changed from "), QStringLiteral("CHANGE!  Copyright has changed from ")},
       {}, {}, {},
       {QStringLiteral("TitleTextTranslated"), QStringLiteral("TitleFontTranslated"), QStringLiteral("TitleSizeTranslated"),
        QStringLiteral("CopyrightTextTranslated"), QStringLiteral("CopyrightFontTranslated"), QStringLiteral("CopyrightSizeTranslated")},
       QStringLiteral("  Translated Status set to Un-translated")},
      {{}, {}, QStringLiteral("RVModified"), {QStringLiteral("RVOriginal")}, QStringLiteral("CHANGE!  Top Section has changed"),
       {QStringLiteral("RVTranslated")}, QStringLiteral("  Top Section Translated Status set to Un-translated")},
  };
  // The fonts and sizes of the original, such as TitleFontOriginal. They go in as always taken, so
  // a new font does not turn finished translations red.
  QStringList fonts;
  for (const char* stem : {"TitleFont", "TitleSize", "HeadingFont", "HeadingSize", "CopyrightFont", "CopyrightSize", "IFont", "ISize",
                           "SFont", "SSize"})
    fonts << QString::fromLatin1(stem) + QStringLiteral("Original");
  merge.Single(QStringLiteral("Checking Website for Changes"), QStringLiteral("IDS_WEBSITE"), QStringLiteral("TranslatedWebsite"), groups,
               {{QStringLiteral("MiscStatusIndex"), {}}, {QStringLiteral("TopStatusIndex"), {}}}, fonts);
}

// The label comes from table rows but becomes part of a file name, so separators, colons and
// control characters turn into underscores: "2.1/b" becomes "2.1_b". If the result is still
// refused as a file name, a single underscore stands in for it.
QString SafeLabel(QString label) {
  for (QChar& c : label) {
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32) c = u'_';
  }
  if (!IsSafeFileName(label)) label = QStringLiteral("_");
  return label;
}

// The tables a package must have. They are checked before a transaction begins, because the merge
// queries them by name and would otherwise stop halfway.
const QStringList& PackageTables() {
  static const QStringList tables = {
      QStringLiteral("TranslatedProject"),   QStringLiteral("TranslatedRevisions"), QStringLiteral("TranslatedDocumentation"),
      QStringLiteral("TranslatedKeys"),      QStringLiteral("TranslatedPopups"),    QStringLiteral("TranslatedStrings"),
      QStringLiteral("TranslatedTopics"),    QStringLiteral("TranslatedVariables"), QStringLiteral("TranslatedWebsite"),
      QStringLiteral("TranslatedWindows")};
  return tables;
}

// An import that failed: logged, the progress window closed, and the author told.
void ReportRevisionFailure(const TTrRevisionRequest& request, const QString& message) {
  // Only logs and tells; setting the outcome and message of the result is left to the callers.
  MainLog().LogError(QStringLiteral("ProcessRevision exception: ") + message);
  if (request.closeProgress) request.closeProgress();
  MainLog().LogMessage(QStringLiteral(" ERROR: ProcessRevision exception: ") + message);
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_TR_REVISION_FAILED"), message, MB_OK | MB_ICONWARNING);
}

}  // namespace

namespace {

// The merge itself; a failure it does not foresee (a package database that
// is damaged past its first pages, say) is thrown to ProcessRevision, which
// reports it like the foreseen ones.
TTrRevisionResult ProcessRevisionUnguarded(Tdm& dm, const TTrRevisionRequest& request, TTrRevisionResult& result) {
  using Outcome = TTrRevisionResult::Outcome;
  const QString language = dm.mw.fldTrLanguage;
  const QString data = plIni.CurrentProjectDataPath;
  // Ends the import without telling the user: it fills the result, logs a warning and returns a
  // copy. Where the user should know, the message is shown before the call.
  const auto refuse = [&](const QString& message, Outcome outcome = Outcome::Refused) {
    result.outcome = outcome;
    result.message = message;
    MainLog().LogWarning(QStringLiteral("ProcessRevision: ") + message);
    return result;
  };
  // For trouble on this side, such as missing tables or a merge that broke off: the user is told
  // and the outcome is Failed instead of Refused.
  const auto failed = [&](const QString& message) {
    ReportRevisionFailure(request, message);
    return refuse(message, Outcome::Failed);
  };
  // The language must not be empty: it is the key of every query in the merge, and the check of
  // the package's own language below relies on it too.
  if (!dm.db->Connected() || !dm.ds->Active() || language.isEmpty()) return refuse(QStringLiteral("no project or language is open"));
  const QString project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();

  TCascadeLog log;
  log.Line(QStringLiteral("Importing TrRevision.zip. Language=[") + language + QStringLiteral("] ") +
           QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
  MainLog().LogMessage(QStringLiteral("REVISION = ") + request.packagePath);
  MainLog().LogMessage(QStringLiteral("Unzipping ") + request.packagePath);
  TZipStatus status = TZipStatus::Ok;
  QString zipError;
  auto archive = TZipArchive::Open(request.packagePath, &status, &zipError);
  const QStringList members = archive ? archive->MemberNames() : QStringList();
  for (const QString& member : members) MainLog().LogMessage(QStringLiteral("  ") + member);
  // The first entry has to be the database. The order of the tests matters: first() may not be
  // called on an empty list, which is also what an archive that did not open leaves behind.
  if (!archive || members.isEmpty() || !members.first().toUpper().contains(QLatin1String(".MDB"))) {
    const QString message = QStringLiteral("The TrRevision.zip file was not made by this program and will not be processed.");
    ShowMessage(message);
    return refuse(message);
  }
  // Every name of the package must stay inside the folder it is unpacked into.
  for (const QString& member : members) {
    // Backslashes become slashes and the one that ends a folder entry is cut, so "Images\" is
    // checked as "Images".
    QString name = QString(member).replace(u'\\', u'/');
    if (name.endsWith(u'/')) name.chop(1);
    if (!IsSafeRelativePath(name)) {
      const QString message = QStringLiteral("The TrRevision.zip file holds the entry \"") + member +
                              QStringLiteral("\", which would be written outside the project folder. It will not be processed.");
      ShowMessage(message);
      return refuse(message);
    }
  }

  // Unpacked apart from the project, so no name in the package can replace
  // a file of the project (its own database included).
  QTemporaryDir unpacked(QDir(data).filePath(QStringLiteral("TrRevision-XXXXXX")));
  // The folder lies in the project's data folder and is deleted by QTemporaryDir when the function
  // ends, whichever way it ends.
  if (!unpacked.isValid()) return failed(QStringLiteral("no folder to unpack the revision into: ") + unpacked.errorString());
  // Only the last part of the path is kept: "data\Rev.mdb" gives "Rev.mdb", the name expected in
  // the unpacking folder.
  const QString databaseName = QString(members.first()).replace(u'\\', u'/').section(u'/', -1);
  // refused is passed to each extraction that follows and logged once at the end.
  QStringList refused, written;
  archive->ExtractMatching(databaseName, unpacked.path(), false, &refused, &written);
  const QString packageDb = SafeArchivePath(unpacked.path(), databaseName);
  MainLog().LogMessage(QStringLiteral("DB within zip file is: ") + packageDb);
  // Covers both an empty path, when the name was not accepted, and a file that was not unpacked.
  if (packageDb.isEmpty() || !QFileInfo(packageDb).isFile()) {
    ShowMessage(QStringLiteral("The Revision Import file was not found."));
    return refuse(QStringLiteral("The Revision Import file was not found."));
  }
  MainLog().LogMessage(QStringLiteral("Unzipped ") + packageDb);
  // The first chance to cancel. No transaction is open yet, so it can simply return instead of
  // throwing TCancelled.
  if (request.progress && request.progress(GetUIText(QStringLiteral("IDS_REVISIONS")) + QStringLiteral("..."))) {
    MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
    return refuse(QStringLiteral("cancelled"), Outcome::Cancelled);
  }

  // Declared after the temporary folder, so it is destroyed before it: the database file is let go
  // before the folder is removed, on early returns as well.
  zdb::TADOConnection package(nullptr, QStringLiteral("dbRevision"));
  package.UseInUseMarker = false;
  try {
    package.SetDatabasePath(packageDb);
    package.SetReadOnlyMode(true);
    package.Open();
    // A missing table is thrown into the handler below and so is reported the same way as a file
    // that cannot be opened.
    for (const QString& table : PackageTables()) {
      if (!package.HasTable(table)) throw std::runtime_error("the package has no table " + table.toStdString());
    }
  } catch (const std::exception& e) {
    const QString message = QStringLiteral("The revision package could not be opened: ") + QString::fromUtf8(e.what());
    ShowMessage(message);
    return refuse(message);
  }
  TSqlRunner pkg(package.Handle());
  {
    // The first row says whom the package is for. With no row both names are empty, and since the
    // current language is never empty here, such a package is refused.
    const QList<QVariantHash> first = pkg.Table(QStringLiteral("SELECT Project, TrLanguage FROM TranslatedProject LIMIT 1"));
    const QString packageProject = first.isEmpty() ? QString() : first.first().value(QStringLiteral("Project")).toString();
    const QString packageLanguage = first.isEmpty() ? QString() : first.first().value(QStringLiteral("TrLanguage")).toString();
    if (packageProject != project) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_REVISION_NO_FOR_THIS_PROJECT"), packageProject,
                           MB_OK | MB_ICONWARNING);
      return refuse(GetUIText(QStringLiteral("IDS_REVISION_NO_FOR_THIS_PROJECT")).replace(QStringLiteral("%s"), packageProject));
    }
    if (packageLanguage != language) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_REVISION_NOT_FOR_THIS_LANGUAGE"), packageLanguage,
                           MB_OK | MB_ICONWARNING);
      return refuse(GetUIText(QStringLiteral("IDS_REVISION_NOT_FOR_THIS_LANGUAGE")).replace(QStringLiteral("%s"), packageLanguage));
    }
  }

  // The language's tables: its own database, or the project itself.
  zdb::TADOConnection* local = dm.db;
  const QString languageDb = TrLanguageDatabasePath(data, project, language);
  if (!languageDb.isEmpty() && QFileInfo(languageDb).isFile()) {
    // A language database that is already open is kept. The canonical paths are compared so that
    // two spellings of the same file do not make it open again.
    if (!dm.dbTr->Connected() ||
        QFileInfo(dm.dbTr->DatabasePath()).canonicalFilePath() != QFileInfo(languageDb).canonicalFilePath()) {
      if (!dm.OpenTranslationDatabase(languageDb)) return refuse(QStringLiteral("the language database could not be opened"));
    }
    local = dm.dbTr;
  }
  // Tested before the transactions begin, so this exit has nothing to roll back.
  if (!local->HasTable(QStringLiteral("TranslatedTopics"))) return failed(QStringLiteral("the language's tables were not found"));

  TSqlRunner localSql(local->Handle());
  TSqlRunner projectSql(dm.db->Handle());
  TRevisionMerge merge(pkg, localSql, projectSql, language, request, log);
  dm.db->BeginTrans();
  // When the language lives in the project both pointers are the same connection, and the
  // transaction begun above already covers it. The commit and the rollback make the same
  // distinction.
  if (local != dm.db) local->BeginTrans();
  // Catches its own errors, so a rollback that fails is logged and the caller still gets to report
  // the cancel or failure that led to it.
  const auto rollback = [&] {
    try {
      if (local != dm.db) local->RollbackTrans();
      dm.db->RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Rollback failed: ") + QString::fromUtf8(e.what()));
    }
  };
  try {
    // The counters and GeneralTitles are written with UPDATE only, which would silently change
    // nothing if the language had no row here.
    if (localSql.Integer(QStringLiteral("SELECT COUNT(*) FROM TranslatedStatus WHERE TrLanguage=?"), {language}) == 0)
      localSql.Exec(QStringLiteral("INSERT INTO TranslatedStatus (TrLanguage) VALUES (?)"), {language});
    // From here on the order matters for Label: the first matched row that carries a revision
    // gives the name, and keywords are the first section to look for one.
    merge.Revisions();
    const QList<TManySection> many = ManySections();
    Documentation(merge);
    merge.Many(many[0]);   // keywords
    merge.Many(many[1]);   // popups
    merge.Project();
    merge.Many(many[2]);   // strings
    merge.Many(many[3]);   // topics
    merge.Many(many[4]);   // variables
    Website(merge);
    merge.Many(WindowsSection());
    if (merge.Label.isEmpty()) {
      // No row was matched: the package's own newest revision names the run.
      const QList<QVariantHash> newest =
          pkg.Table(QStringLiteral("SELECT TrRevision FROM TranslatedRevisions WHERE TrLanguage=? ORDER BY Added DESC LIMIT 1"), {language});
      // If the package lists no revision either, the label stays empty and SafeLabel() has to
      // supply the file name.
      if (!newest.isEmpty()) merge.Label = newest.first().value(QStringLiteral("TrRevision")).toString();
    }
    if (local != dm.db) local->CommitTrans();
    dm.db->CommitTrans();
  } catch (const TCancelled&) {
    // The rollback comes first, before the result is filled; a cancel shows no error box, unlike
    // the failure handler below.
    rollback();
    MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
    return refuse(QStringLiteral("cancelled"), Outcome::Cancelled);
  } catch (const std::exception& e) {
    rollback();
    return failed(QString::fromUtf8(e.what()));
  }
  package.Close();

  // Images: the package's Images.zip into the project's image folder, by base name.
  try {
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TRONLY - FAILED to Unzip Revision Images.zip: ") + QString::fromUtf8(e.what()));
  }
  QStringList imageArchives;
  // Runs after the commit, so the merged texts stay in place whatever becomes of the images. The
  // nested archives go into the temporary folder and only their contents reach the project.
  archive->ExtractMatching(QStringLiteral("*.zip"), unpacked.path(), false, &refused, &imageArchives);
  // A package without an image archive is only noted in the log; the import still counts as
  // merged.
  if (imageArchives.isEmpty()) {
    MainLog().LogMessage(QStringLiteral("TRONLY - FAILED to Unzip Revision Images.zip to ") + unpacked.path());
  } else {
    MainLog().LogMessage(QStringLiteral("TRONLY - Unzipped Revision Images.zip"));
    for (const QString& file : imageArchives) {
      auto images = TZipArchive::Open(file, &status, &zipError);
      if (images) images->ExtractMatching(QStringLiteral("*.*"), QDir(data).filePath(QStringLiteral("Images")), false, &refused);
    }
  }
  for (const QString& name : refused) MainLog().LogWarning(QStringLiteral("TrRevision.zip member refused: ") + name);
  // Let go before the file is deleted, so that a handle the archive may hold cannot stand in the
  // way.
  archive.reset();
  // Only a merged package is deleted; refused, cancelled and failed ones return earlier and leave
  // the file where it is.
  QFile::remove(request.packagePath);

  result.revision = merge.Label;
  log.Line(QStringLiteral("Revision [") + merge.Label + QStringLiteral("] successfully updated. "));
  const QString logs = QDir(data).filePath(QStringLiteral("Logs"));
  QDir().mkpath(logs);
  // For the label "2.1" this is "Revision 2.1.rtf" in the Logs folder. The same label imported
  // again leads to the same path.
  result.logPath = QDir(logs).filePath(QStringLiteral("Revision ") + SafeLabel(merge.Label) + QStringLiteral(".rtf"));
  // A log that cannot be written does not undo the import: the outcome is still Merged, and the
  // lines are handed back in logLines.
  if (!log.SaveRtf(result.logPath)) MainLog().LogError(QStringLiteral("The revision log could not be written: ") + result.logPath);
  result.logLines = log.Lines();
  result.outcome = Outcome::Merged;
  MainLog().LogMessage(QStringLiteral(" Tidying up..."));
  if (request.closeProgress) request.closeProgress();
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_TR_REVISION_ADDED"), QDir::toNativeSeparators(result.logPath),
                       MB_OK | MB_ICONINFORMATION);
  return result;
}

}  // namespace

// The outer guard around the merge: a std::exception that escapes it is turned into a Failed
// result. A cancel does not get this far, since TCancelled is caught where the sections run.
TTrRevisionResult ProcessRevision(Tdm& dm, const TTrRevisionRequest& request) {
  TTrRevisionResult result;
  MainLog().LogMessage(QStringLiteral("ProcessRevision"));
  try {
    return ProcessRevisionUnguarded(dm, request, result);
  } catch (const std::exception& e) {
    // The package is the translator's file, not the project: whatever is
    // wrong with it is told, and the project opens as it is.
    const QString message = QDir::toNativeSeparators(request.packagePath) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    // The package's path is put in front here, as the text of an unforeseen error may not say
    // which file it is about.
    ReportRevisionFailure(request, message);
    // Set after the report and over whatever the merge had already put into the shared result
    // before it threw.
    result.outcome = TTrRevisionResult::Outcome::Failed;
    result.message = message;
    return result;
  }
}

}  // namespace zeruzi
