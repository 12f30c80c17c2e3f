// page_conditions.h
//
// A page's condition list and whether it leaves the compile. The list lives
// in the page row's BuildTags as UTF-16LE text, one condition name a line;
// the page is excluded (Revised) when one of its names matches, exactly and
// case included, a condition of the project that is switched off. Every
// command that changes lists or switches over many pages runs in one
// transaction and stores Revised only where it changed.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

// Longest condition name the Conditions table holds.
inline constexpr int kMaxConditionNameLength = 25;

struct TConditionRow {
  int ID = 0;
  QString Name;
  bool Use = true;
  int Color = 0;
  int FontColor = 0;
};

enum class TPageConditionState { None, Included, Excluded };

// The lines of a BuildTags field: a leading FEFF mark is skipped, a leading
// FFFE makes the rest be read byte-swapped; empty bytes give no lines.
QStringList ReadConditionList(const QByteArray& buildTags);
// The stored form: UTF-16LE, lines joined by CR LF, no mark unless the text
// begins with a character the reader would take for one.
QByteArray WriteConditionList(const QStringList& lines);

// The project's conditions in table order.
QList<TConditionRow> ReadConditions(zdb::TADOConnection& db);

TPageConditionState ConditionState(const QStringList& lines, const QList<TConditionRow>& conditions);
inline bool IsExcluded(const QStringList& lines, const QList<TConditionRow>& conditions) {
  return ConditionState(lines, conditions) == TPageConditionState::Excluded;
}

// False (and the list untouched) when the name is listed already. A list of
// one blank line becomes the one line holding the name.
bool AddNameToList(QStringList& lines, const QString& name);
// Removes the first line equal to the name; false when there is none.
bool RemoveNameFromList(QStringList& lines, const QString& name);

// A condition name the Conditions table can hold: not blank, at most 25 characters.
bool IsValidConditionName(const QString& name);

// Thrown by the commands below after their transaction was rolled back.
class TConditionCommandFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TPageTable { Topics, Popups };

// The Conditions table as the conditions manager changes it. A new name must
// be valid and unused (compared as the database compares text); refusals
// return the message key, "" on success. The new row is switched on, light
// yellow with black text.
inline constexpr int kNewConditionColor = 0x99FFFF;
QString AddConditionRow(zdb::TADOConnection& db, const QString& name, int* newId = nullptr);
void DeleteConditionRow(zdb::TADOConnection& db, int id);
// Use alone: the pages' stored exclusions follow at the next refresh.
void SetConditionUse(zdb::TADOConnection& db, int id, bool use);
void SetConditionColours(zdb::TADOConnection& db, int id, int color, int fontColor);
QByteArray ConditionNotes(zdb::TADOConnection& db, int id);
void SetConditionNotes(zdb::TADOConnection& db, int id, const QByteArray& notes);

// Recomputes Revised of every topic and popup; returns the rows it changed.
int RefreshAllPages(zdb::TADOConnection& db);
// Switches a condition on or off and recomputes every page, in one transaction.
int SwitchCondition(zdb::TADOConnection& db, int conditionId, bool use);
// Adds the name to (or removes it from) the lists of the given pages and
// stores their Revised; returns the pages whose list changed.
int AddConditionToPages(zdb::TADOConnection& db, TPageTable table, const QList<int>& ids, const QString& name);
int RemoveConditionFromPages(zdb::TADOConnection& db, TPageTable table, const QList<int>& ids, const QString& name);
// Every topic and popup.
int AddConditionToAllPages(zdb::TADOConnection& db, const QString& name);
int RemoveConditionFromAllPages(zdb::TADOConnection& db, const QString& name);

}  // namespace zeruzi
