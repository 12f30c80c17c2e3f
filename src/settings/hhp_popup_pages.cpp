// hhp_popup_pages.cpp
//
// The examples are drawn rather than loaded from pictures, so they follow
// the UI language's sample text and need no files beside the program.
#include "settings/hhp_popup_pages.h"

#include "app/ui_texts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

// Builds the stacked pages that explain the popup styles, each with a caption, a painted example
// and lists of advantages and disadvantages. BuildPopupStylePages creates the examples and passes
// them to DescriptionPage, which lays out a page around each. TPopupExample paints one of three
// fixed looks, while TFlyoverPreview paints from its own fields and is handed back to the caller
// so that they can be changed later. Both work in fixed pixel sizes shared through the constants
// below.
QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// kBoxTop leaves 30 pixels above the flyover box for the arrow. A taller box or longer sample text
// needs these values and the size hints to be looked at together.
constexpr int kBoxTop = 30, kBoxHeight = 64, kBoxWidth = 240, kArrowLeft = 24;

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// Takes over the example widget, which may arrive without a parent: the page becomes its owner.
// The text keys also serve as object names of the bullet labels, so a key used on two pages gives
// two labels with the same name.
QWidget* DescriptionPage(const char* name, const char* exampleKey, QWidget* example,
                         std::initializer_list<const char*> advantages, std::initializer_list<const char*> drawbacks,
                         QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(page);
  auto* caption = new QLabel(Text(exampleKey), page);
  caption->setWordWrap(true);
  layout->addWidget(caption);
  example->setParent(page);
  layout->addWidget(example);
  auto list = [&](const char* headingKey, std::initializer_list<const char*> keys) {
    layout->addWidget(Heading(Text(headingKey), page));
    for (const char* key : keys) {
      auto* line = new QLabel(QStringLiteral("• ") + Text(key), page);
      line->setObjectName(QString::fromLatin1(key));
      line->setWordWrap(true);
      layout->addWidget(line);
    }
  };
  list("IDS_ADVANTAGES", advantages);
  list("IDS_DISADVANTAGES", drawbacks);
  // The stretch takes up spare height, so the content stays at the top when a page is taller than
  // it needs.
  layout->addStretch(1);
  return page;
}

void DrawSample(QPainter& p, const QRect& box, bool formatted) {
  p.setPen(Qt::black);
  QFont font = p.font();
  // The margins leave 224 by 52 pixels of a 240 by 64 box for the text.
  const QRect inner = box.adjusted(8, 6, -8, -6);
  if (formatted) {
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, Text("IDS_GERMAN_SHEPARD"));
    p.setFont(font);
    // The plain font is set again before this, so the offset below the title is the plain font's
    // line height plus 4 pixels.
    p.drawText(inner.adjusted(0, p.fontMetrics().height() + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               Text("IDS_GERMAN_SHEPARD_ORIGINAL_USE"));
  } else {
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               Text("IDS_GERMAN_SHEPARD") + QStringLiteral(": ") + Text("IDS_GERMAN_SHEPARD_ORIGINAL_USE"));
  }
}

}  // namespace

TPopupExample::TPopupExample(TKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setObjectName(QStringLiteral("imgPopupExample"));
}

// The 20 extra pixels hold the 4-pixel offset of the box and its shadow: the widest look ends at 4
// + 240 + 4 = 248 of 260.
QSize TPopupExample::sizeHint() const { return {kBoxWidth + 20, kBoxHeight + 20}; }

void TPopupExample::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box(4, 4, kBoxWidth, kBoxHeight);
  switch (kind_) {
    case TKind::Html:  // a framed box with a shadow, in the page's own look
      // The shadow goes first so that the box covers all but its right and bottom edges.
      p.fillRect(box.translated(4, 4), QColor(160, 160, 160));
      p.fillRect(box, Qt::white);
      p.setPen(Qt::black);
      // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle, so it is
      // shrunk by one to keep the frame on the box.
      p.drawRect(box.adjusted(0, 0, -1, -1));
      DrawSample(p, box, true);
      break;
    case TKind::WinHelp:  // the help viewer's small window
      p.fillRect(box.translated(3, 3), QColor(96, 96, 96));
      p.fillRect(box, QColor(255, 255, 231));
      p.setPen(QColor(64, 64, 64));
      p.drawRect(box.adjusted(0, 0, -1, -1));
      DrawSample(p, box, true);
      break;
    case TKind::Text:  // plain text in a yellow box
      p.fillRect(box, QColor(255, 255, 225));
      p.setPen(Qt::black);
      p.drawRect(box.adjusted(0, 0, -1, -1));
      DrawSample(p, box, false);
      break;
  }
}

TFlyoverPreview::TFlyoverPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlPreview"));
  setMinimumHeight(kBoxTop + kBoxHeight + 12);
}

QSize TFlyoverPreview::sizeHint() const { return {kBoxWidth + 30, kBoxTop + kBoxHeight + 12}; }

// The arrow overlaps the first row of the box. With an ArrowHeight of 12 the top is 30 - 12 + 1 =
// 19 and the last row is 30, which is the box's own top row. Heights below 1 count as 1, and
// without a picture the width is 16.
QRect TFlyoverPreview::ArrowRect() const {
  if (!ShowArrow) return {};
  const int width = Arrow.isNull() ? 16 : Arrow.width();
  const int height = std::max(1, ArrowHeight);
  return {kArrowLeft, kBoxTop - height + 1, width, height};
}

QRect TFlyoverPreview::BoxRect() const { return {4, kBoxTop, kBoxWidth, kBoxHeight}; }

void TFlyoverPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = BoxRect();
  if (ShowShadow) p.fillRect(box.translated(4, 4), QColor(128, 128, 128, 160));
  if (ShowArrow) {
    const QRect arrow = ArrowRect();
    if (!Arrow.isNull()) {
      // Only the revealed top of the arrow shows; its base is under the box.
      p.drawImage(arrow.topLeft(), Arrow, QRect(0, 0, Arrow.width(), arrow.height()));
    } else {
      QPainterPath tip;
      // QRect's right and bottom name the last pixel inside, hence the added ones. For a width of
      // 16 the base runs from 24 to 40 and the tip sits at 32, its middle.
      tip.moveTo(arrow.left(), arrow.bottom() + 1);
      tip.lineTo(arrow.center().x() + 1, arrow.top());
      tip.lineTo(arrow.right() + 1, arrow.bottom() + 1);
      tip.closeSubpath();
      p.fillPath(tip, Background);
      p.setPen(Border);
      p.drawPath(tip);
    }
  }
  // Painted after the arrow, so the box hides the row they share.
  p.fillRect(box, Background);
  p.setPen(Border);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  // The box covers the arrow's base, so arrow and box read as one shape.
  if (ShowArrow) p.fillRect(QRect(ArrowRect().left() + 1, box.top(), ArrowRect().width() - 2, 1), Background);
  p.setPen(Qt::black);
  const QRect inner = box.adjusted(8, 6, -8, -6);
  QFont bold = p.font();
  bold.setBold(true);
  const QFont plain = p.font();
  p.setFont(bold);
  p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, Title);
  p.setFont(plain);
  // Text is the member string here, not the lookup function of the same name above.
  p.drawText(inner.adjusted(0, p.fontMetrics().height() + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             Text);
}

// The pages are added in the order HTML, WinHelp, text, flyover, so their indexes are 0 to 3. The
// preview pointer is set for the caller's use only; its page owns the widget, and it must not be
// used after the pages are destroyed.
QStackedWidget* BuildPopupStylePages(QWidget* parent, TFlyoverPreview*& preview) {
  auto* pages = new QStackedWidget(parent);
  pages->setObjectName(QStringLiteral("pcPopups"));
  using K = TPopupExample::TKind;
  pages->addWidget(DescriptionPage("tsHtmlPopups", "IDS_HTML_POPUPS_EXAMPLE", new TPopupExample(K::Html, nullptr),
                                   {"IDS_WINHELP_POPUPS_NOTE1", "IDS_HTML_POPUPS_NOTE2"}, {"IDS_HTML_POPUPS_NOTE3"},
                                   pages));
  pages->addWidget(DescriptionPage("tsWinHelpPopups", "IDS_WINHELP_POPUPS_EXAMPLE",
                                   new TPopupExample(K::WinHelp, nullptr), {"IDS_WINHELP_POPUPS_NOTE1"},
                                   {"IDS_WINHELP_POPUPS_NOTE2", "IDS_WINHELP_POPUPS_NOTE3"}, pages));
  pages->addWidget(DescriptionPage("tsTextPopups", "IDS_TEXT_POPUPS_EXAMPLE", new TPopupExample(K::Text, nullptr),
                                   {"IDS_TEXT_POPUPS_NOTE1"}, {"IDS_TEXT_POPUPS_NOTE2"}, pages));
  preview = new TFlyoverPreview(nullptr);
  preview->Title = Text("IDS_GERMAN_SHEPARD");
  preview->Text = Text("IDS_GERMAN_SHEPARD_ORIGINAL_USE");
  pages->addWidget(DescriptionPage("tsFlyoverPopups", "IDS_FLYOVER_POPUPS_EXAMPLE", preview,
                                   {"IDS_FLYOVER_ADVANTAGE1", "IDS_FLYOVER_ADVANTAGE2", "IDS_FLYOVER_ADVANTAGE3"},
                                   {"IDS_FLYOVER_DISADVANTAGE1", "IDS_FLYOVER_DISADVANTAGE2"}, pages));
  return pages;
}

}  // namespace zeruzi
