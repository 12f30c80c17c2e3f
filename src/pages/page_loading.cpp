// page_loading.cpp
//
// Loading the selected page into the editors: re-reading its row, deciding
// whether it may be edited (referenced from another project, held by another
// user, locked by its author), filling the page store, and reading both
// regions from their stored containers. A region that cannot be read is not
// treated as an empty page: the page becomes read-only while the program runs so no
// save can overwrite the stored bytes with an empty document.
#include "pages/page_editor_core.h"

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/tq_generic_text.h"
#include "app/ui_texts.h"
#include "pages/master_styles.h"
#include "pages/page_controls.h"
#include "pages/editor_utils.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// What the status line says about a page referenced from register row registerId.
QString ReferencedNotice(Tdm& dm, int registerId) {
  QString projectName;
  if (!dm.dsRegister->Active()) dm.dsRegister->Open();
  if (dm.dsRegister->Locate(QStringLiteral("ID"), registerId))
    projectName = dm.dsRegister->FieldByName(QStringLiteral("ReferencedProject")).AsString();
  return LoadStrWV(QStringLiteral("IDS_PAGE_REFERENCED_FROM_FOLLOWING_PROJECT"), projectName);
}

// The folder the pictures of the page being loaded come from: the project's
// Images folder, or for a page referenced from a registered project the
// Images folder beside that project's database (the project's own when the
// register no longer has the row).
QString PageImagesFolder(Tdm& dm, int registerId) {
  if (registerId <= 0) return plIni.DirSharedImages;
  if (!dm.dsRegister->Active()) dm.dsRegister->Open();
  if (!dm.dsRegister->Locate(QStringLiteral("ID"), registerId)) return plIni.DirSharedImages;
  const QString database = QDir::fromNativeSeparators(dm.dsRegister->FieldByName(QStringLiteral("FolderPath")).AsString() +
                                                      dm.dsRegister->FieldByName(QStringLiteral("FolderPath2")).AsString());
  return QDir(QFileInfo(database).absolutePath()).filePath(QStringLiteral("Images"));
}

template <class F>
void ForEachControl(rv::TCustomRVData& data, const F& visit) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (auto* control = dynamic_cast<rv::TRVControlItemInfo*>(item)) {
      if (control->Control) visit(*control->Control);
    } else if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(item)) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) ForEachControl(*cell, visit);
    }
  }
}

// Reconciling a page with the master styles changes the style tables both
// regions were laid out with. Laying them out again shows the page as it is
// saved and compiled from the start, not only after the first keystroke.
void LayOutAgain(rv::TRichViewEdit* editor) {
  if (!editor) return;
  const bool modified = editor->Modified;
  editor->Format();
  editor->Modified = modified;
}

}  // namespace

TPageEditorCore::TPageEditorCore(Tdm& dataModule, TPageWindow& pageWindow) : dm(dataModule), window(pageWindow) {}

bool TPageEditorCore::IsReadOnly() const { return window.rvScroll && window.rvScroll->ReadOnly; }

void TPageEditorCore::SetReadOnly(bool on) {
  if (window.rvScroll) window.rvScroll->ReadOnly = on;
  if (window.rvNonscroll) window.rvNonscroll->ReadOnly = on;
}

void TPageEditorCore::ShowNotice(TPageNotice notice) {
  Notice = notice;
  if (window.ShowNotice) window.ShowNotice(notice);
}

void TPageEditorCore::ForgetLoadedPage() { I_V5_CURRENTLY_LOADED_TOPIC_ID = -1; }

void TPageEditorCore::WorkOnPagesUnseen(const std::function<void()>& work) {
  if (!PopupInEditors) KeepUndoOfLoadedPage();
  rv::TRichViewEdit unseenScroll, unseenNonscroll;
  rv::TRichViewEdit* const shownScroll = window.rvScroll;
  rv::TRichViewEdit* const shownNonscroll = window.rvNonscroll;
  const auto restore = qScopeGuard([this, shownScroll, shownNonscroll] {
    window.rvScroll = shownScroll;
    window.rvNonscroll = shownNonscroll;
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    I_CURRENT_POPUP_ID = -1;
    BO_RV_MODIFIED = false;
  });
  window.rvScroll = shownScroll ? &unseenScroll : nullptr;
  window.rvNonscroll = shownNonscroll ? &unseenNonscroll : nullptr;
  for (rv::TRichViewEdit* editor : {window.rvNonscroll, window.rvScroll})
    if (editor) editor->OnChange = [this](rv::TCustomRichViewEdit*) { rvScrollChange(); };
  // The editors of its own hold nothing yet: the first page is loaded, even
  // the one on show.
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  I_CURRENT_POPUP_ID = -1;
  work();
}

TConditionLook LookUpCondition(zdb::TDataSet& rows, const QString& caption) {
  TConditionLook look;
  try {
    if (!rows.Active()) rows.Open();
    bool ok = false;
    const int id = caption.toInt(&ok);
    // Conditions added by another user since the project opened are found after a re-read.
    bool found = ok && rows.Locate(QStringLiteral("ID"), id);
    if (ok && !found) {
      rows.Requery();
      found = rows.Locate(QStringLiteral("ID"), id);
    }
    if (found) {
      look.Found = true;
      look.Name = rows.FieldByName(QStringLiteral("Condition")).AsString();
      look.Color = rv::TColor(rows.FieldByName(QStringLiteral("Color")).AsInteger());
      look.FontColor = rv::TColor(rows.FieldByName(QStringLiteral("FontColor")).AsInteger());
      look.Use = rows.FieldByName(QStringLiteral("Use")).AsBoolean();
    } else {
      MainLog().LogMessage(QStringLiteral("Could not find Condition: ") + caption);
    }
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("Could not find Condition: ") + caption + QStringLiteral(" - ") + What(e));
  }
  return look;
}

void RebuildLoadedMarkers(rv::TCustomRVData& data, zdb::TDataSet& conditions, rv::TColor background,
                          const QImage& includeImage, const QImage& excludeImage) {
  ForEachControl(data, [&](rv::TRVControl& control) {
    if (auto* marker = dynamic_cast<TCondition*>(&control)) {
      if (background != rv::clNone) marker->Color = background;
      RebuildConditionMarker(*marker, LookUpCondition(conditions, marker->Caption), GetUIText(QStringLiteral("IDS_IF")),
                             GetUIText(QStringLiteral("IDS_ENDIF")), includeImage, excludeImage);
      return;
    }
    // Expandable-paragraph markers store no label either: it is built here.
    if (auto* para = dynamic_cast<TExpandablePara*>(&control)) {
      const bool begin = IsBeginMarkerCaption(para->Hint);
      RebuildExpandableMarker(*para, begin,
                              begin ? GetUITextOrDefault(QStringLiteral("IDS_BEGIN_EXPANDABLE_PARAGRAPH"),
                                                         QStringLiteral("BEGIN ExpandableParagraph"))
                                    : GetUITextOrDefault(QStringLiteral("IDS_END_EXPANDABLE_PARAGRAPH"),
                                                         QStringLiteral("END ExpandableParagraph")));
    }
  });
}

TConditionLook TPageEditorCore::ConditionLook(const QString& caption) { return LookUpCondition(*dm.dsConditions, caption); }

void TPageEditorCore::RebuildConditionMarkers() {
  if (dm.dsConditions && dm.dsConditions->Active()) dm.dsConditions->Requery();
  for (rv::TRichViewEdit* editor : {window.rvScroll, window.rvNonscroll}) {
    if (!editor) continue;
    bool any = false;
    ForEachControl(*editor->RVData(), [this, &any](rv::TRVControl& control) {
      auto* marker = dynamic_cast<TCondition*>(&control);
      if (!marker) return;
      RebuildConditionMarker(*marker, ConditionLook(marker->Caption), GetUIText(QStringLiteral("IDS_IF")),
                             GetUIText(QStringLiteral("IDS_ENDIF")), window.ConditionInclude, window.ConditionExclude);
      any = true;
    });
    if (any) LayOutAgain(editor);
  }
}

void TPageEditorCore::ListPageImageFilesOfEditors() {
  PageImageFiles.clear();
  for (rv::TRichViewEdit* editor : {window.rvNonscroll, window.rvScroll}) {
    if (!editor) continue;
    ForEachControl(*editor->RVData(), [this](rv::TRVControl& control) {
      auto* image = dynamic_cast<TtqHotImage*>(&control);
      if (image && !image->ImageName.isEmpty()) PageImageFiles << QFileInfo(image->ImageName).fileName();
    });
  }
}

void TPageEditorCore::AfterDocumentLoad(rv::TCustomRichView& editor) {
  RebuildLoadedMarkers(*editor.RVData(), *dm.dsConditions, editor.Color, window.ConditionInclude, window.ConditionExclude);
  const QString imagesFolder = PageImagesFolder(dm, ReferencedPage ? ReferencedProjectID : 0);
  ForEachControl(*editor.RVData(), [this, &imagesFolder](rv::TRVControl& control) {
    if (window.AttachControlEvents) window.AttachControlEvents(control);
    auto* image = dynamic_cast<TtqHotImage*>(&control);
    if (!image || image->ImageName.isEmpty()) return;
    PageImageFiles << QFileInfo(image->ImageName).fileName();
    try {
      switch (ReloadHotImage(*image, imagesFolder)) {
        case THotImageReload::Missing:
          MainLog().LogMessage(QStringLiteral("Image file not found: ") + image->ImageName);
          break;
        case THotImageReload::ChangedOnDisk:
          // The new size and time are saved with the page.
          PageChangedOnLoad = true;
          break;
        case THotImageReload::Loaded:
          break;
      }
    } catch (const std::exception& e) {
      MainLog().LogMessage(QStringLiteral("Reload Image exception: ") + What(e));
    }
  });
}

void TPageEditorCore::ApplyUnicodeSetting() {
  try {
    // Unicode styles take any script as typed; the page itself is stored in
    // them only when the author saves a change, so loading marks nothing.
    if (dm.GetProjectProperty(ProjectProp::EditorUnicodeOnly) == QLatin1String("Yes")) {
      for (rv::TRichViewEdit* editor : {window.rvNonscroll, window.rvScroll})
        if (editor && !editor->ReadOnly) ConvertEditorToUnicode(editor);
    }
    // The first text of the body decides: a page that opens with a picture or
    // a list marker is still a Unicode page when its text is.
    if (window.ShowUnicodeStatus && window.rvScroll) window.ShowUnicodeStatus(PageUsesUnicodeStyle(*window.rvScroll));
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("EXCEPTION: ApplyUnicodeSetting: ") + What(e));
  }
}

namespace {

QByteArray DocumentBytes(rv::TRichViewEdit* editor) {
  QBuffer rvf;
  rvf.open(QIODevice::WriteOnly);
  if (editor) editor->SaveRVFToStream(rvf);
  return rvf.data();
}

}  // namespace

// Leaving a page: its steps go with the documents as they are now, which is
// what the page was saved as (or, when the author would not save it, a
// state the stored page no longer matches, so the steps never come back).
void TPageEditorCore::KeepUndoOfLoadedPage() {
  if (I_V5_CURRENTLY_LOADED_TOPIC_ID <= 0 || !window.rvScroll) return;
  const std::pair<QString, int> key{plIni.CurrentProjectDataPath, I_V5_CURRENTLY_LOADED_TOPIC_ID};
  TKeptUndo kept;
  kept.ScrollSteps = window.rvScroll->TakeUndoHistory();
  if (window.rvNonscroll) kept.NonscrollSteps = window.rvNonscroll->TakeUndoHistory();
  if (kept.ScrollSteps.IsEmpty() && kept.NonscrollSteps.IsEmpty()) {
    FKeptUndo.erase(key);
    return;
  }
  kept.Scroll = DocumentBytes(window.rvScroll);
  kept.Nonscroll = DocumentBytes(window.rvNonscroll);
  FKeptUndo[key] = std::move(kept);
}

// The page just loaded gets its kept steps back when both its documents are
// exactly as they were left; anything else (another author's change, a
// global change, a page not saved) drops them.
void TPageEditorCore::RestoreKeptUndo() {
  const auto it = FKeptUndo.find({plIni.CurrentProjectDataPath, I_V5_CURRENTLY_LOADED_TOPIC_ID});
  if (it == FKeptUndo.end() || !window.rvScroll) return;
  TKeptUndo kept = std::move(it->second);
  FKeptUndo.erase(it);
  if (IsReadOnly() || DocumentBytes(window.rvScroll) != kept.Scroll ||
      DocumentBytes(window.rvNonscroll) != kept.Nonscroll) {
    MainLog().LogMessage(QStringLiteral("RestoreKeptUndo: the page changed since it was left, its undo steps are dropped"));
    return;
  }
  window.rvScroll->RestoreUndoHistory(std::move(kept.ScrollSteps));
  if (window.rvNonscroll) window.rvNonscroll->RestoreUndoHistory(std::move(kept.NonscrollSteps));
}

bool TPageEditorCore::IsItOkToContinue(const std::optional<TPageNode>& node, TPageNode& chosen) {
  try {
    if (!BO_VTC_READY || !BO_FormLoaded) return false;
    std::optional<TPageNode> record = node;
    if (!record) {
      I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
      if (window.FirstNode) record = window.FirstNode();
      if (!record) {
        if (window.HasPages && !window.HasPages()) {
          ShowNotice(TPageNotice::NoTopicsYet);
          if (window.rvScroll) window.rvScroll->Clear();
          if (window.rvNonscroll) window.rvNonscroll->Clear();
        }
        return false;
      }
    }
    if (record->TableID == I_V5_CURRENTLY_LOADED_TOPIC_ID && !PopupInEditors) {
      MainLog().LogMessage(QStringLiteral("LoadTopic WILL NOT RELOAD - SAME TOPIC ALREADY LOADED leaving, "
                                          "TableID=I_V5_CURRENTLY_LOADED_TOPIC_ID. ID=") +
                           QString::number(record->TableID) + QStringLiteral(", Title=") + record->Title);
      return false;
    }
    if (PageDeleted) {
      if (record->TableID == DeletedPageID) return false;
      PageDeleted = false;
    }
    MainLog().LogMessage(QStringLiteral("-- LoadTopic vtC: Title=") + record->Title + QStringLiteral(", ID=") +
                         QString::number(record->TableID));
    BO_LOADING_TOPIC = true;
    PopupInEditors = false;
    if (window.ShowNonscroll) window.ShowNonscroll(true);
    if (!PopupInEditors) KeepUndoOfLoadedPage();
    I_V5_CURRENTLY_LOADED_TOPIC_ID = record->TableID;
    PageImageFiles.clear();
    if (window.ShowUnicodeStatus) window.ShowUnicodeStatus(false);
    SetReadOnly(false);
    if (window.EnableOutputPageProperties) window.EnableOutputPageProperties(false);
    // Whatever the previous page left unsaved is dropped here: the editors are
    // about to receive another page, so nothing of it may be saved into this one.
    BO_RV_MODIFIED = false;
    if (window.rvScroll) window.rvScroll->Modified = false;
    if (window.rvNonscroll) window.rvNonscroll->Modified = false;
    if (window.HasPages && !window.HasPages()) {
      ShowNotice(TPageNotice::NoTopicsYet);
      if (window.rvScroll) window.rvScroll->Clear();
      if (window.rvNonscroll) window.rvNonscroll->Clear();
      BO_LOADING_TOPIC = false;
      return false;
    }
    chosen = *record;
    return true;
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("EXCEPTION: LoadTopic.IsItOkToContinue: ") + What(e));
    return false;
  }
}

void TPageEditorCore::CheckForReferencedAndMultiUser(const TPageNode& node) {
  try {
    // The claim on the page shown before goes, however this page was reached.
    // A claim a batch of saves holds goes when the batch is committed.
    if (dm.ShownTopicClaim >= 0 && dm.ShownTopicClaim != node.TableID && !FSaveBatch.Claims.contains(dm.ShownTopicClaim))
      dm.MultiUserClearModifyRequest(true, dm.ShownTopicClaim);
    dm.ShownTopicClaim = -1;
    const int referenced = dm.qT->FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    if (referenced >= 1) {
      ReferencedPage = true;
      ReferencedProjectID = referenced;
      const QString text = ReferencedNotice(dm, referenced);
      if (window.rvScroll) window.rvScroll->Hint = text;
      if (window.ShowReferenced) window.ShowReferenced(text);
      SetReadOnly(true);
      FadeMessage = GetUIText(QStringLiteral("IDS_REFERENCED_MSG"));
      if (window.EnableKeywordButtons) window.EnableKeywordButtons(false);
    } else {
      if (window.rvScroll) window.rvScroll->Hint.clear();
      if (window.ShowReferenced) window.ShowReferenced(QString());
      ReferencedPage = false;
      ReferencedProjectID = 0;
      if (dm.MultiUserCanWeEditThisPage(true, node.TableID)) {
        dm.ShownTopicClaim = node.TableID;
        SetReadOnly(false);
        FadeMessage.clear();
        if (window.ShowClearAllLocks) window.ShowClearAllLocks(false);
      } else {
        SetReadOnly(true);
        if (window.ShowClearAllLocks) window.ShowClearAllLocks(true);
        FadeMessage = dm.mw.EditConflictText;
      }
      if (window.EnableKeywordButtons) window.EnableKeywordButtons(true);
    }
    if (node.Completed) {
      SetReadOnly(true);
      FadeMessage = GetUIText(QStringLiteral("IDS_FADE_MSG"));
    }
    if (window.SetFadeMessage) window.SetFadeMessage(FadeMessage);
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("EXCEPTION: LoadTopic.CheckForReferencedAndMultiUser: ") + What(e));
  }
}

bool TPageEditorCore::ClaimOfShownPageHeld() {
  try {
    if (PopupInEditors || BO_LOADING_TOPIC || dm.ShownTopicClaim < 0 ||
        dm.ShownTopicClaim != I_V5_CURRENTLY_LOADED_TOPIC_ID)
      return true;
    // Another author may have cleared the locks and opened the page since.
    if (dm.MultiUserCanWeEditThisPage(true, dm.ShownTopicClaim)) return true;
    MainLog().LogMessage(QStringLiteral("Page %1 is held by another author now: read only").arg(dm.ShownTopicClaim));
    dm.ShownTopicClaim = -1;
    SetReadOnly(true);
    if (window.ShowClearAllLocks) window.ShowClearAllLocks(true);
    FadeMessage = dm.mw.EditConflictText;
    if (window.SetFadeMessage) window.SetFadeMessage(FadeMessage);
    return false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ClaimOfShownPageHeld exception: ") + What(e));
    return true;
  }
}

bool TPageEditorCore::ExternalPageTest() {
  try {
    if (dm.GetPageProperty(PageProp::IsExternalFile) != QLatin1String("Yes")) return false;
    ShowNotice(TPageNotice::External);
    BO_RV_MODIFIED = false;
    if (window.EnableOutputPageProperties) window.EnableOutputPageProperties(true);
    BO_LOADING_TOPIC = false;
    if (!dm.qT->FieldByName(QStringLiteral("ExternalOnly")).AsBoolean()) {
      dm.qT->Edit();
      dm.qT->FieldByName(QStringLiteral("ExternalOnly")).SetAsBoolean(true);
      dm.qT->Post();
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("EXCEPTION: LoadTopic.CheckForReferencedAndMultiUser: ") + What(e));
    return false;
  }
}

bool TPageEditorCore::LoadRegion(rv::TRichViewEdit& editor, const QByteArray& field, const char* unzippedCode,
                                 const char* plainCode) {
  // The one reader of stored pages: a container or bare RVF, as the compile reads them too.
  // The region keeps the colour the project gives it (set before the load): the
  // compile paints the region in that colour, whatever background the stored
  // document carries, and the editor shows what the compile writes.
  const rv::TColor regionColour = editor.Color;
  const bool ok = LoadPageDocument(editor, field);
  editor.Color = regionColour;
  if (!ok) {
    MainLog().LogMessage(QStringLiteral("* EXCEPT LoadRVFFromStream ") + QString::fromLatin1(unzippedCode) + u'/' +
                         QString::fromLatin1(plainCode) + QStringLiteral(": the stored document cannot be read"));
  }
  if (ok) AfterDocumentLoad(editor);
  editor.Format();
  editor.Modified = false;
  return ok;
}

bool TPageEditorCore::LoadNonscroll(bool& hasText) {
  hasText = false;
  try {
    const QString pageType = dm.qT->FieldByName(QStringLiteral("PageType")).AsString();
    if (pageType == QLatin1String("T")) {
      hasText = true;
      if (window.ShowHeadingIsEditable) window.ShowHeadingIsEditable(false);
    } else if (pageType == QLatin1String("H")) {
      if (window.rvScroll) window.rvScroll->Clear();
      if (window.rvNonscroll) window.rvNonscroll->Clear();
      if (window.ShowHeadingIsEditable) window.ShowHeadingIsEditable(true);
      hasText = dm.GetPageProperty(PageProp::EditableHeading) == QLatin1String("Yes");
    } else if (pageType == QLatin1String("I")) {
      if (window.rvScroll) window.rvScroll->Clear();
      if (window.rvNonscroll) window.rvNonscroll->Clear();
    }
    if (!hasText || !window.rvNonscroll) return true;
    SetEditorBackgroundColors(dm, window.rvScroll, window.rvNonscroll);
    return LoadRegion(*window.rvNonscroll, dm.qT->FieldByName(QStringLiteral("RVNonscroll")).AsBytes(), "ABC30",
                      "ABC28");
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("EXCEPTION: LoadTopic.LoadNonscroll: ") + What(e));
    return false;
  }
}

void TPageEditorCore::LoadScroll(bool hasText, const TPageNode& node) {
  try {
    if (!hasText) {
      const QString pageType = dm.qT->FieldByName(QStringLiteral("PageType")).AsString();
      ShowNotice(pageType == QLatin1String("I") ? TPageNotice::Merge : TPageNotice::Heading);
      return;
    }
    if (!window.rvScroll) return;
    if (!LoadRegion(*window.rvScroll, dm.qT->FieldByName(QStringLiteral("RV")).AsBytes(), "ABC303", "ABC2888"))
      FLoadFailed = true;
    ShowNotice(TPageNotice::None);
    CodeOptionsDropped = false;
    if (!ReferencedPage && MasterStyles && window.rvNonscroll) {
      const TMasterStylesResult styles =
          LoadMasterStylesForCurrentPage(*MasterStyles, *window.rvScroll, *window.rvNonscroll);
      CodeOptionsDropped = styles.CodeOptionsDropped;
      if (styles.PageChangedOnLoad) PageChangedOnLoad = true;
      LayOutAgain(window.rvScroll);
      LayOutAgain(window.rvNonscroll);
    }
    if (dm.GetPageProperty(PageProp::OverrideBackColor) == QLatin1String("Yes")) {
      bool ok = false;
      const uint colour = dm.GetPageProperty(PageProp::BackColor).toUInt(&ok);
      window.rvScroll->Color = ok ? rv::TColor(colour) : rv::TColor(0);
    }
    window.rvScroll->BackgroundStyle = rv::bsNoBitmap;
    QString picture;
    if (dm.GetPageProperty(PageProp::OverrideBackImage) == QLatin1String("Yes"))
      picture = dm.GetPageProperty(PageProp::BackImage);
    else
      picture = dm.GetProjectProperty(ProjectProp::BackgroundImage);
    if (!picture.isEmpty()) {
      rv::TRVGraphic graphic;
      if (graphic.LoadFromFile(QDir(plIni.DirSharedImages).filePath(QFileInfo(picture).fileName()))) {
        window.rvScroll->BackgroundBitmap = graphic;
        window.rvScroll->BackgroundStyle = rv::bsTiled;
      }
    }
    // The body was laid out above with the colour the document carried.
    window.rvScroll->BackgroundChanged();
    BO_RV_MODIFIED = CodeOptionsDropped;
    PageSaving = false;
    if (PageChangedOnLoad) {
      window.rvScroll->Modified = true;
      PageChangedOnLoad = false;
      BO_RV_MODIFIED = true;
    }
    if (window.EnableKeywordButtons) window.EnableKeywordButtons(!node.Completed && !ReferencedPage);
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("EXCEPTION: LoadTopic.LoadScroll: ") + What(e));
  }
}

void TPageEditorCore::LoadTopic(const std::optional<TPageNode>& node) {
  TPageNode chosen;
  if (!IsItOkToContinue(node, chosen)) return;
  MainLog().EnterMethod(QStringLiteral("LoadTopic - ") + QString::number(I_V5_CURRENTLY_LOADED_TOPIC_ID));
  const auto leave = qScopeGuard([this] {
    BO_LOADING_TOPIC = false;
    MainLog().LeaveMethod(QStringLiteral("LoadTopic"));
  });
  try {
    FLoadFailed = false;
    if (!dm.GetTopicFromTable(chosen.TableID)) return;
    PageDeleted = false;
    // The row decides whether its author locked it; the tree's copy may be older.
    chosen.Completed = chosen.Completed || dm.qT->FieldByName(QStringLiteral("Completed")).AsBoolean();
    CheckForReferencedAndMultiUser(chosen);
    bool propertiesInitialised = false;
    const TTopicPanelValues panel = zeruzi::LoadTopicProperties(dm, propertiesInitialised);
    if (window.LoadTopicProperties) window.LoadTopicProperties(panel);
    if (ExternalPageTest()) {
      MainLog().LogMessage(QStringLiteral("This page is External"));
      return;
    }
    bool hasText = false;
    if (!LoadNonscroll(hasText)) FLoadFailed = true;
    LoadScroll(hasText, chosen);
    ApplyUnicodeSetting();
    if (FLoadFailed) {
      // Keep the stored page: an editor that could not read it must not write it back empty.
      SetReadOnly(true);
      FadeMessage = GetUIText(QStringLiteral("IDS_PAGE_NOT_READABLE"));
      if (window.SetFadeMessage) window.SetFadeMessage(FadeMessage);
      BO_RV_MODIFIED = false;
    }
    if (window.EnableOutputPageProperties) window.EnableOutputPageProperties(!IsReadOnly());
    if (!FLoadFailed) RestoreKeptUndo();
    NoteLinkRowsOfStoredPage();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadTopic exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("EXCEPTION: LoadTopic exception: ") + What(e));
  }
}

void TPageEditorCore::ReloadPageProperties() {
  if (!BO_FormLoaded) return;
  try {
    if (PopupInEditors) {
      zdb::TDataSet& rows = *dm.dsP;
      if (I_CURRENT_POPUP_ID <= 0 || !rows.Active() || !rows.Locate(QStringLiteral("ID"), I_CURRENT_POPUP_ID)) return;
      LoadPageStoreFromField(dm.rvPageProperties, rows.FieldByName(QStringLiteral("Properties")));
      if (dm.rvPageProperties.Count() <= 32) InitialisePageStore(dm.rvPageProperties, true);
      return;
    }
    if (I_V5_CURRENTLY_LOADED_TOPIC_ID <= 0 || !dm.GetTopicFromTable(I_V5_CURRENTLY_LOADED_TOPIC_ID)) return;
    bool propertiesInitialised = false;
    const TTopicPanelValues panel = zeruzi::LoadTopicProperties(dm, propertiesInitialised);
    if (window.LoadTopicProperties) window.LoadTopicProperties(panel);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReloadPageProperties exception: ") + What(e));
  }
}

void TPageEditorCore::LoadPopup(const TPageNode& node) {
  if (!BO_FormLoaded || !window.rvScroll) return;
  if (PopupInEditors && node.TableID == I_CURRENT_POPUP_ID) return;
  MainLog().EnterMethod(QStringLiteral("LoadPopup - ") + QString::number(node.TableID));
  const auto leave = qScopeGuard([this] {
    BO_LOADING_TOPIC = false;
    MainLog().LeaveMethod(QStringLiteral("LoadPopup"));
  });
  try {
    BO_LOADING_TOPIC = true;
    if (dm.ShownTopicClaim >= 0) dm.MultiUserClearModifyRequest(true, dm.ShownTopicClaim);
    // Edits of the page left behind are dropped here, never saved into the popup.
    BO_RV_MODIFIED = false;
    window.rvScroll->Modified = false;
    if (window.rvNonscroll) {
      window.rvNonscroll->Modified = false;
      window.rvNonscroll->Clear();
    }
    PopupInEditors = true;
    if (window.ShowNonscroll) window.ShowNonscroll(false);
    I_CURRENT_POPUP_ID = node.TableID;
    PageImageFiles.clear();
    FLoadFailed = false;
    ReferencedPage = false;
    zdb::TDataSet& rows = *dm.dsP;
    if (!rows.Active()) rows.Open();
    if (!rows.Locate(QStringLiteral("ID"), node.TableID)) {
      rows.Requery();
      if (!rows.Locate(QStringLiteral("ID"), node.TableID)) {
        MainLog().LogMessage(QStringLiteral("Node data is nil, exiting..."));
        window.rvScroll->Clear();
        FLoadFailed = true;
        return;
      }
    }
    SetReadOnly(node.Completed);
    FadeMessage = node.Completed ? GetUIText(QStringLiteral("IDS_FADE_MSG")) : QString();
    // A referenced popup belongs to its own project: shown here, never edited,
    // since the next refresh would overwrite the local copy anyway.
    const int referenced = rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    ReferencedPage = referenced >= 1;
    ReferencedProjectID = ReferencedPage ? referenced : 0;
    const QString notice = ReferencedPage ? ReferencedNotice(dm, referenced) : QString();
    window.rvScroll->Hint = notice;
    if (window.ShowReferenced) window.ShowReferenced(notice);
    if (ReferencedPage) {
      SetReadOnly(true);
      FadeMessage = GetUIText(QStringLiteral("IDS_REFERENCED_MSG"));
    }
    if (window.SetFadeMessage) window.SetFadeMessage(FadeMessage);
    LoadPageStoreFromField(dm.rvPageProperties, rows.FieldByName(QStringLiteral("Properties")));
    if (dm.rvPageProperties.Count() <= 32) {
      MainLog().LogMessage(QStringLiteral("  LoadPageProperties: PageProps - initialise for the first time. Count=") +
                           QString::number(dm.rvPageProperties.Count()));
      InitialisePageStore(dm.rvPageProperties, true);
      // The row is made whole at once, not first when the popup is left.
      SavePopupProperties();
    }
    SetEditorBackgroundColors(dm, window.rvScroll, window.rvNonscroll);
    if (!LoadRegion(*window.rvScroll, rows.FieldByName(QStringLiteral("RV")).AsBytes(), "ABC303", "ABC2888"))
      FLoadFailed = true;
    ShowNotice(TPageNotice::None);
    CodeOptionsDropped = false;
    if (!ReferencedPage && MasterStyles && window.rvNonscroll) {
      const TMasterStylesResult styles =
          LoadMasterStylesForCurrentPage(*MasterStyles, *window.rvScroll, *window.rvNonscroll);
      CodeOptionsDropped = styles.CodeOptionsDropped;
      if (styles.PageChangedOnLoad) PageChangedOnLoad = true;
      LayOutAgain(window.rvScroll);
      LayOutAgain(window.rvNonscroll);
    }
    ApplyUnicodeSetting();
    NoteLinkRowsOfStoredPage();
    BO_RV_MODIFIED = CodeOptionsDropped || PageChangedOnLoad;
    PageChangedOnLoad = false;
    if (FLoadFailed) {
      SetReadOnly(true);
      FadeMessage = GetUIText(QStringLiteral("IDS_PAGE_NOT_READABLE"));
      if (window.SetFadeMessage) window.SetFadeMessage(FadeMessage);
      BO_RV_MODIFIED = false;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadPopup exception: ") + What(e));
  }
}

}  // namespace zeruzi
