// tq_main_translation_nav.cpp
//
// Next and Previous (menu items, toolbar buttons, F11 and F12) while the
// Translations tab shows: on the Help Text tab they walk the translated list
// shown on the left (the navigation list, the contents tree in tree order, or
// the popups), on the other tabs the list of the tab shown. The item being
// left is saved first: a translated page through the save question (Cancel
// keeps the translator on it), a list item by its view's own save. On the
// other main tabs the commands keep walking the project's own trees.
//
// Also the translation editors' Delete Link item (enabled only with the
// caret in a link of an editable page) and the status-bar hint shown while
// the mouse rests on a link: a double-click translates its text.
//
// F9 moves the keyboard between the translated text and the list beside it.
//
// And "Print Translation List" on the shortcut menu of every translation
// list: the rows as shown (status word and columns, one line each, without
// the header) printed through the print dialog of the page printing.
#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "editing/link_commands.h"
#include "editing/ui/link_actions.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// True when the item is text in a hyperlink style.
bool IsLinkItem(rv::TCustomRVData& data, int itemNo) {
  const int style = data.GetItemStyle(itemNo);
  const rv::TRVStyle* sheet = data.GetRVStyle();
  return style >= 0 && sheet && style < sheet->TextStyles.size() && sheet->TextStyles[style].Jump;
}

}  // namespace

void TfrmMain::ConnectTranslationNavigation() {
  if (Structure) {
    Structure->StepOtherList = [this](bool forward) {
      if (pcMain->currentWidget() != tsTranslations) return false;
      mnuTrNextClick(forward);
      return true;
    };
  }
  // Print Translation List on each list's shortcut menu.
  QList<TVTree*> lists;
  if (TrPages) lists << TrPages->vtTrT << TrPages->vtTrP;
  for (TVTree* tree : pcTranslations->findChildren<TVTree*>()) {
    const QString name = tree->objectName();
    if (!lists.contains(tree) && name.startsWith(QLatin1String("vtTr")) && name != QLatin1String("vtTrC")) lists << tree;
  }
  // A list with XML commands has its menu already; printing goes below them.
  for (TVTree* tree : lists) {
    QMenu* menu = TranslationListMenu(tree, "popTrT");
    if (!menu->isEmpty()) menu->addSeparator();
    QAction* print = menu->addAction(
        GetUITextOrDefault(QStringLiteral("IDS_PRINT_TRANSLATION_LIST"), QStringLiteral("&Print Translation List")));
    print->setObjectName(QStringLiteral("popTrTPrintTranslationList"));
    connect(print, &QAction::triggered, this, [this, tree] { popTrTPrintTranslationListClick(*tree); });
  }
  if (!TrPages) return;
  TTrPageViews* pages = TrPages;
  // Delete Link, above the restore item's separator.
  QAction* deleteLink = new QAction(GetUITextOrDefault(QStringLiteral("IDS_DELETE_LINK"), QStringLiteral("Delete &Link")),
                                    pages->popTrRv);
  deleteLink->setObjectName(QStringLiteral("mnuPopTrDeleteLink"));
  QAction* before = nullptr;
  for (QAction* action : pages->popTrRv->actions())
    if (action->isSeparator()) {
      before = action;
      break;
    }
  pages->popTrRv->insertAction(before, deleteLink);
  connect(deleteLink, &QAction::triggered, this, [this] { mnuPopTrDeleteLinkClick(); });
  // The menu's other items were prepared as the right-click arrived.
  connect(pages->popTrRv, &QMenu::aboutToShow, this, [this, pages, deleteLink] {
    try {
      rv::TRichViewEditWidget* view = rvTrCurrent();
      const bool editable = !pages->Core->ReadOnly && pages->Core->BO_TR_DOCS_LOADED;
      deleteLink->setEnabled(view && editable && CaretInLink(view->Editor()));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("popTrRvPopup exception: ") + What(e));
    }
  });
  for (rv::TRichViewEditWidget* view : {pages->rvTrNonscrollView, pages->rvTrScrollView}) {
    view->setMouseTracking(true);
    if (view->viewport()) view->viewport()->setMouseTracking(true);
    const auto before = view->OnMouseMove;
    view->OnMouseMove = [this, before](rv::TRichViewEditWidget* sender, QMouseEvent* e) {
      if (before) before(sender, e);
      rvTrScrollMouseMove(sender, e->position().toPoint());
    };
  }
}

void TfrmMain::popTrTPrintTranslationListClick(TVTree& tree) {
  try {
    if (Busy || !FormatPanel) return;
    rv::TRichViewEdit document;
    const int columns = tree.Model().Columns().size();
    for (TVNode* node = tree.Model().GetFirst(); node; node = tree.Model().GetNext(node)) {
      QStringList cells;
      for (int column = 0; column < qMax(1, columns); ++column) cells << tree.Model().NodeText(node, column);
      document.RVData()->AddNL(cells.join(QLatin1Char('\t')), 0, 0);
    }
    if (document.RVData()->ItemCount() == 0) return;
    document.Format();
    rv::TrvActionPrint command(this);
    command.ControlPanel = FormatPanel;
    command.ExecuteTarget(&document);
    tree.setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popTrTPrintTranslationListClick exception: ") + What(e));
  }
}

void TfrmMain::mnuPopTrDeleteLinkClick() {
  try {
    rv::TRichViewEditWidget* view = rvTrCurrent();
    if (!view || !TrPages || TrPages->Core->ReadOnly || !TrPages->Core->BO_TR_DOCS_LOADED) return;
    if (DeleteCurrentLink(view->Editor())) {
      view->RefreshView();
      TrPages->Core->EditorChanged();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopTrDeleteLinkClick exception: ") + What(e));
  }
}

// The text stays when the mouse leaves the link, as other status hints do.
void TfrmMain::rvTrScrollMouseMove(rv::TRichViewEditWidget* view, QPoint pos) {
  try {
    if (!BO_FormLoaded || !view) return;
    rv::TCustomRVData* data = nullptr;
    int itemNo = -1, offs = 0;
    if (!view->GetItemAt(pos, data, itemNo, offs, true) || !data || itemNo < 0) return;
    if (IsLinkItem(*data, itemNo))
      labStatus->setText(GetUITextOrDefault(QStringLiteral("IDS_DBLCLICK_LINK_TO_TRANSLATE"),
                                            QStringLiteral("You can double-click a Link to translate it")));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvTrScrollMouseMove exception: ") + What(e));
  }
}

// F9 on the Help Text tab of a translation: from the translated text to the
// list shown on the left (contents, navigation list or popups) and back to
// the editor the translator typed in last.
void TfrmMain::ToggleTranslationTextAndList() {
  if (!TrPages || !BO_TR_LOADED || pcTranslations->currentWidget() != tsZeDaziText) return;
  const bool popups = TrPages->pcTrContents->currentWidget() == TrPages->tsTrPopups;
  TVTree* list = popups ? TrPages->vtTrP : TrPages->VisibleTopicsTree();
  QWidget* focused = QApplication::focusWidget();
  bool inText = false;
  for (QWidget* editor : {static_cast<QWidget*>(TrPages->rvTrNonscrollView), static_cast<QWidget*>(TrPages->rvTrScrollView)})
    inText = inText || (editor && focused && (focused == editor || editor->isAncestorOf(focused)));
  if (inText && list) {
    list->setFocus();
    return;
  }
  rv::TRichViewEditWidget* editor = rvTrCurrent();
  if (editor != TrPages->rvTrNonscrollView && editor != TrPages->rvTrScrollView) editor = TrPages->rvTrScrollView;
  if (editor) editor->setFocus();
}

void TfrmMain::mnuTrNextClick(bool forward) {
  try {
    if (!dm || dm->mw.fldTrLanguage.isEmpty() || !BO_TR_LOADED) return;
    if (pcTranslations->currentWidget() != tsZeDaziText) {
      StepTranslationList(forward);
      return;
    }
    if (!TrPages || !TrPages->BO_VTTR_READY) return;
    const bool popups = TrPages->pcTrContents->currentWidget() == TrPages->tsTrPopups;
    // Nothing moves while a page is still loading.
    if (TrPages->Core->BO_LOADING_TR_TOPIC || TrPages->Core->BO_LOADING_TR_POPUP) return;
    TVTree* tree = popups ? TrPages->vtTrP : TrPages->VisibleTopicsTree();
    TVNode* focused = tree->FocusedNode();
    if (!focused) return;
    TVNode* next = forward ? tree->Model().GetNext(focused) : tree->Model().GetPrevious(focused);
    if (!next || next == focused) return;
    // The handshake saves the page being left (or keeps it after Cancel).
    if (!tree->SetFocusedNode(next)) return;
    tree->ScrollIntoView(next);
  } catch (const std::exception& e) {
    MainLog().LogError(QLatin1String(forward ? "mnuNextClick" : "mnuPreviousClick") + QStringLiteral(" exception: ") +
                       What(e));
    if (forward) MainLog().LogMessage(QStringLiteral("* EXCEPT mnuNextClick: ") + What(e));
  }
}

}  // namespace zeruzi
