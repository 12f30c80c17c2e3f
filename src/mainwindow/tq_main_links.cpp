// tq_main_links.cpp
//
// The link commands of the main window: Insert > Link (F4; also edits the
// link at the caret), Edit > Delete Link, and link integrity when a page is
// deleted; following links with Ctrl+click or Ctrl+double-click, the link's
// target in the status bar while the mouse rests on it, and the history of
// the pages left by following links (the toolbar's Back button and its menu).
// The handlers pick the editor and the page, refuse a read-only page, and
// hand the work to the editing rules with the real link dialog.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "editing/anchors.h"
#include "editing/delete_all_links.h"
#include "editing/link_commands.h"
#include "editing/link_export.h"
#include "editing/page_image_export.h"
#include "editing/link_navigation.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pagetools/tool_queries.h"
#include "translation/workspace/tr_page_core.h"
#include "editing/ui/link_actions.h"
#include "editing/link_rows.h"
#include "editing/ui/tq_Bookmarks.h"
#include "editing/ui/tq_EditAnchor.h"
#include "editing/ui/tq_EditLink.h"
#include "import/tq_dm2.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/tq_main_road.h"
#include "store/tq_project.h"
#include "pageprops/ui/tq_page_element_dialogs.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/actions/rvtableactions.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Walks the tree in model order and copies each node into a flat list, where the node level keeps
// the hierarchy. The link dialogs work on this copy, so the result does not follow later changes
// in the tree. A null tree gives an empty list.
QList<TLinkPageEntry> PagesOf(TVTree* tree) {
  QList<TLinkPageEntry> pages;
  if (!tree) return pages;
  TVTreeModel& model = tree->Model();
  for (TVNode* node = model.GetFirst(); node; node = model.GetNext(node)) {
    const TDBVTData& d = node->Data;
    pages.append({d.TableID, model.GetNodeLevel(node), d.Title, QString::fromUtf8(d.ContextString),
                  QString::fromUtf8(d.HelpID), d.PageKind});
  }
  return pages;
}

// Puts the caret at the first anchor (table cells included) whose name, its
// hint up to the first " [", is name.
bool GoToAnchor(rv::TCustomRichViewEdit& editor, const QString& name) {
  bool found = false;
  // The callback returns true to go on to the next item and false to stop, so with two anchors of
  // the same name the first one met wins. The class name is checked before the hint is parsed,
  // because other controls can sit in the text as well.
  editor.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    const rv::TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() != rv::TRVItemKind::Control) return true;
    const auto* control = static_cast<const rv::TRVControlItemInfo*>(item);
    if (!control->Control || control->Control->ClassName() != QLatin1String("TRzToolButton")) return true;
    if (ParseAnchorText(control->Control->Hint).Name != name) return true;
    // The position is built from the d that holds the item, not from the editor's top-level data,
    // so an anchor inside a table cell gets the caret in that cell.
    editor.SetCaretPosition({d, i, 0}, {d, i, 0});
    found = true;
    return false;
  });
  return found;
}

// The range test comes first and short-circuits, so a negative or too large styleNo gives false
// instead of reading outside TextStyles.
bool IsLinkStyle(rv::TCustomRichViewEdit& editor, int styleNo) {
  return styleNo >= 0 && styleNo < editor.Style()->TextStyles.size() && editor.Style()->TextStyles[styleNo].Jump;
}

}  // namespace

// Gives the link rows of a referenced page, looked up by the project it comes from. For an
// ordinary page, or when the data set is not active, the result is null; callers pass that
// straight on to the link functions. The data set is not handed over, so callers must not delete
// it.
zdb::TDataSet* TfrmMain::CurrentPageLinks() const {
  if (!PageEditors || !PageEditors->Core || !PageEditors->Core->ReferencedPage || !OwnedDm2) return nullptr;
  zdb::TDataSet* links = OwnedDm2->GetReferencedLinksDataSet(PageEditors->Core->ReferencedProjectID);
  return links && links->Active() ? links : nullptr;
}

// Hooks one editor view up to the link functions. ConnectLinkCommands calls it for the body and
// again for the non-scrolling part, so each handler works from its sender or the captured view and
// not from a fixed editor.
void TfrmMain::ConnectLinkEvents(rv::TRichViewEditWidget* view) {
  if (!view) return;
  view->CtrlJumps = true;
  rv::TCustomRichViewEdit& editor = view->Editor();
  // A page written from the editor as HTML or RTF: link addresses and anchors.
  editor.OnURLNeeded = [this](rv::TCustomRichView* sender, int id, QString& url) {
    try {
      // With no data module there is nothing to look the page up in, and the raw tag is written as
      // the address.
      url = dm ? LinkAddressForHtml(*dm, sender->GetJumpTag(id), CurrentPageContextString(), plIni.DefaultHtmlExtension)
               : sender->GetJumpTag(id);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvScrollURLNeeded exception: ") + What(e));
    }
  };
  editor.OnSaveComponentToFile = [this](rv::TCustomRichView*, const QString& path, rv::TRVControl* control,
                                        rv::TRVSaveFormat format, QString& out) {
    // Anchors put something into the file only for RTF. For any other control or format this
    // handler leaves out as it came.
    if (format == rv::rvsfRTF && control && control->ClassName() == QLatin1String("TRzToolButton"))
      out = AnchorRtf(CurrentPageContextString(), control->Hint);
    // A page saved as HTML or RTF keeps its pictures.
    if (auto* image = dynamic_cast<TtqHotImage*>(control)) {
      if (format == rv::rvsfRTF) {
        out = PageImageRtf(*image, plIni.DirSharedImages);
      } else if (format == rv::rvsfHTML && !path.isEmpty()) {
        // A picture in HTML needs the path of the saved file, so nothing is produced when path is
        // empty. An empty result counts as a failure and is logged, and the page is saved without
        // that picture.
        QString error;
        out = PageImageHtml(*image, plIni.DirSharedImages, path, &error);
        if (out.isEmpty()) MainLog().LogError(QStringLiteral("Picture left out of the saved page: ") + error);
      }
    }
  };
  editor.OnJump = [this](rv::TCustomRichView* sender, int id) {
    try {
      // Passing false means that a popup opened this way leaves no entry in the history. Topics
      // are recorded whichever way they are followed.
      FollowLink(sender->GetJumpTag(id), false);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvScrollJump exception: ") + What(e));
    }
  };
  // The editor's own hint says where the link under the pointer leads.
  view->OnLinkHint = [this, view](int id) {
    try {
      return dm ? LinkEditorHint(*dm, view->Editor().GetJumpTag(id), CurrentPageLinks()) : QString();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvScrollMouseMove exception: ") + What(e));
      return QString();
    }
  };
  editor.OnRVMouseMove = [this](rv::TCustomRichView* sender, int id) {
    try {
      if (!dm) return;
      // A negative id means the pointer is on no item, and the empty text clears the target shown
      // before.
      labStatus->setText(id < 0 ? QString() : LinkHoverText(*dm, sender->GetJumpTag(id), CurrentPageLinks()));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvScrollMouseMove exception: ") + What(e));
    }
  };
  editor.OnRVDblClick = [this, view](rv::TCustomRichView*, const QString&, int styleNo) {
    try {
      // The double-click may land in a table cell, which has an editor of its own. Both the style
      // check and the tag below must use that inner editor, since the caret of the outer one does
      // not stand on the link.
      rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&view->Editor());
      if (!inner || !IsLinkStyle(*inner, styleNo)) return;
      // With Ctrl held the link at the caret is followed, and popups are recorded too; without
      // Ctrl the same double-click opens the link for editing.
      if (QApplication::keyboardModifiers() & Qt::ControlModifier) FollowLink(inner->GetCurrentTag(), true);
      else mnuInsertLinkClick();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvScrollRVDblClick exception: ") + What(e));
    }
  };
}

// Meant to run once, after the page editors, the structure commands and the data module have been
// made: each part whose object is still null is skipped and not caught up later. A second call
// would connect every command twice, add another Back bar and wrap the hooks again.
void TfrmMain::ConnectLinkCommands() {
  auto connectItem = [this](const char* name, void (TfrmMain::*handler)()) {
    QAction* action = Action(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    // F4 and the other keys reach the window whichever of its widgets has the focus.
    if (!actions().contains(action)) addAction(action);
  };
  connectItem("mnuInsertLink", &TfrmMain::mnuInsertLinkClick);
  connectItem("mnuDeleteLink", &TfrmMain::mnuEditUnlinkClick);
  connectItem("mnuInsertAnchor", &TfrmMain::mnuInsertBookmarkClick);
  ConnectLinkTools();
  if (Structure && Structure->Commands && dm) {
    Tdm* data = dm;
    Structure->Commands->Hooks.DeleteAllLinks = [data](const QString& contextString) {
      // The callback lets Qt handle waiting events whenever DeleteAllLinks calls it, so the window
      // can repaint in between. User input can arrive at those moments too.
      return DeleteAllLinks(*data, contextString, [] { QCoreApplication::processEvents(); });
    };
  }
  if (PageEditors) {
    ConnectLinkEvents(PageEditors->rvScrollView);
    ConnectLinkEvents(PageEditors->rvNonscrollView);
    BuildEditorMenu();
    // Anchors read with a page open Edit Anchor when clicked.
    const auto attach = PageEditors->Window.AttachControlEvents;
    PageEditors->Window.AttachControlEvents = [this, attach](rv::TRVControl& control) {
      if (attach) attach(control);
      if (control.ClassName() == QLatin1String("TRzToolButton"))
        control.OnClick = [this](rv::TRVControl* anchor) { btnBookmarkTemplateDblClick(anchor); };
    };
  }

  // The history: Back goes to the page last left; its menu lists the twenty newest.
  NavigationHistory = std::make_shared<TNavigationHistory>();
  popLinkNavBack = new QMenu(this);
  popLinkNavBack->setObjectName(QStringLiteral("popLinkNavBack"));
  // All entries are made up front and hidden. The captured i is the position in the history, so
  // the connections never change; ShowNavigationHistory only rewrites captions and visibility.
  for (int i = 0; i < TNavigationHistory::kEntries; ++i) {
    QAction* entry = popLinkNavBack->addAction(QString());
    entry->setObjectName(QStringLiteral("mnuPopNavBack") + QString::number(i));
    entry->setVisible(false);
    connect(entry, &QAction::triggered, this, [this, i] { mnuPopNavBack0Click(i); });
  }
  {
    // A bar of its own beside the main toolbar, which shows only the menus' commands.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barLinkNavigation"));
    bar->setWindowTitle(GetUITextOrDefault(QStringLiteral("IDS_BACK"), QStringLiteral("Back")));
    addToolBar(Qt::TopToolBarArea, bar);
    auto* back = new QAction(GetUITextOrDefault(QStringLiteral("IDS_BACK"), QStringLiteral("Back")), this);
    back->setObjectName(QStringLiteral("btnNavBack"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setToolTip(QStringLiteral("Back to the page left by following a link"));
    back->setMenu(popLinkNavBack);
    // The history starts out empty. ShowNavigationHistory finds this action by its object name and
    // enables it once there is an entry.
    back->setEnabled(false);
    // Entry 0 is the page last left, so the button does the same as the first line of its menu.
    connect(back, &QAction::triggered, this, [this] { mnuPopNavBack0Click(0); });
    bar->addAction(back);
  }
  if (dm) {
    // The hook set before is kept and runs first; the history is cleared after it. Assigning
    // without this copy would drop the earlier handler.
    const auto reset = dm->Hooks.ResetNavigation;
    dm->Hooks.ResetNavigation = [this, reset] {
      if (reset) reset();
      ResetNavigationHistory();
    };
  }
}

// Brings the Back menu and button in line with the history, and has to be called after every
// change to it. With three entries, actions 0 to 2 take their titles and the remaining ones are
// blanked and hidden, so no caption of an older history stays behind.
void TfrmMain::ShowNavigationHistory() {
  if (!popLinkNavBack || !NavigationHistory) return;
  const QList<TNavigationHistory::TEntry>& entries = NavigationHistory->Entries();
  const QList<QAction*> items = popLinkNavBack->actions();
  for (int i = 0; i < items.size(); ++i) {
    const QString caption = i < entries.size() ? entries[i].Title : QString();
    items[i]->setText(caption);
    items[i]->setData(i < entries.size() ? entries[i].PageId : 0);
    // An entry whose title is empty is hidden as well, since it would show as a blank line. The
    // others keep their positions, so each action still opens the entry of its own index.
    items[i]->setVisible(!caption.isEmpty());
  }
  if (auto* back = findChild<QAction*>(QStringLiteral("btnNavBack"))) back->setEnabled(!entries.isEmpty());
}

void TfrmMain::ResetNavigationHistory() {
  try {
    if (NavigationHistory) NavigationHistory->Clear();
    ShowNavigationHistory();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ResetNavigationHistory exception: ") + What(e));
  }
}

// Records the page being left, taken from the focused node of the tree on the left. It must run
// before FollowLink switches tabs or moves the focus; afterwards it would record the destination
// instead. Without a focused node nothing is recorded.
void TfrmMain::LiveLinkTo() {
  try {
    if (!Navigation || !NavigationHistory) return;
    TVTree* tree = nullptr;
    bool popup = false;
    if (pcLeft->currentWidget() == tsP) {
      tree = Navigation->Popups ? Navigation->Popups->vtP : nullptr;
      // Any left tab other than the popups counts as the contents tree.
      popup = true;
    } else if (Navigation->Contents) {
      tree = Navigation->Contents->vtC;
    }
    TVNode* node = tree ? tree->FocusedNode() : nullptr;
    if (!node) return;
    // The image number also tells the kind of page: mnuPopNavBack0Click takes 53 and above for a
    // popup. Topics get 2 or 9, and a new topic image has to stay below 53 or Back would stop
    // opening those pages.
    const int image = popup ? 53 : (node->Data.PageKind == 0 ? 2 : 9);
    NavigationHistory->Record({node->Data.Title, image, node->Data.TableID});
    ShowNavigationHistory();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LiveLinkTo exception: ") + What(e));
  }
}

// Resolves the tag to a topic, a popup or an outside address and goes there. With recordPopup
// false, following a link to a popup is kept out of the history. Exceptions are logged here and do
// not reach the caller.
void TfrmMain::FollowLink(const QString& tag, bool recordPopup) {
  try {
    if (!dm || !Navigation) return;
    // On a referenced page the link rows come from CurrentPageLinks, because its links belong to
    // another project; otherwise that argument is null.
    const TLinkDestination to = ResolveLink(*dm, tag, CurrentPageLinks());
    switch (to.Kind) {
      case TLinkDestination::Topic: {
        MainLog().LogMessage(QStringLiteral("Ctrl+Dbl-click - following link to Topic ID:") + QString::number(to.PageId));
        if (to.PageId == 0 || !Navigation->Contents) return;
        // The page is saved before the focus moves, while the editors still hold it.
        btnSaveProjectClick();
        // Topics and popups have separate current ids, so the number alone is not enough. With
        // popup 12 in the editors and a link to topic 12, the first test makes this false and the
        // topic is opened. From topic 12 to an anchor in topic 12 it is true: no history entry, no
        // tab change, only the caret moves.
        const bool samePage = !PageEditors->Core->PopupInEditors && I_V5_CURRENTLY_LOADED_TOPIC_ID == to.PageId;
        if (!samePage) {
          // Has to come before the tab and focus changes below, as it reads the focused node of
          // the tab now showing.
          LiveLinkTo();
          pcMain->setCurrentWidget(tsContentsTopics);
          pcLeft->setCurrentWidget(tsC);
          pcTopics->setCurrentWidget(tsHT);
          TVTree* vtC = Navigation->Contents->vtC;
          // Focusing the node is what asks for the page to be shown. The anchor search that
          // follows looks at the editors' present content, so it relies on the page being in them
          // by the time this call returns.
          if (TVNode* node = vtC->Model().FindNodeByTableID(to.PageId)) vtC->SetFocusedNode(node, -1, true);
        }
        if (!to.Bookmark.isEmpty() && PageEditors) {
          // The body is searched first, so an anchor name present in both parts leads to the one
          // in the body.
          if (!GoToAnchor(PageEditors->rvScroll, to.Bookmark)) GoToAnchor(PageEditors->rvNonscroll, to.Bookmark);
          PageEditors->rvScrollView->SyncCaretFromModel();
        }
        return;
      }
      case TLinkDestination::Popup: {
        MainLog().LogMessage(QStringLiteral("Ctrl+Dbl-click - following link to Popup ID:") + QString::number(to.PageId));
        if (to.PageId == 0 || !Navigation->Popups) return;
        btnSaveProjectClick();
        // Only the double-click passes true here. As with topics, the page must be recorded before
        // the tabs change.
        if (recordPopup) LiveLinkTo();
        pcMain->setCurrentWidget(tsContentsTopics);
        pcLeft->setCurrentWidget(tsP);
        TVTree* vtP = Navigation->Popups->vtP;
        if (TVNode* node = vtP->Model().FindNodeByTableID(to.PageId)) vtP->SetFocusedNode(node, -1, true);
        return;
      }
      case TLinkDestination::Internet:
        // Web and mail addresses open at once; anything else (a file, a
        // path) only after the author agrees, so page text cannot start programs.
        if (IsDirectlyOpenableUrl(to.Target)) {
          OpenUrlOrSay(to.Target, this);
        } else if (ShowMessageBox(GetUITextOrDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("Warning")),
                                  QStringLiteral("Open %1?").arg(to.Target), MB_YESNO | MB_ICONQUESTION, this) == mrYes) {
          OpenDocumentOrOfferFolder(to.Target, this);
        }
        return;
      default:
        return;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FollowLink exception: ") + What(e));
  }
}

// Opens the history entry at index, where 0 is the newest. Nothing in this method records a page
// or removes an entry, so going back leaves the list as it was.
void TfrmMain::mnuPopNavBack0Click(int index) {
  try {
    if (!NavigationHistory || index < 0 || index >= NavigationHistory->Entries().size() || !Navigation) return;
    // A copy, not a reference: saving and moving the focus run other code, and the entry must stay
    // valid even if the history changes meanwhile.
    const TNavigationHistory::TEntry entry = NavigationHistory->Entries()[index];
    btnSaveProjectClick();
    // The test comes after the save, so choosing a popup entry still saves the current page.
    if (entry.ImageIndex >= 53 || !Navigation->Contents) return;  // popups are listed, not opened
    pcMain->setCurrentWidget(tsContentsTopics);
    pcLeft->setCurrentWidget(tsC);
    pcTopics->setCurrentWidget(tsHT);
    TVTree* vtC = Navigation->Contents->vtC;
    if (TVNode* node = vtC->Model().FindNodeByTableID(entry.PageId)) vtC->SetFocusedNode(node, -1, true);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopNavBack0Click exception: ") + What(e));
  }
}

void TfrmMain::ShowPageReadOnlyMessage() {
  // Being referenced takes precedence: a page that is both referenced and locked gets the
  // referenced message, since un-locking would not make it editable. In every other case the
  // locked text is shown.
  const bool referenced = PageEditors && PageEditors->Core && PageEditors->Core->ReferencedPage;
  ShowMessageBox(GetUITextOrDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("Warning")),
                 referenced ? GetUITextOrDefault(QStringLiteral("IDS_REFERENCED_MSG"),
                                                 QStringLiteral("This page is Referenced (Read Only)"))
                            : GetUITextOrDefault(QStringLiteral("IDS_PAGE_LOCKED"),
                                                 QStringLiteral("This page is currently locked to prevent further "
                                                                "editing. You can un-lock it from the Properties tab "
                                                                "below the editor.")),
                 MB_OK | MB_ICONWARNING, this, referenced ? QStringLiteral("IDS_REFERENCED_MSG") : QStringLiteral("IDS_PAGE_LOCKED"));
}

// The common gate of the link commands: it returns the editor to work in, or null when the command
// must do nothing. Callers just return on null, because any message has been shown here already.
// The handler name is used for the log only.
rv::TRichViewEditWidget* TfrmMain::LinkEditor(const char* handler) {
  if (pcMain->currentWidget() == tsTranslations) return TranslationLinkEditor(handler);
  if (!PageEditors || pcMain->currentWidget() != tsContentsTopics) return nullptr;
  rv::TRichViewEditWidget* view = EditingTarget();
  // EditingTarget may name an editor that is not part of the page, and the body is used then.
  if (view != PageEditors->rvScrollView && view != PageEditors->rvNonscrollView) view = PageEditors->rvScrollView;
  if (PageEditors->Core && PageEditors->Core->IsReadOnly()) {
    MainLog().LogMessage(QString::fromLatin1(handler) + QStringLiteral(": the page is read-only"));
    ShowPageReadOnlyMessage();
    return nullptr;
  }
  // Comes after the read-only test, so a read-only page gets its message even while something is
  // running. Being busy ends the command without a word.
  if (Busy || (PageEditors->Core && PageEditors->Core->Busy)) return nullptr;
  return view;
}

// On the Translations tab links are edited only while unprotected editing is
// allowed, in the translation editors of a page that is not read-only.
rv::TRichViewEditWidget* TfrmMain::TranslationLinkEditor(const char* handler) {
  // Links exist for editing only when a translated page is loaded and its text tab is in front;
  // anything else is ignored silently.
  if (!TrPages || !BO_TR_LOADED || pcTranslations->currentWidget() != tsZeDaziText) return nullptr;
  QAction* unprotect = Action(QStringLiteral("mnuTrUnprotect"));
  if (!unprotect || !unprotect->isChecked()) {
    // The protected editor keeps every link as the author made it; say how to edit one.
    MainLog().LogMessage(QString::fromLatin1(handler) + QStringLiteral(": links are protected in this editor"));
    ShowMessageBox(GetUITextOrDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("Warning")),
                   GetUIText(QStringLiteral("IDS_LINKS_CANNOT_BE_EDITED_IN_PROTECTED_EDITOR")), MB_OK | MB_ICONWARNING, this,
                   QStringLiteral("IDS_LINKS_CANNOT_BE_EDITED_IN_PROTECTED_EDITOR"));
    return nullptr;
  }
  rv::TRichViewEditWidget* view = rvTrCurrent();
  if (view != TrPages->rvTrScrollView && view != TrPages->rvTrNonscrollView) view = TrPages->rvTrScrollView;
  // Either the page or the single editor can be read-only. This is only logged, with no message
  // box, unlike on the author's page.
  if (TrPages->Core->ReadOnly || view->Editor().ReadOnly) {
    MainLog().LogMessage(QString::fromLatin1(handler) + QStringLiteral(": the translated page is read-only"));
    return nullptr;
  }
  if (Busy) return nullptr;
  return view;
}

// Reads the context string of the translated topic shown, by its id and the current translation
// language. It is empty for popups and when no translation database is open, so callers must not
// treat two empty strings as the same page.
QString TfrmMain::TranslatedPageContextString() const {
  if (!dm || !dm->dbTr || !TrPages || TrPages->Core->Shown != TTrPageKind::Topic) return QString();
  return ToolScalar(*dm->dbTr, QStringLiteral("select ContextString from TranslatedTopics where ID = :A and TrLanguage = :B"),
                    {TrPages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, dm->mw.fldTrLanguage})
      .toString();
}

void TfrmMain::FollowTranslatedLink(rv::TCustomRichViewEdit& editor) {
  try {
    // The link may stand in a table cell, so the tag is taken from the innermost editor at the
    // caret.
    rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&editor);
    if (!inner || !dm || !TrPages) return;
    const QString tag = inner->GetCurrentTag();
    if (tag.isEmpty()) {
      MainLog().LogMessage(QStringLiteral("This link is NIL"));
      return;
    }
    const TLinkDestination to = ResolveLink(*dm, tag);
    MainLog().LogMessage(tag + QStringLiteral(" Ctrl+Dbl-click - following Tr link to Topic ID:") +
                         QString::number(to.PageId));
    // Only an anchor of the page shown is gone to; other pages are not opened from here.
    if (to.Kind != TLinkDestination::Topic || to.Bookmark.isEmpty() || to.Target.isEmpty() ||
        to.Target != TranslatedPageContextString())
      return;
    rv::TRichViewEditWidget* views[] = {TrPages->rvTrScrollView, TrPages->rvTrNonscrollView};
    for (rv::TRichViewEditWidget* view : views) {
      // The first part that contains the anchor gets the focus and the caret, and the search ends
      // there. The body comes first, so it wins when both parts have the name.
      if (!view || !GoToAnchor(view->Editor(), to.Bookmark)) continue;
      view->setFocus();
      view->SyncCaretFromModel();
      return;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvTrScrollRVDblClick exception: ") + What(e));
  }
}

QString TfrmMain::CurrentPageContextString() const {
  if (pcMain->currentWidget() == tsTranslations) return TranslatedPageContextString();
  if (!dm || !PageEditors || !PageEditors->Core) return QString();
  // The flag picks popups or topics. It must agree with the id passed, as the two kinds have
  // separate current ids.
  if (PageEditors->Core->PopupInEditors) return ContextStringOfPage(*dm, I_CURRENT_POPUP_ID, true);
  return ContextStringOfPage(*dm, I_V5_CURRENTLY_LOADED_TOPIC_ID, false);
}

// Gathers what the link rules need from the window: the page, the mode, the colour and the two
// dialogs as callbacks. It dereferences dm without a test, so callers check it first. The
// callbacks hold a pointer to this window, and the context must not outlive it; each command makes
// a fresh one and drops it on return.
std::unique_ptr<TLinkCommandContext> TfrmMain::LinkContext() {
  auto context = std::make_unique<TLinkCommandContext>(TLinkCommandContext{.dm = *dm});
  context->CurrentContextString = CurrentPageContextString();
  // A translated page shares its links' rows with the author's page, so an
  // edit there always makes the translation a row of its own.
  context->TranslationMode = pcMain->currentWidget() == tsTranslations;
  context->LinkColor =
      rv::TColor(IniReadInteger(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("LinkFontColor"), 16711680));
  QStringList windows = dm->mw.fldIndexWindow;
  // Only this copy loses its blank names; the project's own list stays as it is.
  windows.removeAll(QString());
  // Both page lists are taken now and captured by value below, so the dialog shows the trees as
  // they were when the command started.
  const QList<TLinkPageEntry> contents = PagesOf(Navigation && Navigation->Contents ? Navigation->Contents->vtC : nullptr);
  const QList<TLinkPageEntry> popups = PagesOf(Navigation && Navigation->Popups ? Navigation->Popups->vtP : nullptr);
  context->RunDialog = [this, windows, contents, popups](TLinkDialogValues& values) {
    TfrmEditLink dialog(*dm, plIni.IniFile, windows, this);
    dialog.SetContents(contents);
    dialog.SetPopups(popups);
    dialog.SetValues(values);
    // On Cancel the values are left untouched and false is returned. They are overwritten only
    // after OK, so the caller never sees half-made changes.
    if (ExecModal(dialog, QStringLiteral("TfrmEditLink")) != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  };
  context->EditExpandableParagraph = [this](TExpandableLinkState& state) {
    const std::optional<TExpandableParagraphSettings> chosen =
        EditExpandableParagraph(*dm, JoinPath(plIni.DirTemplates, QStringLiteral("Images")),
                                {state.Hidden, state.HiddenImage, state.VisibleImage}, this);
    // Same contract as RunDialog: false means the state was not changed.
    if (!chosen) return false;
    state = {chosen->Hidden, chosen->HiddenImage, chosen->VisibleImage};
    return true;
  };
  return context;
}

// Uses the link dialog as a topic picker, with an empty popup list and the type preset to topic.
// Only the target is returned; the dialog's other values are dropped. No project, Cancel and an
// exception all give nullopt, so a caller cannot tell them apart.
std::optional<QString> TfrmMain::PickTopic(const QString& caption, QWidget* owner) {
  try {
    if (!dm || dm->ProjectFile().isEmpty()) return std::nullopt;
    TfrmEditLink dialog(*dm, plIni.IniFile, {}, owner ? owner : this);
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    dialog.SetContents(PagesOf(Navigation && Navigation->Contents ? Navigation->Contents->vtC : nullptr));
    dialog.SetPopups({});
    TLinkDialogValues values;
    values.Type = ltTopic;
    dialog.SetValues(values);
    if (ExecModal(dialog, QStringLiteral("TfrmEditLink")) != QDialog::Accepted) return std::nullopt;
    return dialog.Values().Target;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PickTopic exception: ") + What(e));
    return std::nullopt;
  }
}

void TfrmMain::mnuInsertLinkClick() {
  MainLog().LogMessage(QStringLiteral("mnuInsertLinkClick"));
  try {
    if (!dm) return;
    // Refusals and their messages are dealt with in LinkEditor. Calling it before the save and the
    // popup question means that a read-only page gets neither.
    rv::TRichViewEditWidget* view = LinkEditor("mnuInsertLinkClick");
    if (!view) return;
    // Saved first, so the dialog's anchor lists see the anchors just put into this page.
    btnSaveProjectClick();
    const bool translation = pcMain->currentWidget() == tsTranslations;
    // On the Translations tab the left pane says nothing about the page shown, so the translation
    // core is asked instead.
    const bool popup = translation ? TrPages->Core->Shown == TTrPageKind::Popup : pcLeft->currentWidget() == tsP;
    // Only an answer of 0 goes on; any other result leaves the page without a new link.
    if (popup &&
        ConfirmWithDontAskAgain(
            GetUITextOrDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("Warning")),
            GetUITextOrDefault(QStringLiteral("IDS_POPUPS_DO_NOT_SUPPORT_LINKS"),
                               QStringLiteral("Popups do not support links in the same way as Topics. WinHelp Popups "
                                              "support links to other Topics, but not to other Popups. HtmlHelp Popups "
                                              "do not support links at all. Do you wish to continue to create this link?")),
            QStringLiteral("PopupLinks")) != 0)
      return;
    // Built after the save, so the page lists and the context string describe the saved state.
    std::unique_ptr<TLinkCommandContext> context = LinkContext();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool changed = InsertOrEditLink(*context, view->Editor());
    QApplication::restoreOverrideCursor();
    // The change is reported to the core that owns the editor: the translation core on the
    // Translations tab, the page core otherwise. When nothing was changed, neither is told.
    if (changed && translation)
      TrPages->Core->EditorChanged();
    else if (changed && PageEditors->Core)
      PageEditors->Core->rvScrollChange();
    // A pointer resting on the link shows its new target in the status bar.
    view->RefreshHover();
    view->setFocus();
  } catch (const std::exception& e) {
    // An exception can skip the restore above and leave the wait cursor on. It can also come
    // before the cursor was set, hence the test.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("mnuInsertLinkClick exception: ") + What(e));
  }
}

void TfrmMain::mnuEditUnlinkClick() {
  try {
    rv::TRichViewEditWidget* view = LinkEditor("mnuEditUnlinkClick");
    if (!view) return;
    // The page is reported as changed only when DeleteCurrentLink says it removed something.
    if (DeleteCurrentLink(view->Editor()) && PageEditors->Core) PageEditors->Core->rvScrollChange();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuEditUnlinkClick exception: ") + What(e));
  }
}

void TfrmMain::mnuInsertBookmarkClick() {
  try {
    if (!dm || !PageEditors || Busy || pcMain->currentWidget() != tsContentsTopics) return;
    // Anchors always go into the body, at its caret.
    if (!LinkEditor("mnuInsertBookmarkClick")) return;
    rv::TRichViewEditWidget* view = PageEditors->rvScrollView;
    view->setFocus();
    rv::TCustomRichViewEdit& body = view->Editor();
    // The dialog starts from the anchor texts of the body as they are now. The id function looks
    // at dm each time it is called and gives 0 when there is none.
    TfrmBookmarks dialog(AnchorTexts(*body.RVData()), [] { return dm ? dm->GetNextHelpID() : 0; }, this);
    if (ExecModal(dialog, QStringLiteral("TfrmBookmarks")) != QDialog::Accepted) {
      // Anchors renamed in the list, then the dialog closed: the author says whether they apply.
      if (dialog.AnchorsChanged() &&
          TranslatedMessageBoxWithDefault(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_UPDATE_ANCHORS"),
                                          QStringLiteral("You have changed one or more Anchors. Do you want to "
                                                         "apply these changes to this topic?"),
                                          QString(), MB_YESNO | MB_ICONQUESTION, this) == mrYes)
        ApplyAnchorChanges(dialog.ExistingTexts(), dialog.ChangedTexts());
      return;
    }
    // After OK the renames need no question. They are applied before the new anchor goes in, while
    // the body still holds just the anchors the dialog was given.
    if (dialog.AnchorsChanged()) ApplyAnchorChanges(dialog.ExistingTexts(), dialog.ChangedTexts());
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&body);
    // Reduces the selection to the caret, so that the insertion has no selected text to act on.
    if (edit->SelectionExists()) {
      const rv::TRVPosition caret = edit->CaretPosition();
      edit->SetCaretPosition(caret, caret);
    }
    std::unique_ptr<rv::TRVControl> anchor = MakeAnchorControl(dialog.NewAnchorText(), CurrentPageContextString());
    // Set by hand because this anchor is made here and not read with a page, which is the case
    // AttachControlEvents is there for. Without it a click on the new anchor would do nothing
    // until the page is loaded again.
    anchor->OnClick = [this](rv::TRVControl* clicked) { btnBookmarkTemplateDblClick(clicked); };
    if (edit->InsertControl(QStringLiteral("Bookmark"), std::move(anchor), rv::rvvaBaseline)) {
      // The insertion may have gone into a table cell's editor, but the page is marked through the
      // body, the outer editor.
      body.Modified = true;
      if (PageEditors->Core) PageEditors->Core->rvScrollChange();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertBookmarkClick exception: ") + What(e));
  }
}

// Applies the names changed in the anchor list to the body; the non-scrolling part is not touched.
// A count of 0 means no anchor was renamed, and the page is then not marked as modified. The
// caller must have checked PageEditors.
void TfrmMain::ApplyAnchorChanges(const QStringList& existing, const QStringList& changed) {
  rv::TCustomRichViewEdit& body = PageEditors->rvScrollView->Editor();
  if (RenameAnchors(*body.RVData(), existing, changed) == 0) return;
  body.Modified = true;
  if (PageEditors->Core) PageEditors->Core->rvScrollChange();
  // Renaming in the list changes the anchors only: the page's links keep the
  // name they were made with (the Link Analyzer reports any left pointing at
  // an old name). Editing one anchor itself carries its links along.
  PageEditors->rvScrollView->RefreshView();
}

// Builds the editors' context menu once, with the items that depend on the caret hidden at first.
// popRVPopup later finds these items by object name and sets their state before each showing, so a
// name changed here must be changed there too. Needs PageEditors, which the caller has tested.
void TfrmMain::BuildEditorMenu() {
  popRV = new QMenu(this);
  popRV->setObjectName(QStringLiteral("popRV"));
  // Returns the new action so the caller can go on setting it up. Without a handler the action is
  // left unconnected.
  auto add = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> handler = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (handler) connect(action, &QAction::triggered, this, std::move(handler));
    return action;
  };
  const auto text = [](const char* key, const char* english) {
    return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
  };
  // Spelling: the suggestions for the word under the caret come with the spelling check.
  for (int i = 1; i <= 10; ++i)
    add(popRV, QStringLiteral("mnuPopSpellSuggest%1").arg(i).toLatin1().constData(), QString())->setVisible(false);
  add(popRV, "mnuPopAddToDictionary", QStringLiteral("Add to Dictionary"))->setVisible(false);
  add(popRV, "mnuPopIgnoreAll", QStringLiteral("Ignore All"))->setVisible(false);
  add(popRV, "mnuClearProtectionSettings", QStringLiteral("Clear Protection Settings"))->setVisible(false);
  popRV->addSeparator();
  add(popRV, "mnuPopCreateLink", text("IDS_CREATE_LINK", "Create a &Link"), [this] { mnuInsertLinkClick(); });
  add(popRV, "mnuPopDeleteLink", text("IDS_DELETE_LINK", "&Delete Link"), [this] { mnuEditUnlinkClick(); });
  QMenu* anchors = popRV->addMenu(text("IDS_LINK_TO_AN_ANCHOR_ON_THIS_PAGE", "Link to an &Anchor on This Page").remove(QStringLiteral("...")));
  anchors->setObjectName(QStringLiteral("mnuPopLinkAnchor"));
  anchors->menuAction()->setObjectName(QStringLiteral("mnuPopCreateLinkSub"));
  anchors->menuAction()->setVisible(false);  // shown when the page has anchors
  // Numbers 0 to 30 make 31 items, the same limit popRVPopup works with. A larger menu needs both
  // changed.
  for (int i = 0; i <= 30; ++i) {
    QAction* item = add(anchors, QStringLiteral("mnuPopLinkAnchor%1").arg(i).toLatin1().constData(), QString());
    item->setVisible(false);
    // The anchor name is read from the item at the moment of the click. One connection therefore
    // serves whatever anchor popRVPopup last put into the item.
    connect(item, &QAction::triggered, this, [this, item] { mnuPopLinkAnchor0Click(item->data().toString()); });
  }
  add(popRV, "mnuPopupInsertBookmark", text("IDS_BOOKMARK", "&Anchor"), [this] { mnuInsertBookmarkClick(); });
  add(popRV, "mnuPopAddKeyword", text("IDS_ADD_AS_A_KEYWORD", "Add as a &Keyword"));
  add(popRV, "mnuPopParagraph", text("IDS_PARAGRAPH", "&Paragraph..."), [this] { mnuFormatParagraphClick(); });
  add(popRV, "mnuPopSetProjectBackgroundColors",
      text("IDS_SET_PROJECT_BACKGROUND_COLORS", "Set Project &Background Colors..."), [this] {
        if (!Busy && Project) Project->mnuPopSetProjectBackgroundColorsClick();
      });
  // The Table menu's commands, offered where the caret is in a table.
  QAction* tableBar = popRV->addSeparator();
  tableBar->setObjectName(QStringLiteral("nTable"));
  // The menu bar's "T&able" would share its letter with Anchor here: the name's first letter instead.
  QMenu* table = popRV->addMenu(u'&' + text("IDS_TABLE", "Table").remove(u'&'));
  table->setObjectName(QStringLiteral("mnuPopTable"));
  table->menuAction()->setObjectName(QStringLiteral("mnuPopTableItem"));
  table->menuAction()->setVisible(false);
  tableBar->setVisible(false);
  // These are the same action objects as in the menu bar, so their enabled state and handlers are
  // shared. The Table menu has to be filled by now, as commands added to it later do not appear
  // here.
  if (QMenu* tableMenu = Menu(QStringLiteral("mnuTable"))) table->addActions(tableMenu->actions());
  popRV->addSeparator();
  // The page core refuses it, with its reason, on a read-only page or without kept points.
  add(popRV, "mnuPopRestoretoanearlierPoint", text("IDS_RESTORE_TO_EARLIER_POINT", "Restore to an earlier point"), [this] {
    if (PageEditors && PageEditors->Core) PageEditors->Core->mnuPopRestoretoanearlierPointClick();
  });
  for (rv::TRichViewEditWidget* view : {PageEditors->rvScrollView, PageEditors->rvNonscrollView}) {
    if (!view) continue;
    view->PopupMenu = popRV;
    // Runs before the menu appears, which gives popRVPopup the moment to set captions and
    // visibility for the spot that was clicked.
    view->OnContextPopup = [this](rv::TRichViewEditWidget* sender, QPoint, bool& handled) {
      popRVPopup(sender);
      handled = false;  // the widget shows popRV
    };
  }
}

// Adjusts the shared context menu to the caret, the selection and the anchors of the page. The
// state of the last showing is still in the items, so each one that depends on the caret is set
// both ways, not just switched on.
void TfrmMain::popRVPopup(rv::TRichViewEditWidget* view) {
  try {
    if (!view || !popRV) return;
    FLastPageEditor = view;
    // Selection and link are judged in the innermost editor, since with the caret in a table cell
    // the outer editor does not see the text selected there.
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
    const bool inLink = edit && CaretInLink(*edit);
    const bool selected = edit && edit->SelectionExists();
    QAction* create = Action(QStringLiteral("mnuPopCreateLink"));
    create->setText(inLink ? GetUITextOrDefault(QStringLiteral("IDS_EDIT_LINK"), QStringLiteral("Edit Link"))
                           : GetUITextOrDefault(QStringLiteral("IDS_CREATE_LINK"), QStringLiteral("Create a &Link")));
    // Both captions act on selected text; a link is edited by selecting it (or F4).
    create->setEnabled(selected);
    Action(QStringLiteral("mnuPopDeleteLink"))->setVisible(inLink);
    // A keyword is made from selected text, and only for topics.
    Action(QStringLiteral("mnuPopAddKeyword"))->setEnabled(selected && pcLeft->currentWidget() != tsP);
    rv::TRVTableAtCaret table;
    const bool inTable = rv::GetTableAtCaret(view->Editor(), table);
    Action(QStringLiteral("nTable"))->setVisible(inTable);
    Menu(QStringLiteral("mnuPopTable"))->menuAction()->setVisible(inTable);
    // The table commands are shared with the menu bar and may still show the state of an earlier
    // caret position, so they are refreshed before they are offered.
    if (inTable) UpdateEditingCommands();
    // The anchors of the body, sorted, at most 31.
    const QStringList names = AnchorMenuNames(AnchorTexts(*PageEditors->rvScroll.RVData()));
    QMenu* anchors = Menu(QStringLiteral("mnuPopLinkAnchor"));
    anchors->menuAction()->setVisible(!names.isEmpty());
    anchors->menuAction()->setEnabled(selected);
    const QList<QAction*> items = anchors->actions();
    // With three anchors, items 0 to 2 are filled and shown, and items 3 to 30 are hidden and
    // emptied, so no name from another page stays in them.
    for (int i = 0; i < items.size(); ++i) {
      items[i]->setVisible(i < names.size());
      items[i]->setText(i < names.size() ? names[i] : QString());
      // The name is kept as data beside the caption because a menu reads "&" in its text as a
      // shortcut mark. The click handler uses the data and gets the exact name.
      items[i]->setData(i < names.size() ? names[i] : QString());
    }
    Action(QStringLiteral("mnuPopupInsertBookmark"))->setEnabled(view == PageEditors->rvScrollView || view == PageEditors->rvNonscrollView);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popRVPopup exception: ") + What(e));
  }
}

// Links the selected text to an anchor of this page without asking for a target. An empty name
// comes from an item that holds no anchor and is ignored; LinkEditor does the other refusals.
void TfrmMain::mnuPopLinkAnchor0Click(const QString& name) {
  try {
    if (!dm || name.isEmpty()) return;
    rv::TRichViewEditWidget* view = LinkEditor("mnuPopLinkAnchor0Click");
    if (!view) return;
    std::unique_ptr<TLinkCommandContext> context = LinkContext();
    if (LinkSelectionToAnchor(*context, view->Editor(), name) && PageEditors->Core) PageEditors->Core->rvScrollChange();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EditLink exception: ") + What(e));
  }
}

// Edits the name and help id of one anchor. It is the OnClick of anchors read with a page as well
// as of newly inserted ones, and it tests for read-only itself because it does not go through
// LinkEditor.
void TfrmMain::btnBookmarkTemplateDblClick(rv::TRVControl* anchor) {
  try {
    if (!anchor || !dm || !PageEditors) return;
    if (PageEditors->Core && PageEditors->Core->IsReadOnly()) {
      ShowPageReadOnlyMessage();
      return;
    }
    // The old name must be taken before the hint is overwritten below, as the update of the links
    // searches for it.
    const TAnchorText old = ParseAnchorText(anchor->Hint);
    TfrmEditAnchor dialog(old.Name, old.HelpID, [] { return dm ? dm->GetNextHelpID() : 0; }, this);
    if (ExecModal(dialog, QStringLiteral("TfrmEditAnchor")) != QDialog::Accepted) return;
    anchor->Hint = dialog.AnchorTextResult();
    // The name is parsed back out of the new hint, so it is compared and stored in the same form
    // GoToAnchor will look for.
    const QString name = ParseAnchorText(anchor->Hint).Name;
    PageEditors->rvScroll.Modified = true;
    if (PageEditors->Core) PageEditors->Core->rvScrollChange();
    PageEditors->rvScrollView->RefreshView();
    // Only links of this page follow the new name; links from other pages keep the old one.
    const QString cs = CurrentPageContextString();
    // Renaming "intro" to "start" on page P changes the rows that lead from P to P with the
    // bookmark "intro", and no others. If only the help id was edited the names are equal and no
    // statement runs. Without a context string the page cannot be told from others, so the links
    // are left alone.
    if (name != old.Name && !cs.isEmpty())
      dm->db->Execute(QStringLiteral("UPDATE Links SET Bookmark = ? WHERE LinkFromCS = ? AND LinkToCS = ? AND Bookmark = ?"),
                      {name, cs, cs, old.Name});
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EditAnchorError2: ") + What(e));
  }
}

}  // namespace zeruzi
