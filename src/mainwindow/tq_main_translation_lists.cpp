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
#include <QBoxLayout>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QObject>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "translation/workspace/tr_page_core.h"
#include "store/property_indexes.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pagetools/tag_replace.h"
#include "pagetools/ui/tq_find.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/view/rvwidget.h"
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

#include <array>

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
  QWidget* tsTrStrings = nullptr;
  // The Status tab's enable switches, in the order of their project
  // properties: variables, strings, website, documentation.
  std::array<QCheckBox*, 4> xbxTrEnable{};
  std::function<void()> RefreshStatusTab;
  // The pictures of the sections without counters, and of their parts, go to
  // the Status tab, keyed by its rows' sections.
  std::function<void(const QHash<QString, int>& statuses)> ShowViewStatuses;

  // The tab of each enable switch and the section of its Status tab row.
  std::array<QWidget*, 4> EnabledTabs() const { return {tsTrV, tsTrStrings, tsTrWebsite, tsTrDoc}; }
  static constexpr std::array<int, 4> kEnableProperties = {ProjectProp::TranslateVariables, ProjectProp::TranslateStrings,
                                                           ProjectProp::TranslateWebsite,
                                                           ProjectProp::TranslateDocumentation};
  // A switch shows or hides its tab and stores "Yes" or "No".
  void ApplyEnableSwitch(int index) {
    const bool on = xbxTrEnable[index]->isChecked();
    MainLog().LogMessage(xbxTrEnable[index]->objectName() + QStringLiteral("=") + (on ? QStringLiteral("True") : QStringLiteral("False")));
    // Only a change is passed on: a tab bar that is not on screen keeps the
    // new tabs to lay out until it shows, and a call that changes nothing
    // makes it forget them (the tabs then stay undrawn though "visible").
    const int tab = Tabs->indexOf(EnabledTabs()[index]);
    if (Tabs->isTabVisible(tab) != on) Tabs->setTabVisible(tab, on);
    if (ShowEnabledRow) ShowEnabledRow(index, on);
    if (dm) dm->SetProjectProperty(kEnableProperties[index], on ? QStringLiteral("Yes") : QStringLiteral("No"));
  }
  // At every language load, from the open project's properties: a property
  // never set means on. A language without variables has nothing to
  // translate there, so its switch goes off (and stays off until ticked).
  void LoadEnableSwitches() {
    if (!dm) return;
    for (int i = 0; i < 4; ++i) {
      if (dm->GetProjectProperty(kEnableProperties[i]).trimmed().size() < 2)
        dm->SetProjectProperty(kEnableProperties[i], QStringLiteral("Yes"));
      const QSignalBlocker quiet(xbxTrEnable[i]);
      xbxTrEnable[i]->setChecked(dm->GetProjectProperty(kEnableProperties[i]) == QLatin1String("Yes"));
      ApplyEnableSwitch(i);
    }
    if (!Variables->vtTrV->Model().GetFirst() && xbxTrEnable[0]->isChecked()) {
      const QSignalBlocker quiet(xbxTrEnable[0]);
      xbxTrEnable[0]->setChecked(false);
      ApplyEnableSwitch(0);
    }
  }
  std::function<void(int index, bool visible)> ShowEnabledRow;
  // The key of each view tab's caption, and of the enable switches'.
  QList<std::pair<QWidget*, const char*>> TabKeys;
  QGroupBox* grpTrEnable = nullptr;
  std::array<const char*, 4> EnableKeys{};

  // Captions in the UI language: the tabs, the switches and every view.
  void LoadInternationalStrings() {
    try {
      for (const auto& [page, key] : TabKeys) Tabs->setTabText(Tabs->indexOf(page), GetUIText(QLatin1String(key)));
      if (grpTrEnable) grpTrEnable->setTitle(GetUIText(QStringLiteral("IDS_ENABLE_OPTIONS")));
      for (int i = 0; i < 4; ++i)
        if (xbxTrEnable[i]) xbxTrEnable[i]->setText(GetUIText(QLatin1String(EnableKeys[i])));
      for (TfrmMainTrList* list : Lists()) list->LoadInternationalStrings();
      if (ProjectStrings) ProjectStrings->LoadInternationalStrings();
      General->LoadInternationalStrings();
      Doc->LoadInternationalStrings();
      Variables->LoadInternationalStrings();
      Web->LoadInternationalStrings();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("ReLoadOtherFormsInternationalStrings exception: ") + QString::fromUtf8(e.what()));
    }
  }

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
    LoadEnableSwitches();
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
    if (PagesRightToLeft) PagesRightToLeft(rightToLeft);
  }
  // The translated page's editors and title follow the language's direction.
  std::function<void(bool rightToLeft)> PagesRightToLeft;
  // The pictures of the General, Documentation, Variables and Website tabs.
  void UpdateStatus() {
    if (!dm || dm->mw.fldTrLanguage.isEmpty()) return;
    const int general = General->UpdateStatus(), documentation = Doc->UpdateStatus(), website = Web->UpdateStatus();
    Tabs->setTabIcon(Tabs->indexOf(tsTrGeneral), TrStatusIcon(general));
    Tabs->setTabIcon(Tabs->indexOf(tsTrDoc), TrStatusIcon(documentation));
    Tabs->setTabIcon(Tabs->indexOf(tsTrWebsite), TrStatusIcon(website));
    // The Index, Variables and Strings tabs show their sections' counters.
    if (dm->dsTrStatus && dm->dsTrStatus->Active() && !dm->dsTrStatus->IsEmpty()) {
      const auto section = [](const QString& prefix) {
        const auto count = [&prefix](const char* letter) {
          zdb::TField* field = dm->dsTrStatus->FindField(prefix + QLatin1String(letter));
          return field ? field->AsInteger() : 0;
        };
        return TrSectionStatus(count("R"), count("A"), count("G"));
      };
      Tabs->setTabIcon(Tabs->indexOf(Index), TrStatusIcon(section(QStringLiteral("Index"))));
      Tabs->setTabIcon(Tabs->indexOf(tsTrV), TrStatusIcon(section(QStringLiteral("V"))));
      Tabs->setTabIcon(Tabs->indexOf(tsTrStrings), TrStatusIcon(section(QStringLiteral("Strings"))));
    }
    if (ShowViewStatuses) {
      QHash<QString, int> statuses{{QStringLiteral("G"), general}, {QStringLiteral("Web"), website},
                                   {QStringLiteral("Doc"), documentation}};
      for (const QHash<QString, int>* parts : {&General->PartStatuses, &Web->PartStatuses, &Doc->PartStatuses})
        for (auto it = parts->cbegin(); it != parts->cend(); ++it) statuses[it.key()] = it.value();
      ShowViewStatuses(statuses);
    }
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
  const auto tab = [this, lists](QWidget* page, const char* name, const char* key) {
    if (page->objectName().isEmpty()) page->setObjectName(QLatin1String(name));
    pcTranslations->addTab(page, QString());
    lists->TabKeys.append({page, key});
  };
  // A view docked on a tab page of its own, so the page keeps the tab's name.
  const auto dock = [&tab](QWidget* view, const char* name, const char* key) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
    // A tall view (the documentation's several editors) scrolls rather than
    // setting the smallest height of the whole window.
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(view);
    page->layout()->addWidget(scroll);
    tab(page, name, key);
    return page;
  };

  // General: the help windows list on the host's first tab.
  lists->General = new TfrmMainTrGeneral(*dm);
  lists->Windows = new TfrmMainTrList(*dm, TrWindowsListKind());
  lists->Windows->setObjectName(QStringLiteral("tsTrW"));
  lists->General->tsTrGWindows->layout()->addWidget(lists->Windows);
  lists->tsTrGeneral = dock(lists->General, "tsTrGeneral", "IDS_GENERAL");

  lists->Doc = new TfrmMainTrDoc(*dm);
  lists->tsTrDoc = dock(lists->Doc, "tsTrDoc", "IDS_DOCUMENTATION");
  // The documentation's documents show their pictures; the translation's can be resized.
  QList<TTrDocPair*> docPairs{lists->Doc->Header, lists->Doc->Footer};
  for (const TfrmMainTrDoc::TDocPage& page : lists->Doc->DocPages) docPairs << page.pair;
  for (TTrDocPair* pair : docPairs)
    if (pair)
      pair->AfterLoad = [this](rv::TRichViewEdit& editor, bool translation) { ShowDocPanePictures(editor, translation); };
  // Any of its tabs clicked gives Find, Replace, Copy and Paste the pane shown.
  const auto docTabClicked = [this] {
    QTimer::singleShot(0, this, [this] {
      pcMainTabClick();
      UpdateEditingCommands();
    });
  };
  connect(lists->Doc->pcTrDoc, &QTabWidget::currentChanged, this, docTabClicked);
  connect(lists->Doc->pcTrDoc->tabBar(), &QTabBar::tabBarClicked, this, docTabClicked);
  // Copy follows a selection made in a pane, Paste the pane the caret is in.
  for (TTrDocPair* pair : docPairs)
    if (pair)
      for (rv::TRichViewEditWidget* view : {pair->rvTrView, pair->rvOriginalView})
        connect(view, &rv::TRichViewEditWidget::caretMoved, this, [this] { UpdateEditingCommands(); });

  lists->Index = new TfrmMainTrList(*dm, TrIndexListKind());
  lists->Index->setObjectName(QStringLiteral("tsTrIndex"));
  tab(lists->Index, "tsTrIndex", "IDS_INDEX");

  lists->Variables = new TfrmMainTrV(*dm);
  lists->tsTrV = dock(lists->Variables, "tsTrV", "IDS_VARIABLES");

  lists->Web = new TfrmMainTrWeb(*dm);
  lists->tsTrWebsite = dock(lists->Web, "tsTrWebsite", "IDS_WEBSITE");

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
  tab(split, "tsTrStringsPage", "IDS_STRINGS");
  lists->tsTrStrings = split;

  // Every status click refreshes the tab pictures and the Status tab.
  lists->RefreshStatusTab = [this] {
    if (TrPages) TrPages->RefreshTrStatusDisplay();
  };
  lists->ShowViewStatuses = [this](const QHash<QString, int>& statuses) {
    if (!TrPages) return;
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) TrPages->ViewStatuses[it.key()] = it.value();
  };
  const auto refresh = [lists] { lists->UpdateStatus(); };
  for (TfrmMainTrList* list : lists->Lists()) list->OnStatusChanged = refresh;
  lists->General->OnStatusChanged = refresh;
  lists->Doc->OnStatusChanged = refresh;
  lists->Web->OnStatusChanged = refresh;
  lists->Variables->OnStatusChanged = refresh;
  lists->General->OnRightToLeft = [lists](bool rightToLeft) { lists->SetRightToLeft(rightToLeft); };
  lists->PagesRightToLeft = [this](bool rightToLeft) {
    if (TrPages) TrPages->SetRightToLeft(rightToLeft);
  };
  if (TrPages && TrPages->tsTrStatus) {
    auto* group = new QGroupBox(TrPages->tsTrStatus);
    group->setObjectName(QStringLiteral("grpTrEnable"));
    lists->grpTrEnable = group;
    auto* row = new QHBoxLayout(group);
    const struct {
      const char* name;
      const char* key;
      const char* section;
    } switches[] = {{"xbxTrEnableV", "IDS_VARIABLES", "V"},
                    {"xbxTrEnableS", "IDS_STRINGS", "Strings"},
                    {"xbxTrEnableW", "IDS_WEBSITE", "Web"},
                    {"xbxTrEnableD", "IDS_DOCUMENTATION", "Doc"}};
    for (int i = 0; i < 4; ++i) {
      auto* box = new QCheckBox(group);
      box->setObjectName(QLatin1String(switches[i].name));
      lists->EnableKeys[i] = switches[i].key;
      lists->xbxTrEnable[i] = box;
      row->addWidget(box);
      // A click (the loader sets the boxes with their signals blocked) also
      // refreshes the pictures, which count only the sections switched on.
      connect(box, &QCheckBox::clicked, this, [this, lists, i] {
        lists->ApplyEnableSwitch(i);
        if (TrPages) TrPages->RefreshTrStatusDisplay();
      });
    }
    row->addStretch(1);
    if (auto* layout = qobject_cast<QBoxLayout*>(TrPages->tsTrStatus->layout())) layout->insertWidget(0, group);
    lists->ShowEnabledRow = [this, switches](int index, bool visible) {
      if (TrPages) TrPages->ShowStatusRow(QLatin1String(switches[index].section), visible);
    };
  }
  lists->LoadInternationalStrings();
  // After another UI language was chosen, every caption of the tab again.
  const auto reload = Hooks.ReLoadOtherFormsInternationalStrings;
  Hooks.ReLoadOtherFormsInternationalStrings = [this, reload, lists] {
    if (reload) reload();
    lists->LoadInternationalStrings();
    if (TrPages) TrPages->LoadInternationalStrings();
    LoadLanguagePanelCaptions();
  };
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

bool TfrmMain::StringsTabShown() const {
  return TrLists && BO_TR_LOADED && pcMain->currentWidget() == tsTranslations &&
         pcTranslations->currentWidget() == TrLists->tsTrStrings;
}

bool TfrmMain::PrepareStringsFind(TFindHost& host) {
  if (!StringsTabShown()) return false;
  host = TFindHost();
  host.Strings = true;
  TfrmMainTrList* translations = TrLists->Strings;
  TfrmProjectStrings* own = TrLists->ProjectStrings;
  // The translations' fields are their columns after Status; the project's
  // strings' fields are their two columns.
  host.StringCells = [translations, own](bool original, int field) {
    QStringList cells;
    if (original) {
      if (own)
        for (int i = 0; i < own->vtS->topLevelItemCount(); ++i) cells << own->vtS->topLevelItem(i)->text(field);
      return cells;
    }
    TVTreeModel& model = translations->vtTr->Model();
    for (TVNode* node = model.GetFirst(); node; node = model.GetNext(node)) cells << model.NodeText(node, field + 1);
    return cells;
  };
  host.FocusedString = [translations, own](bool original) {
    if (original) return own && own->vtS->currentItem() ? own->vtS->indexOfTopLevelItem(own->vtS->currentItem()) : -1;
    TVTreeModel& model = translations->vtTr->Model();
    int row = 0;
    for (TVNode* node = model.GetFirst(); node; node = model.GetNext(node), ++row)
      if (node == translations->vtTr->FocusedNode()) return row;
    return -1;
  };
  host.FocusString = [translations, own](bool original, int row) {
    if (original) {
      if (QTreeWidgetItem* item = own ? own->vtS->topLevelItem(row) : nullptr) {
        own->vtS->clearSelection();
        own->vtS->setCurrentItem(item);
        own->vtS->scrollToItem(item);
      }
      return;
    }
    TVTree& list = *translations->vtTr;
    TVNode* node = list.Model().GetFirst();
    for (int i = 0; node && i < row; ++i) node = list.Model().GetNext(node);
    if (!node) return;
    // As a click: the string being left is saved and this one loads.
    list.ClearSelection();
    list.SetFocusedNode(node, -1, true);
    list.SetSelected(node, true);
    list.ScrollIntoView(node);
  };
  return true;
}

TTrDocPair* TfrmMain::DocumentationPane() const {
  if (!TrLists || !BO_TR_LOADED || pcMain->currentWidget() != tsTranslations ||
      pcTranslations->currentWidget() != TrLists->tsTrDoc)
    return nullptr;
  return TrLists->Doc->ShownPair();
}

// One document, no pages: Find Next ends at the document's end, Replace All
// changes this document, and the change is saved with the documentation.
void TfrmMain::PrepareDocumentationFind(TFindHost& host, TTrDocPair& pane) {
  host = TFindHost();
  PrepareTranslatedFieldFind(host);
  host.Body = &pane.rvTr;
  rv::TRichViewEditWidget* view = pane.rvTrView;
  host.ShowHit = [view](bool) { view->SyncCaretFromModel(); };
  host.MarkPageModified = [&pane] { pane.rvTr.SetModified(true); };
  host.ReplaceWithinTags = [](rv::TCustomRVData& document, const QString& find, const QString& with) {
    return ReplaceWithinTags(document, find, with, 0).LinesChanged;
  };
}

TTrDocPair* TfrmMain::FocusedTranslationPane() const { return TrLists ? TrLists->FocusedTranslationPane() : nullptr; }

}  // namespace zeruzi
