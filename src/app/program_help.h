// program_help.h
//
// The program's own help: one seam that opens the compiled help file
// "Transmere.chm" of the program data folder with the viewer named by
// "Settings"/HelpViewer, or with the desktop's opener when none is set. There
// is no context-sensitive viewer on this platform, so context and topic
// numbers are logged and the file opens at its start. A missing file shows
// nothing. DisplayFTH opens the help once per feature and user.
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

inline const QString kProgramHelpFileName = QStringLiteral("Transmere.chm");

// The program data folder's help file.
QString ProgramHelpFile();

// Opens the help file; context 0 means the table of contents. False when the
// file is missing or nothing could open it.
bool ShowProgramHelp(int context = 0);

// The first time a feature is used: writes "FirstTimeHelp"/name = 1 before the
// help is opened, so a failing viewer does not bring it back.
void DisplayFTH(const QString& featureName, int mapNumber);

// Tests replace how the viewer is started: (program or "" for the desktop opener, file).
using THelpLauncher = std::function<bool(const QString& viewer, const QString& file)>;
void SetHelpLauncher(THelpLauncher launcher);

}  // namespace zeruzi
