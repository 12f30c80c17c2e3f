// page_editor_events.cpp
//
// What the page editors tell the core while the author works: changes,
// resized controls, and the restore command that puts an earlier version of
// the page back into the editors.
#include "pages/page_editor_core.h"

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "pages/editor_utils.h"
#include "pages/page_documents.h"
#include "pages/restore_points.h"
#include "pages/tq_hot_image.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QDir>

#include <utility>
#include <vector>

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void TPageEditorCore::ConnectEditors() {
  for (rv::TRichViewEdit* editor : {window.rvNonscroll, window.rvScroll}) {
    if (!editor) continue;
    editor->OnChange = [this](rv::TCustomRichViewEdit*) { rvScrollChange(); };
    editor->OnChanging = [this](rv::TCustomRichViewEdit*) { return ClaimOfShownPageHeld(); };
    editor->OnControlResized = [this](rv::TCustomRichViewEdit* sender, int itemNo, rv::TRVControl* control) {
      ControlResized(sender, itemNo, control);
    };
  }
}

void TPageEditorCore::ControlResized(rv::TCustomRichViewEdit* editor, int, rv::TRVControl* control) {
  BO_RV_MODIFIED = true;
  // Whatever goes wrong after the resize itself leaves the page as resized.
  try {
    auto* image = dynamic_cast<TtqHotImage*>(control);
    if (!image) return;
    image->HelpContext = 1;
    if (image->OnEndDock) image->OnEndDock(image, editor, 0, 0);
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("ControlResized: ") + What(e));
  }
}

void TPageEditorCore::mnuPopRestoretoanearlierPointClick() {
  try {
    if (IsReadOnly()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"),
                           ReferencedPage ? QStringLiteral("IDS_REFERENCED_MSG") : QStringLiteral("IDS_PAGE_LOCKED"),
                           QString(), MB_OK);
      return;
    }
    if (Busy) return;
    bool ok = false;
    const int kept = dm.GetProjectProperty(ProjectProp::RestorePointsKept).trimmed().toInt(&ok);
    if (ok && kept == 0) {
      ShowMessage(QStringLiteral("You do not have any Restore Points set. Please select \"Project | Project Settings\" "
                                 "and set the number of Restore Points to track."));
      return;
    }
    // A popup has one document, its body; its points live in "P" + its id.
    const bool popup = PopupInEditors;
    const TRestorePageKind kind = popup ? TRestorePageKind::Popup : TRestorePageKind::Topic;
    const int id = popup ? I_CURRENT_POPUP_ID : I_V5_CURRENTLY_LOADED_TOPIC_ID;
    if (id < 0 || !window.rvScroll || (!popup && !window.rvNonscroll)) {
      MainLog().LogMessage(QStringLiteral("Node data is nil, exiting..."));
      return;
    }
    const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, kind, id);
    QDir().mkpath(folder);
    QStringList points = ListRestorePoints(folder, kind);
    if (points.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_NO_RESTORE_POINTS"),
                           GetUIText(popup ? QStringLiteral("IDS_POPUP") : QStringLiteral("IDS_TOPIC")), MB_OK);
      return;
    }
    if (ok && points.size() > kept) points = points.mid(0, kept);
    const int chosen = window.ChooseRestorePoint ? window.ChooseRestorePoint(folder, points) : -1;
    if (chosen < 0 || chosen >= points.size()) return;
    const TRestorePoint point = ReadRestorePoint(folder, kind, chosen);
    if (!point.Found) return;
    // Read every document first: a point that cannot be read must not empty the editors.
    rv::TRichViewEdit nonscroll, scroll;
    if ((!popup && !LoadPageDocument(nonscroll, point.Nonscroll)) || !LoadPageDocument(scroll, point.Scroll)) {
      MainLog().LogError(QStringLiteral("munPopRestoretoanearlierPointClick exception: the restore point cannot be read"));
      return;
    }
    PageImageFiles.clear();
    std::vector<std::pair<rv::TRichViewEdit*, rv::TRichViewEdit*>> restored{{&scroll, window.rvScroll}};
    if (!popup) restored.insert(restored.begin(), {&nonscroll, window.rvNonscroll});
    for (auto [from, to] : restored) {
      QBuffer rvf;
      rvf.open(QIODevice::ReadWrite);
      from->SaveRVFToStream(rvf);
      rvf.seek(0);
      // The point brings back the text; the background is the page's as it is
      // now (its own colour or picture, else the project's), not the one the
      // point's document was saved with.
      const rv::TColor colour = to->Color;
      const auto backgroundStyle = to->BackgroundStyle;
      const rv::TRVGraphic backgroundPicture = to->BackgroundBitmap;
      to->Clear();
      to->LoadRVFFromStream(rvf);
      to->Color = colour;
      to->BackgroundStyle = backgroundStyle;
      to->BackgroundBitmap = backgroundPicture;
      AfterDocumentLoad(*to);
      to->Format();
      to->BackgroundChanged();
    }
    window.rvScroll->Modified = true;
    BO_RV_MODIFIED = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("munPopRestoretoanearlierPointClick exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* EXCEPT munPopRestoretoanearlierPointClick: ") + What(e));
  }
}

void TPageEditorCore::mnuConvertToUnicodeClick() {
  if (Busy) return;
  try {
    for (rv::TRichViewEdit* editor : {window.rvNonscroll, window.rvScroll}) {
      if (!editor) continue;
      editor->ClearUndo();
      ConvertEditorToUnicode(editor);
      editor->Format();
      editor->Modified = true;
    }
    BO_RV_MODIFIED = true;
    if (window.ShowStatus) window.ShowStatus(GetUIText(QStringLiteral("IDS_TOPIC_CONVERTED_TO_UNICODE")));
    if (window.ShowUnicodeStatus) window.ShowUnicodeStatus(true);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuConvertToUnicodeClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
