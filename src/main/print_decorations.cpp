// print_decorations.cpp
#include "main/print_decorations.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

#include "app/diagnostic_log.h"
#include "mainwindow/tq_main.h"
#include "output/document/document_options.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richviewedit.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Gives the print component, for one print or preview, the page-number line of
// the documentation options on every page and, for a printable document, its
// header and footer documents (a translation's printout, its language's), or
// without a header document the help title over a rule; the covers of a
// printout carry none of them.
class TPrintDecorations {
 public:
  // A component that is not a TRVPrint leaves FPrint null; the object then does nothing, and the
  // destructor returns early too. Otherwise the constructor changes the component and hangs
  // callbacks on it that hold this object, and the destructor takes both back.
  TPrintDecorations(QObject* component, Tdm& module, bool printout, const QString& language)
      : FPrint(dynamic_cast<rv::TRVPrint*>(component)) {
    if (!FPrint) return;
    FOptions = LoadDocumentOptions(module);
    if (printout && !language.isEmpty() && !LoadTranslatedDocumentOptions(module, language, FOptions)) {
      MainLog().LogWarning(QStringLiteral("The translation has no documentation row, the preview shows the project's "
                                          "header and footer: ") + language);
    }
    if (printout) {
      // The printout's page numbers were worked out for the documentation options' paper and margins.
      FSavedMargins = *FPrint;
      FSavedSize = FPrint->PageSize;
      FSavedOrientation = FPrint->Orientation;
      // Set only once margins, size and orientation are all saved and before the first of them
      // changes, so the destructor never restores unset values. A plain page print leaves it false
      // and keeps the component's own setup.
      FRestoreSetup = true;
      FPrint->PageSize = QPageSize(PaperSizeMM(FOptions.paperSize), QPageSize::Millimeter);
      FPrint->Orientation = FOptions.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
      FPrint->LeftMarginMM = MarginOrDefaultMM(FOptions.leftMM);
      FPrint->RightMarginMM = MarginOrDefaultMM(FOptions.rightMM);
      FPrint->TopMarginMM = MarginOrDefaultMM(FOptions.topMM);
      FPrint->BottomMarginMM = MarginOrDefaultMM(FOptions.bottomMM);
      // Zero or less counts as 10 mm. The page painting below applies the same fallback, so the
      // header documents and the drawn lines agree on their distance from the edge.
      FPrint->HeaderYMM = FOptions.headerMM > 0 ? FOptions.headerMM : 10;
      FPrint->FooterYMM = FOptions.footerMM > 0 ? FOptions.footerMM : 10;
      FHeader = Load(FOptions.header);
      FFooter = Load(FOptions.footer);
      // The component gets a plain pointer; FHeader and FFooter keep ownership. Load gives null
      // for an empty or unreadable document, and then none is set.
      if (FHeader) FPrint->SetHeader(FHeader.get());
      if (FFooter) FPrint->SetFooter(FFooter.get());
      FPrint->HeaderFooterVisible = [this](int pageNo) { return !Cover(pageNo); };
    }
    const bool covers = printout;
    FPrint->OnPagePrepaint = [this, covers](rv::TRVPrint* print, int pageNo, QPainter* canvas, bool, QRect pageRect,
                                            QRect printArea) {
      // Covers are left out only for a printout. A single page printed from the window gets its
      // number line on page 1 even when the options include a front page.
      if (!canvas || (covers && Cover(pageNo))) return;
      try {
        // Lengths are turned into pixels at 96 to the inch, so 10 mm is about 37.8 pixels,
        // measured down from the page's top for the header and up from its bottom for the footer.
        const double pixelsPerMM = 96.0 / 25.4;
        const double headerY = pageRect.top() + (FOptions.headerMM > 0 ? FOptions.headerMM : 10) * pixelsPerMM;
        const double footerY = pageRect.bottom() - (FOptions.footerMM > 0 ? FOptions.footerMM : 10) * pixelsPerMM;
        const double pixelsPerPoint = 96.0 / 72.0;
        // Without a header document of its own a printout's page carries the
        // help title over a rule, as its PDF does.
        if (covers && !FHeader && !FOptions.helpTitle.isEmpty()) {
          canvas->save();
          canvas->setPen(QColor(96, 96, 96));
          QFont font(QStringLiteral("Arial"));
          // 11 points are 14.67 pixels; adding 0.5 before the cut to int rounds that to 15.
          font.setPixelSize(int(11 * pixelsPerPoint + 0.5));
          canvas->setFont(font);
          // The box runs from 14 points above headerY to 2 points below it with the text at its
          // bottom, so the rule drawn at 3 points below lies just under the title.
          canvas->drawText(QRectF(printArea.left(), headerY - 14 * pixelsPerPoint, printArea.width(), 16 * pixelsPerPoint),
                           Qt::AlignLeft | Qt::AlignBottom, FOptions.helpTitle);
          canvas->drawLine(QPointF(printArea.left(), headerY + 3 * pixelsPerPoint),
                           QPointF(printArea.right(), headerY + 3 * pixelsPerPoint));
          canvas->restore();
        }
        DrawPageNumberLine(*canvas, FOptions, pageNo, print->PagesCount(), printArea, headerY, footerY, pixelsPerPoint);
      } catch (const std::exception& e) {
        // The exception ends here instead of passing through the print component's painting; the
        // page goes on without the part not yet drawn.
        MainLog().LogError(QStringLiteral("RVPrint1PagePrepaint exception: ") + QString::fromUtf8(e.what()));
      }
    };
  }
  // The callbacks hold this object and the component points at its documents, so all four are
  // detached first. Members are destroyed only after this body, so the documents still exist while
  // they are being detached.
  ~TPrintDecorations() {
    if (!FPrint) return;
    FPrint->OnPagePrepaint = nullptr;
    FPrint->HeaderFooterVisible = nullptr;
    FPrint->SetHeader(nullptr);
    FPrint->SetFooter(nullptr);
    if (FRestoreSetup) {
      // The cast assigns only the margins part of the component and leaves the rest of it alone.
      static_cast<rv::TRVPrintMargins&>(*FPrint) = FSavedMargins;
      FPrint->PageSize = FSavedSize;
      FPrint->Orientation = FSavedOrientation;
    }
  }
  TPrintDecorations(const TPrintDecorations&) = delete;
  TPrintDecorations& operator=(const TPrintDecorations&) = delete;

 private:
  // Reads a stored RVF document into an editor that is never shown. Null means there was nothing
  // to read or the reading failed, and callers treat both alike.
  static std::unique_ptr<rv::TRichViewEdit> Load(const QByteArray& stored) {
    if (stored.isEmpty()) return nullptr;
    auto document = std::make_unique<rv::TRichViewEdit>();
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    if (!document->LoadRVFFromStream(buffer)) return nullptr;
    document->Format();
    return document;
  }
  // With both covers included, a printout of 12 pages has its covers on pages 1 and 12. The page
  // count is asked for at each call, not kept from construction.
  bool Cover(int pageNo) const {
    return (FOptions.includeFrontPage && pageNo == 1) ||
           (FOptions.includeBackCover && FPrint && pageNo == FPrint->PagesCount());
  }

  // Not owned. The destructor writes to it, so the component must outlive this object.
  rv::TRVPrint* FPrint;
  TDocumentOptions FOptions;
  bool FRestoreSetup = false;
  rv::TRVPrintMargins FSavedMargins;
  QPageSize FSavedSize;
  QPageLayout::Orientation FSavedOrientation = QPageLayout::Portrait;
  std::unique_ptr<rv::TRichViewEdit> FHeader, FFooter;
};

}  // namespace

void InstallPrintDecorations(TfrmMain& window) {
  // The shared_ptr<void> still destroys a TPrintDecorations, so the caller needs no knowledge of
  // the type: the decorations last as long as it holds the pointer, and letting go restores the
  // component. Without an open data module it gets null and prints undecorated.
  window.Hooks.DecoratePrinting = [&window](QObject* component, bool printout,
                                            const QString& language) -> std::shared_ptr<void> {
    if (!window.OwnedDm) return nullptr;
    return std::make_shared<TPrintDecorations>(component, *window.OwnedDm, printout, language);
  };
}

}  // namespace zeruzi
