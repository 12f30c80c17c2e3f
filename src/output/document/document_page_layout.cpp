// document_page_layout.cpp
#include "output/document/document_page_layout.h"

#include "output/document/document_options.h"
#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvitem.h"

#include <QBuffer>

#include <memory>

namespace zeruzi {

// The three page-break choices are copied here, so a later change to options has no effect on this
// object.
TDocumentPageBreaks::TDocumentPageBreaks(const TDocumentOptions& options)
    : FHeadings(options.headingsNewPage),
      FTopics(options.topicsNewPage),
      FFirstTopicAfterHeading(options.firstTopicNewPage) {}

// The answer depends on the page before it, so one object must see the pages of a body once each
// and in order. With headings and topics set to break and the first-topic option off, the run
// heading, topic, topic after an earlier page gives true, false, true.
bool TDocumentPageBreaks::StartsNewSheet(bool heading, bool first, bool keepOnSheet) {
  if (heading) {
    // Remembered whether or not the heading broke: its first topic follows it.
    FLastWasHeading = true;
    return !first && FHeadings && !keepOnSheet;
  }
  if (first || !FTopics) return false;
  // Forgetting the heading first lets its first topic break like other topics.
  if (FFirstTopicAfterHeading) FLastWasHeading = false;
  const bool breaks = !FLastWasHeading && !keepOnSheet;
  // Cleared even when keepOnSheet held this topic back, so the next topic no longer counts as the
  // first one after the heading.
  FLastWasHeading = false;
  return breaks;
}

int AlignedParagraph(rv::TRVStyle& style, int alignment) {
  const rv::TRVAlignment wanted = alignment == 1 ? rv::rvaCenter : alignment == 2 ? rv::rvaRight : rv::rvaLeft;
  rv::TParaInfo plain;
  plain.Alignment = wanted;
  for (int i = 0; i < int(style.ParaStyles.size()); ++i) {
    // Name and Standard flag are levelled before comparing, so a style matches on its formatting
    // alone, whatever it is called.
    rv::TParaInfo candidate = style.ParaStyles[i];
    candidate.StyleName = plain.StyleName;
    candidate.Standard = plain.Standard;
    if (candidate == plain) return i;
  }
  plain.StyleName = wanted == rv::rvaCenter ? QStringLiteral("Centered")
                    : wanted == rv::rvaRight ? QStringLiteral("Right")
                                             : QStringLiteral("Left");
  return style.AddParaStyle(plain);
}

namespace {

int TitleTextStyle(rv::TRVStyle& style, const TDocumentTitleStyle& title, const QString& name) {
  rv::TFontInfo font;
  font.StyleName = name;
  font.Standard = false;
  font.FontName = title.font;
  font.Size = title.size;
  // Keeps the low 24 bits, the colour itself: 0x020000FF becomes 0x0000FF.
  font.Color = rv::TColor(title.color) & 0xFFFFFF;
  font.Style = quint8((title.bold ? rv::fsBold : 0) | (title.italic ? rv::fsItalic : 0) |
                      (title.underline ? rv::fsUnderline : 0));
  font.Unicode = true;
  return style.AddTextStyle(font);
}

void AddEmptyLines(rv::TCustomRVData& data, int count) {
  for (int i = 0; i < count; ++i) data.AddNL(QString(), 0, 0);
}

void AddLine(rv::TCustomRVData& data) { data.AddBreak(1, rv::rvbsLine, rv::clNone); }

}  // namespace

TDocumentTitleStyles AddDocumentTitleStyles(rv::TRVStyle& style, const TDocumentOptions& options) {
  TDocumentTitleStyles styles;
  styles.headingText = TitleTextStyle(style, options.headingTitle, QStringLiteral("Heading Title"));
  styles.topicText = TitleTextStyle(style, options.topicTitle, QStringLiteral("Topic Title"));
  // Looked up one after the other in the same set, so a topic title aligned like the heading can
  // reuse the paragraph style just added for it.
  styles.headingPara = AlignedParagraph(style, options.headingTitle.alignment);
  styles.topicPara = AlignedParagraph(style, options.topicTitle.alignment);
  return styles;
}

void AddDocumentTitleLine(rv::TCustomRVData& data, int textStyle, int paraStyle, const QString& text,
                          const TDocumentTitleStyle& title) {
  data.AddNL(text, textStyle, paraStyle);
  AddDocumentTitleEnd(data, title);
}

void AddDocumentTitleEnd(rv::TCustomRVData& data, const TDocumentTitleStyle& title) {
  if (title.addLine) AddLine(data);
  AddEmptyLines(data, title.linesAfter);
}

void AddAfterHelpText(rv::TCustomRVData& data, rv::TRVStyle& style, const TDocumentOptions& options) {
  const int alignment = options.textAfterAlignment;
  // An alignment outside 0 to 2 drops the text here rather than falling back to left; the line and
  // the empty lines below are still added.
  if (!options.textAfterHelpText.isEmpty() && alignment >= 0 && alignment <= 2) {
    AddEmptyLines(data, 1);
    data.AddNL(options.textAfterHelpText, 0, AlignedParagraph(style, alignment));
  }
  if (options.lineAfterHelpText) AddLine(data);
  AddEmptyLines(data, options.blankLinesAfterHelpText);
}

// Copies the region through an in-memory RVF stream. The recolouring is done in the region's own
// styles, so the caller's region stays changed. False also comes back when saving or inserting
// fails.
bool AddNonscrollRegion(rv::TCustomRichView& into, rv::TRichViewEdit& region, int color) {
  const bool blank = region.RVData()->ForEachItem([](rv::TCustomRVData* data, int item) {
    // An item that is not text, such as a picture, makes the region worth printing.
    return data->GetItem(item)->IsText() && data->GetItemText(item).trimmed().isEmpty();
  });
  if (blank) return false;
  // A region's white text usually stands on a coloured band the paper does not have.
  for (rv::TFontInfo& font : region.Style()->TextStyles) {
    if (font.Color == rv::clWhite) font.Color = rv::TColor(color) & 0xFFFFFF;
  }
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!region.SaveRVFToStream(buffer)) return false;
  // Saving leaves the position at the end of the buffer; reading must start at the beginning.
  buffer.seek(0);
  return into.InsertRVFFromStream(buffer, into.RVData()->ItemCount());
}

int MarkDocumentPageStart(rv::TCustomRVData& data, int item, const QString& checkpoint, bool newSheet) {
  if (item >= data.ItemCount()) {
    data.AddNL(QString(), 0, 0);
    item = data.ItemCount() - 1;
  } else if (data.GetItem(item)->Checkpoint) {
    // The new paragraph takes this index and the author's item moves up: with a checkpoint on item
    // 5, the mark goes on 5 and the author's item becomes 6. Indexes a caller holds from here on
    // shift by one.
    data.InsertItem(item, std::make_unique<rv::TRVTextItemInfo>(QString(), 0));
  }
  rv::TCustomRVItemInfo* first = data.GetItem(item);
  first->Checkpoint = rv::TRVCPInfo{checkpoint, QString(), true};
  // Only ever set, so a break already on the item survives when newSheet is false.
  if (newSheet) first->PageBreakBefore = true;
  return item;
}

}  // namespace zeruzi
