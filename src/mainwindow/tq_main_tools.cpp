// tq_main_tools.cpp
//
// The main window's part of the project tools on pages: the Find, Replace and
// Find Next commands with the shared find dialog, the Delete Multiple Pages
// panel, the word count and the images report. The dialogs are in
// pagetools/ui and the work behind them in pagetools; what lives here is
// choosing the editors and tree they act on, walking pages through the page
// core with progress and Cancel, and putting the window back afterwards.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pages/page_editor_core.h"
#include "pagetools/page_search.h"
#include "pagetools/tag_replace.h"
#include "pagetools/ui/tq_delete_all.h"
#include "pagetools/ui/tq_find.h"
#include "pagetools/ui/tq_report_images.h"
#include "pagetools/ui/tq_word_count.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "translation/views/ui/tq_tr_doc_pair.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void TfrmMain::ConnectPageTools() {
  frmFind = new TfrmFind(this);
  frmDeleteAll = new TfrmDeleteAll(this);
  const std::pair<const char*, void (TfrmMain::*)()> commands[] = {
      {"mnuEditFind", &TfrmMain::btnRvFindClick},
      {"mnuEditReplace", &TfrmMain::btnReplaceClick},
      {"mnuEditFindNext", &TfrmMain::btnFindNextClick},
      {"mnuDeleteMultiplePages", &TfrmMain::mnuDeleteMultiplePagesClick},
      {"mnuWordCount", &TfrmMain::mnuWordCountClick},
      {"mnuImagesReport", &TfrmMain::mnuImagesReportClick},
  };
  for (const auto& [name, command] : commands)
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, [this, command] { (this->*command)(); });
  // The shared forms follow a change of the UI language.
  const auto previous = Hooks.ReLoadOtherFormsInternationalStrings;
  Hooks.ReLoadOtherFormsInternationalStrings = [this, previous] {
    if (previous) previous();
    if (frmFind) frmFind->LoadInternationalStrings();
    if (frmDeleteAll) frmDeleteAll->LoadInternationalStrings();
  };
}

TVTree* TfrmMain::FindTree() const {
  if (!Navigation || pcMain->currentWidget() != tsContentsTopics) return nullptr;
  if (pcLeft->currentWidget() != tsC) return Navigation->Popups->vtP;
  return pcTopics->currentWidget() == tsHT ? Navigation->Contents->vtC : Navigation->Navigation->vtNav;
}

bool TfrmMain::GoToToolPage(bool popup, int id) {
  if (!Navigation) return false;
  pcMain->setCurrentWidget(tsContentsTopics);
  pcLeft->setCurrentWidget(popup ? tsP : tsC);
  return FocusToolTreePage(popup ? *Navigation->Popups->vtP : *FindTreeOrContents(), id);
}

bool TfrmMain::FocusToolTreePage(TVTree& tree, int id) {
  TVNode* node = FindNodeWithID(tree.Model(), id);
  if (!node) return false;
  // As a click: the tree saves the page being left and loads this one.
  tree.SetFocusedNode(node, -1, true);
  tree.ScrollIntoView(node, false);
  QCoreApplication::processEvents();
  return true;
}

void TfrmMain::PrepareFindHost(TVTree& tree, bool popups, rv::TCustomRichViewEdit& body, rv::TCustomRichViewEdit& region,
                               rv::TRichViewEditWidget* bodyView, rv::TRichViewEditWidget* regionView) {
  TFindHost& host = frmFind->Host;
  host = TFindHost();
  host.Body = &body;
  host.Region = &region;
  host.Popups = popups;
  TVTree* walked = &tree;
  host.PageOrder = [walked] { return PageIdsOf(*walked); };
  host.FocusedPage = [walked] { return walked->FocusedNode() ? walked->FocusedNode()->Data.TableID : 0; };
  host.SaveAll = [this] { btnSaveProjectClick(); };
  host.GoToPage = [this, walked](int id) {
    btnSaveProjectClick();
    FocusToolTreePage(*walked, id);
  };
  host.ShowHit = [bodyView, regionView](bool inRegion) {
    rv::TRichViewEditWidget* view = inRegion ? regionView : bodyView;
    if (view) view->SyncCaretFromModel();
  };
  // No PDF page is laid out here, so tables keep their stored widths.
  host.ReplaceWithinTags = [](rv::TCustomRVData& page, const QString& find, const QString& with) {
    return ReplaceWithinTags(page, find, with, 0).LinesChanged;
  };
}

TVTree* TfrmMain::FindTreeOrContents() const {
  if (pcTopics->currentWidget() == tsNav) return Navigation->Navigation->vtNav;
  return Navigation->Contents->vtC;
}

void TfrmMain::ReloadFocusedToolPage(TVTree& tree, bool popups) {
  // The page core loaded other pages during the walk: the tree's page comes back.
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  I_CURRENT_POPUP_ID = -1;
  TVNode* node = tree.FocusedNode();
  if (!node) node = tree.Model().GetFirst();
  if (!node) return;
  if (popups)
    Navigation->Popups->vtPFocusChanged(node, 0);
  else if (&tree == Navigation->Navigation->vtNav)
    Navigation->Navigation->vtNavFocusChanged(node, 0);
  else
    Navigation->Contents->vtCFocusChanged(node, 0);
}

TReplaceAllResult TfrmMain::RunToolOverPages(TVTree& tree, bool popups, const QList<int>& ids,
                                             const std::function<bool(int)>& wanted,
                                             const std::function<int(const TPageWindow&, bool)>& work,
                                             const QString& title) {
  TReplaceAllResult result;
  if (!PageEditors || !dm) return result;
  btnSaveProjectClick();
  TfrmProgress progress(this);
  progress.SetTitle(title);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.CancelRequested = false;
  progress.show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    result = RunOverPages(*PageEditors->Core, *dm->db, popups, ids, wanted, work, [&](int done, int total) {
      progress.labStatus->setText(QStringLiteral("%1 / %2").arg(done + 1).arg(total));
      QApplication::processEvents();
      return !progress.CancelRequested;
    });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RunToolOverPages exception: ") + What(e));
  }
  QApplication::restoreOverrideCursor();
  progress.hide();
  ReloadFocusedToolPage(tree, popups);
  return result;
}

void TfrmMain::ShowFind(bool replace) {
  if (Busy || !frmFind || !PageEditors || !dm) return;
  if (pcMain->currentWidget() == tsTranslations) return ShowTranslationFind(replace);
  TVTree* tree = FindTree();
  if (!tree) return;
  const bool popups = tree == Navigation->Popups->vtP;
  PrepareFindHost(*tree, popups, PageEditors->rvScroll, PageEditors->rvNonscroll, PageEditors->rvScrollView,
                  PageEditors->rvNonscrollView);
  TFindHost& host = frmFind->Host;
  host.Db = dm->db;
  host.RegionVisible = [this] { return pnlPopupContainer->isVisible() && !PageEditors->Core->PopupInEditors; };
  host.RunOverPages = [this, tree, popups](const QList<int>& ids, const std::function<bool(int)>& wanted,
                                           const TPageWork& work) {
    return RunToolOverPages(*tree, popups, ids, wanted, work, GetUIText(QStringLiteral("IDS_FIND2")));
  };
  host.ShowFoundPage = [this](bool popup, int id) { return GoToToolPage(popup, id); };
  host.MarkPageModified = [this] { PageEditors->Core->rvScrollChange(); };
  frmFind->ShowFor(replace);
}

void TfrmMain::btnRvFindClick() {
  try {
    ShowFind(false);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnRvFindClick exception: ") + What(e));
  }
}

void TfrmMain::btnReplaceClick() {
  try {
    ShowFind(true);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnReplaceClick exception: ") + What(e));
  }
}

// Repeats the last search of the find dialog from the caret; with nothing
// searched yet it opens the dialog.
void TfrmMain::btnFindNextClick() {
  try {
    if (Busy || !frmFind) return;
    // On the strings tab the strings search goes on; a dialog left in that
    // search elsewhere is shown again for the pages in front.
    const bool strings = PrepareStringsFind(frmFind->Host);
    // A search made on another tab's editors starts again on the Documentation tab's pane.
    TTrDocPair* pane = DocumentationPane();
    const bool otherEditors = pane && frmFind->Host.Body != &pane->rvTr;
    if (strings != frmFind->Host.Strings || (frmFind->pc->indexOf(frmFind->tsStrings) >= 0) != strings ||
        otherEditors || (strings ? frmFind->fldFindStringField : frmFind->fldFind)->text().isEmpty()) {
      ShowFind(false);
      return;
    }
    frmFind->CancelRequested = false;
    if (strings) return frmFind->btnFindNextStringClick();
    frmFind->CancelRequested = false;
    frmFind->btnFindNextClick();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnFindNextClick exception: ") + What(e));
  }
}

void TfrmMain::mnuDeleteMultiplePagesClick() {
  try {
    if (Busy || !frmDeleteAll || !Navigation || !dm || pcMain->currentWidget() != tsContentsTopics) return;
    if (pcLeft->currentWidget() == tsC) pcTopics->setCurrentWidget(tsHT);
    TDeleteAllHost& host = frmDeleteAll->Host;
    host.Db = dm->db;
    host.FrontTree = [this] { return pcLeft->currentWidget() == tsC ? Navigation->Contents->vtC : Navigation->Popups->vtP; };
    host.PopupsInFront = [this] { return pcLeft->currentWidget() != tsC; };
    host.ShowCheckBoxes = [this](bool on) {
      for (TVTree* tree : {Navigation->Contents->vtC, Navigation->Popups->vtP}) {
        if (!on)
          for (TVNode* n = tree->Model().GetFirst(); n; n = tree->Model().GetNext(n))
            tree->Model().SetCheckState(n, TCheckState::Unchecked);
        tree->SetCheckSupport(on);
      }
    };
    host.SaveAll = [this] { btnSaveProjectClick(); };
    host.LockedByOther = [this](int id) { return PageHeldByAnotherAuthor(id); };
    host.AfterDelete = [this](const TDeletePagesResult& result, bool popups, int showId) {
      for (const int id : result.Deleted) dm->MultiUserClearModifyRequest(!popups, id);
      // The editors may hold a deleted page: nothing of it may be saved.
      PageEditors->Core->BO_RV_MODIFIED = false;
      PageEditors->rvScroll.Clear();
      PageEditors->rvNonscroll.Clear();
      PageEditors->rvScroll.Format();
      PageEditors->rvNonscroll.Format();
      ReloadPagesAfterOtherProjects(popups, true, showId);
    };
    frmDeleteAll->Open();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuDeleteMultiplePagesClick exception: ") + What(e));
  }
}

bool TfrmMain::PageHeldByAnotherAuthor(int id) {
  // Only topics are locked page by page; a page this author may not edit is not deleted either.
  if (pcLeft->currentWidget() != tsC) return false;
  const bool ours = dm->MultiUserCanWeEditThisPage(true, id);
  // Asking claims the page: the claim is given back at once, so a deletion
  // that is rolled back leaves no page locked by this author.
  if (ours && id != I_V5_CURRENTLY_LOADED_TOPIC_ID) dm->MultiUserClearModifyRequest(true, id);
  return !ours;
}

void TfrmMain::mnuWordCountClick() {
  try {
    if (Busy || !dm || dm->ProjectFile().isEmpty()) return;
    TfrmWordCount form(*dm, this);
    form.SaveAll = [this] { btnSaveProjectClick(); };
    // The report on screen in the program's own preview, printed or saved from there.
    form.OpenDocument = [this](const QString& path) { PreviewReport(path); };
    form.LoadStoredFigures();
    form.CountIfNeverCounted();
    ExecModal(form, QStringLiteral("TfrmWordCount"));
    // The stored figures reach the project file with the next save.
    btnSaveProjectClick();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuWordCountClick exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* EXCEPT mnuWordCountClick: ") + What(e));
  }
}

void TfrmMain::mnuImagesReportClick() {
  try {
    if (Busy || !dm || dm->ProjectFile().isEmpty() || !Navigation) return;
    btnSaveProjectClick();
    TImagesReportHost host;
    host.Db = dm->db;
    host.ImagesFolder = plIni.DirSharedImages;
    host.GoToPage = [this](bool topic, int id) { GoToToolPage(!topic, id); };
    host.RebuildImagesTable = [this] {
      pcMain->setCurrentWidget(tsContentsTopics);
      // The walk loads topics and popups alike: afterwards only the page the
      // author was on comes back, so the editors show what the tree selects.
      const bool onPopups = pcLeft->currentWidget() != tsC;
      TVTree& authorsTree = onPopups ? *Navigation->Popups->vtP : *FindTreeOrContents();
      btnSaveProjectClick();
      TfrmProgress progress(this);
      progress.SetTitle(QStringLiteral("Images Report"));
      progress.setWindowModality(Qt::ApplicationModal);
      progress.show();
      // Every page is loaded, read-only ones too: its images are listed as it shows them.
      for (const bool popups : {false, true}) {
        TVTree& tree = popups ? *Navigation->Popups->vtP : *Navigation->Contents->vtC;
        const QList<int> ids = PageIdsOf(tree);
        for (int i = 0; i < ids.size() && !progress.CancelRequested; ++i) {
          progress.labStatus->setText(QStringLiteral("%1 / %2").arg(i + 1).arg(ids.size()));
          QApplication::processEvents();
          if (popups) {
            PageEditors->Core->LoadPopup(TPageNode{ids[i], QString(), false});
          } else {
            PageEditors->Core->LoadTopicById(ids[i]);
          }
          PageEditors->Core->UpdateImagesTable((popups ? QStringLiteral("P") : QStringLiteral("T")) +
                                               QString::number(ids[i]));
        }
      }
      ReloadFocusedToolPage(authorsTree, onPopups);
    };
    TfrmReportImages form(host, this);
    ExecModal(form, QStringLiteral("TfrmReportImages"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImagesReportClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
