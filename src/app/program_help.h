// program_help.h
//
// The program's own help: one seam that opens the compiled help file
// "Transmere.chm" of the program data folder with the viewer named by
// "Settings"/HelpViewer, or with the desktop's opener when none is set, both
// through the shell launcher. There is no context-sensitive viewer on this
// platform, so context and topic numbers are logged and the file opens at its
// start. Requests the program makes by itself stay silent when the file or a
// viewer is missing; a request the user makes (F1, Help > Contents) says so and
// offers to open the folder that holds the help. DisplayFTH opens the help
// once per feature and user.
#pragma once

#include <QString>

namespace zeruzi {

inline const QString kProgramHelpFileName = QStringLiteral("Transmere.chm");

// The program data folder's help file.
QString ProgramHelpFile();

enum class TProgramHelpResult { Opened, FileMissing, NoViewer };

// Opens the help file; context 0 means the table of contents. Shows nothing.
TProgramHelpResult OpenProgramHelp(int context = 0);

// As OpenProgramHelp; true when the help opened.
bool ShowProgramHelp(int context = 0);

// A help request the user made: opens the help, and when it cannot, tells the
// user why through the message seam. Without a viewer it offers to open the
// folder of the compiled help, so the file can be opened by hand or copied.
bool ShowProgramHelpOnRequest(int context = 0);

// The first time a feature is used: writes "FirstTimeHelp"/name = 1 before the
// help is opened, so a failing viewer does not bring it back.
void DisplayFTH(const QString& featureName, int mapNumber);

}  // namespace zeruzi
