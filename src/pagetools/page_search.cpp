// page_search.cpp
#include "pagetools/page_search.h"

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "pages/page_documents.h"
#include "pages/page_editor_core.h"
#include "pagetools/tool_queries.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"

#include <QScopeGuard>

#include <utility>
#include <vector>

namespace zeruzi {

namespace {

// An underscore belongs to the word, so "page" is not a whole word in "page_id".
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Looks for "cat" as a whole word in "concat cat" like this: the hit at 3 fails because "n" stands
// before it, the search resumes at 4, and the hit at 7 passes with a space before it and the end
// of the string after it.
bool TextHolds(const QString& s, const TTextSearch& search) {
  const Qt::CaseSensitivity cs = search.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  qsizetype at = 0;
  while ((at = s.indexOf(search.Text, at, cs)) >= 0) {
    if (!search.WholeWord) return true;
    const qsizetype end = at + search.Text.size();
    if ((at == 0 || !IsWordChar(s[at - 1])) && (end >= s.size() || !IsWordChar(s[end]))) return true;
    // Moves on by one character, not by the length of the text, so a hit that overlaps the
    // rejected one is still tried.
    ++at;
  }
  return false;
}

}  // namespace

bool DocumentContains(const rv::TCustomRVData& data, const TTextSearch& search) {
  if (search.Text.isEmpty()) return false;
  bool found = false;
  // The cast is needed to call ForEachItem on const data; the callback only reads. It is handed d
  // because itemNo counts within d, which for a table cell is not the outer document. Returning
  // false after a hit ends the walk. Items are tested one by one, so text that runs across two
  // items is not a hit.
  const_cast<rv::TCustomRVData&>(data).ForEachItem([&](rv::TCustomRVData* d, int itemNo) {
    const rv::TCustomRVItemInfo* item = d->GetItem(itemNo);
    if (item && item->IsText() && TextHolds(d->GetItemText(itemNo), search)) found = true;
    return !found;
  });
  return found;
}

bool StoredDocumentContains(const QByteArray& stored, const TTextSearch& search) {
  if (stored.isEmpty() || search.Text.isEmpty()) return false;
  rv::TRichView scratch;
  // The bytes are loaded into a view that lives only for this call, so the page editors are not
  // touched.
  if (!LoadPageDocument(scratch, stored)) return false;
  return DocumentContains(*scratch.RVData(), search);
}

bool StoredPageContains(zdb::TADOConnection& db, bool popup, int id, const TTextSearch& search) {
  auto row = ToolQuery(db,
                       popup ? QStringLiteral("select RV from Popups where ID=:A")
                             : QStringLiteral("select RVNonscroll, RV from Topics where ID=:A"),
                       {id});
  if (row->IsEmpty()) return false;
  // A popup row has one column and a topic row two, and the loop serves both. An empty column
  // counts as no hit, and the body is not loaded when the header region already holds the text.
  for (int i = 0; i < row->FieldCount(); ++i)
    if (StoredDocumentContains(row->Fields(i).AsBytes(), search)) return true;
  return false;
}

int NextPageWithText(zdb::TADOConnection& db, bool popups, const QList<int>& order, int fromIndex, bool up,
                     const TTextSearch& search, const std::function<bool()>& progress) {
  return NextPageWithText([&db, popups](int id, const TTextSearch& s) { return StoredPageContains(db, popups, id, s); },
                          order, fromIndex, up, search, progress);
}

int NextPageWithText(const TPageHoldsText& holds, const QList<int>& order, int fromIndex, bool up,
                     const TTextSearch& search, const std::function<bool()>& progress) {
  const int step = up ? -1 : 1;
  // The page at fromIndex is not tested and the search does not wrap. With five pages and
  // fromIndex 1, going down tries 2, 3 and 4, and going up tries 0. To include the first page
  // going down, pass -1; to include the last going up, pass order.size().
  for (int i = fromIndex + step; i >= 0 && i < order.size(); i += step) {
    if (progress && !progress()) return -1;
    if (holds(order[i], search)) return i;
  }
  return -1;
}

int ReplaceAllInEditor(rv::TCustomRichViewEdit& editor, const TTextSearch& search, const QString& replaceWith,
                       const std::function<bool()>& keepGoing) {
  if (search.Text.isEmpty() || editor.RVData()->ItemCount() == 0) return 0;
  rv::TRVESearchOptions options = rv::rvseoDown;
  if (search.MatchCase) options |= rv::rvseoMatchCase;
  if (search.WholeWord) options |= rv::rvseoWholeWord;
  // A replacement on one line is made in one edit of the whole page: one undo
  // step and one update of the view, however many matches the page holds.
  if (!replaceWith.contains(QLatin1Char('\r')) && !replaceWith.contains(QLatin1Char('\n')))
    return editor.ReplaceAllText(search.Text, replaceWith, options);
  // Puts the caret at the start of the document, since the search runs downwards from the current
  // position.
  editor.SetSelectionBounds(0, 0, 0, 0);
  int count = 0;
  // A replacement that holds the find text is passed over: the search goes on after it.
  while (editor.SearchText(search.Text, options)) {
    if (keepGoing && !keepGoing()) break;
    // SearchText leaves the hit selected and InsertText puts the replacement in its place. A
    // refused insertion ends the loop and is not counted.
    if (!editor.InsertText(replaceWith)) break;
    ++count;
  }
  return count;
}

int ReplaceInPageEditors(const TPageWindow& editors, bool popup, const TTextSearch& search, const QString& replaceWith) {
  int made = 0;
  // Either editor may be null and is then passed over.
  if (!popup && editors.rvNonscroll) made += ReplaceAllInEditor(*editors.rvNonscroll, search, replaceWith);
  if (editors.rvScroll) made += ReplaceAllInEditor(*editors.rvScroll, search, replaceWith);
  return made;
}

namespace {

// Pages saved in one transaction: one commit and one flush of the restore
// points for this many pages, so a crash loses at most the last batch, never
// part of a page.
constexpr int kPagesPerCommit = 200;

// The walk of RunOverPages, in the page core's own editors.
void WalkPages(TPageEditorCore& core, zdb::TADOConnection& db, bool popups, const QList<int>& ids,
               const std::function<bool(int id)>& wanted, const TPageWork& work,
               const std::function<bool(int done, int total)>& progress, TReplaceAllResult& result) {
  // Whether each page holds what the walk is after, asked once.
  std::vector<signed char> wants(ids.size(), -1);
  // -1 means not asked yet, 0 no and 1 yes. Filling a batch looks ahead in the list, and the
  // stored answers keep the walk from scanning those pages' documents a second time. Without a
  // wanted function every page is accepted.
  const auto wantedAt = [&](int index) {
    if (wants[index] < 0) wants[index] = (!wanted || wanted(ids[index])) ? 1 : 0;
    return wants[index] == 1;
  };
  // The pages saved in the open batch count once it is committed; the batch
  // ends after the page at batchLast.
  QList<std::pair<QString, int>> inBatch;
  int batchLast = -1;
  const auto commit = [&] {
    // Figures reach the result only if the batch was committed; otherwise every page in it is
    // listed as failed. Resetting batchLast makes the next wanted page open a new batch. With
    // nothing in the batch, the call adds nothing to the result.
    const bool committed = core.EndSaveBatch();
    for (const auto& [title, made] : inBatch) {
      if (!committed) {
        result.Failed << title;
        continue;
      }
      result.Replacements += made;
      ++result.PagesChanged;
    }
    inBatch.clear();
    batchLast = -1;
  };
  // Whatever ends the walk, the batch is committed: the pages in it are whole.
  const auto last = qScopeGuard(commit);
  for (int i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    const auto titleOf = [&db, popups](int pageId) {
      return ToolScalar(db, popups ? QStringLiteral("select Title from Popups where ID=:A")
                                   : QStringLiteral("select Title from Topics where ID=:A"),
                        {pageId})
          .toString();
    };
    // Asked before the text test, so the walk can also be cancelled during a long run of pages
    // that do not hold the text. Pages already saved in the open batch are still committed when
    // the walk leaves.
    if (progress && !progress(i, int(ids.size()))) {
      result.Cancelled = true;
      result.StoppedAt = titleOf(id);
      break;
    }
    if (!wantedAt(i)) continue;
    if (batchLast < 0) {
      // The next pages the walk opens, claimed together with the batch.
      QList<int> next;
      // Page i is itself wanted, so the batch has at least one page and batchLast is at least i.
      // With 500 wanted pages the first batch ends at index 199 and the next covers 200 to 399.
      // Unwanted pages in between do not use up places.
      for (int k = i; k < ids.size() && next.size() < kPagesPerCommit; ++k)
        if (wantedAt(k)) {
          next << ids[k];
          batchLast = k;
        }
      // Only topic ids are handed over; for popups the batch opens with an empty list.
      core.BeginSaveBatch(popups ? QList<int>() : next);
    }
    // A guard rather than a call at the end of the loop, so that the batch is also closed when its
    // last page leaves through one of the continue statements below.
    const auto endOfBatch = qScopeGuard([&] {
      if (i >= batchLast) commit();
    });
    const QString title = titleOf(id);
    if (popups)
      core.LoadPopup(TPageNode{id, title, false});
    else
      core.LoadTopicById(id);
    // Compares the loaded id with the requested one. If the load did not take place, the editors
    // still hold an earlier page, and work would change that one.
    const bool loaded = popups ? (core.PopupInEditors && I_CURRENT_POPUP_ID == id)
                               : (!core.PopupInEditors && I_V5_CURRENTLY_LOADED_TOPIC_ID == id);
    if (!loaded || core.IsReadOnly() || core.Notice != TPageNotice::None) {
      MainLog().LogMessage(QStringLiteral("Skipped the read-only page ") + title);
      result.Skipped << title;
      continue;
    }
    const int made = work(core.Editors(), popups);
    if (made == 0) continue;
    // Set by hand so that the save treats the page as changed. A flag still set after the save
    // means the page was not stored, and it is then listed as failed even if the call returned
    // true.
    core.BO_RV_MODIFIED = true;
    // Read before the save, so the page is counted by the state it was saved under: in a batch its
    // figures wait for the commit, without one they count at once.
    const bool batched = core.SaveBatchOpen();
    if (!core.SaveCurrentPage(false) || core.BO_RV_MODIFIED) {
      result.Failed << title;
      continue;
    }
    if (batched) {
      inBatch.append({title, made});
    } else {
      result.Replacements += made;
      ++result.PagesChanged;
    }
  }
}

}  // namespace

TReplaceAllResult RunOverPages(TPageEditorCore& core, zdb::TADOConnection& db, bool popups, const QList<int>& ids,
                               const std::function<bool(int id)>& wanted, const TPageWork& work,
                               const std::function<bool(int done, int total)>& progress) {
  TReplaceAllResult result;
  // The walk fills result through a reference, so it has to be finished when WorkOnPagesUnseen
  // returns.
  core.WorkOnPagesUnseen([&] { WalkPages(core, db, popups, ids, wanted, work, progress, result); });
  return result;
}

TReplaceAllResult ReplaceAllInPages(TPageEditorCore& core, zdb::TADOConnection& db, bool popups, const QList<int>& ids,
                                    const TTextSearch& search, const QString& replaceWith,
                                    const std::function<bool(int done, int total)>& progress) {
  // The first function tests the stored text and the second changes the editors. If the scan
  // accepts a page but no replacement is made in it, work returns 0 and the page is not saved.
  return RunOverPages(
      core, db, popups, ids, [&](int id) { return StoredPageContains(db, popups, id, search); },
      [&](const TPageWindow& editors, bool popup) { return ReplaceInPageEditors(editors, popup, search, replaceWith); },
      progress);
}

}  // namespace zeruzi
