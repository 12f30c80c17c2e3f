// tr_language_files.h
//
// Where a translation language lives on disk: its folder below the project's
// "Translations" folder, its own database "[<project>] <language>.mdb" in that
// folder, the output folders a translated compile writes into, and the
// template every new language database is copied from. Language names come
// from the user, so every routine here refuses a name that is not a plain
// file name: no language may reach outside the Translations folder.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

// The project data folder's "Translations" folder (no trailing separator).
QString TrTranslationsFolder(const QString& projectDataPath);
// "<data>/Translations/<language>", or "" when the name is not a safe file name.
QString TrLanguageFolder(const QString& projectDataPath, const QString& language);
// "<language folder>/[<project>] <language>.mdb", or "" for an unsafe name.
QString TrLanguageDatabasePath(const QString& projectDataPath, const QString& projectName, const QString& language);
// True when the language can name a folder and a database file.
bool IsUsableLanguageName(const QString& language);

// The output folders below a language folder that the cascade and the
// translated compile need, in the order they are made.
QStringList TrOutputFolderNames();
// Creates the language folder and its output folders (and PDF) when missing.
// Returns false (logged) when one could not be made.
bool EnsureTrLanguageFolders(const QString& languageFolder);

// Points every translation folder of the settings at the language:
// CurrentTrProjectDataPath, the DirTr* output folders and the shared images.
void SetTranslationFolders(const QString& projectDataPath, const QString& language);

// The template of a new language database: DirTemplates/TrMaster.mdb, copied
// there from the program's Templates folder (or made from the built-in
// schema) when missing. "" when none could be had (logged).
QString TrMasterTemplate();

}  // namespace zeruzi
