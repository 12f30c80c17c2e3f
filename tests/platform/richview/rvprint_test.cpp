// rvprint_test.cpp
//
// Pagination and printing: 120 short paragraphs at A4 with 20 mm margins go
// over several pages; first items per page rise; every paragraph is drawn on
// the page the first-item rule gives it; drawing into the recording metafile
// canvas keeps text as text; the page prepaint event comes first on every
// page; headers follow the visibility rule; text piece rectangles are where
// the text is drawn. Also the preview widget's page navigation and zoom.
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/print/rvprint.h"

#include "platform/metafile/metafile_canvas.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/xml/richviewxml.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

#include <map>

namespace zeruzi::rv {
namespace {

struct TPiece {
  int Page = 0;
  QString Text;
  QRect Rect;
  int ItemNo = -1;
};

struct TDrawnPage {
  QStringList Texts;
  std::vector<TMetaRecord> TextRecords;
  int TextsAtPrepaint = -1;
};

QStringList TextsOf(const TMetafile& mf, std::vector<TMetaRecord>* records = nullptr) {
  QStringList texts;
  for (const TMetaRecord& r : mf.Records())
    if (r.type == EMR_EXTTEXTOUTW || r.type == EMR_SMALLTEXTOUT) {
      texts << r.text;
      if (records) records->push_back(r);
    }
  return texts;
}

class RVPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TFontInfo link;
    link.Jump = true;
    link.Style = fsUnderline;
    link.Color = clBlue;
    linkStyle = view.Style()->AddTextStyle(link);
    for (int i = 1; i <= 120; ++i) {
      view.RVData()->AddNL(QStringLiteral("P%1").arg(i), 0, 0);
      if (i == 5) {
        view.RVData()->Add(QStringLiteral(" see "), 0);
        view.RVData()->Add(QStringLiteral("LINK"), linkStyle);
      }
    }
    view.Format();
    print.AssignSource(&view);
  }

  // Draws every page into its own recording canvas.
  std::vector<TDrawnPage> DrawAll() {
    std::vector<TDrawnPage> pages(size_t(print.PagesCount()));
    TMetafileCanvas* current = nullptr;
    int currentPage = 0;
    print.OnPagePrepaint = [&](TRVPrint*, int pageNo, QPainter*, bool, QRect, QRect) {
      EXPECT_EQ(pageNo, currentPage);
      EXPECT_EQ(pages[size_t(pageNo - 1)].TextsAtPrepaint, -1) << "prepaint twice on page " << pageNo;
      pages[size_t(pageNo - 1)].TextsAtPrepaint = int(TextsOf(current->Metafile()).size());
    };
    view.Style()->OnDrawStyleText = [&](TRVStyle*, const QString& text, QPainter*, int, int, int left, int top,
                                        int width, int height, TRVTextDrawStates, bool&, TCustomRVData*, int itemNo) {
      pieces.push_back({currentPage, text, QRect(left, top, width, height), itemNo});
    };
    const QSize size = print.PageSizePixels().toSize();
    for (int p = 1; p <= print.PagesCount(); ++p) {
      TMetafileCanvas canvas(size);
      current = &canvas;
      currentPage = p;
      QPainter painter(&canvas);
      print.DrawPage(p, painter, QRectF(QPointF(0, 0), QSizeF(size)));
      painter.end();
      const TMetafile mf = canvas.TakeMetafile();
      pages[size_t(p - 1)].Texts = TextsOf(mf, &pages[size_t(p - 1)].TextRecords);
    }
    return pages;
  }

  TRichView view;
  TRVPrint print;
  int linkStyle = 0;
  std::vector<TPiece> pieces;
};

TEST_F(RVPrintTest, PagesFirstItemsAndDrawnPagesAgree) {
  const int pages = print.FormatPages();
  ASSERT_GT(pages, 1);
  std::vector<int> first;
  for (int p = 1; p <= pages; ++p) {
    int item = -1, offset = -1;
    ASSERT_TRUE(print.GetFirstItemOnPage(p, item, offset));
    EXPECT_EQ(offset, 0);
    if (!first.empty()) {
      EXPECT_GT(item, first.back()) << "page " << p;
    }
    first.push_back(item);
  }
  int item = 0, offset = 0;
  EXPECT_FALSE(print.GetFirstItemOnPage(pages + 1, item, offset));

  const std::vector<TDrawnPage> drawn = DrawAll();
  // The page of an item by the first-item rule: the last page starting at or before it.
  auto pageOfItem = [&](int itemNo) {
    int page = 1;
    for (int p = 1; p <= pages; ++p)
      if (first[size_t(p - 1)] <= itemNo) page = p;
    return page;
  };
  std::map<QString, int> pieceTextPage;
  for (const TPiece& piece : pieces)
    if (piece.Text.startsWith(QLatin1Char('P'))) pieceTextPage[piece.Text] = piece.Page;
  for (int i = 0; i < view.RVData()->ItemCount(); ++i) {
    const QString text = view.RVData()->GetItemText(i);
    if (!text.startsWith(QLatin1Char('P'))) continue;
    ASSERT_TRUE(pieceTextPage.count(text)) << text.toStdString();
    EXPECT_EQ(pieceTextPage[text], pageOfItem(i)) << text.toStdString();
    // The text is really drawn, as text, on that page.
    EXPECT_TRUE(drawn[size_t(pieceTextPage[text] - 1)].Texts.join(QLatin1Char('|')).contains(text)) << text.toStdString();
  }
  EXPECT_TRUE(drawn[0].Texts.contains(QStringLiteral("P1")));
  for (int p = 0; p < pages; ++p) EXPECT_EQ(drawn[size_t(p)].TextsAtPrepaint, 0) << "page " << p + 1;
}

TEST_F(RVPrintTest, HeadersFollowTheVisibilityRule) {
  TRichView header;
  header.RVData()->AddNL(QStringLiteral("HEADDOC"), 0, 0);
  header.Format();
  print.SetHeader(&header);
  print.Header.Text = QStringLiteral("Page &p of &P");
  print.HeaderFooterVisible = [](int pageNo) { return pageNo != 1; };
  const int pages = print.FormatPages();
  ASSERT_GT(pages, 1);
  const std::vector<TDrawnPage> drawn = DrawAll();
  const QString all1 = drawn[0].Texts.join(QLatin1Char('|')), all2 = drawn[1].Texts.join(QLatin1Char('|'));
  EXPECT_FALSE(all1.contains(QLatin1String("HEADDOC")));
  EXPECT_FALSE(all1.contains(QLatin1String("Page 1")));
  EXPECT_TRUE(all2.contains(QLatin1String("HEADDOC")));
  EXPECT_TRUE(all2.contains(QStringLiteral("Page 2 of %1").arg(pages))) << all2.toStdString();
}

TEST_F(RVPrintTest, LinkPieceRectanglesCoverTheDrawnLink) {
  ASSERT_GT(print.FormatPages(), 1);
  const std::vector<TDrawnPage> drawn = DrawAll();
  const auto link = std::find_if(pieces.begin(), pieces.end(), [](const TPiece& p) { return p.Text == QLatin1String("LINK"); });
  ASSERT_NE(link, pieces.end());
  const QRectF area = print.PrintAreaRect(link->Page);
  EXPECT_TRUE(area.contains(QRectF(link->Rect))) << link->Rect.x() << "," << link->Rect.y();
  EXPECT_GT(link->Rect.width(), 0);
  // The recorded text run of the link lies inside the piece rectangle.
  bool found = false;
  for (const TMetaRecord& r : drawn[size_t(link->Page - 1)].TextRecords) {
    if (!r.text.contains(QLatin1String("LINK"))) continue;
    found = true;
    const QRectF rect = QRectF(link->Rect).adjusted(-2, -2, 2, 2);
    EXPECT_TRUE(rect.contains(r.box.center())) << r.box.x() << "," << r.box.y() << " vs " << link->Rect.x() << ","
                                               << link->Rect.y();
  }
  EXPECT_TRUE(found);
}

TEST_F(RVPrintTest, PageBreaksAndEmptyDocuments) {
  view.RVData()->GetItem(3)->PageBreakBefore = true;  // "P4"
  view.Format();
  ASSERT_GT(print.FormatPages(), 1);
  int item = -1, offset = -1;
  ASSERT_TRUE(print.GetFirstItemOnPage(2, item, offset));
  EXPECT_EQ(view.RVData()->GetItemText(item), QStringLiteral("P4"));

  TRichView empty;
  TRVPrint none;
  none.AssignSource(&empty);
  EXPECT_EQ(none.FormatPages(), 0);
}

TEST_F(RVPrintTest, PreviewNavigatesAndZooms) {
  ASSERT_GT(print.FormatPages(), 1);
  TRVPrintPreview preview;
  preview.resize(400, 500);
  preview.RVPrint = &print;
  preview.Last();
  EXPECT_EQ(preview.PageNo(), print.PagesCount());
  preview.Next();
  EXPECT_EQ(preview.PageNo(), print.PagesCount());
  preview.First();
  preview.Prior();
  EXPECT_EQ(preview.PageNo(), 1);
  preview.SetZoomPercent(1000);
  EXPECT_EQ(preview.ZoomPercent(), 500);
  preview.SetZoomMode(rvzmFullPage);
  const QRectF page = preview.PageRect();
  EXPECT_LE(page.width(), preview.viewport()->width());
  EXPECT_LE(page.height(), preview.viewport()->height());
  QImage shot(preview.viewport()->size(), QImage::Format_RGB32);
  preview.viewport()->render(&shot);
  EXPECT_EQ(shot.pixelColor(page.center().toPoint() + QPoint(0, int(page.height() / 3))), QColor(Qt::white));
}

// A long document laid out only as far as the pages asked for: the first
// pages come without the rest, and page by page the first items and the
// drawn texts are those of the whole layout.
TEST_F(RVPrintTest, PagesLaidOutAsAskedForAreThoseOfTheWholeLayout) {
  for (int i = 1; i <= 600; ++i)
    view.RVData()->AddNL(QStringLiteral("Q%1 a longer paragraph that takes a line of its own on the page").arg(i), 0, 0);
  view.Format();
  TRVPrint whole;
  whole.AssignSource(&view);
  const int pages = whole.FormatPages();
  ASSERT_GT(pages, 10);
  EXPECT_TRUE(whole.FormattingComplete());

  const int first = print.StartFormatting();
  EXPECT_FALSE(print.FormattingComplete()) << "the whole document was laid out to show its first page";
  EXPECT_GE(first, 1);
  EXPECT_LT(first, pages);
  const QSize size = print.PageSizePixels().toSize();
  const auto textsOf = [&](TRVPrint& source, int pageNo) {
    TMetafileCanvas canvas(size);
    QPainter painter(&canvas);
    source.DrawPage(pageNo, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return TextsOf(canvas.TakeMetafile());
  };
  for (int p = 1; p <= pages; ++p) {
    print.FormatPagesUpTo(p);
    ASSERT_GE(print.PagesCount(), p);
    int item = -1, wholeItem = -1, offset = 0;
    ASSERT_TRUE(print.GetFirstItemOnPage(p, item, offset)) << "page " << p;
    ASSERT_TRUE(whole.GetFirstItemOnPage(p, wholeItem, offset));
    EXPECT_EQ(item, wholeItem) << "page " << p;
    EXPECT_EQ(textsOf(print, p), textsOf(whole, p)) << "page " << p;
  }
  print.FormatPagesUpTo(pages + 5);
  EXPECT_TRUE(print.FormattingComplete());
  EXPECT_EQ(print.PagesCount(), pages);

  // The preview goes to the last page of a layout not yet complete.
  print.StartFormatting();
  TRVPrintPreview preview;
  preview.resize(400, 500);
  preview.RVPrint = &print;
  preview.Last();
  EXPECT_EQ(preview.PageNo(), pages);
  EXPECT_TRUE(print.FormattingComplete());
}

// A report of many tables wider than the print area, as the link analyzer
// writes it: laid out only as far as its first pages, its tables are fitted
// to the area as the whole layout fits them, page after page, and fitting
// them does not lay out the rest of the document first.
TEST_F(RVPrintTest, WideTablesAreFittedWithoutTheWholeLayout) {
  for (int t = 0; t < 300; ++t) {
    auto table = std::make_unique<TRVTableItemInfo>(3, 4);
    table->BestWidth = 1000;
    table->ColumnWidths = {250, 250, 250, 250};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("T%1 R%2 C%3").arg(t).arg(r).arg(c));
    view.RVData()->AddItem(std::move(table));
    view.RVData()->AddNL(QStringLiteral("after table %1").arg(t), 0, 0);
  }
  view.Format();
  TRVPrint whole;
  whole.AssignSource(&view);
  const int pages = whole.FormatPages();
  ASSERT_GT(pages, 20);

  print.StartFormatting();
  EXPECT_FALSE(print.FormattingComplete()) << "the whole document was laid out to fit its first tables";
  const QSize size = print.PageSizePixels().toSize();
  const auto drawn = [&](TRVPrint& source, int pageNo) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    source.DrawPage(pageNo, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
  };
  for (int p = 1; p <= pages; ++p) {
    print.FormatPagesUpTo(p);
    ASSERT_GE(print.PagesCount(), p);
    EXPECT_TRUE(drawn(print, p) == drawn(whole, p)) << "page " << p << " is not drawn as the whole layout draws it";
  }
  EXPECT_EQ(print.PagesCount(), pages);
}

TEST(RVPrintXml, PrintSettingsTravelInTheXmlForm) {
  TRichView view;
  view.RVData()->AddNL(QStringLiteral("x"), 0, 0);
  TRVPrint source;
  source.LeftMarginMM = 25;
  source.FooterYMM = 7;
  source.MirrorMargins = true;
  source.TransparentBackground = false;
  TRichViewXML xml;
  xml.RichView = &view;
  xml.RVPrint = &source;
  xml.SavePrint = true;
  const QByteArray bytes = xml.SaveToBytes();
  EXPECT_TRUE(bytes.contains("<print bottommargin=\"20\" leftmargin=\"25\"")) << bytes.constData();
  TRVPrint target;
  TRichView back;
  xml.RichView = &back;
  xml.RVPrint = &target;
  // Without LoadPrint the settings stay.
  ASSERT_TRUE(xml.LoadFromBytes(bytes));
  EXPECT_EQ(target.LeftMarginMM, 20);
  xml.LoadPrint = true;
  ASSERT_TRUE(xml.LoadFromBytes(bytes));
  EXPECT_EQ(target.LeftMarginMM, 25);
  EXPECT_EQ(target.FooterYMM, 7);
  EXPECT_TRUE(target.MirrorMargins);
  EXPECT_FALSE(target.TransparentBackground);
}

}  // namespace
}  // namespace zeruzi::rv
