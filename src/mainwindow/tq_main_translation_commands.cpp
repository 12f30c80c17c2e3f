// tq_main_translation_commands.cpp
//
// The translated page's commands on the main window's menus: Allow
// Unprotected Editing (a program-wide switch kept in the program settings;
// the page shown is reloaded so its protection follows at once) and Save
// Translation to a New Project (the new-project form, the converted copy
// made by the translation workspace, then the copy opened), and the page
// editors' Clear Protection Settings.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/workspace/tr_save_as_project.h"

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
  if (QAction* save = Action(QStringLiteral("mnuSaveTranslationToNewProject")))
    connect(save, &QAction::triggered, this, [this] { mnuSaveTranslationToNewProjectClick(); });
  if (QAction* clear = Action(QStringLiteral("mnuClearProtectionSettings")))
    connect(clear, &QAction::triggered, this, [this] { mnuClearProtectionSettingsClick(); });
  if (popRV) connect(popRV, &QMenu::aboutToShow, this, [this] { UpdateClearProtectionItem(); });
  if (QAction* duplicated = Action(QStringLiteral("mnuTrDealwithDuplicatedText")))
    connect(duplicated, &QAction::triggered, this, [this] { mnuTrDealwithDuplicatedTextClick(); });
  if (QAction* hhDat = Action(QStringLiteral("mnuClearHHDat")))
    connect(hhDat, &QAction::triggered, this, [this] { mnuClearHHDatClick(); });
}

namespace {
// The text style at the caret of the page editor, or nullptr when the caret
// is not in text (a picture or control) or no editor had the focus.
rv::TFontInfo* TextStyleAtCaret(rv::TRichViewEditWidget* view) {
  if (!view) return nullptr;
  rv::TCustomRichViewEdit& edit = view->Editor();
  rv::TRVStyle* style = edit.Style();
  const int styleNo = edit.CurTextStyleNo();
  if (!style || styleNo < 0 || styleNo >= int(style->TextStyles.size())) return nullptr;
  return &style->TextStyles[styleNo];
}
}  // namespace

void TfrmMain::UpdateClearProtectionItem() {
  QAction* clear = Action(QStringLiteral("mnuClearProtectionSettings"));
  if (!clear) return;
  const rv::TFontInfo* font = TextStyleAtCaret(rvCurrent());
  clear->setVisible(font && font->Protection != 0);
}

void TfrmMain::mnuClearProtectionSettingsClick() {
  try {
    rv::TFontInfo* font = TextStyleAtCaret(rvCurrent());
    if (!font) throw std::runtime_error("the caret is not in text");
    font->Protection = 0;
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("EXCEPTION: mnuClearProtectionSettingsClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuClearHHDatClick() {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_HH_DAT_NOT_ON_THIS_SYSTEM"), {},
                       MB_OK | MB_ICONINFORMATION, this);
}

void TfrmMain::mnuSaveTranslationToNewProjectClick() {
  if (Busy || !dm || !Project) return;
  MainLog().LogMessage(QStringLiteral("mnuTrSaveTranslationtoaNewProjectClick"));
  try {
    const QString language = dm->mw.fldTrLanguage;
    if (language.isEmpty()) {
      ShowMessage(QStringLiteral("There is no Translation Language. Please add one first."));
      return;
    }
    btnSaveProjectClick();
    TNewProjectAnswer preset;
    preset.CopyFrom = IniReadString(plIni.IniFile, QStringLiteral("UserSettings"), QStringLiteral("NewProjectCopySettingsFrom"), {});
    preset.UseDefaultSettings =
        IniFileReadBool(plIni.IniFile, QStringLiteral("UserSettings"), QStringLiteral("NewProjectUseDefaultSettings"), true);
    preset.ProjectName = TranslationProjectName(dm->mw.fldProject, language);
    if (dm->dsTr->Active() && !dm->dsTr->Eof() && dm->dsTr->FindField(QStringLiteral("TranslatedHelpTitle")))
      preset.Title = dm->dsTr->FieldByName(QStringLiteral("TranslatedHelpTitle")).AsString();
    if (!Project->Hooks.AskNewProject) {
      MainLog().LogError(QStringLiteral("mnuTrSaveTranslationtoaNewProjectClick: no new-project form"));
      return;
    }
    const std::optional<TNewProjectAnswer> answer = Project->Hooks.AskNewProject(preset, false);
    if (!answer) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TTrProjectCopyResult made = SaveTranslationAsProject(
        *dm, TTrProjectCopyRequest{language, answer->ProjectDir, answer->ProjectName, answer->Title},
        [this](const QString& text) {
          labStatus->setText(text);
          ProcessMessages();
        });
    QApplication::restoreOverrideCursor();
    labStatus->clear();
    if (!made.ok) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), made.messageKey, made.detail, MB_OK | MB_ICONWARNING);
      return;
    }
    // The copy becomes the project in the window; it has no translation, so
    // the window shows its pages rather than an empty Translations tab.
    if (Project->Hooks.ShowHelpTextTab) Project->Hooks.ShowHelpTextTab();
    if (!dm->CloseProjectDatabase() || !dm->OpenProjectDatabase(made.path, false)) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), made.path,
                           MB_OK | MB_ICONWARNING);
      return;
    }
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_TRANSLATION_SAVED_AS_PROJECT"),
                         answer->ProjectName, MB_OK | MB_ICONINFORMATION);
  } catch (const std::exception& e) {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("mnuTrSaveTranslationtoaNewProjectClick exception: ") + QString::fromUtf8(e.what()));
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
