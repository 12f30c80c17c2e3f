// html_importer_test.cpp
//
// The HTML importer on the cases that break readers of real-world HTML:
// references, overlapping formatting, nested and numbered lists, merged and
// deeply nested tables, anchors from names and ids, links, pictures with one
// given dimension, preformatted text and the charset of the bytes.
#include "import/html_importer.h"

#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace rv;

struct TImported {
  // Stands before view because members are built in the order of their declaration and destroyed
  // in reverse: the view is given a pointer to this style and must not outlive it.
  TRVStyle style;
  TCustomRichView view{nullptr, &style};
  TRvHtmlImporter importer;
  TCustomRVData& Data() { return *view.RVData(); }
  QString Text() { return Data().GetPlainText(); }
  // May be called again on the same object. The importer and the view are kept between calls, so a
  // second Load also shows whether anything of the first page is left behind.
  void Load(const QString& html) { importer.LoadHtml(html, view); }
  // The text style of the first text item holding text.
  const TFontInfo& StyleOf(const QString& text) {
    // Walks the items of the page itself, not those inside table cells. Items with a negative
    // style number are not text and are skipped. The text must match in full, spaces included, so
    // "n " and "n" are different questions.
    for (int i = 0; i < Data().ItemCount(); ++i)
      if (Data().GetItemStyle(i) >= 0 && Data().GetItemText(i) == text)
        return style.TextStyles[Data().GetItemStyle(i)];
    // The function returns a reference, so it cannot leave through an ASSERT, which needs a void
    // function. It records the failure and hands back style 0, and the test goes on.
    ADD_FAILURE() << "no item " << text.toStdString();
    return style.TextStyles[0];
  }
};

// Every case gets a document of its own, so no text or style of one case can reach the next.
TEST(HtmlImporter, ReferencesGiveTheirCharactersAndAStrayAmpersandStays) {
  struct Case {
    const char* html;
    QString text;
  };
  // What names no character stays as written: a bare ampersand, an unknown name, and the number 0.
  // Numbers are read in decimal and in hexadecimal with either case of x: 8364 and x20AC are the
  // same character, and X41 is 65, the letter A. A run of spaces, tabs and line breaks becomes one
  // space, and a "<" followed by a space opens no tag. The last case lies above U+FFFF and takes
  // two QChars, so it is built from UCS-4.
  const Case cases[] = {
      {"<p>AT&T rules</p>", QStringLiteral("AT&T rules")},
      {"<p>&pound;5 &amp; &lt;b&gt;</p>", QStringLiteral("\u00A35 & <b>")},
      {"<p>&#8364; &#x20AC; &#X41;</p>", QStringLiteral("\u20AC \u20AC A")},
      {"<p>a&nbsp;b &unknown; &#0; c</p>", QStringLiteral("a b &unknown; &#0; c")},
      {"<p>a  \n\t b</p>", QStringLiteral("a b")},
      {"<p>1 < 2 and 3 > 2</p>", QStringLiteral("1 < 2 and 3 > 2")},
      {"<p>&#x1F600;</p>", QString::fromUcs4(U"\U0001F600")},
  };
  for (const Case& c : cases) {
    TImported doc;
    doc.Load(QString::fromUtf8(c.html));
    EXPECT_EQ(doc.Text(), c.text) << c.html;
  }
}

// A title goes through the same reading as text: the reference is resolved, the line break with
// the space after it becomes one space, and the spaces at both ends go.
TEST(HtmlImporter, TitleIsReadAndClearedByTheNextDocument) {
  TImported doc;
  doc.Load(QStringLiteral("<html><head><title> Getting &amp;\n started </title></head><body>x</body></html>"));
  EXPECT_EQ(doc.importer.Title, QStringLiteral("Getting & started"));
  EXPECT_EQ(doc.Text(), QStringLiteral("x"));
  // The same importer reads a page without a title. Title has to be emptied at the start of a
  // load, or this page would carry the name of the one before; the view's text is replaced as
  // well, not added to.
  doc.Load(QStringLiteral("<body>y</body>"));
  EXPECT_TRUE(doc.importer.Title.isEmpty());
  EXPECT_EQ(doc.Text(), QStringLiteral("y"));
}

// The b and i elements overlap without nesting, so closing b inside i must end bold and leave
// italic on: "BI" has both, the "I" after it italic alone.
TEST(HtmlImporter, FormattingOverlapsFontSizesAndColours) {
  TImported doc;
  doc.Load(QStringLiteral("<p>a<b>B<i>BI</b>I</i>n <strike>S</strike>plain "
                          "<font size=3>t<font size=+2>L</font></font> <font size=9>H</font> "
                          "<font color=silver>C</font> <h2>Head</h2>after</p>"));
  EXPECT_EQ(doc.StyleOf(QStringLiteral("B")).Style, fsBold);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("BI")).Style, fsBold | fsItalic);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("I")).Style, fsItalic);
  // A space at the end of a text stays with that text, as here and in "plain ". A space standing
  // alone between two tags goes to the text after it and takes its look, hence " H" and " C"
  // below.
  EXPECT_EQ(doc.StyleOf(QStringLiteral("n ")).Style, 0);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("S")).Style, fsStrikeOut);
  const TFontInfo& plain = doc.StyleOf(QStringLiteral("plain "));
  EXPECT_EQ(plain.Style, 0);
  EXPECT_EQ(plain.Size, 10);
  EXPECT_EQ(plain.FontName, QStringLiteral("Verdana"));
  // The +2 is relative: 3 + 2 gives HTML size 5, which is 18 points.
  EXPECT_EQ(doc.StyleOf(QStringLiteral("L")).Size, 18);
  // HTML font sizes end at 7, so the 9 asked for comes out at the 36 points of size 7.
  EXPECT_EQ(doc.StyleOf(QStringLiteral(" H")).Size, 36);
  // The three bytes are equal, so the value does not depend on the order in which TColor keeps red
  // and blue.
  EXPECT_EQ(doc.StyleOf(QStringLiteral(" C")).Color, TColor(0xC0C0C0));
  EXPECT_EQ(doc.StyleOf(QStringLiteral("Head")).Size, 24);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("Head")).Style, fsBold);
  // Still inside the outer p element of the source, yet the size of the heading ended with its
  // closing tag.
  EXPECT_EQ(doc.StyleOf(QStringLiteral("after")).Size, 10);
}

// A paragraph nobody closed ends where the next paragraph or heading begins,
// or with the block around it: its alignment does not run on.
TEST(HtmlImporter, AnUnclosedAlignedParagraphAlignsOnlyItself) {
  // The fourth case is the opposite of the first three: the second paragraph takes its centring
  // from the div still open around it, so ending a paragraph goes back to the block's alignment
  // and not simply to left. In the last one the extra closing tag finds no open paragraph and must
  // leave the following text alone.
  const struct {
    const char* html;
    const char* text;
    TRVAlignment align;
  } cases[] = {
      {"<p align=right>Signed<p>Body text", "Body text", rvaLeft},
      {"<p align=right>Signed<h2>Head</h2>", "Head", rvaLeft},
      {"<div align=center><p align=right>Inner</div>After", "After", rvaLeft},
      {"<div align=center><p>Inner<p>Second</div>", "Second", rvaCenter},
      {"<p align=center>Closed</p></p><p>Next", "Next", rvaLeft},
  };
  for (const auto& c : cases) {
    TImported doc;
    doc.Load(QString::fromLatin1(c.html));
    // Records that the text was met at all. Without it a page that lost the text would run through
    // the loop with nothing compared, and the case would pass.
    bool seen = false;
    for (int i = 0; i < doc.Data().ItemCount(); ++i)
      if (doc.Data().GetItemStyle(i) >= 0 && doc.Data().GetItemText(i) == QLatin1String(c.text)) {
        seen = true;
        // Alignment belongs to the paragraph, so it is looked up through the item's paragraph
        // number in ParaStyles and not through its text style.
        EXPECT_EQ(doc.style.ParaStyles[doc.Data().GetItemPara(i)].Alignment, c.align) << c.html;
      }
    EXPECT_TRUE(seen) << c.html;
  }
}

// The page's style sheet: a class that sets the font or the alignment gives
// the text that names it that look; other rules change nothing.
TEST(HtmlImporter, StyleClassesOfThePageGiveTheirLook) {
  TImported doc;
  // The sheet mixes what must work with what must be passed over. It sits inside an HTML comment,
  // names the element P in capitals for a lower-case tag, and shares one rule between two
  // selectors. The .Gone rule is itself inside a CSS comment and so does not exist, and a:hover is
  // no class. An element may name several classes, one of them perhaps unknown, as in "mid x".
  doc.Load(QStringLiteral(
      "<html><head><style type=\"text/css\"><!--\n P.Note { color: red; font-size: 14pt }\n"
      " .Big, h3.Other { font-weight: bold; font-family: \"Courier New\", monospace; font-size: 24px }\n"
      " span.em {font-style:italic} .mid {text-align: center} a:hover {color: green}\n"
      " /* .Gone {color: blue} */ td.cellnote {color:#00FF00}\n--></style></head><body>"
      "<p class=Note>Red <b>bold</b> tail</p><p>Plain</p><p class=\"mid x\">Middle</p>"
      "<span class='Big em'>Bigger</span> <span class=Gone>Ungone</span>"
      "<table><tr><td class=cellnote>Cell</td></tr></table></body></html>"));
  EXPECT_EQ(doc.StyleOf(QStringLiteral("Red ")).Color, clRed);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("Red ")).Size, 14);
  // Bold inside the paragraph adds to the class's look and does not replace it, and the text after
  // the closing b still has the class's colour.
  EXPECT_EQ(doc.StyleOf(QStringLiteral("bold")).Color, clRed);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("bold")).Style, fsBold);
  EXPECT_EQ(doc.StyleOf(QStringLiteral(" tail")).Color, clRed);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("Plain")).Color, clBlack);
  EXPECT_EQ(doc.StyleOf(QStringLiteral("Plain")).Size, 10);
  const TFontInfo& big = doc.StyleOf(QStringLiteral("Bigger"));
  // The first name of the font-family list is taken, without its quotes.
  EXPECT_EQ(big.FontName, QStringLiteral("Courier New"));
  // Bold comes from .Big and italic from span.em: the classes named by one element add up.
  EXPECT_EQ(big.Style, fsBold | fsItalic);
  EXPECT_EQ(big.Size, 18);  // 24 px are 18 points
  EXPECT_EQ(doc.StyleOf(QStringLiteral(" Ungone")).Color, clBlack);
  for (int i = 0; i < doc.Data().ItemCount(); ++i)
    if (doc.Data().GetItemStyle(i) >= 0 && doc.Data().GetItemText(i) == QLatin1String("Middle")) {
      EXPECT_EQ(doc.style.ParaStyles[doc.Data().GetItemPara(i)].Alignment, rvaCenter);
    }
  // StyleOf looks at the items of the page itself, so the text in the cell is reached by hand: the
  // table is the last item, and its cell has items of its own with numbers into the same style
  // tables.
  const auto* table = dynamic_cast<TRVTableItemInfo*>(doc.Data().GetItem(doc.Data().ItemCount() - 1));
  ASSERT_NE(table, nullptr);
  TRVTableCellData* cell = table->Cells(0, 0);
  ASSERT_NE(cell, nullptr);
  // Green is the middle byte, so this value too reads the same whichever end red is at.
  EXPECT_EQ(doc.style.TextStyles[cell->GetItemStyle(0)].Color, TColor(0x00FF00));
}

// Thousands of styled blocks, some never closed, some wrapping the whole
// page: the style classes are applied in time proportional to the page.
TEST(HtmlImporter, ManyStyledBlocksStayFast) {
  QString html = QStringLiteral("<html><head><style>.n {color: red} div.w {font-size: 14pt}</style></head><body>");
  // These 1000 blocks stay open for the whole page, so each of the 20000 styled elements that
  // follow sits inside all of them. Work done once per open block for each element would come to
  // 20 million steps.
  for (int i = 0; i < 1000; ++i) html += QStringLiteral("<div class=w>");
  for (int i = 0; i < 10000; ++i) html += QStringLiteral("<p class=n>Line %1</p><span class=n>s</span>").arg(i);
  html += QStringLiteral("</body></html>");
  QElapsedTimer timer;
  timer.start();
  TImported doc;
  doc.Load(html);
  EXPECT_LT(timer.elapsed(), 10000);
  // The last paragraph of the 10000: the classes still apply at the end of the page.
  EXPECT_EQ(doc.StyleOf(QStringLiteral("Line 9999")).Color, clRed);
}

// Anchors come from the name of an a element and from the id of others, a heading, a span and a
// table here, and are met in page order.
TEST(HtmlImporter, AnchorsFromNamesAndIdsAndLinksCarryTheirTargets) {
  TImported doc;
  doc.Load(QStringLiteral("<h1 id=\"top\">Top</h1><p><a name=\"n1\"></a><span id=\"s1\"></span>Here "
                          "<a href=\"other page.htm#n1\">go <b>there</b></a> and <a href=\"mailto:a@b.c\">mail</a>"
                          "</p><table id=\"t\"><tr><td>c</td></tr></table>"));
  QStringList anchors;
  // The callback is given the data that holds the item together with the index, and i counts
  // within that data. An item has one checkpoint at most, so the two empty anchors before "Here"
  // need an item each for both names to survive.
  doc.Data().ForEachItem([&](TCustomRVData* data, int i) {
    if (const auto& cp = data->GetItem(i)->Checkpoint) anchors << cp->Name;
    return true;
  });
  EXPECT_EQ(anchors, (QStringList{QStringLiteral("top"), QStringLiteral("n1"), QStringLiteral("s1"),
                                  QStringLiteral("t")}));
  EXPECT_EQ(doc.StyleOf(QStringLiteral("there")).Style, fsUnderline | fsBold);
  EXPECT_TRUE(doc.StyleOf(QStringLiteral("go ")).Jump);
  EXPECT_FALSE(doc.StyleOf(QStringLiteral(" and ")).Jump);
  QStringList tags;
  for (int i = 0; i < doc.Data().ItemCount(); ++i)
    if (!doc.Data().GetItemTag(i).isEmpty()) tags << doc.Data().GetItemTag(i);
  // The bold part splits the first link into two items, and each carries the whole target, so it
  // is listed twice. With no BasePath set the target stays as written, with its space and its
  // "#n1".
  EXPECT_EQ(tags, (QStringList{QStringLiteral("other page.htm#n1"), QStringLiteral("other page.htm#n1"),
                               QStringLiteral("mailto:a@b.c")}));
}

// The three ul elements become three levels of one list style, while the ol has numbered markers.
// The li elements of the ol are never closed: each ends where the next begins.
TEST(HtmlImporter, NestedAndNumberedLists) {
  TImported doc;
  doc.Load(QStringLiteral("<ul><li>one<ul><li>two<ul><li>three</li></ul></li></ul></li></ul>"
                          "<ol start=5><li>five<li value=9>nine<li>ten</ol>"));
  std::vector<const TRVMarkerItemInfo*> markers;
  for (int i = 0; i < doc.Data().ItemCount(); ++i)
    if (auto* m = dynamic_cast<const TRVMarkerItemInfo*>(doc.Data().GetItem(i))) markers.push_back(m);
  // Three bullets and three numbers. The checks below index the markers directly, so a wrong count
  // has to stop the test here.
  ASSERT_EQ(markers.size(), 6u);
  const auto& bullets = doc.style.ListStyles[markers[0]->ListNo].Levels;
  ASSERT_EQ(bullets.size(), 3);
  EXPECT_EQ(bullets[0].FormatStringW, QStringLiteral("\u2022"));
  EXPECT_EQ(bullets[1].FormatStringW, QStringLiteral("\u25E6"));
  EXPECT_EQ(bullets[2].FormatStringW, QStringLiteral("\u25AA"));
  EXPECT_EQ(bullets[1].LeftIndent - bullets[0].LeftIndent, 24);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(markers[size_t(k)]->Level, k);
  // The start attribute gives the first number, the value attribute sets a new one, and an item
  // without either counts on from it: 5, 9, then 9 + 1 = 10.
  EXPECT_EQ(markers[3]->StartFrom, 5);
  EXPECT_EQ(markers[4]->StartFrom, 9);
  EXPECT_EQ(markers[5]->StartFrom, 10);
  // DisplayString is read after this refresh; StartFrom, Level and ListNo above come straight from
  // the import.
  doc.view.RefreshListMarkers();
  EXPECT_EQ(markers[4]->DisplayString, QStringLiteral("9."));
  EXPECT_EQ(doc.style.ListStyles[markers[3]->ListNo].Levels[0].ListType, rvlstDecimal);
}

// The first row makes two columns and the cell "big" needs three, so the table widens to 3. That
// cell also reaches down over the empty third row, which still counts, and the last row is the
// fourth.
TEST(HtmlImporter, MergedCellsGrowTheTable) {
  TImported doc;
  doc.Load(QStringLiteral("<table border=1 width=\"50%\"><tr><td>a</td><td>b</td></tr>"
                          "<tr><td rowspan=2 colspan=3>big</td></tr><tr></tr>"
                          "<tr><th>h</th><td>x</td></tr></table>after"));
  ASSERT_GE(doc.Data().ItemCount(), 2);
  auto* table = dynamic_cast<TRVTableItemInfo*>(doc.Data().GetItem(0));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->ColCount(), 3);
  EXPECT_EQ(table->RowCount(), 4);
  // A width in percent is kept as a negative number, so 50% is -50.
  EXPECT_EQ(table->BestWidth, -50);
  EXPECT_EQ(table->CellBorderWidth, 1);
  ASSERT_TRUE(table->Cells(1, 0));
  EXPECT_EQ(table->Cells(1, 0)->ColSpan, 3);
  EXPECT_EQ(table->Cells(1, 0)->RowSpan, 2);
  EXPECT_EQ(table->Cells(1, 0)->GetPlainText(), QStringLiteral("big"));
  // Row 2, column 1 lies under "big", which covers rows 1 and 2 and columns 0 to 2. A covered
  // place has no cell, so Cells gives null there and has to be tested before use.
  EXPECT_FALSE(table->Cells(2, 1));
  EXPECT_EQ(table->Cells(3, 1)->GetPlainText(), QStringLiteral("x"));
  const TCustomRVData* heading = table->Cells(3, 0);
  EXPECT_EQ(doc.style.TextStyles[heading->GetItemStyle(0)].Style, fsBold);
  EXPECT_EQ(doc.Data().GetItemText(1), QStringLiteral("after"));
  // The text follows the table's closing tag directly, yet it starts a paragraph of its own.
  EXPECT_TRUE(doc.Data().IsParaStart(1));
}

// Rows and cells open inside their table while the importer holds on to it;
// the table must stay where it was. The first row of a table read its
// number from memory already given back (the sanitizer caught it on every
// page with a table, the pages this program writes among them), so its
// settings were lost.
TEST(HtmlImporter, RowsKeepTheirSettingsFromTheFirstRowOn) {
  struct Case {
    const char* name;
    QString html;
    std::vector<TRVCellVAlign> rows;
  };
  // The expected alignments are listed by row. In the second case no cell or row is closed, so
  // each td or tr has to end the one before it; in the third the table stands inside a list item.
  const Case cases[] = {
      {"one row", QStringLiteral("<table><tr valign=bottom><td>a</td></tr></table>"), {rvcBottom}},
      {"two rows", QStringLiteral("<table><tr valign=middle><td>a<td>b<tr valign=bottom><td>c</table>"),
       {rvcMiddle, rvcBottom}},
      {"inside a list", QStringLiteral("<ul><li><table border=1><tr valign=bottom><th>h</th></tr></table></ul>"),
       {rvcBottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImported doc;
    doc.Load(c.html);
    // The table need not be the first item, since a list puts its marker before it, so the first
    // item that is a table is searched for.
    TRVTableItemInfo* table = nullptr;
    for (int i = 0; i < doc.Data().ItemCount() && !table; ++i)
      table = dynamic_cast<TRVTableItemInfo*>(doc.Data().GetItem(i));
    ASSERT_TRUE(table);
    // Ends the case on a wrong count, because the loop below indexes Rows by the number of
    // expected values.
    ASSERT_EQ(table->RowCount(), int(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(table->Rows[r].VAlign, c.rows[r]) << r;
  }
}

// A page as the topic writer writes it, table and all.
TEST(HtmlImporter, APageThisProgramWritesComesBackWithItsTable) {
  QFile file(QStringLiteral(ZERUZI_TEST_DATA_DIR "/html/fixture_plain.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TImported doc;
  // The bytes are decoded first, as LoadHtml takes text; 1252 is the setting for a file that does
  // not declare its charset.
  doc.Load(DecodeHtmlBytes(file.readAll(), 1252));
  TRVTableItemInfo* table = nullptr;
  for (int i = 0; i < doc.Data().ItemCount() && !table; ++i)
    table = dynamic_cast<TRVTableItemInfo*>(doc.Data().GetItem(i));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->RowCount(), 2);
  ASSERT_EQ(table->ColCount(), 2);
  // The header cell spans both columns, so the left and right cells are in row 1.
  EXPECT_EQ(table->Cells(0, 0)->ColSpan, 2);
  EXPECT_EQ(table->Cells(0, 0)->GetPlainText(), QStringLiteral("Merged header"));
  EXPECT_EQ(table->Cells(1, 0)->GetPlainText(), QStringLiteral("Left"));
  EXPECT_EQ(table->Cells(1, 1)->Color, TColor(0xC0C0C0));
  EXPECT_EQ(table->Rows[0].VAlign, rvcTop);
  EXPECT_TRUE(doc.Text().contains(QStringLiteral("after the control")));
}

TEST(HtmlImporter, DeepNestingAndHugeSpansNeverHang) {
  struct Case {
    const char* name;
    QString html;
  };
  QString nested;
  // The tables nest inside one another's cells, with "level 0" outermost. The last "deep" joins
  // the innermost text, giving "level 39deep".
  for (int i = 0; i < 40; ++i) nested += QStringLiteral("<table><tr><td>level ") + QString::number(i);
  nested += QStringLiteral("deep");
  for (int i = 0; i < 40; ++i) nested += QStringLiteral("</td></tr></table>");
  // Each case enlarges one thing: open elements, spans far beyond the cells present, cells outside
  // a table, a closing tag of the wrong list kind, or a quoted value and a comment that never end.
  // Just the time is checked for them, as there is no one right reading of such pages.
  const Case cases[] = {
      {"40 nested tables", nested},
      {"unclosed tables", QStringLiteral("<table><tr><td>").repeated(5000) + QStringLiteral("x")},
      {"huge spans", QStringLiteral("<table><tr><td rowspan=99999 colspan=99999>a<td colspan=1000000>b</table>")},
      {"cells everywhere", QStringLiteral("<td>a</td><tr><th>b</tr></table></td>")},
      {"formatting", QStringLiteral("<b><i><u><font size=+9>").repeated(20000) + QStringLiteral("x")},
      {"lists", QStringLiteral("<ul><li>x").repeated(5000) + QStringLiteral("</ol></ul>")},
      {"unclosed everything", QStringLiteral("<p><a href='x") + QString(2000, u'"') + QStringLiteral("<!-- <img")},
  };
  for (const Case& c : cases) {
    TImported doc;
    QElapsedTimer timer;
    timer.start();
    doc.Load(c.html);
    EXPECT_LT(timer.elapsed(), 5000) << c.name;
  }
  // For the 40 nested tables the content counts as well: the text of the innermost cell must still
  // be in the document.
  TImported doc;
  doc.Load(nested);
  EXPECT_TRUE(doc.Text().contains(QStringLiteral("deep")));
  EXPECT_TRUE(doc.Text().contains(QStringLiteral("level 39")));
}

TEST(HtmlImporter, PicturesScaleToTheOneGivenDimension) {
  QTemporaryDir dir;
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("pic one.png"))));
  TImported doc;
  // Relative names are resolved against this folder, which is given with its closing slash, both
  // for pictures and for the target of a link.
  doc.importer.BasePath = dir.path() + QLatin1Char('/');
  doc.Load(QStringLiteral("<p><img src=\"pic%20one.png\" width=20 alt=\"Red\"><img src=missing.png>"
                          "<a href=\"t.htm\"><img src=\"pic one.png\" height=40></a></p>"));
  std::vector<const TRVGraphicItemInfo*> pictures;
  for (int i = 0; i < doc.Data().ItemCount(); ++i)
    if (auto* g = dynamic_cast<const TRVGraphicItemInfo*>(doc.Data().GetItem(i))) pictures.push_back(g);
  // Three img elements, three items: a picture whose file is not found gets a replacement and does
  // not vanish. The checks below index by position and rely on it.
  ASSERT_EQ(pictures.size(), 3u) << "the missing picture keeps its place";
  EXPECT_EQ(pictures[0]->ImageWidth, 20);
  // The file is 40 by 20. A width of 20 alone gives the height 20 * 20 / 40 = 10, and in the third
  // picture a height of 40 alone gives the width 40 * 40 / 20 = 80.
  EXPECT_EQ(pictures[0]->ImageHeight, 10);
  EXPECT_EQ(pictures[0]->AltText, QStringLiteral("Red"));
  // The name is written with %20 in the page and found on disk with a space; the third picture
  // writes the space itself.
  EXPECT_EQ(pictures[0]->ImageFileName, dir.path() + QStringLiteral("/pic one.png"));
  // Without a size of its own the replacement is 23 by 23, framed in red.
  const QImage missing = pictures[1]->Graphic.Image();
  EXPECT_EQ(missing.size(), QSize(23, 23));
  EXPECT_EQ(QColor(missing.pixel(0, 0)), QColor(255, 0, 0));
  // Column 22 is the last of 23, so this is the right edge of the frame, while (20, 20) below is
  // already inside it.
  EXPECT_EQ(QColor(missing.pixel(22, 11)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(missing.pixel(20, 20)), QColor(Qt::white));
  EXPECT_EQ(doc.importer.MissingPictures, QStringList{dir.path() + QStringLiteral("/missing.png")});
  EXPECT_EQ(pictures[2]->ImageWidth, 80);
  // A picture inside a link becomes an item of another kind, and its tag holds the target with the
  // base path put before it.
  EXPECT_EQ(pictures[2]->Kind(), TRVItemKind::HotPicture);
  EXPECT_EQ(pictures[2]->Tag, dir.path() + QStringLiteral("/t.htm"));
}

TEST(HtmlImporter, PreformattedTextKeepsSpacesLineByLine) {
  TImported doc;
  doc.Load(QStringLiteral("<p>before</p><pre>int  x;\r\n  y = 1;\n\nend</pre>after"));
  // Inside pre both kinds of line break end a line, runs of spaces stay, and the empty line is
  // kept as an empty paragraph. GetPlainText joins paragraphs with CR LF, whatever the source
  // used.
  EXPECT_EQ(doc.Text(), QStringLiteral("before\r\nint  x;\r\n  y = 1;\r\n\r\nend\r\nafter"));
  EXPECT_EQ(doc.StyleOf(QStringLiteral("  y = 1;")).FontName, QStringLiteral("Courier New"));
  // The fixed-width font ends with the pre element, although the text after it has no tag of its
  // own.
  EXPECT_EQ(doc.StyleOf(QStringLiteral("after")).FontName, QStringLiteral("Verdana"));
}

TEST(HtmlImporter, BytesAreDecodedByBomThenMetaThenTheSetting) {
  const QByteArray cyrillic = "\xcf\xf0\xe8\xe2\xe5\xf2";  // "Привет" in Windows-1251
  const QByteArray japanese = "\x93\xfa\x96\x7b";          // "日本" in Shift-JIS
  struct Case {
    const char* name;
    QByteArray bytes;
    int fallback;
    QString text;
  };
  // The fallback differs from the true charset wherever the bytes declare one, so a case passes
  // just when the declaration wins; the last two declare nothing and depend on the setting. The
  // UTF-16 bytes are given with their length, 10, because they contain zero bytes and a plain C
  // string would end at the first.
  const Case cases[] = {
      {"meta windows-1251", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">" + cyrillic,
       1252, QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
      {"html5 meta shift_jis", "<meta charset=\"Shift_JIS\"><p>" + japanese, 1252, QStringLiteral("\u65e5\u672c")},
      {"utf-8 bom", "\xEF\xBB\xBF<p>\xC3\xA9", 932, QStringLiteral("\u00e9")},
      {"utf-16le bom", QByteArray("\xFF\xFE<\0p\0>\0\xe9\0", 10), 1252, QStringLiteral("\u00e9")},
      {"setting cp932", "<p>" + japanese, 932, QStringLiteral("\u65e5\u672c")},
      {"setting cp1252", "<p>\x80", 1252, QStringLiteral("\u20ac")},
  };
  for (const Case& c : cases) {
    TImported doc;
    doc.Load(DecodeHtmlBytes(c.bytes, c.fallback));
    EXPECT_EQ(doc.Text().trimmed(), c.text) << c.name;
  }
}

// What a file says of its language: the lang of its html element or its
// Content-Language first, the one language of its charset else; UTF-8 and
// code pages many languages share say nothing.
TEST(HtmlImporter, AFileNamesItsLanguageByItsLangElseByItsCharset) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int lcid;
  };
  // The numbers are Windows language identifiers, and 0 means that the file names no language.
  // Attribute names count in either case, and values may be quoted or bare. The text itself is not
  // looked at: the Greek letter in the UTF-8 case still gives 0. A lang on an element other than
  // html says nothing about the file.
  const Case cases[] = {
      {"lang el", "<!DOCTYPE html><html lang=\"el\"><head><meta charset=\"utf-8\">", 0x0408},
      {"xml:lang ja-JP", "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ja-JP\">", 0x0411},
      {"lang zh-Hans", "<html lang='zh-Hans'>", 0x0804},
      {"lang zh-TW", "<html lang=zh-TW>", 0x0404},
      {"lang ar before dir", "<HTML LANG=\"ar\" DIR=\"rtl\">", 0x0401},
      {"content-language ru", "<meta http-equiv=\"Content-Language\" content=\"ru\">", 0x0419},
      {"lang wins over charset", "<html lang=\"en\"><meta charset=\"windows-1251\">", 0x0409},
      {"windows-1251", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">", 0x0419},
      {"gb2312", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", 0x0804},
      {"shift_jis", "<meta charset=\"Shift_JIS\">", 0x0411},
      {"iso-8859-7", "<meta charset=\"iso-8859-7\">", 0x0408},
      {"utf-8 says nothing", "<meta charset=\"utf-8\"><p>\xce\xa9", 0},
      {"windows-1250 is shared", "<meta charset=\"windows-1250\">", 0},
      {"a lang elsewhere is no declaration", "<html><body><p lang=\"fr\">", 0},
      {"nothing", "<p>text", 0},
  };
  // Works on the raw bytes, before any decoding, so no document is loaded here.
  for (const Case& c : cases) EXPECT_EQ(HtmlFileLanguage(c.bytes), c.lcid) << c.name;
}

// Imported text sits in Unicode text styles, so every output writes it as
// it reads here, whatever code page the project's outputs use.
TEST(HtmlImporter, TextGoesIntoUnicodeStyles) {
  TImported doc;
  doc.Load(QStringLiteral("<p>\u6f22\u5b57 <b>\u03a9</b> <a href=\"x.htm\">\u0436</a></p><table><tr><td>\u0645</td></tr></table>"));
  // Goes through the whole style table, not the styles of single items, and so also covers the
  // text in the table cell, which StyleOf does not reach.
  for (const TFontInfo& style : doc.style.TextStyles) EXPECT_TRUE(style.Unicode) << style.FontName.toStdString();
  EXPECT_TRUE(doc.StyleOf(QStringLiteral("\u03a9")).Unicode);
}

}  // namespace
}  // namespace zeruzi
