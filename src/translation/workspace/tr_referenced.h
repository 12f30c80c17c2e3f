// tr_referenced.h
//
// Translated pages referenced from another registered project: their
// translation lives in the other project's translation database, and this
// project keeps a copy. Refresh from Original copies the other project's
// current translation of the page into this project's row (its status then
// reads as the other's plus 9); Edit the Original names the second instance
// of the program that opens the other project on that page and language.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "translation/workspace/tr_page_core.h"

namespace zeruzi {

class Tdm;
class Tdm2;

// The status a referenced page stores for the referenced page's own status:
// 0, 1, 2 give 9, 10, 11; other values are kept.
int ReferencedStatus(int status);

// Copies the referenced page's translation into the row of the page (kind,
// id) of the language. False when the page is not referenced or the other
// project, its translation or the page there is not found (nothing copied).
bool RefreshFromOriginal(Tdm& dm, Tdm2& dm2, TTrPageKind kind, int id, const QString& language);

struct TProgramCall {
  QString program;
  QStringList args;
};
// The command that opens the referenced project in a second instance on the
// page and language: program, the project's path and "-opentrtopic=" or
// "-opentrpopup=" with the page's ID there, ":" and the language (blanks as
// "_"). Arguments are a list: nothing in a path or name can add one. nullopt
// when the page is not referenced or its project is not registered.
std::optional<TProgramCall> EditOriginalCall(Tdm& dm, TTrPageKind kind, int id, const QString& language,
                                             const QString& program);

}  // namespace zeruzi
