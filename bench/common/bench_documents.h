// bench_documents.h
//
// The large test page the rich-text, writer and editor benchmarks time: running
// text with bold words and links, pictures and tables spread through it. Each
// bench states its page's shape once, so figures taken by different benches
// (RVF, XML, HTML, the editor widget) are of the same document.
#pragma once

#include <QByteArray>

namespace zeruzi::rv {
class TCustomRichView;
}

namespace zeruzi::bench {

// How a picture's pixels are drawn. The content matters to the writers that
// encode pictures (a gradient compresses worse than a plain fill), so each
// bench keeps the one its targets were set with.
enum class TPicturePixels { Gradient, Plain };

struct TLargePageShape {
  int Paragraphs = 1000;
  // A picture follows paragraph p when p % PictureEvery == PictureEvery / 2,
  // a 4 × 3 table when p % TableEvery == TableEvery / 2; 0 leaves them out.
  // The defaults give 20 pictures and 5 tables on 1,000 paragraphs.
  int PictureEvery = 50;
  int TableEvery = 200;
  // Every paragraph ends in a link whose tag is the paragraph's number.
  bool Links = true;
  TPicturePixels Pixels = TPicturePixels::Gradient;
};

// Adds the bold and link text styles (1 and 2) to the view's style, fills the
// view's document with the page and formats it.
void BuildLargePage(rv::TCustomRichView& view, const TLargePageShape& shape = {});

// The ordinary help page of the output benches, stored as RVF: twenty
// paragraphs of running text, a "See also" link whose tag is 100000 + page
// when withLink, a 3 × 3 table, and a 48 × 32 picture when withPicture.
QByteArray SmallHelpPage(int page, bool withLink, bool withPicture);

}  // namespace zeruzi::bench
