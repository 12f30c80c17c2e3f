// command_line_compile.h
//
// The program's headless main job: `zeruzi <project path> -compile=<settings
// file>` opens the project, runs the outputs the settings file names in order
// ("Compile Options"/FormatToCompileTo, then SecondCompile to SeventhCompile,
// empty ones skipped) with no window, prints one line per output naming the
// file it wrote, and gives the exit code. Start-up builds the output registry
// from its one list of registration functions and calls RunCommandLineCompile.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include <memory>

class QTextStream;

namespace zeruzi {

class TOutputRegistry;
class IDialogResponder;
class Tdm;

// What "Compile Options" of a settings file asks for.
struct TCompileSettingsRun {
  QStringList outputs;           // lower case, in order, empty values skipped
  bool closeAfterCompile = true; // "CloseAfterCompile": "Y" or missing
};
TCompileSettingsRun ReadCompileSettingsRun(const QString& settingsFile);

// 0 when every named output compiled; 1 when one failed or is not available;
// 2 when the settings file names no output or the project or settings file
// cannot be opened. Each output prints "<word>: <file written>" or
// "<word>: FAILED: <why>" to out.
// What start-up gives the data module of every headless run before anything
// opens: the translation store, which sits above the compile driver, so that
// a run opens a project's translation language as the window does. A later
// call replaces the setup; an empty one gives nothing.
void SetHeadlessModuleSetup(std::function<void(Tdm&)> setup);

// The data module of a run nobody watches, for as long as it lives: a fresh
// module that never sleeps and records nothing in the program settings, the
// global dm pointing at it, and (unless a responder is installed already, as
// tests do) dialogs printed to out and answered as Escape would, so no window
// appears and the run never waits. Everything is put back on destruction.
class THeadlessRun {
 public:
  explicit THeadlessRun(QTextStream& out);
  ~THeadlessRun();
  THeadlessRun(const THeadlessRun&) = delete;
  THeadlessRun& operator=(const THeadlessRun&) = delete;
  Tdm& Module() { return *FModule; }

 private:
  std::shared_ptr<IDialogResponder> FPreviousResponder;
  std::unique_ptr<Tdm> FModule;
  Tdm* FPreviousModule = nullptr;
};

// The frame of a command-line command on one project: a headless run, the
// project opened, work done, the project closed. Returns 2 when the project
// is missing or cannot be opened, 1 when work throws (printed after
// failurePrefix), else what work returns. logName names it in the log.
int RunOnHeadlessProject(const QString& projectPath, QTextStream& out, const QString& logName,
                         const QString& failurePrefix, const std::function<int(Tdm&)>& work);

int RunCommandLineCompile(const QString& projectPath, const QString& settingsFile, const TOutputRegistry& outputs,
                          QTextStream& out);

}  // namespace zeruzi
