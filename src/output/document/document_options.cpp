// document_options.cpp
#include "output/document/document_options.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/colors.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

#include <algorithm>
#include <utility>
#include <memory>

namespace zeruzi {

namespace {

// Loads the settings of a printable document and does the small page work that depends directly on
// them: paper size, page number text and drawing it. LoadDocumentOptions fills the options from
// the project properties first and then from the project's Documentation row.
// LoadTranslatedDocumentOptions lays one language's texts and sections over options already
// loaded, so it has to run second. Most missing or unusable values fall back to a default rather
// than fail.
struct TPaper {
  int number;
  double width, height;
};
// The paper sizes of the document options, in the order of their numbers.
constexpr TPaper kPapers[] = {
    {1, 215.9, 279.4},  {2, 210, 297},      {3, 297, 420},   {4, 215.9, 355.6}, {5, 176, 250},
    {6, 162, 229},      {7, 203.2, 279.4},  {8, 250, 353},   {9, 148, 210},     {10, 215.9, 330.2},
    {11, 184.15, 266.7}, {12, 250, 353},    {13, 176, 250},  {14, 114, 162},    {15, 110, 220},
    {16, 98.425, 190.5}, {17, 98.425, 225.425}, {18, 104.775, 241.3}, {19, 114.3, 263.525},
};

}  // namespace

// The sizes are upright, width before height; the landscape option is not applied here, so a
// caller has to swap the sides itself. An unknown number gives 210 by 297 mm, the same as number
// 2.
QSizeF PaperSizeMM(int number) {
  for (const TPaper& paper : kPapers) {
    if (paper.number == number) return {paper.width, paper.height};
  }
  return {210, 297};
}

// Only the first of each placeholder is replaced, and capitals must match. The 9 and 12 are the
// lengths of the two placeholders. "[PAGE_NO] / [PAGE_TOTAL]" with page 3 of 12 gives "3 / 12"; a
// format with neither is returned unchanged.
QString PageNumberText(const QString& format, int pageNo, int pageTotal) {
  QString text = format;
  const qsizetype no = text.indexOf(QLatin1String("[PAGE_NO]"));
  if (no >= 0) text.replace(no, 9, QString::number(pageNo));
  const qsizetype total = text.indexOf(QLatin1String("[PAGE_TOTAL]"));
  if (total >= 0) text.replace(total, 12, QString::number(pageTotal));
  return text;
}

// headerY is the top edge of a line in the header, while footerY is the bottom edge of one in the
// footer. Both are in the painter's units, as is printArea, which gives the line its left edge and
// width.
void DrawPageNumberLine(QPainter& p, const TDocumentOptions& options, int pageNo, int pageTotal, const QRectF& printArea,
                        double headerY, double footerY, double pixelsPerPoint) {
  if (!options.includePageNumbers) return;
  const QString format = options.pageNumberFormat.isEmpty() ? QStringLiteral("[PAGE_NO]") : options.pageNumberFormat;
  QFont font(options.pnFont);
  // Held at 6 pixels or more, so that a small size at a low resolution still gives a visible
  // number. At 2 pixels per point, size 9 becomes 18.
  font.setPixelSize(std::max(6, int(std::lround(options.pnSize * pixelsPerPoint))));
  font.setBold(options.pnBold);
  font.setItalic(options.pnItalic);
  font.setUnderline(options.pnUnderline);
  // 0 is left and 2 is right; any other stored value is centred.
  const Qt::Alignment alignment = options.pnAlignment == 0   ? Qt::AlignLeft
                                  : options.pnAlignment == 2 ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
  // The font and pen are restored at the end, so the caller can go on drawing with its own.
  p.save();
  p.setFont(font);
  const QColor color = TColorToQColor(options.pnColor);
  // A stored colour that does not convert to a valid one is drawn in black.
  p.setPen(color.isValid() ? color : QColor(Qt::black));
  const double lineHeight = QFontMetricsF(font).height();
  const QRectF area = options.pageNumbersInHeader ? QRectF(printArea.left(), headerY, printArea.width(), lineHeight)
                                                  : QRectF(printArea.left(), footerY - lineHeight, printArea.width(), lineHeight);
  p.drawText(area, alignment | Qt::AlignVCenter, PageNumberText(format, pageNo, pageTotal));
  p.restore();
}

// The project properties are read before the Documentation row, so they are in place even when
// that row does not exist.
TDocumentOptions LoadDocumentOptions(Tdm& module) {
  TDocumentOptions o;
  o.helpTitle = module.GetProjectProperty(ProjectProp::HelpTitle);
  bool ok = false;
  const int paper = module.GetProjectProperty(ProjectProp::DocPageSize).toInt(&ok);
  // The range matches the numbers in kPapers; empty text, other text or a number outside it
  // selects paper 2.
  o.paperSize = ok && paper >= 1 && paper <= 19 ? paper : 2;
  const QString orientation = module.GetProjectProperty(ProjectProp::DocOrientation).trimmed();
  // Any text except "0" means landscape, and an empty property means upright.
  o.landscape = !orientation.isEmpty() && orientation != QLatin1String("0");
  // Stored as the compile dialog and Documentation Options store them: "Yes"/"No", "Y"/"N"; empty is off.
  o.headingsNewPage = module.GetProjectProperty(ProjectProp::DocHeadingsNewPage).trimmed() == QLatin1String("Yes");
  o.topicsNewPage = module.GetProjectProperty(ProjectProp::DocTopicsNewPage).trimmed() == QLatin1String("Yes");
  o.firstTopicNewPage = module.GetProjectProperty(ProjectProp::DocFirstTopicNewPage).trimmed() == QLatin1String("Y");
  o.noHeadingTitles = module.GetProjectProperty(ProjectProp::DocNoHeadingTitles).trimmed() == QLatin1String("Yes");
  // Compared with "N" rather than "Y", so this option is on for a project that never stored it.
  // The form of each comparison here sets the default: == starts off, != starts on.
  o.externalImages = module.GetProjectProperty(ProjectProp::WinHelpImagesExternal).trimmed() != QLatin1String("N");
  o.saveStyleNames = module.GetProjectProperty(ProjectProp::RtfSaveStyleNames).trimmed() == QLatin1String("Y");
  o.pdfEditableHeadings = module.GetProjectProperty(ProjectProp::PdfEditableHeadings).trimmed() == QLatin1String("Y");
  o.rtfEditableHeadings = module.GetProjectProperty(ProjectProp::RtfEditableHeadings).trimmed() == QLatin1String("Y");
  o.bmpToJpg = module.GetProjectProperty(ProjectProp::RtfBmpToJpg).trimmed() != QLatin1String("N");
  o.pngToJpg = module.GetProjectProperty(ProjectProp::WinHelpPngToJpg).trimmed() != QLatin1String("N");
  o.pdfLinks = module.GetProjectProperty(ProjectProp::PdfLinks).trimmed() != QLatin1String("N");
  o.pdfBookmarks = module.GetProjectProperty(ProjectProp::PdfBookmarks) != QLatin1String("No");
  o.pdfExpandBookmarks = module.GetProjectProperty(ProjectProp::PdfExpandBookmarks) != QLatin1String("No");
  // Text that is not a whole number, including empty text and "12.5", gives the fallback. A
  // negative number is kept.
  const auto whole = [&module](int property, int fallback) {
    bool isNumber = false;
    const int value = module.GetProjectProperty(property).trimmed().toInt(&isNumber);
    return isNumber ? value : fallback;
  };
  o.pdfAdjustLeft = whole(ProjectProp::PdfMarginLeft, 0);
  o.pdfAdjustRight = whole(ProjectProp::PdfMarginRight, 0);
  o.pdfAdjustTop = whole(ProjectProp::PdfMarginTop, 0);
  o.pdfAdjustBottom = whole(ProjectProp::PdfMarginBottom, 0);
  // The fallback is 100 here, not 0 as for the margins.
  o.pdfReduceImagesBy = whole(ProjectProp::PdfReduceImages, 100);

  auto row = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsDocumentOptions"));
  row->SetConnection(module.db);
  row->SetCommandText(QStringLiteral("select * from Documentation"));
  row->Open();
  // A project without a Documentation row keeps the defaults of TDocumentOptions for everything
  // below.
  if (row->Eof()) return o;
  const auto flag = [&](const char* name) { return row->FieldByName(QString::fromLatin1(name)).AsBoolean(); };
  const auto number = [&](const char* name) { return row->FieldByName(QString::fromLatin1(name)).AsInteger(); };
  const auto text = [&](const char* name) { return row->FieldByName(QString::fromLatin1(name)).AsString(); };
  o.includeFrontPage = flag("IncludeFrontPage");
  o.includeForeword = flag("IncludeForewordPage");
  o.includeAppendix = flag("IncludeAppendix");
  o.includeBackCover = flag("IncludeBackCover");
  o.blankAfterFrontPage = flag("AddBlankAfterFP");
  o.blankAfterForeword = flag("AddBlankAfterForeword");
  o.blankAfterToc = flag("AddBlankAfterTOC");
  o.blankAfterAppendix = flag("AddBlankAfterAppendix");
  o.blankAfterIndex = flag("AddBlankAfterIndex");
  o.pageNumbersInHeader = flag("PNShowInHeader");
  if (!text("PNFont").trimmed().isEmpty()) o.pnFont = text("PNFont").trimmed();
  if (number("PNSize") > 0) o.pnSize = number("PNSize");
  o.pnColor = number("PNColor");
  o.pnBold = flag("PNStyleBold");
  o.pnItalic = flag("PNStyleItalic");
  o.pnUnderline = flag("PNStyleUnderline");
  // An unset alignment becomes 1, which is drawn centred. It needs its own test because 0 is a
  // real choice, left.
  o.pnAlignment = row->FieldByName(QStringLiteral("PNAlignment")).IsNull() ? 1 : number("PNAlignment");
  // A font or size left empty keeps the default.
  const auto textStyle = [&](const QString& prefix, TDocumentTextStyle& into) {
    // Column names are built from the prefix: "HTH" reads HTHFont, HTHSize, HTHColor and so on. A
    // new prefix therefore needs the full set of columns in the table.
    const auto field = [&](const char* name) -> zdb::TField& { return row->FieldByName(prefix + QLatin1String(name)); };
    if (!field("Font").AsString().trimmed().isEmpty()) into.font = field("Font").AsString().trimmed();
    if (field("Size").AsInteger() > 0) into.size = field("Size").AsInteger();
    into.color = field("Color").AsInteger();
    into.bold = field("StyleBold").AsBoolean();
    into.italic = field("StyleItalic").AsBoolean();
    into.underline = field("StyleUnderline").AsBoolean();
  };
  const auto title = [&](const QString& prefix, const char* linesAfter, TDocumentTitleStyle& style) {
    const auto field = [&](const char* name) -> zdb::TField& { return row->FieldByName(prefix + QLatin1String(name)); };
    // The font part is shared with the contents and index styles; only titles have the alignment,
    // the line and the blank lines after.
    textStyle(prefix, style);
    style.alignment = field("Alignment").AsInteger();
    style.addLine = field("AddLine").AsBoolean();
    // This column does not follow the prefix pattern, so its full name is passed in. The count is
    // held to 0 to 100, so a stored 500 adds 100 lines and -1 adds none.
    style.linesAfter = std::clamp(number(linesAfter), 0, 100);
  };
  title(QStringLiteral("HTH"), "NoLinesAfterHeadingTitle", o.headingTitle);
  title(QStringLiteral("HTT"), "NoLinesAfterTopicTitle", o.topicTitle);
  o.useExistingNonscroll = flag("UseExistingNonscroll");
  o.textAfterHelpText = text("TextAfterHelpText");
  o.textAfterAlignment = number("TextAfterHelpTextAlignment");
  o.lineAfterHelpText = flag("AfterHTAddHLine");
  o.blankLinesAfterHelpText = std::clamp(number("BlankLinesAfterHT"), 0, 100);
  // The sections are carried as raw bytes and are not parsed here.
  const auto document = [&](const char* name) { return row->FieldByName(QString::fromLatin1(name)).AsBytes(); };
  o.frontCover = document("FrontCover");
  o.foreword = document("Foreword");
  o.appendix = document("Appendix");
  o.backCover = document("BackCover");
  o.header = document("Header");
  o.footer = document("Footer");
  o.includeToc = flag("IncludeTOC");
  o.includeIndex = flag("IncludeIndex");
  o.includePageNumbers = flag("IncludePageNumbers");
  o.tocShowPageNumbers = flag("TOCShowPageNumbers");
  // A negative margin or spacing is taken as 0.
  o.leftMM = std::max(0, number("LeftM"));
  o.rightMM = std::max(0, number("RightM"));
  o.topMM = std::max(0, number("TopM"));
  o.bottomMM = std::max(0, number("BottomM"));
  o.headerMM = std::max(0, number("HeaderSpacing"));
  o.footerMM = std::max(0, number("FooterSpacing"));
  o.tocTitle = text("TOCTitle");
  o.indexTitle = text("KTitle");
  {
    // The looks of the contents and the index.
    const auto& style = textStyle;
    style(QStringLiteral("TOCTitle"), o.tocTitleStyle);
    style(QStringLiteral("TOCH"), o.tocHeadingStyle);
    style(QStringLiteral("TOCT"), o.tocTopicStyle);
    // The index title's prefix is the single letter K, giving KFont and KSize, while its alignment
    // is read separately from KAlignment.
    style(QStringLiteral("K"), o.indexTitleStyle);
    style(QStringLiteral("KAH"), o.indexLetterStyle);
    style(QStringLiteral("KW"), o.indexEntryStyle);
    o.tocTitleAlign = number("TOCTitleAlign");
    o.indexTitleAlign = number("KAlignment");
    // Only the first character is kept, so "..." becomes "."; blank text leaves it empty.
    o.tocTrailingCharacter = text("TOCTrailingCharacter").trimmed().left(1);
    o.indexLetterHeadings = flag("KUseAlphabeticalHeadings");
  }
  o.pageNumberFormat = text("PageNumberFormat");
  o.pdfTitle = text("PDFTitle");
  o.pdfSubject = text("PDFSubject");
  o.pdfAuthor = text("PDFAuthor");
  o.pdfCreator = text("PDFCreator");
  o.pdfKeywords = text("PDFKeywords");
  // The stored flag asks for no compression when set; the "Compress" boxes of
  // both dialogs show it the other way round, as what the file gets.
  o.pdfCompress = !flag("PDFCompress");
  o.pdfSinglePage = flag("PDFDisplaySinglePage");
  o.pdfShowOutline = flag("PDFShowOutline");
  o.pdfShowThumbs = flag("PDFShowThumbs");
  o.pdfFullScreen = flag("PDFShowFullScreen");
  o.pdfHideToolbar = flag("PDFHideToolbar");
  o.pdfHideMenubar = flag("PDFHideMenubar");
  o.pdfHideNav = flag("PDFHideNav");
  o.pdfFitWindow = flag("PDFFitWindow");
  o.pdfCenterWindow = flag("PDFCenterWindow");
  o.pdfUseProtection = flag("PDFUseProtection");
  o.pdfKey40 = flag("PDFKey40");
  o.pdfAllowPrinting = flag("PDFPreventPrinting");
  o.pdfAllowModifying = flag("PDFPreventModifying");
  o.pdfAllowCopying = flag("PDFPreventCopying");
  o.pdfAllowAnnotations = flag("PDFPreventAnnotations");
  // The owner password is the typed one's first 30 characters.
  o.pdfPassword = text("PDFPassword").left(30).toUtf8();
  // The font names are stored as UTF-8 text, one to a line. A run of line-end characters counts as
  // one break, so Windows line ends and empty lines add no empty names.
  for (const QString& line : QString::fromUtf8(row->FieldByName(QStringLiteral("PDFNonEmbeddedFonts")).AsBytes())
                                 .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
    o.pdfNonEmbeddedFonts << line.trimmed();
  }
  return o;
}

// Returns false, with the options untouched, when the language has no TranslatedDocumentation row.
// Call it on options that LoadDocumentOptions has filled, since whatever is not translated stays
// as it was.
bool LoadTranslatedDocumentOptions(Tdm& module, const QString& language, TDocumentOptions& o) {
  // Both queries go through here and must name the :L parameter, which receives the language.
  const auto open = [&language](zdb::TADOConnection* connection, const QString& sql) {
    auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsTrDocumentOptions"));
    rows->SetConnection(connection);
    rows->SetCommandText(sql);
    rows->Parameters().ParamByName(QStringLiteral("L")).SetValue(language);
    rows->Open();
    return rows;
  };
  // The language's rows live in its own database once that is open.
  const auto row = open(module.dbTr && module.dbTr->Connected() ? module.dbTr : module.db,
                        QStringLiteral("select * from TranslatedDocumentation where TrLanguage=:L"));
  if (row->Eof()) return false;
  // A language set here also makes BuildDocumentContents show and sort the keywords by their
  // translations.
  o.language = language;
  const auto document = [&](const char* name) { return row->FieldByName(QString::fromLatin1(name)).AsBytes(); };
  // The sections and the two titles are taken as the row has them, even when empty; they do not
  // fall back to the project's own as the fields below do.
  o.frontCover = document("FrontCoverTranslated");
  o.foreword = document("ForewordTranslated");
  o.appendix = document("AppendixTranslated");
  o.backCover = document("BackCoverTranslated");
  o.header = document("HeaderTranslated");
  o.footer = document("FooterTranslated");
  o.tocTitle = row->FieldByName(QStringLiteral("TOCTitleTranslated")).AsString();
  o.indexTitle = row->FieldByName(QStringLiteral("KTitleTranslated")).AsString();
  // The document information the language gives, where it gives one.
  for (const auto& [column, value] : {std::pair{"PDFTitleTranslated", &o.pdfTitle},
                                      std::pair{"PDFSubjectTranslated", &o.pdfSubject},
                                      std::pair{"PDFKeywordsTranslated", &o.pdfKeywords}}) {
    // A blank translation leaves the project's value in place. The pointers in the list lead into
    // the options, so the assignment changes them directly.
    const QString text = row->FieldByName(QString::fromLatin1(column)).AsString();
    if (!text.trimmed().isEmpty()) *value = text;
  }
  const QString pageNumbers = row->FieldByName(QStringLiteral("PageNumberFormatTranslated")).AsString();
  if (!pageNumbers.trimmed().isEmpty()) o.pageNumberFormat = pageNumbers;
  // The translated help title lives in the project's own TranslatedProject row.
  const auto project =
      open(module.db, QStringLiteral("select TranslatedHelpTitle from TranslatedProject where TrLanguage=:L"));
  // This row is optional: without it, or with a blank title, the project's own help title stays
  // and the result is still true.
  if (!project->Eof()) {
    const QString title = project->FieldByName(QStringLiteral("TranslatedHelpTitle")).AsString();
    if (!title.trimmed().isEmpty()) o.helpTitle = title;
  }
  return true;
}

}  // namespace zeruzi
