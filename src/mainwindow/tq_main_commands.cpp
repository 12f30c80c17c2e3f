// tq_main_commands.cpp
//
// The main window's commands on its panes and on the project as a whole: the
// navigation list's button and menu (sorting, printing, the CSV export), the
// keyword tree's menu, the popups toolbar, the contents tree's snapshot switch
// and printing, Convert to Unicode, the property dump of the Diagnosis menu,
// the delete-project dialog, and what the window reloads after the project
// settings. The commands themselves live in the panes, the structure commands,
// the page editors and the project commands; this file only puts them on
// buttons and menu items and answers the project commands' hooks.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/status_images.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/structure/tq_contents_tree.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/view/rvspell.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "store/ui/tq_delete_project.h"

namespace zeruzi {

namespace {

void LogHandlerError(const char* handler, const std::exception& e) {
  MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
}

// Runs a handler so that no error leaves the slot; the error is logged under
// the handler's name.
void Guarded(const char* handler, const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception& e) {
    LogHandlerError(handler, e);
  }
}

QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption, QObject* context,
                     std::function<void()> handler, const char* handlerName) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  QObject::connect(action, &QAction::triggered, context,
                   [handler = std::move(handler), handlerName] { Guarded(handlerName, handler); });
  return action;
}

QAction* AddToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint, QObject* context,
                       std::function<void()> handler, const char* handlerName) {
  QAction* action = bar->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(hint);
  action->setStatusTip(hint);
  QObject::connect(action, &QAction::triggered, context,
                   [handler = std::move(handler), handlerName] { Guarded(handlerName, handler); });
  return action;
}

// A context menu that opens where the tree was right-clicked.
QMenu* TreeMenu(TVTree* tree, const char* name) {
  auto* menu = new QMenu(tree);
  menu->setObjectName(QString::fromLatin1(name));
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(tree, &QWidget::customContextMenuRequested, menu,
                   [menu, tree](const QPoint& pos) { menu->popup(tree->viewport()->mapToGlobal(pos)); });
  return menu;
}

}  // namespace

void TfrmMain::ConnectPaneCommands() {
  if (!Navigation) return;
  TNavigationPanes& panes = *Navigation;
  TNavigationListPane& nav = *panes.Navigation;
  TKeywordTreePane& keywords = *panes.Keywords;

  // The contents tree's toolbar switches to the navigation list.
  if (Structure && Structure->ContentsToolbar) {
    AddToolButton(Structure->ContentsToolbar, "btnNavView", QStringLiteral("\u2261"),
                  QStringLiteral("Navigation View"), this,
                  [&nav] { nav.btnNavViewClick(); }, "btnNavViewClick");
  }

  QMenu* popNav = TreeMenu(nav.vtNav, "popNav");
  AddMenuItem(popNav, "popNavSortByStatusImage", QStringLiteral("Sort by Status Image"), this,
              [&nav] { nav.popNavSortByStatusImageClick(); }, "popNavSortByStatusImageClick");
  AddMenuItem(popNav, "popNavSortByHelpID", QStringLiteral("Sort by HelpID"), this,
              [&nav] { nav.popNavSortByHelpIDClick(); }, "popNavSortByHelpIDClick");
  AddMenuItem(popNav, "popNavSortByTitle", QStringLiteral("Sort by Title"), this, [&nav] { nav.popNavSortByTitleClick(); },
              "popNavSortByTitleClick");
  AddMenuItem(popNav, "popNavSortByContextString", QStringLiteral("Sort by Context String"), this,
              [&nav] { nav.popNavSortByContextStringClick(); }, "popNavSortByContextStringClick");
  popNav->addSeparator();
  AddMenuItem(popNav, "mnuPrintNavigationTree", QStringLiteral("&Print Navigation Tree"), this,
              [&nav] { nav.mnuPrintNavigationTreeClick(); }, "mnuPrintNavigationTreeClick");
  AddMenuItem(popNav, "munPopNavSaveNavigationTreeas", QStringLiteral("Save Navigation Tree as a CSV file"), this,
              [&nav] { nav.munPopNavSaveNavigationTreeasClick(); }, "munPopNavSaveNavigationTreeasClick");

  QMenu* popIndex = TreeMenu(keywords.vtI, "popIndex");
  if (Structure) {
    TStructureWiring* structure = Structure;
    AddMenuItem(popIndex, "mnuPopEditKeyword", QStringLiteral("&Edit Keyword"), this,
                [structure] { structure->btnEditKeywordClick(); }, "btnEditKeywordClick");
    AddMenuItem(popIndex, "mnuPopDeleteKeyword", QStringLiteral("&Delete Keyword"), this,
                [structure] { structure->btnIndexDeleteClick(); }, "btnIndexDeleteClick");
    popIndex->addSeparator();
  }
  AddMenuItem(popIndex, "mnuPopGoToFirstTopic", QStringLiteral("&Go to the first Topic with this Keyword"), this,
              [&keywords] { keywords.vtIDblClick(keywords.vtI->FocusedNode()); }, "vtIDblClick");
  popIndex->addSeparator();
  AddMenuItem(popIndex, "mnuPopPrintIndexTree", QStringLiteral("&Print Index Tree"), this,
              [&keywords] { keywords.mnuPopPrintIndexTreeClick(); }, "PrintIndexTree1Click");

  // The toolbar above the popups list.
  if (Structure) {
    if (auto* box = qobject_cast<QBoxLayout*>(tsP->layout())) {
      auto* bar = new QToolBar(tsP);
      bar->setObjectName(QStringLiteral("tbPopups"));
      bar->setIconSize(QSize(16, 16));
      bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
      box->insertWidget(0, bar);
      TStructureWiring* structure = Structure;
      AddToolButton(bar, "btnAddPopup", QStringLiteral("+"),
                    GetUITextOrDefault(QStringLiteral("IDS_ADD_POPUP"), QStringLiteral("Add a new Popup")), this,
                    [structure] { structure->btnAddPopupClick(); }, "btnAddPopupClick");
      AddToolButton(bar, "btnDeletePopup", QStringLiteral("\u2715"), QStringLiteral("Deletes the current Popup"), this,
                    [structure] { structure->mnuPopDeletethisPopupClick(); }, "btnDeletePopupClick");
      AddToolButton(bar, "btnPopupToTopic", QStringLiteral("\u2192T"), QStringLiteral("Convert to a Topic"), this,
                    [structure] { structure->mnuConvertToTopicClick(); }, "btnPopupToTopicClick");
    }
  }

  // The contents tree's menu: the snapshot switch before the conversion, printing at the end.
  if (Structure && Structure->popContents) {
    QMenu* popContents = Structure->popContents;
    TPageHints& hints = *panes.Hints;
    auto* snapshot = new QAction(QStringLiteral("Show Snapshot Information"), popContents);
    snapshot->setObjectName(QStringLiteral("mnuPopEnableSnapShotInformation"));
    connect(snapshot, &QAction::triggered, this,
            [&hints] { Guarded("mnuPopEnableSnapShotInformationClick", [&hints] { hints.ToggleSnapshotHints(); }); });
    QAction* convert = popContents->findChild<QAction*>(QStringLiteral("mnuContentsConvertTopicToPopup"));
    // A page's status picture, and the switch that shows or hides them all.
    TStatusImageCommands& status = *panes.StatusImages;
    QMenu* setStatus = status.MakeStatusMenu(popContents, false);
    const QList<QAction*> contentsItems = popContents->actions();
    const qsizetype afterEdit =
        contentsItems.indexOf(popContents->findChild<QAction*>(QStringLiteral("popContentsEdit"))) + 1;
    popContents->insertMenu(contentsItems.value(afterEdit), setStatus);
    auto* showStatus = new QAction(GetUITextOrDefault(QStringLiteral("IDS_SHOW_STATUS_IMAGES"),
                                                      QStringLiteral("Show Status Images")),
                                   popContents);
    showStatus->setObjectName(QStringLiteral("mnuShowStatusImages"));
    connect(showStatus, &QAction::triggered, this, [&status] { status.mnuShowStatusImagesClick(); });
    popContents->insertAction(convert, showStatus);
    popContents->insertAction(convert, snapshot);
    popContents->insertSeparator(convert);
    popContents->addSeparator();
    TVTree* vtC = panes.Contents->vtC;
    // The page-properties panel's cascade, from the page's stored settings:
    // the branch below the focused entry takes them.
    QAction* cascade = new QAction(GetUITextOrDefault(QStringLiteral("IDS_APPLY_THESE_PROPERTY_CHANGES_TO_ALL_CHILD_PAGES"),
                                                      QStringLiteral("&Apply all these Property settings to all Child pages")),
                                   popContents);
    cascade->setObjectName(QStringLiteral("mnuPopApplyPropertiesToChildPages"));
    connect(cascade, &QAction::triggered, this, [this, vtC] {
      Guarded("IterateContentsTreeAndCascadeProperties", [this, vtC] {
        TVNode* branch = vtC->FocusedNode();
        if (Busy || !branch || !Structure) return;
        // What is on screen is stored first, so the branch gets what the author sees.
        btnSaveProjectClick();
        if (const std::optional<TCascadeValues> values = Structure->ContentsTree->CascadeValuesOfPage(branch->Data.TableID))
          Structure->ContentsTree->CascadeProperties(branch, *values);
      });
    });
    QAction* expand = popContents->findChild<QAction*>(QStringLiteral("popContentsExpand"));
    popContents->insertAction(expand, cascade);
    popContents->insertSeparator(expand);
    AddMenuItem(popContents, "popContentsPrint", QStringLiteral("&Print Contents Tree"), this,
                [vtC] { PrintTreeWithDialog(*vtC, QStringLiteral("popContentsPrintClick")); },
                "popContentsPrintClick");
    // The switch names what a click will do.
    connect(popContents, &QMenu::aboutToShow, this, [snapshot, showStatus, &hints, &status] {
      showStatus->setText(status.ShowStatusImagesCaption(showStatus->text()));
      const QString key = hints.BO_SNAPSHOT_HINTS ? QStringLiteral("IDS_HIDE_SNAPSHOT_INFORMATION")
                                                  : QStringLiteral("IDS_SHOW_SNAPSHOT_INFORMATION");
      snapshot->setText(GetUITextOrDefault(key, hints.BO_SNAPSHOT_HINTS ? QStringLiteral("Hide Snapshot Information")
                                                                        : QStringLiteral("Show Snapshot Information")));
    });
  }

  if (Structure && Structure->popPopup) {
    QMenu* popPopup = Structure->popPopup;
    const QList<QAction*> popupItems = popPopup->actions();
    const qsizetype afterEdit =
        popupItems.indexOf(popPopup->findChild<QAction*>(QStringLiteral("popPopupEditTitle"))) + 1;
    popPopup->insertMenu(popupItems.value(afterEdit), panes.StatusImages->MakeStatusMenu(popPopup, true));
  }

  if (QAction* convert = Action(QStringLiteral("mnuConvertToUnicode"))) {
    connect(convert, &QAction::triggered, this, [this] {
      Guarded("mnuConvertToUnicodeClick", [this] {
        if (pcMain->currentWidget() != tsTranslations) {
          if (PageEditors) PageEditors->Core->mnuConvertToUnicodeClick();
          return;
        }
        // On the Translations tab the translated page shown is converted.
        if (TrPages && BO_TR_LOADED && TrPages->Core->ConvertToUnicode()) {
          for (rv::TRichViewEditWidget* view : {TrPages->rvTrNonscrollView, TrPages->rvTrScrollView}) view->RefreshView();
          labStatus->setText(GetUIText(QStringLiteral("IDS_TOPIC_CONVERTED_TO_UNICODE")));
          // The page is Unicode now, as the indicator shows for a page loaded so.
          if (statusUnicode) statusUnicode->setVisible(true);
        }
      });
    });
  }
  if (QAction* dump = Action(QStringLiteral("mnuDumpPropertiesFields"))) {
    connect(dump, &QAction::triggered, this, [this] {
      Guarded("mnuDumpPropertiesFieldsClick", [this] {
        if (Project && dm && !dm->ProjectFile().isEmpty()) Project->mnuDumpPropertiesFieldsClick();
      });
    });
  }

  // The keyword tree says on every fill whether the index sorts itself; the
  // sort button shows only when it does not.
  if (dm) {
    const auto loadTrees = dm->Hooks.LoadTrees;
    dm->Hooks.LoadTrees = [this, loadTrees, &keywords, &panes](bool newDatabase) {
      if (loadTrees) loadTrees(newDatabase);
      if (QAction* sort = Action(QStringLiteral("btnIndexSortAscending"))) sort->setVisible(keywords.SortButtonVisible);
      // The trees draw the project's status image list, when it shows one.
      panes.StatusImages->LoadStatusImages();
    };
    // A project's fields (its status image settings among them) are shown.
    const auto showFields = dm->Hooks.ShowProjectFields;
    dm->Hooks.ShowProjectFields = [showFields, &panes] {
      if (showFields) showFields();
      panes.StatusImages->LoadStatusImages();
    };
  }

  if (!Project) return;
  TProjectHooks& hooks = Project->Hooks;
  // Backup and Restore needs its dialog, which start-up gives through the
  // hook; until then the entry stays disabled rather than doing nothing.
  if (QAction* backup = Action(QStringLiteral("mnuBackupRestore"))) {
    const auto follow = [this, backup] {
      const bool available = bool(Project->Hooks.ShowBackupsDialog);
      backup->setEnabled(available);
      // Disabled, it says why, as every command not available yet does.
      const QString hint = available ? QString()
                                     : GetUITextOrDefault(QStringLiteral("IDS_COMMAND_NOT_AVAILABLE_YET"),
                                                          QStringLiteral("This command is not available yet."));
      backup->setToolTip(hint);
      backup->setStatusTip(hint);
    };
    follow();
    if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
      file->setToolTipsVisible(true);
      connect(file, &QMenu::aboutToShow, this, follow);
    }
  }
  if (!hooks.AskDeleteProject) {
    hooks.AskDeleteProject = [this](const QStringList& recentNames) { return AskDeleteProject(recentNames, this); };
  }
  // What the window reloads after the project settings dialog.
  if (!hooks.SetIndexAutoSort) {
    hooks.SetIndexAutoSort = [this, &keywords](bool autoSort) {
      TVTreeModel& model = keywords.vtI->Model();
      model.SetAutoSort(autoSort);
      if (autoSort) model.SortTree(0, TSortDirection::Ascending);
      keywords.SortButtonVisible = !autoSort;
      if (QAction* sort = Action(QStringLiteral("btnIndexSortAscending"))) sort->setVisible(!autoSort);
    };
  }
  if (!hooks.SetPageHints) {
    hooks.SetPageHints = [this, &panes](bool enabled, int closeAfterSeconds) {
      panes.Hints->BO_SNAPSHOT_HINTS = enabled;
      panes.Hints->I_HINT_SECONDS = closeAfterSeconds;
      CloseTopicHintsAfterXseconds = closeAfterSeconds;
      if (!enabled) panes.Hints->HideHintPanel();
    };
  }
  if (!hooks.SetLiveSpelling) {
    hooks.SetLiveSpelling = [this](bool on) {
      LiveSpellingOn = on;
      if (!PageEditors) return;
      for (rv::TRichViewEditWidget* view : {PageEditors->rvNonscrollView, PageEditors->rvScrollView}) {
        rv::TRVLiveSpelling* spelling = view ? view->LiveSpelling() : nullptr;
        if (!spelling) continue;
        spelling->LiveSpellingMode = on && SpellChecker ? rv::rvlspOnChange : rv::rvlspManualStart;
        if (on && SpellChecker) {
          spelling->StartLiveSpelling();
        } else {
          spelling->ClearLiveSpellingResults();
        }
      }
    };
  }
  if (!hooks.LoadStatusImages) hooks.LoadStatusImages = [&panes] { panes.StatusImages->LoadStatusImages(); };
}

}  // namespace zeruzi
