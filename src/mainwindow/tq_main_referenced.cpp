// tq_main_referenced.cpp
//
// The main window's part of referenced projects and of pages taken from other
// projects: the second data module dm2 that keeps the registered projects
// open, the refresh of referenced pages when a project or a translation
// language opens, and the three commands that open the register, the
// add-referenced-page wizard and the import of pages. The dialogs and the work
// behind them are in import/; what the window does afterwards (reading its
// trees again and loading the current page) is here.
#include <QAction>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "import/tq_add_referenced_page.h"
#include "import/tq_dm2.h"
#include "import/tq_import_pages_form.h"
#include "import/tq_project_register.h"
#include "import/tq_referenced_pages.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "mainwindow/tq_main.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void TfrmMain::CreateReferencedProjects() {
  OwnedDm2 = std::make_unique<Tdm2>(nullptr, dm);
  dm2 = OwnedDm2.get();
  if (!dm) return;
  dm->Hooks.RefreshReferencedPages = [] {
    if (dm && dm2) InitialiseReferencedProjects(*dm, *dm2);
  };
  // After whatever loads the language's rows (installed before this), so the
  // refresh finds the translated referenced pages open.
  const auto loadLanguage = dm->Hooks.LoadTranslationLanguage;
  dm->Hooks.LoadTranslationLanguage = [loadLanguage](const QString& language) {
    if (loadLanguage) loadLanguage(language);
    if (dm && dm2) UpdateReferencedPagesInTranslationLanguage(*dm, *dm2, language);
  };
  const std::pair<const char*, void (TfrmMain::*)()> commands[] = {
      {"mnuProjectRegister", &TfrmMain::mnuProjectRegisterClick},
      {"mnuAddaPagefromanotherProject", &TfrmMain::mnuPopAddaTopicfromanotherProjectClick},
      {"mnuImportOtherProjects", &TfrmMain::mnuImportPagesfromotherProjectsClick},
  };
  for (const auto& [name, command] : commands) {
    if (QAction* action = Action(QString::fromLatin1(name)))
      connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
  }
}

int TfrmMain::PageLastWorkedOn() const {
  return dm ? TextToIntOrZero(dm->GetProjectProperty(ProjectProp::OpeningPageID)) : 0;
}

void TfrmMain::ReloadPagesAfterOtherProjects(bool popups, bool withKeywords, int pageId) {
  // Runs inside the dialogs' handlers: nothing may escape into them.
  try {
    if (!Navigation) return;
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    I_CURRENT_POPUP_ID = -1;
    BO_VTC_READY = false;
    Navigation->Contents->LoadVContentsTree();
    Navigation->Popups->LoadVPopupsTree();
    Navigation->Navigation->LoadVNavTree();
    if (withKeywords) Navigation->Keywords->LoadVIndexTree();
    pcMain->setCurrentWidget(tsContentsTopics);
    pcLeft->setCurrentWidget(popups ? tsP : tsC);
    if (!popups) pcTopics->setCurrentWidget(tsHT);
    // Ready even when the tree is empty: the next page added must load.
    BO_VTC_READY = true;
    TVTree& tree = popups ? *Navigation->Popups->vtP : *Navigation->Contents->vtC;
    tree.ClearSelection();
    // The trees were refilled and the page on screen was saved before the
    // dialog opened: there is nothing to leave, so the focus handshake must
    // not refuse the first move.
    Navigation->State.BO_LEAVE_PAGE_APPROVED = true;
    Navigation->State.BO_LEAVE_POPUP_APPROVED = true;
    if (!GetNodeWithIDAndMakeCurrent(tree, pageId)) return;
    // Focusing may have loaded the page already; loading it again is refused
    // as the same page, so this only loads what the focus did not.
    if (popups)
      Navigation->Popups->vtPFocusChanged(tree.FocusedNode(), 0);
    else
      Navigation->Contents->vtCFocusChanged(tree.FocusedNode(), 0);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReloadPagesAfterOtherProjects exception: ") + What(e));
  }
}

void TfrmMain::mnuProjectRegisterClick() {
  try {
    if (!dm || !dm2 || dm->ProjectFile().isEmpty()) return;
    // A refresh or removal reloads the page on screen from the project, so a
    // change not yet saved would be lost: it is saved first.
    btnSaveProjectClick();
    TfrmProjectRegister form(*dm, *dm2, this);
    // The register asks after a refresh or a removal; the page focused
    // before stays focused when it is still there.
    const auto reload = [this] {
      const int focused = Hooks.FocusedContentsPageId ? Hooks.FocusedContentsPageId() : 0;
      ReloadPagesAfterOtherProjects(false, false, focused);
    };
    form.OnPagesRefreshed = reload;
    form.OnPagesRemoved = reload;
    ExecModal(form, QStringLiteral("frmProjectRegister"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuProjectRegisterClick exception: ") + What(e));
  }
}

void TfrmMain::mnuPopAddaTopicfromanotherProjectClick() {
  try {
    if (!dm || dm->ProjectFile().isEmpty()) return;
    btnSaveProjectClick();
    const int targetPageId = Hooks.FocusedContentsPageId ? Hooks.FocusedContentsPageId() : 0;
    bool topics = false;
    if (pcMain->currentWidget() == tsContentsTopics && pcLeft->currentWidget() == tsC) {
      topics = true;
      pcTopics->setCurrentWidget(tsHT);
    }
    TfrmAddReferencedPage wizard(*dm, topics, targetPageId, this);
    wizard.OnPagesAdded = [this, topics] { ReloadPagesAfterOtherProjects(!topics, true, PageLastWorkedOn()); };
    ExecModal(wizard, QStringLiteral("frmAddReferencedPage"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopAddaTopicfromanotherProjectClick exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* EXCEPT mnuPopAddaTopicfromanotherProjectClick: ") + What(e));
  }
}

void TfrmMain::mnuImportPagesfromotherProjectsClick() {
  try {
    if (!dm || dm->ProjectFile().isEmpty()) return;
    // The import reloads the page on screen afterwards: a change not yet
    // saved would be lost.
    btnSaveProjectClick();
    {
      TfrmImportPages form(*dm, this);
      form.OnImported = [this] { ReloadPagesAfterOtherProjects(false, false, PageLastWorkedOn()); };
      ExecModal(form, QStringLiteral("frmImportPages"));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImportPagesfromotherProjectsClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
