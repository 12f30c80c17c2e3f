// page_conditions.cpp
#include "pageprops/page_conditions.h"

#include <QSet>

#include "app/diagnostic_log.h"
#include "pageprops/project_transaction.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace zeruzi {

namespace {

// Keeps the list of condition names stored in each page's BuildTags column, and the Revised flag
// that records whether those conditions exclude the page. Lists are decoded from bytes, edited as
// string lists and encoded again, and the flag is worked out from a list and the rows of
// Conditions. RefreshInside and ChangeLists open no transaction themselves; the public commands
// wrap them in RunInTransaction, so a switch or list edit and its flags are stored together.
QString TableName(TPageTable table) {
  return table == TPageTable::Topics ? QStringLiteral("Topics") : QStringLiteral("Popups");
}

// One page as read: Lines is the decoded BuildTags, Revised the flag as stored. ChangeLists edits
// Lines in place but leaves Revised here at its old value.
struct TPageRow {
  int ID = 0;
  QStringList Lines;
  bool Revised = false;
};

// The pages of one table (all of them when ids is empty).
QList<TPageRow> ReadPages(zdb::TADOConnection& db, TPageTable table) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsPageConditions"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select ID, BuildTags, Revised from ") + TableName(table));
  rows.Open();
  // The rows are gathered into memory so that the dataset is closed before a caller updates the
  // same table.
  QList<TPageRow> pages;
  pages.reserve(rows.RecordCount());
  for (rows.First(); !rows.Eof(); rows.Next()) {
    pages.append({rows.FieldByName(QStringLiteral("ID")).AsInteger(),
                  ReadConditionList(rows.FieldByName(QStringLiteral("BuildTags")).AsBytes()),
                  rows.FieldByName(QStringLiteral("Revised")).AsBoolean()});
  }
  rows.Close();
  return pages;
}

// Stores Revised where it differs; returns the number of rows written.
int StoreExclusions(zdb::TADOConnection& db, TPageTable table, const QList<TPageRow>& pages,
                    const QList<TConditionRow>& conditions) {
  const QString sql = QStringLiteral("UPDATE %1 SET Revised = ? WHERE ID = ?").arg(TableName(table));
  int written = 0;
  for (const TPageRow& page : pages) {
    const bool excluded = IsExcluded(page.Lines, conditions);
    // Pages whose stored flag already agrees are not written, so a second refresh with nothing
    // changed returns 0.
    if (excluded == page.Revised) continue;
    db.Execute(sql, {excluded, page.ID});
    ++written;
  }
  return written;
}

// Conditions are read once, from the same connection, so a switch stored just before in the
// caller's transaction is taken into account for both tables.
int RefreshInside(zdb::TADOConnection& db) {
  const QList<TConditionRow> conditions = ReadConditions(db);
  int written = 0;
  for (TPageTable table : {TPageTable::Topics, TPageTable::Popups})
    written += StoreExclusions(db, table, ReadPages(db, table), conditions);
  return written;
}

// Runs body in one transaction; an error rolls it back and is thrown on with its command's name.

int ChangeLists(zdb::TADOConnection& db, TPageTable table, const QList<int>& ids, const QString& name, bool add) {
  const QList<TConditionRow> conditions = ReadConditions(db);
  QList<TPageRow> pages = ReadPages(db, table);
  const QString writeList =
      QStringLiteral("UPDATE %1 SET BuildTags = ?, Revised = ? WHERE ID = ?").arg(TableName(table));
  // No ids means every page of the table, which is why callers with a selection must stop an empty
  // one before it gets here.
  const bool all = ids.isEmpty();
  const QSet<int> wanted(ids.begin(), ids.end());
  int changed = 0;
  for (TPageRow& page : pages) {
    if (!all && !wanted.contains(page.ID)) continue;
    const bool listChanged = add ? AddNameToList(page.Lines, name) : RemoveNameFromList(page.Lines, name);
    if (!listChanged) continue;
    // The flag is worked out from the edited list and stored with it, so a changed page needs no
    // refresh afterwards. Pages skipped above keep their stored flag.
    db.Execute(writeList, {WriteConditionList(page.Lines), IsExcluded(page.Lines, conditions), page.ID});
    ++changed;
  }
  return changed;
}

}  // namespace

// Decodes UTF-16 text with one name per line. Without a byte order mark the low byte comes first;
// empty input gives an empty list.
QStringList ReadConditionList(const QByteArray& buildTags) {
  if (buildTags.isEmpty()) return {};
  QByteArray bytes = buildTags;
  bool swapped = false;
  if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
    bytes.remove(0, 2);
  } else if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
    bytes.remove(0, 2);
    swapped = true;
  }
  QString text;
  text.reserve(bytes.size() / 2);
  // A left-over odd byte at the end is ignored: five bytes give two characters.
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const uchar a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
    // Bytes 41 00 give "A" in the default order; after an FE FF mark, 00 41 does.
    text.append(QChar(swapped ? ushort(a << 8 | b) : ushort(b << 8 | a)));
  }
  // The pairs go first; otherwise each CR LF would turn into two line ends and put a blank line
  // between names.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Splitting empty text gives one empty line, so a column holding just a mark reads as one blank
  // line, while "A" plus a line end becomes "A" alone.
  QStringList lines = text.split(QLatin1Char('\n'));
  // The line end after the last name is no line of its own.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Writes no line end after the last name. An empty list gives zero bytes, which ReadConditionList
// turns back into an empty list.
QByteArray WriteConditionList(const QStringList& lines) {
  const QString text = lines.join(QStringLiteral("\r\n"));
  QByteArray bytes;
  bytes.reserve(text.size() * 2 + 2);
  // A first character the reader would take for a mark (U+FEFF, U+FFFE) gets
  // a mark of its own before it, so the list reads back as it was.
  if (!text.isEmpty() && (text.front() == QChar(0xFEFF) || text.front() == QChar(0xFFFE))) bytes.append("\xFF\xFE", 2);
  for (const QChar c : text) {
    // Low byte first, the order the reader assumes when there is no mark.
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

// The query sets no order, which matters if two rows share a name, since ConditionState lets the
// first one decide.
QList<TConditionRow> ReadConditions(zdb::TADOConnection& db) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsConditionRows"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select * from Conditions"));
  rows.Open();
  QList<TConditionRow> conditions;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    conditions.append({rows.FieldByName(QStringLiteral("ID")).AsInteger(),
                       rows.FieldByName(QStringLiteral("Condition")).AsString(),
                       rows.FieldByName(QStringLiteral("Use")).AsBoolean(),
                       rows.FieldByName(QStringLiteral("Color")).AsInteger(),
                       rows.FieldByName(QStringLiteral("FontColor")).AsInteger()});
  }
  rows.Close();
  return conditions;
}

// One switched-off condition is enough to exclude a page: with A on and B off, the list A, B gives
// Excluded and A alone gives Included. A list of nothing but blank lines gives None.
TPageConditionState ConditionState(const QStringList& lines, const QList<TConditionRow>& conditions) {
  bool any = false;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    any = true;
    // The first row of that exact name decides; an unknown name counts as switched on.
    for (const TConditionRow& condition : conditions) {
      // Names are compared untrimmed and with letter case, so " A" does not match a condition "A"
      // and counts as unknown.
      if (condition.Name != line) continue;
      if (!condition.Use) return TPageConditionState::Excluded;
      break;
    }
  }
  return any ? TPageConditionState::Included : TPageConditionState::None;
}

// Returns false and leaves the list alone when the exact name is already there, which lets
// ChangeLists skip the write.
bool AddNameToList(QStringList& lines, const QString& name) {
  if (lines.contains(name)) return false;
  // An empty list gets a blank line first, so it takes the same replacing branch as a list of one
  // blank line.
  if (lines.isEmpty()) lines.append(QString());
  // The blank line is replaced, not added to: blanks before the name would keep
  // the exclusion rule (an exact comparison) from ever matching it.
  if (lines.size() == 1 && lines.first().trimmed().isEmpty()) lines.first() = name;
  else lines.append(name);
  return true;
}

// Takes out the first exact match; a second copy of the name would stay. Removing the last name
// leaves an empty list.
bool RemoveNameFromList(QStringList& lines, const QString& name) {
  const qsizetype at = lines.indexOf(name);
  if (at < 0) return false;
  lines.removeAt(at);
  return true;
}

// The length is that of the untrimmed name, so surrounding spaces count towards the limit.
bool IsValidConditionName(const QString& name) {
  return !name.trimmed().isEmpty() && name.size() <= kMaxConditionNameLength;
}

// Returns an empty string on success and a message id when the name is too long or taken; a blank
// name throws instead.
QString AddConditionRow(zdb::TADOConnection& db, const QString& name, int* newId) {
  if (name.trimmed().isEmpty()) throw std::invalid_argument("a condition needs a name");
  if (!IsValidConditionName(name)) return QStringLiteral("IDS_CONDITION_NAME_TOO_LONG");
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsConditionName"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select ID from Conditions where Condition=:X"));
  rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(name);
  rows.Open();
  if (!rows.IsEmpty()) return QStringLiteral("IDS_CONDITION_MUST_BE_UNIQUE");
  // Closed here so that the same query, with its parameter still set, can be opened again after
  // the insert to find the new ID.
  rows.Close();
  // The condition starts switched on, just as an unknown name counts, so pages already listing
  // this name do not become excluded by the insert.
  db.Execute(QStringLiteral("INSERT INTO Conditions (Condition, [Use], Color, FontColor) VALUES (?, ?, ?, 0)"),
             {name, true, kNewConditionColor});
  if (newId) {
    rows.Open();
    *newId = rows.IsEmpty() ? 0 : rows.FieldByName(QStringLiteral("ID")).AsInteger();
  }
  return {};
}

// The pages' lists still hold the name afterwards, and it then counts as switched on. Their
// Revised flags are not recalculated here.
void DeleteConditionRow(zdb::TADOConnection& db, int id) {
  db.Execute(QStringLiteral("DELETE FROM Conditions WHERE ID = ?"), {id});
}

// Changes the row alone; SwitchCondition also recalculates the pages' flags.
void SetConditionUse(zdb::TADOConnection& db, int id, bool use) {
  db.Execute(QStringLiteral("UPDATE Conditions SET [Use] = ? WHERE ID = ?"), {use, id});
}

void SetConditionColours(zdb::TADOConnection& db, int id, int color, int fontColor) {
  db.Execute(QStringLiteral("UPDATE Conditions SET Color = ?, FontColor = ? WHERE ID = ?"), {color, fontColor, id});
}

// A missing row gives an empty array too, so the result does not tell whether the condition
// exists.
QByteArray ConditionNotes(zdb::TADOConnection& db, int id) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsConditionNotes"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select Notes from Conditions where ID=%1").arg(id));
  rows.Open();
  return rows.IsEmpty() ? QByteArray() : rows.FieldByName(QStringLiteral("Notes")).AsBytes();
}

void SetConditionNotes(zdb::TADOConnection& db, int id, const QByteArray& notes) {
  db.Execute(QStringLiteral("UPDATE Conditions SET Notes = ? WHERE ID = ?"), {notes, id});
}

int RefreshAllPages(zdb::TADOConnection& db) {
  return RunInTransaction<TConditionCommandFailed>(db, "btnRefreshClick", [&db] { return RefreshInside(db); });
}

int SwitchCondition(zdb::TADOConnection& db, int conditionId, bool use) {
  return RunInTransaction<TConditionCommandFailed>(db, "vtConChecked", [&] {
    // The switch must be stored before the refresh, which reads the conditions back from the
    // database.
    db.Execute(QStringLiteral("UPDATE Conditions SET [Use] = ? WHERE ID = ?"), {use, conditionId});
    return RefreshInside(db);
  });
}

int AddConditionToPages(zdb::TADOConnection& db, TPageTable table, const QList<int>& ids, const QString& name) {
  // Needed because ChangeLists would take an empty list as the whole table.
  if (ids.isEmpty()) return 0;
  return RunInTransaction<TConditionCommandFailed>(db, "mnuPopAddBelow", [&] { return ChangeLists(db, table, ids, name, true); });
}

int RemoveConditionFromPages(zdb::TADOConnection& db, TPageTable table, const QList<int>& ids, const QString& name) {
  // Without this an empty selection would remove the name from every page of the table.
  if (ids.isEmpty()) return 0;
  return RunInTransaction<TConditionCommandFailed>(db, "mnuPopRemoveBelowClick", [&] { return ChangeLists(db, table, ids, name, false); });
}

int AddConditionToAllPages(zdb::TADOConnection& db, const QString& name) {
  return RunInTransaction<TConditionCommandFailed>(db, "TfrmConditions.btnGloballyAdd", [&] {
    // The empty ids are meant here: they select all pages. The result adds up the changed pages of
    // both tables, leaving out those that already had the name.
    return ChangeLists(db, TPageTable::Topics, {}, name, true) + ChangeLists(db, TPageTable::Popups, {}, name, true);
  });
}

// Both tables change in one transaction, so a failure in Popups also undoes the removals in
// Topics. The row in Conditions stays.
int RemoveConditionFromAllPages(zdb::TADOConnection& db, const QString& name) {
  return RunInTransaction<TConditionCommandFailed>(db, "TfrmConditions.btnGloballyRemove", [&] {
    return ChangeLists(db, TPageTable::Topics, {}, name, false) +
           ChangeLists(db, TPageTable::Popups, {}, name, false);
  });
}

}  // namespace zeruzi
