// page_saving.cpp
//
// Saving the page in the editors back into its row: the prompt, the restore
// point of the version being replaced, the page's Images rows, both regions
// stored without picture bytes, and the page store. A save that fails cancels
// the row's pending edit, keeps the page marked modified, tells the user and
// answers false, so the tree keeps the user on the page with the work intact.
#include "pages/page_editor_core.h"

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "pages/page_documents.h"
#include "pages/page_images.h"
#include "pages/restore_points.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <stdexcept>
#include <utility>

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

int RestorePointsKept(const Tdm& dm) {
  bool ok = false;
  const int kept = dm.GetProjectProperty(ProjectProp::RestorePointsKept).trimmed().toInt(&ok);
  return ok ? kept : 5;
}

}  // namespace

void TPageEditorCore::NoteLinkRowsOfStoredPage() {
  try {
    zdb::TADOQuery q(nullptr, QStringLiteral("qLinkRows"));
    q.SetConnection(dm.db);
    q.SetCommandText(QStringLiteral("select max(LinkID) from Links"));
    q.Open();
    FLinkRowsOfStoredPage = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("NoteLinkRowsOfStoredPage exception: ") + What(e));
  }
}

void TPageEditorCore::DropLinkRowsOfDiscardedEdits(bool popup, int id) {
  // Every row this page made since it was loaded or saved belongs to the edit
  // being thrown away, whether or not its link is still in the text: a link
  // made and then undone leaves its row behind with no tag to find it by.
  try {
    zdb::TADOQuery page(nullptr, QStringLiteral("qLinkRowsPage"));
    page.SetConnection(dm.db);
    page.SetCommandText(popup ? QStringLiteral("select ContextString from Popups where ID=:A")
                              : QStringLiteral("select ContextString from Topics where ID=:A"));
    page.Parameters().ParamByName(QStringLiteral("A")).SetValue(id);
    page.Open();
    if (page.IsEmpty()) return;
    const QString contextString = page.Fields(0).AsString();
    const int dropped = dm.db->Execute(QStringLiteral("DELETE FROM Links WHERE LinkID > ? AND LinkFromCS = ?"),
                                       {FLinkRowsOfStoredPage, contextString});
    if (dropped > 0)
      MainLog().LogMessage(QString::number(dropped) +
                           QStringLiteral(" link row(s) made in edits that were not saved are removed"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("DropLinkRowsOfDiscardedEdits exception: ") + What(e));
  }
}

void TPageEditorCore::rvScrollChange() {
  if (BO_RV_MODIFIED || !window.rvScroll || window.rvScroll->ReadOnly) return;
  BO_RV_MODIFIED = true;
  window.rvScroll->Modified = true;
}

bool TPageEditorCore::StoreRegion(rv::TRichViewEdit& editor, QByteArray& container) {
  return StorePageDocument(editor, container);
}

bool TPageEditorCore::SaveTopicHelpText(bool force) { return SavePageHelpText(false, force); }

bool TPageEditorCore::SavePopupHelpText(bool force) { return SavePageHelpText(true, force); }

bool TPageEditorCore::SavePageHelpText(bool popup, bool force) {
  if (!BO_FormLoaded) return true;
  const QString name = popup ? QStringLiteral("SavePopupHelpText") : QStringLiteral("SaveTopicHelpText");
  const int id = popup ? I_CURRENT_POPUP_ID : I_V5_CURRENTLY_LOADED_TOPIC_ID;
  auto endSteps = [this, id, popup] {
    BO_RV_MODIFIED = false;
    // The editors still show the page after its save: giving up the claim
    // here would let another author open it, and this author's next save
    // would write over theirs. Leaving the page gives it up.
    if ((popup || id != dm.ShownTopicClaim) && !(!popup && FSaveBatch.Claims.contains(id)))
      dm.MultiUserClearModifyRequest(!popup, id);
    NoteLinkRowsOfStoredPage();
  };
  const bool changed = BO_RV_MODIFIED || (window.rvScroll && window.rvScroll->Modified) ||
                       (!popup && window.rvNonscroll && window.rvNonscroll->Modified);
  if (!changed || FLoadFailed || IsReadOnly() || Notice != TPageNotice::None || id < 0 || popup != PopupInEditors) {
    if (!changed) MainLog().LogMessage(name + QStringLiteral(" will not save because BO_RV_MODIFIED=False"));
    if (popup == PopupInEditors) endSteps();
    return true;
  }
  zdb::TDataSet& rows = popup ? static_cast<zdb::TDataSet&>(*dm.dsP) : static_cast<zdb::TDataSet&>(*dm.qT);
  try {
    if (popup) {
      if (!rows.Active()) rows.Open();
      if (!rows.Locate(QStringLiteral("ID"), id)) {
        MainLog().LogMessage(QStringLiteral("Danger"));
        return true;
      }
    } else if (!rows.Active() || rows.FieldByName(QStringLiteral("ID")).AsInteger() != id) {
      if (!dm.GetTopicFromTable(id)) {
        MainLog().LogMessage(QStringLiteral("Danger"));
        return true;
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogMessage(name + QStringLiteral(" exception: ") + What(e));
    return true;
  }
  MainLog().EnterMethod(name + QStringLiteral(" - ") + QString::number(id));
  const auto leave = qScopeGuard([name, id] { MainLog().LeaveMethod(name + QStringLiteral(" - ") + QString::number(id)); });

  const bool saveWithoutAsking = dm.GetProjectProperty(ProjectProp::AutoSave) == QLatin1String("Yes");
  const bool quiet = popup ? false : (Importing || Adding || PageDeleted);
  if (!force && !saveWithoutAsking && !quiet && window.AskSave) {
    const QString title = rows.FieldByName(QStringLiteral("Title")).AsString();
    bool tick = false;
    const TSaveAnswer answer = window.AskSave(
        LoadStrWV(popup ? QStringLiteral("IDS_POPUP_CHANGED_SAVE_IT") : QStringLiteral("IDS_TOPIC_CHANGED_SAVE_IT"),
                  title),
        tick);
    if (answer == TSaveAnswer::No) {
      MainLog().LogMessage(name + QStringLiteral(" - User said \"No\" to saving"));
      DropLinkRowsOfDiscardedEdits(popup, id);
      return true;
    }
    if (answer == TSaveAnswer::Cancel) {
      SaveCancelled = true;
      MainLog().LogMessage(name + QStringLiteral(" - User \"Cancelled\" save screen"));
      return false;
    }
    if (tick) dm.SetProjectProperty(ProjectProp::AutoSave, QStringLiteral("Yes"));
  }

  if (window.EnableContentsTree) window.EnableContentsTree(false);
  Busy = true;
  PageSaving = true;
  const auto restore = qScopeGuard([this] {
    PageSaving = false;
    Busy = false;
    if (window.EnableContentsTree) window.EnableContentsTree(true);
  });
  const TRestorePageKind kind = popup ? TRestorePageKind::Popup : TRestorePageKind::Topic;
  const bool withNonscroll = !popup && window.rvNonscroll;
  try {
    const int kept = RestorePointsKept(dm);
    if (kept > 0) {
      WriteRestorePoint(RestorePointFolder(plIni.CurrentProjectDataPath, kind, id), kind,
                        withNonscroll ? rows.FieldByName(QStringLiteral("RVNonscroll")).AsBytes() : QByteArray(),
                        rows.FieldByName(QStringLiteral("RV")).AsBytes(), kept, !FSaveBatch.Open);
      if (FSaveBatch.Open) FSaveBatch.RestorePointsWritten = true;
    }
    // The Images rows and the page row are written as one: together they
    // stand or fall, and one commit costs one disk flush instead of one per row.
    dm.db->BeginTrans();
    auto rollback = qScopeGuard([this] {
      if (dm.db->InTransaction()) dm.db->RollbackTrans();
    });
    if (!popup) {
      // Pictures replaced, deleted or undone since the load are not the page's any more.
      ListPageImageFilesOfEditors();
      UpdateImagesTable(QStringLiteral("T") + QString::number(id));
    }
    QByteArray nonscroll, scroll;
    if (withNonscroll && !StoreRegion(*window.rvNonscroll, nonscroll))
      throw std::runtime_error("the non-scrolling region could not be stored");
    if (window.rvScroll && !StoreRegion(*window.rvScroll, scroll))
      throw std::runtime_error("the page text could not be stored");
    try {
      rows.Edit();
      if (withNonscroll) rows.FieldByName(QStringLiteral("RVNonscroll")).SetAsBytes(nonscroll);
      if (window.rvScroll) rows.FieldByName(QStringLiteral("RV")).SetAsBytes(scroll);
      rows.FieldByName(QStringLiteral("ModifiedDateTime")).SetAsDateTime(QDateTime::currentDateTime());
      rows.Post();
      dm.db->CommitTrans();
      rollback.dismiss();
    } catch (...) {
      // A half-assigned row must never be posted later by someone else.
      if (rows.State() == zdb::DsState::Edit || rows.State() == zdb::DsState::Insert) rows.Cancel();
      throw;
    }
    if (withNonscroll) window.rvNonscroll->Modified = false;
    if (window.rvScroll) window.rvScroll->Modified = false;
  } catch (const std::exception& e) {
    MainLog().LogError(name + QStringLiteral(" exception: ") + What(e));
    BO_RV_MODIFIED = true;
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_OUT_OF_RESOURCES"), What(e), MB_OK);
    return false;
  }
  endSteps();
  // The claim the save kept passes to the batch: the next page loaded would
  // give it up before the new text is committed.
  if (FSaveBatch.Open && !popup && id == dm.ShownTopicClaim) {
    if (!FSaveBatch.Claims.contains(id)) FSaveBatch.Claims << id;
    dm.ShownTopicClaim = -1;
  }
  return true;
}

bool TPageEditorCore::BeginSaveBatch(const QList<int>& topics) {
  if (FSaveBatch.Open) return true;
  try {
    dm.db->BeginTrans();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("BeginSaveBatch exception: ") + What(e));
    return false;
  }
  FSaveBatch = TSaveBatch{};
  FSaveBatch.Open = true;
  // Claimed here, the pages cost no write of the claims file as each opens.
  if (!topics.isEmpty()) FSaveBatch.Claims = dm.MultiUserClaimPages(topics);
  return true;
}

bool TPageEditorCore::EndSaveBatch() {
  if (!FSaveBatch.Open) return true;
  const TSaveBatch batch = std::exchange(FSaveBatch, TSaveBatch{});
  bool committed = true;
  try {
    // The restore points reach the disk before the pages they keep change there.
    if (batch.RestorePointsWritten) SyncRestorePoints(plIni.CurrentProjectDataPath);
    dm.db->CommitTrans();
  } catch (const std::exception& e) {
    committed = false;
    MainLog().LogError(QStringLiteral("EndSaveBatch exception: ") + What(e));
    try {
      if (dm.db->InTransaction()) dm.db->RollbackTrans();
    } catch (const std::exception& again) {
      MainLog().LogError(QStringLiteral("EndSaveBatch rollback exception: ") + What(again));
    }
  }
  dm.MultiUserClearModifyRequests(batch.Claims);
  return committed;
}

void TPageEditorCore::SaveTopicProperties() {
  if (!BO_FormLoaded || !dm.rvPageProperties.Modified()) return;
  try {
    MainLog().LogMessage(QStringLiteral("Saving Topic Properties"));
    const int id = dm.qT->FieldByName(QStringLiteral("ID")).AsInteger();
    dm.qT->Edit();
    PreparePageStoreForTopicSave(dm.rvPageProperties, id);
    SaveStoreToField(dm.rvPageProperties, dm.qT->FieldByName(QStringLiteral("Properties")));
    dm.qT->Post();
  } catch (const std::exception& e) {
    if (dm.qT->State() == zdb::DsState::Edit) dm.qT->Cancel();
    dm.rvPageProperties.SetModified(true);
    MainLog().LogMessage(QStringLiteral("SaveTopicProperties exception: ") + What(e));
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_OUT_OF_RESOURCES"), What(e), MB_OK);
  }
}

void TPageEditorCore::SavePopupProperties() {
  if (!BO_FormLoaded || !dm.rvPageProperties.Modified()) return;
  zdb::TDataSet& rows = *dm.dsP;
  try {
    MainLog().LogMessage(QStringLiteral("Saving Popup Properties"));
    if (!rows.Active() || !rows.Locate(QStringLiteral("ID"), I_CURRENT_POPUP_ID)) return;
    rows.Edit();
    SaveStoreToField(dm.rvPageProperties, rows.FieldByName(QStringLiteral("Properties")));
    rows.Post();
  } catch (const std::exception& e) {
    if (rows.State() == zdb::DsState::Edit) rows.Cancel();
    dm.rvPageProperties.SetModified(true);
    MainLog().LogError(QStringLiteral("SavePopupProperties exception: ") + What(e));
  }
}

void TPageEditorCore::UpdateImagesTable(const QString& pageKey) {
  MainLog().LogMessage(QStringLiteral("UpdateImagesTable"));
  try {
    WritePageImagesRows(*dm.dsX, pageKey, PageImageFiles, plIni.DirSharedImages);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("UpdateImagesTable exception: ") + What(e));
  }
}

}  // namespace zeruzi
