// startup_rules.h
//
// The decisions of start-up and of the main window's life cycle that need no
// window: reading the command line, the marker files beside the program that
// choose the splash's loading word and the first UI language, the test that
// makes an application-wide error fatal, and the arithmetic that places the
// splash and the main window. The windows in this folder call these; tests
// call them with plain values.
#pragma once

#include <exception>

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zeruzi {

// The command line: `zeruzi <project> [-compile=<settings file>]`, or a second
// instance's `<project> -opentopic=<id>` (also -openpopup=, -opentrtopic=<id>:<language>,
// -opentrpopup=<id>:<language>, the language's blanks written "_").
struct TInstanceArguments {
  enum class Kind { None, Topic, Popup, TrTopic, TrPopup };
  QString projectPath;
  Kind kind = Kind::None;
  int id = 0;
  QString language;
  bool compile = false;
  QString settingsFile;
  bool wordCount = false;        // -wordcount: count the project's words and end
  bool linkAnalyzer = false;     // -linkanalyzer: write the link report, no window
  bool globalChanges = false;    // -globalchanges=<file>
  QString globalChangesFile;
  int count = 0;                 // arguments after the program name
  QStringList ignored;           // switches that could not be read
};

// args without the program name.
TInstanceArguments ParseInstanceArguments(const QStringList& args);

// Two or more arguments of which none contains "-open" or "-stayopen" (in any
// case): the window starts off the screen, tiny.
bool StartsOffScreen(const QStringList& args);

// The word the splash animates: the first marker file found in folder decides;
// without one, the chosen UI language's word (languageWord), else "Loading".
QString SplashLoadingWord(const QString& folder, const QString& languageWord = {});

// The UI language of a first run: the last marker file found wins; "" when
// there is none (the caller keeps "English").
QString LanguageFromMarkerFiles(const QString& folder);

// An error message that means the process cannot go on: access violations
// outside ntdll.dll, invalid pointers, external exceptions, privileged
// instructions.
bool IsFatalGlobalException(const QString& message);
// Before the main window exists only this one is acted on: the update package
// was started outside the installation.
bool IsUpdateFileException(const QString& message);
// The log line of an error caught before the main window takes over: the
// error's type name, " exception: " and its message.
QString EarlyExceptionLogLine(const std::exception& e);

// A stored position below -10 was written negated.
int StoredWindowCoordinate(int value);

// Where the main window goes on its first activation.
struct TFirstActivationPlacement {
  QRect geometry;
  bool maximize = false;
};
TFirstActivationPlacement FirstActivationPlacement(int mainTop, int mainLeft, int mainHeight, int mainWidth,
                                                   QSize screen);

// The splash's top-left corner: centred on the first monitor, or on the
// second when the main window was last there (mainLeft beyond the first
// monitor's width minus 5). monitors holds the screens' sizes, primary first.
QPoint SplashPosition(const QList<QSize>& monitors, int mainLeft, QSize splash, QString* logLine = nullptr);

// The loading animation: the loading word followed by one more dot than the
// caption had after its first ".".
QString NextLoadingCaption(const QString& caption, const QString& loadingWord);

}  // namespace zeruzi
