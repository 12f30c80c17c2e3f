// printable_document_writer.cpp
//
// The printout: one flowing rich-text document of the project (cover,
// foreword, contents, the pages, appendix, keyword index, back cover), kept
// as a document file for the print preview to show and print later. The
// contents and index are set in the fonts, colours and alignments of
// Documentation Options, and their lines carry page numbers: the document is
// laid out in pages once with every line in place and a number of the right
// kind, then each number is set to the page its title starts on. The file is written
// whole to a temporary file and committed, so a failure leaves no half file.
#include "output/document/document_body.h"
#include "output/document/document_contents.h"
#include "output/document/document_options.h"
#include "output/document/document_output.h"
#include "platform/richview/rvitem.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <unordered_map>

namespace zeruzi {

namespace {

// A text style or paragraph style of its own, copied from style 0 and changed.
int TextStyle(rv::TRVStyle& style, int size, bool bold) {
  rv::TFontInfo font = style.TextStyles.value(0);
  font.Size = size;
  font.Style = bold ? quint8(font.Style | rv::fsBold) : quint8(font.Style & ~rv::fsBold);
  font.Standard = false;
  style.TextStyles.append(font);
  return int(style.TextStyles.size()) - 1;
}

// A text style of its own in the font Documentation Options sets up.
int TextStyle(rv::TRVStyle& style, const TDocumentTextStyle& look) {
  rv::TFontInfo font = style.TextStyles.value(0);
  font.FontName = look.font.isEmpty() ? QStringLiteral("Arial") : look.font;
  font.Size = std::max(1, look.size);
  font.Color = look.color;
  font.BackColor = rv::clNone;
  font.Style = quint8((look.bold ? rv::fsBold : 0) | (look.italic ? rv::fsItalic : 0) | (look.underline ? rv::fsUnderline : 0));
  font.Jump = false;
  font.Unicode = true;
  font.Standard = false;
  style.TextStyles.append(font);
  return int(style.TextStyles.size()) - 1;
}

rv::TRVAlignment AlignmentOf(int align) { return align == 1 ? rv::rvaCenter : align == 2 ? rv::rvaRight : rv::rvaLeft; }

int ParaStyle(rv::TRVStyle& style, rv::TRVAlignment alignment, int leaderTabAt, const QString& leader = QString()) {
  rv::TParaInfo para = style.ParaStyles.value(0);
  para.Alignment = alignment;
  para.Tabs.clear();
  if (leaderTabAt > 0) {
    rv::TRVTabInfo tab;
    tab.Position = leaderTabAt;
    tab.Align = rv::rvtaRight;
    tab.Leader = leader;
    para.Tabs.append(tab);
  }
  style.ParaStyles.append(para);
  return int(style.ParaStyles.size()) - 1;
}

std::unique_ptr<rv::TCustomRVItemInfo> Text(const QString& text, int styleNo, int paraNo, bool continues) {
  auto item = std::make_unique<rv::TRVTextItemInfo>(text, styleNo);
  item->ParaNo = paraNo;
  item->SameAsPrev = continues;
  return item;
}

}  // namespace

TCompileResult WritePrintableDocument(TDocumentBody& body, const TDocumentOptions& options,
                                      const TDocumentPagerFactory& pagers, const QString& fileName) {
  TCompileResult result;
  std::unique_ptr<TDocumentPager> pager = pagers ? pagers() : nullptr;
  if (!pager) {
    result.message = QStringLiteral("The printable document cannot be laid out in pages.");
    return result;
  }
  const QSizeF paper = PaperSizeMM(options.paperSize);
  const QSizeF page = options.landscape ? paper.transposed() : paper;
  TDocumentPageGeometry geometry;
  geometry.pageMM = page;
  geometry.leftMM = MarginOrDefaultMM(options.leftMM);
  geometry.rightMM = MarginOrDefaultMM(options.rightMM);
  geometry.topMM = MarginOrDefaultMM(options.topMM);
  geometry.bottomMM = MarginOrDefaultMM(options.bottomMM);
  rv::TRVDocParameters parameters;
  parameters.Units = rv::rvuMillimeters;
  parameters.PageWidth = page.width();
  parameters.PageHeight = page.height();
  parameters.LeftMargin = geometry.leftMM;
  parameters.RightMargin = geometry.rightMM;
  parameters.TopMargin = geometry.topMM;
  parameters.BottomMargin = geometry.bottomMM;
  parameters.HeaderY = options.headerMM > 0 ? options.headerMM : 10;
  parameters.FooterY = options.footerMM > 0 ? options.footerMM : 10;
  parameters.Orientation = options.landscape ? 1 : 0;
  body.View.DocParameters = parameters;

  rv::TCustomRVData& data = *body.View.RVData();
  std::vector<const rv::TCustomRVItemInfo*> titles;
  for (const TDocumentEntry& entry : body.Entries) titles.push_back(data.GetItem(entry.bodyItem));
  const TJoinedSections joined = JoinDocumentSections(body, options);
  int at = joined.frontItems;

  rv::TRVStyle& style = body.Style;
  const int printWidth = std::max(50, int((page.width() - geometry.leftMM - geometry.rightMM) * 96 / 25.4) - 4);
  const int bigTitle = TextStyle(style, 28, true);
  // The number's tab a little inside the right edge: at the edge itself the layout puts the number on a line of its own.
  const int leaderLine = ParaStyle(style, rv::rvaLeft, printWidth - 12, options.tocTrailingCharacter);
  const int plainLine = ParaStyle(style, rv::rvaLeft, 0);
  // The page-number items of the contents and index lines, with what they stand for.
  std::vector<std::pair<rv::TCustomRVItemInfo*, std::vector<size_t>>> numbers;
  const auto numberItem = [&](int index, int styleNo, int paraNo, std::vector<size_t> entries) {
    data.InsertItem(index, Text(QStringLiteral("000"), styleNo, paraNo, true));
    numbers.push_back({data.GetItem(index), std::move(entries)});
    return index + 1;
  };
  // A contents line: its text and, on a right tab led by the trailing character, its page number.
  const auto contentsLine = [&](int index, const QString& text, int styleNo, size_t entry) {
    if (!options.tocShowPageNumbers) {
      data.InsertItem(index, Text(text, styleNo, plainLine, false));
      return index + 1;
    }
    data.InsertItem(index, Text(text, styleNo, leaderLine, false));
    auto tab = std::make_unique<rv::TRVTabItemInfo>(styleNo);
    tab->ParaNo = leaderLine;
    tab->SameAsPrev = true;
    data.InsertItem(index + 1, std::move(tab));
    return numberItem(index + 2, styleNo, leaderLine, {entry});
  };

  // A cover of the help title when no cover document was written.
  if (options.includeFrontPage && !body.Section(TDocumentSection::FrontCover)) {
    // The title stands where the PDF puts it: centred across the page, its
    // middle two fifths down the sheet. The space above it is the title
    // paragraph's own, after an empty line: the layout drops the space above
    // a document's first paragraph.
    const int coverPara = ParaStyle(style, rv::rvaCenter, 0);
    const int emptyLine = ParaStyle(style, rv::rvaLeft, 0);
    const double titleHalfMM = 28 / 72.0 * 25.4 * 0.6, emptyLineMM = 6;
    style.ParaStyles[coverPara].SpaceBefore =
        std::max(0, int((page.height() * 0.4 - geometry.topMM - titleHalfMM - emptyLineMM) * 96 / 25.4));
    data.InsertItem(0, Text(QString(), 0, emptyLine, false));
    data.InsertItem(1, Text(options.helpTitle, bigTitle, coverPara, false));
    if (data.ItemCount() > 2) data.GetItem(2)->PageBreakBefore = true;
    at += 2;
  }
  if (options.includeToc) {
    const int start = at;
    if (!options.tocTitle.trimmed().isEmpty()) {
      const int titlePara = ParaStyle(style, AlignmentOf(options.tocTitleAlign), 0);
      data.InsertItem(at++, Text(options.tocTitle, TextStyle(style, options.tocTitleStyle), titlePara, false));
      data.InsertItem(at++, Text(QString(), TextStyle(style, options.tocTopicStyle), plainLine, false));
    }
    const int headingStyle = TextStyle(style, options.tocHeadingStyle), topicStyle = TextStyle(style, options.tocTopicStyle);
    for (const TDocumentContentsLine& line : body.Contents.lines) {
      at = contentsLine(at, line.text, line.heading ? headingStyle : topicStyle, size_t(line.entry));
    }
    if (at > start) data.GetItem(start)->PageBreakBefore = start > 0;
    if (at < data.ItemCount()) data.GetItem(at)->PageBreakBefore = true;
  }
  if (options.includeIndex && !body.Contents.index.empty()) {
    int index = data.ItemCount();
    if (joined.backMarked) {
      for (int i = 0; i < data.ItemCount(); ++i) {
        const auto& checkpoint = data.GetItem(i)->Checkpoint;
        if (checkpoint && checkpoint->Name == kDocumentBackMark) index = i;
      }
    }
    const int start = index;
    const int entryStyle = TextStyle(style, options.indexEntryStyle);
    if (!body.Contents.indexTitle.trimmed().isEmpty()) {
      const int titlePara = ParaStyle(style, AlignmentOf(options.indexTitleAlign), 0);
      data.InsertItem(index++, Text(body.Contents.indexTitle, TextStyle(style, options.indexTitleStyle), titlePara, false));
      data.InsertItem(index++, Text(QString(), entryStyle, plainLine, false));
    }
    const int letterStyle = TextStyle(style, options.indexLetterStyle);
    for (const TDocumentIndexLine& line : body.Contents.index) {
      switch (line.kind) {
        case TDocumentIndexLineKind::Gap: data.InsertItem(index++, Text(QString(), entryStyle, plainLine, false)); break;
        case TDocumentIndexLineKind::LetterHeading:
          data.InsertItem(index++, Text(line.text, letterStyle, plainLine, false));
          break;
        case TDocumentIndexLineKind::Keyword:
          if (line.entries.empty()) {
            data.InsertItem(index++, Text(line.text, entryStyle, plainLine, false));
            break;
          }
          // The keyword, two spaces and its page numbers.
          data.InsertItem(index++, Text(line.text + QStringLiteral("  "), entryStyle, plainLine, false));
          index = numberItem(index, entryStyle, plainLine, std::vector<size_t>(line.entries.begin(), line.entries.end()));
          break;
      }
    }
    if (index > start) data.GetItem(start)->PageBreakBefore = true;
  }
  data.NormalizeItems(true);
  body.View.Format();

  // Page numbers: where each title starts once every line is in place.
  if (!numbers.empty()) {
    const int pageCount = pager->Paginate(body.View, geometry);
    std::vector<int> firstItem;
    for (int p = 1; p <= pageCount; ++p) firstItem.push_back(pager->FirstItemOnPage(p));
    std::unordered_map<const rv::TCustomRVItemInfo*, int> indexOf;
    for (int i = 0; i < data.ItemCount(); ++i) indexOf[data.GetItem(i)] = i;
    const auto pageOf = [&](size_t entry) {
      const auto found = indexOf.find(titles[entry]);
      if (found == indexOf.end()) return 0;
      int pageNo = 1;
      for (size_t p = 0; p < firstItem.size(); ++p) {
        if (firstItem[p] >= 0 && firstItem[p] <= found->second) pageNo = int(p) + 1;
      }
      return pageNo;
    };
    for (auto& [item, entries] : numbers) {
      QStringList pages;
      for (size_t e : entries) pages << QString::number(pageOf(e));
      pages.removeDuplicates();
      static_cast<rv::TRVTextItemInfo*>(item)->Text = pages.join(QStringLiteral(", "));
    }
    body.View.Format();
  }

  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || !body.View.SaveRVFToStream(file) || !file.commit()) {
    result.message = QStringLiteral("The printable document %1 could not be written: %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString());
    return result;
  }
  result.ok = true;
  result.outputFile = fileName;
  return result;
}

}  // namespace zeruzi
