// stored_control_classes.cpp
#include "mainwindow/stored_control_classes.h"

#include "pages/orv_controls.h"
#include "pages/page_controls.h"

namespace zeruzi {

// Registration is passed on to the page and macro control modules, while the names are a separate
// fixed list; nothing here ties the two together, so a class added to one has to be added to the
// other by hand.
void RegisterStoredControlClasses() {
  RegisterPageControlClasses();
  RegisterOrvControlClasses();
}

QStringList StoredControlClassNames() {
  return {QStringLiteral("TorvButton"),      QStringLiteral("TCondition"),      QStringLiteral("TtqHotImage"),
          QStringLiteral("TElGraphicButton"), QStringLiteral("TElLabel"),        QStringLiteral("TLabel"),
          QStringLiteral("TEdit"),           QStringLiteral("TorvButtonPanel"), QStringLiteral("TExpandablePara"),
          QStringLiteral("TRzToolButton"),   QStringLiteral("TOleContainer")};
}

}  // namespace zeruzi
