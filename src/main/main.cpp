// main.cpp
//
// Start-up of Zeruzi: the one place that sees every layer. In this order it
// installs the first application-wide error handler, sets up the diagnostic
// log, creates the application object, registers the control classes stored
// pages may name, checks the database engine and the colour depth, shows
// the splash, creates the main window and runs the one event loop until the
// main window has closed.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStyleFactory>

#include <QTextStream>

#include <cstdio>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/older_settings.h"
#include "app/plini.h"
#include "app/private_settings.h"
#include "app/program_folders.h"
#include "app/settings_keys.h"
#include "app/ui_texts.h"
#include "app/user_identity.h"
#include "compile/command_line_compile.h"
#include "projecttools/global_changes_command_line.h"
#include "main/check_command.h"
#include "main/first_exception_handler.h"
#include "main/link_analyzer_command.h"
#include "compile/compile_registry.h"
#include "import/v2_migration.h"
#include "main/orderly_shutdown.h"
#include "main/outputs.h"
#include "main/print_decorations.h"
#include "main/settings_wiring.h"
#include "main/usage_command.h"
#include "mainwindow/startup_rules.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_splash.h"
#include "pagetools/word_count_command.h"
#include "platform/db/connection.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/sys/sysinfo.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "translation/store/tr_language_load.h"

namespace zeruzi {
namespace {

void StepMessage(bool on, const QString& text) {
  if (on) ShowMessage(text);
}

// The UI texts of a run with no window: the language the settings name.
void LoadHeadlessUITexts() {
  plIni.Language = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("Language"), QString());
  if (plIni.Language.isEmpty()) plIni.Language = QStringLiteral("English");
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadLanguage(plIni.Language, *SL_UI_TEXTS);
}

// The UI texts before the window is built: its widgets read their captions
// as they are made, before the window reads its settings and loads the
// language itself, and a lookup in a table not loaded yet gives "Unknown"
// and a line in the log for every caption.
void LoadWindowUITexts() {
  QString language = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("Language"), QString());
  if (language.isEmpty()) language = LanguageFromMarkerFiles(ProgramDataFolder());
  if (language.isEmpty()) language = QStringLiteral("English");
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadLanguage(language, *SL_UI_TEXTS);
}

// `zeruzi <project> -compile=<settings file>`: the compile runs before any
// window exists, prints one line per output and ends the program with its
// exit code, so scripts and build servers can run it with no display.
int RunHeadlessCompile(const TInstanceArguments& arguments, const TOutputRegistry& outputs) {
  LogMessageSafe(QStringLiteral("Command-line compile: ") + arguments.settingsFile);
  LoadHeadlessUITexts();
  QTextStream out(stdout);
  const int exitCode = RunCommandLineCompile(QFileInfo(arguments.projectPath).absoluteFilePath(),
                                             QFileInfo(arguments.settingsFile).absoluteFilePath(), outputs, out);
  out.flush();
  FreeUITextTables();
  LogMessageSafe(QStringLiteral("Stopped"));
  return exitCode;
}

// `zeruzi <project> -wordcount`: the word count runs with no window, prints
// the figures the Word Count dialog shows and the report's path, and ends.
int RunHeadlessWordCount(const TInstanceArguments& arguments) {
  LogMessageSafe(QStringLiteral("Command-line word count: ") + arguments.projectPath);
  LoadHeadlessUITexts();
  QTextStream out(stdout);
  const int exitCode = RunCommandLineWordCount(QFileInfo(arguments.projectPath).absoluteFilePath(), out);
  out.flush();
  FreeUITextTables();
  LogMessageSafe(QStringLiteral("Stopped"));
  return exitCode;
}

// `zeruzi <project> -linkanalyzer`: the link report with no window, one
// line printed, the exit code of the command-line compile.
int RunHeadlessLinkAnalyzer(const TInstanceArguments& arguments) {
  LogMessageSafe(QStringLiteral("Command-line link analyzer: ") + arguments.projectPath);
  LoadHeadlessUITexts();
  QTextStream out(stdout);
  const int exitCode = RunCommandLineLinkAnalyzer(QFileInfo(arguments.projectPath).absoluteFilePath(), out);
  out.flush();
  FreeUITextTables();
  LogMessageSafe(QStringLiteral("Stopped"));
  return exitCode;
}

// `zeruzi <project> -globalchanges=<file>`: one global change over every
// page, with no window, printing what it did.
int RunHeadlessGlobalChanges(const TInstanceArguments& arguments) {
  LogMessageSafe(QStringLiteral("Command-line global changes: ") + arguments.globalChangesFile);
  LoadHeadlessUITexts();
  QTextStream out(stdout);
  const int exitCode = RunCommandLineGlobalChanges(QFileInfo(arguments.projectPath).absoluteFilePath(),
                                                   QFileInfo(arguments.globalChangesFile).absoluteFilePath(), out);
  out.flush();
  FreeUITextTables();
  LogMessageSafe(QStringLiteral("Stopped"));
  return exitCode;
}

int RunZeruzi(int argc, char** argv) {
  try {
    SetupDiagnosticLog();
    LogMessageSafe(QStringLiteral("Starting..."));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zeruzi: no diagnostic log: %s\n", e.what());
  }

  // Fractional screen scales are drawn as they are, not rounded: crisp text on high-DPI screens.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  TZeruziApplication app(argc, argv);
  // Before any document is read; the page classes need the application's fonts.
  RegisterStoredControlClasses();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // A program the desktop could not start, or that found nothing to open a
  // file with, is told to the author in words.
  SetShellErrorPresenter([](const QString& title, const QString& text) {
    ShowMessageBox(title, text, MB_OK | MB_ICONWARNING);
  });
  InstallFirstExceptionHandler(app);
  // The one list of outputs and the documents' writers, before anything compiles.
  InstallTopicWriters();
  TOutputRegistry outputs;
  RegisterOutputs(outputs);
  // Every opening of a version-2 project converts it, with or without the window.
  InstallV2MigrationRoutine();
  // Runs without a window open a project's translation language as the window does.
  SetHeadlessModuleSetup([](Tdm& module) { InstallTranslationStore(module); });
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  bool stepMessages = false;
  try {
    stepMessages = QFileInfo::exists(JoinPath(ProgramDataFolder(), QStringLiteral("Test.txt")));
    QApplication::setApplicationName(QStringLiteral("Zeruzi"));
    QApplication::setApplicationVersion(QStringLiteral(ZERUZI_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zeruzi"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zeruzi")));
    app.Title = QStringLiteral("Zeruzi");
    LogMessageSafe(QStringLiteral("Initialized"));

    plIni.IniFile = ProgramSettingsFile();
    // The settings name the translation service's address and the folders of
    // this user's work: readable by its owner only, as the log is. The file
    // keeps its mode when it is rewritten.
    MakeFileOwnerOnly(plIni.IniFile);
    // Before any project opens: sign-on slots and page locks carry this token.
    InitializeUserIdentity();
    MoveOlderRegistrySettings(plIni.IniFile, RegistryIniFile());
    ApplyCodePageSettings();

    const TInstanceArguments arguments = ParseInstanceArguments(args);
    if (arguments.compile) return RunHeadlessCompile(arguments, outputs);
    if (arguments.wordCount) return RunHeadlessWordCount(arguments);
    if (arguments.linkAnalyzer) return RunHeadlessLinkAnalyzer(arguments);
    if (arguments.globalChanges) return RunHeadlessGlobalChanges(arguments);
    // From here on a termination request ends the program in order, also while
    // start-up shows a dialog. A command-line compile keeps the default: it
    // ends at once, and its compile lock and part files are taken over by the
    // next compile.
    InstallOrderlyShutdown(&app);

    // The SQLite engine is part of the program, so the engine check always passes.
    LogMessageSafe(QStringLiteral("ADOVersion=") + zdb::EngineVersion());

    const int bits = GetColorResolutionInBits();
    LogMessageSafe(QStringLiteral("GetColorResolutionInBits=") + QString::number(bits));
    if (bits < 16 && args.value(0).isEmpty())
      ShowMessage(QStringLiteral("Zeruzi uses many high resolution images and it is best viewed with 16bit or 32bit "
                                 "color. Please change to this setting by right-clicking on your desktop and selecting "
                                 "Properties, then Settings and increase the Screen resolution from there. Thank you"));

    auto* splash = new TfrmSplash;
    frmSplash = splash;
    splash->show();
    LogMessageSafe(QStringLiteral("Splash up"));
    LogMessageSafe(QStringLiteral("Checking Language"));
    splash->LoadingWord = SplashLoadingWord(
        ProgramDataFolder(),
        UITextOfLanguage(IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("Language"), QString()),
                         QStringLiteral("IDS_SPLASH_LOADING")));
    splash->repaint();
    ProcessMessages();
    splash->raise();

    StepMessage(stepMessages, QStringLiteral("START: 002 Creating Main Form"));
    LogMessageSafe(QStringLiteral("Creating Main Form"));
    LoadWindowUITexts();
    TfrmMain window(args);
    InstallSettingsDialogs(window);
    InstallPrintDecorations(window);
    window.UseOutputs(outputs);
    // The compile dialog's Options button opens what the Project menu opens.
    window.ShowOutputOptions = [&window](const QString& tabName) {
      if (tabName == QLatin1String("WinHelp")) {
        if (QAction* options = window.Action(QStringLiteral("mnuProjectCompilerOptions"))) options->trigger();
        return;
      }
      if (tabName == QLatin1String("PocketPC")) {
        if (QAction* options = window.Action(QStringLiteral("mnuProjectPocketPCOptions"))) options->trigger();
        return;
      }
      if (tabName == QLatin1String("Website")) {
        if (QAction* options = window.Action(QStringLiteral("mnuProjectWebsiteOptions"))) options->trigger();
        return;
      }
      if (tabName == QLatin1String("Doc") || tabName == QLatin1String("PDF")) {
        const QString command = tabName == QLatin1String("Doc") ? QStringLiteral("mnuProjectDocOptions")
                                                                : QStringLiteral("mnuProjectPDFOptions");
        if (QAction* options = window.Action(command)) options->trigger();
        return;
      }
      if (tabName != QLatin1String("HtmlHelp")) {
        // The other outputs' option forms are not in this version: the author is told so.
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_COMMAND_NOT_AVAILABLE_YET"),
                             QString(), MB_OK | MB_ICONINFORMATION, &window);
        return;
      }
      if (QAction* options = window.Action(QStringLiteral("mnuProjectHtmlHelpOptions"))) options->trigger();
    };
    if (frmSplash) frmSplash->raise();
    LogMessageSafe(QStringLiteral("Main form created"));
    ProcessMessages();
    ProcessMessages();
    if (frmSplash) frmSplash->raise();
    LogMessageSafe(QStringLiteral("All Tr Forms now created"));
    LogMessageSafe(QStringLiteral("All forms ready"));
    Set8087CW(0x133F);

    int exitCode = 0;
    if (!BO_PROGRAM_CLOSING && !OrderlyShutdownRequested()) {
      window.show();
      // Without a window manager nothing hands the new window the keyboard,
      // and its shortcut keys (F8) would wait for a first click.
      window.activateWindow();
      if (!OrderlyShutdownRequested()) exitCode = app.exec();  // not a dialog: the program's one event loop
    }
    // A termination request during start-up: the window closes (and saves) as it would in the loop.
    if (OrderlyShutdownRequested()) window.close();
    delete frmSplash;
    frmSplash = nullptr;
    FreeUITextTables();
    LogMessageSafe(QStringLiteral("Stopped"));
    return exitCode;
  } catch (const std::exception& e) {
    StepMessage(stepMessages, QStringLiteral("START: EXCEPTION - ") + QString::fromUtf8(e.what()));
    MainLog().LogError(QStringLiteral("Start-up exception: ") + QString::fromUtf8(e.what()));
    return 1;
  }
}

}  // namespace
}  // namespace zeruzi

int main(int argc, char** argv) {
  // Before the application object: these print and end, with or without a display.
  if (zeruzi::IsUsageCommand(argc, argv)) return zeruzi::RunUsageCommand(argc, argv);
  if (zeruzi::IsCheckCommand(argc, argv)) return zeruzi::RunCheckCommand(argc, argv);
  return zeruzi::RunZeruzi(argc, argv);
}
