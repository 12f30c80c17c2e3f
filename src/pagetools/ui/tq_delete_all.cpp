// tq_delete_all.cpp
#include "pagetools/ui/tq_delete_all.h"

#include <QAction>
#include <QApplication>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"

namespace zeruzi {

namespace {

// Runs a modeless dialog that checks pages in the front tree and deletes the checked ones. The
// check marks live in the tree's model, not in the dialog, so the check commands and the delete
// handler share state only through the tree that Host.FrontTree returns at that moment. Open turns
// the check boxes on and hideEvent turns them off, whichever way the dialog goes away. Deleting
// runs in a fixed order: collect IDs, confirm, save, delete, let the host refresh, report skipped
// pages, close. Host callbacks are tested before use, and handlers log exceptions instead of
// letting them reach Qt's event loop.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TfrmDeleteAll::TfrmDeleteAll(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDeleteAll"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmDeleteAll")});
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  auto* root = new QVBoxLayout(this);
  lblProjectFilename = new QLabel(this);
  lblProjectFilename->setObjectName(QStringLiteral("lblProjectFilename"));
  lblProjectFilename->setWordWrap(true);
  root->addWidget(lblProjectFilename);
  btnDelete = new QPushButton(this);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  root->addWidget(btnDelete);
  auto* row = new QHBoxLayout;
  btnCheck = new QToolButton(this);
  btnCheck->setObjectName(QStringLiteral("btnCheck"));
  btnUncheck = new QToolButton(this);
  btnUncheck->setObjectName(QStringLiteral("btnUncheck"));
  popCheck = new QMenu(this);
  popCheck->setObjectName(QStringLiteral("popCheck"));
  popUncheck = new QMenu(this);
  popUncheck->setObjectName(QStringLiteral("popUncheck"));
  FCheckAll = popCheck->addAction(QString());
  FCheckAll->setObjectName(QStringLiteral("mnuPopPrintIndexTree"));
  FCheckBranch = popCheck->addAction(QString());
  FCheckBranch->setObjectName(QStringLiteral("mnuPopCheckCurrentBranch"));
  FUncheckAll = popUncheck->addAction(QString());
  FUncheckAll->setObjectName(QStringLiteral("munPopUncheckAll"));
  FUncheckBranch = popUncheck->addAction(QString());
  FUncheckBranch->setObjectName(QStringLiteral("mnuPopUncheckBranch"));
  // InstantPopup makes a press open the menu at once; the buttons have no click handler of their
  // own, so the menu actions do all the work.
  for (QToolButton* b : {btnCheck, btnUncheck}) {
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(b);
  }
  btnCheck->setMenu(popCheck);
  btnUncheck->setMenu(popUncheck);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  row->addStretch();
  row->addWidget(btnCancel);
  root->addLayout(row);
  connect(FCheckAll, &QAction::triggered, this, [this] { CheckAll(true); });
  connect(FUncheckAll, &QAction::triggered, this, [this] { CheckAll(false); });
  connect(FCheckBranch, &QAction::triggered, this, [this] { CheckCurrentBranch(true); });
  connect(FUncheckBranch, &QAction::triggered, this, [this] { CheckCurrentBranch(false); });
  connect(btnDelete, &QPushButton::clicked, this, &TfrmDeleteAll::btnDeleteClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmDeleteAll::btnCancelClick);
  try {
    LoadInternationalStrings();
  } catch (const std::exception&) {
    // The captions stay as they are; LoadInternationalStrings logged the error.
  }
  setFixedWidth(380);
}

// Can be called again to refresh the captions. If a text lookup throws, the captions set before it
// stay changed and the rest keep their old text.
void TfrmDeleteAll::LoadInternationalStrings() {
  try {
    // The text is shaped like a menu caption, so the accelerator mark and the dots are stripped
    // for the title bar: "&Delete Pages..." would become "Delete Pages".
    setWindowTitle(GetUIText(QStringLiteral("IDS_DELETE_MULTIPLE_PAGES")).remove(u'&').remove(QStringLiteral("...")));
    lblProjectFilename->setText(GetUIText(QStringLiteral("IDS_MULTI_PAGE_DELETE_INFO")));
    btnDelete->setText(GetUIText(QStringLiteral("IDS_DELETE_CHECKED")));
    btnCheck->setText(GetUITextOrDefault(QStringLiteral("IDS_CHECK"), QStringLiteral("C&heck...")));
    btnUncheck->setText(GetUITextOrDefault(QStringLiteral("IDS_UNCHECK"), QStringLiteral("&Un-check...")));
    btnCancel->setText(GetUITextOrDefault(QStringLiteral("IDS_CLOSE"), QStringLiteral("&Close")));
    const QString all = GetUITextOrDefault(QStringLiteral("IDS_MULTI_DELETE_CHECK_ALL"), QStringLiteral("&All Pages"));
    const QString branch =
        GetUITextOrDefault(QStringLiteral("IDS_CHECK_UNCHECK_THE_CURRENT_BRANCH"), QStringLiteral("The current &branch"));
    FCheckAll->setText(all);
    FUncheckAll->setText(all);
    FCheckBranch->setText(branch);
    FUncheckBranch->setText(branch);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDeleteAll.LoadInternationalStrings exception: ") + What(e));
  }
}

// Also serves when the dialog is already visible: it is then only raised and activated again.
void TfrmDeleteAll::Open() {
  if (Host.ShowCheckBoxes) Host.ShowCheckBoxes(true);
  show();
  raise();
  activateWindow();
}

// Sets every node the model walk reaches to the same state and leaves the tree fully expanded, so
// the user can see what is marked. Without a front tree it does nothing.
void TfrmDeleteAll::CheckAll(bool on) {
  try {
    TVTree* tree = Host.FrontTree ? Host.FrontTree() : nullptr;
    if (!tree) return;
    TVTreeModel& model = tree->Model();
    // The update bracket spans both the expansion and the check changes, so EndUpdate has to come
    // after the loop; the viewport is repainted once at the end.
    model.BeginUpdate();
    tree->FullExpand();
    for (TVNode* n = model.GetFirst(); n; n = model.GetNext(n))
      model.SetCheckState(n, on ? TCheckState::Checked : TCheckState::Unchecked);
    model.EndUpdate();
    tree->viewport()->update();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDeleteAll.CheckAll exception: ") + What(e));
  }
}

// Works on the subtree of the focused node and expands it. Check marks elsewhere in the tree are
// left alone, so several branches can be marked one after another.
void TfrmDeleteAll::CheckCurrentBranch(bool on) {
  try {
    TVTree* tree = Host.FrontTree ? Host.FrontTree() : nullptr;
    TVNode* focused = tree ? tree->FocusedNode() : nullptr;
    if (!focused) return;
    TVTreeModel& model = tree->Model();
    MainLog().LogMessage(QStringLiteral("Check All (Multi-Delete) Child Nodes ") + QString::number(model.ChildCount(focused)));
    model.IterateSubtree(focused, [&](TVNode* n) { model.SetCheckState(n, on ? TCheckState::Checked : TCheckState::Unchecked); });
    tree->FullExpand(focused);
    tree->viewport()->update();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDeleteAll.CheckCurrentBranch exception: ") + What(e));
  }
}

// Collects the checked IDs in tree order. Each early return before the save leaves pages and check
// marks as they were.
void TfrmDeleteAll::btnDeleteClick() {
  try {
    TVTree* tree = Host.FrontTree ? Host.FrontTree() : nullptr;
    if (!tree || !Host.Db) return;
    // Read once, before any message box opens, so the deletion and the later refresh agree on
    // which kind of page the IDs belong to.
    const bool popups = Host.PopupsInFront && Host.PopupsInFront();
    TVTreeModel& model = tree->Model();
    QList<int> ids;
    int showId = 0;
    TVNode* previous = nullptr;
    for (TVNode* n = model.GetFirst(); n; n = model.GetNext(n)) {
      if (n->CheckState() == TCheckState::Checked) {
        // Remembers the page just before the first checked one, which is by definition unchecked
        // and so is not in the delete list. With pages 4, 7, 9 and both 7 and 9 checked, showId is
        // 4; if the very first page is checked it stays 0.
        if (ids.isEmpty() && previous) showId = previous->Data.TableID;
        ids << n->Data.TableID;
      }
      previous = n;
    }
    if (ids.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MULTI_DELETE_NONE"), {},
                           MB_OK | MB_ICONINFORMATION, this);
      return;
    }
    // Anything but Yes, including dismissing the box, ends here before anything is saved or
    // deleted.
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), CountedKey(QStringLiteral("IDS_MULTI_DELETE_CONFIRM"), ids.size()),
                             QString::number(ids.size()), MB_YESNO | MB_ICONQUESTION, this) != mrYes)
      return;
    // Saving comes before DeletePages, so the deletion starts after the host has stored its open
    // edits.
    if (Host.SaveAll) Host.SaveAll();
    TDeletePagesResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      result = DeletePages(*Host.Db, popups, ids, Host.LockedByOther);
    } catch (const EDeletePagesFailed& e) {
      // The wait cursor is taken off before the message opens, or it would cover the box. The
      // dialog stays open and AfterDelete is not called, so the checked pages can be tried again.
      QApplication::restoreOverrideCursor();
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MULTI_DELETE_FAILED"),
                           QString::fromUtf8(e.what()), MB_OK | MB_ICONWARNING, this);
      return;
    }
    QApplication::restoreOverrideCursor();
    // The host refreshes first, so the skipped list appears over trees that already show the
    // result.
    if (Host.AfterDelete) Host.AfterDelete(result, popups, showId);
    if (!result.Skipped.isEmpty())
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MULTI_DELETE_SKIPPED"),
                           QStringLiteral("\n\n") + result.Skipped.join(u'\n'), MB_OK | MB_ICONINFORMATION, this);
    btnCancelClick();
  } catch (const std::exception& e) {
    // An exception of another type from DeletePages arrives with the wait cursor still set. One
    // thrown later finds no override cursor, and the test prevents a second restore.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("btnDeleteClick exception: ") + What(e));
  }
}

void TfrmDeleteAll::btnCancelClick() { close(); }

// Closing, Escape and Close all end here: the trees lose their check boxes.
void TfrmDeleteAll::hideEvent(QHideEvent* event) {
  if (Host.ShowCheckBoxes) Host.ShowCheckBoxes(false);
  QDialog::hideEvent(event);
}

}  // namespace zeruzi
