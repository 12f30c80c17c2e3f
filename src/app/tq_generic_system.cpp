// tq_generic_system.cpp
//
// The rectangle is the normal one even while the window is maximised, so the
// next start restores the size the user last chose.
#include "app/tq_generic_system.h"

#include <QWidget>

#include <exception>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "platform/ui/application.h"

namespace zeruzi {
namespace {

// "" for a state the settings file has no word for (full screen).
QString StateName(Qt::WindowStates state) {
  if (state & Qt::WindowMinimized) return QStringLiteral("Minimized");
  if (state & Qt::WindowFullScreen) return {};
  if (state & Qt::WindowMaximized) return QStringLiteral("Maximized");
  return QStringLiteral("Normal");
}

}  // namespace

void SaveWindowPlacement(QWidget* form, const QString& section, const QString& iniFile) {
  if (!form || iniFile.isEmpty()) return;
  try {
    QRect normal = form->normalGeometry();
    if (!normal.isValid()) normal = form->geometry();
    IniWriteInteger(iniFile, section, QStringLiteral("Left"), normal.left());
    IniWriteInteger(iniFile, section, QStringLiteral("Top"), normal.top());
    IniWriteInteger(iniFile, section, QStringLiteral("Right"), normal.left() + normal.width());
    IniWriteInteger(iniFile, section, QStringLiteral("Bottom"), normal.top() + normal.height());
    const QString formState = StateName(form->windowState());
    if (!formState.isEmpty()) IniWriteString(iniFile, section, QStringLiteral("Form State"), formState);
    const QWidget* mainForm = ApplicationMainForm();
    const QString applicationState = StateName((mainForm ? mainForm : form)->windowState());
    if (!applicationState.isEmpty())
      IniWriteString(iniFile, section, QStringLiteral("Application State"), applicationState);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveWindowPlacement exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
