// document_options.h
//
// The options of a document compile as the project's Documentation row and
// project properties hold them: which parts the document has, margins, the
// contents and index titles, the page-number line and the PDF settings. Read
// once at the start of a compile; the compile reads nothing else of the row.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace zeruzi {

class Tdm;

struct TDocumentOptions {
  bool includeFrontPage = false;
  bool includeForeword = false;
  bool includeAppendix = false;
  bool includeBackCover = false;
  // A blank page after the cover, the foreword, the contents, the appendix; after the index only before a back cover.
  bool blankAfterFrontPage = false, blankAfterForeword = false, blankAfterToc = false, blankAfterAppendix = false,
       blankAfterIndex = false;
  bool includeToc = false;
  bool includeIndex = false;
  bool includePageNumbers = false;
  bool tocShowPageNumbers = true;
  // Millimetres.
  int leftMM = 0, rightMM = 0, topMM = 0, bottomMM = 0, headerMM = 0, footerMM = 0;
  QString tocTitle;
  QString indexTitle;
  // "[PAGE_NO]" stands for the page's number, "[PAGE_TOTAL]" for the page count.
  QString pageNumberFormat;
  // The page-number line: in the header or the footer, its font (points) and alignment (0 left, 1 centre, 2 right).
  bool pageNumbersInHeader = false;
  QString pnFont = QStringLiteral("Arial");
  int pnSize = 9;
  int pnColor = 0;  // Windows colour value
  bool pnBold = false, pnItalic = false, pnUnderline = false;
  int pnAlignment = 1;
  // The row's documents in the rich-text component's stored form; empty when none was written.
  QByteArray frontCover, foreword, appendix, backCover, header, footer;
  QString helpTitle;  // the project's help title: the cover and the header
  // Paper size number (1 Letter, 2 A4, ...) and its size; landscape swaps the sides.
  int paperSize = 2;
  bool landscape = false;
  // Page breaks: before headings, before topics, before the first page.
  bool headingsNewPage = true;
  bool topicsNewPage = true;
  // Word RTF: pictures are written as files beside the document and linked, not embedded.
  bool externalImages = true;
  // Word RTF: the document carries a style sheet naming its styles ("Save Style Names").
  bool saveStyleNames = false;
  // A heading marked editable prints its own text, like a topic ("Print
  // Editable Headings"), one choice for the PDF and one for Word RTF and the
  // printout; otherwise a heading prints its title only.
  bool pdfEditableHeadings = false;
  bool rtfEditableHeadings = false;
  // Word RTF and printout: BMP pictures are kept as JPEG ("Convert BMPs to JPGs").
  bool bmpToJpg = true;
  // Word RTF: PNG pictures are kept as JPEG ("Convert any PNG images to JPG").
  bool pngToJpg = true;

  // PDF.
  QString pdfTitle, pdfSubject, pdfAuthor, pdfCreator, pdfKeywords;
  bool pdfCompress = true;
  bool pdfSinglePage = true;
  bool pdfShowOutline = true, pdfShowThumbs = false, pdfFullScreen = false;
  bool pdfHideToolbar = false, pdfHideMenubar = false, pdfHideNav = false, pdfFitWindow = false, pdfCenterWindow = false;
  bool pdfUseProtection = false;
  bool pdfKey40 = true;
  bool pdfAllowPrinting = true, pdfAllowModifying = true, pdfAllowCopying = true, pdfAllowAnnotations = true;
  QByteArray pdfPassword;  // never logged
  QStringList pdfNonEmbeddedFonts;
  bool pdfBookmarks = true;
  bool pdfExpandBookmarks = true;
  // Links in pages to pages and internet addresses, and the contents and index
  // lines, are live links ("Use Links in PDF"); without it the PDF has none
  // and links read as plain text.
  bool pdfLinks = true;

  // The translation language compiled; empty for the project's own language.
  QString language;
};

// The options of the open project. A missing Documentation row gives the defaults above.
TDocumentOptions LoadDocumentOptions(Tdm& module);

// A translation's document: the cover, foreword, appendix, back cover,
// header, footer, contents and index titles of the language's
// TranslatedDocumentation row and its help title take the place of the
// project's; what the document includes and its page set-up stay the
// project's. False, with options unchanged, when the language has no row.
bool LoadTranslatedDocumentOptions(Tdm& module, const QString& language, TDocumentOptions& options);

// Millimetres of paper size number (portrait); A4 for a number outside the list.
QSizeF PaperSizeMM(int number);

// A margin as the documents use it: one left at 0 (or below) is 20 mm.
inline double MarginOrDefaultMM(int mm) { return mm > 0 ? double(mm) : 20.0; }

// The page-number line of a page: format with its markers replaced.
QString PageNumberText(const QString& format, int pageNo, int pageTotal);

// Draws the page-number line of options on a page in its font, colour and
// alignment across the print area's width: below headerY when the line is in
// the header, above footerY when in the footer. Nothing when page numbers are off.
void DrawPageNumberLine(QPainter& painter, const TDocumentOptions& options, int pageNo, int pageTotal,
                        const QRectF& printArea, double headerY, double footerY, double pixelsPerPoint);

}  // namespace zeruzi
