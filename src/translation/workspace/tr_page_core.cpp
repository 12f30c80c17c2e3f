// tr_page_core.cpp
#include "translation/workspace/tr_page_core.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "pages/editor_utils.h"
#include "pages/master_styles.h"
#include "pages/page_documents.h"
#include "pages/page_editor_core.h"
#include "pages/page_properties.h"
#include "pages/restore_points.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"
#include "translation/workspace/tr_page_pictures.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Both datasets belong to Tdm and their cursors are shared state, so a caller has to place the row
// with LocateShown before it reads or edits through this reference.
zdb::TDataSet& Rows(Tdm& dm, TTrPageKind kind) {
  return kind == TTrPageKind::Popup ? static_cast<zdb::TDataSet&>(*dm.dsTrP) : static_cast<zdb::TDataSet&>(*dm.dsTrT);
}

QString Text(zdb::TDataSet& rows, const char* field) { return rows.FieldByName(QString::fromLatin1(field)).AsString(); }

// An empty or non-numeric setting counts as 5, while a stored "0" parses and comes back as 0.
// SavePage writes a restore point just for values above 0, so "0" switches them off and a blank
// does not.
int RestorePointsKept(const Tdm& dm) {
  bool ok = false;
  const int kept = dm.GetProjectProperty(ProjectProp::RestorePointsKept).trimmed().toInt(&ok);
  return ok ? kept : 5;
}

// The pane decides which image folder LoadDocument takes the pictures from. Only the Translation
// pane can report a changed picture file; for Original the result stays false.
enum class TPane { Translation, Original };

// An empty field gives an empty document; a document that cannot be read
// leaves its editor empty (logged) and the other documents still load. The
// stored form carries only the pictures' file names: they come back from
// the translation's or the original's images. True when a translation
// picture's file changed since the page was saved.
bool LoadDocument(rv::TRichViewEdit* editor, zdb::TDataSet& rows, const char* field, const char* logLine,
                  zdb::TDataSet* conditions, TPane pane, const TTrPictureFolders& folders) {
  // A window without this editor is allowed. Reporting "no picture changed" lets the load
  // functions go on without testing each pane themselves.
  if (!editor) return false;
  MainLog().LogMessage(QString::fromLatin1(logLine));
  editor->Clear();
  if (!LoadPageDocument(*editor, rows.FieldByName(QString::fromLatin1(field)).AsBytes())) {
    MainLog().LogError(QStringLiteral("LoadRVFFromStream ") + QString::fromLatin1(field) +
                       QStringLiteral(" exception: the document could not be read"));
    editor->Clear();
  }
  bool changed = false;
  if (pane == TPane::Translation)
    changed = ShowTranslationPictures(*editor->RVData(), folders.Translation);
  else
    ShowOriginalPictures(*editor->RVData(), folders.Original);
  // Condition and expandable-paragraph markers read as on the Help Text tab.
  if (conditions) RebuildLoadedMarkers(*editor->RVData(), *conditions, editor->Color);
  // The layout is computed after the pictures and markers are in place, since both change what has
  // to be laid out. Modified is reset last, so filling the editor does not count as an edit; a
  // page that must be saved again gets the flag from LoadTopic or LoadPopup later.
  editor->Format();
  editor->Modified = false;
  return changed;
}

// Titles, revision, status and exclusion flags of the current row.
TTrPageShown ReadShown(zdb::TDataSet& rows, TTrPageKind kind, int id) {
  TTrPageShown shown;
  shown.Kind = kind;
  shown.ID = id;
  shown.Title = Text(rows, "TranslatedTitle");
  shown.OriginalTitle = Text(rows, "OriginalTitle");
  shown.Revision = Text(rows, "TrRevision");
  shown.Status = rows.FieldByName(QStringLiteral("StatusIndex")).AsInteger();
  // Slot i belongs to entry i of TrExclusionFields, the same index SetExclusion takes: 5 is
  // ExcludePDF in both.
  for (size_t i = 0; i < TrExclusionFields().size(); ++i)
    shown.Excluded[i] = rows.FieldByName(QString::fromLatin1(TrExclusionFields()[i])).AsBoolean();
  return shown;
}

// Resetting Modified matters as much as emptying the text: Modified() looks at the flag, so an
// emptied pane that kept it would make SavePage ask about a page nobody edited.
void EmptyEditor(rv::TRichViewEdit* editor) {
  if (!editor) return;
  editor->Clear();
  editor->Format();
  editor->Modified = false;
}

// A project whose translation editor uses Unicode only gives the translation
// editors Unicode text styles after each load, so any script is kept as typed.
// The originals are shown as stored.
void ApplyTrUnicodeSetting(Tdm& dm, std::initializer_list<rv::TRichViewEdit*> editors) {
  // The value must be exactly "Yes"; an unset property leaves the styles as loaded. The load
  // functions assign Modified after this call, so a converted page does not look edited just
  // because of the conversion.
  if (dm.GetProjectProperty(ProjectProp::TrEditorUnicodeOnly) != QLatin1String("Yes")) return;
  for (rv::TRichViewEdit* editor : editors)
    if (editor) ConvertEditorToUnicode(editor);
}

// How a loaded translated page looks, as the project's pages do: the
// language's reading direction, the project's editor colours, its master
// styles and its background picture behind the body and the original body.
void ApplyPageLook(Tdm& dm, const TTrPageWindow& window, bool withRegion, TTrPageShown& shown) {
  // A window that supplies no RightToLeft hook gets left-to-right. The answer is also kept in
  // shown, so ShowPage receives the same direction the editors were given.
  shown.RightToLeft = window.RightToLeft && window.RightToLeft();
  const rv::TRVBiDiMode direction = shown.RightToLeft ? rv::rvbdRightToLeft : rv::rvbdLeftToRight;
  // Popups pass withRegion as false, which puts a null in the list and leaves the non-scrolling
  // editor's direction alone.
  for (rv::TRichViewEdit* editor : {withRegion ? window.rvTrNonscroll : nullptr, window.rvTrScroll})
    if (editor) editor->BiDiMode = direction;
  SetEditorBackgroundColors(dm, window.rvTrScroll, withRegion ? window.rvTrNonscroll : nullptr);
  // LoadMasterStylesForCurrentPage takes both editors by reference, so both must exist. This holds
  // for popups too, where LoadPopup has already emptied the non-scrolling one.
  if (window.rvTrScroll && window.rvTrNonscroll) {
    if (const rv::TRVStyle* master = window.MasterStyles ? window.MasterStyles() : nullptr)
      LoadMasterStylesForCurrentPage(*master, *window.rvTrScroll, *window.rvTrNonscroll, true);
  }
  // The background is decoration: an exception here is logged and swallowed, so the page still
  // finishes loading instead of failing in LoadTopic or LoadPopup.
  try {
    rv::TRVGraphic picture;
    // Just the file name of the property is used, looked up in the shared images folder:
    // "pics/paper.png" is read as paper.png there. An empty name or a failed load leaves loaded
    // false.
    const QString name = dm.GetProjectProperty(ProjectProp::BackgroundImage).trimmed();
    const bool loaded = !name.isEmpty() &&
                        picture.LoadFromFile(QDir(plIni.DirSharedImages).filePath(QFileInfo(name).fileName()));
    for (rv::TRichViewEdit* editor : {window.rvTrScroll, window.rvTrOriginal}) {
      if (!editor) continue;
      // The style is set in both cases, because the editors are reused from page to page and a
      // background shown earlier would otherwise remain when there is none to show now.
      editor->BackgroundStyle = loaded ? rv::bsTiled : rv::bsNoBitmap;
      if (loaded) editor->BackgroundBitmap = picture;
      editor->BackgroundChanged();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("The background picture of the translated page was not shown: ") + What(e));
  }
}

}  // namespace

// The order of this list is a contract: ReadShown fills Excluded by position and SetExclusion
// takes a position as its index. Reordering the names would make a flag read or write a different
// field.
const std::array<const char*, 8>& TrExclusionFields() {
  static const std::array<const char*, 8> fields = {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp",
                                                    "ExcludePrintable", "ExcludeRTF", "ExcludePDF",
                                                    "ExcludePocketPC", "ExcludeWxWidgets"};
  return fields;
}

// Builds the field name in the counters row from kind and status: Popup with 1 gives "PopupsA",
// Topic with 2 gives "TopicsG". The status indexes a table of three without a check, so callers
// must pass 0 to 2; SetStatus tests both values before it calls.
QString TrStatusCounter(TTrPageKind kind, int status) {
  static const char* const suffix[3] = {"R", "A", "G"};
  return (kind == TTrPageKind::Popup ? QStringLiteral("Popups") : QStringLiteral("Topics")) +
         QString::fromLatin1(suffix[status]);
}

// A section takes a single colour just when its pages agree: 3, 0, 0 gives 0 and 0, 0, 4 gives 2,
// while 2, 0, 2 and 0, 5, 0 both give 1. The empty section must be tested first; with a total of 0
// the comparison with red would match as well and give 0 instead of 2.
int TrSectionStatus(int red, int amber, int green) {
  const int total = red + amber + green;
  if (total == 0) return 2;
  if (total == red) return 0;
  if (total == green) return 2;
  return 1;
}

// Two ranges of the stored index lead to the same three buttons: 0 to 2 stand as they are and 9 to
// 11 are shifted down by 9, so 10 gives 1. Other values give -1, which is no button.
int TrButtonStatus(int statusIndex) {
  if (statusIndex >= 0 && statusIndex <= 2) return statusIndex;
  if (statusIndex >= 9 && statusIndex <= 11) return statusIndex - 9;
  return -1;
}

TTrPageCore::TTrPageCore(Tdm& dm, TTrPageWindow& window) : dm(dm), window(window) {}

// SavePage writes restore points through this path and RestoreEarlierPoint lists them through it,
// so both look in the same place. The path follows the translation project that is current at the
// time of the call.
QString TTrPageCore::RestoreFolder(TTrPageKind kind, int id) {
  return RestorePointFolder(plIni.CurrentTrProjectDataPath,
                            kind == TTrPageKind::Popup ? TRestorePageKind::Popup : TRestorePageKind::Topic, id);
}

// Puts the shared cursor on the page's row and tells whether it is there. If the cursor already
// stands on the row it is not moved; otherwise Locate moves it. Ids below 0 are refused because -1
// means that nothing is loaded. The methods here that write a row call this first, since the
// cursor may have moved since the page was loaded.
bool TTrPageCore::LocateShown(TTrPageKind kind, int id) {
  zdb::TDataSet& rows = Rows(dm, kind);
  if (!rows.Active() || id < 0) return false;
  if (!rows.Eof() && !rows.IsEmpty() && rows.FieldByName(QStringLiteral("ID")).AsInteger() == id) return true;
  return rows.Locate(QStringLiteral("ID"), id);
}

// Which editors count depends on the page: the non-scrolling ones just for a topic, the originals
// just while OriginalLocked makes them writable. A flag set in a pane outside that set does not
// cause a save.
bool TTrPageCore::Modified() const {
  const auto modified = [](const rv::TRichViewEdit* e) { return e && e->Modified; };
  if (BO_TR_RV_MODIFIED || modified(window.rvTrScroll)) return true;
  if (Shown == TTrPageKind::Topic && modified(window.rvTrNonscroll)) return true;
  if (OriginalLocked && (modified(window.rvTrOriginal) ||
                         (Shown == TTrPageKind::Topic && modified(window.rvTrOriginalNonscroll))))
    return true;
  return false;
}

// Unsaved edits are dropped without a question, so a caller that wants them must save first. The
// ids go to -1, which also defeats the early return in LoadTopic and LoadPopup, so the same page
// can be loaded afresh afterwards.
void TTrPageCore::Clear() {
  for (rv::TRichViewEdit* e : {window.rvTrNonscroll, window.rvTrScroll, window.rvTrOriginalNonscroll, window.rvTrOriginal})
    EmptyEditor(e);
  I_CURRENTLY_LOADED_TR_TOPIC_ID = -1;
  I_CURRENTLY_LOADED_TR_POPUP_ID = -1;
  BO_TR_RV_MODIFIED = false;
  BO_TR_PENDING_MODIFIED = false;
  BO_TR_DOCS_LOADED = false;
  ReadOnly = false;
  OriginalLocked = false;
}

bool TTrPageCore::LoadTopic(int id) {
  // The page already shown is left as it is, with its edits. The id alone is not enough: LoadPopup
  // does not reset the topic's id, so after a popup the same topic id must still be loaded again.
  if (id == I_CURRENTLY_LOADED_TR_TOPIC_ID && Shown == TTrPageKind::Topic) return true;
  // While this is true, EditorChanged and KeyTyped ignore what the filling of the editors sets
  // off; otherwise loading a red page could turn it amber. The guard resets it on every way out,
  // including the early return and an exception.
  BO_LOADING_TR_TOPIC = true;
  const auto done = qScopeGuard([this] { BO_LOADING_TR_TOPIC = false; });
  try {
    zdb::TDataSet& rows = *dm.dsTrT;
    if (!LocateShown(TTrPageKind::Topic, id)) {
      MainLog().LogError(QStringLiteral("vtTrTFocusChanged exception: no translated topic ") + QString::number(id));
      return false;
    }
    MainLog().LogMessage(QStringLiteral("vtTrTFocusChanged: Loading \"") + Text(rows, "TranslatedTitle") +
                         QStringLiteral("\""));
    I_CURRENTLY_LOADED_TR_TOPIC_ID = id;
    Shown = TTrPageKind::Topic;
    // False until the last step of the load. If something throws in between, SavePage and
    // ConvertToUnicode find it false and do nothing, so half-filled editors are not written over
    // the stored topic.
    BO_TR_DOCS_LOADED = false;

    // Headings: editable when the translation or the original says so; the
    // original's word is taken over by the translation.
    bool originalEditable = false;
    // Without an open dataset or a matching row for the original, the translation's own property
    // decides alone.
    if (dm.dsTGeneric && dm.dsTGeneric->Active() && dm.dsTGeneric->Locate(QStringLiteral("ID"), id)) {
      dm.rvPageProperties2.Clear();
      LoadPageProperties2(dm.rvPageProperties2, *dm.dsTGeneric);
      originalEditable = dm.rvPageProperties2.Item(PageProp::EditableHeading) == QLatin1String("Yes");
    }
    LoadTranslationPageProperties(dm.rvTranslationPageProperties, rows);
    bool editable = dm.rvTranslationPageProperties.Item(TrPageProp::EditableHeading) == QLatin1String("Yes");
    // This changes the property store in memory. The row receives it when SavePage next writes
    // TranslationProperties.
    if (!editable && originalEditable) {
      dm.rvTranslationPageProperties.SetItem(TrPageProp::EditableHeading, QStringLiteral("Yes"));
      editable = true;
    }
    MainLog().LogMessage(QStringLiteral("Loading saved TR date=") +
                         dm.rvTranslationPageProperties.Item(TrPageProp::LastSaved));

    TTrPageShown shown = ReadShown(rows, TTrPageKind::Topic, id);
    shown.RightToLeft = window.RightToLeft && window.RightToLeft();
    // A page with status 0 leaves this false, which lets the first keystroke raise it to amber
    // through KeyTyped. Other values, 9 to 11 included, switch that off.
    BO_TR_NOT_RED = shown.Status != 0;

    // A heading that is not editable loads no documents below, so without this the translation of
    // the page shown before would stay in the editors.
    EmptyEditor(window.rvTrNonscroll);
    EmptyEditor(window.rvTrScroll);
    const QString pageType = Text(rows, "PageType");
    const int referenced = rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    bool pending = false;
    // Type "T" has a text body in any case, while a heading has one just when it was found
    // editable above. An "H" page that is not editable takes the other branch, which hides the
    // editors instead.
    if (pageType == QLatin1String("T") || editable) {
      const TTrPictureFolders folders = TrPictureFolders(dm, referenced, dm.mw.fldTrLanguage);
      bool picturesChanged =
          LoadDocument(window.rvTrNonscroll, rows, "RVNonscrollTranslation", "Loading Tr Nonscroll", dm.dsConditions,
                       TPane::Translation, folders);
      LoadDocument(window.rvTrOriginalNonscroll, rows, "RVNonscrollOriginal", "Loading Tr Nonscroll Original",
                   dm.dsConditions, TPane::Original, folders);
      picturesChanged |= LoadDocument(window.rvTrScroll, rows, "RVTranslation", "Loading Tr Scroll", dm.dsConditions,
                                      TPane::Translation, folders);
      LoadDocument(window.rvTrOriginal, rows, "RVOriginal", "Loading Tr Scroll Original", dm.dsConditions,
                   TPane::Original, folders);
      // A picture file changed since the save: the page is saved again with
      // the picture's new size and date (a referenced page is never saved).
      if (picturesChanged && referenced < 1) BO_TR_PENDING_MODIFIED = true;
      // The master styles first, so the Unicode setting reaches them too.
      ApplyPageLook(dm, window, true, shown);
      ApplyTrUnicodeSetting(dm, {window.rvTrNonscroll, window.rvTrScroll});
      // A page never saved in the translation: leaving it asks to save, so
      // the translation gets a body of its own.
      pending = rows.FieldByName(QStringLiteral("RVTranslation")).AsBytes().isEmpty();
      if (window.ProtectEditor) {
        if (window.rvTrScroll) window.ProtectEditor(*window.rvTrScroll);
        if (window.rvTrNonscroll) window.ProtectEditor(*window.rvTrNonscroll);
      }
    } else if (pageType == QLatin1String("H")) {
      shown.EditorsVisible = false;
      EmptyEditor(window.rvTrOriginalNonscroll);
      EmptyEditor(window.rvTrOriginal);
    }

    // A value of 1 or more is the ID of the project the page is taken from, and such a page is
    // read-only here. 0 and negative values mean the page is this project's own.
    ReadOnly = referenced >= 1;
    shown.ReferencedProject = referenced > 0 ? referenced : 0;
    // The project's name comes from the register when its row can be found; otherwise the bare
    // number stands in the same message.
    if (ReadOnly && dm.dsRegister && dm.dsRegister->Active() && dm.dsRegister->Locate(QStringLiteral("ID"), referenced)) {
      shown.ReferencedText = LoadStrWV(QStringLiteral("IDS_PAGE_REFERENCED_FROM_FOLLOWING_PROJECT"),
                                       Text(*dm.dsRegister, "ReferencedProject"));
    } else if (ReadOnly) {
      shown.ReferencedText = LoadStrWV(QStringLiteral("IDS_PAGE_REFERENCED_FROM_FOLLOWING_PROJECT"), QString::number(referenced));
    }
    for (rv::TRichViewEdit* e : {window.rvTrScroll, window.rvTrNonscroll})
      if (e) e->ReadOnly = ReadOnly;
    // OriginalLocked being true is what opens the original panes for editing, as ReadOnly below is
    // its negation. A referenced page overrides the stored flag: CascadeLock set with
    // ReferencedProject 4 still gives false, and the originals stay read-only.
    OriginalLocked = !ReadOnly && rows.FieldByName(QStringLiteral("CascadeLock")).AsBoolean();
    shown.Locked = OriginalLocked;
    if (window.rvTrOriginal) window.rvTrOriginal->ReadOnly = !OriginalLocked;
    if (window.rvTrOriginalNonscroll) window.rvTrOriginalNonscroll->ReadOnly = !OriginalLocked;

    // These flags must come after the loading, styling and conversion above, because LoadDocument
    // resets them. With pending set, Modified() reports true through the editors although
    // BO_TR_RV_MODIFIED is false, so leaving the page asks to save.
    if (window.rvTrNonscroll) window.rvTrNonscroll->Modified = pending && !ReadOnly;
    if (window.rvTrScroll) window.rvTrScroll->Modified = pending && !ReadOnly;
    BO_TR_RV_MODIFIED = false;
    // The request to save again is used up here. It is cleared at once so the next topic does not
    // inherit it.
    if (BO_TR_PENDING_MODIFIED) {
      if (window.rvTrScroll) window.rvTrScroll->Modified = true;
      BO_TR_PENDING_MODIFIED = false;
      BO_TR_RV_MODIFIED = true;
    }
    BO_TR_DOCS_LOADED = true;
    // A topic counts as Unicode when any of its first items is.
    shown.Unicode = window.rvTrScroll && PageUsesUnicodeStyle(*window.rvTrScroll, 12);
    // This runs while BO_LOADING_TR_TOPIC is still true, as the guard resets it on return. Changes
    // to the window's controls made while showing the page are therefore not taken for typing by
    // EditorChanged and KeyTyped.
    if (window.ShowPage) window.ShowPage(shown);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtTrTFocusChanged exception: ") + What(e));
    return false;
  }
}

bool TTrPageCore::LoadPopup(int id) {
  if (id == I_CURRENTLY_LOADED_TR_POPUP_ID && Shown == TTrPageKind::Popup) return true;
  BO_LOADING_TR_POPUP = true;
  // Takes back a refusal left by SavePage, which sets this false after Cancel or a failed save.
  BO_TR_POPUP_LEAVE_ALLOWED = true;
  const auto done = qScopeGuard([this] { BO_LOADING_TR_POPUP = false; });
  try {
    MainLog().LogMessage(QStringLiteral("vtTrPFocusChanged"));
    zdb::TDataSet& rows = *dm.dsTrP;
    if (!LocateShown(TTrPageKind::Popup, id)) {
      MainLog().LogError(QStringLiteral("vtTrPFocusChanged exception: no translated popup ") + QString::number(id));
      return false;
    }
    Shown = TTrPageKind::Popup;
    TTrPageShown shown = ReadShown(rows, TTrPageKind::Popup, id);
    shown.RightToLeft = window.RightToLeft && window.RightToLeft();
    BO_TR_NOT_RED = shown.Status != 0;

    // A popup has no non-scrolling region, so whatever a topic left in these two editors is
    // removed, together with its Modified flags.
    EmptyEditor(window.rvTrNonscroll);
    EmptyEditor(window.rvTrOriginalNonscroll);
    const int referenced = rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    const TTrPictureFolders folders = TrPictureFolders(dm, referenced, dm.mw.fldTrLanguage);
    const bool picturesChanged = LoadDocument(window.rvTrScroll, rows, "RVTranslation", "Loading TrScroll",
                                              dm.dsConditions, TPane::Translation, folders);
    // Read from the stored field, not from the editor: an empty field means the translation was
    // never saved, and the flag set from it below makes leaving the popup ask to save.
    const bool pending = rows.FieldByName(QStringLiteral("RVTranslation")).AsBytes().isEmpty();
    I_CURRENTLY_LOADED_TR_POPUP_ID = id;
    if (window.ProtectEditor && window.rvTrScroll) window.ProtectEditor(*window.rvTrScroll);
    LoadDocument(window.rvTrOriginal, rows, "RVOriginal", "Loading TrOriginal", dm.dsConditions, TPane::Original,
                 folders);
    ApplyPageLook(dm, window, false, shown);
    ApplyTrUnicodeSetting(dm, {window.rvTrScroll});

    ReadOnly = referenced >= 1;
    shown.ReferencedProject = referenced > 0 ? referenced : 0;
    if (ReadOnly)
      shown.ReferencedText = LoadStrWV(QStringLiteral("IDS_PAGE_REFERENCED_FROM_FOLLOWING_PROJECT"), QString::number(referenced));
    if (window.rvTrScroll) {
      window.rvTrScroll->ReadOnly = ReadOnly;
      window.rvTrScroll->Modified = pending && !ReadOnly;
    }
    OriginalLocked = !ReadOnly && rows.FieldByName(QStringLiteral("CascadeLock")).AsBoolean();
    shown.Locked = OriginalLocked;
    if (window.rvTrOriginal) window.rvTrOriginal->ReadOnly = !OriginalLocked;
    BO_TR_RV_MODIFIED = false;
    // A popup whose picture file changed is saved again like a topic; the
    // flag never waits for the next page.
    BO_TR_PENDING_MODIFIED = false;
    if (picturesChanged && !ReadOnly && window.rvTrScroll) {
      window.rvTrScroll->Modified = true;
      BO_TR_RV_MODIFIED = true;
    }
    BO_TR_DOCS_LOADED = true;
    shown.Unicode = window.rvTrScroll && PageUsesUnicodeStyle(*window.rvTrScroll);
    if (window.ShowPage) window.ShowPage(shown);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtTrPFocusChanged exception: ") + What(e));
    return false;
  }
}

// Just the first change after a load or save gets past this test; later ones find
// BO_TR_RV_MODIFIED already true. The main editor is marked whichever pane reported the change,
// which is enough because SavePage writes the translation panes together.
void TTrPageCore::EditorChanged() {
  if (BO_LOADING_TR_TOPIC || BO_LOADING_TR_POPUP || ReadOnly || BO_TR_RV_MODIFIED) return;
  BO_TR_RV_MODIFIED = true;
  if (window.rvTrScroll) window.rvTrScroll->Modified = true;
}

// Converts the translation panes of the page shown and leaves the originals as stored. It refuses
// while a save is running, on a referenced page and before a load has finished. Nothing reaches
// the database until SavePage runs.
bool TTrPageCore::ConvertToUnicode() {
  if (Busy || ReadOnly || !BO_TR_DOCS_LOADED) return false;
  try {
    for (rv::TRichViewEdit* editor : {Shown == TTrPageKind::Topic ? window.rvTrNonscroll : nullptr, window.rvTrScroll}) {
      if (!editor) continue;
      // The undo list is emptied first, so Undo cannot step back to edits made before the
      // conversion.
      editor->ClearUndo();
      ConvertEditorToUnicode(editor);
      editor->Format();
      editor->Modified = true;
    }
    BO_TR_RV_MODIFIED = true;
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuConvertToUnicodeClick exception: ") + What(e));
    return false;
  }
}

// The first keystroke on a red page makes it amber. Amber and green pages keep their status,
// because BO_TR_NOT_RED is already true for them, and so do pages that are still loading.
void TTrPageCore::KeyTyped() {
  if (BO_TR_NOT_RED || BO_LOADING_TR_TOPIC || BO_LOADING_TR_POPUP) return;
  BO_TR_NOT_RED = true;
  SetStatus(1);
}

// The title goes into the row at once and does not wait for SavePage, so declining to save the
// page text later does not take it back.
bool TTrPageCore::StoreTitle(const QString& title) {
  const int id = Shown == TTrPageKind::Popup ? I_CURRENTLY_LOADED_TR_POPUP_ID : I_CURRENTLY_LOADED_TR_TOPIC_ID;
  zdb::TDataSet& rows = Rows(dm, Shown);
  try {
    if (ReadOnly || !LocateShown(Shown, id)) return false;
    rows.Edit();
    rows.FieldByName(QStringLiteral("TranslatedTitle")).SetAsString(title);
    rows.Post();
  } catch (const std::exception& e) {
    // The row is taken out of edit state, so the new title cannot be posted along with someone
    // else's later change.
    if (rows.State() == zdb::DsState::Edit) rows.Cancel();
    MainLog().LogError(QStringLiteral("fldTrTitleChange exception: ") + What(e));
    return false;
  }
  // This comes after Post because SetStatus, which it may call, edits the same row and opens its
  // own transaction.
  KeyTyped();
  return true;
}

bool TTrPageCore::SaveShown(bool withoutAsking) {
  return Shown == TTrPageKind::Popup ? SavePopup(withoutAsking) : SaveTopic(withoutAsking);
}

bool TTrPageCore::SaveTopic(bool withoutAsking) {
  // True means that the caller may go on. With a popup shown there is no topic text in the editors
  // to save, so the answer is true and nothing is written.
  if (Shown != TTrPageKind::Topic) return true;
  return SavePage(TTrPageKind::Topic, withoutAsking);
}

bool TTrPageCore::SavePopup(bool withoutAsking) {
  if (Shown != TTrPageKind::Popup) return true;
  return SavePage(TTrPageKind::Popup, withoutAsking);
}

// Returns false when the page must not be left: the user cancelled or the save failed. True covers
// a finished save as well as having nothing to save, a declined save and a row that can no longer
// be found.
bool TTrPageCore::SavePage(TTrPageKind kind, bool withoutAsking) {
  const bool popup = kind == TTrPageKind::Popup;
  const QString name = popup ? QStringLiteral("SaveTrPopupHelpText") : QStringLiteral("SaveTrTopicHelpText");
  const int id = popup ? I_CURRENTLY_LOADED_TR_POPUP_ID : I_CURRENTLY_LOADED_TR_TOPIC_ID;
  zdb::TDataSet& rows = Rows(dm, kind);
  if (!rows.Active() || !BO_TR_DOCS_LOADED || id < 0 || ReadOnly || !Modified()) return true;
  MainLog().LogMessage(name);
  try {
    if (!LocateShown(kind, id)) {
      MainLog().LogWarning(QStringLiteral("Danger"));
      return true;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(name + QStringLiteral(" exception: ") + What(e));
    return true;
  }

  // The question is skipped when the caller says so, when the project's AutoSave is exactly "Yes",
  // or when the window has no AskSave hook. In these cases the page is saved directly.
  const bool quiet = withoutAsking || dm.GetProjectProperty(ProjectProp::AutoSave) == QLatin1String("Yes");
  if (!quiet && window.AskSave) {
    bool tick = false;
    const TSaveAnswer answer =
        window.AskSave(LoadStrWV(popup ? QStringLiteral("IDS_POPUP_CHANGED_SAVE_IT") : QStringLiteral("IDS_TOPIC_CHANGED_SAVE_IT"),
                                 Text(rows, "TranslatedTitle")),
                       tick);
    if (answer == TSaveAnswer::No) {
      // Declined: the edits are dropped with the next load, and nobody asks again.
      MainLog().LogMessage(name + QStringLiteral(" - User said \"No\" to saving"));
      BO_TR_RV_MODIFIED = false;
      for (rv::TRichViewEdit* e : {window.rvTrNonscroll, window.rvTrScroll, window.rvTrOriginalNonscroll, window.rvTrOriginal})
        if (e) e->Modified = false;
      return true;
    }
    if (answer == TSaveAnswer::Cancel) {
      (popup ? BO_TR_POPUP_LEAVE_ALLOWED : BO_TR_TOPIC_LEAVE_ALLOWED) = false;
      return false;
    }
    // The tick in the question turns on AutoSave for the project, so later saves no longer ask. It
    // takes effect just with an answer that saves; No and Cancel have returned before this line.
    if (tick) dm.SetProjectProperty(ProjectProp::AutoSave, QStringLiteral("Yes"));
  }

  // The tree is disabled so that no other page is chosen while this one is being written, and Busy
  // makes ConvertToUnicode refuse. The guard undoes both on success and on failure.
  if (window.EnableTree) window.EnableTree(false);
  Busy = true;
  const auto restore = qScopeGuard([this] {
    Busy = false;
    if (window.EnableTree) window.EnableTree(true);
  });
  zdb::TADOConnection* connection = rows.Connection();
  try {
    // The restore point takes its bytes from the row, not from the editors, so it holds the
    // version this save is about to replace. It must therefore be written before the fields are
    // assigned below.
    const int kept = RestorePointsKept(dm);
    if (kept > 0) {
      MainLog().LogMessage(QStringLiteral("Saving Restore Point"));
      WriteRestorePoint(RestoreFolder(kind, id), popup ? TRestorePageKind::Popup : TRestorePageKind::Topic,
                        popup ? QByteArray() : rows.FieldByName(QStringLiteral("RVNonscrollTranslation")).AsBytes(),
                        rows.FieldByName(QStringLiteral("RVTranslation")).AsBytes(), kept, false);
    }
    // The documents are turned into bytes before the transaction starts. If one of them cannot be
    // stored, the exception leaves the row untouched, and no field is overwritten with an
    // incomplete document.
    QByteArray nonscroll, scroll, originalNonscroll, original;
    const bool withNonscroll = !popup && window.rvTrNonscroll;
    if (withNonscroll && !StorePageDocument(*window.rvTrNonscroll, nonscroll))
      throw std::runtime_error("the translated non-scrolling region could not be stored");
    if (window.rvTrScroll && !StorePageDocument(*window.rvTrScroll, scroll))
      throw std::runtime_error("the translated page text could not be stored");
    // The originals are written just when they are open for editing and were themselves changed.
    // Saving the translation alone leaves the stored bytes of the original as they are.
    const bool saveOriginal = OriginalLocked && window.rvTrOriginal && window.rvTrOriginal->Modified;
    const bool saveOriginalNonscroll =
        OriginalLocked && !popup && window.rvTrOriginalNonscroll && window.rvTrOriginalNonscroll->Modified;
    if (saveOriginal && !StorePageDocument(*window.rvTrOriginal, original))
      throw std::runtime_error("the original page text could not be stored");
    if (saveOriginalNonscroll && !StorePageDocument(*window.rvTrOriginalNonscroll, originalNonscroll))
      throw std::runtime_error("the original non-scrolling region could not be stored");

    if (connection) connection->BeginTrans();
    // Undoes the transaction on any exit before the commit. When an assignment or Post throws, the
    // inner catch first cancels the row and rethrows, and then this guard rolls back while the
    // exception travels to the outer handler.
    auto rollback = qScopeGuard([connection] {
      if (connection && connection->InTransaction()) connection->RollbackTrans();
    });
    try {
      rows.Edit();
      if (withNonscroll) rows.FieldByName(QStringLiteral("RVNonscrollTranslation")).SetAsBytes(nonscroll);
      if (window.rvTrScroll) rows.FieldByName(QStringLiteral("RVTranslation")).SetAsBytes(scroll);
      if (saveOriginal) rows.FieldByName(QStringLiteral("RVOriginal")).SetAsBytes(original);
      if (saveOriginalNonscroll) rows.FieldByName(QStringLiteral("RVNonscrollOriginal")).SetAsBytes(originalNonscroll);
      if (!popup) {
        // The date is set before the store is written to its field, so the row carries the time of
        // this save. Popups skip this block, and their rows get no page properties here.
        dm.rvTranslationPageProperties.SetItem(TrPageProp::LastSaved,
                                               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        MainLog().LogMessage(QStringLiteral("Saving Translation Page Properties"));
        SaveStoreToField(dm.rvTranslationPageProperties, rows.FieldByName(QStringLiteral("TranslationProperties")));
      }
      rows.Post();
      if (connection) connection->CommitTrans();
      rollback.dismiss();
    } catch (...) {
      // A half-assigned row must never be posted later by someone else.
      if (rows.State() == zdb::DsState::Edit || rows.State() == zdb::DsState::Insert) rows.Cancel();
      throw;
    }
    // The flags are cleared after the commit. A save that throws earlier leaves the editors
    // marked, so the user's text still counts as unsaved and can be saved again.
    if (!popup) dm.rvTranslationPageProperties.SetModified(false);
    for (rv::TRichViewEdit* e : {window.rvTrNonscroll, window.rvTrScroll, window.rvTrOriginalNonscroll, window.rvTrOriginal})
      if (e) e->Modified = false;
    BO_TR_RV_MODIFIED = false;
    if (!popup) MainLog().LogMessage(QStringLiteral("saved tr date=") + dm.rvTranslationPageProperties.Item(TrPageProp::LastSaved));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(name + QStringLiteral(" exception: ") + What(e));
    // After a failure the page counts as changed and leaving it is refused, whatever the editors'
    // own flags say.
    BO_TR_RV_MODIFIED = true;
    (popup ? BO_TR_POPUP_LEAVE_ALLOWED : BO_TR_TOPIC_LEAVE_ALLOWED) = false;
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_OUT_OF_RESOURCES"), What(e), MB_OK);
    return false;
  }
}

// Writes one field of the shown page's row at once, apart from the page text. It does not look at
// ReadOnly; SetCascadeLock and StoreOriginalTitle test it before they call. The handler name
// serves just as the prefix of the log line.
bool TTrPageCore::StoreShownField(const QString& field, const QVariant& value, const QString& handler) {
  const int id = Shown == TTrPageKind::Popup ? I_CURRENTLY_LOADED_TR_POPUP_ID : I_CURRENTLY_LOADED_TR_TOPIC_ID;
  zdb::TDataSet& rows = Rows(dm, Shown);
  try {
    if (!LocateShown(Shown, id)) return false;
    // A row that is already being edited is used as it stands, so the Post below also writes what
    // was assigned to it before.
    if (rows.State() != zdb::DsState::Edit && rows.State() != zdb::DsState::Insert) rows.Edit();
    rows.FieldByName(field).SetValue(value);
    rows.Post();
    return true;
  } catch (const std::exception& e) {
    if (rows.State() == zdb::DsState::Edit) rows.Cancel();
    MainLog().LogError(handler + QStringLiteral(" exception: ") + What(e));
    return false;
  }
}

bool TTrPageCore::SetCascadeLock(bool locked) {
  const int id = Shown == TTrPageKind::Popup ? I_CURRENTLY_LOADED_TR_POPUP_ID : I_CURRENTLY_LOADED_TR_TOPIC_ID;
  if (id < 0 || ReadOnly || dm.mw.fldTrLanguage.isEmpty()) return false;
  // The row is written first, and the flag and the editors follow just when that worked. The panes
  // therefore do not open for editing while the database still says the opposite.
  if (!StoreShownField(QStringLiteral("CascadeLock"), locked,
                       locked ? QStringLiteral("imgUnlockedClick") : QStringLiteral("imgLockedClick")))
    return false;
  OriginalLocked = locked;
  if (window.rvTrOriginal) window.rvTrOriginal->ReadOnly = !locked;
  // For a popup the second condition keeps the non-scrolling original read-only even when the lock
  // is set, as a popup has no such region to save.
  if (window.rvTrOriginalNonscroll) window.rvTrOriginalNonscroll->ReadOnly = !locked || Shown == TTrPageKind::Popup;
  return true;
}

void TTrPageCore::RestoreEarlierPoint() {
  try {
    bool ok = false;
    const int kept = dm.GetProjectProperty(ProjectProp::RestorePointsKept).trimmed().toInt(&ok);
    // Just a stored 0 ends here with the message. A blank or unreadable setting goes on, because
    // RestorePointsKept treats it as 5.
    if (ok && kept == 0) {
      ShowMessage(QStringLiteral("You do not have any Restore Points set. Please select \"Project | Project Settings\" "
                                 "and set the number of Restore Points to track."));
      return;
    }
    const bool popup = Shown == TTrPageKind::Popup;
    const int id = popup ? I_CURRENTLY_LOADED_TR_POPUP_ID : I_CURRENTLY_LOADED_TR_TOPIC_ID;
    if (id < 0 || ReadOnly || !window.rvTrScroll || (!popup && !window.rvTrNonscroll)) {
      MainLog().LogWarning(QStringLiteral("Node data is nil, exiting..."));
      return;
    }
    const TRestorePageKind kind = popup ? TRestorePageKind::Popup : TRestorePageKind::Topic;
    const QString folder = RestoreFolder(Shown, id);
    QDir().mkpath(folder);
    QStringList points = ListRestorePoints(folder, kind);
    if (points.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_NO_RESTORE_POINTS"),
                           GetUIText(popup ? QStringLiteral("IDS_POPUP") : QStringLiteral("IDS_TOPIC")), MB_OK);
      return;
    }
    // The list is cut at its end, so the positions that remain still match those in the folder:
    // with 8 points and 5 kept, choices 0 to 4 stay valid for ReadRestorePoint. This can happen
    // after the setting was lowered.
    if (points.size() > RestorePointsKept(dm) && RestorePointsKept(dm) > 0) points = points.mid(0, RestorePointsKept(dm));
    QString title;
    if (LocateShown(Shown, id)) title = Text(Rows(dm, Shown), "TranslatedTitle");
    // A missing hook counts as -1, like a choice below 0, and the method ends without touching the
    // editors.
    const int chosen = window.ChooseRestorePoint ? window.ChooseRestorePoint(folder, points, title) : -1;
    if (chosen < 0 || chosen >= points.size()) return;
    const TRestorePoint point = ReadRestorePoint(folder, kind, chosen);
    if (!point.Found) return;
    // Every document is read first: a point that cannot be read leaves the editors alone.
    rv::TRichViewEdit nonscroll, scroll;
    if ((!popup && !LoadPageDocument(nonscroll, point.Nonscroll)) || !LoadPageDocument(scroll, point.Scroll)) {
      MainLog().LogError(QStringLiteral("munPopRestoretoanearlierPointClick exception: the restore point cannot be read"));
      return;
    }
    const int referenced = Rows(dm, Shown).FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    const TTrPictureFolders folders = TrPictureFolders(dm, referenced, dm.mw.fldTrLanguage);
    // Loads the stored bytes into the visible editor after the trial load above has shown that
    // they can be read. Pictures come from the translation's folder, as in a normal load. Modified
    // is set last, so the restored text is an unsaved edit: the row keeps its present version
    // until SavePage, which can then make that version a restore point of its own.
    const auto restore = [this, &folders](const QByteArray& stored, rv::TRichViewEdit* to) {
      LoadPageDocument(*to, stored);
      ShowTranslationPictures(*to->RVData(), folders.Translation);
      to->Format();
      if (window.ProtectEditor) window.ProtectEditor(*to);
      to->Modified = true;
    };
    if (!popup) restore(point.Nonscroll, window.rvTrNonscroll);
    restore(point.Scroll, window.rvTrScroll);
    BO_TR_RV_MODIFIED = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("munPopRestoretoanearlierPointClick exception: ") + What(e));
  }
}

// Replaces the translation text with the original's, for a topic in both regions. The result is an
// unsaved edit, so the stored translation stays until SavePage writes it.
bool TTrPageCore::CopyOriginalToTranslation() {
  const int id = Shown == TTrPageKind::Popup ? I_CURRENTLY_LOADED_TR_POPUP_ID : I_CURRENTLY_LOADED_TR_TOPIC_ID;
  if (id < 0 || ReadOnly || !BO_TR_DOCS_LOADED) return false;
  // The text travels through a buffer in memory, and the original editor is just read from. If a
  // pane is missing on either side, its copy is skipped. If writing or inserting fails, the target
  // is left empty but still marked as changed.
  const auto copy = [this](rv::TRichViewEdit* from, rv::TRichViewEdit* to, const char* code) {
    if (!from || !to) return;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    const bool saved = from->SaveRVFToStream(stream);
    // Writing leaves the position at the end of the buffer, where the insertion would find nothing
    // to read.
    stream.seek(0);
    // Inserted as one editing step, which Undo takes back.
    to->Clear();
    to->Format();
    if (!saved || !to->InsertRVFFromStreamEd(stream)) {
      MainLog().LogError(QStringLiteral("Compile InsertRVFFromStreamEd ") + QString::fromLatin1(code) +
                         QStringLiteral(" exception: the original could not be copied"));
      to->Clear();
    }
    to->Format();
    to->Modified = true;
    if (window.ProtectEditor) window.ProtectEditor(*to);
  };
  if (Shown == TTrPageKind::Popup) {
    copy(window.rvTrOriginal, window.rvTrScroll, "F8AN5");
  } else {
    copy(window.rvTrOriginal, window.rvTrScroll, "F8AN6");
    copy(window.rvTrOriginalNonscroll, window.rvTrNonscroll, "F8AN7");
  }
  BO_TR_RV_MODIFIED = true;
  return true;
}

bool TTrPageCore::StoreOriginalTitle(const QString& title) {
  // The original's title follows the same rule as its text: it can be changed just while
  // OriginalLocked has opened the original for editing.
  if (!OriginalLocked || ReadOnly) return false;
  if (!StoreShownField(QStringLiteral("OriginalTitle"), title, QStringLiteral("fldTrTitleOriginalChange"))) return false;
  KeyTyped();
  return true;
}

bool TTrPageCore::SetExclusion(int index, bool excluded) {
  if (index < 0 || index >= int(TrExclusionFields().size())) return false;
  // Index 5 gives the field "ExcludePDF" and, for the log, the handler name "xbxExcludePDFClick".
  // The range test above protects the array access.
  const QString field = QString::fromLatin1(TrExclusionFields()[size_t(index)]);
  return StoreShownField(field, excluded, QStringLiteral("xbx") + field + QStringLiteral("Click"));
}

bool TTrPageCore::SetRevision(const QString& revision) {
  // A revision must have 1 to 5 characters. Other lengths are refused and nothing is written; the
  // text is not shortened to fit.
  if (revision.isEmpty() || revision.size() > 5) return false;
  return StoreShownField(QStringLiteral("TrRevision"), revision, QStringLiteral("fldRevisionTSelect"));
}

// Moves the shown page to a new status and keeps the project's counters in step. Taking a topic
// from 0 to 2 lowers TopicsR by one and raises TopicsG by one. Both rows change inside one
// transaction, so the counters cannot be stored without the page's status or the other way round.
bool TTrPageCore::SetStatus(int status) {
  if (status < 0 || status > 2) return false;
  if (status > 0) BO_TR_NOT_RED = true;
  const TTrPageKind kind = Shown;
  const int id = kind == TTrPageKind::Popup ? I_CURRENTLY_LOADED_TR_POPUP_ID : I_CURRENTLY_LOADED_TR_TOPIC_ID;
  const QString name = status == 0   ? QStringLiteral("btnTrStatusRedClick")
                       : status == 1 ? QStringLiteral("btnTrStatusAmberClick")
                                     : QStringLiteral("btnTrStatusGreenClick");
  zdb::TDataSet& rows = Rows(dm, kind);
  zdb::TDataSet& counters = *dm.dsTrStatus;
  try {
    if (!LocateShown(kind, id)) return false;
    if (rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger() >= 1) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_THIS_PAGE_IS_REFERENCED_EDIT_FROM_PROPERTIES"),
                           {}, MB_OK | MB_ICONWARNING);
      return false;
    }
    zdb::TADOConnection* connection = rows.Connection();
    if (connection) connection->BeginTrans();
    // Rows still in edit state are cancelled before the transaction is rolled back, so no
    // half-made change remains in either dataset to be posted later.
    auto rollback = qScopeGuard([&] {
      if (counters.State() == zdb::DsState::Edit) counters.Cancel();
      if (rows.State() == zdb::DsState::Edit) rows.Cancel();
      if (connection && connection->InTransaction()) connection->RollbackTrans();
    });
    const int old = rows.FieldByName(QStringLiteral("StatusIndex")).AsInteger();
    // Without an open counters row the counting is skipped and the page's status is still stored.
    if (counters.Active() && !counters.IsEmpty()) {
      counters.Edit();
      // Statuses outside 0 to 2 have no counter field, so nothing is subtracted for them. Setting
      // the status a page already has subtracts one and adds one on the same field, which leaves
      // the count as it was.
      if (old >= 0 && old <= 2) {
        zdb::TField& field = counters.FieldByName(TrStatusCounter(kind, old));
        field.SetAsInteger(field.AsInteger() - 1);
      }
      zdb::TField& field = counters.FieldByName(TrStatusCounter(kind, status));
      field.SetAsInteger(field.AsInteger() + 1);
      counters.Post();
    }
    rows.Edit();
    rows.FieldByName(QStringLiteral("StatusIndex")).SetAsInteger(status);
    rows.Post();
    if (connection) connection->CommitTrans();
    rollback.dismiss();
  } catch (const std::exception& e) {
    MainLog().LogError(name + QStringLiteral(" exception: ") + What(e));
    // The counters row shows what the file holds again.
    try {
      if (counters.Active()) counters.Requery();
    } catch (const std::exception& again) {
      MainLog().LogError(name + QStringLiteral(" exception: ") + What(again));
    }
    return false;
  }
  // A page set back to red can turn amber again with the next keystroke. This waits until the
  // status is stored.
  if (status == 0) BO_TR_NOT_RED = false;
  // The window hears of the change after the commit, so what it shows matches the database.
  if (window.StatusChanged) window.StatusChanged(kind, id, status);
  return true;
}

}  // namespace zeruzi
