// rvobjects.cpp
//
// The object handler registered for RvObjectType on the mirror's layout.
#include "platform/richview/view/rvobjects.h"

#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvmirror.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace zeruzi::rv {

// Sizes and paints the mirror's inline objects. The layout asks intrinsicSize for the room an
// object needs, and drawObject later paints into the rectangle it was given. Both read the
// properties stored in the object's format, so the spacing added by the first is taken off again
// by the second. A control is looked up by its serial through ControlOf at paint time.
TRVObjectHandler::TRVObjectHandler(QObject* parent) : QObject(parent) {}

namespace {

// Width a full-width object (a horizontal line) may take at pos.
qreal AvailableWidth(QTextDocument* doc, int pos) {
  // No cursor here: placing one asks the layout, which is what called us.
  if (auto* table = qobject_cast<QTextTable*>(doc->frameAt(pos))) {
    const QTextTableCell cell = table->cellAt(pos);
    // This list can be shorter than the table's column count, so the index is checked before use.
    // A fixed column of 200 with a cell padding of 4 leaves 192.
    const QList<QTextLength> cols = table->format().columnWidthConstraints();
    if (cell.isValid() && cell.column() < cols.size() && cols[cell.column()].type() == QTextLength::FixedLength)
      return std::max(1.0, cols[cell.column()].rawValue() - 2 * table->format().cellPadding());
    // A column without a fixed width gets its size from the layout that is asking right now, so a
    // constant stands in.
    return 80;
  }
  const QTextFrameFormat root = doc->rootFrame()->frameFormat();
  const QTextBlockFormat bf = doc->findBlock(pos).blockFormat();
  // textWidth is negative while the document has no set width; the ideal width then takes its
  // place.
  const qreal width = doc->textWidth() > 0 ? doc->textWidth() : doc->idealWidth();
  return std::max(1.0, width - root.leftMargin() - root.rightMargin() - bf.leftMargin() - bf.rightMargin() -
                           bf.textIndent() - 2 * doc->documentMargin() - 2);
}

}  // namespace

QSizeF TRVObjectHandler::intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) {
  QSizeF size = format.property(RvObjectSize).toSizeF();
  const qreal spacing = format.property(RvSpacing).toReal();
  if (format.boolProperty(RvFullWidth)) size.setWidth(AvailableWidth(doc, posInDocument));
  // A 100 x 40 picture with spacing 3 reserves 106 x 46.
  return size + QSizeF(2 * spacing, 2 * spacing);
}

void TRVObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                                  const QTextFormat& format) {
  const qreal spacing = format.property(RvSpacing).toReal();
  const QRectF r = rect.adjusted(spacing, spacing, -spacing, -spacing);
  const auto kind = TRVItemKind(format.intProperty(RvKind));
  painter->save();
  switch (kind) {
    case TRVItemKind::Control: {
      // With no callback set, or no control for the serial, the reserved room stays blank.
      TRVControl* control = ControlOf ? ControlOf(format.property(RvSerial).toULongLong()) : nullptr;
      if (control) control->Paint(*painter, r.toRect());
      break;
    }
    case TRVItemKind::Break: {
      const int width = format.intProperty(RvBreakWidth);
      const QColor color = format.property(RvBreakColor).value<QColor>();
      const auto style = TRVBreakStyle(format.intProperty(RvBreakStyle));
      const qreal y = r.center().y();
      QPen pen(color, width);
      if (style == rvbsDotted) pen.setStyle(Qt::DotLine);
      else if (style == rvbsDashed) pen.setStyle(Qt::DashLine);
      painter->setPen(pen);
      if (style == rvbsRectangle) {
        // The outline is centred on y and at least 1 high, even for a width of 0.
        painter->drawRect(QRectF(r.left(), y - width / 2.0, r.width(), std::max(1, width)));
      } else if (style == rvbs3d) {
        // This style ignores the stored colour and width: a grey line lies directly above a white
        // one, half a pixel either side of the centre.
        painter->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
        painter->drawLine(QPointF(r.left(), y - 0.5), QPointF(r.right(), y - 0.5));
        painter->setPen(QPen(Qt::white, 1));
        painter->drawLine(QPointF(r.left(), y + 0.5), QPointF(r.right(), y + 0.5));
      } else {
        painter->drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
      }
      break;
    }
    case TRVItemKind::Marker: {
      // The marker stands at the side its paragraph begins on, the room of
      // its indent between it and the text.
      const bool rightToLeft = doc && doc->findBlock(posInDocument).textDirection() == Qt::RightToLeft;
      const QImage img = format.property(RvImage).value<QImage>();
      if (!img.isNull()) {
        const qreal left = rightToLeft ? r.right() - img.width() : r.left();
        // Drawn at the image's own size, whereas the default case scales its picture to the
        // rectangle.
        painter->drawImage(QRectF(QPointF(left, r.top()), QSizeF(img.size())), img);
        break;
      }
      const QFont font = format.property(RvMarkerFont).value<QFont>();
      painter->setFont(font);
      painter->setPen(format.foreground().color());
      const QString text = format.property(RvMarkerText).toString();
      const QTextCharFormat charFormat = format.toCharFormat();
      if (charFormat.verticalAlignment() == QTextCharFormat::AlignBaseline) {
        // The marker stands on the line's baseline, as the paragraph's text does:
        // the object reaches below the baseline by its format font's descent.
        const qreal baseline = r.bottom() - QFontMetricsF(charFormat.font()).descent();
        // drawText at a point starts at the text's left end, so right-to-left text is moved back
        // by its own width.
        const qreal left = rightToLeft ? r.right() - QFontMetricsF(font).horizontalAdvance(text) : r.left();
        painter->drawText(QPointF(left, baseline), text);
      } else {
        painter->drawText(r, (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
      }
      break;
    }
    default: {
      const QImage img = format.property(RvImage).value<QImage>();
      // An object without a picture shows as a light grey box.
      if (!img.isNull()) painter->drawImage(r, img);
      else painter->fillRect(r, QColor(0xF0, 0xF0, 0xF0));
      break;
    }
  }
  painter->restore();
}

}  // namespace zeruzi::rv
