// style_cascade.cpp
#include "pages/style_cascade.h"

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "pages/page_documents.h"
#include "pages/page_editor_core.h"
#include "pages/restore_points.h"
#include "pages/tq_hot_image.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QDir>
#include <QScopeGuard>

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kPreferences = QStringLiteral("Preferences");
// Both keys are read before the cascade question and written back only once the author has
// confirmed it.
const QString kBackupFirstKey = QStringLiteral("CascadeStyleChangesBackupFirst");
const QString kRestorePointsKey = QStringLiteral("CascadeStyleChangesRestorePoints");

// A property that is empty or no number gives 5. A stored 0 or negative number is returned as it
// is, and the caller then writes no restore points.
int RestorePointsKept(const Tdm& dm) {
  bool ok = false;
  const int kept = dm.GetProjectProperty(ProjectProp::RestorePointsKept).trimmed().toInt(&ok);
  return ok ? kept : 5;
}

// Puts dsStyles on the row of that id and kind. The default text style and
// the default paragraph style may share an id, so the id alone could give a
// paragraph style the text row's values (no spacing, no indents).
bool LocateStyleRow(zdb::TDataSet& dsStyles, int id, bool paragraph) {
  // A style's own type, then the type of the default style of its kind.
  const int types[2] = {paragraph ? 1 : 0, paragraph ? 3 : 2};
  // For id 3 as a paragraph style this tries type 1, then type 3; as a text style, type 0, then
  // type 2. On success the data set stays on the row found, which the MasterTextStyleFromRow and
  // MasterParaStyleFromRow calls then read.
  for (const int type : types)
    if (dsStyles.Locate(QStringLiteral("StyleID;StyleType"), QVariantList{id, type})) return true;
  return false;
}

}  // namespace

// Each change is a style id as text: "12" is compared with StyleName in the old master and, as the
// number 12, with StyleID in the rows. The old definition finds the page's matching table entry,
// which is then overwritten in place, so the text items that refer to it by index take the new
// look. oldMaster must therefore hold the styles as they were before the gallery changed them.
void ApplyStyleChangesForCurrentPage(rv::TCustomRichViewEdit& editor, const QStringList& changes,
                                     const rv::TRVStyle& oldMaster, zdb::TDataSet& dsStyles) {
  if (changes.isEmpty()) {
    MainLog().LogMessage(QStringLiteral("Exiting --- SL_CHANGES_STYLES.Count = 0"));
    return;
  }
  MainLog().EnterMethod(QStringLiteral("ApplyStyleChangesForCurrentPage"));
  const auto leave = qScopeGuard([] { MainLog().LeaveMethod(QStringLiteral("ApplyStyleChangesForCurrentPage")); });
  try {
    rv::TRVStyle& table = *editor.Style();
    const bool filtered = dsStyles.Filtered();
    // A filter could hide the row of a changed style, so it is lifted for the search; the guard
    // restores it on return and on an exception.
    dsStyles.SetFiltered(false);
    const auto refilter = qScopeGuard([&dsStyles, filtered] { dsStyles.SetFiltered(filtered); });
    for (const QString& entry : changes) {
      MainLog().LogMessage(QStringLiteral("StyleID: ") + entry + QStringLiteral(" has changed"));
      // An id does not tell its kind, so every entry is tried as a text style and then as a
      // paragraph style. A missing row is logged only when the old master has a style of that name
      // and kind.
      bool found = LocateStyleRow(dsStyles, entry.toInt(), false);
      for (const rv::TFontInfo& old : oldMaster.TextStyles) {
        if (old.StyleName != entry) continue;
        if (!found) {
          MainLog().LogMessage(QStringLiteral("Could not find the TextStyle that needs changing"));
          continue;
        }
        const int at = RarazFindSuchTextStyle(table, old);
        // A page whose table has no entry matching the old style is left alone for that style.
        if (at < 0) continue;
        const rv::TFontInfo fresh = MasterTextStyleFromRow(dsStyles);
        rv::TFontInfo& target = table.TextStyles[at];
        const QString name = target.StyleName;
        target.FontName = fresh.FontName;
        target.Size = fresh.Size;
        // What the row leaves undefined stays as the page has it.
        if (fresh.Color != kUndefinedMasterColor) target.Color = fresh.Color;
        if (fresh.BackColor != kUndefinedMasterColor) target.BackColor = fresh.BackColor;
        target.Style = fresh.Style;
        target.StyleEx = fresh.StyleEx;
        target.VShift = fresh.VShift;
        target.Unicode = fresh.Unicode;
        target.Options = fresh.Options;
        target.Standard = true;
        // In RichView -1 means that the next paragraph goes on in the same style, so no index into
        // another style table is carried over.
        target.NextStyleNo = -1;
        target.StyleName = name;
        MainLog().LogMessage(QStringLiteral("Old Font=") + old.FontName + QStringLiteral(", New font=") + fresh.FontName);
      }
      // This moves the data set off the text style's row, so it has to wait until the text loop
      // above has finished reading from it.
      found = LocateStyleRow(dsStyles, entry.toInt(), true);
      for (const rv::TParaInfo& old : oldMaster.ParaStyles) {
        if (old.StyleName != entry) continue;
        if (!found) {
          MainLog().LogMessage(QStringLiteral("Could not find the ParaStyle that needs changing"));
          continue;
        }
        const int at = RarazFindSuchParaStyle(table, old);
        if (at < 0) continue;
        rv::TParaInfo fresh = MasterParaStyleFromRow(dsStyles);
        rv::TParaInfo& target = table.ParaStyles[at];
        // The page's own values go into fresh before the overlay, so these settings survive it.
        // NextParaNo and DefStyleNo are indexes into this page's tables, which a row of the styles
        // table cannot know.
        fresh.Tabs = target.Tabs;
        fresh.NextParaNo = target.NextParaNo;
        fresh.DefStyleNo = target.DefStyleNo;
        fresh.Options = target.Options;
        fresh.BiDiMode = target.BiDiMode;
        fresh.LineSpacingType = target.LineSpacingType;
        OverlayMasterParaStyle(target, fresh);
      }
    }
    // Changed fonts and spacing need a new layout. Modified is set even when no entry matched, so
    // the page then counts as changed.
    editor.Format();
    editor.Modified = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ApplyStyleChangesForCurrentPage exception: ") + What(e));
  }
}

TStyleCascade::TStyleCascade(Tdm& dataModule, TPageEditorCore& pageCore, TMasterStyleSet& masterSet,
                             TStyleCascadeHooks& cascadeHooks)
    : dm(dataModule), core(pageCore), master(masterSet), hooks(cascadeHooks) {}

// Reworks one region of the row that rows stands on: loads it into the hidden editor, applies the
// changes, and posts the new container. An unreadable document answers false and leaves the field
// alone; a failure to store or post throws, and LoadTopicHidden handles it.
bool TStyleCascade::ReworkField(zdb::TDataSet& rows, const QString& field) {
  const QByteArray stored = rows.FieldByName(field).AsBytes();
  MainLog().LogMessage((field == QLatin1String("RV") ? QStringLiteral("Scroll size = ") : QStringLiteral("NonScroll size = ")) +
                       QString::number(stored.size()));
  // An empty region has no style to change; writing it back would only swap
  // "nothing stored" for an empty document.
  if (stored.isEmpty()) return true;
  // One hidden editor serves every page of the run. Without clearing the text and resetting the
  // style tables, leftovers of the page before could end up in this one.
  rvPreSaver.Clear();
  rvPreSaver.Style()->ResetStyles();
  if (!LoadPageDocument(rvPreSaver, stored)) {
    // Writing back an empty document would lose the page: leave it as stored.
    MainLog().LogMessage(QStringLiteral("LoadTopicHidden: the stored ") + field + QStringLiteral(" cannot be read; left as it is"));
    return false;
  }
  rvPreSaver.Format();
  rvPreSaver.Modified = false;
  ApplyStyleChangesForCurrentPage(rvPreSaver, SL_CHANGES_STYLES, rvsOldMaster, *dm.dsStyles);
  QByteArray container;
  const bool stored_ok = StorePageDocument(rvPreSaver, container);
  // Cleared before the result is checked, so the editor is empty whether the method goes on or
  // throws.
  rvPreSaver.Clear();
  if (!stored_ok) throw std::runtime_error("the reworked page cannot be stored");
  // The edit begins only when the new container is complete, so a failure before this point leaves
  // the row untouched. Each region is posted on its own, so a topic with two filled regions is
  // posted twice.
  rows.Edit();
  rows.FieldByName(field).SetAsBytes(container);
  // Only the body moves the date; a topic whose body is empty keeps its old one even if its other
  // region was rewritten.
  if (field == QLatin1String("RV")) rows.FieldByName(QStringLiteral("ModifiedDateTime")).SetAsDateTime(QDateTime::currentDateTime());
  rows.Post();
  return true;
}

// Cascades the changes into one stored page without showing it. True means that each region was
// rewritten or was empty; a missing row, an unreadable region or an exception gives false, and the
// caller goes on with the next page. Every exit logs its own LeaveMethod to match the EnterMethod
// here.
bool TStyleCascade::LoadTopicHidden(bool isTopic, int id) {
  MainLog().EnterMethod(QStringLiteral("LoadTopicHidden: ") + QString::number(id));
  // Topics are read and written through their own row: pages are saved
  // through the one-row query of the page shown, so the contents data set
  // holds each page's text as it was when the project opened (a page added
  // since holds none) and rewriting from it would undo every edit since.
  // Popups are loaded and saved through their data set, which is current.
  zdb::TADOQuery topicRow(nullptr, QStringLiteral("qCascadeTopic"));
  zdb::TDataSet& rows = isTopic ? static_cast<zdb::TDataSet&>(topicRow) : static_cast<zdb::TDataSet&>(*dm.dsP);
  try {
    if (isTopic) {
      topicRow.SetConnection(dm.db);
      topicRow.SetCommandText(QStringLiteral("SELECT * FROM Topics WHERE ID = :A"));
      topicRow.Parameters().ParamByName(QStringLiteral("A")).SetValue(id);
    }
    if (!rows.Active()) rows.Open();
    // For a popup this moves the cursor of the shared popup data set; for a topic it only confirms
    // that the one-row query found something.
    if (!rows.Locate(QStringLiteral("ID"), id)) {
      MainLog().LeaveMethod(QStringLiteral("LoadTopicHidden - could not find ID"));
      return false;
    }
    const QString contextString = rows.FieldByName(QStringLiteral("ContextString")).AsString();
    if (hooks.ShowProgress) hooks.ShowProgress(contextString + QStringLiteral("..."), false);
    MainLog().LogMessage(QStringLiteral("ContextString=") + contextString);
    dm.ProcessMessages();
    const TRestorePageKind kind = isTopic ? TRestorePageKind::Topic : TRestorePageKind::Popup;
    const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, kind, id);
    QDir().mkpath(folder);
    if (CascadeRestorePoints) {
      MainLog().LogMessage(QStringLiteral("Saving a Restore Point"));
      const int kept = RestorePointsKept(dm);
      if (kept > 0) {
        MainLog().LogMessage(QStringLiteral("Saving Restore Point"));
        // Has to come before ReworkField, which overwrites the very fields copied here. The
        // default syncEach applies, so each point is committed to disk by itself.
        WriteRestorePoint(folder, kind,
                          isTopic ? rows.FieldByName(QStringLiteral("RVNonscroll")).AsBytes() : QByteArray(),
                          rows.FieldByName(QStringLiteral("RV")).AsBytes(), kept);
      }
    }
    bool ok = true;
    if (isTopic) ok = ReworkField(rows, QStringLiteral("RVNonscroll"));
    // ReworkField stands on the left of && so that the body is still reworked when the
    // non-scrolling region could not be read.
    ok = ReworkField(rows, QStringLiteral("RV")) && ok;
    MainLog().LeaveMethod(QStringLiteral("LoadTopicHidden"));
    return ok;
  } catch (const std::exception& e) {
    // The popup data set outlives this call, so a half-filled edit left open could be posted by
    // whoever uses it next.
    if (rows.State() == zdb::DsState::Edit) rows.Cancel();
    rvPreSaver.Clear();
    MainLog().LogError(QStringLiteral("LoadTopicHidden exception: ") + What(e));
    MainLog().LeaveMethod(QStringLiteral("LoadTopicHidden - excepted"));
    return false;
  }
}

// Runs the gallery and, if the author agrees, carries the changed styles into every page. The
// shown page is changed in its editors and the others in their rows, and the shown one is saved
// last.
void TStyleCascade::mnuFormatStyleGalleryClick(const QString& sample) {
  if (core.Busy) return;
  try {
    // The other pages are reworked from their stored rows, so pending edits must be in those rows
    // first.
    if (hooks.SaveAll) hooks.SaveAll();
    // Copied before the gallery runs and before BuildMasterStyles refills the master: the old
    // definitions are what finds a page's entries later.
    rvsOldMaster.TextStyles = master.rvsMaster.TextStyles;
    rvsOldMaster.ParaStyles = master.rvsMaster.ParaStyles;
    SL_CHANGES_STYLES.clear();
    MainLog().EnterMethod(QStringLiteral("Format-Style-Gallery"));
    const auto leave = qScopeGuard([] { MainLog().LeaveMethod(QStringLiteral("Format-Style-Gallery")); });
    // A missing hook counts the same as a cancelled gallery. The list passed in receives the ids
    // of the changed styles.
    if (!hooks.RunStyleGallery || !hooks.RunStyleGallery(sample, SL_CHANGES_STYLES)) return;
    dm.dsStyles->Close();
    dm.dsStyles->Open();
    dm.dsStyles->SetSort(QStringLiteral("StyleType, StyleName"));
    if (SL_CHANGES_STYLES.isEmpty()) return;
    BuildMasterStyles(*dm.dsStyles, master);
    // A key not yet in the file reads as 1, so both choices start switched on; any value other
    // than 1 means off.
    bool backupFirst = IniReadInteger(plIni.IniFile, kPreferences, kBackupFirstKey, 1) == 1;
    bool restorePoints = IniReadInteger(plIni.IniFile, kPreferences, kRestorePointsKey, 1) == 1;
    const QString changesText = SL_CHANGES_STYLES.size() == 1
                                    ? GetUITextOrDefault(QStringLiteral("IDS_CHANGES_TO_ONE_STYLE"), QStringLiteral("You have made changes to 1 Style."))
                                    : LoadStrWV(QStringLiteral("IDS_CHANGES_TO_STYLES"), QString::number(SL_CHANGES_STYLES.size()));
    // Without a hook the answer is no. The new styles then stay in the master and the shown page
    // is reconciled with them, but the stored pages are not rewritten.
    const bool confirmed = hooks.AskCascade && hooks.AskCascade(changesText, backupFirst, restorePoints);
    rv::TRichViewEdit* scroll = core.Editors().rvScroll;
    rv::TRichViewEdit* nonscroll = core.Editors().rvNonscroll;
    // The reconciled tables are laid out again, so the editors show them.
    auto reconcileShownPage = [&] {
      if (!scroll || !nonscroll) return;
      LoadMasterStylesForCurrentPage(master.rvsMaster, *scroll, *nonscroll);
      scroll->Format();
      nonscroll->Format();
    };
    if (!confirmed) {
      reconcileShownPage();
      return;
    }
    IniWriteInteger(plIni.IniFile, kPreferences, kBackupFirstKey, backupFirst ? 1 : 0);
    IniWriteInteger(plIni.IniFile, kPreferences, kRestorePointsKey, restorePoints ? 1 : 0);
    CascadeRestorePoints = restorePoints;
    if (hooks.ShowProgress) hooks.ShowProgress(GetUIText(QStringLiteral("IDS_CASCADING_STYLE_CHANGES")), false);
    // Hides the progress display on every way out, including the return after a failed backup and
    // an exception.
    const auto hide = qScopeGuard([this] {
      if (hooks.ShowProgress) hooks.ShowProgress(QString(), true);
    });
    if (backupFirst) {
      if (hooks.ShowProgress) hooks.ShowProgress(QStringLiteral("Backing up Project..."), false);
      // A failed backup stops the cascade: no page is rewritten without it.
      try {
        if (hooks.BackupProject) hooks.BackupProject();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("mnuFormatStyleGalleryClick exception: ") + What(e));
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), What(e), QString(), MB_OK);
        return;
      }
    }
    dm.ProcessMessages();
    if (nonscroll) ApplyStyleChangesForCurrentPage(*nonscroll, SL_CHANGES_STYLES, rvsOldMaster, *dm.dsStyles);
    if (scroll) ApplyStyleChangesForCurrentPage(*scroll, SL_CHANGES_STYLES, rvsOldMaster, *dm.dsStyles);
    // The savers skip a page that counts as unchanged, so the flag makes sure the forced save
    // below really writes.
    core.BO_RV_MODIFIED = true;
    // Decides which page the loops skip. With topic 12 in the editors, topic 12 is skipped and all
    // popups are reworked. With popup 5 in the editors, popup 5 is skipped and every topic is
    // reworked, even one whose id is still in the loaded-topic variable.
    const bool popupShown = hooks.PopupShown && hooks.PopupShown();
    const int shown = I_V5_CURRENTLY_LOADED_TOPIC_ID;
    if (hooks.TopicIds)
      for (int id : hooks.TopicIds())
        if (popupShown || id != shown) LoadTopicHidden(true, id);
    MainLog().LogMessage(QStringLiteral("Checking Popups..."));
    if (hooks.PopupIds)
      for (int id : hooks.PopupIds())
        if (!popupShown || id != I_CURRENT_POPUP_ID) LoadTopicHidden(false, id);
    // The page shown was skipped above: it is stored from its editors, now
    // reconciled with the new master styles, so the project holds the
    // cascaded page and the author is not asked to save a change never made.
    reconcileShownPage();
    // The forced save asks no question, as the author has already agreed to the cascade.
    popupShown ? core.SavePopupHelpText(true) : core.SaveTopicHelpText(true);
    // Hidden here as well as by the guard, so the display is gone before the message box waits for
    // an answer.
    if (hooks.ShowProgress) hooks.ShowProgress(QString(), true);
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"),
                         QString(), MB_OK);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuFormatStyleGalleryClick exception: ") + What(e));
  }
}

// Loads every topic and then every popup into the visible editors and saves each at once, so all
// of them are stored afresh. Unlike the cascade it uses no hidden editor, and it ends with the
// last page loaded still shown.
void TStyleCascade::mnuRefreshAllPagesClick() {
  MainLog().LogMessage(QStringLiteral("mnuRefreshAllPages"));
  try {
    // Loading replaces what the editors hold, so unsaved work is stored first.
    if (hooks.SaveAll) hooks.SaveAll();
    auto nodeOf = [](zdb::TDataSet& rows, int id) -> std::optional<TPageNode> {
      if (!rows.Active()) rows.Open();
      // An id without a row gives no node, and the loops below pass over it.
      if (!rows.Locate(QStringLiteral("ID"), id)) return std::nullopt;
      return TPageNode{id, rows.FieldByName(QStringLiteral("Title")).AsString(),
                       rows.FieldByName(QStringLiteral("Completed")).AsBoolean()};
    };
    auto refresh = [this](const TPageNode& node, bool popup) {
      if (popup) core.LoadPopup(node);
      else core.LoadTopic(node);
      MainLog().LogMessage(QStringLiteral("REFRESHED: ") + node.Title);
      dm.ProcessMessages();
      // A page just loaded counts as unchanged and the saver would skip it, so both flags are set
      // by hand.
      if (core.Editors().rvScroll) core.Editors().rvScroll->Modified = true;
      core.BO_RV_MODIFIED = true;
      popup ? core.SavePopupHelpText(true) : core.SaveTopicHelpText(true);
    };
    if (hooks.TopicIds)
      for (int id : hooks.TopicIds())
        if (const auto node = nodeOf(*dm.dsT, id)) {
          core.ForgetLoadedPage();
          refresh(*node, false);
        }
    // The last topic is still in the editors here, so anything pending is saved before popups take
    // its place.
    if (hooks.SaveAll) hooks.SaveAll();
    if (hooks.PopupIds)
      for (int id : hooks.PopupIds())
        if (const auto node = nodeOf(*dm.dsP, id)) refresh(*node, true);
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_REFRESH_COMPLETE"), QString(), MB_OK);
  } catch (const std::exception& e) {
    // An exception ends the whole run without the completion message; pages already saved stay
    // saved.
    MainLog().LogError(QStringLiteral("mnuRefreshAllPages exception: ") + What(e));
  }
}

}  // namespace zeruzi
