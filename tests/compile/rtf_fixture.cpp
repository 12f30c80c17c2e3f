// rtf_fixture.cpp
//
// The shared fixture page of the RTF writer tests, built through the model's
// own calls.
#include "rtf_fixture.h"

#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QPainter>

namespace zeruzi::test {

using namespace rv;

// Fills a rich-text view with one page of mixed content and writes it out as RTF bytes.
// BuildRtfFixture first replaces the sheet's styles through SetStyles, then adds items that name
// styles and lists by position, so the push_back order there and the numbers in the item calls
// have to change together. The table and the pictures come from helper functions. The winHelp flag
// selects extra marker text, the RTF options and the replies of the two handlers. WriteRtf formats
// the view before it saves, and is called after the page has been built.
TRVGraphic TestPicture(const QString& className, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(0x20, 0x60, 0xC0));
  {
    // The inner block destroys the painter, and so ends the painting, before the image is passed
    // on. The halves are integer divisions: an 8 x 6 picture gets a 4 x 3 corner in the second
    // colour.
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, QColor(0xF0, 0xA0, 0x10));
  }
  return TRVGraphic::FromImage(image, className);
}

namespace {

// The marker is added before its text, which then follows it in text style 0. The defaults
// continue a list's numbering; the restarted step passes 5 and true instead.
void AddMarkerParagraph(TCustomRVData& data, int listNo, int level, const QString& text, int startFrom = 1,
                        bool reset = false) {
  auto marker = std::make_unique<TRVMarkerItemInfo>(listNo, level, startFrom, reset);
  data.AddItem(std::move(marker));
  data.Add(text, 0);
}

// The positions used by the item calls are: text 0 normal, 1 heading, 2 link, 3 Unicode, 4 code;
// paragraph 0 normal, 1 heading, 2 tabbed; list 0 bullets, 1 steps. A style inserted in the middle
// would shift the ones after it.
void SetStyles(TRVStyle& style) {
  style.TextStyles.clear();
  style.ParaStyles.clear();
  style.ListStyles.clear();
  TFontInfo normal;
  normal.StyleName = QStringLiteral("Normal text");
  style.TextStyles.push_back(normal);
  TFontInfo heading = normal;
  heading.StyleName = QStringLiteral("Heading");
  heading.Size = 14;
  heading.Style = fsBold;
  // Colours keep blue in the high byte and red in the low one, so 0x800000 is a dark blue, and
  // 0x00FFFF in the code style is yellow.
  heading.Color = 0x800000;
  style.TextStyles.push_back(heading);
  TFontInfo link = normal;
  link.StyleName = QStringLiteral("Hyperlink");
  link.Standard = false;
  link.Jump = true;
  link.Color = clBlue;
  link.Style = fsUnderline;
  style.TextStyles.push_back(link);
  TFontInfo unicode = normal;
  unicode.StyleName = QStringLiteral("Unicode text");
  unicode.FontName = QStringLiteral("Times New Roman");
  unicode.Unicode = true;
  style.TextStyles.push_back(unicode);
  TFontInfo code = normal;
  code.StyleName = QStringLiteral("Code");
  code.FontName = QStringLiteral("Courier New");
  code.Size = 9;
  code.Style = fsItalic;
  code.BackColor = 0x00FFFF;
  style.TextStyles.push_back(code);

  TParaInfo para;
  para.StyleName = QStringLiteral("Normal");
  para.SpaceAfter = 4;
  style.ParaStyles.push_back(para);
  TParaInfo headingPara = para;
  headingPara.StyleName = QStringLiteral("Heading paragraph");
  headingPara.Options = rvpaoKeepWithNext;
  headingPara.SpaceBefore = 8;
  style.ParaStyles.push_back(headingPara);
  TParaInfo tabbed = para;
  tabbed.StyleName = QStringLiteral("Tabbed");
  tabbed.LeftIndent = 24;
  // The first line starts at 24 - 12 = 12, the following lines at 24.
  tabbed.FirstIndent = -12;
  tabbed.Tabs.push_back({200, rvtaRight, QStringLiteral(".")});
  tabbed.Border.Style = rvbSingle;
  tabbed.Border.VisibleBorders = rvbBottom;
  style.ParaStyles.push_back(tabbed);

  TRVListInfo bullets;
  bullets.StyleName = QStringLiteral("Bullets");
  TRVListLevel bullet;
  bullet.ListType = rvlstBullet;
  bullet.FormatString = QString(QChar(0xB7));
  bullet.Font.Name = QStringLiteral("Symbol");
  bullet.Font.Charset = SYMBOL_CHARSET;
  bullet.LeftIndent = 24;
  bullet.FirstIndent = 0;
  bullet.MarkerIndent = 0;
  bullets.Levels.push_back(bullet);
  style.ListStyles.push_back(bullets);

  TRVListInfo steps;
  steps.StyleName = QStringLiteral("Steps");
  TRVListLevel decimal;
  decimal.ListType = rvlstDecimal;
  decimal.FormatString = QStringLiteral("%0:s.");
  decimal.LeftIndent = 24;
  decimal.FirstIndent = 0;
  steps.Levels.push_back(decimal);
  // The copy is taken after the first level is complete, so the second level inherits its first
  // indent of 0. Its format string uses index 1, the position of this level in Levels, where the
  // first level uses index 0.
  TRVListLevel alpha = decimal;
  alpha.ListType = rvlstLowerAlpha;
  alpha.FormatString = QStringLiteral("%1:s)");
  alpha.LeftIndent = 48;
  alpha.MarkerIndent = 24;
  steps.Levels.push_back(alpha);
  style.ListStyles.push_back(steps);
}

// The caller receives ownership and still has to set the table's ParaNo before adding it to a
// document.
std::unique_ptr<TRVTableItemInfo> MakeTable() {
  auto table = std::make_unique<TRVTableItemInfo>(3, 3);
  table->BorderWidth = 1;
  table->BorderStyle = rvtbColor;
  table->CellBorderWidth = 1;
  table->CellBorderStyle = rvtbColor;
  table->HeadingRowCount = 1;
  table->BestWidth = -80;
  const char* const texts[3][3] = {{"Cell A1", "Cell B1", "Cell C1"},
                                   {"Cell A2", "Cell B2", ""},
                                   {"Cell A3", "", "Cell C3"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      TRVTableCellData* cell = table->Cells(r, c);
      cell->Clear();
      cell->AddNL(QString::fromLatin1(texts[r][c]), 0, 0);
    }
  table->Cells(0, 0)->Color = 0xE0E0E0;
  // The arguments are row, column, column span and row span. The cells swallowed by the two
  // merges, (1, 2) and (2, 0)'s right neighbour (2, 1), were given empty strings, so no visible
  // text is involved.
  table->MergeCells(0, 2, 1, 2, true);  // C1 over two rows
  table->MergeCells(2, 0, 2, 1, true);  // A3 over two columns
  auto inner = std::make_unique<TRVTableItemInfo>(1, 2);
  inner->Cells(0, 0)->Clear();
  inner->Cells(0, 0)->AddNL(QStringLiteral("Inner 1"), 0, 0);
  inner->Cells(0, 1)->Clear();
  inner->Cells(0, 1)->AddNL(QStringLiteral("Inner 2"), 0, 0);
  // Cell (1, 1) lies outside both merged areas. The nested table goes in after the text already
  // there, and the cell takes ownership of it.
  table->Cells(1, 1)->AddItem(std::move(inner));
  return table;
}

}  // namespace

void BuildRtfFixture(TRichView& rv, bool winHelp) {
  SetStyles(*rv.Style());
  rv.Clear();
  TCustomRVData& d = *rv.RVData();
  d.AddCheckpoint(QStringLiteral("Top of page"));
  // The WinHelp compile puts its markers into the text; its post-processing
  // finds them in the RTF, so each must come out in one piece on one line.
  if (winHelp) d.AddNL(QStringLiteral("[$#FOOTNOTE]intro[$#2BAR][$#KEEPN]"), 0, 0);
  d.AddNL(QStringLiteral("Getting started"), 1, 1);
  // Add, unlike AddNL, stays in the current paragraph, so the closing marker lands behind the
  // heading text, but in text style 0.
  if (winHelp) d.Add(QStringLiteral("[$#ENDKEEPN][$#2QC2]"), 0);
  d.AddNL(QStringLiteral("Plain text with "), 0, 0);
  // Braces and the backslash are RTF's own syntax; unescaped they would break the group structure
  // of the output.
  d.Add(QStringLiteral("{braces} and \\ backslash"), 4);
  d.Add(QStringLiteral(" and a "), 0);
  d.Add(QStringLiteral("link"), 2);
  d.GetItem(d.ItemCount() - 1)->Tag = QStringLiteral("12");
  d.Add(QStringLiteral("."), 0);
  d.AddNL(QStringLiteral("Ünïcödé “quotes” — Привет € 漢字"), 3, 0);
  AddMarkerParagraph(d, 0, 0, QStringLiteral("First bullet"));
  AddMarkerParagraph(d, 0, 0, QStringLiteral("Second bullet"));
  AddMarkerParagraph(d, 1, 0, QStringLiteral("Step one"));
  AddMarkerParagraph(d, 1, 1, QStringLiteral("Sub step"));
  AddMarkerParagraph(d, 1, 0, QStringLiteral("Restarted step"), 5, true);
  d.AddNL(QStringLiteral("Name"), 0, 2);
  auto tab = std::make_unique<TRVTabItemInfo>(0);
  // The tab has to stay in the paragraph of the word before it, so that the right-aligned stop at
  // 200 in paragraph style 2 applies to the text that follows.
  tab->SameAsPrev = true;
  tab->ParaNo = 2;
  d.AddItem(std::move(tab));
  d.Add(QStringLiteral("Value"), 0);
  auto table = MakeTable();
  table->ParaNo = 0;
  d.AddItem(std::move(table));
  d.AddNL(QStringLiteral("Pictures follow."), 0, 0);
  d.AddPicture(QStringLiteral("wide.png"), TestPicture(QStringLiteral("TPNGObject"), 8, 6), -1, rvvaBaseline);
  d.GetItem(d.ItemCount() - 1)->SameAsPrev = true;
  // The cast relies on the picture just added being the last item. A width of 16 stretches the
  // 8-pixel picture to double, while its height is not set here.
  static_cast<TRVGraphicItemInfo*>(d.GetItem(d.ItemCount() - 1))->ImageWidth = 16;
  d.AddPicture(QStringLiteral("small.bmp"), TestPicture(QStringLiteral("TBitmap"), 4, 4), -1, rvvaBaseline);
  d.GetItem(d.ItemCount() - 1)->SameAsPrev = true;
  // An image-list bullet goes out as a Windows metafile.
  auto images = std::make_shared<TRVImageList>();
  images->Width = 12;
  images->Height = 12;
  images->Images.push_back(TestPicture(QStringLiteral("TPNGObject"), 12, 12).Image());
  auto bullet = std::make_unique<TRVBulletItemInfo>();
  // The bullet shares ownership of the image list, which therefore survives the local pointer.
  bullet->ImageList = images;
  bullet->SameAsPrev = true;
  d.AddItem(std::move(bullet));
  d.AddBreak(1, rvbsLine, clNone);
  d.AddNL(QStringLiteral("After the break"), 0, 0);
  d.GetItem(d.ItemCount() - 1)->PageBreakBefore = true;
  d.AddPicture(QStringLiteral("photo.jpg"), TestPicture(QStringLiteral("TJPEGImage"), 4, 4), -1, rvvaBaseline);
  d.GetItem(d.ItemCount() - 1)->SameAsPrev = true;
  auto button = std::make_unique<TRVGenericControl>(QStringLiteral("TRzToolButton"));
  button->Caption = QStringLiteral("Go");
  d.AddControl(QStringLiteral("Go"), std::move(button), 0, rvvaBaseline);
  // No item follows this checkpoint, so it is stored on the document data itself.
  d.TrailingCheckpoint = TRVCPInfo{QStringLiteral("end"), QString(), true};

  rv.RTFOptions = winHelp ? kWinHelpRtfOptions : kWordRtfOptions;
  // The flag is captured by value because the handler runs during a later save, when this
  // function's parameter is gone. The WinHelp reply is a fragment of RTF whose closing brace has
  // no partner in the string, so it balances only behind a brace opened by the writer.
  rv.OnURLNeeded = [winHelp](TCustomRichView*, int, QString& url) {
    url = winHelp ? QStringLiteral("\\uldb\\v intro}") : QStringLiteral("#Top of page");
  };
  rv.OnSaveComponentToFile = [winHelp](TCustomRichView*, const QString&, TRVControl* control, TRVSaveFormat,
                                       QString& out) {
    if (winHelp) out = QStringLiteral("\\{button ") + control->Caption + QStringLiteral(",JI(`',`intro')\\}");
  };
}

QByteArray WriteRtf(TRichView& rv, const TTopicRtfOptions& options, bool* ok) {
  rv.Format();
  QByteArray bytes;
  // QBuffer writes straight into the array, so the bytes are in place as soon as the save returns.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const bool written = SaveTopicRtfToStream(rv, buffer, QString(), options);
  if (ok) *ok = written;
  return bytes;
}

}  // namespace zeruzi::test
