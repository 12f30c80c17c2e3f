// application.h
//
// The application object: the one place where exceptions from event handlers
// are caught, the main form, and the screens. The event-loop helpers it
// offers come from event_loop.h, which code without windows includes alone.
#pragma once

#include <QApplication>
#include <QList>
#include <QRect>
#include <QString>

#include <exception>
#include <functional>

#include "platform/ui/event_loop.h"

namespace zeruzi {

class TZeruziApplication : public QApplication {
 public:
  TZeruziApplication(int& argc, char** argv);

  // Exceptions must not cross Qt's event loop: an escaping one is handed to
  // OnException, or logged when nobody listens.
  bool notify(QObject* receiver, QEvent* event) override;

  std::function<void(const std::exception&)> OnException;
  QString Title = QStringLiteral("Zeruzi");
  QString HelpFile;
  QWidget* MainForm = nullptr;

  // Ends the event loop once control returns to it.
  void Terminate();
};

// The running TZeruziApplication, or nullptr (tests use a plain QApplication).
TZeruziApplication* Application();

// The owner of a window that names none: the main form when there is one.
QWidget* ApplicationMainForm();

// The screens' virtual geometry, the primary screen first; an override set by
// tests replaces what Qt reports.
QList<QRect> MonitorRects();
int MonitorCount();
void SetMonitorRectsOverride(QList<QRect> rects);  // empty: what Qt reports


}  // namespace zeruzi
