// variables.h
//
// The project's variables (table Variables): a marker "[$" + name + "]" that
// a compile replaces by the variable's stored document or its plain text,
// and the eight reserved markers filled from the page and the clock. Reading,
// adding, saving and deleting rows, the refusal of names no marker could
// match, and putting a marker into an editor in its own protected style.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
}

struct TVariableRow {
  int ID = 0;
  QString Variable, Description;
  QByteArray ReplaceWith;
  bool PlainText = false;
};

// "[$" + name + "]".
QString VariableMarker(const QString& name);
// The eight reserved markers, in the insert dialog's order.
const QStringList& ReservedVariableMarkers();

// "" when a new variable may take the name; otherwise the key of the refusal:
// IDS_VARIABLE_NAME_CHARACTERS for "[", "]" or a line break (no marker could
// match), IDS_VARIABLE_MUST_BE_UNIQUE when the marker exists already.
QString RefuseVariableName(zdb::TADOConnection& db, const QString& name);

// Ordered by Variable.
QList<TVariableRow> ReadVariables(zdb::TADOConnection& db);
// A new row (Variable the marker, Description the bare name, plain text);
// its ID. The name must have passed RefuseVariableName.
int AddVariable(zdb::TADOConnection& db, const QString& name);
// Writes description, plain-text flag and, when textChanged, the document
// and the time of the change.
void SaveVariable(zdb::TADOConnection& db, const TVariableRow& row, bool textChanged);
void DeleteVariable(zdb::TADOConnection& db, int id);

// Appends the marker's text style to the editor's style table, types the
// marker in it and a space in the normal style. A user variable's marker is
// blue on yellow and protected against change, splitting and joining; a
// reserved marker is plain Arial 10.
bool InsertVariableMarker(rv::TCustomRichViewEdit& editor, const QString& marker);

}  // namespace zeruzi
