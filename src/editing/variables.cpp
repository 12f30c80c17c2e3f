// variables.cpp
#include "editing/variables.h"

#include <QScopeGuard>

#include <QDateTime>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"

namespace zeruzi {

// Keeps the Variables table and puts markers into an editor. The table stores the whole marker and
// not the bare name, so RefuseVariableName and AddVariable both pass names through VariableMarker
// before they query. A new variable goes through RefuseVariableName, then AddVariable, and later
// edits go through SaveVariable by ID. InsertVariableMarker works on the editor alone and uses the
// reserved list to choose the marker's look.
QString VariableMarker(const QString& name) { return QStringLiteral("[$") + name + QLatin1Char(']'); }

const QStringList& ReservedVariableMarkers() {
  static const QStringList markers = {
      QStringLiteral("[$TITLE]"),       QStringLiteral("[$HELPID]"),
      QStringLiteral("[$CONTEXT_STRING]"), QStringLiteral("[$TODAY]"),
      QStringLiteral("[$TIME]"),        QStringLiteral("[$DATE_AND_TIME]"),
      QStringLiteral("[$DATE_LAST_MODIFIED]"), QStringLiteral("[$DATE_AND_TIME_LAST_MODIFIED]")};
  return markers;
}

// Characters are checked before the database is asked. The query then compares complete markers:
// the name "Phone" is refused if a row holds "[$Phone]".
QString RefuseVariableName(zdb::TADOConnection& db, const QString& name) {
  for (QChar c : {u'[', u']', u'\r', u'\n'})
    if (name.contains(c)) return QStringLiteral("IDS_VARIABLE_NAME_CHARACTERS");
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsVariableName"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select ID from Variables where Variable=:X"));
  rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(VariableMarker(name));
  rows.Open();
  return rows.IsEmpty() ? QString() : QStringLiteral("IDS_VARIABLE_MUST_BE_UNIQUE");
}

QList<TVariableRow> ReadVariables(zdb::TADOConnection& db) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsVariables"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select * from Variables ORDER BY Variables.Variable"));
  rows.Open();
  QList<TVariableRow> out;
  for (rows.First(); !rows.Eof(); rows.Next())
    out.append({rows.FieldByName(QStringLiteral("ID")).AsInteger(), rows.FieldByName(QStringLiteral("Variable")).AsString(),
                rows.FieldByName(QStringLiteral("Description")).AsString(),
                rows.FieldByName(QStringLiteral("ReplaceWith")).AsBytes(),
                rows.FieldByName(QStringLiteral("PlainText")).AsBoolean()});
  return out;
}

// The ID is read back by a second query on the marker, which finds the right row only while
// markers are unique; hence the check beforehand. The answer is 0 if the row is not found.
int AddVariable(zdb::TADOConnection& db, const QString& name) {
  const QString marker = VariableMarker(name);
  db.Execute(QStringLiteral("INSERT INTO Variables (Variable, Description, PlainText) VALUES (?, ?, ?)"),
             {marker, name, true});
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsVariableName"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select ID from Variables where Variable=:X"));
  rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(marker);
  rows.Open();
  return rows.IsEmpty() ? 0 : rows.FieldByName(QStringLiteral("ID")).AsInteger();
}

// Modified moves only together with ReplaceWith, so a new description or flag alone leaves the
// time as it was. The marker is not written here, so row.Variable has no effect.
void SaveVariable(zdb::TADOConnection& db, const TVariableRow& row, bool textChanged) {
  if (textChanged)
    db.Execute(QStringLiteral("UPDATE Variables SET Description = ?, PlainText = ?, ReplaceWith = ?, Modified = ? WHERE ID = ?"),
               {row.Description, row.PlainText, row.ReplaceWith, QDateTime::currentDateTime(), row.ID});
  else
    db.Execute(QStringLiteral("UPDATE Variables SET Description = ?, PlainText = ? WHERE ID = ?"),
               {row.Description, row.PlainText, row.ID});
}

void DeleteVariable(zdb::TADOConnection& db, int id) {
  db.Execute(QStringLiteral("DELETE FROM Variables WHERE ID = ?"), {id});
}

bool InsertVariableMarker(rv::TCustomRichViewEdit& editor, const QString& marker) {
  rv::TRVStyle* style = editor.Style();
  if (!style) return false;
  rv::TFontInfo font;
  font.StyleName = QStringLiteral("Variable");
  font.Standard = false;
  font.FontName = QStringLiteral("Arial");
  font.Size = 10;
  font.Style = 0;
  font.Unicode = true;
  // The whole marker is compared, brackets included: "[$TODAY]" keeps the plain font, "[$Phone]"
  // gets the colours and the protection.
  if (!ReservedVariableMarkers().contains(marker)) {
    font.Color = rv::TColor(0xFF0000);      // blue
    font.BackColor = rv::TColor(0x00FFFF);  // yellow
    font.Protection = rv::rvprStyleProtect | rv::rvprModifyProtect | rv::rvprConcateProtect | rv::rvprSticking;
  }
  style->TextStyles.append(font);
  // The style just appended is the last one: with 12 styles before the call its number is 12.
  const int markerStyle = int(style->TextStyles.size()) - 1;
  // The marker and the space after it are one step: one undo takes both.
  editor.BeginUndoGroup(QStringLiteral("variable"));
  // Closes the undo group on the early return below as well, so a failed insertion does not leave
  // it open.
  const auto endGroup = qScopeGuard([&] { editor.EndUndoGroup(); });
  editor.SetCurTextStyleNo(markerStyle);
  if (!editor.InsertText(marker)) return false;
  // Set once the marker is in, so it holds even if typing the space fails and the method answers
  // false.
  editor.Modified = true;
  // Back to style 0 before the space; otherwise the space, and what is typed after it, would take
  // on the marker's style.
  editor.SetCurTextStyleNo(0);
  return editor.InsertText(QStringLiteral(" "));
}

}  // namespace zeruzi
