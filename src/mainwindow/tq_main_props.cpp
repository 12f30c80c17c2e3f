// tq_main_props.cpp
//
// The window's part of the page-properties panel: creating it for the run,
// giving it what it needs of the window (the page in the editors, the tree
// nodes of that page, the pages below it, the title and keyword commands),
// filling the page core's panel hooks, following popups as they load, and
// the Reset HelpIDs command of the Tools menu.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/navigation/status_images.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/structure/tq_change_title.h"
#include "mainwindow/structure/tq_contents_tree.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pageprops/ui/tq_change_ids.h"
#include "pageprops/ui/tq_conditions.h"
#include "pageprops/ui/tq_main_props.h"
#include "pageprops/ui/tq_restore_point.h"
#include "pageprops/ui/tq_status_images.h"
#include "pages/page_properties.h"
#include "platform/richview/richviewedit.h"
#include "store/property_indexes.h"
#include "app/plini.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "import/tq_dm2.h"

namespace zeruzi {

namespace {

// Every node of the tree that shows the page.
void ForPageNodes(TVTree* tree, int id, const std::function<void(TDBVTData&)>& change) {
  if (!tree) return;
  // A page without a node in this tree is passed over, so a caller may name a page that the tree
  // does not show.
  if (TVNode* node = tree->Model().FindNodeByTableID(id)) {
    change(node->Data);
    // The change wrote straight to the node's data, which repaints nothing by itself.
    tree->InvalidateNode(node);
  }
}

}  // namespace

// Runs once PageEditors and Navigation exist. It fills a host with callbacks, moves that into the
// new panel, then puts the panel behind the hooks of the page core, the popups list and the data
// module. The callbacks hold the page core by reference, so the core has to outlive the panel and
// these hooks. A second call would wrap the chained hooks again and connect the menu items twice.
void TfrmMain::CreatePageProperties() {
  if (!PageEditors || !Navigation) return;
  TPageEditorCore& core = *PageEditors->Core;
  TPagePropsHost host;
  host.owner = this;
  host.PageImages = MakePageImages();
  host.ShowingTopic = [&core] { return !core.PopupInEditors; };
  // Topic and popup ids come from separate tables and may be equal, so the id means nothing
  // without PopupInEditors, which picks the global to read.
  host.LoadedPageId = [&core] { return core.PopupInEditors ? I_CURRENT_POPUP_ID : I_V5_CURRENTLY_LOADED_TOPIC_ID; };
  host.ForcePagePropertiesToBeSaved = [&core] { core.ForcePagePropertiesToBeSaved(); };
  // A topic may stand in both the contents and the navigation tree, so the change is run for each;
  // a popup has only the popups list. The change can therefore be called twice for one page and
  // should set values, not toggle or count.
  host.UpdatePageNodes = [this, &core](const std::function<void(TDBVTData&)>& change) {
    if (core.PopupInEditors) {
      ForPageNodes(Navigation->Popups->vtP, I_CURRENT_POPUP_ID, change);
    } else {
      ForPageNodes(Navigation->Contents->vtC, I_V5_CURRENTLY_LOADED_TOPIC_ID, change);
      ForPageNodes(Navigation->Navigation->vtNav, I_V5_CURRENTLY_LOADED_TOPIC_ID, change);
    }
  };
  // Reads ID and Revised of all topics, then of all popups, and copies the flag to the nodes that
  // show them. The rows come from a query opened here, so changes written to the database by other
  // means are seen too.
  host.RefreshTreeExclusions = [this] {
    for (auto [table, trees] : {std::pair{QStringLiteral("Topics"), QList<TVTree*>{Navigation->Contents->vtC,
                                                                                   Navigation->Navigation->vtNav}},
                                std::pair{QStringLiteral("Popups"), QList<TVTree*>{Navigation->Popups->vtP}}}) {
      zdb::TADODataSet rows(nullptr, QStringLiteral("dsTreeExclusions"));
      rows.SetConnection(dm->db);
      rows.SetCommandText(QStringLiteral("select ID, Revised from ") + table);
      rows.Open();
      for (rows.First(); !rows.Eof(); rows.Next()) {
        const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
        const bool revised = rows.FieldByName(QStringLiteral("Revised")).AsBoolean();
        for (TVTree* tree : trees) {
          if (TVNode* node = tree->Model().FindNodeByTableID(id)) node->Data.Revised = revised;
        }
      }
      // One repaint for each tree after all its rows, instead of one for each changed node.
      for (TVTree* tree : trees) tree->viewport()->update();
    }
  };
  // Gives the focused contents node's subtree as page ids. The list is empty when a popup is in
  // the editors, when the contents tree is not the tab in front, or when no node has the focus, so
  // the caller must be ready for an empty list.
  host.PageAndPagesBelow = [this, &core]() -> QList<int> {
    if (core.PopupInEditors || pcLeft->currentWidget() != tsC || pcTopics->currentWidget() != tsHT) return {};
    TVTree& tree = *Navigation->Contents->vtC;
    TVNode* focused = tree.FocusedNode();
    if (!focused) return {};
    QList<int> ids;
    tree.Model().IterateSubtree(focused, [&ids](TVNode* node) { ids.append(node->Data.TableID); });
    return ids;
  };
  // Both editors change together, so the region and the body cannot differ in being writable. The
  // fade message is emptied again when the page becomes writable.
  host.SetPageReadOnly = [this](bool readOnly) {
    PageEditors->rvScroll.ReadOnly = readOnly;
    PageEditors->rvNonscroll.ReadOnly = readOnly;
    WS_FADE_MSG = readOnly ? GetUIText(QStringLiteral("IDS_FADE_MSG")) : QString();
  };
  // The popups list's Edit Title asks with the shared prompt; the panel shows
  // the new title when the renamed popup is the one in the editors.
  TPopupsPane& popups = *Navigation->Popups;
  // Copied at this moment, so the project's hook must be set before this method runs. The keyword
  // command below reads the hook at each call instead.
  popups.GetResponse = Project->Hooks.GetResponse;
  popups.ShowPopupTitle = [this, &core, &popups](const QString& title) {
    // The focused popup is the one renamed, but the editors may hold another one. Only when the
    // ids match may the title field change, or it would show the title of a page that is not
    // loaded.
    const TVNode* renamed = popups.vtP->FocusedNode();
    if (core.PopupInEditors && renamed && renamed->Data.TableID == I_CURRENT_POPUP_ID)
      frmMainProps->fldPPTitle->setText(title);
  };
  // A popup's title is edited by the popups list, which reports back through ShowPopupTitle above.
  // A topic's title goes through the contents tree's dialog, and the field is filled from the
  // stored row afterwards.
  host.EditTitle = [this, &core](QChar typed, bool inField) {
    if (!Structure || !Structure->ContentsTree) return;
    if (core.PopupInEditors) {
      Navigation->Popups->popPopupEditTitleClick();
      return;
    }
    // Typing goes on in the dialog where it began in the field; the button
    // offers the title selected, as the contents tree's Edit Title does.
    const QChar passed = typed.isPrint() ? typed : QChar();
    // With the caret at position 5 in the field the dialog gets 5; from the button it gets -1,
    // meaning no position. A key that prints nothing arrives as a null character.
    EditContentsTitle(*Structure->ContentsTree, Navigation->Contents->vtC->FocusedNode(), passed,
                      [this] { btnSaveProjectClick(); }, this,
                      inField ? frmMainProps->fldPPTitle->cursorPosition() : -1);
    // The open query still holds the row as it was before the dialog, so it is run again before
    // the title is read from it.
    dm->qT->Requery();
    frmMainProps->fldPPTitle->setText(dm->qT->FieldByName(QStringLiteral("Title")).AsString());
  };
  host.AddNewKeyword = [this] {
    if (!Structure || !Structure->Commands || !Project->Hooks.GetResponse) return;
    const std::optional<QString> keyword = Project->Hooks.GetResponse(
        GetUIText(QStringLiteral("IDS_ADD_KEYWORD")), GetUIText(QStringLiteral("IDS_KEYWORD")) + QLatin1Char(':'), {});
    // Cancelling gives no value and an entry of spaces counts as none. Trimming serves this test
    // only: the keyword is passed on as it was typed.
    if (!keyword || keyword->trimmed().isEmpty()) return;
    Structure->Commands->AddKeywordToPage(*keyword, frmMainProps->fldPPCS->text(), frmMainProps->fldPPTitle->text());
  };
  // Removes just the node from the keywords tree and leaves the database alone. A missing tree or
  // a keyword without a node is no error.
  host.KeywordRowDeleted = [this](int keyId) {
    TVTree* tree = Navigation->Keywords ? Navigation->Keywords->vtI : nullptr;
    if (!tree) return;
    if (TVNode* node = tree->Model().FindNodeByTableID(keyId)) tree->Model().DeleteNode(node);
  };
  host.ShowStatus = [this](const QString& text) { labStatus->setText(text); };
  // Returns null when there is no OwnedDm2, so the caller has to test the result before using it.
  host.ReferencedDataSet = [this](int registerId, bool topics) -> zdb::TDataSet* {
    return OwnedDm2 ? OwnedDm2->GetReferencedDataSet(registerId, topics) : nullptr;
  };
  // Brings the topic nodes in line with the stored rows after a change to several pages. Each id
  // is read by its own query rather than from the data module's open datasets, whose current row
  // is thus left where it is.
  host.RefreshNodesFromRows = [this](const QList<int>& ids) {
    for (const int id : ids) {
      zdb::TADODataSet row(nullptr, QStringLiteral("dsNodeRow"));
      row.SetConnection(dm->db);
      row.SetCommandText(QStringLiteral("select * from Topics where ID=%1").arg(id));
      row.Open();
      // A page that is no longer stored keeps its nodes as they are; removing them is not done
      // here.
      if (row.IsEmpty()) continue;
      // A topic may be in one tree and not in the other, so a missing node skips that tree only.
      for (TVTree* tree : {Navigation->Contents->vtC, Navigation->Navigation->vtNav}) {
        TVNode* node = tree->Model().FindNodeByTableID(id);
        if (!node) continue;
        TDBVTData& d = node->Data;
        const auto flag = [&row](const char* name) { return row.FieldByName(QString::fromLatin1(name)).AsBoolean(); };
        d.ImageIndex = row.FieldByName(QStringLiteral("ImageIndex")).AsInteger();
        d.Completed = flag("Completed");
        d.ExcludeHtmlHelp = flag("ExcludeHtmlHelp");
        d.ExcludeWinHelp = flag("ExcludeWinHelp");
        d.ExcludeWebsiteHelp = flag("ExcludeWebsiteHelp");
        d.ExcludePrintable = flag("ExcludePrintable");
        d.ExcludeRTF = flag("ExcludeRTF");
        d.ExcludePDF = flag("ExcludePDF");
        d.ExcludePocketPC = flag("ExcludePocketPC");
        d.ExcludeWxWidgets = flag("ExcludeWxWidgets");
        tree->InvalidateNode(node);
      }
    }
  };
  host.ReloadPage = [this, &core] {
    const bool popup = core.PopupInEditors;
    // The id is copied before anything is forgotten, because the popup's global is set to -1 below
    // and the load still needs the number.
    const int id = popup ? I_CURRENT_POPUP_ID : I_V5_CURRENTLY_LOADED_TOPIC_ID;
    core.ForgetLoadedPage();
    if (popup) {
      I_CURRENT_POPUP_ID = -1;
      core.LoadPopup(TPageNode{id, QString(), false});
    } else {
      core.LoadTopicById(id);
    }
    // Unlike the reload after a new background picture, this one brings the editor tab to the
    // front.
    pcRtf->setCurrentWidget(tsRvEdit);
  };
  // Repaints from the page's current properties without loading the page again, so the text in the
  // editors is not replaced.
  host.PageBackColourChanged = [this] {
    if (!dm || !PageEditors) return;
    rv::TRichViewEdit& scroll = PageEditors->rvScroll;
    rv::TRichViewEdit& nonscroll = PageEditors->rvNonscroll;
    // The project's colours first, then the page's own over the body, as a load does.
    SetEditorBackgroundColors(*dm, &scroll, &nonscroll);
    // The page's own colour counts only when the property is exactly "Yes". It goes to the body
    // alone; the non-scrolling region keeps the project's colour.
    if (dm->GetPageProperty(PageProp::OverrideBackColor) == QLatin1String("Yes")) {
      bool ok = false;
      // The colour is stored as a decimal number: " 255 " becomes 255. Empty text, or text that is
      // not a number, fails the conversion and gives colour 0.
      const uint colour = dm->GetPageProperty(PageProp::BackColor).trimmed().toUInt(&ok);
      scroll.Color = ok ? rv::TColor(colour) : rv::TColor(0);
    }
    scroll.BackgroundChanged();
    nonscroll.BackgroundChanged();
  };
  host.PageBackImageChosen = [this, &core] {
    // What the editors hold reaches the project before the page loads again
    // with its new picture; the Properties tab stays in front.
    btnSaveProjectClick();
    // Only a loaded topic is loaded again. With a popup in the editors the work ends after the
    // save.
    if (core.PopupInEditors || I_V5_CURRENTLY_LOADED_TOPIC_ID <= 0) return;
    const int id = I_V5_CURRENTLY_LOADED_TOPIC_ID;
    core.ForgetLoadedPage();
    core.LoadTopicById(id);
  };
  host.HeadingEditableChanged = [this](bool editable) {
    // What the editors hold reaches the project before the page loads again.
    btnSaveProjectClick();
    if (I_V5_CURRENTLY_LOADED_TOPIC_ID > 0) ShowHeadingAsEditable(I_V5_CURRENTLY_LOADED_TOPIC_ID, editable);
  };
  // A second instance asked for one page of its project (Edit the Original).
  if (!Hooks.OpenRequestedPage) {
    // Set only if no other part of the window has filled the hook. A request for neither a topic
    // nor a popup is ignored.
    Hooks.OpenRequestedPage = [this](const TInstanceArguments& args) {
      const bool popup = args.kind == TInstanceArguments::Kind::Popup;
      if (popup || args.kind == TInstanceArguments::Kind::Topic) ReloadPagesAfterOtherProjects(popup, false, args.id);
    };
  }

  // The host is moved away here and must not be used below. The callbacks above name frmMainProps
  // before it exists, which works because they read the member when they are called, not when they
  // are made.
  frmMainProps = new TfrmMainProps(*dm, std::move(host), this);
  frmMainProps->hide();
  // These are copies of the panel's widget pointers, so they can be taken only after the panel has
  // been constructed.
  PagePropertyPanels.pnlHTProps = frmMainProps->pnlHTProps;
  PagePropertyPanels.pnlGeneral = frmMainProps->pnlGeneral;
  PagePropertyPanels.pnlGeneralParent = frmMainProps->pnlGeneralParent;
  PagePropertyPanels.btnPPTitle = frmMainProps->btnPPTitle;
  PagePropertyPanels.pnlHtmlHelp = frmMainProps->pnlHtmlHelp;
  PagePropertyPanels.pnlHtmlHelpParent = frmMainProps->pnlHtmlHelpParent;
  PagePropertyPanels.pnlWinHelp = frmMainProps->pnlWinHelp;
  PagePropertyPanels.pnlWinHelpParent = frmMainProps->pnlWinHelpParent;

  // The page core fills the panel as pages load.
  TPageWindow& window = PageEditors->Window;
  window.LoadTopicProperties = [this](const TTopicPanelValues& values) { frmMainProps->LoadTopicProperties(values); };
  window.EnableOutputPageProperties = [this](bool enabled) { frmMainProps->EnableOutputPageProperties(enabled); };
  window.ShowHeadingIsEditable = [this](bool visible) { frmMainProps->ShowHeadingIsEditable(visible); };
  window.EnableKeywordButtons = [this](bool enabled) { frmMainProps->EnableKeywordButtons(enabled); };
  // Popups load through the popups list: the panel follows them.
  const auto loadPopup = Navigation->Pages.LoadPopupBody;
  // The earlier handler is kept and runs first, since PopupInEditors and the read-only state
  // tested below describe the page only after the load.
  Navigation->Pages.LoadPopupBody = [this, loadPopup, &core](TVNode* node) {
    if (loadPopup) loadPopup(node);
    // When the editors do not hold a popup after the load, the panel goes on showing what it did.
    if (!core.PopupInEditors) return;
    frmMainProps->LoadPopupProperties();
    frmMainProps->EnableOutputPageProperties(!core.IsReadOnly());
  };
  const auto refreshWindows = dm->Hooks.RefreshPageWindowLists;
  // The earlier hook is kept and called first; replacing it outright would cut off whoever set it.
  // The two hooks below are chained in the same way.
  dm->Hooks.RefreshPageWindowLists = [this, refreshWindows](const QStringList& names) {
    if (refreshWindows) refreshWindows(names);
    frmMainProps->RefreshPageWindowLists(names);
  };
  const auto loadTrees = dm->Hooks.LoadTrees;
  dm->Hooks.LoadTrees = [this, loadTrees](bool newDatabase) {
    if (loadTrees) loadTrees(newDatabase);
    frmMainProps->LoadVConditionsTree();
  };
  const auto reload = Hooks.ReLoadOtherFormsInternationalStrings;
  Hooks.ReLoadOtherFormsInternationalStrings = [this, reload] {
    if (reload) reload();
    frmMainProps->LoadInternationalStrings();
  };
  connect(Action(QStringLiteral("mnuResetHelpIDs")), &QAction::triggered, this, &TfrmMain::mnuResetHelpIDsClick);

  // Edit > Restore to an earlier point: the viewer shows the points beside the page.
  window.ChooseRestorePoint = [this, &core](const QString& folder, const QStringList& points) {
    TRestorePointViewer viewer;
    viewer.Folder = folder;
    viewer.Points = points;
    viewer.Popup = core.PopupInEditors;
    if (core.PopupInEditors) {
      // Locate moves dsP to the popup in the editors, as its current row may be another one. If it
      // is not found the title stays empty and the viewer opens all the same.
      if (dm->dsP->Active() && dm->dsP->Locate(QStringLiteral("ID"), I_CURRENT_POPUP_ID))
        viewer.Title = dm->dsP->FieldByName(QStringLiteral("Title")).AsString();
    } else if (dm->qT && dm->qT->Active() && !dm->qT->IsEmpty()) {
      viewer.Title = dm->qT->FieldByName(QStringLiteral("Title")).AsString();
    }
    viewer.CurrentNonscroll = &PageEditors->rvNonscroll;
    viewer.CurrentScroll = &PageEditors->rvScroll;
    // Markers and pictures as a load rebuilds them, without listing a
    // previewed point's pictures as the page's own.
    viewer.AfterLoad = [&core](rv::TCustomRichView& editor) {
      const QStringList pageImages = core.PageImageFiles;
      core.AfterDocumentLoad(editor);
      core.PageImageFiles = pageImages;
    };
    return ChooseRestorePoint(std::move(viewer), this);
  };
  // Tools > Status Images.
  Navigation->StatusImages->ShowStatusImagesDialog = [this] {
    // Tested at each call, not when the hook is set, because a project may be closed or a run be
    // under way by then.
    if (Busy || !dm->db->Connected()) return;
    TStatusImagesHost statusHost;
    statusHost.GetResponse = Project->Hooks.GetResponse;
    statusHost.BackupProjectNow = [this](const QString& note) { return Project->BackupProjectNow(note); };
    statusHost.ReloadTrees = [this] {
      TVTreeModel& contents = Navigation->Contents->vtC->Model();
      // Loads the first contents page after the trees; an empty contents tree gives id 0.
      ReloadPagesAfterOtherProjects(false, false, contents.GetFirst() ? contents.GetFirst()->Data.TableID : 0);
    };
    statusHost.LoadStatusImages = [this] { Navigation->StatusImages->LoadStatusImages(); };
    // The address of the flag, not its value, so the dialog works on the data module's own
    // setting.
    statusHost.StatusImagesEnabled = &dm->mw.BO_STATUS_IMAGES_SHOWN;
    statusHost.StartFolder = plIni.DirStatusImages;
    // The page is saved before the dialog opens. If the save does not succeed, the dialog is not
    // shown and the editors keep their text.
    if (!PageEditors->Core->SaveCurrentPage(false)) return;
    ShowStatusImagesDialog(*dm, std::move(statusHost), this);
  };
  connect(Action(QStringLiteral("mnuStatusImages")), &QAction::triggered, this,
          [this] { Navigation->StatusImages->mnuStatusImagesClick(); });
  connect(Action(QStringLiteral("mnuRestoretoanearlierPoint")), &QAction::triggered, this, [this, &core] {
    if (!Busy) core.mnuPopRestoretoanearlierPointClick();
  });
}

// Saves the page, asks for the new starting numbers, then rereads the open datasets and reloads
// the trees. A failed save or any answer but OK ends it before the rereading.
void TfrmMain::mnuResetHelpIDsClick() {
  if (Busy || !PageEditors || !dm->db->Connected()) return;
  try {
    if (!PageEditors->Core->SaveCurrentPage(false)) return;
    // The dialog gets a function, not a list: it yields the topic ids in the order of the contents
    // tree at the time it is called.
    TfrmResetHelpIDs dialog(*dm->db, [this] {
      QList<int> order;
      TVTreeModel& tree = Navigation->Contents->vtC->Model();
      for (TVNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) order.append(node->Data.TableID);
      return order;
    }, this);
    // The next free numbers may have moved on since the row was read, so it is refreshed before
    // they are offered.
    dm->ds->Refresh();
    dialog.fldTID->setText(dm->ds->FieldByName(QStringLiteral("NextHelpID")).AsString());
    dialog.fldPID->setText(dm->ds->FieldByName(QStringLiteral("NextPopupHelpID")).AsString());
    if (ExecModal(dialog, QStringLiteral("TfrmResetHelpIDs")) != mrOk) return;
    // The casts give the differing dataset types one common type for the list. Datasets that are
    // missing or closed are skipped, so none is opened as a side effect.
    for (zdb::TDataSet* rows : {static_cast<zdb::TDataSet*>(dm->ds), static_cast<zdb::TDataSet*>(dm->dsT),
                                static_cast<zdb::TDataSet*>(dm->dsP), static_cast<zdb::TDataSet*>(dm->qT)}) {
      if (rows && rows->Active()) rows->Requery();
    }
    // The trees show the new numbers; the first contents page is loaded.
    TVTreeModel& contents = Navigation->Contents->vtC->Model();
    const int first = contents.GetFirst() ? contents.GetFirst()->Data.TableID : 0;
    ReloadPagesAfterOtherProjects(false, false, first);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuResetHelpIDsClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Opens the conditions dialog on a saved page and lets the panel do its commands that touch many
// pages. The steps after the dialog run however it was closed, as its result is not asked for.
void TfrmMain::ShowConditionsManager() {
  if (Busy || !PageEditors || !frmMainProps || !dm->db->Connected()) return;
  try {
    if (!PageEditors->Core->SaveCurrentPage(false)) return;
    TConditionsDialogHost host;
    host.GetResponse = Project->Hooks.GetResponse;
    host.RefreshAllPages = [this] { frmMainProps->btnRefreshClick(); };
    host.AddToAll = [this](const QString& name) { frmMainProps->AddToAll(name); };
    host.RemoveFromAll = [this](const QString& name) { frmMainProps->RemoveFromAll(name); };
    ShowConditionsDialog(*dm->db, std::move(host), this);
    // The dialog works on the connection itself, so the open dataset is read again before the
    // conditions tree and the markers are rebuilt.
    if (dm->dsConditions && dm->dsConditions->Active()) dm->dsConditions->Requery();
    frmMainProps->LoadVConditionsTree();
    // A switched condition changed which pages are excluded: the rows, the
    // trees' red titles and the page's Conditions tab follow.
    frmMainProps->AfterManyPages();
    // The markers show the names, colours and pictures as they now stand;
    // the page stays loaded, so its undo history survives the dialog.
    PageEditors->Core->RebuildConditionMarkers();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuConditionsClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Returns the id of the chosen condition, or 0 when there is no connection or nothing was chosen,
// so a caller must take 0 as "insert nothing".
int TfrmMain::ChooseConditionForMarker() {
  if (!dm->db->Connected()) return 0;
  const std::optional<int> id = ChooseConditionToInsert(*dm->db, this);
  // Also makes the chosen condition the dataset's current row; without a choice the row stays
  // where it was.
  if (id && dm->dsConditions && dm->dsConditions->Active()) dm->dsConditions->Locate(QStringLiteral("ID"), *id);
  return id.value_or(0);
}

}  // namespace zeruzi
