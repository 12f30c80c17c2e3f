// tq_main_translation_commands.cpp
//
// The translated page's commands on the main window's menus: Allow
// Unprotected Editing (a program-wide switch kept in the program settings;
// the page shown is reloaded so its protection follows at once).
#include <QAction>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"

namespace zeruzi {

namespace {
const QString kTranslations = QStringLiteral("Translations");
const QString kAllowUnprotectedEditing = QStringLiteral("AllowUnprotectedEditing");
}  // namespace

void TfrmMain::ConnectTranslationPageCommands() {
  if (QAction* unprotect = Action(QStringLiteral("mnuTrUnprotect"))) {
    unprotect->setChecked(IniReadBool(plIni.IniFile, kTranslations, kAllowUnprotectedEditing));
    // triggered has already toggled the check mark.
    connect(unprotect, &QAction::triggered, this, [this] { mnuTrUnprotectClick(); });
  }
}

void TfrmMain::mnuTrUnprotectClick() {
  QAction* unprotect = Action(QStringLiteral("mnuTrUnprotect"));
  if (!unprotect) return;
  if (Busy) {
    unprotect->setChecked(!unprotect->isChecked());
    return;
  }
  try {
    // The page is read again with the new setting: its edits are saved first,
    // and Cancel leaves the setting as it was.
    if (TrPages && !TrPages->SaveShown(false)) {
      unprotect->setChecked(!unprotect->isChecked());
      return;
    }
    btnSaveProjectClick();
    IniWriteBool(plIni.IniFile, kTranslations, kAllowUnprotectedEditing, unprotect->isChecked());
    if (TrPages && pcMain->currentWidget() == tsTranslations) TrPages->ReloadShown();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrUnprotectClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
