// tr_project_strings.h
//
// The project's own strings (the Strings table behind the strings tab): the
// list, adding, changing and deleting a string, and the checks a new or
// changed string passes before it is written. The data module refuses any
// insert into Strings unless its insert permission is set; these routines set
// it only for the row they write. Translation rows follow at the next cascade.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zeruzi {

class Tdm;

struct TProjectString {
  int id = 0;
  QString stringId;
  QString text;
};

// Every project string in StringID order (opens the data set when needed).
QList<TProjectString> ProjectStrings(Tdm& dm);
// Adds a row; returns its ID, 0 when it could not be written.
int AddProjectString(Tdm& dm, const QString& stringId, const QString& text);
// Changes the row's StringID and String; false when the row is gone.
bool EditProjectString(Tdm& dm, int id, const QString& stringId, const QString& text);
// Deletes the row; false when it is gone.
bool DeleteProjectString(Tdm& dm, int id);
// The notes for the translator of the row (a stored page document; empty
// when there are none or the row is gone), and writing them; false when the
// row is gone.
QByteArray ProjectStringNotes(Tdm& dm, int id);
bool SetProjectStringNotes(Tdm& dm, int id, const QByteArray& notes);

// What the add and edit dialog says about the typed texts.
enum class TStringCheck {
  Accepted,
  Empty,          // a field is empty
  TooLong,        // the String has more than 255 characters
  IdUsed,         // the StringID names another string
  TextUsed,       // add only: the same String exists (usedBy names it); the user decides
};
struct TStringVerdict {
  TStringCheck check = TStringCheck::Accepted;
  QString usedBy;
};
// Add mode (originalId empty): the strings are walked in list order and the
// first objection met is reported: a string with the same StringID (compared
// exactly), or, unless acceptRepeatedText, one with the same text. Edit mode: the
// unchanged StringID is accepted at once; another one must be unused.
TStringVerdict CheckProjectString(const QList<TProjectString>& strings, const QString& stringId, const QString& text,
                                  const QString& originalId = {}, bool acceptRepeatedText = false);

}  // namespace zeruzi
