// tr_language_load.h
//
// Loading a translation language: the data module's translation datasets are
// pointed at the language's own database and reopened for the language, the
// translation folders of the settings follow it (and the folders a translated
// compile writes into are made), the translation property store is read, and
// the strings counters are recounted. What a window shows of the language
// (trees, lists, the status tab) sits behind TTrLanguageViews: a run without a
// window uses the empty base class, the main window its own.
#pragma once

#include <QString>

#include <memory>

namespace zeruzi {

class Tdm;

// What the window does around a load. Every method has an empty default.
class TTrLanguageViews {
 public:
  virtual ~TTrLanguageViews() = default;
  // Before any dataset moves: the views stop saving and empty their fields,
  // and the window says that a language is loading.
  virtual void BeginLoading(const QString& language) { (void)language; }
  // The window's caption while a language is loaded.
  virtual void ShowCaption(const QString& caption) { (void)caption; }
  // The load ended: completed after a successful load of a language,
  // otherwise the loading notice just goes.
  virtual void EndLoading(bool completed) { (void)completed; }
  // The empty name: no language is open; the translation pages go off.
  virtual void ShowNoLanguage() {}
  // Every dataset is open for the language: fill the trees and lists, focus
  // their first items, refresh the status display.
  virtual void ShowLanguage(const QString& language) { (void)language; }
  // Long work (merging a revision package) shows its status; returns true
  // when the user asked to cancel. EndProgress closes what it showed.
  virtual bool ShowProgress(const QString& title, const QString& status) {
    (void)title;
    (void)status;
    return false;
  }
  virtual void EndProgress() {}
};

// Makes the language current. Returns false when it could not be loaded (the
// user was told and the log says why); never throws. The empty name unloads.
bool LoadTranslationLanguage(Tdm& dm, const QString& language, TTrLanguageViews& views);

// Fills dm.Hooks.LoadTranslationLanguage with the routine above, and
// dm.Hooks.ProcessRevision with the merge of a revision package, both with
// the given views (the empty views when none).
void InstallTranslationStore(Tdm& dm, std::shared_ptr<TTrLanguageViews> views = {});

// The per-language query of each translation dataset, in the order they are
// reopened; every one ends with the language condition ":X".
struct TTrDataSetQuery {
  const char* dataSet;
  const char* commandText;
};
const QList<TTrDataSetQuery>& TrDataSetQueries();

}  // namespace zeruzi
