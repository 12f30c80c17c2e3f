// pdf_document_writer.cpp
//
// The PDF document: front cover, foreword, contents, the body's pages as
// the pager lays them out, appendix, keyword index and back cover (contents
// and index in the fonts, colours and alignments of Documentation Options),
// each with the blank page the options ask for after it; the header and
// footer documents and the page-number line on every page but the covers;
// with "Use Links in PDF", links from contents and index lines to their pages
// and from links in pages to their pages and addresses; the contents tree as
// bookmarks. The body and the sections are paginated first, so every page
// number is known before the first page is drawn. Any failure abandons the
// file: the writer commits it only at EndDoc.
#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "output/document/document_body.h"
#include "output/document/document_contents.h"
#include "output/document/document_options.h"
#include "output/document/document_output.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_page.h"
#include "platform/metafile/metafile_canvas.h"
#include "platform/sys/colors.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zeruzi {

namespace {

constexpr double kUnitsPerMM = 96.0 / 25.4;  // drawing units: 96 per inch

// What one output page shows.
enum class TPart { Cover, TitleCover, Blank, Foreword, Contents, Body, Appendix, Index, BackCover };
struct TOutputPage {
  TPart part;
  int sub = 0;             // the page of its part, from 1 (contents and index from 0)
  bool decorated = true;   // header, footer and page-number line
};

// A section document laid out in pages of its own.
struct TSectionPages {
  rv::TCustomRichView* view = nullptr;
  std::unique_ptr<TDocumentPager> pager;
  int pages = 0;
};

QFont PixelFont(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

constexpr double kPixelsPerPoint = 96.0 / 72.0;

// A line of a contents or index page in its style.
struct TListLine {
  QFont font;
  QColor color;
  int align = 0;          // 0 left, 1 centred, 2 right
  QString text;
  int entry = -1;         // contents: the entry whose page number stands on the right
  std::vector<int> numbers;  // index: the entries whose page numbers follow the text
  bool continues = false;    // index: more numbers on the next line
  bool gap = false;          // an empty line, left out at the top of a page
  double height = 0;
};

TListLine StyledLine(const TDocumentTextStyle& style, const QString& text, int align = 0) {
  TListLine line;
  line.font = DocumentFont(style, kPixelsPerPoint);
  const QColor color = TColorToQColor(style.color);
  line.color = color.isValid() ? color : QColor(Qt::black);
  line.align = align;
  line.text = text;
  line.height = std::ceil(QFontMetricsF(line.font).lineSpacing() * 1.25);
  return line;
}

TListLine GapLine(const TDocumentTextStyle& style) {
  TListLine line = StyledLine(style, QString());
  line.gap = true;
  return line;
}

// The contents page's lines: the title, then one line per page.
std::vector<TListLine> ContentsLines(const TDocumentBody& body, const TDocumentOptions& options) {
  std::vector<TListLine> lines;
  if (!options.tocTitle.trimmed().isEmpty()) {
    lines.push_back(StyledLine(options.tocTitleStyle, options.tocTitle, options.tocTitleAlign));
    lines.push_back(GapLine(options.tocTopicStyle));
  }
  for (const TDocumentContentsLine& entry : body.Contents.lines) {
    TListLine line = StyledLine(entry.heading ? options.tocHeadingStyle : options.tocTopicStyle, entry.text);
    line.entry = entry.entry;
    lines.push_back(std::move(line));
  }
  return lines;
}

// The index page's lines: the title, letter headings and keywords; page
// numbers that do not fit beside their keyword go on to lines below it.
std::vector<TListLine> IndexLines(const TDocumentBody& body, const TDocumentOptions& options, double width,
                                  const std::function<QString(int)>& numberOf) {
  std::vector<TListLine> lines;
  if (!body.Contents.indexTitle.trimmed().isEmpty()) {
    lines.push_back(StyledLine(options.indexTitleStyle, body.Contents.indexTitle, options.indexTitleAlign));
    lines.push_back(GapLine(options.indexEntryStyle));
  }
  for (const TDocumentIndexLine& item : body.Contents.index) {
    switch (item.kind) {
      case TDocumentIndexLineKind::Gap: lines.push_back(GapLine(options.indexEntryStyle)); break;
      case TDocumentIndexLineKind::LetterHeading: lines.push_back(StyledLine(options.indexLetterStyle, item.text)); break;
      case TDocumentIndexLineKind::Keyword: {
        TListLine line = StyledLine(options.indexEntryStyle, item.text);
        const QFontMetricsF metrics(line.font);
        // One number per page, whichever entries share it.
        QSet<QString> seen;
        std::vector<int> numbers;
        for (int entry : item.entries) {
          const QString number = numberOf(entry);
          if (!seen.contains(number)) numbers.push_back(entry);
          seen.insert(number);
        }
        double x = metrics.horizontalAdvance(item.text + QStringLiteral("  "));
        qsizetype leading = 0;
        while (leading < item.text.size() && item.text[leading] == u' ') ++leading;
        for (int entry : numbers) {
          const double advance = metrics.horizontalAdvance(numberOf(entry) + QStringLiteral(", "));
          if (!line.numbers.empty() && x + advance > width) {
            line.continues = true;
            lines.push_back(line);
            line = StyledLine(options.indexEntryStyle, item.text.left(leading) + kDocumentIndent.repeated(2));
            x = metrics.horizontalAdvance(line.text);
          }
          line.numbers.push_back(entry);
          x += advance;
        }
        lines.push_back(std::move(line));
        break;
      }
    }
  }
  return lines;
}

// A contents line: the text on the left, the page number on the right and
// between them the trailing character repeated (nothing when there is none).
void DrawLeaderLine(QPainter& p, double left, double right, double baseline, const QString& text, const QString& page,
                    const QString& trailing) {
  const QFontMetricsF metrics(p.font());
  const double pageWidth = page.isEmpty() ? 0 : metrics.horizontalAdvance(page);
  const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, right - left - pageWidth - 30));
  p.drawText(QPointF(left, baseline), shown);
  if (page.isEmpty()) return;
  const double from = left + metrics.horizontalAdvance(shown) + 6;
  const double to = right - pageWidth - 6;
  const double step = trailing.isEmpty() ? 0 : metrics.horizontalAdvance(trailing);
  if (step > 0 && to > from) {
    const QString fill = trailing.repeated(int((to - from) / step));
    // Flush against the number, as a right tab with a leader sets it.
    p.drawText(QPointF(to - metrics.horizontalAdvance(fill), baseline), fill);
  }
  p.drawText(QPointF(right - pageWidth, baseline), page);
}

// Lines into pages of height each; a gap at the top of a page is left out.
std::vector<std::vector<const TListLine*>> ListPages(const std::vector<TListLine>& lines, double height) {
  std::vector<std::vector<const TListLine*>> pages(1);
  double used = 0;
  for (const TListLine& line : lines) {
    if (used + line.height > height && !pages.back().empty()) {
      pages.emplace_back();
      used = 0;
    }
    if (line.gap && pages.back().empty()) continue;
    pages.back().push_back(&line);
    used += line.height;
  }
  return pages;
}

}  // namespace

TCompileResult WritePdfDocument(TDocumentBody& body, const TDocumentOptions& options, const TDocumentPagerFactory& pagers,
                                const QString& fileName, TCompileSession* session) {
  TCompileResult result;
  TPDFDocument doc;
  const auto cancelled = [&] { return session && session->FCancelRequested; };
  try {
    doc.SetFileName(fileName);
    doc.Resolution = 96;
    doc.Compression = options.pdfCompress ? TCompressionType::ctFlate : TCompressionType::ctNone;
    doc.DocumentInfo.Title = options.pdfTitle.isEmpty() ? options.helpTitle : options.pdfTitle;
    doc.DocumentInfo.Subject = options.pdfSubject;
    doc.DocumentInfo.Author = options.pdfAuthor;
    doc.DocumentInfo.Creator = options.pdfCreator.isEmpty() ? QStringLiteral("Zeruzi") : options.pdfCreator;
    doc.DocumentInfo.Keywords = options.pdfKeywords;
    doc.DocumentInfo.Producer = QStringLiteral("Zeruzi");
    doc.PageLayout = options.pdfSinglePage ? TPageLayout::plSinglePage : TPageLayout::plTwoColumnLeft;
    // "Full screen" opens the pages alone, without outline or thumbnails
    // beside them; with none of the three chosen the thumbnails show.
    doc.PageMode = options.pdfFullScreen    ? TPageMode::pmUseNone
                   : options.pdfShowOutline ? TPageMode::pmUseOutlines
                                            : TPageMode::pmUseThumbs;
    uint32_t preferences = 0;
    if (options.pdfHideToolbar) preferences |= vpHideToolBar;
    if (options.pdfHideMenubar) preferences |= vpHideMenuBar;
    if (options.pdfHideNav) preferences |= vpHideWindowUI;
    if (options.pdfFitWindow) preferences |= vpFitWindow;
    if (options.pdfCenterWindow) preferences |= vpCenterWindow;
    doc.ViewerPreferences = preferences;
    doc.NonEmbeddedFont = options.pdfNonEmbeddedFonts;
    // Addresses typed as plain text become links too, where links are wanted.
    doc.AutoCreateURL = options.pdfLinks;
    if (options.pdfUseProtection) {
      doc.SetProtectionEnabled(true);
      doc.SetProtectionKeyLength(options.pdfKey40 ? TPDFKeyLength::kl40 : TPDFKeyLength::kl128);
      TPDFCtiptoOptions granted = 0;
      if (options.pdfAllowPrinting) granted |= coPrint;
      if (options.pdfAllowModifying) granted |= coModifyStructure;
      if (options.pdfAllowCopying) granted |= coCopyInformation;
      if (options.pdfAllowAnnotations) granted |= coModifyAnnotation;
      doc.SetProtectionOptions(granted);
      doc.SetOwnerPassword(options.pdfPassword);
    }

    // Page geometry from the PDF page itself, so the pager and the file agree.
    doc.BeginDoc();
    const auto setUpPage = [&] {
      doc.CurrentPage()->SetSize(options.paperSize);
      doc.CurrentPage()->SetOrientation(options.landscape ? 1 : 0);
    };
    setUpPage();
    const double width = doc.CurrentPage()->GetWidth(), height = doc.CurrentPage()->GetHeight();
    const auto margin = MarginOrDefaultMM;
    TDocumentPageGeometry geometry;
    geometry.pageMM = QSizeF(width / kUnitsPerMM, height / kUnitsPerMM);
    geometry.leftMM = margin(options.leftMM);
    geometry.rightMM = margin(options.rightMM);
    geometry.topMM = margin(options.topMM);
    geometry.bottomMM = margin(options.bottomMM);
    const double left = geometry.leftMM * kUnitsPerMM, right = width - geometry.rightMM * kUnitsPerMM;
    const double top = geometry.topMM * kUnitsPerMM, bottom = height - geometry.bottomMM * kUnitsPerMM;
    // Every page, margins and all, is drawn scaled into a rectangle inset by the
    // margins taken as plain numbers of drawing units and moved by the printer
    // adjustments of PDF Options; authors tuned the adjustments against this.
    QRectF drawArea(QPointF(options.leftMM + options.pdfAdjustLeft, options.topMM + options.pdfAdjustTop),
                    QPointF(width - options.rightMM + options.pdfAdjustRight,
                            height - options.bottomMM + options.pdfAdjustBottom));
    if (drawArea.width() < 50 || drawArea.height() < 50) {
      MainLog().LogWarning(QStringLiteral("The printer adjustments leave no room on the page; they are not used"));
      drawArea = QRectF(0, 0, width, height);
    }
    QTransform pageTransform;
    pageTransform.translate(drawArea.left(), drawArea.top());
    pageTransform.scale(drawArea.width() / width, drawArea.height() / height);
    // Link areas are found in the page's own coordinates; the file needs them where they were drawn.
    const auto onPage = [&pageTransform](double x1, double y1, double x2, double y2) {
      const QRectF r = pageTransform.mapRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
      return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()), qRound(r.bottom())));
    };

    if (session) {
      session->ShowStatus(GetUIText(QStringLiteral("IDS_PAGINATING_WHOLE_DOC_MAY_TAKE_A_WHILE")));
      if (cancelled()) throw TPDFException("The compile was cancelled; no document was written.");
    }
    std::unique_ptr<TDocumentPager> bodyPager = pagers ? pagers() : nullptr;
    if (!bodyPager) throw TPDFException("The pages cannot be laid out.");
    TDocumentPager& pager = *bodyPager;
    const int bodyPages = body.View.RVData()->ItemCount() > 0 ? pager.Paginate(body.View, geometry) : 0;
    const auto paginate = [&](TDocumentSection section, const TDocumentPageGeometry& shape) {
      TSectionPages result;
      result.view = body.Section(section);
      if (!result.view) return result;
      result.pager = pagers();
      result.pages = result.pager->Paginate(*result.view, shape);
      return result;
    };
    TSectionPages cover = paginate(TDocumentSection::FrontCover, geometry);
    TSectionPages foreword = paginate(TDocumentSection::Foreword, geometry);
    TSectionPages appendix = paginate(TDocumentSection::Appendix, geometry);
    TSectionPages backCover = paginate(TDocumentSection::BackCover, geometry);
    // Header and footer lie in the bands between the page edge distances and the margins.
    const double headerMM = options.headerMM > 0 ? options.headerMM : 10;
    const double footerMM = options.footerMM > 0 ? options.footerMM : 10;
    TDocumentPageGeometry band = geometry;
    band.topMM = band.bottomMM = 0;
    TDocumentPageGeometry headerBand = band, footerBand = band;
    headerBand.pageMM.setHeight(std::max(8.0, geometry.topMM - headerMM));
    footerBand.pageMM.setHeight(std::max(8.0, geometry.bottomMM - footerMM));
    TSectionPages header = paginate(TDocumentSection::Header, headerBand);
    TSectionPages footer = paginate(TDocumentSection::Footer, footerBand);

    const std::vector<TListLine> contentsLines = options.includeToc ? ContentsLines(body, options) : std::vector<TListLine>();
    const auto contentsPages = ListPages(contentsLines, bottom - top);

    // The pages in their order.
    std::vector<TOutputPage> pages;
    const auto add = [&](TPart part, int count, bool decorated, bool blankAfter) {
      for (int i = 0; i < count; ++i) pages.push_back({part, i + (part == TPart::Contents || part == TPart::Index ? 0 : 1), decorated});
      if (blankAfter) pages.push_back({TPart::Blank, 0, decorated});
    };
    if (options.includeFrontPage) {
      if (cover.pages > 0) add(TPart::Cover, cover.pages, false, options.blankAfterFrontPage);
      else add(TPart::TitleCover, 1, false, options.blankAfterFrontPage);
    }
    if (options.includeForeword) add(TPart::Foreword, std::max(1, foreword.pages), true, options.blankAfterForeword);
    if (options.includeToc) add(TPart::Contents, int(contentsPages.size()), true, options.blankAfterToc);
    const int firstBody = int(pages.size());
    add(TPart::Body, bodyPages, true, false);

    // The output page of every entry: the body page whose items hold its title.
    std::vector<int> firstItem(size_t(bodyPages) + 1, 0);
    for (int b = 1; b <= bodyPages; ++b) firstItem[size_t(b)] = pager.FirstItemOnPage(b);
    // The first items of the pages rise page by page, so the last page starting
    // at or before the title is found by a search, not a walk of all pages per entry.
    std::vector<int> entryPage(body.Entries.size(), firstBody);
    for (size_t e = 0; e < body.Entries.size(); ++e) {
      const int item = body.Entries[e].bodyItem;
      const auto beyond = std::partition_point(firstItem.begin() + 1, firstItem.end(),
                                               [item](int first) { return first >= 0 && first <= item; });
      entryPage[e] = firstBody + std::max(1, int(beyond - firstItem.begin()) - 1) - 1;
    }
    const auto numberOf = [&](int pageIndex) { return pageIndex + 1; };

    if (options.includeAppendix) add(TPart::Appendix, std::max(1, appendix.pages), true, options.blankAfterAppendix);
    std::vector<TListLine> indexLines;
    std::vector<std::vector<const TListLine*>> indexPages;
    if (options.includeIndex) {
      indexLines = IndexLines(body, options, right - left,
                              [&](int entry) { return QString::number(numberOf(entryPage[size_t(entry)])); });
      indexPages = ListPages(indexLines, bottom - top);
      add(TPart::Index, int(indexPages.size()), true, false);
    }
    if (options.includeBackCover) {
      if (options.blankAfterIndex) pages.push_back({TPart::Blank, 0, true});
      add(TPart::BackCover, std::max(1, backCover.pages), false, false);
    }
    if (pages.empty()) throw TPDFException("The document has no pages: no page of the project is included.");

    const int total = int(pages.size());

    // Header, footer and page-number line of a numbered page.
    const double headerY = headerMM * kUnitsPerMM, footerY = height - footerMM * kUnitsPerMM;
    const auto decorate = [&](QPainter& p, int pageIndex) {
      p.save();
      if (header.pages > 0) {
        header.pager->DrawPage(1, p, QRectF(0, headerY, width, headerBand.pageMM.height() * kUnitsPerMM));
      } else if (!options.helpTitle.isEmpty()) {
        p.setPen(QColor(96, 96, 96));
        p.setFont(PixelFont(11));
        p.drawText(QRectF(left, headerY - 14, right - left, 16), Qt::AlignLeft | Qt::AlignBottom, options.helpTitle);
        p.drawLine(QPointF(left, headerY + 3), QPointF(right, headerY + 3));
      }
      if (footer.pages > 0) {
        const double bandHeight = footerBand.pageMM.height() * kUnitsPerMM;
        footer.pager->DrawPage(1, p, QRectF(0, footerY - bandHeight, width, bandHeight));
      }
      DrawPageNumberLine(p, options, numberOf(pageIndex), total, QRectF(left, top, right - left, bottom - top), headerY,
                         footerY, 96.0 / 72.0);
      p.restore();
    };
    // A page of contents or index lines from the top of the print area; with
    // "Use Links in PDF" a contents line and each page number of the index
    // open their page.
    const auto drawLines = [&](QPainter& p, const std::vector<const TListLine*>& lines) {
      double y = top;
      for (const TListLine* line : lines) {
        p.setFont(line->font);
        p.setPen(line->color);
        const QFontMetricsF metrics(line->font);
        const double baseline = y + (line->height - metrics.lineSpacing()) / 2 + metrics.ascent();
        const double lineTop = y, lineBottom = y + line->height;
        y += line->height;
        if (line->gap) continue;
        if (line->entry >= 0) {
          const int target = entryPage[size_t(line->entry)];
          DrawLeaderLine(p, left, right, baseline, line->text,
                         options.tocShowPageNumbers ? QString::number(numberOf(target)) : QString(),
                         options.tocTrailingCharacter);
          if (options.pdfLinks) {
            const QRect r = onPage(left, lineTop, right, lineBottom);
            doc.CurrentPage()->AddLinkToPage(r.left(), r.top(), r.right(), r.bottom(), target, 0)->Border = "[0 0 0]";
          }
          continue;
        }
        if (line->numbers.empty()) {
          const Qt::Alignment alignment = line->align == 1 ? Qt::AlignHCenter : line->align == 2 ? Qt::AlignRight : Qt::AlignLeft;
          p.drawText(QRectF(left, lineTop, right - left, line->height), alignment | Qt::AlignVCenter, line->text);
          continue;
        }
        // A keyword, two spaces, its page numbers separated by commas.
        double x = left;
        const bool numbersOnly = line->text.trimmed().isEmpty();
        const QString lead = numbersOnly ? line->text : line->text + QStringLiteral("  ");
        p.drawText(QPointF(x, baseline), lead);
        x += metrics.horizontalAdvance(lead);
        for (size_t n = 0; n < line->numbers.size(); ++n) {
          const int target = entryPage[size_t(line->numbers[n])];
          const QString number = QString::number(numberOf(target));
          const bool last = n + 1 == line->numbers.size();
          const QString separator = last && !line->continues ? QString() : QStringLiteral(", ");
          p.drawText(QPointF(x, baseline), number + separator);
          const double numberWidth = metrics.horizontalAdvance(number);
          if (options.pdfLinks) {
            const QRect r = onPage(x, lineTop, std::ceil(x + numberWidth), lineBottom);
            doc.CurrentPage()->AddLinkToPage(r.left(), r.top(), r.right(), r.bottom(), target, 0)->Border = "[0 0 0]";
          }
          x += metrics.horizontalAdvance(number + separator);
        }
      }
    };

    struct TLinkArea { QRect rect; TDocumentLink target; };
    std::vector<TLinkArea> linkAreas;
    const auto forgetHandler = qScopeGuard([&body] { body.Style.OnDrawStyleText = nullptr; });
    if (!body.Links.empty()) {
      body.Style.OnDrawStyleText = [&](rv::TRVStyle*, const QString&, QPainter*, int, int, int left, int top, int width,
                                       int height, rv::TRVTextDrawStates, bool&, rv::TCustomRVData* data, int itemNo) {
        const auto link = body.Links.find(data ? data->GetItem(itemNo) : nullptr);
        if (link != body.Links.end()) linkAreas.push_back({QRect(left, top, width, height), link->second});
      };
    }
    const auto drawSection = [&](QPainter& p, TSectionPages& section, int sub) {
      if (section.pager && sub <= section.pages) section.pager->DrawPage(sub, p, QRectF(0, 0, width, height));
    };

    // A cancel while the pages are drawn only puts the progress panel away:
    // the drawing goes on, and the compile stops at the first bookmark.
    bool panelHidden = false;
    for (int current = 0; current < total; ++current) {
      if (session) {
        session->ShowStatus(GetUIText(QStringLiteral("IDS_2_PAGINATING")) + QStringLiteral(" p") +
                            QString::number(current + 1));
        if (cancelled() && !panelHidden) {
          session->Finished();
          panelHidden = true;
        }
      }
      if (current > 0) {
        doc.NewPage();
        setUpPage();
      }
      const TOutputPage& page = pages[size_t(current)];
      linkAreas.clear();
      {
        QPainter p(doc.GetCanvas());
        p.setWorldTransform(pageTransform);
        switch (page.part) {
          case TPart::TitleCover:
            p.setFont(PixelFont(36, true));
            p.drawText(QRectF(left, height * 0.3, right - left, height * 0.2), Qt::AlignCenter | Qt::TextWordWrap,
                       options.helpTitle.isEmpty() ? doc.DocumentInfo.Title : options.helpTitle);
            break;
          case TPart::Cover: drawSection(p, cover, page.sub); break;
          case TPart::Foreword: drawSection(p, foreword, page.sub); break;
          case TPart::Appendix: drawSection(p, appendix, page.sub); break;
          case TPart::BackCover: drawSection(p, backCover, page.sub); break;
          case TPart::Blank: break;
          case TPart::Body: pager.DrawPage(page.sub, p, QRectF(0, 0, width, height)); break;
          case TPart::Contents: drawLines(p, contentsPages[size_t(page.sub)]); break;
          case TPart::Index: drawLines(p, indexPages[size_t(page.sub)]); break;
        }
        if (page.decorated) decorate(p, current);
      }
      // Links of a body page, found where the layout drew their text.
      for (const TLinkArea& area : linkAreas) {
        const QRect r = onPage(area.rect.left(), area.rect.top(), area.rect.right(), area.rect.bottom());
        if (area.target.entry >= 0) {
          doc.CurrentPage()->AddLinkToPage(r.left(), r.top(), r.right(), r.bottom(), entryPage[size_t(area.target.entry)], 0)
              ->Border = "[0 0 0]";
        } else {
          doc.CurrentPage()->AddUrlLink(r.left(), r.top(), r.right(), r.bottom(), area.target.url)->Border = "[0 0 0]";
        }
      }
    }

    // Bookmarks: the contents tree, each opening the page its title starts.
    if (options.pdfBookmarks) {
      // The contents page first, as a bookmark of its own.
      const auto contentsPage =
          std::find_if(pages.begin(), pages.end(), [](const TOutputPage& page) { return page.part == TPart::Contents; });
      if (contentsPage != pages.end()) {
        const QString& title = body.Contents.contentsBookmark;
        doc.Outlines().Add(nullptr, title.isEmpty() ? QStringLiteral("Contents") : title,
                           doc.CreateGoToPageAction(int(contentsPage - pages.begin()), 0));
      }
      // The bookmark of the entry last seen at each level; none where that
      // entry has no bookmark, whose children then stand at the top.
      std::vector<TPDFOutlineNode*> lastAt;
      for (size_t e = 0; e < body.Entries.size(); ++e) {
        const TDocumentEntry& entry = body.Entries[e];
        const QString title = e < body.Contents.bookmarkTitles.size() ? body.Contents.bookmarkTitles[e] : entry.title;
        if (session) {
          session->ShowStatus(GetUIText(QStringLiteral("IDS_2_ADDING_TOC_ENTRY")) + u' ' + entry.title);
          if (cancelled()) throw TPDFException("The compile was cancelled; no document was written.");
        }
        const size_t level = std::min(size_t(entry.level), lastAt.size());
        lastAt.resize(level);
        if (title.isEmpty()) {
          lastAt.push_back(nullptr);
          continue;
        }
        TPDFAction* action = doc.CreateGoToPageAction(entryPage[e], 0);
        TPDFOutlineNode* parent = level == 0 ? nullptr : lastAt[level - 1];
        TPDFOutlineNode* node = parent ? doc.Outlines().AddChild(parent, title, action)
                                       : doc.Outlines().Add(nullptr, title, action);
        node->SetExpanded(options.pdfExpandBookmarks);
        lastAt.push_back(node);
      }
    }
    doc.EndDoc();
    // Characters no installed font has leave a gap: name each page, and the
    // page of the contents whose text it shows.
    if (session) {
      for (const auto& [index, characters] : doc.MissingGlyphs()) {
        QString line = QStringLiteral("Page %1").arg(numberOf(index));
        if (size_t(index) < pages.size() && pages[size_t(index)].part == TPart::Body) {
          // The entries' pages rise with the entries: the last that starts on or before this page.
          const auto after = std::upper_bound(entryPage.begin(), entryPage.end(), index);
          if (after != entryPage.begin())
            line += QStringLiteral(" (") + body.Entries[size_t(after - entryPage.begin() - 1)].title + u')';
        }
        session->MissingGlyphWarnings << line + QStringLiteral(": ") + characters;
      }
    }
  } catch (const std::exception& e) {
    if (doc.Generating()) doc.Abort();
    result.message = QString::fromUtf8(e.what());
    if (!result.message.startsWith(QLatin1String("The compile was cancelled"))) {
      result.message = QStringLiteral("The PDF document %1 could not be written: %2")
                           .arg(QDir::toNativeSeparators(fileName), result.message);
    }
    return result;
  }
  result.ok = true;
  result.outputFile = fileName;
  return result;
}

}  // namespace zeruzi
