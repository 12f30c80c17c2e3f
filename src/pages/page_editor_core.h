// page_editor_core.h
//
// The page in the editors: loading the page selected in the contents tree
// into the non-scrolling editor and the body editor, and saving both back
// when the page is left, with the restore point and the Images rows of the
// page. The core works on the two editor objects and the data module; what it
// needs of the main window (notice panels, the fading notice, the panel's
// buttons, the save prompt) it asks through TPageWindow, which the main window
// fills. The navigation trees call LoadTopic and SaveTopicHelpText.
#pragma once

#include "pages/control_events.h"
#include "pages/page_controls.h"
#include "pages/page_properties.h"
#include "pages/stored_page_container.h"
#include "platform/richview/richviewedit.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;

// What a contents-tree node tells about its page.
struct TPageNode {
  int TableID = 0;
  QString Title;
  bool Completed = false;  // locked by its author: read-only
};

// At most one notice is shown; None shows the editors (pnlRvEdits).
enum class TPageNotice { None, External, Heading, Merge, NoTopicsYet };

// The save prompt's answers (the message-box numbers).
enum class TSaveAnswer { Yes = 6, No = 7, Cancel = 2 };

// What the page core needs of the main window. Every hook is optional.
// The condition's row (name, colours, in use) a condition marker names by
// its id; Found is false (logged) when the row is not there.
TConditionLook LookUpCondition(zdb::TDataSet& conditions, const QString& caption);
// After a document loads: its condition and expandable-paragraph markers get
// their words, arrows and colours back (the stored form keeps only their ids);
// a condition marker takes the editor's background colour unless it is clNone.
void RebuildLoadedMarkers(rv::TCustomRVData& data, zdb::TDataSet& conditions, rv::TColor background,
                          const QImage& includeImage = {}, const QImage& excludeImage = {});

struct TPageWindow {
  rv::TRichViewEdit* rvNonscroll = nullptr;
  rv::TRichViewEdit* rvScroll = nullptr;
  std::function<void(TPageNotice)> ShowNotice;
  // WS_FADE_MESSAGE: what the fading notice says when the user types into a read-only page.
  std::function<void(const QString& text)> SetFadeMessage;
  // labStatus, the body's hint and labReferenced; "" hides labReferenced and its buttons.
  std::function<void(const QString& text)> ShowReferenced;
  std::function<void(bool enabled)> EnableOutputPageProperties;
  std::function<void(bool enabled)> EnableKeywordButtons;  // btnAddKeyword, btnDeleteKeyword
  std::function<void(bool visible)> ShowClearAllLocks;     // mnuClearAllLocks
  std::function<void(bool visible)> ShowHeadingIsEditable; // xbxHeadingIsEditable
  std::function<void(bool visible)> ShowUnicodeStatus;     // statusUnicode
  // A popup has no non-scrolling region: its editor is hidden while a popup
  // is shown and shown again with the next page.
  std::function<void(bool visible)> ShowNonscroll;         // the rvNonscroll pane
  std::function<void(const QString& text)> ShowStatus;     // labStatus
  // Fills the page-properties panel; the page store is already loaded.
  std::function<void(const TTopicPanelValues&)> LoadTopicProperties;
  // The contents tree: its first node (focused and selected by the hook) and whether it holds pages.
  std::function<std::optional<TPageNode>()> FirstNode;
  std::function<bool()> HasPages;
  std::function<void(bool enabled)> EnableContentsTree;  // vtC while a save runs
  // The save prompt TfrmSave: returns the answer and whether "Save all
  // changes without asking" was ticked. Without a hook the page is saved.
  std::function<TSaveAnswer(const QString& prompt, bool& saveWithoutAsking)> AskSave;
  // Gives a control read from a stored page the main window's click,
  // double-click and end-dock handlers (stored pages carry none); each kind
  // of control registers its own (control_events.h).
  TControlEvents AttachControlEvents;
  // The pictures begin markers of conditions show (imgConditionInclude, imgConditionExclude).
  QImage ConditionInclude, ConditionExclude;
  // The restore point viewer (TfrmRestorePoint): shows the points (file
  // names, newest first) beside the page and answers the index the user
  // restores, or -1.
  std::function<int(const QString& folder, const QStringList& points)> ChooseRestorePoint;
};

class TPageEditorCore {
 public:
  TPageEditorCore(Tdm& dm, TPageWindow& window);

  // --- state the main window and the trees read ---
  // The project's master styles (BuildMasterStyles); nullptr: pages keep their styles as stored.
  const rv::TRVStyle* MasterStyles = nullptr;
  bool BO_RV_MODIFIED = false;
  bool BO_LOADING_TOPIC = false;
  bool BO_FormLoaded = true;
  bool PageSaving = false;
  bool Busy = false;
  bool SaveCancelled = false;
  bool PageDeleted = false;
  int DeletedPageID = 0;
  bool Importing = false, Adding = false;
  bool ReferencedPage = false;
  int ReferencedProjectID = 0;
  bool CodeOptionsDropped = false;
  bool PageChangedOnLoad = false;
  QString FadeMessage;
  TPageNotice Notice = TPageNotice::None;
  // File names of the page's images, one entry per image, refilled on load.
  QStringList PageImageFiles;

  // --- loading ---
  // Loads the page of node (nullopt: the first page of the contents tree).
  void LoadTopic(const std::optional<TPageNode>& node);
  // The same for a page known only by its id (the row tells whether it is locked).
  void LoadTopicById(int id) { LoadTopic(TPageNode{id, QString(), false}); }
  // Loads a popup of the popups list into the body editor (popups have no
  // non-scrolling region); the same read-only and notice rules as pages.
  void LoadPopup(const TPageNode& node);
  // The page store and properties panel of the page in the editors, read
  // again from its row: a compile writes the rows' stores (the dates of the
  // files it wrote), and the next save of the page must not put the older
  // store back.
  void ReloadPageProperties();
  // True while the editors hold a popup (I_CURRENT_POPUP_ID).
  bool PopupInEditors = false;
  // Forces the next selection to load afresh.
  void ForgetLoadedPage();
  // Shows the condition markers of the page in the editors with the names,
  // colours and pictures their rows now hold, in place: the page is not
  // reloaded, so its undo history stays.
  void RebuildConditionMarkers();

  // --- saving ---
  // OnChange of the page editors: a change marks the page modified unless it is read-only.
  void rvScrollChange();
  // Saves the page in the editors when it changed; asks unless force. False
  // when the user chose Cancel or the save failed (the page then stays
  // modified and the user has been told); true otherwise.
  bool SaveTopicHelpText(bool force);
  // The older saver's name; both write the same stored form.
  bool SaveV5TopicHelpText(bool force) { return SaveTopicHelpText(force); }
  // Saves the page store when it changed.
  void SaveTopicProperties();
  void SaveV5TopicProperties() { SaveTopicProperties(); }
  // The panel's change handlers call this after every property they set, so
  // a change reaches the row at once.
  void ForcePagePropertiesToBeSaved() { PopupInEditors ? SavePopupProperties() : SaveTopicProperties(); }
  // The navigation trees' entry: save the page being left.
  bool SavePopupHelpText(bool force);
  void SavePopupProperties();
  // The trees' entry: saves the page or popup in the editors. False when the
  // user chose Cancel or the save failed: stay on the page.
  bool SaveCurrentPage(bool askUser) {
    if (PopupInEditors) {
      if (!SavePopupHelpText(!askUser)) return false;
      SavePopupProperties();
      return true;
    }
    if (!SaveTopicHelpText(!askUser)) return false;
    SaveTopicProperties();
    return true;
  }

  // --- saving many pages (a run such as Replace All) ---
  // From BeginSaveBatch to EndSaveBatch the saves of this core share one
  // transaction: each page's rows still stand or fall together, its restore
  // point is written whole but reaches the disk with the others just before
  // the commit, and the claim on every topic saved is kept until the commit,
  // so no other author opens the old text of a page whose new text is not
  // committed yet. One commit and one flush for many pages instead of several
  // flushes for each. BeginSaveBatch claims the topics the run means to open
  // in one write (a page another author holds stays theirs and opens
  // read-only); it is false when no transaction could be begun (the saves
  // then commit one by one). EndSaveBatch commits and gives the claims up:
  // false when the commit failed, and every page saved in the batch is then
  // as it was before it.
  bool BeginSaveBatch(const QList<int>& topics = {});
  bool EndSaveBatch();
  bool SaveBatchOpen() const { return FSaveBatch.Open; }

  // --- page images register ---
  // Rewrites the Images rows of pageKey ("T" + id, "P" + id) from PageImageFiles.
  void UpdateImagesTable(const QString& pageKey);
  // Lists the pictures the editors hold now, one entry per picture.
  void ListPageImageFilesOfEditors();

  // --- editor events (page_editor_events.cpp) ---
  // Gives both editors their change and control-resize handlers.
  void ConnectEditors();
  // An embedded control was resized with the editor's handles: the page
  // changed; a page image remembers that it shows a resized picture and asks
  // its OnEndDock handler to resample the file.
  void ControlResized(rv::TCustomRichViewEdit* editor, int itemNo, rv::TRVControl* control);
  // "Restore to an earlier point": refused on a read-only page or without
  // kept points; otherwise the chosen point's documents replace the
  // editors' and the page is marked modified (stored by its next save).
  void mnuPopRestoretoanearlierPointClick();
  // "Convert to Unicode" on the page editors: every text style becomes a
  // Unicode style; the page is marked modified.
  void mnuConvertToUnicodeClick();

  bool IsReadOnly() const;
  // Runs work, which loads, changes and saves pages through this core, with
  // editors of its own in place of the window's: each page goes through the
  // usual load and save, but the visible editors keep the page they show and
  // are not laid out again for every page. The steps of the page on show are
  // kept as leaving it keeps them; afterwards no page counts as loaded, so the
  // next selection loads the shown page afresh, with whatever work saved in it.
  void WorkOnPagesUnseen(const std::function<void()>& work);
  // The editors and hooks the main window gave.
  const TPageWindow& Editors() const { return window; }
  // Runs after a document was read into an editor: pictures of page images
  // come back from the shared images folder and are listed for the page.
  void AfterDocumentLoad(rv::TCustomRichView& editor);

 private:
  bool IsItOkToContinue(const std::optional<TPageNode>& node, TPageNode& chosen);
  void CheckForReferencedAndMultiUser(const TPageNode& node);
  // Before the first change after a load or a save: true while this program
  // still holds (or takes again) its claim on the page shown; when another
  // author holds it now, the page turns read-only with the notice a load
  // shows, and false.
  bool ClaimOfShownPageHeld();
  bool ExternalPageTest();
  bool LoadNonscroll(bool& hasText);
  void LoadScroll(bool hasText, const TPageNode& node);
  bool LoadRegion(rv::TRichViewEdit& editor, const QByteArray& field, const char* unzippedCode,
                  const char* plainCode);
  bool StoreRegion(rv::TRichViewEdit& editor, QByteArray& container);
  bool SavePageHelpText(bool popup, bool force);
  void SetReadOnly(bool on);
  // After a load: Unicode text styles throughout when the project's page
  // editor uses Unicode only, and the indicator saying whether the body is Unicode.
  void ApplyUnicodeSetting();
  TConditionLook ConditionLook(const QString& caption);
  void ShowNotice(TPageNotice notice);

  // The undo steps of a page the author left, kept while the program runs with the
  // documents they apply to; a page that comes back unchanged gets them again.
  struct TKeptUndo {
    QByteArray Scroll, Nonscroll;
    rv::TCustomRichViewEdit::TUndoHistory ScrollSteps, NonscrollSteps;
  };
  void KeepUndoOfLoadedPage();
  void RestoreKeptUndo();
  // Links rows are written as a link is made, before the page is saved. The
  // highest row number when the page was loaded or last saved tells the rows
  // made since; when the author throws the edits away, the rows of links
  // only those edits held go with them.
  void NoteLinkRowsOfStoredPage();
  void DropLinkRowsOfDiscardedEdits(bool popup, int id);

  Tdm& dm;
  TPageWindow& window;
  // A region of the loaded page could not be read: the page is kept as stored.
  bool FLoadFailed = false;
  int FLinkRowsOfStoredPage = 0;
  // By project data folder and page ID.
  std::map<std::pair<QString, int>, TKeptUndo> FKeptUndo;
  struct TSaveBatch {
    bool Open = false;
    bool RestorePointsWritten = false;
    QList<int> Claims;  // topics saved in the batch, claimed until it commits
  };
  TSaveBatch FSaveBatch;
};

}  // namespace zeruzi
