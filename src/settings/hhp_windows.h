// hhp_windows.h
//
// The window definitions of the Windows table as the HTML Help options edit
// them: which field each control of the window page shows, loading and saving
// one window by name, adding a window with its defaults and deleting one.
// Changes reach the table at once, outside OK. Names compare exactly (case
// matters). The window "Main" cannot be deleted, and saving it also sets the
// page editors' background colours (project items 28 and 29).
#pragma once

#include <QString>
#include <QVariant>
#include <QMap>

namespace zeruzi {

class Tdm;

enum class TWindowFieldKind { Text, Integer, Boolean, Colour, TabIndex };

struct TWindowField {
  const char* field;
  const char* control;
  TWindowFieldKind kind;
};
extern const TWindowField kWindowFields[];
extern const int kWindowFieldCount;

// Field name to value (QString, int or bool by the field's kind).
using THhpWindow = QMap<QString, QVariant>;

// Fills window from the first row named name; false (window untouched) when
// no row has that name or the name is empty. Sets WS_CURRENT_WINDOW on success.
bool LoadWindowProperties(Tdm& dm, const QString& name, THhpWindow& window);
// Writes window into the first row named name; false when there is none.
bool SaveWindowProperties(Tdm& dm, const QString& name, const THhpWindow& window);

enum class TAddWindowResult { Added, Empty, TooLong, Exists, Failed };
// Inserts a window with the defaults of a new window; the title is the help title.
TAddWindowResult AddHhpWindow(Tdm& dm, const QString& name, const QString& helpTitle);

enum class TDeleteWindowResult { Deleted, IsMain, NotFound };
TDeleteWindowResult DeleteHhpWindow(Tdm& dm, const QString& name);

}  // namespace zeruzi
