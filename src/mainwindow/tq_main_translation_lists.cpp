// tq_main_translation_lists.cpp
//
// The main window's Windows, Index and Strings tabs of the translation mode:
// each docks a translation list. After a language load they are refilled
// from the language's rows (the item shown is never saved onto the language
// being loaded), Save All writes the item each one shows, and a language
// unloaded leaves them empty.
#include <QObject>
#include <QSplitter>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/lists/tr_list_core.h"
#include "translation/lists/ui/tq_project_strings_pane.h"
#include "translation/lists/ui/tq_tr_list_view.h"

namespace zeruzi {

class TTrListTabs : public QObject {
 public:
  explicit TTrListTabs(QObject* parent) : QObject(parent) {}
  QList<TfrmMainTrList*> Lists;
  TfrmProjectStrings* ProjectStrings = nullptr;

  QStringList Revisions() const {
    QStringList revisions;
    if (!dm || !dm->dsTrR || !dm->dsTrR->Active()) return revisions;
    for (dm->dsTrR->First(); !dm->dsTrR->Eof(); dm->dsTrR->Next())
      revisions << dm->dsTrR->FieldByName(QStringLiteral("TrRevision")).AsString();
    dm->dsTrR->First();
    return revisions;
  }
  void Clear() {
    for (TfrmMainTrList* list : Lists) list->ClearFields();
  }
  // No language: no items.
  void Empty() {
    for (TfrmMainTrList* list : Lists) list->vtTr->Model().Clear();
  }
  void Fill() {
    const QStringList revisions = Revisions();
    for (TfrmMainTrList* list : Lists) list->Fill(revisions);
    if (ProjectStrings) ProjectStrings->Fill();
  }
  void Save() {
    if (ProjectStrings) ProjectStrings->SaveChanges();
    for (TfrmMainTrList* list : Lists) list->SaveChanges();
  }
};

void TfrmMain::CreateTranslationLists() {
  if (!dm || TrLists) return;
  TrLists = new TTrListTabs(this);
  struct Tab {
    const TTrListKind& kind;
    const char* name;
    const char* key;
    const char* caption;
  };
  const Tab tabs[] = {
      {TrWindowsListKind(), "tsTrW", "IDS_WINDOWS", "Windows"},
      {TrIndexListKind(), "tsTrIndex", "IDS_INDEX", "Index"},
      {TrStringsListKind(), "tsTrStrings", "IDS_STRINGS", "Strings"},
  };
  for (const Tab& tab : tabs) {
    auto* list = new TfrmMainTrList(*dm, tab.kind);
    QWidget* page = list;
    if (&tab.kind == &TrStringsListKind()) {
      // The project's own strings above their translations.
      auto* split = new QSplitter(Qt::Vertical);
      split->setObjectName(QStringLiteral("splitStrings"));
      TrLists->ProjectStrings = new TfrmProjectStrings(*dm, split);
      split->addWidget(TrLists->ProjectStrings);
      split->addWidget(list);
      split->setStretchFactor(0, 1);
      split->setStretchFactor(1, 2);
      page = split;
    }
    list->setObjectName(QLatin1String(tab.name));
    pcTranslations->addTab(page, GetUITextOrDefault(QLatin1String(tab.key), QLatin1String(tab.caption)));
    TrLists->Lists << list;
  }

  // The lists follow every language load: emptied before the data sets move,
  // refilled once they are open on the new language.
  const auto load = dm->Hooks.LoadTranslationLanguage;
  TTrListTabs* lists = TrLists;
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
    const auto save = Project->Hooks.SaveTranslation;
    Project->Hooks.SaveTranslation = [this, save, lists](bool fromSaveAllButton) {
      if (BO_TR_LOADED) lists->Save();
      if (save) save(fromSaveAllButton);
    };
  }
}

}  // namespace zeruzi
