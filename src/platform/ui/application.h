// application.h
//
// The application object and the small helpers around the event loop: the one
// place where exceptions from event handlers are caught, pumping pending events
// the way handlers that wait expect, and a millisecond tick. Sleeping and the
// clock can be replaced so tests never wait.
#pragma once

#include <QApplication>
#include <QList>
#include <QRect>
#include <QString>

#include <exception>
#include <functional>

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

void ProcessMessages();
// Pumps events in 10 ms slices until ms have passed; the sleep hook replaces it.
void SleepWithMessages(int ms);
// Milliseconds of a monotonic clock, modulo 2^32; the clock hook replaces it.
quint32 GetTickCount();

// The screens' virtual geometry, the primary screen first; an override set by
// tests replaces what Qt reports.
QList<QRect> MonitorRects();
int MonitorCount();
void SetMonitorRectsOverride(QList<QRect> rects);  // empty: what Qt reports

void SetSleepHook(std::function<void(int ms)> hook);
void SetClockHook(std::function<quint32()> hook);

}  // namespace zeruzi
