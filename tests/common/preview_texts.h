// preview_texts.h
//
// The texts a print preview lays out on its pages, each with the page
// and the rectangle it is drawn in, for tests that check that what a report
// shows stands inside the print area rather than cut off at a margin.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <vector>

#include "platform/richview/print/rvpreview.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvstyle.h"

namespace zeruzi::test {

struct TDrawnText {
  int Page = 0;
  QString Text;
  QRectF Rect;  // in the page's 96-ppi pixels
};

// Draws every page of the preview's document and gives back its texts.
inline std::vector<TDrawnText> DrawnTexts(rv::TRVPrintPreview& preview) {
  std::vector<TDrawnText> drawn;
  rv::TRVPrint* print = preview.RVPrint;
  if (!print || !print->rv() || !print->rv()->Style()) return drawn;
  rv::TRVStyle* style = print->rv()->Style();
  const auto kept = style->OnDrawStyleText;
  int page = 0;
  style->OnDrawStyleText = [&](rv::TRVStyle*, const QString& text, QPainter*, int, int, int left, int top, int width,
                               int height, rv::TRVTextDrawStates, bool&, rv::TCustomRVData*, int) {
    drawn.push_back({page, text, QRectF(left, top, width, height)});
  };
  const QSizeF size = print->PageSizePixels();
  QImage image(size.toSize(), QImage::Format_RGB32);
  for (page = 1; page <= print->PagesCount(); ++page) {
    QPainter painter(&image);
    print->DrawPage(page, painter, QRectF(QPointF(0, 0), size), true);
  }
  style->OnDrawStyleText = kept;
  return drawn;
}

// The texts that reach beyond the right edge of their page's print area, as "text @ right".
inline QStringList TextsPastTheMargin(rv::TRVPrintPreview& preview, const std::vector<TDrawnText>& drawn) {
  QStringList past;
  for (const TDrawnText& text : drawn) {
    const double right = preview.RVPrint->PrintAreaRect(text.Page).right();
    if (text.Rect.right() > right + 1)
      past << text.Text + QStringLiteral(" @ %1 > %2").arg(text.Rect.right()).arg(right);
  }
  return past;
}

}  // namespace zeruzi::test
