// tq_main_print_page.cpp
//
// File > Print Page and Print Page Preview: the page in the editors (on the
// Translations tab the translated page), its
// non-scrolling region above its body, printed or previewed as one
// document. The page is made ready for paper as documents are: the markers
// and the text of conditions not in use, and the controls that only work on
// screen, are left out, and what is wider than the paper is fitted to it.
// The printing goes through the control panel's
// print component and formatting dialogs, so page setup lasts for the run.
// The compiled printout is shown in the same print preview.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/ui/modal.h"
#include "compile/compiled_output.h"
#include "mainwindow/tq_main_road.h"
#include "compile/print_preparation.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/image/image.h"
#include "platform/sys/paths.h"
#include "pages/tq_hot_image.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "store/tq_dm.h"
#include "translation/workspace/tr_protection.h"

namespace zeruzi {

namespace {

// Appends a document's items to the end of target; false when it could not be read.
bool AppendDocument(rv::TCustomRichViewEdit& source, rv::TCustomRichViewEdit& target) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!source.SaveRVFToStream(buffer)) return false;
  buffer.seek(0);
  return target.InsertRVFFromStream(buffer, target.RVData()->ItemCount());
}

// Hotspot images become plain pictures of their files in folder, at the
// size the page shows them. False, with the file named in error, when a
// picture cannot be read: the page is then not printed.
bool HotImagesToPictures(rv::TCustomRVData& data, const QString& folder, QString& error) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      for (rv::TRVTableCellData* cell : static_cast<rv::TRVTableItemInfo*>(item)->MainCells())
        if (cell && !HotImagesToPictures(*cell, folder, error)) return false;
      continue;
    }
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const auto* hot = dynamic_cast<const TtqHotImage*>(static_cast<rv::TRVControlItemInfo*>(item)->Control.get());
    if (!hot) continue;
    const QString path = QDir(folder).filePath(hot->ImageName);
    const QImage picture = IsSafeFileName(hot->ImageName) ? image::LoadPicture(path) : QImage();
    if (picture.isNull()) {
      error = LoadStrWV(QStringLiteral("IDS_PRINT_PICTURE_NOT_FOUND"), QDir::toNativeSeparators(path));
      return false;
    }
    auto replacement = std::make_unique<rv::TRVGraphicItemInfo>();
    replacement->Graphic = rv::TRVGraphic::FromImage(picture, QStringLiteral("TPNGObject"));
    replacement->ImageWidth = hot->Width > 0 ? hot->Width : picture.width();
    replacement->ImageHeight = hot->Height > 0 ? hot->Height : picture.height();
    replacement->ImageFileName = path;
    replacement->VAlign = rv::rvvaBaseline;
    replacement->ParaNo = item->ParaNo;
    replacement->SameAsPrev = item->SameAsPrev;
    data.DeleteItems(i, 1);
    data.InsertItem(i, std::move(replacement));
  }
  return true;
}

}  // namespace

void TfrmMain::ConnectPrintPage() {
  connect(Action(QStringLiteral("mnuFilePrint")), &QAction::triggered, this, [this] { PrintCurrentPage(false); });
  connect(Action(QStringLiteral("mnuFilePrintPreview")), &QAction::triggered, this, [this] { PrintCurrentPage(true); });
}

void TfrmMain::PrintCurrentPage(bool preview) {
  if (Busy || !PageEditors || !FormatPanel || !dm) return;
  MainLog().LogMessage(preview ? QStringLiteral("PrintCurrentPage preview") : QStringLiteral("PrintCurrentPage"));
  try {
    // On the Translations tab the translated page is printed.
    const bool translated = TrPages && pcMain->currentWidget() == tsTranslations;
    rv::TRichViewEdit& nonscroll = translated ? TrPages->rvTrNonscroll : PageEditors->rvNonscroll;
    rv::TRichViewEdit& scroll = translated ? TrPages->rvTrScroll : PageEditors->rvScroll;
    rv::TRichViewEdit page;
    if (!nonscroll.RVData()->GetPlainText().trimmed().isEmpty()) {
      if (!AppendDocument(nonscroll, page))
        MainLog().LogError(QStringLiteral("PrintCurrentPage: the non-scrolling region could not be copied"));
      // A paragraph of its own between the region and the body.
      page.RVData()->AddNL(QStringLiteral(" "), 0, 0);
    }
    if (!AppendDocument(scroll, page)) {
      MainLog().LogError(QStringLiteral("PrintCurrentPage: the body could not be copied"));
      return;
    }
    // The translation's protected links and controls may be left out for paper.
    if (translated) ProtectEditor(page, false);
    PreparePageForPrinting(*dm, *page.RVData());
    QString error;
    if (!HotImagesToPictures(*page.RVData(), translated ? plIni.DirTrSharedImages : plIni.DirSharedImages, error)) {
      MainLog().LogError(QStringLiteral("ProcessAllControls2 exception: ") + error);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_2_COMPILE_WAS_UNSUCCESSFUL_WITH_ERROR"),
                           error, MB_OK | MB_ICONWARNING, this);
      return;
    }
    // A table or picture made in a wide editor fits the paper's print area,
    // as it does in the documents.
    if (auto* print = dynamic_cast<rv::TRVPrint*>(FormatPanel->PrintComponent))
      FitToPrintWidth(*page.RVData(), int(print->PrintAreaRect(1).width()));
    page.Format();
    const std::shared_ptr<void> numbers =
        Hooks.DecoratePrinting ? Hooks.DecoratePrinting(FormatPanel->PrintComponent, false, QString()) : nullptr;
    if (preview) {
      rv::TrvActionPrintPreview command(this);
      command.ControlPanel = FormatPanel;
      command.ExecuteTarget(&page);
    } else {
      rv::TrvActionPrint command(this);
      command.ControlPanel = FormatPanel;
      command.ExecuteTarget(&page);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PrintCurrentPage exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::PreviewEditorDocument(rv::TCustomRichViewEdit& document) {
  if (!FormatPanel) return;
  try {
    rv::TrvActionPrintPreview command(this);
    command.ControlPanel = FormatPanel;
    command.ExecuteTarget(&document);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PreviewEditorDocument exception: ") + QString::fromUtf8(e.what()));
  }
}

bool TfrmMain::PreviewReport(const QString& fileName) {
  if (!FormatPanel || !FormatPanel->Dialogs) return false;
  MainLog().LogMessage(QStringLiteral("Previewing the report ") + fileName);
  try {
    rv::TRichViewEdit document;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !document.LoadFromStream(file)) {
      MainLog().LogError(QStringLiteral("The report cannot be read: ") + fileName);
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_DOCUMENT_FILE_NOT_FOUND"),
                           QDir::toNativeSeparators(fileName), MB_OK | MB_ICONINFORMATION, this);
      return false;
    }
    file.close();
    document.Format();
    // Not laid out in pages here: the preview lays out what it shows.
    if (document.RVData()->ItemCount() == 0) return false;
    // Save keeps the report under a name and in a folder the author chooses.
    const auto save = [this, fileName](QWidget* owner) {
      TDialogRequest request;
      request.kind = TDialogKind::SaveFile;
      request.formName = QStringLiteral("SaveDialog1");
      request.caption = GetUITextOrDefault(QStringLiteral("IDS_SAVE"), QStringLiteral("Save")).remove(u'&');
      request.filter = QStringLiteral("RTF|*.rtf");
      request.initialPath = fileName;
      request.owner = owner;
      const TDialogAnswer answer = RunDialog(request);
      if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return;
      QString target = answer.text.trimmed();
      if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".rtf");
      if (QFileInfo(target).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath()) return;
      QFile::remove(target);
      if (!QFile::copy(fileName, target)) {
        MainLog().LogError(QStringLiteral("The report could not be saved as ") + target);
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"),
                             QDir::toNativeSeparators(target), MB_OK | MB_ICONWARNING, owner);
        return;
      }
      MainLog().LogMessage(QStringLiteral("The report was saved as ") + target);
    };
    FormatPanel->Dialogs->ReportPreviewDialog(
        document, FormatPanel->PrintComponent,
        GetUITextOrDefault(QStringLiteral("IDS_SAVE"), QStringLiteral("Save")).remove(u'&'), save);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PreviewReport exception: ") + QString::fromUtf8(e.what()));
  }
  return false;
}

bool TfrmMain::PreviewPrintableDocument(const QString& fileName) {
  if (!FormatPanel || !dm) return false;
  MainLog().LogMessage(QStringLiteral("Previewing ") + fileName);
  try {
    rv::TRichViewEdit document;
    if (!document.LoadRVF(fileName)) {
      MainLog().LogError(QStringLiteral("The printable document cannot be read: ") + fileName);
      return false;
    }
    document.Format();
    // A printout in the loaded translation's documents folder is that
    // language's: it shows the language's header and footer.
    const QString translated = CompiledOutputFile(*dm, TCompiledOutput::PrintableDocument, true);
    const QString language =
        !dm->mw.fldTrLanguage.isEmpty() && !translated.isEmpty() &&
                QFileInfo(fileName).absolutePath() == QFileInfo(translated).absolutePath()
            ? dm->mw.fldTrLanguage
            : QString();
    const std::shared_ptr<void> decorations =
        Hooks.DecoratePrinting ? Hooks.DecoratePrinting(FormatPanel->PrintComponent, true, language) : nullptr;
    rv::TrvActionPrintPreview command(this);
    command.ControlPanel = FormatPanel;
    // The preview answers whether it printed; closing it without printing is
    // no failure to show the document.
    command.ExecuteTarget(&document);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PreviewPrintableDocument exception: ") + QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace zeruzi
