// tq_main_links.cpp
//
// The link commands of the main window: Insert > Link (F4; also edits the
// link at the caret), Edit > Delete Link, and link integrity when a page is
// deleted. The handlers pick the editor and the page, refuse a read-only
// page, and hand the work to the editing rules with the real link dialog.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "editing/delete_all_links.h"
#include "editing/link_commands.h"
#include "editing/ui/link_actions.h"
#include "editing/link_rows.h"
#include "editing/ui/tq_EditLink.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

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

}  // namespace

void TfrmMain::ConnectLinkCommands() {
  auto connectItem = [this](const char* name, void (TfrmMain::*handler)()) {
    QAction* action = Action(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    // F4 and the other keys reach the window whichever of its widgets has the focus.
    if (!actions().contains(action)) addAction(action);
  };
  connectItem("mnuInsertLink", &TfrmMain::mnuInsertLinkClick);
  connectItem("mnuDeleteLink", &TfrmMain::mnuEditUnlinkClick);
  if (Structure && Structure->Commands && dm) {
    Tdm* data = dm;
    Structure->Commands->Hooks.DeleteAllLinks = [data](const QString& contextString) {
      return DeleteAllLinks(*data, contextString, [] { QCoreApplication::processEvents(); });
    };
  }
}

rv::TRichViewEditWidget* TfrmMain::LinkEditor(const char* handler) {
  if (!PageEditors || pcMain->currentWidget() != tsContentsTopics) return nullptr;
  rv::TRichViewEditWidget* view = EditingTarget();
  if (view != PageEditors->rvScrollView && view != PageEditors->rvNonscrollView) view = PageEditors->rvScrollView;
  if (PageEditors->Core && PageEditors->Core->IsReadOnly()) {
    MainLog().LogMessage(QString::fromLatin1(handler) + QStringLiteral(": the page is read-only"));
    const bool referenced = PageEditors->Core->ReferencedPage;
    ShowMessageBox(GetUITextOrDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("Warning")),
                   referenced ? GetUITextOrDefault(QStringLiteral("IDS_REFERENCED_MSG"),
                                                   QStringLiteral("This page is Referenced (Read Only)"))
                              : GetUITextOrDefault(QStringLiteral("IDS_PAGE_LOCKED"),
                                                   QStringLiteral("This page is currently locked to prevent further "
                                                                  "editing. You can un-lock it from the Properties tab "
                                                                  "below the editor.")),
                   MB_OK | MB_ICONWARNING, this, referenced ? QStringLiteral("IDS_REFERENCED_MSG") : QStringLiteral("IDS_PAGE_LOCKED"));
    return nullptr;
  }
  if (Busy || (PageEditors->Core && PageEditors->Core->Busy)) return nullptr;
  return view;
}

QString TfrmMain::CurrentPageContextString() const {
  if (!dm || !PageEditors || !PageEditors->Core) return QString();
  if (PageEditors->Core->PopupInEditors) return ContextStringOfPage(*dm, I_CURRENT_POPUP_ID, true);
  return ContextStringOfPage(*dm, I_V5_CURRENTLY_LOADED_TOPIC_ID, false);
}

void TfrmMain::mnuInsertLinkClick() {
  MainLog().LogMessage(QStringLiteral("mnuInsertLinkClick"));
  try {
    if (!dm) return;
    rv::TRichViewEditWidget* view = LinkEditor("mnuInsertLinkClick");
    if (!view) return;
    if (pcLeft->currentWidget() == tsP &&
        ConfirmWithDontAskAgain(
            GetUITextOrDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("Warning")),
            GetUITextOrDefault(QStringLiteral("IDS_POPUPS_DO_NOT_SUPPORT_LINKS"),
                               QStringLiteral("Popups do not support links in the same way as Topics. WinHelp Popups "
                                              "support links to other Topics, but not to other Popups. HtmlHelp Popups "
                                              "do not support links at all. Do you wish to continue to create this link?")),
            QStringLiteral("PopupLinks")) != 0)
      return;
    TLinkCommandContext context{*dm};
    context.CurrentContextString = CurrentPageContextString();
    context.LinkColor = rv::TColor(IniReadInteger(plIni.IniFile, QStringLiteral("Preferences"),
                                                  QStringLiteral("LinkFontColor"), 16711680));
    QStringList windows = dm->mw.fldIndexWindow;
    windows.removeAll(QString());
    const QList<TLinkPageEntry> contents = PagesOf(Navigation && Navigation->Contents ? Navigation->Contents->vtC : nullptr);
    const QList<TLinkPageEntry> popups = PagesOf(Navigation && Navigation->Popups ? Navigation->Popups->vtP : nullptr);
    context.RunDialog = [&](TLinkDialogValues& values) {
      TfrmEditLink dialog(*dm, plIni.IniFile, windows, this);
      dialog.SetContents(contents);
      dialog.SetPopups(popups);
      dialog.SetValues(values);
      if (ExecModal(dialog, QStringLiteral("TfrmEditLink")) != QDialog::Accepted) return false;
      values = dialog.Values();
      return true;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool changed = InsertOrEditLink(context, view->Editor());
    QApplication::restoreOverrideCursor();
    if (changed && PageEditors->Core) PageEditors->Core->rvScrollChange();
    view->setFocus();
  } catch (const std::exception& e) {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("mnuInsertLinkClick exception: ") + What(e));
  }
}

void TfrmMain::mnuEditUnlinkClick() {
  try {
    rv::TRichViewEditWidget* view = LinkEditor("mnuEditUnlinkClick");
    if (!view) return;
    if (DeleteCurrentLink(view->Editor()) && PageEditors->Core) PageEditors->Core->rvScrollChange();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuEditUnlinkClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
