// html_fixture.cpp
//
// Builds the HTML writer tests' document through the document model's own calls.
#include "html_fixture.h"

#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QImage>

namespace zeruzi::testing {

using namespace rv;

// Assembles a rich-text page in memory, with sheet, view and items, so that tests can save a known
// document. MakeHtmlFixture takes the one-style sheet from MakeHtmlStyle, appends further text,
// paragraph and list styles, then adds items that refer to them by index. The append order
// therefore decides which style a number in the later calls selects. The picture helpers return
// graphics that carry their own data, and the two event handlers count their calls in the fixture
// object.
std::unique_ptr<TRVStyle> MakeHtmlStyle() {
  auto style = std::make_unique<TRVStyle>();
  style->TextStyles.clear();
  style->ParaStyles.clear();
  TFontInfo normal;
  normal.StyleName = QStringLiteral("Normal text");
  normal.Charset = ANSI_CHARSET;
  style->TextStyles.append(normal);
  style->ParaStyles.append(TParaInfo());
  style->DefCodePage = 1252;
  return style;
}

TRVGraphic MakePngPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 30));
  return TRVGraphic::FromImage(image, QStringLiteral("TPNGObject"));
}

TRVGraphic MakeGifPicture() {
  // A 2 x 2 GIF in two colours, written out by hand so the test needs no GIF encoder.
  static const unsigned char gif[] = {
      'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0,   // header, 2-colour global table
      0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00,                     // blue, yellow
      0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0,                        // image descriptor
      0x02, 0x03, 0x44, 0x02, 0x05, 0x00,                     // LZW data: 0 1 1 0
      0x3B};
  TRVGraphic g;
  g.ClassName = QStringLiteral("TGIFImage");
  // The file bytes go in directly, where MakePngPicture goes through FromImage. The array is built
  // from a list of values, not a string, so sizeof adds no terminating zero.
  g.Data = QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
  return g;
}

std::unique_ptr<THtmlFixture> MakeHtmlFixture() {
  auto f = std::make_unique<THtmlFixture>();
  f->style = MakeHtmlStyle();
  TRVStyle& s = *f->style;
  // New text styles start as copies of style 0 and differ from it just in the fields set
  // afterwards.
  TFontInfo bold = s.TextStyles[0];
  bold.StyleName = QStringLiteral("Strong");
  bold.Style = fsBold;
  s.TextStyles.append(bold);  // 1
  TFontInfo link = s.TextStyles[0];
  link.StyleName = QStringLiteral("Link");
  link.Jump = true;
  link.Color = clBlue;
  link.Style = fsUnderline;
  link.HoverColor = clRed;
  s.TextStyles.append(link);  // 2
  TFontInfo heading = s.TextStyles[0];
  heading.StyleName = QStringLiteral("Heading <1>");
  heading.Size = 14;
  heading.FontName = QStringLiteral("Verdana");
  heading.Unicode = true;
  s.TextStyles.append(heading);  // 3
  TParaInfo centered;
  centered.StyleName = QStringLiteral("Centered");
  centered.Alignment = rvaCenter;
  centered.SpaceBefore = 6;
  centered.SpaceAfter = 6;
  s.ParaStyles.append(centered);  // 1
  TRVListInfo list;
  list.StyleName = QStringLiteral("Outline");
  TRVListLevel level0;
  level0.ListType = rvlstBullet;
  level0.FormatString = QString(QChar(0xB7));
  level0.Font.Name = QStringLiteral("Symbol");
  level0.LeftIndent = 24;
  // A negative first indent hangs the marker: 24 - 24 puts the first line at 0, and at the next
  // level 48 - 24 puts it at 24.
  level0.FirstIndent = -24;
  TRVListLevel level1;
  level1.ListType = rvlstLowerRoman;
  level1.FormatString = QStringLiteral("%1:s.");
  level1.LeftIndent = 48;
  level1.FirstIndent = -24;
  level1.MarkerIndent = 24;
  list.Levels = {level0, level1};
  s.ListStyles.append(list);

  // The view gets a bare pointer to the sheet, which the fixture owns. THtmlFixture declares style
  // before view, so the view is destroyed first, while its sheet still exists.
  f->view = std::make_unique<TRichView>(nullptr, f->style.get());
  TRichView& v = *f->view;
  v.Color = clWhite;
  TCustomRVData& d = *v.RVData();
  d.AddNL(QString::fromUtf8("Caf\u00e9 & <co>"), 3, 1);
  d.AddNL(QStringLiteral("Plain text, "), 0, 0);
  d.Add(QStringLiteral("bold "), 1);
  d.Add(QStringLiteral("and more bold"), 1);
  d.Add(QStringLiteral(" then plain  with two spaces."), 0);
  d.AddCheckpoint(QStringLiteral("Details"));
  d.AddNL(QStringLiteral("See "), 0, 0);
  d.Add(QStringLiteral("the \"next\" page"), 2);
  // The tag must be set while the link run is still the last item. With 137 the URL handler below
  // builds page137.html.
  d.GetItem(d.ItemCount() - 1)->Tag = QStringLiteral("137");
  d.Add(QStringLiteral("."), 0);
  d.AddNL(QString(), 0, 0);  // an empty paragraph
  auto marker = [&](int levelNo) {
    auto m = std::make_unique<TRVMarkerItemInfo>(0, levelNo);
    m->ParaNo = 0;
    d.AddItem(std::move(m));
  };
  // The levels run 0, 1, 1, 0, so a writer has to open the inner list once, keep it open, and
  // close it again.
  marker(0);
  d.Add(QStringLiteral("First item"), 0);
  marker(1);
  d.Add(QStringLiteral("Nested item"), 0);
  marker(1);
  d.Add(QStringLiteral("Second nested"), 0);
  marker(0);
  d.Add(QStringLiteral("Back out"), 0);
  // The table joins the document first so that its cells see the style sheet.
  auto tableItem = std::make_unique<TRVTableItemInfo>(2, 2);
  // The pointer is taken before the move, because tableItem is null afterwards and the document
  // owns the table.
  TRVTableItemInfo* table = tableItem.get();
  tableItem->ParaNo = 1;
  d.AddItem(std::move(tableItem));
  table->BestWidth = -50;
  table->BorderWidth = 1;
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(QStringLiteral("Merged header"), 1, 0);
  table->MergeCells(0, 0, 2, 1, true);
  table->Cells(1, 0)->Clear();
  table->Cells(1, 0)->AddNL(QStringLiteral("Left"), 0, 0);
  table->Cells(1, 1)->Color = clSilver;
  d.AddPicture(QStringLiteral("red"), MakePngPicture(8, 6), 0, rvvaBaseline);
  d.AddPicture(QStringLiteral("gif"), MakeGifPicture(), -1, rvvaMiddle);
  d.AddBreak(2, rvbsLine, clNone);
  auto button = std::make_unique<TRVGenericControl>(QStringLiteral("TRzToolButton"));
  button->Hint = QStringLiteral("Bookmark");
  d.AddControl(QStringLiteral("Bookmark"), std::move(button), 0, rvvaBaseline);
  d.Add(QStringLiteral(" after the control"), 0);
  v.Format();

  // The handlers outlive this function, so they capture the heap object's address. Returning f
  // moves the ownership but not the object; a reference to the local f would dangle.
  THtmlFixture* fp = f.get();
  v.OnURLNeeded = [fp](TCustomRichView* sender, int id, QString& url) {
    ++fp->urlRequests;
    url = QStringLiteral("page") + sender->GetJumpTag(id) + QStringLiteral(".html");
  };
  v.OnSaveComponentToFile = [fp](TCustomRichView*, const QString&, TRVControl* control, TRVSaveFormat format,
                                 QString& out) {
    ++fp->controlRequests;
    if (format == rvsfHTML) out = QStringLiteral("<a name=\"") + control->Hint + QStringLiteral("\"></a>");
  };
  return f;
}

}  // namespace zeruzi::testing
