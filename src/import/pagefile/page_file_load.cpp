// page_file_load.cpp
//
// The file is read into a scratch editor first, so a file that fails leaves
// the page as it was; the scratch document then replaces the page's by one
// insertion over the whole selection, which the editor's undo takes back.
#include "import/pagefile/page_file_load.h"

#include "import/html_importer.h"
#include "import/imported_topics.h"
#include "import/office/office_metafiles.h"
#include "pages/page_controls.h"
#include "pages/page_images.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zeruzi {

bool LoadPageBodyFromFile(const TPageFileLoad& load, rv::TCustomRichViewEdit& scroll, QString& error,
                          QStringList* unrendered) {
  QFile file(load.file);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("The file %1 could not be read.").arg(load.file);
    return false;
  }
  const QByteArray bytes = file.readAll();
  RegisterPageControlClasses();
  rv::TRVStyle style;
  rv::TRichViewEdit scratch(nullptr, &style);
  TPageImagePass pass;
  pass.ImagesFolder = load.imagesFolder;
  if (load.kind == TPageFileKind::Rtf) {
    rv::TRVRTFReader reader;
    if (!reader.LoadInto(bytes, scratch)) {
      error = reader.ErrorText().isEmpty() ? QStringLiteral("The file holds no RTF document.") : reader.ErrorText();
      return false;
    }
    // Vector pictures first become pictures the editor can draw, so they are
    // kept as page images like the others.
    QTemporaryDir work;
    const QStringList left =
        RenderOfficeMetafiles(work.isValid() ? load.converter : QString(), *scratch.RVData(), work.path());
    if (unrendered) *unrendered = left;
    if (!load.imagesFolder.isEmpty()) SaveAllUnknownImages(*scratch.RVData(), pass);
  } else {
    TRvHtmlImporter importer;
    const QString base = IncludeTrailingSeparator(QFileInfo(load.file).absolutePath());
    importer.BasePath = base;
    importer.LoadHtml(DecodeHtmlBytes(bytes, load.fallbackCodePage), scratch);
    RetagImportedLinks(*scratch.RVData(), base, [&load](const QString& target) {
      return IsOutsideLink(target) && load.linkTag ? load.linkTag(target) : QString();
    });
    pass.ImportSourcePage = load.file;
    if (!load.imagesFolder.isEmpty() && ForceDirectories(load.imagesFolder))
      SaveAllImportedImages(*scratch.RVData(), pass, false);
  }
  if (scratch.RVData()->ItemCount() == 0) {
    error = QStringLiteral("The file %1 holds nothing to load.").arg(load.file);
    return false;
  }
  TurnImportedAnchors(*scratch.RVData(), load.contextString);
  scratch.Format();
  scratch.DeleteUnusedStyles(true, true, true);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!scratch.SaveRVFToStream(buffer)) {
    error = QStringLiteral("The document could not be copied into the page.");
    return false;
  }
  buffer.seek(0);
  scroll.SelectAll();
  const bool ok = scroll.InsertRVFFromStreamEd(buffer);
  scroll.Format();
  if (!ok) error = QStringLiteral("The document could not be copied into the page.");
  return ok;
}

}  // namespace zeruzi
