// first_exception_handler.cpp
#include "main/first_exception_handler.h"

#include <QString>

#include <exception>

#include "app/diagnostic_log.h"
#include "mainwindow/startup_rules.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

class TGlobalExceptionClass {
 public:
  static void ApplicationException(const std::exception& e) {
    try {
      // Logged before the test below, so an update-file error is recorded too.
      MainLog().LogError(EarlyExceptionLogLine(e));
      if (!IsUpdateFileException(QString::fromUtf8(e.what()))) return;
      ShowMessage(QStringLiteral("This file needs to be copied into your existing Zeruzi folder and then run from "
                                 "there. This is an update file rather than a complete installation."));
      // Reached only after the notice has been shown, so the user learns why the program ends.
      // Without an application object there is nothing to terminate.
      if (TZeruziApplication* app = Application()) app->Terminate();
    } catch (const std::exception&) {
      // Nothing may escape the handler of last resort.
    }
  }
};

}  // namespace

void InstallFirstExceptionHandler(TZeruziApplication& app) {
  // The lambda captures nothing, so it depends on no object's lifetime. Assigning OnException
  // again replaces this handler.
  app.OnException = [](const std::exception& e) { TGlobalExceptionClass::ApplicationException(e); };
}

}  // namespace zeruzi
