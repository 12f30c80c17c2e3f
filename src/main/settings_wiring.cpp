// settings_wiring.cpp
#include "main/settings_wiring.h"

#include <QAction>

#include "mainwindow/tq_main.h"
#include "settings/outputs/htmlhelp/tq_flyover_popups.h"
#include "settings/outputs/document/tq_doc.h"
#include "settings/outputs/document/tq_pdf.h"
#include "settings/outputs/pocketpc/tq_ppc.h"
#include "settings/outputs/winhelp/tq_hpj.h"
#include "settings/outputs/website/tq_website.h"
#include "settings/tq_hhp.h"
#include "settings/tq_newproject.h"
#include "settings/tq_settings.h"
#include "store/tq_project.h"

namespace zeruzi {

// Does nothing unless both the project and the data module exist. The hooks come by value because
// missing ones are filled in here and the lambdas below keep their own copies, which live on after
// this call.
void InstallSettingsDialogs(TfrmMain& window, TSettingsDialogHooks hooks) {
  if (!window.Project || !window.OwnedDm) return;
  // Only fills a gap: a PickTopic given by the caller stays. It must happen before the lambdas
  // below copy the hooks, or they would keep an empty one.
  if (!hooks.PickTopic)
    hooks.PickTopic = [&window](const QString& caption, QWidget* owner) { return window.PickTopic(caption, owner); };
  // The flyover theme editor, for the compile dialog and the HTML Help options alike.
  window.Hooks.ShowFlyoverThemes = [&window](QWidget* owner) {
    TFlyoverThemesHooks themes;
    // Read from the project when the editor opens, not now, so a GetResponse set after this call
    // is still used.
    themes.GetResponse = window.Project->Hooks.GetResponse;
    themes.SaveAll = [&window] { window.Project->btnSaveProjectClick(TSaveSender::MainWindow); };
    ShowFlyoverThemes(*window.OwnedDm, themes, owner);
  };
  // Copies the function just assigned, so it has to follow that assignment and come before the
  // lambdas that capture the hooks.
  if (!hooks.ShowFlyoverThemes) hooks.ShowFlyoverThemes = window.Hooks.ShowFlyoverThemes;
  // A reference, so the assignments below land in the project's own hooks.
  TProjectHooks& project = window.Project->Hooks;
  project.AskNewProject = [&window](const TNewProjectAnswer& preset, bool saveAs) {
    // The caption is read from the menu item at each question, so it is the text the menu shows at
    // that moment. Without the item the form gets an empty string.
    const QAction* saveAsItem = window.Action(QStringLiteral("mnuFileSaveProjectAs"));
    return AskNewProject(preset, saveAs, saveAsItem ? saveAsItem->text() : QString(), &window,
                         window.OwnedDm ? window.OwnedDm->ProjectFile() : QString());
  };
  // The hooks are captured by copy, as the parameter is gone by the time the command runs. The
  // language and store hooks are built anew for each opening and only need to last for that call.
  project.ShowProjectSettings = [&window, hooks](bool onBackgroundColors) {
    TLanguageHooks language;
    // A new UI language brings its own spelling dictionary.
    language.LoadInternationalStrings = [&window] {
      window.LoadInternationalStrings();
      window.ApplySpellingLanguage();
    };
    language.ReLoadOtherFormsInternationalStrings = [&window] { window.ReLoadOtherFormsInternationalStrings(); };
    TProjectSettingsHooks store;
    store.SaveAll = [&window] { window.Project->btnSaveProjectClick(TSaveSender::MainWindow); };
    store.ApplyEditorBackgroundColours = hooks.ApplyEditorBackgroundColours;
    return ShowProjectSettings(*window.OwnedDm, hooks, language, store, onBackgroundColors, &window);
  };
  // A menu item the window lacks is passed over, and the others are still connected. The window is
  // the connection's context, so the connection ends with it and the captured reference is not
  // used afterwards.
  if (QAction* options = window.Action(QStringLiteral("mnuProjectHtmlHelpOptions"))) {
    QObject::connect(options, &QAction::triggered, &window, [&window, hooks] {
      // Tested at each click, since both can change after start-up: the options open only when the
      // window is not busy and a project file is open.
      if (window.Busy || window.OwnedDm->ProjectFile().isEmpty()) return;
      ShowHtmlHelpOptions(*window.OwnedDm, hooks, &window);
    });
  }
  // This item and the next three follow the same pattern with the same test, but capture no hooks,
  // because their dialogs take just the data module and the parent window.
  if (QAction* options = window.Action(QStringLiteral("mnuProjectPDFOptions"))) {
    QObject::connect(options, &QAction::triggered, &window, [&window] {
      if (window.Busy || window.OwnedDm->ProjectFile().isEmpty()) return;
      ShowPdfOptions(*window.OwnedDm, &window);
    });
  }
  if (QAction* options = window.Action(QStringLiteral("mnuProjectPocketPCOptions"))) {
    QObject::connect(options, &QAction::triggered, &window, [&window] {
      if (window.Busy || window.OwnedDm->ProjectFile().isEmpty()) return;
      ShowPocketPcOptions(*window.OwnedDm, &window);
    });
  }
  if (QAction* options = window.Action(QStringLiteral("mnuProjectWebsiteOptions"))) {
    QObject::connect(options, &QAction::triggered, &window, [&window] {
      if (window.Busy || window.OwnedDm->ProjectFile().isEmpty()) return;
      ShowWebsiteOptions(*window.OwnedDm, &window);
    });
  }
  if (QAction* options = window.Action(QStringLiteral("mnuProjectDocOptions"))) {
    QObject::connect(options, &QAction::triggered, &window, [&window] {
      if (window.Busy || window.OwnedDm->ProjectFile().isEmpty()) return;
      ShowDocOptions(*window.OwnedDm, &window);
    });
  }
  if (QAction* options = window.Action(QStringLiteral("mnuProjectCompilerOptions"))) {
    // Captures the hooks although the dialog does not take them: the colours are applied here,
    // after it returns.
    QObject::connect(options, &QAction::triggered, &window, [&window, hooks] {
      if (window.Busy || window.OwnedDm->ProjectFile().isEmpty()) return;
      // After OK the project is saved and the editors take the main window's colours.
      if (ShowWinHelpOptions(*window.OwnedDm, &window)) {
        window.Project->btnSaveProjectClick(TSaveSender::MainWindow);
        // The caller may have left this hook empty, so it is tested before the call; the save
        // above happens either way.
        if (hooks.ApplyEditorBackgroundColours) hooks.ApplyEditorBackgroundColours();
      }
    });
  }
}

}  // namespace zeruzi
