// first_handler_probe.cpp
//
// A program that starts as Zeruzi starts, up to its first error handler: the
// diagnostic log, the application object, the handler. Then, before any
// window exists, an event handler lets out a std::out_of_range whose message
// is the first argument; a later event logs "Still running" and ends the run.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <stdexcept>
#include <string>

#include "app/diagnostic_log.h"
#include "main/first_exception_handler.h"
#include "platform/ui/application.h"

namespace {

class TThrowingReceiver : public QObject {
 public:
  explicit TThrowingReceiver(std::string message) : FMessage(std::move(message)) {}
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::out_of_range(FMessage);
    if (e->type() == QEvent::Type(QEvent::User + 1)) {
      zeruzi::LogMessageSafe(QStringLiteral("Still running"));
      QCoreApplication::quit();
      return true;
    }
    return QObject::event(e);
  }

 private:
  std::string FMessage;
};

}  // namespace

int main(int argc, char** argv) {
  zeruzi::SetupDiagnosticLog();
  zeruzi::TZeruziApplication app(argc, argv);
  zeruzi::InstallFirstExceptionHandler(app);
  TThrowingReceiver receiver(argc > 1 ? argv[1] : "index 7");
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 1)));
  return app.exec();
}
