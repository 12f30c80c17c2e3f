// topic_rtf_items_test.cpp
//
// The RTF of document items: table rows, merges, widths and nesting; picture
// forms and sizes; image-list bullets; horizontal lines; list overrides;
// controls; the page setup.
#include "compile/topic_rtf_writer.h"

#include "platform/metafile/wmf_writer.h"
#include "rtf_fixture.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace rv;
using test::WriteRtf;

struct View {
  TRichView rv;
  View() {
    // With no options set the output is the plain form; tests that need an option set it after
    // construction.
    rv.RTFOptions = 0;
    rv.Style()->ResetStyles();
  }
  TCustomRVData& d() { return *rv.RVData(); }
  QByteArray Body() {
    const QByteArray all = WriteRtf(rv);
    const qsizetype at = all.indexOf("\\uc0");
    return at < 0 ? all : all.mid(at + 4);
  }
};

// Builds a table whose texts name their place, counted from 0: the second cell of the first row
// reads "r0c1". A test can therefore tell from the output which cell it is looking at.
std::unique_ptr<TRVTableItemInfo> TextTable(int rows, int cols) {
  auto t = std::make_unique<TRVTableItemInfo>(rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Clearing first leaves the text added below as the cell's one item.
      t->Cells(r, c)->Clear();
      t->Cells(r, c)->AddNL(QStringLiteral("r%1c%2").arg(r).arg(c), 0, 0);
    }
  return t;
}

TEST(RtfTables, TwoByTwoAtTheTop) {
  View v;
  v.d().AddItem(TextTable(2, 2));
  const QByteArray body = v.Body();
  // The opening brace belongs to the search text: rows of a nested table start with
  // "{\*\nesttableprops\trowd" and are not counted here.
  EXPECT_EQ(body.count("{\\trowd"), 2);
  EXPECT_EQ(body.count("}\\pard\\intbl\\itap1\\row}"), 2);
  // "\cellx" is the right edge in the row definition, "\cell}" the end of the content. Two rows of
  // two cells need four of both.
  EXPECT_EQ(body.count("\\cellx"), 4);
  EXPECT_EQ(body.count("\\cell}"), 4);
  EXPECT_EQ(body.count("\\lastrow"), 1);
  // Searching again from one character past the first hit finds the second row, and "\lastrow" has
  // to stand after that point.
  const qsizetype secondRow = body.indexOf("{\\trowd", body.indexOf("{\\trowd") + 1);
  EXPECT_GT(body.indexOf("\\lastrow"), secondRow);
  EXPECT_TRUE(body.contains("\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 r0c0\\cell}"));
  // The paragraph after a table starts without "\par ".
  EXPECT_TRUE(body.endsWith("\\row}\\par}")) << body.toStdString();
}

TEST(RtfTables, RowWordsAndWidths) {
  struct Case {
    const char* name;
    // The sign picks the unit. Negative is a percentage, written in fiftieths: -50 gives 50 * 50 =
    // 2500 with type 2. Positive is pixels at 15 twips: 200 gives 3000 with type 3. Zero is
    // automatic, type 1 without a width.
    int bestWidth;
    quint16 options;
    const char* expected;
  } cases[] = {
      {"percent", -50, 0, "\\trwWidth2500\\trftsWidth2"},
      {"pixels", 200, 0, "\\trwWidth3000\\trftsWidth3"},
      {"auto", 0, 0, "\\trftsWidth1\\trkeep"},
      {"autofit", 0, rvtoRTFAllowAutofit, "\\trftsWidth1\\trautofit1\\trkeep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View v;
    auto t = TextTable(1, 1);
    t->BestWidth = c.bestWidth;
    t->Options |= c.options;
    // The auto and autofit cases expect "\trkeep", the word that keeps a row on one page, with the
    // print options cleared.
    t->PrintOptions = 0;
    v.d().AddItem(std::move(t));
    const QByteArray body = v.Body();
    EXPECT_TRUE(body.contains(c.expected)) << body.toStdString();
    // The private word carries BestWidth as it was set, sign included, so -50 is written as
    // "\richviewtbw-50" beside the converted value.
    EXPECT_TRUE(body.contains("\\richviewtbw" + QByteArray::number(c.bestWidth)));
    // Defaults: padding 1, spacing 2, border spacing 2 (15 twips per pixel).
    EXPECT_TRUE(body.contains("\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15"
                              "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3"
                              "\\trspdt15\\trspdft3\\trspdb15\\trspdfb3"));
  }
}

TEST(RtfTables, CellWidthsHeightsAndAlignment) {
  View v;
  auto t = TextTable(1, 3);
  // With this option the pixel width of the first cell is written as a real cell width, 100 * 15 =
  // 1500 twips.
  t->Options |= rvtoRTFSaveCellPixelBestWidth;
  t->Cells(0, 0)->BestWidth = 100;
  t->Cells(0, 0)->BestHeight = 40;
  t->Cells(0, 0)->VAlign = rvcBottom;
  // A negative cell width is a percentage like that of the table: 25 * 50 = 1250 with type 2.
  t->Cells(0, 1)->BestWidth = -25;
  t->Cells(0, 2)->VAlign = rvcTop;
  // Style 1 does not exist yet. It is pushed below before the table is added and written, and its
  // centring turns into "\trqc" on the row.
  t->ParaNo = 1;
  TParaInfo centred;
  centred.Alignment = rvaCenter;
  v.rv.Style()->ParaStyles.push_back(centred);
  v.d().AddItem(std::move(t));
  const QByteArray body = v.Body();
  EXPECT_TRUE(body.contains("{\\trowd\\trqc\\trgaph30"));
  // The row height comes from the cell's BestHeight: 40 pixels * 15 = 600 twips.
  EXPECT_TRUE(body.contains("\\trrh600"));
  EXPECT_TRUE(body.contains("\\clwWidth1500\\clftsWidth3\\richviewcbw100\\richviewcbh40"));
  EXPECT_TRUE(body.contains("\\clwWidth1250\\clftsWidth2\\richviewcbw-25\\richviewcbh0"));
  EXPECT_TRUE(body.contains("\\clvertalb"));
  // A cell without an alignment of its own takes the row's; the row's default is top.
  EXPECT_EQ(body.count("\\clvertal"), 1);
}

TEST(RtfTables, VerticalMerge) {
  View v;
  auto t = TextTable(2, 2);
  // The third argument counts columns and the fourth rows, so this joins r0c1 with the cell below
  // it.
  ASSERT_TRUE(t->MergeCells(0, 1, 1, 2, true));
  v.d().AddItem(std::move(t));
  const QByteArray body = v.Body();
  const qsizetype secondRow = body.indexOf("{\\trowd", body.indexOf("{\\trowd") + 1);
  // Both halves below are cut at this position, so the test stops here if there is no second row.
  ASSERT_GT(secondRow, 0);
  const QByteArray first = body.left(secondRow), second = body.mid(secondRow);
  EXPECT_EQ(first.count("\\clvmgf"), 1);
  EXPECT_EQ(first.count("\\clvmrg"), 0);
  EXPECT_EQ(second.count("\\clvmrg"), 1);
  // The covered place still writes an empty "{\cell}". The number of cell ends in a row must match
  // its "\cellx" words, which is why the count below stays at four.
  EXPECT_TRUE(second.contains("\\cell}{\\cell}}\\pard\\intbl\\itap1\\row}"));
  EXPECT_EQ(body.count("\\cellx"), 4);
}

TEST(RtfTables, HorizontalMergeUsesTheRightEdgeOfTheLastColumn) {
  View v;
  auto t = TextTable(2, 2);
  // One row high and two columns wide: r0c0 swallows r0c1, while the second row keeps two cells.
  ASSERT_TRUE(t->MergeCells(0, 0, 2, 1, true));
  // The expected edge is read from a layout made here, before the table moves into the view. It
  // holds for the written file because the view's text width is chosen to give the same 600
  // pixels.
  t->ComputeLayout(600);
  const int right = t->ColumnStarts[1] + t->ColumnWidths[1];
  v.rv.TextWidth = 610;  // 600 after the view's margins
  v.d().AddItem(std::move(t));
  const QByteArray body = v.Body();
  const qsizetype secondRow = body.indexOf("{\\trowd", body.indexOf("{\\trowd") + 1);
  const QByteArray first = body.left(secondRow);
  // Unlike a vertical merge, a horizontal one leaves no trace of the covered cell: the first row
  // has one edge and one cell end.
  EXPECT_EQ(first.count("\\cellx"), 1);
  // The edge is converted to twips and moved on by 15. A right edge at 500 pixels would give 500 *
  // 15 + 15 = 7515.
  EXPECT_TRUE(first.contains("\\cellx" + QByteArray::number(right * 15 + 15)));
  EXPECT_EQ(first.count("\\cell}"), 1);
}

TEST(RtfTables, NestedTable) {
  View v;
  auto outer = TextTable(1, 2);
  // The inner table follows the text "r0c1" in the second cell and has texts of its own, "r0c0"
  // and "r1c0".
  outer->Cells(0, 1)->AddItem(TextTable(2, 1));
  v.d().AddItem(std::move(outer));
  const QByteArray body = v.Body();
  // Inner row definitions sit in a "\*" group, which a reader that does not know nested tables
  // skips. Two inner rows of one cell give two of these groups, two "\nestcell" and two
  // "\nestrow".
  EXPECT_EQ(body.count("{\\*\\nesttableprops\\trowd"), 2);
  EXPECT_TRUE(body.contains("\\trleft0\\itap2"));
  EXPECT_EQ(body.count("\\nestcell}"), 2);
  EXPECT_EQ(body.count("\\nestrow}"), 2);
  // Outer and inner table have three rows between them, yet the word is expected once.
  EXPECT_EQ(body.count("\\lastrow"), 1);
  // Inner paragraphs carry their level, and "\intbl" only at level 1.
  EXPECT_TRUE(body.contains("\\itap2 \\plain \\f0\\fs20 r0c0\\nestcell}"));
  EXPECT_TRUE(body.contains("\\pard\\intbl\\itap2\\nestrow}"));
}

TEST(RtfTables, BordersAndColours) {
  View v;
  auto t = TextTable(1, 1);
  t->BorderWidth = 2;
  // The raised coloured style splits the two colours: left and top take the light colour, right
  // and bottom the border colour. The width is 2 * 15 = 30 twips on the four sides.
  t->BorderStyle = rvtbRaisedColor;
  t->BorderColor = 0x0000FF;       // red: colour 6
  t->BorderLightColor = 0x00FF00;  // lime: colour 4
  t->CellBorderWidth = 1;
  t->CellBorderStyle = rvtbLowered;
  // Sides left out of this set write nothing, so in the expected text "\clbrdrb" follows
  // "\clbrdrt" directly and the cell colour comes next.
  t->Cells(0, 0)->VisibleBorders = rvbTop | rvbBottom;
  t->Cells(0, 0)->Color = 0x800000;  // navy: colour 9
  v.d().AddItem(std::move(t));
  const QByteArray body = v.Body();
  EXPECT_TRUE(body.contains("\\trbrdrl\\brdrs\\brdrw30\\brdrcf4\\trbrdrt\\brdrs\\brdrw30\\brdrcf4"
                            "\\trbrdrr\\brdrs\\brdrw30\\brdrcf6\\trbrdrb\\brdrs\\brdrw30\\brdrcf6"));
  EXPECT_TRUE(body.contains("\\clbrdrt\\brdrinset\\brdrw15\\clbrdrb\\brdrinset\\brdrw15\\clcbpat9\\cellx"));
}

TEST(RtfTables, ExtraCodeOfRowsAndCells) {
  View v;
  auto t = TextTable(2, 2);
  // The pointer is taken before ownership passes to the view. It stays valid as the view keeps the
  // item, and the handler compares it with the object it is given.
  TRVTableItemInfo* table = t.get();
  v.d().AddItem(std::move(t));
  v.rv.OnSaveRTFExtra = [table](TCustomRichView*, TRVRTFSaveArea area, void* obj, int index1, int index2,
                                bool inStyleSheet, QByteArray& code) {
    // The event is raised for other areas as well, with other objects, so those calls leave before
    // the checks.
    if (area != rv_rtfs_RowProps && area != rv_rtfs_CellProps) return;
    EXPECT_EQ(obj, table);
    EXPECT_FALSE(inStyleSheet);
    code = (area == rv_rtfs_RowProps ? "\\row" : "\\cell") + QByteArray::number(index1) + "_" + QByteArray::number(index2);
  };
  const QByteArray body = v.Body();
  // For a row the first index is -1 and the second is the row number. The code lands after the
  // table words and before the first cell definition.
  EXPECT_TRUE(body.contains("\\richviewtbw0\\row-1_1\\clftsWidth1"));
  // Code for a cell goes right before its "\cellx", the word that closes a cell definition, so it
  // still applies to that cell.
  EXPECT_TRUE(body.contains("\\clcbpat17\\cell1_1\\cellx"));
  EXPECT_EQ(body.count("\\cell0_"), 2);
}

TEST(RtfPictures, Forms) {
  struct Case {
    const char* name;
    QString className;
    TRVRTFOptions options;
    // The text from "{\pict" to the first data bytes, which shows both the declared form and that
    // the bytes match it. A bitmap row of 10 pixels at 3 bytes is 30 bytes, padded to a multiple
    // of four: "\wbmwidthbytes32".
    const char* starts;
  } cases[] = {
      {"bitmap", QStringLiteral("TBitmap"), 0,
       "{\\pict\\dibitmap0\\wbmwidthbytes32\\picw10\\pich10\\picwgoal150\\pichgoal150 28000000"},
      {"bitmap as png", QStringLiteral("TBitmap"), rvrtfPNGInsteadOfBitmap, "{\\pict\\pngblip\\picw10\\pich10 89504E47"},
      {"png", QStringLiteral("TPNGObject"), 0, "{\\pict\\pngblip\\picw10\\pich10 89504E47"},
      {"jpeg kept", QStringLiteral("TJPEGImage"), rvrtfSaveJpegAsJpeg, "{\\pict\\jpegblip\\picw10\\pich10 FFD8"},
      {"jpeg as metafile", QStringLiteral("TJPEGImage"), 0, "{\\pict\\wmetafile1\\picw10\\pich10 0100090000"},
      {"jpeg as bitmap", QStringLiteral("TJPEGImage"), rvrtfSaveBitmapDefault, "{\\pict\\dibitmap0\\wbmwidthbytes"},
      {"gif as metafile", QStringLiteral("TGIFImage"), 0, "{\\pict\\wmetafile1\\picw10\\pich10 0100090000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View v;
    v.rv.RTFOptions = c.options;
    TRVGraphic g = test::TestPicture(c.className, 10, 10);
    // If the class yields an empty graphic, PNG bytes are used under its class name. The comma
    // operator keeps both assignments under the if.
    if (g.IsEmpty()) g = test::TestPicture(QStringLiteral("TPNGObject"), 10, 10), g.ClassName = c.className;
    v.d().AddPicture(QStringLiteral("p"), g, 0, rvvaBaseline);
    const QByteArray body = v.Body();
    const qsizetype at = body.indexOf("{\\pict");
    ASSERT_GE(at, 0);
    EXPECT_TRUE(body.mid(at).startsWith(c.starts)) << body.mid(at, 120).toStdString();
    // Hexadecimal data holds no brace, so the first "}" after the start ends the picture group.
    const qsizetype end = body.indexOf('}', at);
    // The bytes run in one piece, without line breaks.
    EXPECT_FALSE(body.mid(at, end - at).contains('\n'));
  }
}

TEST(RtfPictures, BitmapBytesFollowTheFileHeader) {
  View v;
  const TRVGraphic g = test::TestPicture(QStringLiteral("TBitmap"), 10, 10);
  v.d().AddPicture(QStringLiteral("p"), g, 0, rvvaBaseline);
  const QByteArray body = v.Body();
  // A DIB in RTF starts at the info header, so the 14 bytes of the file header are dropped. The
  // leading space and the closing brace pin both ends of the data.
  EXPECT_TRUE(body.contains(" " + g.Data.mid(14).toHex().toUpper() + "}"));
}

TEST(RtfPictures, ScalingAndMetafiles) {
  struct Case {
    const char* name;
    TRVGraphic graphic;
    // Zero keeps the natural size in that direction and writes no scale word. A size that is set
    // is written even at 100 percent, as the metafile case shows for its height.
    int width, height;
    const char* expected;
  };
  TRVGraphic wmf;
  wmf.ClassName = QStringLiteral("TMetafile");
  wmf.Data = MakePlaceableWmf(QImage(4, 4, QImage::Format_RGB32), QSize(4, 4));
  // The metric size is in hundredths of a millimetre. 1270 is half an inch, 48 pixels at 96 per
  // inch, so a width of 96 scales to 200 percent; 635 is 24 pixels, so a height of 24 gives 100.
  wmf.MMWidth = 1270;  // 12.7 mm = 48 pixels
  wmf.MMHeight = 635;
  TRVGraphic emf = wmf;
  emf.Enhanced = true;
  // The length is passed because the data contains zero bytes; without it the array would end
  // after the first byte.
  emf.Data = QByteArray("\x01\x00\x00\x00 EMF bytes", 14);
  const Case cases[] = {
      {"twice as wide", test::TestPicture(QStringLiteral("TPNGObject"), 10, 10), 20, 0, "{\\pict\\picscalex200\\pngblip"},
      {"half height", test::TestPicture(QStringLiteral("TPNGObject"), 10, 10), 0, 5, "{\\pict\\picscaley50\\pngblip"},
      {"metafile by metric size", wmf, 96, 24,
       "{\\pict\\picscalex200\\picscaley100\\wmetafile8\\picw1270\\pich635 " /* bytes after the placeable header */},
      {"enhanced metafile kept", emf, 0, 0, "{\\pict\\emfblip\\picw1270\\pich635 01000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View v;
    v.rv.RTFOptions = rvrtfSaveEMFAsWMF;
    v.d().AddPicture(QStringLiteral("p"), c.graphic, 0, rvvaBaseline);
    // The cast relies on item 0 being the picture added on the line before.
    auto* item = static_cast<TRVGraphicItemInfo*>(v.d().GetItem(0));
    item->ImageWidth = c.width;
    item->ImageHeight = c.height;
    const QByteArray body = v.Body();
    EXPECT_TRUE(body.contains(c.expected)) << body.left(200).toStdString();
  }
  View v;
  v.d().AddPicture(QStringLiteral("p"), wmf, 0, rvvaBaseline);
  // The 22 bytes of the placeable header stay out of the RTF; the data starts with the metafile's
  // own header.
  EXPECT_TRUE(v.Body().contains("\\pich635 " + wmf.Data.mid(22).toHex().toUpper() + "}"));
}

TEST(RtfPictures, BinaryDataAndBullets) {
  View v;
  v.rv.RTFOptions = rvrtfSavePicturesBinary;
  const TRVGraphic png = test::TestPicture(QStringLiteral("TPNGObject"), 3, 3);
  v.d().AddPicture(QStringLiteral("p"), png, 0, rvvaBaseline);
  auto images = std::make_shared<TRVImageList>();
  images->Width = images->Height = 4;
  images->Images.push_back(QImage(4, 4, QImage::Format_RGB32));
  auto bullet = std::make_unique<TRVBulletItemInfo>();
  bullet->ImageList = images;
  bullet->ImageIndex = 0;
  // Keeps the bullet in the paragraph of the picture before it.
  bullet->SameAsPrev = true;
  v.d().AddItem(std::move(bullet));
  auto missing = std::make_unique<TRVBulletItemInfo>();
  missing->ImageList = images;
  // The list holds one image, so index 1 is just past its end.
  missing->ImageIndex = 1;
  missing->SameAsPrev = true;
  v.d().AddItem(std::move(missing));
  const QByteArray body = v.Body();
  // "\bin" is followed by a byte count, one space and exactly that many raw bytes. The count has
  // to be right because the bytes may contain braces that a reader must not interpret.
  EXPECT_TRUE(body.contains("\\pngblip\\picw3\\pich3 {\\bin" + QByteArray::number(png.Data.size()) + " " + png.Data + "}}"));
  // Image-list pictures stay hexadecimal, and an index out of range writes nothing.
  EXPECT_TRUE(body.contains("{\\pict\\wmetafile1\\picw4\\pich4 01000900"));
  EXPECT_EQ(body.count("{\\pict"), 2);
}

TEST(RtfItems, HorizontalLineInACell) {
  View v;
  auto t = TextTable(1, 1);
  auto* cell = t->Cells(0, 0);
  // The line follows the cell's text. Without a colour it gets "\brdrcf0", the automatic one, and
  // 1 pixel becomes "\brdrw15".
  cell->AddBreak(1, rvbsLine, clNone);
  v.d().AddItem(std::move(t));
  const QByteArray body = v.Body();
  // The closing "\pard" stops the border from carrying over to the next paragraph. It also resets
  // the table state, so "\intbl\itap1" must be repeated for what follows to stay in the cell.
  EXPECT_TRUE(body.contains("\\pard\\intbl\\itap1\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf0\\par\\pard\\intbl\\itap1"))
      << body.toStdString();
}

TEST(RtfItems, LineThenSameStyleRestatesTheParagraph) {
  View v;
  v.rv.Style()->ParaStyles[0].Alignment = rvaCenter;
  v.d().AddNL(QStringLiteral("above"), 0, 0);
  v.d().AddBreak(2, rvbsLine, 0x0000FF);
  v.d().AddNL(QStringLiteral("below"), 0, 0);
  const QByteArray body = v.Body();
  // Both texts use style 0, and a repeated style normally writes no properties. The line's own
  // "\pard" has wiped them, so "\qc" must be written again or "below" would lose its centring.
  EXPECT_TRUE(body.contains("\\brdrw30\\brdrcf6\\par\\pard\r\n\\par \\pard\\fi0\\li0\\qc")) << body.toStdString();
}

TEST(RtfItems, ListOverridesOfRestartingMarkers) {
  View v;
  TRVListInfo list;
  TRVListLevel level;
  level.ListType = rvlstDecimal;
  level.FormatString = QStringLiteral("%0:s.");
  list.Levels.push_back(level);
  v.rv.Style()->ListStyles.push_back(list);
  // Adds a marker of list 0, level 0, and its text in the same paragraph. The start value counts
  // only when reset is true.
  auto addItem = [&](int start, bool reset, const QString& text) {
    v.d().AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0, start, reset));
    v.d().Add(text, 0);
  };
  addItem(1, false, QStringLiteral("a"));
  addItem(3, true, QStringLiteral("b"));
  addItem(1, false, QStringLiteral("c"));
  addItem(7, true, QStringLiteral("d"));
  TTopicRtfOptions o;
  o.ListIdSeed = 1;
  v.rv.Format();
  // The override table is in the header, which Body() would cut off, so the whole output is
  // checked.
  const QByteArray all = WriteRtf(v.rv, o);
  // A restart cannot be expressed in the list itself, so a restarting marker gets an override with
  // its start value: "b" takes "\ls2" and "d" takes "\ls3".
  EXPECT_TRUE(all.contains("\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls2}"));
  EXPECT_TRUE(all.contains("\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat7}\\ls3}"));
  EXPECT_TRUE(all.contains("1.\\tab}\\ls1\\ilvl0 "));
  EXPECT_TRUE(all.contains("3.\\tab}\\ls2\\ilvl0 "));
  // "c" is back in "\ls1" but is numbered 4, continuing from the restart at 3 and not from "a".
  EXPECT_TRUE(all.contains("4.\\tab}\\ls1\\ilvl0 "));
  EXPECT_TRUE(all.contains("7.\\tab}\\ls3\\ilvl0 "));
}

TEST(RtfItems, SymbolFontBulletsKeepTheirByte) {
  View v;
  TRVListInfo list;
  TRVListLevel level;
  level.ListType = rvlstBullet;
  level.FormatString = QString(QChar(0x9F));  // a Wingdings bullet, stored as its byte
  level.Font.Name = QStringLiteral("Wingdings");
  level.Font.Charset = SYMBOL_CHARSET;
  list.Levels.push_back(level);
  v.rv.Style()->ListStyles.push_back(list);
  v.d().AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0));
  v.d().Add(QStringLiteral("item"), 0);
  TTopicRtfOptions o;
  o.ListIdSeed = 3;
  v.rv.Format();
  const QByteArray all = WriteRtf(v.rv, o);
  // "\'01" is the length of the level text, one character. A bullet has no number places, so
  // "\levelnumbers" is empty.
  EXPECT_TRUE(all.contains("{\\leveltext\\'01\\'9f;}{\\levelnumbers;}\\f1\\fs16\\lang1024}")) << all.toStdString();
  EXPECT_TRUE(all.contains("{\\listtext\\pard\\plain\\f1\\fs16\\lang1024 \\'9f\\tab}\\ls1\\ilvl0 "));
  EXPECT_TRUE(all.contains("{\\f1\\fnil\\fcharset2 Wingdings;}"));
}

TEST(RtfItems, ControlsWriteTheHandlersText) {
  View v;
  v.d().AddControl(QStringLiteral("a"), std::make_unique<TRVGenericControl>(QStringLiteral("TLabel")), 0, rvvaBaseline);
  int calls = 0;
  v.rv.OnSaveComponentToFile = [&calls](TCustomRichView*, const QString& path, TRVControl*, TRVSaveFormat format,
                                        QString& out) {
    ++calls;
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(format, rvsfRTF);
    // Body() writes the document anew on both calls below, and the handler runs once per write.
    // The first write gets empty text and the second gets code.
    out = calls == 1 ? QString() : QStringLiteral("{\\b ctl}");
  };
  // With empty text the control leaves nothing behind, but its paragraph is still opened and
  // ended.
  EXPECT_TRUE(v.Body().endsWith("\\itap0 \\par}"));
  EXPECT_TRUE(v.Body().endsWith("\\itap0 {\\b ctl}\\par}"));
}

TEST(RtfItems, PageSetup) {
  View v;
  v.rv.RTFOptions = rvrtfSaveDocParameters;
  v.d().AddNL(QStringLiteral("x"), 0, 0);
  // The page setup stands before the font table, so Body() would not show it. 11906 by 16838 twips
  // is A4; the margins are 1.25 inch at the sides and 1 inch at top and bottom.
  EXPECT_TRUE(WriteRtf(v.rv).contains("\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\r\n{\\fonttbl"));
  TRVDocParameters p;
  // Centimetres become twips by 1440 / 2.54, rounded to the nearest: 21 gives 11906, 29.7 gives
  // 16838, 2 gives 1134 and 1 gives 567.
  p.Units = rvuCentimeters;
  p.PageWidth = 21;
  p.PageHeight = 29.7;
  p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 2;
  p.HeaderY = 1;
  // Landscape adds its word but does not swap width and height.
  p.Orientation = 1;
  p.ZoomMode = rvzmPageWidth;
  p.MirrorMargins = true;
  v.rv.DocParameters = p;
  EXPECT_TRUE(WriteRtf(v.rv).contains("\\landscape\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134"
                                      "\\headery567\\viewscale100\\viewzk2\\margmirror\r\n"));
}

}  // namespace
}  // namespace zeruzi
