// dialog_shots.h
//
// With ZERUZI_SCREENSHOT_DIR set, a picture of a dialog as it shows while a
// test answers it, for a person to look at.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace zeruzi::fmt::shots {

inline void Shot(QWidget* widget, const char* name) {
  const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  QCoreApplication::processEvents();
  widget->grab().save(dir + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

}  // namespace zeruzi::fmt::shots
