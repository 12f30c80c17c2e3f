// program_folders.h
//
// The two folders the program works from. The program data folder holds what
// ships with the program (templates, compilers' support files, the help file)
// and is read-only; the settings folder is the user's projects-and-settings
// folder, where the settings file, Registry.ini, the diagnostic log and
// per-user templates live. Both end with a separator.
#pragma once

#include <QString>

namespace zeruzi {

// The first that exists of: $ZERUZI_PROGRAM_DATA_DIR, <program folder>/../share/zeruzi
// (an installed copy), <program folder>/../../share/zeruzi (the build tree,
// where the program sits in src/main); else the program's own folder.
QString ProgramDataFolder();

// WS_PROJECTS_FOLDER.
QString SettingsFolder();

// The user's templates folder, "Templates" in the settings folder. The
// program data folder is read-only, so templates the author saves, and the
// status images made for the projects, go here. Made on first use as a copy
// of the templates the program ships, so the shipped page templates, pictures
// and master databases are found in it as they were in the program's own.
// Without a settings folder, the program's templates folder.
QString UserTemplatesFolder();

// True when folder lies in the author's own home folder: such a folder is that
// author's setting, kept in the program settings file, never in a project
// that other authors open from their own homes.
bool IsInOwnHomeFolder(const QString& folder);

// True when folder is the templates folder the program ships (read-only).
bool IsProgramTemplatesFolder(const QString& folder);
// True when folder is where another author's own templates are kept: the
// place UserTemplatesFolder gives, under another home folder. A shared
// project may name such a folder; every author keeps using their own.
bool IsAnotherAuthorsTemplatesFolder(const QString& folder);

// The folder of the flyover themes: the one the project or the settings name
// (plIni.DirThemes) when it exists, else the themes the program ships in
// <program data>/Templates/Themes. The compile and the options dialogs read
// the same folder, so a theme the compile finds is never called missing.
QString ThemesFolder();

}  // namespace zeruzi
