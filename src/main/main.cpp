// main.cpp
//
// Start-up of Zeruzi: the one place that sees every layer. For now it sets up
// the diagnostic log, finds the settings file (moving older registry settings
// into it once), applies the code-page settings and loads the UI language
// before it shows the main window.
#include <QMainWindow>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/older_settings.h"
#include "app/plini.h"
#include "app/settings_keys.h"
#include "app/ui_texts.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  using namespace zeruzi;
  SetupDiagnosticLog();
  LogMessageSafe(QStringLiteral("Starting..."));

  TZeruziApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zeruzi"));
  app.OnException = [](const std::exception& e) {
    MainLog().LogError(QStringLiteral("Application exception: ") + QString::fromUtf8(e.what()));
  };

  plIni.IniFile = ProgramSettingsFile();
  MoveOlderRegistrySettings(plIni.IniFile, RegistryIniFile());
  ApplyCodePageSettings();
  CreateUITextTables();
  plIni.Language = ReadUILanguage();
  LoadLanguage(plIni.Language, *SL_UI_TEXTS);
  LogMessageSafe(QStringLiteral("Total Lang Strings=") + QString::number(SL_UI_TEXTS->size()));

  QMainWindow window;
  window.setWindowTitle(app.Title);
  app.MainForm = &window;
  window.show();
  const int exitCode = app.exec();  // not a dialog: the program's event loop
  app.MainForm = nullptr;
  FreeUITextTables();
  LogMessageSafe(QStringLiteral("Stopped"));
  return exitCode;
}
