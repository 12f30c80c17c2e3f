// tr_project_strings.cpp
//
// Project strings on the data module's dsStrings.
#include "translation/lists/tr_project_strings.h"

#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Reads and writes the rows of dsStrings for the strings pane, and judges typed texts before they
// are written. The data set routines get it through Strings, which opens it when closed, and those
// given an id first move its cursor to that row and give up when it is not found. They share that
// one cursor, so a call leaves it on another row than before. Adding, editing and saving notes
// hold AllowStringsInsert true just around their write. CheckProjectString touches no data set and
// works on the list ProjectStrings returned.
zdb::TDataSet& Strings(Tdm& dm) {
  if (!dm.dsStrings->Active()) dm.dsStrings->Open();
  return *dm.dsStrings;
}

bool LocateString(zdb::TDataSet& ds, int id) { return ds.Locate(QStringLiteral("ID"), id); }

}  // namespace

QList<TProjectString> ProjectStrings(Tdm& dm) {
  QList<TProjectString> list;
  zdb::TDataSet& ds = Strings(dm);
  ds.SetSort(QStringLiteral("StringID"));
  for (ds.First(); !ds.Eof(); ds.Next())
    list.append({ds.FieldByName(QStringLiteral("ID")).AsInteger(), ds.FieldByName(QStringLiteral("StringID")).AsString(),
                 ds.FieldByName(QStringLiteral("String")).AsString()});
  // The walk ends past the last row, so the cursor is put back on a real one.
  ds.First();
  return list;
}

int AddProjectString(Tdm& dm, const QString& stringId, const QString& text) {
  MainLog().LogMessage(QStringLiteral("Adding StringID: ") + stringId);
  zdb::TDataSet& ds = Strings(dm);
  dm.AllowStringsInsert = true;
  // The guard lowers the permission on every way out, also when Post throws.
  const auto clear = qScopeGuard([&dm] { dm.AllowStringsInsert = false; });
  ds.Last();
  ds.Insert();
  ds.FieldByName(QStringLiteral("StringID")).SetAsString(stringId);
  // A text of 300 characters is stored as its first 255, without a message.
  ds.FieldByName(QStringLiteral("String")).SetAsString(text.left(255));
  ds.Post();
  // The ID is not set here; it is read back from the current row after Post.
  return ds.FieldByName(QStringLiteral("ID")).AsInteger();
}

bool EditProjectString(Tdm& dm, int id, const QString& stringId, const QString& text) {
  zdb::TDataSet& ds = Strings(dm);
  if (!LocateString(ds, id)) return false;
  MainLog().LogMessage(QStringLiteral("Updating: ") + stringId);
  dm.AllowStringsInsert = true;
  const auto clear = qScopeGuard([&dm] { dm.AllowStringsInsert = false; });
  ds.Edit();
  ds.FieldByName(QStringLiteral("StringID")).SetAsString(stringId);
  ds.FieldByName(QStringLiteral("String")).SetAsString(text.left(255));
  ds.Post();
  return true;
}

bool DeleteProjectString(Tdm& dm, int id) {
  zdb::TDataSet& ds = Strings(dm);
  if (!LocateString(ds, id)) return false;
  // Logged before the deletion, while the cursor still stands on the row that has the name.
  MainLog().LogMessage(QStringLiteral("Deleting: ") + ds.FieldByName(QStringLiteral("StringID")).AsString());
  ds.Delete();
  return true;
}

QByteArray ProjectStringNotes(Tdm& dm, int id) {
  zdb::TDataSet& ds = Strings(dm);
  if (!LocateString(ds, id)) return {};
  zdb::TField& notes = ds.FieldByName(QStringLiteral("Notes"));
  // A null field and a missing row both give an empty array, so a caller cannot tell them apart.
  return notes.IsNull() ? QByteArray() : notes.AsBytes();
}

bool SetProjectStringNotes(Tdm& dm, int id, const QByteArray& notes) {
  zdb::TDataSet& ds = Strings(dm);
  if (!LocateString(ds, id)) return false;
  MainLog().LogMessage(QStringLiteral("Saving the notes of: ") + ds.FieldByName(QStringLiteral("StringID")).AsString());
  dm.AllowStringsInsert = true;
  const auto clear = qScopeGuard([&dm] { dm.AllowStringsInsert = false; });
  ds.Edit();
  ds.FieldByName(QStringLiteral("Notes")).SetAsBytes(notes);
  ds.Post();
  return true;
}

// With A "Yes" and B "No" in the list, adding B with "Yes" meets A first and gives TextUsed; asked
// again with acceptRepeatedText, the walk passes A and gives IdUsed for B.
TStringVerdict CheckProjectString(const QList<TProjectString>& strings, const QString& stringId, const QString& text,
                                  const QString& originalId, bool acceptRepeatedText) {
  // Nothing is trimmed, so a single space counts as filled.
  if (stringId.isEmpty() || text.isEmpty()) return {TStringCheck::Empty, {}};
  // 255 passes and 256 does not; QString counts UTF-16 units, so a character outside the basic
  // plane counts as two.
  if (text.size() > 255) return {TStringCheck::TooLong, {}};
  if (!originalId.isEmpty()) {
    if (stringId == originalId) return {};
    for (const TProjectString& s : strings)
      if (s.stringId.compare(stringId, Qt::CaseInsensitive) == 0) return {TStringCheck::IdUsed, s.stringId};
    return {};
  }
  // In list order: whichever objection comes first is the one made. The
  // repeated text is asked about where it is met; once accepted, only the
  // identifier is checked.
  for (const TProjectString& s : strings) {
    if (s.stringId == stringId) return {TStringCheck::IdUsed, s.stringId};
    if (!acceptRepeatedText && s.text == text) return {TStringCheck::TextUsed, s.stringId};
  }
  return {};
}

}  // namespace zeruzi
