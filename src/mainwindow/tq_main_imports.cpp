// tq_main_imports.cpp
//
// The main window's part of File > Import for map files: the page on screen
// is saved first (the import changes topic rows behind the editors), the
// dialog of import/ runs, and a changed project is shown again. Also what the
// window shows after a version-2 project was brought up to date at opening:
// the trees were filled before the conversion filed the keywords.
#include <QAction>

#include "app/diagnostic_log.h"
#include "import/tq_import_list.h"
#include "mainwindow/navigation/keyword_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void TfrmMain::ConnectImportCommands() {
  if (dm) {
    dm->Hooks.MigrateDataFromV2 = [this] {
      try {
        if (Navigation) Navigation->Keywords->LoadVIndexTree();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("After MigrateDataFromV2: LoadVIndexTree exception: ") + What(e));
      }
    };
  }
  if (QAction* action = Action(QStringLiteral("mnuImportHM")))
    connect(action, &QAction::triggered, this, [this] { mnuImportHMClick(); });
}

void TfrmMain::mnuImportHMClick() {
  try {
    if (!dm || dm->ProjectFile().isEmpty()) return;
    btnSaveProjectClick();
    TfrmImportList form(*dm, this);
    form.OnImported = [this] { ReloadPagesAfterOtherProjects(false, false, PageLastWorkedOn()); };
    ExecModal(form, QStringLiteral("frmImportList"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImportHMClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
