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

// A font as Documentation Options sets one up: name, size in points, a
// Windows colour value and the three style buttons.
struct TDocumentTextStyle {
  QString font = QStringLiteral("Arial");
  int size = 10;
  int color = 0;
  bool bold = false, italic = false, underline = false;
};

// How the title line of a heading or a topic is printed (Documentation
// Options > Help Text): its font, plus its alignment (0 left, 1 centred,
// 2 right), a horizontal line under it and the empty lines after it.
struct TDocumentTitleStyle : TDocumentTextStyle {
  int alignment = 0;
  bool addLine = false;
  int linesAfter = 0;
};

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
  // The first topic after a heading starts a new page too; otherwise it
  // follows its heading on the heading's page.
  bool firstTopicNewPage = false;
  // Heading title lines are printed empty ("Don't add headings").
  bool noHeadingTitles = false;
  TDocumentTitleStyle headingTitle{{QStringLiteral("Arial"), 16, 0, true}};
  TDocumentTitleStyle topicTitle{{QStringLiteral("Arial"), 14, 0, true}};
  // A page's non-scrolling region stands in for its topic title; its white
  // text takes the topic title's colour, as it would vanish on paper.
  bool useExistingNonscroll = false;
  // After each page's text: a line of text ("Text after the help text") with
  // its alignment (0 left, 1 centred, 2 right), a horizontal line, empty lines.
  QString textAfterHelpText;
  int textAfterAlignment = 0;
  bool lineAfterHelpText = false;
  int blankLinesAfterHelpText = 0;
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
  // PDF Options' printer adjustments, in drawing units: added to the
  // rectangle every PDF page is drawn into (left, right, top, bottom).
  int pdfAdjustLeft = 0, pdfAdjustRight = 0, pdfAdjustTop = 0, pdfAdjustBottom = 0;
  // "Reduce image width by": a PDF's pictures keep this much narrower than the
  // page less its margins, for printers that cannot show wide pictures.
  int pdfReduceImagesBy = 100;
  // Links in pages to pages and internet addresses, and the contents and index
  // lines, are live links ("Use Links in PDF"); without it the PDF has none
  // and links read as plain text.
  bool pdfLinks = true;

  // The contents page and the keyword index (the TOC and Index tabs of
  // Documentation Options). Alignments: 0 left, 1 centred, 2 right.
  TDocumentTextStyle tocTitleStyle{QStringLiteral("Arial"), 20, 0, true};
  int tocTitleAlign = 0;
  TDocumentTextStyle tocHeadingStyle{QStringLiteral("Arial"), 12, 0, true};
  TDocumentTextStyle tocTopicStyle;
  // Fills the space between an entry and its page number; empty for none.
  QString tocTrailingCharacter = QStringLiteral(".");
  TDocumentTextStyle indexTitleStyle{QStringLiteral("Arial"), 20, 0, true};
  int indexTitleAlign = 0;
  bool indexLetterHeadings = false;
  TDocumentTextStyle indexLetterStyle{QStringLiteral("Arial"), 12, 0, true};
  TDocumentTextStyle indexEntryStyle;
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
