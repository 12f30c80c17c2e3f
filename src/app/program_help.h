// program_help.h
//
// The program's own help: one seam that opens the compiled help file
// "Transmere.chm" of the program data folder at the page a window asks for.
// Every window's page has the window's form class name as its context string;
// a window with a help id of its own also has that number as the page's help
// id. The compiled file maps help ids to pages ([MAP] and [ALIAS] of its
// project), so a page asked for by number is found through that map, and one
// asked for by name by its file. The viewer is the program "Settings"/HelpViewer
// names, else the best CHM viewer installed (chm_viewer.h), given the page as
// it takes one; without any the desktop's program for .chm files opens the
// file at its start. Requests the program
// makes by itself stay silent when the file or a viewer is missing; a request
// the user makes (F1, Help buttons, Help > Contents) says so once and offers to
// open the folder that holds the help. DisplayFTH opens the help once per
// feature and user.
#pragma once

#include <QString>

namespace zeruzi {

inline const QString kProgramHelpFileName = QStringLiteral("Transmere.chm");

// A page of the program's help: its help id (0 when the window has none), its
// context string (empty when only the number is known), or both. The name is
// tried first: some windows share a help id, but each has a page of its own.
struct THelpTopic {
  int number = 0;
  QString name;
};

// The program data folder's help file.
QString ProgramHelpFile();

// The page of helpFile that shows the topic, as the file names it
// ("TfrmAddTopic.html"): the page named after the topic's context string (case
// ignored), else the page the file's map gives the topic's help id; "" when
// the file has neither (or the topic is empty), which opens the help at its
// start.
QString ProgramHelpPage(const QString& helpFile, const THelpTopic& topic);

enum class TProgramHelpResult { Opened, FileMissing, NoViewer };

// Opens the help file at the topic's page, else (when the help has no page for
// it) at the fallback's; an empty topic means the table of contents. Shows
// nothing.
TProgramHelpResult OpenProgramHelp(const THelpTopic& topic, const THelpTopic& fallback = {});
inline TProgramHelpResult OpenProgramHelp(int context = 0) { return OpenProgramHelp(THelpTopic{context, {}}); }

// As OpenProgramHelp; true when the help opened.
bool ShowProgramHelp(const THelpTopic& topic);
inline bool ShowProgramHelp(int context = 0) { return ShowProgramHelp(THelpTopic{context, {}}); }

// A help request the user made: opens the help, and when it cannot, tells the
// user why through the message seam. Without a viewer it offers to open the
// folder of the compiled help, so the file can be opened by hand or copied.
bool ShowProgramHelpOnRequest(const THelpTopic& topic, const THelpTopic& fallback = {});
inline bool ShowProgramHelpOnRequest(int context = 0) { return ShowProgramHelpOnRequest(THelpTopic{context, {}}); }

// The first time a feature is used: writes "FirstTimeHelp"/name = 1 before the
// help is opened, so a failing viewer does not bring it back.
void DisplayFTH(const QString& featureName, int mapNumber);

}  // namespace zeruzi
