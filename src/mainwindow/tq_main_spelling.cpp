// tq_main_spelling.cpp
//
// Spelling and the thesaurus in the main window. The dictionary is the
// installed Hunspell dictionary of the interface language; without one the
// spelling commands are hidden. The author's own words go to
// "UserDictionary.dic" in the settings folder and are read again at every
// start. The two page editors mark misspelled words as the text changes when
// live spelling is on; their context menu then offers up to ten suggestions,
// Add to Dictionary and Ignore All for the marked word at the caret. Spell
// Check (F7, the toolbar button and its Current Page item) runs the spelling
// dialog over the editor worked in; All Topics and All Popups load every page
// of the contents tree or the popups list in turn and check both its editors,
// stopping when the author cancels, with one message at the end. On the
// Translations tab the same commands check the translation editors and the
// translated pages, with the dictionary of the translation's language. The
// thesaurus uses the MyThes files of the language; when they are missing, its
// message names the files looked for.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/program_folders.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/spell_session.h"
#include "editing/ui/tq_spell_check.h"
#include "editing/ui/tq_thesaurus.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/tq_main_road.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pagetools/tool_queries.h"
#include "platform/sys/keyboard.h"
#include "store/tq_dm.h"
#include "translation/workspace/tr_page_core.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/view/rvspell.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/spell/spell.h"
#include "platform/spell/thesaurus.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "platform/vt/vt_tree.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

void ShowSpellingComplete(QWidget* owner) {
  ShowMessageBox(Text("IDS_INFORMATION", "Information"), Text("IDS_SPELLING_COMPLETE", "The spelling check is complete."),
                 MB_OK | MB_ICONINFORMATION, owner, QStringLiteral("IDS_SPELLING_COMPLETE"));
}

// The word the context menu's spelling items act on: the selection, else the
// marked word at the caret.
QString WordAtCaret(rv::TRichViewEditWidget& view) {
  rv::TCustomRichViewEdit& edit = view.Editor();
  if (edit.SelectionExists()) return edit.GetSelText().trimmed();
  QString word;
  int style = 0;
  if (rv::TRVLiveSpelling* spelling = view.LiveSpelling()) spelling->GetCurrentMisspelling(false, word, style);
  return word;
}

// The installed dictionary of a translation: by its language identifier
// ("0x040c" gives fr_FR, else any French one), else by its name.
QString TranslationDictionary(const QString& lid, const QString& language) {
  bool ok = false;
  const int lcid = QString(lid).remove(QStringLiteral("0x"), Qt::CaseInsensitive).toInt(&ok, 16);
  if (ok)
    for (const TLcidLocale& row : LcidTable()) {
      if (row.lcid != lcid) continue;
      const QString locale = QString::fromLatin1(row.locale);
      for (const QString& code : {locale, locale.section(u'_', 0, 0)})
        if (const QString aff = spell::FindDictionary(code); !aff.isEmpty()) return aff;
      break;
    }
  return spell::FindDictionary(spell::DictionaryForUiLanguage(language));
}

}  // namespace

static QString UserDictionaryFile() { return JoinPath(SettingsFolder(), QStringLiteral("UserDictionary.dic")); }

void TfrmMain::ApplySpellingLanguage() {
  try {
    SpellChecker.reset();
    const QString code = spell::DictionaryForUiLanguage(plIni.Language);
    const QString aff = spell::FindDictionary(code);
    if (!aff.isEmpty()) {
      auto checker = std::make_shared<spell::TSpellChecker>();
      const QString dic = aff.left(aff.size() - 4) + QStringLiteral(".dic");
      if (checker->Open(aff, dic, UserDictionaryFile())) SpellChecker = checker;
    }
    if (!SpellChecker)
      LogMessageSafe(QStringLiteral("No spelling dictionary for the interface language ") + plIni.Language);
    const bool spelling = SpellChecker != nullptr;
    for (const char* name : {"mnuSpell", "CurrentPage1", "AllTopics1", "AllPopups1"})
      Action(QString::fromLatin1(name))->setVisible(spelling);
    // The thesaurus command explains itself when its files are missing.
    Action(QStringLiteral("mnuThesaurus"))->setVisible(!code.isEmpty());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ApplySpellingLanguage exception: ") + What(e));
  }
}

spell::TSpellChecker* TfrmMain::TranslationSpellChecker() {
  if (!dm || !BO_TR_LOADED || dm->mw.fldTrLanguage.isEmpty()) return nullptr;
  const QString language = dm->mw.fldTrLanguage;
  if (language == TrSpellLanguage) return TrSpellChecker.get();
  TrSpellChecker.reset();
  TrSpellLanguage = language;
  const QString lid =
      ToolScalar(*dm->db, QStringLiteral("select LID from TranslatedProject where TrLanguage = :A"), {language}).toString();
  const QString aff = TranslationDictionary(lid.trimmed(), language);
  if (!aff.isEmpty()) {
    auto checker = std::make_shared<spell::TSpellChecker>();
    if (checker->Open(aff, aff.left(aff.size() - 4) + QStringLiteral(".dic"), UserDictionaryFile())) TrSpellChecker = checker;
  }
  LogMessageSafe(QStringLiteral("Spelling dictionary of the translation ") + language + QStringLiteral(": ") +
                 (TrSpellChecker ? aff : QStringLiteral("none")));
  return TrSpellChecker.get();
}

void TfrmMain::ConnectSpellingCommands() {
  const auto connectItem = [this](const char* name, std::function<void()> handler) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, std::move(handler));
  };
  connectItem("mnuSpell", [this] { mnuSpellClick(); });
  connectItem("CurrentPage1", [this] { mnuSpellClick(); });
  connectItem("AllTopics1", [this] { mnuSpellAllPagesClick(false); });
  connectItem("AllPopups1", [this] { mnuSpellAllPagesClick(true); });
  connectItem("mnuThesaurus", [this] { mnuThesaurusClick(); });
  // F7 and Shift+F7 wherever the focus is in the window.
  for (const char* name : {"mnuSpell", "mnuThesaurus"})
    if (QAction* action = Action(QString::fromLatin1(name)); !actions().contains(action)) addAction(action);
  for (int i = 1; i <= 10; ++i) {
    QAction* item = Action(QStringLiteral("mnuPopSpellSuggest%1").arg(i));
    connect(item, &QAction::triggered, this, [this, item] { mnuPopSpellSuggest1Click(item); });
  }
  connectItem("mnuPopAddToDictionary", [this] { mnuPopSpellAddtoDictionaryClick(); });
  connectItem("mnuPopIgnoreAll", [this] { mnuPopSpellIgnoreAllClick(); });
  if (popRV) connect(popRV, &QMenu::aboutToShow, this, [this] { UpdateSpellingMenuItems(); });

  if (!PageEditors) return;
  for (rv::TRichViewEditWidget* view : {PageEditors->rvScrollView, PageEditors->rvNonscrollView}) {
    if (!view) continue;
    auto* spelling = new rv::TRVLiveSpelling(*view, nullptr);
    spelling->setParent(view);
    spelling->OnSpellingCheck = [this](rv::TCustomRichViewEdit*, const QString& word, int, bool& misspelled) {
      misspelled = SpellChecker && SpellChecker->WordProblem(word).has_value();
    };
    spelling->OnFindMisspellings = [this](const QString& text) {
      std::vector<std::pair<int, int>> spans;
      if (SpellChecker)
        for (const spell::TSpellFinding& f : SpellChecker->Findings(text)) spans.emplace_back(f.Start, f.End);
      return spans;
    };
    spelling->LiveSpellingMode = LiveSpellingOn && SpellChecker ? rv::rvlspOnChange : rv::rvlspManualStart;
    if (LiveSpellingOn && SpellChecker) spelling->StartLiveSpelling();
  }
}

// The marks of a word the checker now accepts go in both editors.
void TfrmMain::ValidateWordInEditors(const QString& word) {
  if (!PageEditors || word.isEmpty()) return;
  for (rv::TRichViewEditWidget* view : {PageEditors->rvScrollView, PageEditors->rvNonscrollView})
    if (rv::TRVLiveSpelling* spelling = view ? view->LiveSpelling() : nullptr) spelling->LiveSpellingValidateWord(word);
}

void TfrmMain::UpdateSpellingMenuItems() {
  try {
    QList<QAction*> items;
    for (int i = 1; i <= 10; ++i) items << Action(QStringLiteral("mnuPopSpellSuggest%1").arg(i));
    QAction* add = Action(QStringLiteral("mnuPopAddToDictionary"));
    QAction* ignore = Action(QStringLiteral("mnuPopIgnoreAll"));
    for (QAction* item : items) item->setVisible(false);
    add->setVisible(false);
    ignore->setVisible(false);
    auto* view = qobject_cast<rv::TRichViewEditWidget*>(FLastPageEditor.data());
    rv::TRVLiveSpelling* spelling = view ? view->LiveSpelling() : nullptr;
    if (!SpellChecker || !spelling || !spelling->Active()) return;
    rv::TCustomRichViewEdit& edit = view->Editor();
    if (edit.SelectionExists() && edit.GetSelText().contains(u' ')) return;
    QString word;
    int style = 0;
    if (!spelling->GetCurrentMisspelling(false, word, style)) return;
    const QStringList suggestions = SpellChecker->Suggest(word, 10);
    const bool writable = !edit.ReadOnly;
    for (int i = 0; i < items.size(); ++i) {
      QAction* item = items[i];
      if (i < suggestions.size()) {
        item->setText(QString(suggestions[i]).replace(u'&', QStringLiteral("&&")));
        item->setData(suggestions[i]);
        item->setEnabled(writable);
        item->setVisible(true);
      } else if (i == 0 && suggestions.isEmpty()) {
        item->setText(Text("IDS_NO_SUGGESTIONS", "(no suggestions)"));
        item->setData(QString());
        item->setEnabled(false);
        item->setVisible(true);
      }
    }
    add->setText(Text("IDS_ADD_TO_DICTIONARY", "&Add to Dictionary"));
    ignore->setText(Text("IDS_IGNORE_ALL", "I&gnore All"));
    add->setEnabled(true);
    ignore->setEnabled(true);
    add->setVisible(true);
    ignore->setVisible(true);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popRVPopup exception: ") + What(e));
  }
}

void TfrmMain::mnuPopSpellSuggest1Click(QAction* item) {
  try {
    auto* view = qobject_cast<rv::TRichViewEditWidget*>(FLastPageEditor.data());
    const QString replacement = item ? item->data().toString() : QString();
    if (!view || replacement.isEmpty() || view->Editor().ReadOnly) return;
    rv::TCustomRichViewEdit& edit = view->Editor();
    if (!edit.SelectionExists()) {
      QString word;
      int style = 0;
      if (rv::TRVLiveSpelling* spelling = view->LiveSpelling()) spelling->GetCurrentMisspelling(true, word, style);
    }
    if (!edit.SelectionExists()) return;
    if (edit.InsertText(replacement) && PageEditors && PageEditors->Core) PageEditors->Core->rvScrollChange();
    view->SyncCaretFromModel();
  } catch (const std::exception&) {
    // A suggestion that cannot be put in leaves the page as it was.
  }
}

// The marked word at the caret (or the selection) is accepted from now on,
// and its marks go in both editors.
static void AcceptWordAtCaret(QWidget* editor, spell::TSpellChecker* checker, const char* handler,
                              const std::function<void(spell::TSpellChecker&, const QString&)>& accept,
                              const std::function<void(const QString&)>& validate) {
  try {
    auto* view = qobject_cast<rv::TRichViewEditWidget*>(editor);
    if (!view || !checker) return;
    const QString word = WordAtCaret(*view);
    if (word.isEmpty()) return;
    accept(*checker, word);
    validate(word);
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + What(e));
  }
}

void TfrmMain::mnuPopSpellAddtoDictionaryClick() {
  AcceptWordAtCaret(
      FLastPageEditor.data(), SpellChecker.get(), "mnuPopSpellAddtoDictionaryClick",
      [](spell::TSpellChecker& checker, const QString& word) {
        if (!checker.AddToDictionary(word))
          MainLog().LogError(QStringLiteral("mnuPopSpellAddtoDictionaryClick: cannot write ") + checker.UserDictionary());
      },
      [this](const QString& word) { ValidateWordInEditors(word); });
}

void TfrmMain::mnuPopSpellIgnoreAllClick() {
  AcceptWordAtCaret(
      FLastPageEditor.data(), SpellChecker.get(), "mnuPopSpellIgnoreAllClick",
      [](spell::TSpellChecker& checker, const QString& word) { checker.IgnoreAll(word); },
      [this](const QString& word) { ValidateWordInEditors(word); });
}

bool TfrmMain::SpellCheckEditor(rv::TRichViewEditWidget& view, bool fromStart, bool& cancelled) {
  cancelled = false;
  const bool translation = pcMain->currentWidget() == tsTranslations;
  spell::TSpellChecker* checker = translation ? TranslationSpellChecker() : SpellChecker.get();
  if (!checker) return true;
  rv::TCustomRichViewEdit& edit = view.Editor();
  if (fromStart) edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  TSpellSession session(edit, *checker);
  session.OnWordAccepted = [this](const QString& word) { ValidateWordInEditors(word); };
  if (!session.FindNext()) return true;
  view.SyncCaretFromModel();
  TfrmSpellCheck dialog(session, this);
  dialog.OnPageChanged = [&view] {
    view.SyncCaretFromModel();
    };
  const int result = ExecModal(dialog, QStringLiteral("TfrmSpellCheck"));
  if (session.ChangeCount() > 0) {
    if (translation && TrPages)
      TrPages->Core->EditorChanged();
    else if (PageEditors && PageEditors->Core)
      PageEditors->Core->rvScrollChange();
  }
  // The check moved the caret and may have changed the text under it.
  view.SyncCaretFromModel();
  RvScrollCurTextStyleChanged();
  cancelled = result != QDialog::Accepted;
  return !cancelled;
}

void TfrmMain::mnuSpellClick() {
  try {
    if (Busy || !SpellChecker) return;
    rv::TRichViewEditWidget* view = nullptr;
    if (pcMain->currentWidget() == tsContentsTopics) {
      view = EditingTarget();
    } else if (pcMain->currentWidget() == tsTranslations && TrPages && pcTranslations->currentWidget() == tsZeDaziText) {
      // Only the translation is checked, never the original beside it.
      view = EditingTarget();
      if (view != TrPages->rvTrScrollView && view != TrPages->rvTrNonscrollView) view = TrPages->rvTrScrollView;
      if (!view->isVisibleTo(this) || view->Editor().ReadOnly) return;
      if (!TranslationSpellChecker()) {
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_NO_TRANSLATION_DICTIONARY"),
                             dm->mw.fldTrLanguage, MB_OK | MB_ICONINFORMATION, this);
        return;
      }
    }
    if (!view) return;
    bool cancelled = false;
    // The whole document of the editor, from its top.
    SpellCheckEditor(*view, true, cancelled);
    if (!cancelled) ShowSpellingComplete(this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuSpellClick exception: ") + What(e));
  }
}

void TfrmMain::mnuSpellAllPagesClick(bool popups) {
  try {
    if (Busy || !SpellChecker || !Navigation || !PageEditors) return;
    if (pcMain->currentWidget() == tsTranslations) {
      if (BO_TR_LOADED && TrPages) SpellCheckTranslatedPages(popups);
      return;
    }
    btnSaveProjectClick();
    pcMain->setCurrentWidget(tsContentsTopics);
    TVTree* tree = nullptr;
    if (popups) {
      if (!Navigation->Popups) return;
      pcLeft->setCurrentWidget(tsP);
      tree = Navigation->Popups->vtP;
    } else {
      if (!Navigation->Contents) return;
      pcLeft->setCurrentWidget(tsC);
      pcTopics->setCurrentWidget(tsHT);
      tree = Navigation->Contents->vtC;
    }
    QList<TVNode*> nodes;
    for (TVNode* node = tree->Model().GetFirst(); node; node = tree->Model().GetNext(node)) nodes << node;
    bool cancelled = false;
    for (TVNode* node : nodes) {
      tree->ClearSelection();
      // The page on screen is loaded again too, so it is checked as stored.
      if (tree->FocusedNode() == node) tree->SetFocusedNode(nullptr, -1, true);
      I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
      tree->SetFocusedNode(node, -1, true);
      tree->ScrollIntoView(node);
      QApplication::processEvents();
      if (!pnlRvEdits->isVisibleTo(this)) continue;  // a heading without text, an external page
      for (rv::TRichViewEditWidget* view : {PageEditors->rvNonscrollView, PageEditors->rvScrollView}) {
        if (!view || !view->isVisibleTo(this)) continue;
        SpellCheckEditor(*view, true, cancelled);
        if (cancelled) break;
      }
      if (cancelled) break;
      btnSaveProjectClick();
    }
    if (!cancelled) ShowSpellingComplete(this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuSpellAllTopicsClick exception: ") + What(e));
  }
}

// Every translated topic of the navigation list (or every translated popup)
// in turn, each loaded and its translation editors checked, then saved.
void TfrmMain::SpellCheckTranslatedPages(bool popups) {
  TTrPageViews& pages = *TrPages;
  if (!TranslationSpellChecker()) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_NO_TRANSLATION_DICTIONARY"),
                         dm->mw.fldTrLanguage, MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  btnSaveProjectClick();
  pcTranslations->setCurrentWidget(tsZeDaziText);
  pages.pcTrContents->setCurrentWidget(popups ? pages.tsTrPopups : pages.tsTrContents);
  if (!popups) pages.pcTrC->setCurrentWidget(pages.tsTrNav);
  TVTree& tree = popups ? *pages.vtTrP : *pages.vtTrT;
  QList<int> ids;
  for (TVNode* node = tree.Model().GetFirst(); node; node = tree.Model().GetNext(node)) ids << node->Data.TableID;
  bool cancelled = false;
  for (const int id : ids) {
    if (!pages.FocusPage(popups, id)) continue;
    QApplication::processEvents();
    const int loaded = popups ? pages.Core->I_CURRENTLY_LOADED_TR_POPUP_ID : pages.Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
    if (loaded != id || pages.Core->ReadOnly) continue;  // a heading without text, a locked page
    for (rv::TRichViewEditWidget* view : {pages.rvTrNonscrollView, pages.rvTrScrollView}) {
      if (!view || !view->isVisibleTo(this) || view->Editor().ReadOnly) continue;
      SpellCheckEditor(*view, true, cancelled);
      if (cancelled) break;
    }
    // What the check changed is kept before the next page loads, unasked.
    if (pages.Core->Modified()) pages.Core->SaveShown(true);
    if (cancelled) break;
  }
  if (!cancelled) ShowSpellingComplete(this);
}

void TfrmMain::mnuThesaurusClick() {
  try {
    if (Busy) return;
    const QString code = spell::DictionaryForUiLanguage(plIni.Language);
    QString idx, dat;
    QStringList lookedFor;
    if (!spell::TThesaurus::FindFiles(code, idx, dat, lookedFor)) {
      ShowMessageBox(Text("IDS_INFORMATION", "Information"),
                     Text("IDS_MSG_THESAURUS_FILES_NOT_FOUND",
                          "No thesaurus is installed for this language. Zeruzi looked for these files: %s")
                         .replace(QStringLiteral("%s"), lookedFor.join(QStringLiteral(", "))),
                     MB_OK | MB_ICONINFORMATION, this, QStringLiteral("IDS_MSG_THESAURUS_FILES_NOT_FOUND"));
      return;
    }
    if (!Thesaurus || ThesaurusFiles != idx) {
      auto thesaurus = std::make_shared<spell::TThesaurus>();
      if (!thesaurus->Open(idx, dat)) return;
      Thesaurus = thesaurus;
      ThesaurusFiles = idx;
    }
    rv::TRichViewEditWidget* view = EditingTarget();
    QString word;
    if (view) {
      rv::TCustomRichViewEdit& edit = view->Editor();
      if (!edit.SelectionExists()) edit.SelectCurrentWord();
      word = edit.GetSelText().trimmed();
      view->SyncCaretFromModel();
    }
    TfrmThesaurus dialog(*Thesaurus, word, this);
    if (ExecModal(dialog, QStringLiteral("TfrmThesaurus")) != QDialog::Accepted) return;
    const QString replacement = dialog.Replacement();
    if (!view || replacement.isEmpty() || view->Editor().ReadOnly || !view->Editor().SelectionExists()) return;
    if (view->Editor().InsertText(replacement) && PageEditors && PageEditors->Core) PageEditors->Core->rvScrollChange();
    view->SyncCaretFromModel();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuThesaurusClick exception: ") + What(e));
    MainLog().LogError(QStringLiteral("* mnuThesaurusClick Exception: ") + What(e));
  }
}

}  // namespace zeruzi
