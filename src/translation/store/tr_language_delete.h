// tr_language_delete.h
//
// Deleting a translation language: its rows in the language database and its
// row in the project's language list, the project's import/export log of it,
// and its folder with the language database. Only a folder below the
// project's Translations folder is ever removed.
#pragma once

#include <QString>

namespace zeruzi {

class Tdm;

// Removes the language. When it is the open one (currentLanguage), dbTr is
// closed first. Project property 63 is cleared whichever language goes.
// Returns false when something could not be removed (the user was told).
bool DeleteTrLanguage(Tdm& dm, const QString& language, const QString& currentLanguage);

}  // namespace zeruzi
