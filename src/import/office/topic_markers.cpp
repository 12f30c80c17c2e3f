// topic_markers.cpp
//
// The title is kept as the marker's own stored property "Title", so a marker
// the author cuts and pastes (a copy made through the stored properties)
// keeps it; the caption and the width are rebuilt from it.
#include "import/office/topic_markers.h"

#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/platform_log.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

namespace zeruzi {

namespace {

constexpr int kMarkerHeight = 25;
// The log message in FindTopicTitle spells out the 30, so a new limit has to be written there too.
constexpr int kParagraphLimit = 30;
// How many items past the opening one the title search of a page may look at.
constexpr int kPageSearchItems = 1000;

// SetTitle measures the caption with this font and Paint draws with it. Both must use the same
// one, or the caption no longer fits the marker's width.
QFont MarkerFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(12);
  font.setBold(true);
  return font;
}

// A style number outside the list, or a document without a style object, counts as not bold.
bool IsBoldText(const rv::TCustomRVData& data, int itemNo) {
  const rv::TRVStyle* style = data.GetRVStyle();
  const int styleNo = data.GetItemStyle(itemNo);
  return style && styleNo >= 0 && styleNo < style->TextStyles.size() &&
         (style->TextStyles[styleNo].Style & rv::fsBold) != 0;
}

// "Heading 1", "heading 2", … as the converter names the heading styles.
bool IsHeadingParagraph(const rv::TCustomRVData& data, int itemNo) {
  // Only the item that starts the paragraph counts, so a heading made of several text items gets
  // one marker and not one for each item.
  if (!data.IsParaStart(itemNo)) return false;
  const rv::TRVStyle* style = data.GetRVStyle();
  const int paraNo = data.GetItem(itemNo)->ParaNo;
  if (!style || paraNo < 0 || paraNo >= style->ParaStyles.size()) return false;
  // The blank may be missing and exactly one digit must follow: "Heading 2" and "heading2" match,
  // "Heading 10" and "Heading 1 Char" do not.
  static const QRegularExpression heading(QStringLiteral("^heading\\s*\\d$"), QRegularExpression::CaseInsensitiveOption);
  return heading.match(style->ParaStyles[paraNo].StyleName.trimmed()).hasMatch();
}

}  // namespace

// The wizard passes the editor's current item number, so a number outside the document is answered
// with an empty text. Items that are not text, such as a marker at the head of the paragraph, add
// nothing.
QString ParagraphTextAt(const rv::TCustomRVData& data, int itemNo) {
  if (itemNo < 0 || itemNo >= data.ItemCount()) return {};
  int first = itemNo;
  while (first > 0 && !data.IsParaStart(first)) --first;
  QString text;
  for (int i = first; i < data.ItemCount() && (i == first || !data.IsParaStart(i)); ++i)
    if (data.GetItem(i)->IsText()) text += data.GetItemText(i);
  return text.simplified();
}

TTopicMarker::TTopicMarker() {
  Color = rv::TColor(0x00FFFF);  // yellow, as Windows colours are stored (BGR)
  Height = kMarkerHeight;
  Hint = QStringLiteral("TAG");
  Cursor = Qt::PointingHandCursor;
}

// The caption is set first because the width is measured from it: the title Intro with "BEGIN
// TOPIC" gives <BEGIN TOPIC> "Intro". Only the control changes here; for a marker already in a
// document the caller must also call ResizeControl.
void TTopicMarker::SetTitle(const QString& title, const QString& beginText) {
  title_ = title;
  Caption = u'<' + beginText + QStringLiteral("> \"") + title + u'"';
  Width = QFontMetrics(MarkerFont()).horizontalAdvance(Caption) + 6 + 8;
  Height = kMarkerHeight;
}

// ReadProperty finds the title by this name and the string type, so the two methods must be
// changed together.
void TTopicMarker::WriteProperties(rv::TStoredProperties& out) const {
  WriteBaseProperties(out);
  out.push_back({QStringLiteral("Title"), rv::TStoredValue::FromString(title_)});
  out.insert(out.end(), Extra.begin(), Extra.end());
}

// A "Title" of another type than string is passed on to the base class like any other property.
void TTopicMarker::ReadProperty(const QString& name, const rv::TStoredValue& value) {
  if (name == QLatin1String("Title") && value.Type == rv::TStoredType::String) title_ = value.String;
  else TRVControl::ReadProperty(name, value);
}

void TTopicMarker::Paint(QPainter& p, const QRect& r) const {
  // Saving and restoring the painter keeps the pen and font set here from reaching what is drawn
  // next.
  p.save();
  p.fillRect(r, QColor(255, 255, 0));
  // Inner bevel raised, outer lowered.
  p.setPen(QColor(128, 128, 128));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(Qt::white);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.setPen(Qt::white);
  // The inner frame lies one pixel further in and has the two colours swapped, which gives the
  // raised look inside the lowered edge.
  p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
  p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
  p.setPen(QColor(128, 128, 128));
  p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
  p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
  p.setPen(Qt::black);
  p.setFont(MarkerFont());
  p.drawText(r, Qt::AlignCenter, Caption);
  p.restore();
}

std::unique_ptr<TTopicMarker> MakeTopicMarker(const QString& title, const QString& beginText) {
  auto marker = std::make_unique<TTopicMarker>();
  marker->SetTitle(title, beginText);
  return marker;
}

// A missing item, another kind of item and a control of another class all end as null through the
// casts. The document keeps owning the marker, so the pointer lasts only as long as its item.
TTopicMarker* TopicMarkerAt(const rv::TCustomRVData& data, int itemNo) {
  const auto* item = dynamic_cast<const rv::TRVControlItemInfo*>(data.GetItem(itemNo));
  return item ? dynamic_cast<TTopicMarker*>(item->Control.get()) : nullptr;
}

QString FindTopicTitle(const rv::TCustomRVData& data, int start, int last) {
  QString candidate;
  int paragraphs = 1;
  // last may lie past the end, which lets FindPageBreaks pass i + 1000 without looking at the item
  // count.
  for (int i = std::max(0, start); i <= last && i < data.ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (!item->IsText()) {
      PlatformLogMessage(QStringLiteral("Title search stopped at item %1, which is not text").arg(i));
      break;
    }
    const QString text = data.GetItemText(i).trimmed();
    if (IsBoldText(data, i) && !text.isEmpty()) return text;
    // Each text item replaces the candidate, a blank one too. Text followed by a blank last item
    // therefore gives "Unknown Title".
    candidate = text;
    // The count begins at 1 and an opening item that starts a paragraph already makes it 2. At the
    // 30th paragraph start it reaches 31 and the search ends, but only after that item had its
    // bold test.
    if (item->IsParaStart() && ++paragraphs > kParagraphLimit) {
      PlatformLogMessage(QStringLiteral("Exceeded 30 paragraphs looking for a bold heading"));
      break;
    }
  }
  return candidate.isEmpty() ? QStringLiteral("Unknown Title") : candidate;
}

namespace {

// Puts a marker before item itemNo: the marker takes the paragraph start and
// the page break; the item goes on in the marker's line unless it must start
// a paragraph of its own.
void InsertMarker(rv::TCustomRVData& data, int itemNo, const QString& title, const QString& beginText) {
  rv::TCustomRVItemInfo* next = data.GetItem(itemNo);
  auto item = std::make_unique<rv::TRVControlItemInfo>(MakeTopicMarker(title, beginText));
  item->Name = QStringLiteral("TAG");
  item->VAlign = rv::rvvaBaseline;
  if (next) {
    // The marker copies the paragraph fields before the item behind it is changed below. The page
    // break is cleared on that item, or the page would break a second time after the marker.
    item->ParaNo = next->ParaNo;
    item->SameAsPrev = next->SameAsPrev;
    item->BR = next->BR;
    item->PageBreakBefore = next->PageBreakBefore;
    next->PageBreakBefore = false;
    if (!next->OwnParagraph()) {
      next->SameAsPrev = true;
      next->BR = false;
    }
  }
  // The item that stood at itemNo is now at itemNo + 1, and callers walking by index must allow
  // for it.
  data.InsertItem(itemNo, std::move(item));
}

}  // namespace

int FindPageBreaks(rv::TCustomRVData& data, const QString& beginText) {
  PlatformLogMessage(QStringLiteral("FindPageBreaks"));
  if (data.ItemCount() <= 1) return 0;
  InsertMarker(data, 0, FindTopicTitle(data, 0, data.ItemCount() - 1), beginText);
  int added = 1;
  // Item 0 is the new marker and item 1 the former first item, so a page break on that one brings
  // no second marker. The count is read again on each turn because the insertions make the
  // document longer.
  for (int i = 2; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    // An item right behind a marker already has its page start, so a heading there gets no second
    // marker.
    if (TopicMarkerAt(data, i) || TopicMarkerAt(data, i - 1)) continue;
    const bool heading = IsHeadingParagraph(data, i);
    if (!item->PageBreakBefore && !heading) continue;
    // The item that opens the page is the first looked at: a chapter's bold
    // heading usually is that item.
    const QString headingText = heading ? ParagraphTextAt(data, i) : QString();
    // A heading paragraph without text, for instance one holding only a picture, gets its title
    // from the search instead.
    const QString title = headingText.isEmpty() ? FindTopicTitle(data, i, i + kPageSearchItems) : headingText;
    InsertMarker(data, i, title, beginText);
    ++added;
    // A marker put in at 5 moves the opening item to 6. This step and the loop's own go on at 7.
    ++i;  // past the item that was moved behind the marker
  }
  data.NormalizeItems(false);
  PlatformLogMessage(QStringLiteral("iAdded %1").arg(added));
  // At least 1 at this point, so LoadDocument can take a 0 to mean that nothing usable was read.
  return added;
}

// A marker is ignored only by its title, which must equal ignoreText exactly. The author brings
// the topic back by giving it another title.
QList<TTopicMarkerPlace> CollectTopicMarkers(const rv::TCustomRVData& data, const QString& ignoreText) {
  QList<TTopicMarkerPlace> places;
  for (int i = 0; i < data.ItemCount(); ++i)
    if (const TTopicMarker* marker = TopicMarkerAt(data, i))
      if (marker->Title() != ignoreText) places << TTopicMarkerPlace{i, marker->Title()};
  return places;
}

void RegisterTopicMarkerClass() {
  if (rv::IsStoredClassRegistered(QStringLiteral("TTopicMarker"))) return;
  // The copy starts as an empty marker and gets its title through ReadProperty.
  rv::RegisterStoredClass(QStringLiteral("TTopicMarker"), [](const rv::TStoredProperties& props) {
    auto control = std::make_unique<TTopicMarker>();
    rv::ApplyStoredProperties(*control, props);
    return control;
  });
}

}  // namespace zeruzi
