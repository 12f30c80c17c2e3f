// tq_main_translation_find.cpp
//
// Find, Replace and Find Next on the Translations tab: the shared find dialog
// works on the translation editors and walks the translated tree the
// translator has in front (the navigation list, the contents tree or the
// popups list). Which page holds the text is read from the language's stored
// translations, so only pages with a hit are loaded; Replace All loads each
// such page, changes it in the translation editors and saves it without the
// save question, then shows the page the translator started from. On the
// Documentation tab the dialog searches the translation of the pane shown,
// that document alone.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pagetools/page_search.h"
#include "pagetools/tag_replace.h"
#include "pagetools/tool_queries.h"
#include "pagetools/ui/tq_find.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Whether the stored translation of the page holds the text.
bool StoredTranslationContains(zdb::TADOConnection& trDb, const QString& language, bool popup, int id,
                               const TTextSearch& search) {
  auto row = ToolQuery(trDb,
                       popup ? QStringLiteral("select RVTranslation from TranslatedPopups where ID=:A and TrLanguage=:B")
                             : QStringLiteral("select RVNonscrollTranslation, RVTranslation from TranslatedTopics "
                                              "where ID=:A and TrLanguage=:B"),
                       {id, language});
  if (row->IsEmpty()) return false;
  for (int i = 0; i < row->FieldCount(); ++i)
    if (StoredDocumentContains(row->Fields(i).AsBytes(), search)) return true;
  return false;
}

}  // namespace

TVTree* TfrmMain::TranslationFindTree() const {
  if (!TrPages || !dm || !BO_TR_LOADED || dm->mw.fldTrLanguage.isEmpty()) return nullptr;
  if (pcMain->currentWidget() != tsTranslations || pcTranslations->currentWidget() != tsZeDaziText) return nullptr;
  return TrPages->pcTrContents->currentWidget() == TrPages->tsTrPopups ? TrPages->vtTrP : TrPages->VisibleTopicsTree();
}

void TfrmMain::PrepareTranslatedFieldFind(TFindHost& host) {
  host.Db = dm->dbTr;
  host.TranslationLanguage = dm->mw.fldTrLanguage;
  host.ShowFoundPage = [this](bool popup, int id) {
    if (!TrPages) return false;
    pcTranslations->setCurrentWidget(tsZeDaziText);
    return TrPages->FocusPage(popup, id);
  };
}

void TfrmMain::ShowTranslationFind(bool replace) {
  if (!frmFind || !dm || !dm->dbTr) return;
  if (PrepareStringsFind(frmFind->Host)) {
    frmFind->ShowFor(false);
    return;
  }
  if (TTrDocPair* pane = DocumentationPane()) {
    PrepareDocumentationFind(frmFind->Host, *pane);
    frmFind->ShowFor(replace);
    return;
  }
  TVTree* tree = TranslationFindTree();
  if (!tree) return;
  TTrPageViews& pages = *TrPages;
  const bool popups = tree == pages.vtTrP;
  const QString language = dm->mw.fldTrLanguage;
  zdb::TADOConnection* trDb = dm->dbTr;
  PrepareFindHost(*tree, popups, pages.rvTrScroll, pages.rvTrNonscroll, pages.rvTrScrollView, pages.rvTrNonscrollView);
  TFindHost& host = frmFind->Host;
  PrepareTranslatedFieldFind(host);
  host.RegionVisible = [&pages] { return pages.Core->Shown == TTrPageKind::Topic && pages.rvTrNonscrollView->isVisible(); };
  host.PageContains = [trDb, language, popups](int id, const TTextSearch& search) {
    return StoredTranslationContains(*trDb, language, popups, id, search);
  };
  host.RunOverPages = [this, tree, popups](const QList<int>& ids, const std::function<bool(int)>& wanted,
                                           const TPageWork& work) {
    return RunToolOverTranslatedPages(*tree, popups, ids, wanted, work);
  };
  host.MarkPageModified = [&pages] { pages.Core->EditorChanged(); };
  frmFind->ShowFor(replace);
}

TReplaceAllResult TfrmMain::RunToolOverTranslatedPages(TVTree& tree, bool popups, const QList<int>& ids,
                                                       const std::function<bool(int)>& wanted, const TPageWork& work) {
  TReplaceAllResult result;
  if (!TrPages || !dm) return result;
  TTrPageViews& pages = *TrPages;
  btnSaveProjectClick();
  const int start = tree.FocusedNode() ? tree.FocusedNode()->Data.TableID : 0;
  TfrmProgress progress(this);
  progress.SetTitle(GetUIText(QStringLiteral("IDS_FIND2")));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.CancelRequested = false;
  progress.show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TPageWindow editors;
  editors.rvNonscroll = popups ? nullptr : &pages.rvTrNonscroll;
  editors.rvScroll = &pages.rvTrScroll;
  try {
    for (int i = 0; i < ids.size(); ++i) {
      progress.labStatus->setText(QStringLiteral("%1 / %2").arg(i + 1).arg(ids.size()));
      QApplication::processEvents();
      if (progress.CancelRequested) {
        result.Cancelled = true;
        if (TVNode* node = FindNodeWithID(tree.Model(), ids[i])) result.StoppedAt = node->Data.Title;
        break;
      }
      const int id = ids[i];
      if (wanted && !wanted(id)) continue;
      if (!pages.FocusPage(popups, id)) continue;
      QCoreApplication::processEvents();
      const int loaded = popups ? pages.Core->I_CURRENTLY_LOADED_TR_POPUP_ID : pages.Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
      if (loaded != id) continue;
      const QString title = pages.fldTrTitle->text();
      if (pages.Core->ReadOnly) {
        result.Skipped << title;
        continue;
      }
      const int made = work(editors, popups);
      if (made <= 0) continue;
      pages.Core->EditorChanged();
      if (!pages.Core->SaveShown(true) || pages.Core->Modified()) {
        result.Failed << title;
        continue;
      }
      result.Replacements += made;
      ++result.PagesChanged;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RunToolOverTranslatedPages exception: ") + What(e));
  }
  QApplication::restoreOverrideCursor();
  progress.hide();
  if (start > 0) pages.FocusPage(popups, start);
  return result;
}

}  // namespace zeruzi
