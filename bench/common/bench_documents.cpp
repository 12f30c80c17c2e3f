// bench_documents.cpp
//
// Builds the large test page described in bench_documents.h.
#include "common/bench_documents.h"
#include "platform/richview/richviewedit.h"
#include <QBuffer>

#include "platform/richview/richview.h"
#include "platform/richview/rvtable.h"

#include <QImage>

#include <memory>

namespace zeruzi::bench {

using namespace zeruzi::rv;

namespace {

// Gradient colours are worked out so that red and green fit a byte without wrapping: x ends at 63,
// giving 252, and y at 47, giving 235. Only the product in blue needs the mask: 63 * 47 = 2961
// becomes 145.
TRVGraphic Picture(TPicturePixels pixels) {
  QImage image(64, 48, QImage::Format_RGB32);
  if (pixels == TPicturePixels::Plain)
    image.fill(Qt::darkCyan);
  else
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
  return TRVGraphic::FromImage(image, QStringLiteral("TPNGObject"));
}

// The test for a positive interval comes first, so an interval of 0 is never used as a divisor.
// Comparing with half the interval puts the first hit inside the page: 50 hits paragraphs 25, 75
// and so on.
bool Falls(int paragraph, int every) { return every > 0 && paragraph % every == every / 2; }

}  // namespace

// The text below names its styles by the fixed numbers 1 and 2, so the view's style must hold just
// style 0 on entry, and bold must be added before link.
void BuildLargePage(TCustomRichView& view, const TLargePageShape& shape) {
  TRVStyle& style = *view.Style();
  TFontInfo bold;
  bold.Style = fsBold;
  style.AddTextStyle(bold);
  TFontInfo link;
  link.Jump = true;
  link.Style = fsUnderline;
  style.AddTextStyle(link);
  const TRVGraphic picture = Picture(shape.Pixels);
  TCustomRVData& d = *view.RVData();
  for (int p = 0; p < shape.Paragraphs; ++p) {
    d.AddNL(QStringLiteral("Paragraph %1 of the page holds ordinary running text, ").arg(p), 0, 0);
    d.Add(QStringLiteral("some bold words"), 1);
    if (shape.Links) {
      d.Add(QStringLiteral(" and "), 0);
      d.Add(QStringLiteral("a link"), 2);
      // The tag goes to the last item, so this has to follow the link's Add before anything else
      // is appended.
      d.SetItemTag(d.ItemCount() - 1, QString::number(p));
    }
    if (Falls(p, shape.PictureEvery)) d.AddPicture(QStringLiteral("picture%1.png").arg(p), picture, -1, rvvaBaseline);
    // With the default shape no paragraph gets both extras: pictures fall on remainders of 25 by
    // 50, while table paragraphs such as 100 and 300 leave 0.
    if (Falls(p, shape.TableEvery)) {
      auto table = std::make_unique<TRVTableItemInfo>(4, 3);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1,%2").arg(r).arg(c));
      d.AddItem(std::move(table));
    }
  }
  view.Format();
}

QByteArray SmallHelpPage(int page, bool withLink, bool withPicture) {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  for (int p = 0; p < 20; ++p) {
    d.AddNL(QStringLiteral("Page %1, paragraph %2: ordinary running text of a help page, long enough to wrap.")
                .arg(page).arg(p), 0, 0);
  }
  if (withLink) {
    // A link to the next page, as help pages have.
    rv::TFontInfo jump;
    jump.Jump = true;
    // Uses the index AddTextStyle returns, so this page does not depend on how many styles a new
    // editor starts with.
    const int jumpStyle = editor.Style()->AddTextStyle(jump);
    d.AddNL(QStringLiteral("See also "), 0, 0);
    d.Add(QStringLiteral("the next page"), jumpStyle);
    // Page 7 gets the tag 100007. The document bench inserts its Links rows with LinkID 100000 +
    // page, so the two must change together.
    d.SetItemTag(d.ItemCount() - 1, QString::number(100000 + page));
  }
  auto table = std::make_unique<rv::TRVTableItemInfo>(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1,%2").arg(r).arg(c));
  d.AddItem(std::move(table));
  if (withPicture) {
    QImage image(48, 32, QImage::Format_RGB32);
    // The remainder keeps red within 0 to 255; page 300 gives 44, the same colour as page 44.
    image.fill(qRgb(page % 256, 80, 160));
    d.AddPicture(QStringLiteral("p%1.png").arg(page), rv::TRVGraphic::FromImage(image, QStringLiteral("TPNGObject")), -1,
                 rv::rvvaBaseline);
  }
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

}  // namespace zeruzi::bench
