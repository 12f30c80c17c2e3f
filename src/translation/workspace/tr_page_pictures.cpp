// tr_page_pictures.cpp
#include "translation/workspace/tr_page_pictures.h"

#include <QDir>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "editing/picture_rebind.h"
#include "import/tq_dm2.h"
#include "pages/tq_hot_image.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/sys/paths.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The picture anchors show on their button.
constexpr int kAnchorImage = 34;

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Drops folders from the stored name: images/logo.png gives logo.png.
QString FileName(const TtqHotImage& image) { return QFileInfo(image.ImageName).fileName(); }

// Visits the embedded controls of data, table cells included.
template <class F>
void ForEachControl(rv::TCustomRVData& data, const F& visit) {
  // The owner passed in is the document or table cell holding the item, so itemNo must be looked
  // up in owner, not in data. Returning true keeps the walk going.
  data.ForEachItem([&visit](rv::TCustomRVData* owner, int itemNo) {
    auto* item = dynamic_cast<rv::TRVControlItemInfo*>(owner->GetItem(itemNo));
    if (item && item->Control) visit(*item->Control);
    return true;
  });
}

// The button sits in a generic control, so it is recognised by class name; other controls pass
// through unchanged.
void ShowAnchor(rv::TRVControl& control) {
  auto* button = dynamic_cast<rv::TRVGenericControl*>(&control);
  if (button && button->ClassName() == QLatin1String("TRzToolButton")) button->ImageIndex = kAnchorImage;
}

// The folder of the project a register row names; "" when the row is gone.
QString RegisteredProjectFolder(Tdm& dm, int registerId) {
  if (registerId <= 0 || !dm.dsRegister) return {};
  // Opened on demand and left open. Locate leaves the cursor on the found row, which
  // RegisteredPath reads next.
  if (!dm.dsRegister->Active()) dm.dsRegister->Open();
  if (!dm.dsRegister->Locate(QStringLiteral("ID"), registerId)) return {};
  const QString path = QDir::fromNativeSeparators(Tdm2::RegisteredPath(*dm.dsRegister));
  // The register holds the path of a file in the project folder: D:/Guide/guide.x gives D:/Guide.
  // An empty path stays empty, which the caller takes as no project.
  return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

}  // namespace

TTrPictureFolders TrPictureFolders(Tdm& dm, int referencedProject, const QString& language) {
  TTrPictureFolders folders;
  QString project;
  // A failing register read is logged and leaves project empty, so the page falls back to this
  // project's folders.
  try {
    project = RegisteredProjectFolder(dm, referencedProject);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TrPictureFolders exception: ") + What(e));
  }
  if (project.isEmpty()) {
    folders.Translation << (plIni.DirTrSharedImages.isEmpty() ? plIni.DirSharedImages : plIni.DirTrSharedImages);
    folders.Original << plIni.DirSharedImages;
  } else {
    // For D:/Guide and German the translation list is D:/Guide/Translations/German/Images, then
    // D:/Guide/Images. A language that fails the name check loses just the first entry.
    const QDir dir(project);
    // The language name comes from the page's data: it never leads outside the project.
    if (IsSafeFileName(language))
      folders.Translation << dir.filePath(QStringLiteral("Translations/") + language + QStringLiteral("/Images"));
    folders.Translation << dir.filePath(QStringLiteral("Images"));
    folders.Original << dir.filePath(QStringLiteral("Images"));
  }
  // Appended after either branch, so it stays the last resort.
  if (!WS_PROJECTS_FOLDER.isEmpty())
    folders.Original << QDir(WS_PROJECTS_FOLDER).filePath(QStringLiteral("TrData/Images"));
  return folders;
}

namespace {

// The anchors and, in the translation, the pictures' hints: the file names.
void SetUpControls(rv::TCustomRVData& data, bool hints) {
  ForEachControl(data, [hints](rv::TRVControl& control) {
    ShowAnchor(control);
    auto* image = dynamic_cast<TtqHotImage*>(&control);
    if (hints && image && !image->ImageName.isEmpty()) image->Hint = FileName(*image);
  });
}

}  // namespace

// Hints are taken from the stored names before the reload looks for files, so they do not depend
// on a file being found.
bool ShowTranslationPictures(rv::TCustomRVData& data, const QStringList& folders) {
  SetUpControls(data, true);
  return ReloadDocumentPictures(data, folders, true);
}

// The reload's result is dropped, since a changed file gives no reason to save the original again.
void ShowOriginalPictures(rv::TCustomRVData& data, const QStringList& folders) {
  SetUpControls(data, false);
  ReloadDocumentPictures(data, folders, false);
}

}  // namespace zeruzi
