// tq_main_road.cpp
//
// The window's part of the main road: the two page editors in their panels,
// the page core between them and the data module, the navigation trees'
// page hooks and Save All reaching the core, and the Compile command with
// the run of a compile settings file.
#include "mainwindow/tq_main_road.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "compile/compile_registry.h"
#include "compile/ui/tq_compile_run.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/page_hints.h"
#include "app/program_help.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/structure/tq_contents_tree.h"
#include "mainwindow/tq_main.h"
#include "import/tq_dm2.h"
#include "pages/page_editor_core.h"
#include "pages/page_properties.h"
#include "pages/tq_save.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

namespace {

rv::TRichViewEditWidget* PlaceEditor(rv::TRichViewEdit& editor, QWidget* panel, const char* name) {
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (!layout) {
    delete panel->layout();
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  rv::TRichViewEditWidget* view = rv::CreateView(editor, panel);
  view->setObjectName(QString::fromLatin1(name));
  layout->addWidget(view);
  return view;
}

std::optional<TPageNode> PageNodeOf(const TVNode* node) {
  if (!node) return std::nullopt;
  return TPageNode{node->Data.TableID, node->Data.Title, node->Data.Completed};
}

}  // namespace

TPageEditors::TPageEditors(TfrmMain& window) : QObject(&window), FWindow(window) {
  rvNonscrollView = PlaceEditor(rvNonscroll, window.pnlPopupContainer, "rvNonscroll");
  rvScrollView = PlaceEditor(rvScroll, window.pnlRvScrollContainer, "rvScroll");
  // The body's hint says where a referenced page comes from; other pages leave it empty.
  rvScroll.ShowHint = true;
  // Alt+X types a character by its code while the project's settings ask for it.
  for (rv::TRichViewEditWidget* view : {rvNonscrollView, rvScrollView}) {
    view->UnicodeCodeKeys = [] {
      return dm && dm->GetProjectProperty(ProjectProp::AdvancedUnicodeKeyboard) == QLatin1String("Yes");
    };
  }
  FillPageWindow();
  Core = std::make_unique<TPageEditorCore>(*dm, Window);
  // Typing into a read-only page (locked, referenced, held by another user)
  // shows the fading notice saying why; other refusals just beep.
  for (rv::TRichViewEdit* editor : {&rvNonscroll, &rvScroll}) {
    editor->OnRefused = [this] {
      if (Core->IsReadOnly()) FWindow.RequestFadeNotice();
      else QApplication::beep();
    };
  }
  Core->ConnectEditors();
  ConnectNavigation();
  ConnectProjectCommands();
  ConnectDataModule();
}

// The widgets go with their panels, before the editors they show.
TPageEditors::~TPageEditors() = default;

// The core's mark, not the editors' own flags: the core clears its mark when
// a change is saved or dropped with No, and ignores changes to a read-only
// page, while the editors keep their flags until the next load.
bool TPageEditors::Modified() const { return Core->BO_RV_MODIFIED; }

void TPageEditors::ClearAll() {
  rvNonscroll.Clear();
  rvScroll.Clear();
  rvNonscroll.Format();
  rvScroll.Format();
  Core->BO_RV_MODIFIED = false;
  Core->ForgetLoadedPage();
}

void TPageEditors::FillPageWindow() {
  TfrmMain& w = FWindow;
  Window.rvNonscroll = &rvNonscroll;
  Window.rvScroll = &rvScroll;
  Window.SetFadeMessage = [](const QString& text) { WS_FADE_MSG = text; };
  Window.ShowReferenced = [&w](const QString& text) {
    w.labStatus->setText(text);
    w.labStatus->setToolTip(text);
  };
  Window.ShowStatus = [&w](const QString& text) { w.labStatus->setText(text); };
  Window.ShowUnicodeStatus = [&w](bool visible) { w.statusUnicode->setVisible(visible); };
  Window.ShowNonscroll = [&w](bool visible) { w.pnlPopupContainer->setVisible(visible); };
  Window.ShowClearAllLocks = [&w](bool visible) {
    if (QAction* action = w.Action(QStringLiteral("mnuClearAllLocks"))) action->setVisible(visible);
  };
  Window.ShowNotice = [&w](TPageNotice notice) { w.ShowPageNotice(notice); };
  Window.FirstNode = [&w]() -> std::optional<TPageNode> {
    if (!w.Navigation) return std::nullopt;
    TVTree& tree = *w.Navigation->Contents->vtC;
    TVNode* first = tree.Model().GetFirst();
    if (!first) return std::nullopt;
    tree.SetFocusedNode(first);
    tree.SetSelected(first, true);
    return PageNodeOf(first);
  };
  Window.HasPages = [&w] { return w.Navigation && w.Navigation->ContentsNodeCount() > 0; };
  // The tree is off while a page is saved; disabling it would hand its
  // keyboard focus to the next control (the page's title region), where the
  // author's next keys would land, so the focus goes back to it afterwards.
  auto focusedInTree = std::make_shared<QPointer<QWidget>>();
  Window.EnableContentsTree = [&w, focusedInTree](bool enabled) {
    if (!w.Navigation) return;
    QWidget* tree = w.Navigation->Contents->vtC;
    if (!enabled) {
      QWidget* focused = QApplication::focusWidget();
      if (focused && (focused == tree || tree->isAncestorOf(focused))) *focusedInTree = focused;
      tree->setEnabled(false);
      return;
    }
    tree->setEnabled(true);
    if (QWidget* back = focusedInTree->data()) back->setFocus(Qt::OtherFocusReason);
    *focusedInTree = nullptr;
  };
  Window.AskSave = [&w](const QString& prompt, bool& saveWithoutAsking) {
    // The question comes from a click on the tree: the hint of the entry under
    // the pointer must not stand over the tree and the page while it is open.
    if (w.Navigation && w.Navigation->Hints) w.Navigation->Hints->HideHintPanel();
    return ShowSavePrompt(prompt, saveWithoutAsking, &w);
  };
}

// The trees ask through their page hooks; the core answers.
void TPageEditors::ConnectNavigation() {
  if (!FWindow.Navigation) return;
  TPageHooks& pages = FWindow.Navigation->Pages;
  TPageEditorCore& core = *Core;
  pages.PageModified = [this] { return Modified(); };
  pages.SaveV5TopicHelpText = [this] { return SaveBeforeLeaving(); };
  // Switching between the Contents and Popups tabs loads the other kind
  // without the tree asking about the page on screen: it is asked here, and
  // a Cancel keeps it in the editors.
  pages.LoadTopic = [this, &core](TVNode* node, bool) {
    if (Modified() && core.PopupInEditors && !SaveBeforeLeaving()) return;
    core.LoadTopic(PageNodeOf(node));
  };
  pages.SavePopupHelpText = [&core] {
    if (!core.SavePopupHelpText(false)) return false;
    // With a contents page in the editors nothing was saved: its changes
    // stay marked, so leaving it still asks about them.
    if (core.PopupInEditors) core.BO_RV_MODIFIED = false;
    return true;
  };
  pages.SavePopupProperties = [&core] { core.SavePopupProperties(); };
  pages.LoadPopupBody = [this, &core](TVNode* node) {
    if (Modified() && !core.PopupInEditors && !SaveBeforeLeaving()) return;
    if (const std::optional<TPageNode> popup = PageNodeOf(node)) core.LoadPopup(*popup);
  };
  pages.PopupInEditors = [&core] { return core.PopupInEditors; };
  pages.PageLoading = [&core] { return core.BO_LOADING_TOPIC; };
  pages.PageSaving = [&core] { return core.PageSaving; };
  pages.SaveAll = [this] { FWindow.btnSaveProjectClick(); };
  pages.ProcessMessages = [] { ProcessMessages(); };
}

bool TPageEditors::SaveBeforeLeaving() {
  if (!Core->SaveCurrentPage(true)) return false;
  Core->BO_RV_MODIFIED = false;
  return true;
}

void TPageEditors::ReplaceNonscrollTitle(int pageId, const QString& oldTitle, const QString& newTitle) {
  try {
    if (oldTitle.isEmpty()) return;
    TPageEditorCore& core = *Core;
    if (core.PopupInEditors || I_V5_CURRENTLY_LOADED_TOPIC_ID != pageId) {
      // The title belongs to the page that is about to be shown: it is
      // brought into the editors, so the region is changed where it is seen.
      if (Modified() && !SaveBeforeLeaving()) return;
      core.LoadTopicById(pageId);
      if (core.PopupInEditors || I_V5_CURRENTLY_LOADED_TOPIC_ID != pageId) return;
    }
    // A locked page, and a heading whose text is not edited, are not written here either.
    if (core.IsReadOnly() || core.Notice != TPageNotice::None) {
      MainLog().LogMessage(QStringLiteral("ReplaceNonscrollTitle: the page is not editable, its region is kept"));
      return;
    }
    rvNonscroll.SetSelectionBounds(0, 0, 0, 0);
    if (!rvNonscroll.SearchText(oldTitle, rv::rvseoDown)) return;
    if (!rvNonscroll.InsertText(newTitle)) return;
    rvNonscrollView->SyncCaretFromModel();
    // The title row is already written; the page is stored with it, so the
    // region and every output agree with the new title at once.
    core.BO_RV_MODIFIED = true;
    core.SaveCurrentPage(false);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReplaceNonscrollTitle exception: ") + QString::fromUtf8(e.what()));
  }
}

// Save All saves the page on screen with the project.
void TPageEditors::ConnectProjectCommands() {
  if (!FWindow.Project) return;
  TProjectHooks& hooks = FWindow.Project->Hooks;
  TPageEditorCore& core = *Core;
  if (!hooks.EditorsModified) hooks.EditorsModified = [this] { return Modified(); };
  if (!hooks.SaveCurrentPage) hooks.SaveCurrentPage = [&core](bool) { core.SaveCurrentPage(false); };
  // After Open Project: the page asked for (the first when none) is selected and loaded.
  if (!hooks.MakeTopicCurrent) {
    hooks.MakeTopicCurrent = [this](int pageId) {
      if (FWindow.Navigation) FWindow.Navigation->LoadLastPage(pageId > 0 ? pageId : 0);
    };
  }
  if (!hooks.ShowHelpTextTab) hooks.ShowHelpTextTab = [this] { FWindow.pcMain->setCurrentWidget(FWindow.tsContentsTopics); };
  if (!hooks.RefocusCurrentPage) hooks.RefocusCurrentPage = [this] { FWindow.Project->Hooks.ReloadCurrentPage(); };
  if (!hooks.ReloadCurrentPage) {
    hooks.ReloadCurrentPage = [this, &core] {
      core.ForgetLoadedPage();
      if (FWindow.Navigation) core.LoadTopic(PageNodeOf(FWindow.Navigation->Contents->vtC->FocusedNode()));
    };
  }
}

// Opening or closing a project empties the editors, so nothing of the last
// project's page stays on screen or is saved into the next; opening one
// rebuilds the master styles the pages are reconciled with on load.
void TPageEditors::ConnectDataModule() {
  TdmHooks& hooks = dm->Hooks;
  if (!hooks.ClearPageEditors) {
    hooks.ClearPageEditors = [this] {
      ClearAll();
      FWindow.pcRtf->setCurrentWidget(FWindow.tsRvEdit);
    };
  }
  if (!hooks.BuildMasterStyles) {
    hooks.BuildMasterStyles = [this] {
      Core->MasterStyles = nullptr;
      if (!dm->dsStyles) return;
      BuildMasterStyles(*dm->dsStyles, MasterStyles);
      Core->MasterStyles = &MasterStyles.rvsMaster;
    };
  }
}

// --- TfrmMain ---

void TfrmMain::CreatePageEditors() {
  PageEditors = new TPageEditors(*this);
  if (!Hooks.ClearAllEditors) Hooks.ClearAllEditors = [this] { PageEditors->ClearAll(); };
  // Edit Title with "Update Nonscroll Title" ticked: the heading above the page follows.
  if (Structure && Structure->ContentsTree) {
    Structure->ContentsTree->ReplaceNonscrollTitle = [this](int pageId, const QString& oldTitle, const QString& newTitle) {
      if (PageEditors) PageEditors->ReplaceNonscrollTitle(pageId, oldTitle, newTitle);
    };
  }
  // Deleting the page on screen takes its unsaved edits with it: nothing may
  // ask to save a page that no longer exists, nor carry its edits into the
  // page or popup shown next.
  if (Structure && Structure->Commands) {
    Structure->Commands->Hooks.SaveNewPage = [this](int pageId) {
      if (dm) StoreNewTopicProperties(*dm, pageId);
    };
    Structure->Commands->Hooks.PageDeleting = [this](int pageId, bool popup) {
      // The author's claim on a topic that leaves the contents goes with it:
      // a claim on a page that is not there would stand until the project
      // closes, and the next page shown is claimed on its own.
      if (!popup && dm) dm->MultiUserClearModifyRequest(true, pageId);
      if (!PageEditors || (popup ? I_CURRENT_POPUP_ID : I_V5_CURRENTLY_LOADED_TOPIC_ID) != pageId) return;
      PageEditors->ClearAll();
      if (popup) I_CURRENT_POPUP_ID = -1;
    };
  }
}

void TfrmMain::UseOutputs(const TOutputRegistry& outputs) {
  Outputs = &outputs;
  if (!Hooks.CompileFromCommandLine) {
    Hooks.CompileFromCommandLine = [this](const QString& settingsFile) {
      if (!Outputs || !dm) return;
      const TCompileRunOutcome outcome = RunCompileSettingsFile(*dm, *Outputs, settingsFile, this, CompileAgain);
      if (outcome.closeAfterCompile) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
  }
  if (QAction* compile = Action(QStringLiteral("mnuCompile")); compile && !FCompileConnected) {
    FCompileConnected = true;
    connect(compile, &QAction::triggered, this, &TfrmMain::mnuCompileClick);
    ConnectCompileCommands();
  }
}

void TfrmMain::mnuCompileClick() {
  if (Busy) return;
  MainLog().EnterMethod(QStringLiteral("mnuCompileClick"));
  try {
    if (Outputs && dm && !dm->ProjectFile().isEmpty()) {
      // The compile reads the pages from the project: what is on screen is saved first.
      btnSaveProjectClick();
      TCompileDialogHooks hooks;
      // The project keeps the sorted order, as the keyword tree's own Sort command does.
      hooks.SortIndexAscending = [this] {
        if (Structure && Structure->Commands) Structure->Commands->SortIndexAscending(true);
      };
      hooks.ShowOutputOptions = ShowOutputOptions;
      hooks.PreviewPrintable = [this](const QString& file) { PreviewPrintableDocument(file); };
      hooks.ShowAutoLinkSettings = [this] { ShowAutoLinkSettings(); };
      hooks.ShowFirstTimeHelp = [](const QString& feature, int context) { DisplayFTH(feature, context); };
      hooks.PickFolder = [this](const QString& start) {
        TDialogRequest request;
        request.kind = TDialogKind::PickFolder;
        request.formName = QStringLiteral("PickFolder");
        request.initialPath = start;
        request.owner = this;
        const TDialogAnswer answer = RunDialog(request);
        return answer.result == mrOk ? answer.text : QString();
      };
      if (Hooks.ShowFlyoverThemes) hooks.ShowFlyoverThemes = [this] { Hooks.ShowFlyoverThemes(this); };
      {
        // However the dialog ends: the referenced projects' translations it
        // opened are closed, and the page in the editors takes the store the
        // compile wrote for it.
        const auto cleanUp = qScopeGuard([this] {
          if (OwnedDm2) OwnedDm2->CloseReferencedTrProjects();
          if (PageEditors && PageEditors->Core) PageEditors->Core->ReloadPageProperties();
        });
        RunCompileDialog(*dm, *Outputs, this, CompileAgain, hooks);
      }
      // What OK stored with the project (and what the compile changed) is
      // saved at once, not only when the author next saves.
      btnSaveProjectClick();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuCompileClick exception: ") + QString::fromUtf8(e.what()));
  }
  MainLog().LeaveMethod(QStringLiteral("mnuCompileClick"));
}

}  // namespace zeruzi
