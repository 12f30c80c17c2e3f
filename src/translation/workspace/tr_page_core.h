// tr_page_core.h
//
// The translated page in the translation editors: loading a translated topic
// or popup of the current language into the two translation editors beside
// the two read-only original editors, saving it back through the save
// question with a restore point of the version being replaced, and setting
// its red, amber or green status together with the language's counters. The
// core works on four editor objects and the data module; what it needs of the
// window (the question, the controls that show the page, the trees' records)
// it asks through TTrPageWindow. No widgets here.
#pragma once

#include <QString>

#include <array>
#include <functional>

#include "pages/page_editor_core.h"

namespace zeruzi {

class Tdm;

namespace rv {
class TRichViewEdit;
class TRVStyle;
}

enum class TTrPageKind { Topic, Popup };

// What the window shows of a page that was just loaded.
struct TTrPageShown {
  TTrPageKind Kind = TTrPageKind::Topic;
  int ID = -1;
  QString Title, OriginalTitle, Revision;
  int Status = 0;           // StatusIndex as stored (0-2, 9-11, 12)
  bool EditorsVisible = true;  // false: a heading without text of its own
  // ExcludeHtmlHelp, ExcludeWinHelp, ExcludeWebsiteHelp, ExcludePrintable,
  // ExcludeRTF, ExcludePDF, ExcludePocketPC, ExcludeWxWidgets.
  std::array<bool, 8> Excluded{};
  // "" for a page of this project; otherwise the notice naming the project it
  // is referenced from (the page is then read-only).
  QString ReferencedText;
  int ReferencedProject = 0;
  // CascadeLock of the row: cascades keep its original, which may be edited.
  bool Locked = false;
  // The translated body is in Unicode text styles (the status bar says so).
  bool Unicode = false;
  // The language is written right to left: the title and editors read so.
  bool RightToLeft = false;
};

// The exclusion fields in the order of TTrPageShown::Excluded.
const std::array<const char*, 8>& TrExclusionFields();

// The counters of a section of TranslatedStatus: "TopicsR", "TopicsA", "TopicsG".
QString TrStatusCounter(TTrPageKind kind, int status);

// The image a section shows from its red, amber and green counts: 2 green
// when it has no items or all are green, 0 red when all are red, else 1 amber.
int TrSectionStatus(int red, int amber, int green);

// The status a stored StatusIndex stands for on the three buttons: 0, 1 or 2,
// -1 for none (values other than 0-2 and 9-11).
int TrButtonStatus(int statusIndex);

struct TTrPageWindow {
  rv::TRichViewEdit* rvTrNonscroll = nullptr;
  rv::TRichViewEdit* rvTrScroll = nullptr;
  rv::TRichViewEdit* rvTrOriginalNonscroll = nullptr;
  rv::TRichViewEdit* rvTrOriginal = nullptr;
  // TfrmSave: the answer and whether "Save all changes without asking" was ticked.
  std::function<TSaveAnswer(const QString& prompt, bool& saveWithoutAsking)> AskSave;
  // The tree of the page being saved is disabled while a save runs.
  std::function<void(bool enabled)> EnableTree;
  // The page was loaded: titles, revision, status, exclusion boxes, editor areas.
  std::function<void(const TTrPageShown&)> ShowPage;
  // The page of that kind and ID now has this status (trees' records, buttons,
  // the status display).
  std::function<void(TTrPageKind, int id, int status)> StatusChanged;
  // Protects (or, with unprotected editing, unprotects) an editor after a load.
  std::function<void(rv::TRichViewEdit&)> ProtectEditor;
  // Whether the loaded language is written right to left.
  std::function<bool()> RightToLeft;
  // The project's master styles, which every loaded page's style tables are
  // reconciled with; nullptr when the project has none built.
  std::function<const rv::TRVStyle*()> MasterStyles;
  // The restore point viewer: the index of the point to restore (0 newest) or -1.
  std::function<int(const QString& folder, const QStringList& points, const QString& title)> ChooseRestorePoint;
};

class TTrPageCore {
 public:
  TTrPageCore(Tdm& dm, TTrPageWindow& window);

  // --- state the window and the trees read ---
  int I_CURRENTLY_LOADED_TR_TOPIC_ID = -1;
  int I_CURRENTLY_LOADED_TR_POPUP_ID = -1;
  TTrPageKind Shown = TTrPageKind::Topic;  // what the editors hold
  bool BO_LOADING_TR_TOPIC = false, BO_LOADING_TR_POPUP = false;
  bool BO_TR_DOCS_LOADED = false;
  bool BO_TR_TOPIC_LEAVE_ALLOWED = true, BO_TR_POPUP_LEAVE_ALLOWED = true;
  bool BO_TR_RV_MODIFIED = false;
  bool BO_TR_NOT_RED = false;
  bool BO_TR_PENDING_MODIFIED = false;
  bool Busy = false;
  // The original is locked (the translator may edit it, and it is saved).
  bool OriginalLocked = false;
  // The page shown is referenced from another project: read-only.
  bool ReadOnly = false;

  // --- loading ---
  // Loads the translated topic or popup with that ID; nothing when it is
  // already shown (set the loaded ID to -1 to force a reload). False when the
  // row is missing or could not be read (logged).
  bool LoadTopic(int id);
  bool LoadPopup(int id);
  // Forgets the page shown: the editors are emptied, nothing is saved.
  void Clear();

  // --- editing ---
  // A change in a translation editor (after loading).
  void EditorChanged();
  // The first key typed into a red page makes it amber.
  void KeyTyped();
  // Convert to Unicode on the page shown: every text of the translation
  // editors becomes Unicode text and the page waits to be saved. False when
  // there is nothing the translator may change (no page, read-only).
  bool ConvertToUnicode();
  // The translated title typed into the title field is stored at once.
  bool StoreTitle(const QString& title);
  // Something of the page shown waits to be saved.
  bool Modified() const;

  // --- saving ---
  // Saves the page shown (topic or popup) when it changed, asking first
  // unless withoutAsking or the project says so. True when nothing was to be
  // saved, it was saved or the user answered No; false after Cancel and when
  // the save failed (the user was told, the edits stay in the editors and
  // the row is left as it was).
  bool SaveShown(bool withoutAsking);
  bool SaveTopic(bool withoutAsking);
  bool SavePopup(bool withoutAsking);

  // --- outputs ---
  // Stores the exclusion flag (index into TrExclusionFields) of the page
  // shown in its row at once. False when the row could not be written.
  bool SetExclusion(int index, bool excluded);
  // Stores the revision (at most five characters) of the page shown in its row.
  bool SetRevision(const QString& revision);

  // --- the original ---
  // Locks (cascades keep the original, which becomes editable) or unlocks the
  // page shown: CascadeLock of its row. False when nothing changed (no page,
  // a page referenced from another project, a failure).
  bool SetCascadeLock(bool locked);
  // Restore to an earlier point: the translated page shown gets the
  // documents of the restore point the translator chooses, as a change that
  // the next save stores. Says why when the project keeps no points or the
  // page has none.
  void RestoreEarlierPoint();
  // Replaces the translation editors' documents by copies of the original's
  // (the body, and for a topic the non-scrolling region) as one change of
  // the page, protected as after a load. False when the page may not change.
  bool CopyOriginalToTranslation();
  // The edited original title of a locked page is stored at once; the first
  // change of a red page makes it amber.
  bool StoreOriginalTitle(const QString& title);

  // --- status ---
  // Sets the status of the page shown (0 red, 1 amber, 2 green); the counters
  // of the language and the page row change in one transaction. False when
  // nothing changed (no page, a referenced page, a failure).
  bool SetStatus(int status);

  // Restore point folder of a translated page of the current language.
  static QString RestoreFolder(TTrPageKind kind, int id);

 private:
  bool LocateShown(TTrPageKind kind, int id);
  // Writes one field of the shown page's row at once; errors are logged under handler.
  bool StoreShownField(const QString& field, const QVariant& value, const QString& handler);
  bool SavePage(TTrPageKind kind, bool withoutAsking);
  Tdm& dm;
  TTrPageWindow& window;
};

}  // namespace zeruzi
