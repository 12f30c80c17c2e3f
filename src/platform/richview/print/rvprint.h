// rvprint.h
//
// Pagination and printing of a document: a print mirror of the source laid
// out by Qt at the printable width and page height, the first item of every
// page, and drawing a page (background, page prepaint event, header and footer
// documents, page-setup header and footer texts, content, and the rectangle of
// every text piece drawn) into any painter: a printer, the preview, or the
// recording metafile canvas the PDF output uses. The preview widget is
// rvpreview.h.
#pragma once

#include "platform/richview/richview.h"
#include "platform/richview/rvprintmargins.h"

#include <QFont>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

namespace zeruzi::rv {

class TRVMirror;
class TRVObjectHandler;

// A page-setup header or footer line; "&p" page, "&P" page count, "&d" date, "&t" time.
struct THFInfo {
  QString Text;
  bool PrintOnFirstPage = true;
  int Alignment = 0;  // 0 left, 1 right, 2 centre
  QFont Font = QFont(QStringLiteral("Arial"), 10);
};

enum TRVPrintingStep { rvpsStarting, rvpsProceeding, rvpsFinished };
enum TRVDisplayOptions { rvdoAll };

class TRVPrint : public QObject, public TRVPrintMargins {
 public:
  explicit TRVPrint(QObject* parent = nullptr);
  ~TRVPrint() override;

  QPageSize PageSize = QPageSize(QPageSize::A4);
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
  int FirstPageNumber = 1;
  THFInfo Header, Footer;

  TCustomRichView* rv() const { return FSource; }
  void Clear();
  void AssignSource(TCustomRichView* source);
  // Documents drawn above and below the print area of every page.
  void SetHeader(TCustomRichView* header);
  void SetFooter(TCustomRichView* footer);

  // Lays the source out in pages; returns the page count.
  int FormatPages(TRVDisplayOptions options = rvdoAll);
  // Lays out only as far as the pages asked for, so that the first page of a
  // long document shows at once: StartFormatting lays out the first pages,
  // FormatPagesUpTo the pages up to the one given (and the one after it).
  // Until the layout is complete, PagesCount is the pages known so far; it
  // grows as later pages are asked for. Both return PagesCount.
  int StartFormatting();
  int FormatPagesUpTo(int pageNo);
  bool FormattingComplete() const { return FComplete; }
  int PagesCount() const { return FPageCount; }
  // The first top-level item of a page (1-based); false outside the pages.
  bool GetFirstItemOnPage(int pageNo, int& itemNo, int& offsetInItem) const;
  // Page and print area in 96-ppi pixels; the print area moves on even pages with mirrored margins.
  QSizeF PageSizePixels() const;
  QRectF PrintAreaRect(int pageNo) const;
  // Draws the whole page (margins included) scaled into target.
  void DrawPage(int pageNo, QPainter& p, const QRectF& target, bool preview = false);
  bool Print(QPrinter& printer, const QString& title, int fromPage = 1, int toPage = 0);

  std::function<void(TRVPrint*, int pageNo, QPainter* canvas, bool preview, QRect pageRect, QRect printAreaRect)>
      OnPagePrepaint;
  std::function<void(TRVPrint*, int pageCompleted, TRVPrintingStep)> OnFormatting;
  std::function<bool(int pageNo)> HeaderFooterVisible;

 private:
  struct TLaidOut {
    std::unique_ptr<QTextDocument> Doc;
    std::unique_ptr<TRVMirror> Mirror;
    bool TablesFitted = false;  // every table fitted before the layout was made
  };
  TLaidOut Layout(TCustomRichView& view, double width, double pageHeight, bool lazy) const;
  // Fits the top-level tables of doc, which has no layout yet, each measured
  // on a mirror of it alone; false (nothing changed) when the document's
  // tables are not the view's.
  bool FitTablesAlone(TCustomRichView& view, QTextDocument& doc, double width) const;
  void Begin(bool lazy);
  void FindPageStarts();
  void DrawHeaderText(QPainter& p, const THFInfo& info, int pageNo, bool top) const;
  void RaiseTextPieces(QPainter& p, int pageNo, const QRectF& area);

  TCustomRichView* FSource = nullptr;
  TCustomRichView* FHeader = nullptr;
  TCustomRichView* FFooter = nullptr;
  TLaidOut FBody, FHeaderDoc, FFooterDoc;
  std::unique_ptr<TRVObjectHandler> FHandler;
  int FPageCount = 0;
  bool FComplete = false;
  std::vector<int> FFirstItem;  // per page, the first top-level item
  // The page of every top-level paragraph or table laid out so far, and the
  // next item to look at.
  std::vector<std::pair<int, int>> FStarts;
  int FNextItem = 0;
  bool FLazy = false;
  qsizetype FNextFrame = 0;  // the next top-level frame to fit, laid out lazily
};

}  // namespace zeruzi::rv
