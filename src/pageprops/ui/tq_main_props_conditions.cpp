// tq_main_props_conditions.cpp
//
// The Conditions tab (the page's conditions beside the project's, the add
// and remove commands for this page, the pages below it and all pages, the
// project-wide switch, the status lines) and the Keywords tab (the page's
// index keywords; attach and detach). Commands over several pages run in one
// transaction each; a failure rolls back and says so.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "pageprops/project_transaction.h"
#include "pageprops/ui/tq_conditions.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Lays out the page's conditions on the left and the project's on the right, each with its button
// below, and the two status lines across both columns. The panel has no parent until Sheet takes
// it in, and its signals are connected later in ConnectConditions.
QWidget* TfrmMainProps::BuildConditions() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlConditions"));
  auto* grid = new QGridLayout(panel);
  auto* pageLabel = new QLabel(QStringLiteral("Conditions applied to this Page:"), panel);
  auto* projectLabel = new QLabel(QStringLiteral("List of all Project Conditions:"), panel);
  vtTCon = new QListWidget(panel);
  vtTCon->setObjectName(QStringLiteral("vtTCon"));
  vtCon = new QListWidget(panel);
  vtCon->setObjectName(QStringLiteral("vtCon"));
  btnDelete = new QToolButton(panel);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  btnDelete->setText(QStringLiteral("Remove ->"));
  // With InstantPopup a press opens the menu at once, so the button has no action of its own and
  // the scope is picked from the menu.
  btnDelete->setPopupMode(QToolButton::InstantPopup);
  btnAdd = new QToolButton(panel);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnAdd->setText(QStringLiteral("<- Add"));
  btnAdd->setPopupMode(QToolButton::InstantPopup);
  // The menu is made a child of its button because setMenu does not take ownership; this way both
  // are freed together.
  popAdd = new QMenu(btnAdd);
  popAdd->setObjectName(QStringLiteral("popAdd"));
  mnuPopAdd = popAdd->addAction(QStringLiteral("Add to this Page"));
  mnuPopAdd->setObjectName(QStringLiteral("mnuPopAdd"));
  mnuPopAddBelow = popAdd->addAction(QStringLiteral("Add to this Page and all Pages below it"));
  mnuPopAddBelow->setObjectName(QStringLiteral("mnuPopAddBelow"));
  mnuPopAddtoAllPages = popAdd->addAction(QStringLiteral("Add to All Pages"));
  mnuPopAddtoAllPages->setObjectName(QStringLiteral("mnuPopAddtoAllPages"));
  btnAdd->setMenu(popAdd);
  popRemove = new QMenu(btnDelete);
  popRemove->setObjectName(QStringLiteral("popRemove"));
  mnuPopRemove = popRemove->addAction(QStringLiteral("Remove from this Page"));
  mnuPopRemove->setObjectName(QStringLiteral("mnuPopRemove"));
  mnuPopRemoveBelow = popRemove->addAction(QStringLiteral("Remove from this Page and all Pages below it"));
  mnuPopRemoveBelow->setObjectName(QStringLiteral("mnuPopRemoveBelow"));
  mnuPopRemoveAll = popRemove->addAction(QStringLiteral("Remove from All Pages"));
  mnuPopRemoveAll->setObjectName(QStringLiteral("mnuPopRemoveAll"));
  btnDelete->setMenu(popRemove);
  btnRefresh = new QPushButton(QStringLiteral("Refresh All Pages"), panel);
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  labStatus1 = new QLabel(panel);
  labStatus1->setObjectName(QStringLiteral("labStatus1"));
  labStatus2 = new QLabel(panel);
  labStatus2->setObjectName(QStringLiteral("labStatus2"));
  grid->addWidget(pageLabel, 0, 0);
  grid->addWidget(projectLabel, 0, 1);
  grid->addWidget(vtTCon, 1, 0);
  grid->addWidget(vtCon, 1, 1);
  grid->addWidget(btnDelete, 2, 0, Qt::AlignLeft);
  auto* right = new QHBoxLayout;
  right->addWidget(btnAdd);
  right->addStretch();
  right->addWidget(btnRefresh);
  grid->addLayout(right, 2, 1);
  grid->addWidget(labStatus1, 3, 0, 1, 2);
  grid->addWidget(labStatus2, 4, 0, 1, 2);
  return panel;
}

// Builds the keyword list with its buttons beside it. The button texts given here are also the
// defaults that LoadInternationalStrings passes to its lookup.
QWidget* TfrmMainProps::BuildKeywords() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlKeywords"));
  auto* layout = new QHBoxLayout(panel);
  auto* list = new QVBoxLayout;
  labListAllKeywords = new QLabel(QStringLiteral("This Topic uses the following keywords in the Index"), panel);
  labListAllKeywords->setObjectName(QStringLiteral("labListAllKeywords"));
  gridKeywords = new QListWidget(panel);
  gridKeywords->setObjectName(QStringLiteral("gridKeywords"));
  gridKeywords->setMaximumWidth(260);
  list->addWidget(labListAllKeywords);
  list->addWidget(gridKeywords);
  auto* buttons = new QVBoxLayout;
  btnAddKeyword = new QPushButton(QStringLiteral("&Add"), panel);
  btnAddKeyword->setObjectName(QStringLiteral("btnAddKeyword"));
  btnDeleteKeyword = new QPushButton(QStringLiteral("&Delete"), panel);
  btnDeleteKeyword->setObjectName(QStringLiteral("btnDeleteKeyword"));
  buttons->addWidget(btnAddKeyword);
  buttons->addWidget(btnDeleteKeyword);
  buttons->addStretch();
  layout->addLayout(list);
  layout->addLayout(buttons);
  layout->addStretch();
  return panel;
}

// Connects the two tabs to their commands. The numbers passed on are the scopes ChangeCondition
// understands, so menu items and scopes must be changed together.
void TfrmMainProps::ConnectConditions() {
  connect(mnuPopAdd, &QAction::triggered, this, [this] { AddCondition(0); });
  connect(mnuPopAddBelow, &QAction::triggered, this, [this] { AddCondition(1); });
  connect(mnuPopAddtoAllPages, &QAction::triggered, this, [this] { AddCondition(2); });
  connect(mnuPopRemove, &QAction::triggered, this, [this] { RemoveCondition(0); });
  connect(mnuPopRemoveBelow, &QAction::triggered, this, [this] { RemoveCondition(1); });
  connect(mnuPopRemoveAll, &QAction::triggered, this, [this] { RemoveCondition(2); });
  // The "and below" items only where there are pages below.
  const auto below = [this] {
    // The host's list includes the page itself, so it takes more than one entry to have pages
    // below: a page with three below it gives 4. This is asked each time a menu opens because the
    // focus may have moved since.
    const bool children = IsTopic() && host.PageAndPagesBelow && host.PageAndPagesBelow().size() > 1;
    mnuPopAddBelow->setVisible(children);
    mnuPopRemoveBelow->setVisible(children);
  };
  connect(popAdd, &QMenu::aboutToShow, this, below);
  connect(popRemove, &QMenu::aboutToShow, this, below);
  connect(btnRefresh, &QPushButton::clicked, this, &TfrmMainProps::btnRefreshClick);
  // itemChanged also fires when code changes an item. Without the FLoading test, filling the list
  // could switch conditions in the project as if the author had ticked them.
  connect(vtCon, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (FLoading) return;
    vtConChecked(vtCon->row(item), item->checkState() == Qt::Checked);
  });
  connect(btnAddKeyword, &QPushButton::clicked, this, [this] {
    if (host.AddNewKeyword) host.AddNewKeyword();
    // The list is read again whether or not a keyword was added, because the callback gives no
    // result.
    LoadKeywords();
  });
  connect(btnDeleteKeyword, &QPushButton::clicked, this, &TfrmMainProps::btnDeleteKeywordClick);
}

// Refills the project's condition list under FLoading, so that setting the check marks does not
// reach vtConChecked. The first condition is selected, which gives the Add command something to
// work on straight away.
void TfrmMainProps::LoadVConditionsTree() {
  FLoading = true;
  try {
    FillConditionList(vtCon, *dm.db);
    if (vtCon->count() > 0) vtCon->setCurrentRow(0);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainProps.LoadVConditionsTree exception: ") + QString::fromUtf8(e.what()));
  }
  FLoading = false;
}

// Reads the page's own conditions, shows them and brings the status lines up to date. It serves
// topics and popups alike, since PageRow picks the right table.
void TfrmMainProps::LoadPageConditions() {
  try {
    zdb::TDataSet* row = PageRow();
    // FPageConditions is the copy that the status and the duplicate test in ChangeCondition rely
    // on, so it is renewed before anything else. Without a row it becomes empty and the page
    // counts as having no conditions.
    FPageConditions = row ? ReadConditionList(row->FieldByName(QStringLiteral("BuildTags")).AsBytes()) : QStringList();
    vtTCon->clear();
    for (const QString& line : FPageConditions) {
      if (line.isEmpty()) continue;
      vtTCon->addItem(line);
      MainLog().LogMessage(QStringLiteral("Adding Topic Condition: ") + line);
    }
    if (vtTCon->count() > 0) vtTCon->setCurrentRow(0);
    // The project's list is filled by the first page shown after the connection is open. Later
    // pages leave it alone, so its selection survives moving from page to page.
    if (vtCon->count() == 0 && dm.db && dm.db->Connected()) LoadVConditionsTree();
    UpdateConditionStatus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadV5TopicConTree exception: ") + QString::fromUtf8(e.what()));
  }
}

// Works out whether the page's conditions include or exclude it, shows that, and carries the
// result to the row and the tree. It needs FPageConditions to belong to the page shown, and it can
// write to the database although it looks like a display step.
void TfrmMainProps::UpdateConditionStatus() {
  try {
    const QList<TConditionRow> conditions = ReadConditions(*dm.db);
    const TPageConditionState state = ConditionState(FPageConditions, conditions);
    // The two lines and the colour go together: no conditions gives NONE1, NONE2 and navy;
    // included gives INCLUDE1, NONE2 and green; excluded gives INCLUDE1, EXCLUDE2 and red.
    const char* first = state == TPageConditionState::None ? "IDS_CONDITIONS_STATUS_NONE1" : "IDS_CONDITIONS_STATUS_INCLUDE1";
    const char* second =
        state == TPageConditionState::Excluded ? "IDS_CONDITIONS_STATUS_EXCLUDE2" : "IDS_CONDITIONS_STATUS_NONE2";
    const QColor colour = state == TPageConditionState::None       ? QColor(0, 0, 0x80)
                          : state == TPageConditionState::Included ? QColor(0, 0x80, 0)
                                                                   : QColor(0xFF, 0, 0);
    labStatus1->setText(GetUIText(QString::fromLatin1(first)));
    labStatus2->setText(GetUIText(QString::fromLatin1(second)));
    for (QLabel* label : {labStatus1, labStatus2})
      label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
    // The stored exclusion follows the list; written only when it differs.
    const bool excluded = state == TPageConditionState::Excluded;
    zdb::TDataSet* row = PageRow();
    // Without the comparison, merely showing a page would edit and post its row each time.
    if (row && row->FieldByName(QStringLiteral("Revised")).AsBoolean() != excluded) {
      WriteRow(QStringLiteral("Revised"), excluded);
    }
    // The nodes get the value even when the row already had it, since they may be behind the row.
    // The flag is captured by value, so the function does not depend on this method's locals.
    if (host.UpdatePageNodes) host.UpdatePageNodes([excluded](TDBVTData& d) { d.Revised = excluded; });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("UpdateConditionStatus exception: ") + QString::fromUtf8(e.what()));
  }
}

// Brings the panel and the trees in line after a command changed rows behind the open datasets:
// datasets first, then the tree, then the page's own list, because each step reads what the one
// before renewed.
void TfrmMainProps::AfterManyPages() {
  const bool topic = IsTopic();
  // The ID is taken before the datasets are requeried, as that can move the cursor away from the
  // page shown.
  const int id = host.LoadedPageId ? host.LoadedPageId() : 0;
  // The casts give the braced list a single element type; pointers to different dataset classes
  // would not compile in this loop.
  for (zdb::TDataSet* rows : {static_cast<zdb::TDataSet*>(dm.qT), static_cast<zdb::TDataSet*>(dm.dsT),
                              static_cast<zdb::TDataSet*>(dm.dsP)}) {
    if (rows && rows->Active()) rows->Requery();
  }
  if (!topic && dm.dsP->Active()) dm.dsP->Locate(QStringLiteral("ID"), id);
  if (host.RefreshTreeExclusions) host.RefreshTreeExclusions();
  LoadPageConditions();
}

// Switches a condition on or off for the whole project, which can change the exclusion of many
// pages; hence the full refresh afterwards. A row number outside the list finds no item and is
// ignored.
void TfrmMainProps::vtConChecked(int row, bool use) {
  QListWidgetItem* item = vtCon->item(row);
  if (!item) return;
  try {
    SwitchCondition(*dm.db, item->data(Qt::UserRole).toInt(), use);
    if (dm.dsConditions && dm.dsConditions->Active()) dm.dsConditions->Requery();
    AfterManyPages();
  } catch (const std::exception& e) {
    // Puts the tick back after a failure. With signals on, this would fire itemChanged and call
    // the method again: a failed switch-on would be followed at once by a switch-off.
    const QSignalBlocker block(vtCon);
    item->setCheckState(use ? Qt::Unchecked : Qt::Checked);
    ShowCommandFailure(e);
  }
}

void TfrmMainProps::AddCondition(int scope) { ChangeCondition(true, scope); }

void TfrmMainProps::RemoveCondition(int scope) { ChangeCondition(false, scope); }

// Adding takes the condition focused in the project list, removing the one
// focused in the page's list; scope 0 is this page, 1 this page and the pages
// below it, 2 every page of the project.
void TfrmMainProps::ChangeCondition(bool add, int scope) {
  QListWidget* list = add ? vtCon : vtTCon;
  // An empty list ends the command silently, whereas a list with entries but no current one asks
  // the author to select.
  if (list->count() == 0) return;
  QListWidgetItem* item = list->currentItem();
  if (!item) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                         add ? QStringLiteral("IDS_SELECT_CONDITION_TO_ADD") : QStringLiteral("IDS_SELECT_CONDITION_TO_REMOVE"),
                         {}, MB_OK | MB_ICONINFORMATION, host.owner);
    return;
  }
  // The text is copied because AfterManyPages clears vtTCon, which deletes the item a removal
  // started from.
  const QString name = item->text();
  const auto inform = [this](const QString& key, const QString& argument) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), key, argument,
                         MB_OK | MB_ICONINFORMATION, host.owner);
  };
  try {
    const TPageTable table = IsTopic() ? TPageTable::Topics : TPageTable::Popups;
    const int id = host.LoadedPageId ? host.LoadedPageId() : 0;
    // The commands for all pages ask for confirmation and report their own errors and results, so
    // nothing more is done here.
    if (scope == 2) {
      add ? AddToAll(name) : RemoveFromAll(name);
      return;
    }
    // The test applies to a single page only. With the pages below included, some of them may
    // still lack the condition although this page has it.
    if (add && scope == 0 && FPageConditions.contains(name)) {
      inform(QStringLiteral("IDS_CONDITION_ALREADY_APPLIED"), {});
      return;
    }
    // An empty list from the host, as for a page without children, falls back to the page shown,
    // so scope 1 then acts like scope 0 but without the duplicate message.
    QList<int> pages = scope == 1 && host.PageAndPagesBelow ? host.PageAndPagesBelow() : QList<int>{};
    if (pages.isEmpty()) pages = {id};
    add ? AddConditionToPages(*dm.db, table, pages, name) : RemoveConditionFromPages(*dm.db, table, pages, name);
    // Must follow the change, since the page's list, its status and the tree are read back from
    // the stored rows. For pages 12, 13 and 14 the message after it reports 2, leaving out the
    // page the command started from.
    AfterManyPages();
    // The pages visited below this one, whether or not their lists changed.
    if (pages.size() > 1)
      inform(CountedKey(add ? QStringLiteral("IDS_CONDITION_ADDED_PAGES_BELOW") : QStringLiteral("IDS_CONDITION_REMOVED_PAGES_BELOW"),
                        pages.size() - 1),
             QString::number(pages.size() - 1));
  } catch (const std::exception& e) {
    ShowCommandFailure(e);
  }
}

// Asks first, and any answer but Yes leaves the project untouched. The success message comes after
// the refresh, so an error in either step shows the failure message instead. Exceptions end here
// and don't reach the caller, which may be ChangeCondition or the conditions manager.
void TfrmMainProps::AddToAll(const QString& name) {
  try {
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONDITION_ADD_ALL_PAGES"), name,
                             MB_YESNO | MB_ICONQUESTION, host.owner) != mrYes)
      return;
    AddConditionToAllPages(*dm.db, name);
    AfterManyPages();
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_CONDITON_GLOBALLY_ADDED"), {},
                         MB_OK | MB_ICONINFORMATION, host.owner);
  } catch (const std::exception& e) {
    ShowCommandFailure(e);
  }
}

// The counterpart of AddToAll, with the same order of question, change, refresh and message. It
// takes the name instead of reading a selection, so it also works for a condition the page shown
// does not have.
void TfrmMainProps::RemoveFromAll(const QString& name) {
  try {
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONDITION_GLOBALLY_REMOVE"), name,
                             MB_YESNO | MB_ICONQUESTION, host.owner) != mrYes)
      return;
    RemoveConditionFromAllPages(*dm.db, name);
    AfterManyPages();
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_CONDITION_GLOBALLY_REMOVED"), {},
                         MB_OK | MB_ICONINFORMATION, host.owner);
  } catch (const std::exception& e) {
    ShowCommandFailure(e);
  }
}

// Asks no question itself and reports success in the status line rather than in a message box. The
// datasets are reloaded only after the refresh succeeded.
void TfrmMainProps::btnRefreshClick() {
  try {
    RefreshAllPages(*dm.db);
    AfterManyPages();
    if (host.ShowStatus)
      host.ShowStatus(GetUITextOrDefault(QStringLiteral("IDS_ALL_PAGES_REFRESHED"), QStringLiteral("All Pages Refreshed")));
  } catch (const std::exception& e) {
    ShowCommandFailure(e);
  }
}

// Lists the keywords tied to the page's context string, not to its ID. The string is taken from
// the General tab, so that field must already show the current page. Errors are logged without a
// message, as this also runs on a mere tab change.
void TfrmMainProps::LoadKeywords() {
  try {
    gridKeywords->clear();
    zdb::TADOQuery& rows = *dm.qKTU;
    // The query object belongs to the data module and may still be open for the previous page, so
    // it is closed before its text and parameter are set again.
    rows.Close();
    rows.SetSQL(QStringLiteral("select * from KeysTopics where ContextString=:CS"));
    rows.Parameters().ParamByName(QStringLiteral("CS")).SetValue(fldPPCS->text());
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) gridKeywords->addItem(rows.FieldByName(QStringLiteral("Keyword")).AsString());
    if (gridKeywords->count() > 0) gridKeywords->setCurrentRow(0);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainProps.LoadKeywords exception: ") + QString::fromUtf8(e.what()));
  }
}

// Detaches the selected keyword from the page and removes it from the index if this was its last
// use. The database work is one transaction; lists, trees and selection are updated only after it
// was committed.
void TfrmMainProps::btnDeleteKeywordClick() {
  QListWidgetItem* item = gridKeywords->currentItem();
  const QString keyword = item ? item->text() : QString();
  if (keyword.isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_ITEM_TO_DELETE"),
                         GetUIText(QStringLiteral("IDS_KEYWORD")), MB_OK | MB_ICONINFORMATION);
    return;
  }
  // After the deletion the following keyword moves up into the same row. With 4 keywords and row 1
  // current, row 1 is kept; with the last row 3 current the result is -1, and the first keyword
  // that LoadKeywords selects stays selected.
  const int nextRow = gridKeywords->currentRow() + 1 < gridKeywords->count() ? gridKeywords->currentRow() : -1;
  // Stays 0 while the keyword is still used elsewhere, and so tells the code after the transaction
  // whether the index lost an entry.
  int deletedKeyId = 0;
  try {
    zdb::TADOConnection& db = *dm.db;
    // Holds both deletions together: leaving the block before Commit rolls back, so a keyword
    // can't lose its link to the page while the removal from Keys fails.
    TProjectTransaction transaction(db);
    // Has to run before the search for other users, or this page's own link would be found and the
    // keyword would stay in the index for good.
    db.Execute(QStringLiteral("DELETE FROM KeysTopics WHERE Keyword = ? AND ContextString = ?"), {keyword, fldPPCS->text()});
    // The keyword goes from the index when no other page uses it.
    zdb::TADODataSet rest(nullptr, QStringLiteral("dsKeywordUsers"));
    rest.SetConnection(&db);
    rest.SetCommandText(QStringLiteral("select Keyword from KeysTopics where Keyword=:X"));
    rest.Parameters().ParamByName(QStringLiteral("X")).SetValue(keyword);
    rest.Open();
    // If another page still has the keyword, its Keys row is kept; just the link to this page is
    // gone.
    if (rest.IsEmpty()) {
      zdb::TADODataSet keys(nullptr, QStringLiteral("dsKeywordRow"));
      keys.SetConnection(&db);
      keys.SetCommandText(QStringLiteral("select ID from Keys where Keyword=:X"));
      keys.Parameters().ParamByName(QStringLiteral("X")).SetValue(keyword);
      keys.Open();
      if (!keys.IsEmpty()) {
        // The ID is read before the row is deleted because the host needs it afterwards to find
        // the tree node.
        deletedKeyId = keys.FieldByName(QStringLiteral("ID")).AsInteger();
        db.Execute(QStringLiteral("DELETE FROM Keys WHERE ID = ?"), {deletedKeyId});
      }
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteKeywordClick exception: ") + QString::fromUtf8(e.what()));
    ShowCommandFailure(e);
    // Leaving here keeps the display as it was, which matches the rolled-back tables. It also
    // matters because deletedKeyId may already be set when a later step such as Commit throws.
    return;
  }
  // The index dataset is requeried before the host drops the node, so code reacting to that no
  // longer finds the deleted row.
  if (deletedKeyId > 0) {
    if (dm.dsK && dm.dsK->Active()) dm.dsK->Requery();
    if (host.KeywordRowDeleted) host.KeywordRowDeleted(deletedKeyId);
    MainLog().LogMessage(QStringLiteral("vtI entry deleted"));
  }
  // The links changed in either case, so this dataset is reloaded even when the keyword itself
  // stays in the index.
  if (dm.dsKT && dm.dsKT->Active()) dm.dsKT->Requery();
  // The word of the keyword's adding must not stay after it is gone.
  if (host.ShowStatus) host.ShowStatus(QString());
  LoadKeywords();
  // LoadKeywords selects the first row, so the remembered row is set after it. The range is
  // checked again because the list was read afresh and may be shorter than expected.
  if (nextRow >= 0 && nextRow < gridKeywords->count()) gridKeywords->setCurrentRow(nextRow);
}

}  // namespace zeruzi
