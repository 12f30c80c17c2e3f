// tq_generic_system_test.cpp
#include "app/tq_generic_system.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "app/ini_helpers.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Saves a widget's placement into an ini section and reads it back key by key, then checks that a
// missing form or file name writes nothing. The first test saves the same form twice under one
// section, so the second save must replace the state word but keep the size of the normal window.
TEST(SaveWindowPlacement, NormalAndMaximisedWindows) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"ZeDaziSettings.ini"_s);
  QWidget form;
  form.setGeometry(40, 50, 300, 200);
  form.show();
  SaveWindowPlacement(&form, u"Preferences"_s, ini);
  // Taken from the shown window and not from the numbers above, because the window system may
  // place it elsewhere.
  const QRect normal = form.geometry();
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"Left"_s, -1), normal.left());
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"Top"_s, -1), normal.top());
  // Right is left plus width, one more than QRect::right(): left 40 and width 300 give 340, not
  // 339.
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"Right"_s, -1), normal.left() + normal.width());
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"Bottom"_s, -1), normal.top() + normal.height());
  EXPECT_EQ(IniReadString(ini, u"Preferences"_s, u"Form State"_s, {}), u"Normal"_s);
  EXPECT_EQ(IniReadString(ini, u"Preferences"_s, u"Application State"_s, {}), u"Normal"_s);

  form.setWindowState(Qt::WindowMaximized);
  SaveWindowPlacement(&form, u"Preferences"_s, ini);
  EXPECT_EQ(IniReadString(ini, u"Preferences"_s, u"Form State"_s, {}), u"Maximized"_s);
  // The rectangle is the one the window had before it was maximised.
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"Right"_s, -1) - IniReadInteger(ini, u"Preferences"_s, u"Left"_s, -1),
            normal.width());
}

TEST(SaveWindowPlacement, NothingWithoutFormOrFile) {
  QTemporaryDir dir;
  SaveWindowPlacement(nullptr, u"Preferences"_s, dir.filePath(u"a.ini"_s));
  QWidget form;
  // With no file name there is nothing to look for afterwards; the call only has to return.
  SaveWindowPlacement(&form, u"Preferences"_s, QString());
  EXPECT_FALSE(QFile::exists(dir.filePath(u"a.ini"_s)));
}

}  // namespace
}  // namespace zeruzi
