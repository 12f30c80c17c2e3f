// compile_session.h
//
// TCompileSession: the headless side of the compile dialog. It holds the state
// every compile routine reads (the command-line run's output word and settings
// file, the cancel flag, the translation switch, the flags loaded from project
// properties), dispatches an output word to the routine registered for it,
// runs outside programs with the cancel flag and time-out, applies the shared
// sections of a compile settings file and replaces variables. The compile
// dialog holds one session and forwards to it; tests and the command-line run
// use a session without any window.
//
// An output's compile routine, registered under its word, works on the
// session alone: when FCommandLineIni is set it first calls
// ApplyCommandLineIni(its word, its exclude word); it reads its options from
// Controls by control name, shows progress with ShowStatus, tests
// FCancelRequested between pages, runs compilers with RunProcessAndWait,
// copies compiled files with CopyCompiledFile, replaces variables with the
// routines below, and returns a TCompileResult naming the file it wrote. In a
// command-line run (FCommandLineFormat set) it opens and shows none of its
// results.
//
// Definitions: compile_session.cpp (dispatch, outside programs, highlight
// clean-up, copies), compile_settings_file.cpp (the settings file's shared
// sections), compile_settings_sections.cpp (its output sections),
// compile_variables.cpp (variables).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "compile/compile_options.h"
#include "compile/compile_registry.h"
#include "platform/sys/folders.h"

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;

namespace rv {
class TCustomRichViewEdit;
class TRichViewEdit;
}  // namespace rv

class TCompileSession {
 public:
  TCompileSession(Tdm& module, const TOutputRegistry& outputs);
  ~TCompileSession();
  TCompileSession(const TCompileSession&) = delete;
  TCompileSession& operator=(const TCompileSession&) = delete;

  Tdm& dm;
  const TOutputRegistry& Outputs;

  // Output word and settings file of a run from a compile settings file;
  // both empty for an interactive compile.
  QString FCommandLineFormat;
  QString FCommandLineIni;
  // Set by the progress panel's Cancel; each compile clears it as it starts
  // and tests it between pages.
  std::atomic_bool FCancelRequested{false};
  // AutoLink skips the non-scrolling region unless project property 182 is "No".
  bool FAutoLinkIgnoreNonscroll = true;
  // Project property 213 is "Yes".
  bool FConvertKnownDiacritics = false;
  // The state of "Compile Translation": the translated tables are used.
  bool CompileTranslation = false;
  // The current translation language ("" when none).
  QString TranslationLanguage;
  // The options of this compile by control name: copied from the compile
  // dialog before it dispatches, loaded from the project in a headless run,
  // changed by a compile settings file's output section.
  TCompileControls Controls;
  // Copies compiled files to the copy-to folders: silently, without
  // questions, replacing files that exist.
  TShellFileOp ShellFileOp1;
  // Copies one compiled file to its full target name through ShellFileOp1;
  // the queue is empty before and after, so no earlier file goes along.
  bool CopyCompiledFile(const QString& source, const QString& target);
  // Shown on the progress panel's status line; empty in headless runs.
  std::function<void(const QString& status)> OnStatus;
  // Called once the output is written, before its result message shows, so
  // no progress panel stays behind that message still saying it compiles.
  std::function<void()> OnFinished;

  // Reads the flags that come from project properties (182, 213).
  void LoadProjectFlags();

  // Runs the routine registered for word. Refused (ok false, nothing run)
  // while another compile of this session runs, and for a word nothing
  // registered, whose result carries OutputNotAvailableText.
  TCompileResult Compile(const QString& word);
  bool Compiling() const { return FCompiling; }
  void ShowStatus(const QString& status) const;
  void Finished() const;

  // Runs an outside program with an argument list and waits for it while
  // events are handled; the cancel flag and "Settings"/CompilerTimeout stop
  // it. The exit code, or -1 when it could not be started, was cancelled or
  // timed out.
  int RunProcessAndWait(const QString& program, const QStringList& args, const QString& workingDir = {});

  // --- compile settings file (compile_settings_file.cpp) ---
  // A value of the settings file, trimmed and cut to 254 characters; "" when
  // there is no settings file or no such key.
  QString CommandLineIniString(const QString& section, const QString& key) const;
  // "Translations"/CompileTranslation: "Y" switches Compile Translation on, any
  // other non-empty value off, a missing value leaves it.
  void ApplyCommandLineIniTranslation();
  // The "Compile Translation" state, in CompileTranslation and Controls.
  void SetCompileTranslation(bool on);
  // "ExcludeTopics" and "ExcludePopups" for the exclude flag of word.
  void ProcessCommandLineIniExcludes(const QString& word);
  void ProcessCommandLineIniConditions();
  void ProcessCommandLineIniVariables();
  // What every compile routine does before it compiles in a command-line
  // run: Translations, then excludes (with its word), conditions, variables.
  void ApplyCommandLineIniSharedSections(const QString& excludeWord);
  // The output's own section (compile_settings_sections.cpp): sets Controls
  // for this compile and stores what the file format says is stored.
  void ApplyCommandLineIniOutputSection(const QString& outputWord);
  // Both, in the order a compile routine applies them: its own section, then
  // the shared ones with the exclude word it passes ("htmlhelp" for the HTML
  // Help, wxWidgets and web-site runs).
  void ApplyCommandLineIni(const QString& outputWord, const QString& excludeWord);
  // Sorts the keyword index ascending without a message (the main window's).
  std::function<void()> SortIndexAscending;

  // --- variables (compile_variables.cpp) ---
  // Replaces every user-variable marker in the editor's document, in place.
  // place names the page or section the document is, for the warning about
  // a value that cannot be inserted (its marker is then left as it stands).
  void ReplaceVariables(rv::TCustomRichViewEdit& editor, const QString& place = {});
  // One line per page and variable whose value could not be put in, as
  // "Page title ([$Name])"; emptied as each compile starts, and told once at
  // its end (Compile).
  QStringList VariableWarnings;
  // Titles and keywords a contents or index file could not write whole in
  // its code page; emptied as each compile starts and told once at its end.
  QStringList UnwritableNames;
  // One line per PDF page whose characters no installed font has, as
  // "Page 3 (Title): 漢字"; emptied as each compile starts, told once at its end.
  QStringList MissingGlyphWarnings;
  // Titles the WinHelp contents file could not write whole in its code page.
  QStringList WinHelpUnwritableTitles;
  // One line per page of a printed document whose picture file is missing,
  // as "Page title (picture.png)"; emptied as each compile starts, told once at its end.
  QStringList MissingPictureWarnings;
  // One line per page and link target an output has no page for, as
  // "Page title → target (why)"; emptied as each compile starts, told once at its end.
  QStringList LinksLeadingNowhere;
  // A link stored for a page or popup of this project (not of another help
  // file) whose context string no page has any more, as after the page was
  // deleted: the outputs write its text plain and name it here.
  bool LinkTargetPageGone(const QString& linkType, const QString& linkToCS, const QString& helpFile);
  // Names such a link among those that lead nowhere, once per page and target.
  void NoteLinkToGonePage(const QString& fromTitle, const QString& linkToCS);
  // The warnings above as the author reads them (empty when there are none),
  // logged and emptied: the output's own end message carries them, so they
  // are read before its file is shown; the rest is told when Compile ends.
  QString TakeEndWarnings(QString* firstKey = nullptr);
  // The text with its markers replaced from left to right. Markers in a
  // value are replaced in turn, up to 20 values deep, except the markers of
  // the values being replaced: a value holding its own marker is inserted
  // once. A marker that names nothing stays, and the ones after it are still
  // replaced.
  QString ReplaceAllDmVariables(const QString& text);
  // The text with its first marker replaced when it names a variable with a
  // non-empty value; otherwise the text unchanged.
  QString ReplaceDmVariables(const QString& text);
  // The same for the first marker at or after from; next (when given) gets
  // where the search for the following marker starts, or -1 at the end.
  QString ReplaceDmVariableFrom(const QString& text, qsizetype from, qsizetype* next);
  // The scratch editor that turns stored values into plain text.
  rv::TRichViewEdit& ScratchEditor();

  // Removes the one text background (RGB 254, 227, 122) that marks
  // invisible highlighting in page editors.
  static void RemoveInvisibleHighlightColors(rv::TCustomRichViewEdit& editor);

 private:
  // The context strings of the project's pages and popups, case-folded, read
  // once per compile.
  QSet<QString> FProjectPageNames;
  bool FProjectPageNamesLoaded = false;
  QSet<QString> FLinksToGonePagesSeen;
  // A private cursor over rows of the project, so walking it moves no cursor
  // another part of the program stands on. The translated tables live in the
  // translation database when one is open; a non-null language binds ":X".
  std::unique_ptr<zdb::TDataSet> OpenRows(const QString& sql) const;
  std::unique_ptr<zdb::TDataSet> OpenTranslatedRows(const QString& sql, const QString& language) const;
  // The rows of the variables a compile uses: the current language's
  // translated variables while compiling a translation, else the project's.
  std::unique_ptr<zdb::TDataSet> OpenVariableRows() const;
  bool UsingTranslatedVariables() const { return CompileTranslation && !TranslationLanguage.isEmpty(); }
  // The plain text of a stored value document ("" for empty bytes); throws
  // when the value cannot be read.
  QString ValueText(const QByteArray& value);
  // The value of a text marker on one line, empty when it names no variable
  // with a value (or the value cannot be read: then logged and warned about).
  QString DmVariableLine(const QString& marker);
  static QString VariableWarningText(const QString& marker, const QString& place);
  // Pages and popups whose context strings hold characters outside ASCII get
  // ASCII ones (links and keywords follow) once the author agrees; a run from
  // a script renames them and logs it.
  void RenameContextStringsOutsideAscii();
  // What is left of the warnings when the compile ends: in the result's
  // message for a command-line compile, else in a message box.
  void TellEndWarnings(TCompileResult& result);

  bool FCompiling = false;
  std::unique_ptr<rv::TRichViewEdit> FScratch;
};

// The exclude field of the page rows for an output word ("" for an unknown word).
QString ExcludeFieldForOutput(const QString& word);

}  // namespace zeruzi
