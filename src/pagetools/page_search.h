// page_search.h
//
// Finding and replacing text in pages. Scanning the stored documents of
// the project tells, without loading a page into the editors, which pages hold
// the text, so Find Next passes thousands of pages without a hit quickly and
// Replace All opens only the pages it changes. The replacement itself runs in
// the page editors and each changed page is saved by the page core's normal
// save (restore point, Images rows, lock rules), so nothing is written around
// it. Pages that are read-only to this author (locked by another author,
// referenced from another project, marked completed) are skipped and listed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

namespace rv {
class TCustomRVData;
class TCustomRichViewEdit;
}
class TPageEditorCore;
struct TPageWindow;

struct TTextSearch {
  QString Text;
  bool MatchCase = false;
  bool WholeWord = false;
};

// True when any text item of data (table cells included) holds the text.
bool DocumentContains(const rv::TCustomRVData& data, const TTextSearch& search);
// The same for a stored region (page container or plain document); false for unreadable bytes.
bool StoredDocumentContains(const QByteArray& stored, const TTextSearch& search);
// True when the stored page (its header region and body) holds the text.
bool StoredPageContains(zdb::TADOConnection& db, bool popup, int id, const TTextSearch& search);

// The index in order of the first page after fromIndex (before it, when up)
// that holds the text; -1 when none does or progress returned false.
int NextPageWithText(zdb::TADOConnection& db, bool popups, const QList<int>& order, int fromIndex, bool up,
                     const TTextSearch& search, const std::function<bool()>& progress = {});
// The same over pages whose stored text holds tells.
using TPageHoldsText = std::function<bool(int id, const TTextSearch& search)>;
int NextPageWithText(const TPageHoldsText& holds, const QList<int>& order, int fromIndex, bool up,
                     const TTextSearch& search, const std::function<bool()>& progress = {});

// Replaces every hit in the editor's document, from its start. A replacement
// on one line is one edit of the document (one undo step, the replaced text
// keeping its item's look); one with line breaks goes through the editor's
// own insertion hit by hit, keepGoing asked before each (false stops).
// Returns how many.
int ReplaceAllInEditor(rv::TCustomRichViewEdit& editor, const TTextSearch& search, const QString& replaceWith,
                       const std::function<bool()>& keepGoing = {});

struct TReplaceAllResult {
  int Replacements = 0;
  int PagesChanged = 0;
  QStringList Skipped;  // titles of read-only pages that held the text
  QStringList Failed;   // titles of pages whose save failed
  bool Cancelled = false;
  QString StoppedAt;    // after a cancel: the title of the first page not done
};

// Replace All in the loaded page's editors: the header region (not for a
// popup) and the body. Returns how many hits were replaced.
int ReplaceInPageEditors(const TPageWindow& editors, bool popup, const TTextSearch& search, const QString& replaceWith);

// What a walk over pages does with one loaded page: the changes it made in
// the editors (0: nothing to save).
using TPageWork = std::function<int(const TPageWindow& editors, bool popup)>;

// Walks the pages ids (topics, or popups) through the page core: each page
// wanted accepts is loaded, work changes it in its editors, and a changed
// page is saved by the core's normal save. The walk uses the core's own
// editors, not the visible ones (WorkOnPagesUnseen): the caller shows the
// author's page again afterwards. Read-only pages are skipped and
// named. progress(done, total) is asked before each page; false cancels.
TReplaceAllResult RunOverPages(TPageEditorCore& core, zdb::TADOConnection& db, bool popups, const QList<int>& ids,
                               const std::function<bool(int id)>& wanted, const TPageWork& work,
                               const std::function<bool(int done, int total)>& progress = {});

// Replace All over the pages ids (topics, or popups): each page that holds
// the text is loaded by the page core, changed in its editors and saved.
// progress(done, total) is asked before each page; false cancels. The editors
// hold the last page changed afterwards: the caller loads the page it wants.
TReplaceAllResult ReplaceAllInPages(TPageEditorCore& core, zdb::TADOConnection& db, bool popups, const QList<int>& ids,
                                    const TTextSearch& search, const QString& replaceWith,
                                    const std::function<bool(int done, int total)>& progress = {});

}  // namespace zeruzi
