// tq_main_translation_lists.cpp
//
// The main window's docked translation views of the translation mode: the
// General tab (help windows, titles, author's settings), Documentation,
// Index, Variables, Website and Strings. After a language load they are
// refilled from the language's rows (the item shown is never saved onto the
// language being loaded); Save All writes what each one holds, in a fixed
// order (general texts, documentation, index, variables, web site, strings);
// a language unloaded leaves them empty.
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QObject>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/lists/tr_list_core.h"
#include "translation/lists/ui/tq_project_strings_pane.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_doc_view.h"
#include "translation/views/ui/tq_tr_general_view.h"
#include "translation/views/ui/tq_tr_status_group.h"
#include "translation/views/ui/tq_tr_variables_view.h"
#include "translation/views/ui/tq_tr_web_view.h"

namespace zeruzi {

class TTrListTabs : public QObject {
 public:
  explicit TTrListTabs(QObject* parent) : QObject(parent) {}
  TfrmMainTrList* Windows = nullptr;
  TfrmMainTrList* Index = nullptr;
  TfrmMainTrList* Strings = nullptr;
  TfrmProjectStrings* ProjectStrings = nullptr;
  TfrmMainTrGeneral* General = nullptr;
  TfrmMainTrDoc* Doc = nullptr;
  TfrmMainTrV* Variables = nullptr;
  TfrmMainTrWeb* Web = nullptr;
  QTabWidget* Tabs = nullptr;
  QWidget* tsTrGeneral = nullptr;
  QWidget* tsTrDoc = nullptr;
  QWidget* tsTrV = nullptr;
  QWidget* tsTrWebsite = nullptr;
  std::function<void()> RefreshStatusTab;

  QList<TfrmMainTrList*> Lists() const { return {Windows, Index, Strings}; }

  QStringList Revisions() const {
    QStringList revisions;
    if (!dm || !dm->dsTrR || !dm->dsTrR->Active()) return revisions;
    for (dm->dsTrR->First(); !dm->dsTrR->Eof(); dm->dsTrR->Next())
      revisions << dm->dsTrR->FieldByName(QStringLiteral("TrRevision")).AsString();
    dm->dsTrR->First();
    return revisions;
  }
  void Clear() {
    for (TfrmMainTrList* list : Lists()) list->ClearFields();
    Variables->ClearFields();
    General->ClearFields();
    Doc->ClearFields();
    Web->ClearFields();
  }
  // No language: no items.
  void Empty() {
    for (TfrmMainTrList* list : Lists()) list->vtTr->Model().Clear();
    Variables->vtTrV->Model().Clear();
  }
  void Fill() {
    const QStringList revisions = Revisions();
    General->LoadFields();
    Doc->LoadFields();
    Web->LoadFields();
    for (TfrmMainTrList* list : Lists()) list->Fill(revisions);
    Variables->Fill(revisions);
    if (ProjectStrings) ProjectStrings->Fill();
    SetRightToLeft(General->RightToLeft);
    UpdateStatus();
  }
  // Save All: general texts, documentation, index, variables, web site, strings.
  void Save() {
    General->SaveChanges();
    Doc->SaveChanges();
    Index->SaveChanges();
    Variables->SaveChanges();
    Web->SaveChanges();
    if (ProjectStrings) ProjectStrings->SaveChanges();
    Strings->SaveChanges();
    Windows->SaveChanges();
  }
  void SetRightToLeft(bool rightToLeft) {
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    Variables->SetRightToLeft(rightToLeft);
    Doc->SetRightToLeft(rightToLeft);
    Web->SetRightToLeft(rightToLeft);
    General->pcTrGeneral->setLayoutDirection(direction);
    Index->vtTr->setLayoutDirection(direction);
    Windows->vtTr->setLayoutDirection(direction);
    Tabs->setLayoutDirection(direction);
  }
  // The pictures of the General, Documentation, Variables and Website tabs.
  void UpdateStatus() {
    if (!dm || dm->mw.fldTrLanguage.isEmpty()) return;
    Tabs->setTabIcon(Tabs->indexOf(tsTrGeneral), TrStatusIcon(General->UpdateStatus()));
    Tabs->setTabIcon(Tabs->indexOf(tsTrDoc), TrStatusIcon(Doc->UpdateStatus()));
    Tabs->setTabIcon(Tabs->indexOf(tsTrWebsite), TrStatusIcon(Web->UpdateStatus()));
    if (RefreshStatusTab) RefreshStatusTab();
  }
  // The translation pane with the keyboard focus, where a Translate command
  // acts: a document pane of the variables, documentation or web site.
  TTrDocPair* FocusedTranslationPane() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus == Variables->Pair->rvTrView) return Variables->Pair;
    if (TTrDocPair* pair = Doc->FocusedPair()) return pair;
    return Web->FocusedPair();
  }
};

void TfrmMain::CreateTranslationLists() {
  if (!dm || TrLists) return;
  TrLists = new TTrListTabs(this);
  TTrListTabs* lists = TrLists;
  lists->Tabs = pcTranslations;
  const auto tab = [this](QWidget* page, const char* name, const char* key, const char* caption) {
    if (page->objectName().isEmpty()) page->setObjectName(QLatin1String(name));
    pcTranslations->addTab(page, GetUITextOrDefault(QLatin1String(key), QLatin1String(caption)));
  };
  // A view docked on a tab page of its own, so the page keeps the tab's name.
  const auto dock = [&tab](QWidget* view, const char* name, const char* key, const char* caption) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
    page->layout()->addWidget(view);
    tab(page, name, key, caption);
    return page;
  };

  // General: the help windows list on the host's first tab.
  lists->General = new TfrmMainTrGeneral(*dm);
  lists->Windows = new TfrmMainTrList(*dm, TrWindowsListKind());
  lists->Windows->setObjectName(QStringLiteral("tsTrW"));
  lists->General->tsTrGWindows->layout()->addWidget(lists->Windows);
  lists->tsTrGeneral = dock(lists->General, "tsTrGeneral", "IDS_GENERAL", "General");

  lists->Doc = new TfrmMainTrDoc(*dm);
  lists->tsTrDoc = dock(lists->Doc, "tsTrDoc", "IDS_DOCUMENTATION", "Documentation");

  lists->Index = new TfrmMainTrList(*dm, TrIndexListKind());
  lists->Index->setObjectName(QStringLiteral("tsTrIndex"));
  tab(lists->Index, "tsTrIndex", "IDS_INDEX", "Index");

  lists->Variables = new TfrmMainTrV(*dm);
  lists->tsTrV = dock(lists->Variables, "tsTrV", "IDS_VARIABLES", "Variables");

  lists->Web = new TfrmMainTrWeb(*dm);
  lists->tsTrWebsite = dock(lists->Web, "tsTrWebsite", "IDS_WEBSITE", "Website");

  // Strings: the project's own strings above their translations.
  lists->Strings = new TfrmMainTrList(*dm, TrStringsListKind());
  lists->Strings->setObjectName(QStringLiteral("tsTrStrings"));
  auto* split = new QSplitter(Qt::Vertical);
  split->setObjectName(QStringLiteral("splitStrings"));
  lists->ProjectStrings = new TfrmProjectStrings(*dm, split);
  split->addWidget(lists->ProjectStrings);
  split->addWidget(lists->Strings);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  tab(split, "tsTrStringsPage", "IDS_STRINGS", "Strings");

  // Every status click refreshes the tab pictures and the Status tab.
  lists->RefreshStatusTab = [this] {
    if (TrPages) TrPages->RefreshTrStatusDisplay();
  };
  const auto refresh = [lists] { lists->UpdateStatus(); };
  lists->General->OnStatusChanged = refresh;
  lists->Doc->OnStatusChanged = refresh;
  lists->Web->OnStatusChanged = refresh;
  lists->Variables->OnStatusChanged = refresh;
  lists->General->OnRightToLeft = [lists](bool rightToLeft) { lists->SetRightToLeft(rightToLeft); };
  CreateTranslationXmlCommands(lists->Windows, lists->Index, lists->Strings, lists->ProjectStrings, lists->Doc,
                               lists->Variables->vtTrV);

  // The lists follow every language load: emptied before the data sets move,
  // refilled once they are open on the new language.
  const auto load = dm->Hooks.LoadTranslationLanguage;
  dm->Hooks.LoadTranslationLanguage = [this, load, lists](const QString& language) {
    // What the lists hold of the language being left is written to it first.
    if (BO_TR_LOADED) lists->Save();
    lists->Clear();
    if (load) load(language);
    if (!language.isEmpty() && BO_TR_LOADED && dm && dm->mw.fldTrLanguage == language)
      lists->Fill();
    else
      lists->Empty();
  };
  if (Project) {
    // The translated page first (the hook installed before), then the views.
    const auto save = Project->Hooks.SaveTranslation;
    Project->Hooks.SaveTranslation = [this, save, lists](bool fromSaveAllButton) {
      if (save) save(fromSaveAllButton);
      if (BO_TR_LOADED) lists->Save();
    };
    // Before Save All opens its transaction: the variable shown, when the
    // Variables tab is showing.
    const auto commit = Project->Hooks.CommitVariableTranslation;
    Project->Hooks.CommitVariableTranslation = [this, commit, lists] {
      if (commit) commit();
      if (BO_TR_LOADED && pcMain->currentWidget() == tsTranslations && pcTranslations->currentWidget() == lists->tsTrV)
        lists->Variables->SaveChanges();
    };
  }
}

// Next and Previous on the list of the tab shown: the item being left is
// saved before the next one loads (each list's own Load does both). The
// Windows, Index and Strings lists then put the keyboard in the translated
// field, its text selected, so the translator can type over it at once.
bool TfrmMain::StepTranslationList(bool forward) {
  if (!TrLists) return false;
  TTrListTabs* lists = TrLists;
  QWidget* shown = pcTranslations->currentWidget();
  const auto typeInto = [](QLineEdit* field) {
    field->setFocus();
    field->selectAll();
  };
  if (shown == lists->tsTrV) return lists->Variables->Step(forward);
  if (shown == lists->Index) {
    if (!lists->Index->Step(forward)) return false;
    typeInto(lists->Index->fldTranslated[0]);
    return true;
  }
  if (shown == lists->tsTrGeneral) {
    if (lists->General->pcTrGeneral->currentWidget() != lists->General->tsTrGWindows) return false;
    if (!lists->Windows->Step(forward)) return false;
    typeInto(lists->Windows->fldTranslated[0]);
    return true;
  }
  if (shown->isAncestorOf(lists->Strings)) {
    // The translated strings while the keyboard is in them; else the project's own.
    QWidget* focus = QApplication::focusWidget();
    const bool inTranslations = focus && (focus == lists->Strings->vtTr || focus == lists->Strings->fldTranslated[0] ||
                                          focus == lists->Strings->fldOriginal.value(0));
    if (inTranslations || !lists->ProjectStrings) {
      if (!lists->Strings->Step(forward)) return false;
      typeInto(lists->Strings->fldTranslated[0]);
      return true;
    }
    QTreeWidget* vtS = lists->ProjectStrings->vtS;
    QTreeWidgetItem* item = vtS->currentItem();
    QTreeWidgetItem* next = item ? (forward ? vtS->itemBelow(item) : vtS->itemAbove(item)) : nullptr;
    if (!next) return false;
    vtS->setCurrentItem(next);
    vtS->scrollToItem(next);
    typeInto(lists->ProjectStrings->fldString);
    return true;
  }
  return false;
}

TTrDocPair* TfrmMain::FocusedTranslationPane() const { return TrLists ? TrLists->FocusedTranslationPane() : nullptr; }

}  // namespace zeruzi
