// tq_main_convert_images.cpp
//
// "Convert all Images to JPGs" (Diagnosis menu): every page of the contents
// tree is loaded in turn and the PNG pictures of its body, table cells
// included, become JPEG files (editing/picture_convert_all.h); a page that
// changed is saved before the next is loaded. Pages the author cannot change
// here (referenced from another project, or locked) are skipped, so nothing
// is written into another project. A progress window names the page and
// offers Cancel, which stops before the next page.
#include "mainwindow/tq_main.h"

#include <QCoreApplication>
#include <QLabel>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "editing/picture_convert_all.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main_road.h"
#include "pages/page_editor_core.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"

namespace zeruzi {

void TfrmMain::ConvertallImagestoJPGs1Click() {
  if (!PageEditors || !PageEditors->Core || !Navigation || !Navigation->Contents) return;
  try {
    TVTree& tree = *Navigation->Contents->vtC;
    std::vector<int32_t> pages;
    for (TVNode* node = tree.Model().GetFirst(); node; node = tree.Model().GetNext(node))
      pages.push_back(node->Data.TableID);
    TfrmProgress progress(this);
    progress.SetTitle(QStringLiteral("Convert all Images to JPGs"));
    progress.CancelRequested = false;
    progress.show();
    int converted = 0, skipped = 0;
    for (size_t i = 0; i < pages.size() && !progress.CancelRequested; ++i) {
      TVNode* node = tree.Model().FindNodeByTableID(pages[i]);
      if (!node) continue;
      tree.SetFocusedNode(node, -1, true);
      QCoreApplication::processEvents();
      progress.labStatus->setText(QStringLiteral("%1 / %2: ").arg(i + 1).arg(pages.size()) + node->Data.Title);
      QCoreApplication::processEvents();
      if (node->Data.ReferencedProject > 0 || PageEditors->Core->IsReadOnly()) {
        MainLog().LogMessage(QStringLiteral("Convert all Images to JPGs: read-only page skipped: ") + node->Data.Title);
        ++skipped;
        continue;
      }
      rv::TRichViewEdit& body = PageEditors->rvScroll;
      const TJpegConversion result = ConvertPngPicturesToJpeg(*body.RVData(), plIni.DirSharedImages, [](const QString& name) {
        return LoadStrWV(QStringLiteral("IDS_DBLCLICK_IMAGE_TO_CHANGE_PROPERTIES"), name);
      });
      if (!result.Changed()) continue;
      converted += result.Converted;
      body.ClearUndo();
      body.Format();
      body.Modified = true;
      PageEditors->Core->BO_RV_MODIFIED = true;
      btnSaveProjectClick();
    }
    const bool cancelled = progress.CancelRequested;
    progress.close();
    MainLog().LogMessage(QStringLiteral("Convert all Images to JPGs: %1 converted, %2 pages skipped%3")
                             .arg(converted)
                             .arg(skipped)
                             .arg(cancelled ? QStringLiteral(", cancelled") : QString()));
    if (!cancelled)
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_ALL_PNG_IMAGES_CONVERTED_TO_JPGS"),
                           QString(), MB_OK | MB_ICONINFORMATION, this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ConvertallImagestoJPGs1Click exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
