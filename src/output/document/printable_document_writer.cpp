// printable_document_writer.cpp
//
// The printout: one flowing rich-text document of the project (cover,
// foreword, contents, the pages, appendix, keyword index, back cover), kept
// as a document file for the print preview to show and print later. The
// contents and index lines carry page numbers: the document is laid out in
// pages once with every line in place and a number of the right kind, then
// each number is set to the page its title starts on. The file is written
// whole to a temporary file and committed, so a failure leaves no half file.
#include "output/document/document_body.h"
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

int ParaStyle(rv::TRVStyle& style, rv::TRVAlignment alignment, int leaderTabAt) {
  rv::TParaInfo para = style.ParaStyles.value(0);
  para.Alignment = alignment;
  para.Tabs.clear();
  if (leaderTabAt > 0) {
    rv::TRVTabInfo tab;
    tab.Position = leaderTabAt;
    tab.Align = rv::rvtaRight;
    tab.Leader = QStringLiteral(".");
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
  const int bigTitle = TextStyle(style, 28, true), pageTitle = TextStyle(style, 18, true);
  const int lineText = TextStyle(style, 11, false), lineBold = TextStyle(style, 11, true);
  const int centred = ParaStyle(style, rv::rvaCenter, 0), leaderLine = ParaStyle(style, rv::rvaLeft, printWidth);
  // The page-number items of the contents and index lines, with what they stand for.
  std::vector<std::pair<rv::TCustomRVItemInfo*, std::vector<size_t>>> numbers;
  const auto numberedLine = [&](int index, const QString& text, int styleNo, std::vector<size_t> entries) {
    data.InsertItem(index, Text(text, styleNo, leaderLine, false));
    auto tab = std::make_unique<rv::TRVTabItemInfo>(styleNo);
    tab->ParaNo = leaderLine;
    tab->SameAsPrev = true;
    data.InsertItem(index + 1, std::move(tab));
    data.InsertItem(index + 2, Text(QStringLiteral("000"), styleNo, leaderLine, true));
    numbers.push_back({data.GetItem(index + 2), std::move(entries)});
    return index + 3;
  };

  // A cover of the help title when no cover document was written.
  if (options.includeFrontPage && !body.Section(TDocumentSection::FrontCover)) {
    data.InsertItem(0, Text(options.helpTitle, bigTitle, centred, false));
    if (data.ItemCount() > 1) data.GetItem(1)->PageBreakBefore = true;
    ++at;
  }
  if (options.includeToc) {
    const QString title = options.tocTitle.isEmpty() ? QStringLiteral("Contents") : options.tocTitle;
    data.InsertItem(at, Text(title, pageTitle, 0, false));
    data.GetItem(at)->PageBreakBefore = at > 0;
    ++at;
    for (size_t e = 0; e < body.Entries.size(); ++e) {
      const TDocumentEntry& entry = body.Entries[e];
      at = numberedLine(at, QString(entry.level * 4, u' ') + entry.number + QStringLiteral("  ") + entry.title,
                        entry.level == 0 ? lineBold : lineText, {e});
    }
    if (at < data.ItemCount()) data.GetItem(at)->PageBreakBefore = true;
  }
  if (options.includeIndex && !body.Keywords.empty()) {
    int index = data.ItemCount();
    if (joined.backMarked) {
      for (int i = 0; i < data.ItemCount(); ++i) {
        const auto& checkpoint = data.GetItem(i)->Checkpoint;
        if (checkpoint && checkpoint->Name == kDocumentBackMark) index = i;
      }
    }
    const QString title = options.indexTitle.isEmpty() ? QStringLiteral("Index") : options.indexTitle;
    data.InsertItem(index, Text(title, pageTitle, 0, false));
    data.GetItem(index)->PageBreakBefore = true;
    ++index;
    for (const TDocumentKeyword& keyword : body.Keywords) {
      std::vector<size_t> entries(keyword.entries.begin(), keyword.entries.end());
      index = numberedLine(index, keyword.keyword, lineText, entries);
    }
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
