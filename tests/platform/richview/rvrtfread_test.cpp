// rvrtfread_test.cpp
//
// The RTF reader: a table of small inputs and what each must give (character
// and paragraph properties, special characters, tables with merged cells,
// pictures, hyperlink fields, hidden text, damaged and hostile input), loads
// and insertions that leave the editor unchanged on failure, the reader's
// fuzz findings, and a real file written by LibreOffice.
#include "platform/richview/rvrtfread.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "rv_fixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace zeruzi::rv {
namespace {

// Holds one read's outcome for the checks. Read makes it, the tests compare Paragraphs, and Find
// or Table give the item whose font, size or cells are looked at next. Style and Data are held by
// pointer because Data is given the style's address, which must stay the same when the result is
// returned by value. Style is declared before Data so that Data is destroyed first.
struct TReadResult {
  bool Ok = false;
  std::unique_ptr<TRVStyle> Style = std::make_unique<TRVStyle>();
  std::unique_ptr<TCustomRVData> Data = std::make_unique<TCustomRVData>();
  std::optional<TRVDocParameters> Doc;
  QString Error;

  // Goes from item to style number to the sheet of the same result, so itemNo must be a real item
  // index. Tests check Find's answer against -1 where a miss is to be reported clearly.
  const TFontInfo& Font(int itemNo) const { return Style->TextStyles[Data->GetItemStyle(itemNo)]; }
  // Paragraph texts, items joined ("|" for a line break, "\t" for a tab).
  QStringList Paragraphs(const TCustomRVData& data) const {
    // Walks the top level only: a table adds one "[table]" mark and its cells are not entered. An
    // item of a kind not listed below adds nothing.
    QStringList out;
    for (int i = 0; i < data.ItemCount(); ++i) {
      const TCustomRVItemInfo* item = data.GetItem(i);
      // A paragraph start opens a new string and the other items extend the last one, so the first
      // item of the data has to be a paragraph start or last() would have no string to work on.
      if (item->IsParaStart()) out << QString();
      // Done before the item's own text is added, so the bar stands in front of it: a\line b gives
      // "a|b".
      if (item->BR) out.last() += QLatin1Char('|');
      if (item->IsText()) out.last() += data.GetItemText(i);
      else if (item->Kind() == TRVItemKind::Tab) out.last() += QLatin1Char('\t');
      else if (item->Kind() == TRVItemKind::Table) out.last() += QStringLiteral("[table]");
      else if (item->Kind() == TRVItemKind::Picture) out.last() += QStringLiteral("[picture]");
      else if (item->Kind() == TRVItemKind::Marker) out.last() += QStringLiteral("[marker]");
    }
    return out;
  }
  QStringList Paragraphs() const { return Paragraphs(*Data); }
  // Matches the whole text of an item, not a part of it. A change of style splits a paragraph into
  // items, so "bold" is found inside "plain boldbig red", while the run before it must be asked
  // for as "plain " with its space. The first match wins; -1 means none.
  int Find(const QString& text) const {
    for (int i = 0; i < Data->ItemCount(); ++i)
      if (Data->GetItem(i)->IsText() && Data->GetItemText(i) == text) return i;
    return -1;
  }
  // Gives the first table at the top level, or null; a nested table has to be reached through its
  // cell. The result still owns the table.
  const TRVTableItemInfo* Table() const {
    for (int i = 0; i < Data->ItemCount(); ++i)
      if (Data->GetItem(i)->Kind() == TRVItemKind::Table) return static_cast<const TRVTableItemInfo*>(Data->GetItem(i));
    return nullptr;
  }
};

// Reads into a fresh sheet and fresh data, so no styles carry over from one case to the next. The
// data is tied to the sheet before the read because the reader adds styles to the one and items to
// the other. The error text is copied out since the reader ends with this call.
TReadResult Read(const QByteArray& rtf, const TRVRTFReaderOptions& options = {}) {
  TReadResult r;
  r.Data->SetRVStyle(r.Style.get());
  TRVRTFReader reader(options);
  r.Ok = reader.ReadToData(rtf, *r.Style, *r.Data, &r.Doc);
  r.Error = reader.ErrorText();
  return r;
}

// Gives the same picture in two forms: the hex digits to put into a \pict group, and through png
// the raw bytes to compare with what was read. The 3 x 2 size is what the picture case states as
// \picw3\pich2.
QByteArray PngHex(QByteArray* png) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  *png = [&] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }();
  return png->toHex();
}

// A position covered by a merged neighbour has no cell object. Giving it a text of its own makes a
// wrong merge show up as a failed comparison instead of a null access.
QString CellText(const TRVTableItemInfo& t, int r, int c) {
  const TRVTableCellData* cell = t.Cells(r, c);
  return cell ? cell->GetPlainText() : QStringLiteral("<covered>");
}

// Check is a std::function because some checks capture the picture bytes. It runs only after a
// successful read, so it need not test Ok first.
struct TReadCase {
  const char* Name;
  QByteArray Rtf;
  std::function<void(const TReadResult&)> Check;
};

TEST(RVRTFReader, TableOfInputs) {
  QByteArray png;
  const QByteArray pngHex = PngHex(&png);
  // Opens the RTF group without closing it, so each input built on it supplies its own end. Colour
  // 1 is red and 2 is blue, as the empty entry before the first semicolon is number 0. The space
  // after \fs20 ends the control word and is not text.
  const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                          "{\\f1\\froman\\fcharset0 Times New Roman;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\f0\\fs20 ";
  const std::vector<TReadCase> cases = {
      {"bold and italic runs", head + "plain {\\b bold}{\\i\\f1\\fs28\\cf1 big red}\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), QStringList{"plain boldbig red"});
         const int b = r.Find(QStringLiteral("bold")), i = r.Find(QStringLiteral("big red"));
         ASSERT_GE(b, 0);
         ASSERT_GE(i, 0);
         EXPECT_EQ(r.Font(b).Style, fsBold);
         EXPECT_EQ(r.Font(i).Style, fsItalic);
         EXPECT_EQ(r.Font(i).FontName, QStringLiteral("Times New Roman"));
         // \fs counts half points: \fs28 gives 14 here, and the \fs20 of the head gives 10 for the
         // plain run.
         EXPECT_EQ(r.Font(i).Size, 14);
         EXPECT_EQ(r.Font(i).Color, clRed);
         EXPECT_EQ(r.Font(r.Find(QStringLiteral("plain "))).Size, 10);
         EXPECT_TRUE(r.Font(b).Unicode);
         EXPECT_FALSE(r.Font(b).Standard);
       }},
      {"unicode with fallback", head + "\\uc1 price \\u8364?5 and \\u-4064? \\uc2\\u8364\\'80\\'80!\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), QStringList{QString::fromUtf8("price €5 and \uF020 €!")});
       }},
      {"8-bit text in the code page", head + "caf\\'e9 \\'80\\par}",
       [](const TReadResult& r) { EXPECT_EQ(r.Paragraphs(), QStringList{QString::fromUtf8("café €")}); }},
      {"breaks, tabs and pages", head + "a\\line b\\tab c\\par\\page d\\par\\pard\\qc\\li300\\sb150 e\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), (QStringList{"a|b\tc", "d", "e"}));
         const int d = r.Find(QStringLiteral("d"));
         // The page break becomes a property of the paragraph that follows it, which is why the
         // list above has three paragraphs and no empty one for \page.
         EXPECT_TRUE(r.Data->GetItem(d)->PageBreakBefore);
         EXPECT_FALSE(r.Data->GetItem(0)->PageBreakBefore);
         const TParaInfo& e = r.Style->ParaStyles[r.Data->GetItemPara(r.Find(QStringLiteral("e")))];
         EXPECT_EQ(e.Alignment, rvaCenter);
         // Twips become pixels at 96 per inch, 1440 / 96 = 15 twips each: \li300 gives 20 and
         // \sb150 gives 10.
         EXPECT_EQ(e.LeftIndent, 20);
         EXPECT_EQ(e.SpaceBefore, 10);
       }},
      {"special characters", head + "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~x\\-y\\{\\}\\\\\\par}",
       [](const TReadResult& r) {
         // \~ gives the no-break space U+00A0, while the optional hyphen \- leaves nothing behind,
         // so x\-y reads as "xy".
         EXPECT_EQ(r.Paragraphs(), QStringList{QString::fromUtf8("—–•‘’“”\u00A0xy{}\\")});
       }},
      {"2 x 2 table with a horizontal merge",
       head + "before\\par"
              "\\trowd\\trgaph108\\clmgf\\cellx2000\\clmrg\\cellx4000\\pard\\intbl wide\\cell\\cell\\row"
              "\\trowd\\trgaph108\\cellx2000\\clcbpat1\\cellx4000\\pard\\intbl A2\\cell B2\\cell\\row"
              "\\pard after\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), (QStringList{"before", "[table]", "after"}));
         const TRVTableItemInfo* t = r.Table();
         ASSERT_TRUE(t);
         ASSERT_EQ(t->RowCount(), 2);
         ASSERT_EQ(t->ColCount(), 2);
         ASSERT_TRUE(t->Cells(0, 0));
         EXPECT_EQ(t->Cells(0, 0)->ColSpan, 2);
         // The merged row still has two \cell marks, but \clmrg marks the second position as
         // covered, so it holds null and the first cell spans both columns.
         EXPECT_EQ(t->Cells(0, 1), nullptr);
         EXPECT_EQ(CellText(*t, 0, 0), QStringLiteral("wide"));
         EXPECT_EQ(CellText(*t, 1, 0), QStringLiteral("A2"));
         EXPECT_EQ(CellText(*t, 1, 1), QStringLiteral("B2"));
         // Cell properties belong to the next \cellx, so \clcbpat1 between the two colours B2 and
         // not A2. It names entry 1 of the colour table, red.
         EXPECT_EQ(t->Cells(1, 1)->Color, clRed);
         // The first cell runs from 0 to 2000 twips; at 15 twips a pixel the integer division
         // gives 133.
         EXPECT_EQ(t->Cells(1, 0)->BestWidth, 2000 / 15);
       }},
      {"vertical merge and nested table",
       head + "\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl tall\\cell "
              "\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
              "\\pard\\intbl outer\\cell\\row"
              "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl\\cell B2\\cell\\row\\pard end\\par}",
       [](const TReadResult& r) {
         const TRVTableItemInfo* t = r.Table();
         ASSERT_TRUE(t);
         ASSERT_EQ(t->RowCount(), 2);
         ASSERT_TRUE(t->Cells(0, 0));
         EXPECT_EQ(t->Cells(0, 0)->RowSpan, 2);
         // \clvmrg in the second row continues the cell above, so its place is null and the upper
         // cell has a RowSpan of 2. The empty \cell there still counts, which keeps B2 in column
         // 1.
         EXPECT_EQ(t->Cells(1, 0), nullptr);
         EXPECT_EQ(CellText(*t, 1, 1), QStringLiteral("B2"));
         const TRVTableCellData* cell = t->Cells(0, 1);
         ASSERT_TRUE(cell);
         // The nested table and the paragraph after it share the outer cell. The inner cells come
         // first in the input and their row definition only afterwards, in \nesttableprops, so the
         // reader has to keep the cell contents until \nestrow.
         ASSERT_GE(cell->ItemCount(), 2);
         ASSERT_EQ(cell->GetItem(0)->Kind(), TRVItemKind::Table);
         const auto* inner = static_cast<const TRVTableItemInfo*>(cell->GetItem(0));
         EXPECT_EQ(inner->RowCount(), 1);
         EXPECT_EQ(inner->ColCount(), 2);
         EXPECT_EQ(CellText(*inner, 0, 1), QStringLiteral("in2"));
         EXPECT_EQ(cell->GetItemText(cell->ItemCount() - 1), QStringLiteral("outer"));
         EXPECT_EQ(r.Paragraphs().last(), QStringLiteral("end"));
       }},
      {"PNG picture", head + "x{\\pict\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300 " + pngHex + "}y\\par}",
       [png](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), QStringList{"x[picture]y"});
         // Item 0 is the "x" before the picture. The kind is checked before any field that only a
         // picture has is read.
         const auto* pic = static_cast<const TRVGraphicItemInfo*>(r.Data->GetItem(1));
         ASSERT_EQ(pic->Kind(), TRVItemKind::Picture);
         EXPECT_EQ(pic->Graphic.ClassName, QStringLiteral("TPNGObject"));
         EXPECT_EQ(pic->Graphic.Data, png);
         // The shown size comes from the goal size in twips, 450 / 15 = 30 by 300 / 15 = 20, and
         // not from the 3 x 2 pixels of the image, which remain its own size below.
         EXPECT_EQ(pic->ImageWidth, 30);
         EXPECT_EQ(pic->ImageHeight, 20);
         EXPECT_EQ(pic->Graphic.Image().size(), QSize(3, 2));
       }},
      {"picture in binary", head + "{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}\\par}",
       [png](const TReadResult& r) {
         // After \bin and its one delimiting space the bytes are taken by count, so braces or
         // backslashes inside the PNG do not count as RTF. One item in all also shows that the
         // last \par adds no empty paragraph.
         ASSERT_EQ(r.Data->ItemCount(), 1);
         EXPECT_EQ(static_cast<const TRVGraphicItemInfo*>(r.Data->GetItem(0))->Graphic.Data, png);
       }},
      {"hyperlink field",
       head + "see {\\field{\\*\\fldinst {HYPERLINK \"https://example.com/a\"}}{\\fldrslt {\\ul\\cf2 the site}}} now"
              "{\\field{\\*\\fldinst INCLUDEPICTURE \"file:///etc/passwd\"}{\\fldrslt shown}}\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), QStringList{"see the site nowshown"});
         const int link = r.Find(QStringLiteral("the site"));
         ASSERT_GE(link, 0);
         // The address in the field instruction becomes the item's tag and the field result its
         // text; the instruction itself is not shown.
         EXPECT_EQ(r.Data->GetItemTag(link), QStringLiteral("https://example.com/a"));
         EXPECT_TRUE(r.Font(link).Jump);
         // The link ends with its field, so the text after it has a style without Jump.
         EXPECT_FALSE(r.Font(r.Find(QStringLiteral(" now"))).Jump);
         // A field other than HYPERLINK gives only its stored result: the file named by
         // INCLUDEPICTURE leaves no tag, and the text stays "shown".
         EXPECT_TRUE(r.Data->GetItemTag(r.Find(QStringLiteral("shown"))).isEmpty());
       }},
      {"hidden text skipped", head + "shown{\\v hidden}\\v also\\v0  again\\par}",
       [](const TReadResult& r) { EXPECT_EQ(r.Paragraphs(), QStringList{"shown again"}); }},
      {"unknown destinations skipped",
       head + "{\\*\\unknowndest junk {nested junk}}{\\info{\\title T}}{\\header head}text\\unknownword5  more\\par}",
       [](const TReadResult& r) { EXPECT_EQ(r.Paragraphs(), QStringList{"text more"}); }},
      {"missing final brace", head + "first\\par second",
       [](const TReadResult& r) {
         // The end of the input closes groups still open, and text without a last \par still makes
         // a paragraph.
         EXPECT_TRUE(r.Ok);
         EXPECT_EQ(r.Paragraphs(), (QStringList{"first", "second"}));
       }},
      {"bookmark and page setup",
       "{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1440 {\\*\\bkmkstart intro}{\\*\\bkmkend intro}Intro\\par}",
       [](const TReadResult& r) {
         // A bookmark has no item of its own; its name is attached to the item that follows it.
         ASSERT_TRUE(r.Data->GetItem(0)->Checkpoint);
         EXPECT_EQ(r.Data->GetItem(0)->Checkpoint->Name, QStringLiteral("intro"));
         ASSERT_TRUE(r.Doc);
         // Page sizes are kept in inches, 1440 twips each: 11906 / 1440 is about 8.27, and
         // \margl1440 is exactly 1.
         EXPECT_NEAR(r.Doc->PageWidth, 11906 / 1440.0, 1e-9);
         EXPECT_NEAR(r.Doc->LeftMargin, 1.0, 1e-9);
       }},
      {"lists",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0"
       "\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid77}}"
       "{\\*\\listoverridetable{\\listoverride\\listid77\\listoverridecount0\\ls1}}"
       "\\pard\\ls1\\ilvl0{\\listtext 3.\\tab}one\\par{\\listtext 4.\\tab}two\\par\\pard plain\\par}",
       [](const TReadResult& r) {
         // The text in \listtext is a ready-made number for readers without list support. It is
         // dropped here, or "3." would stand beside the marker.
         EXPECT_EQ(r.Paragraphs(), (QStringList{"[marker]one", "[marker]two", "plain"}));
         ASSERT_EQ(r.Style->ListStyles.size(), 1);
         const TRVListLevel& level = r.Style->ListStyles[0].Levels.at(0);
         EXPECT_EQ(level.ListType, rvlstDecimal);
         EXPECT_EQ(level.StartFrom, 3);
         // In \leveltext the \'02 is the length, \'00 the place of the level's own number and the
         // dot plain text, which gives "%0:s.".
         EXPECT_EQ(level.FormatString, QStringLiteral("%0:s."));
         // The number hangs: at \li + \fi, the text at \li.
         EXPECT_EQ(level.LeftIndent, 48);
         EXPECT_EQ(level.MarkerIndent, 24);
         EXPECT_EQ(level.FirstIndent, 0);
         // Display strings are worked out by this call, so it comes before the check. Items run
         // marker, "one", marker, "two": item 2 is the second marker, and with a start of 3 it
         // shows "4.".
         r.Data->RefreshListMarkers();
         EXPECT_EQ(static_cast<const TRVMarkerItemInfo*>(r.Data->GetItem(2))->DisplayString, QStringLiteral("4."));
       }},
      {"old-style bullets become a list",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\pard{\\pntext\\f1\\'b7\\tab}"
       "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720 one\\par{\\pntext\\f1\\'b7\\tab}two\\par"
       "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}first\\par\\pard plain\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), (QStringList{"[marker]one", "[marker]two", "[marker]first", "plain"}));
         // The \pn group stands only in the first bullet paragraph, yet the second one is in the
         // same list, since paragraph properties last until \pard. The numbered paragraph after
         // \pard starts the second list style.
         ASSERT_EQ(r.Style->ListStyles.size(), 2);
         const TRVListLevel& bullet = r.Style->ListStyles[0].Levels.at(0);
         EXPECT_EQ(bullet.ListType, rvlstBullet);
         // Symbol's \'b7 is the bullet; drawn as the Unicode bullet in the text's font.
         EXPECT_EQ(bullet.FormatString, QString(QChar(0x2022)));
         EXPECT_EQ(bullet.Font.Name, QStringLiteral("Arial"));
         EXPECT_EQ(bullet.LeftIndent, 48);
         // The marker stands at \li + \fi = 720 - 720 = 0, and the text at 720 / 15 = 48.
         EXPECT_EQ(bullet.MarkerIndent, 0);
         EXPECT_EQ(bullet.FirstIndent, 0);
         const TRVListLevel& number = r.Style->ListStyles[1].Levels.at(0);
         EXPECT_EQ(number.ListType, rvlstDecimal);
         EXPECT_EQ(number.FormatString, QStringLiteral("%0:s."));
         r.Data->RefreshListMarkers();
         // Items 0 to 3 are the two bullets with their texts, so item 4 is the marker of "first".
         EXPECT_EQ(static_cast<const TRVMarkerItemInfo*>(r.Data->GetItem(4))->DisplayString, QStringLiteral("1."));
       }},
      {"bullets of list levels in the font's code page and in symbol fonts",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fcharset2 Symbol;}{\\f2 Wingdings;}}"
       "{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc23\\li360\\fi-360\\jclisttab\\tx360"
       "{\\leveltext\\'01\\'95;}{\\levelnumbers;}\\f0\\fs16}\\listid1}"
       "{\\list\\listsimple1{\\listlevel\\levelnfc23\\li720\\fi-360{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1}"
       "\\listid2}{\\list\\listsimple1{\\listlevel\\levelnfc23\\li720\\fi-360\\tx1080{\\leveltext\\'01\\'a7;}"
       "{\\levelnumbers;}\\f2}\\listid3}}"
       "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
       "{\\listoverride\\listid2\\listoverridecount0\\ls2}{\\listoverride\\listid3\\listoverridecount0\\ls3}}"
       "\\pard\\li360\\fi-360{\\listtext\\f0 \\'95\\tab}\\ls1 ours\\par"
       "\\pard\\li720\\fi-360{\\listtext\\f1 \\'b7\\tab}\\ls2 word\\par"
       "\\pard{\\listtext\\f2 \\'a7\\tab}\\ls3 square\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), (QStringList{"[marker]ours", "[marker]word", "[marker]square"}));
         ASSERT_EQ(r.Style->ListStyles.size(), 3);
         r.Data->RefreshListMarkers();
         // Expected values in pixels for the markers, which are items 0, 2 and 4 because a text
         // follows each one. FirstIndent is the distance from \li to the tab: for the third list
         // \tx1080 is 72, less 48 leaves 24; for the first, \tx360 equals \li360 and leaves 0; the
         // second has no tab.
         const struct {
           int item;
           QChar glyph;
           int left, marker, first;
         } expected[] = {{0, QChar(0x2022), 24, 0, 0}, {2, QChar(0x2022), 48, 24, 0}, {4, QChar(0x25AA), 48, 24, 24}};
         for (const auto& e : expected) {
           const auto* marker = static_cast<const TRVMarkerItemInfo*>(r.Data->GetItem(e.item));
           EXPECT_EQ(marker->DisplayString, QString(e.glyph)) << e.item;
           // The style is reached through the marker's own ListNo, so the check does not depend on
           // the order in which list styles were added. The symbol fonts must be gone because the
           // glyph is now a Unicode character that a text font draws.
           const TRVListLevel& level = r.Style->ListStyles[marker->ListNo].Levels.at(0);
           EXPECT_NE(level.Font.Name, QStringLiteral("Symbol")) << e.item;
           EXPECT_FALSE(level.Font.Name.startsWith(QStringLiteral("Wingdings"))) << e.item;
           EXPECT_EQ(level.LeftIndent, e.left) << e.item;
           EXPECT_EQ(level.MarkerIndent, e.marker) << e.item;
           EXPECT_EQ(level.FirstIndent, e.first) << e.item;
         }
       }},
      {"a bullet written as a symbol face's private-use code under a font the table lacks",
       // As LibreOffice writes a Word list: the level names font 11, which the table never defines.
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f10\\fnil\\fcharset0 Symbol;}}"
       "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0"
       "{\\leveltext \\'01\\u61623 ?;}{\\levelnumbers;}\\f11\\rtlch\\af10 \\ltrch\\loch\\fi-283\\li709}\\listid1}}"
       "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
       "\\pard\\ls1\\li709\\fi-283{\\listtext\\pard\\plain \\rtlch\\af10 \\ltrch \\u61623\\'3f\\tab}one\\par"
       "\\pard\\ls1\\li709\\fi-283{\\listtext\\pard\\plain \\rtlch\\af10 \\ltrch \\u61623\\'3f\\tab}two\\par}",
       [](const TReadResult& r) {
         EXPECT_EQ(r.Paragraphs(), (QStringList{"[marker]one", "[marker]two"}));
         ASSERT_EQ(r.Style->ListStyles.size(), 1);
         // 61623 is 0xF0B7, the private-use range at 0xF000 plus the Symbol byte 0xB7, so it has
         // to end as the same U+2022 as \'b7. The "?" after it is only the fallback character.
         r.Data->RefreshListMarkers();
         for (int item : {0, 2}) {
           const auto* marker = static_cast<const TRVMarkerItemInfo*>(r.Data->GetItem(item));
           EXPECT_EQ(marker->DisplayString, QString(QChar(0x2022))) << item;
         }
       }},
      {"objects give their result", head + "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result kept}}\\par}",
       [](const TReadResult& r) { EXPECT_EQ(r.Paragraphs(), QStringList{"kept"}); }},
  };
  // A failed read ends the whole test here, but an ASSERT inside a Check leaves only that lambda,
  // so the later cases still run.
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TReadResult r = Read(c.Rtf);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    c.Check(r);
  }
}

TEST(RVRTFReader, HostileInputIsRefused) {
  QByteArray deep = "{\\rtf1 ";
  // Together with the outer group this is 1001 open groups. They are never closed, but that alone
  // is no reason to refuse, as the missing final brace case shows.
  for (int i = 0; i < 1000; ++i) deep += '{';
  deep += "x";
  const struct {
    const char* Name;
    QByteArray Rtf;
  } cases[] = {
      {"empty", QByteArray()},
      {"not RTF", QByteArray("hello {\\rtf1 x}")},
      {"1000 nested groups", deep},
      {"\\bin past the end", QByteArray("{\\rtf1 {\\pict\\pngblip\\bin999999 abc}}")},
      {"negative \\bin", QByteArray("{\\rtf1 {\\pict\\bin-5 abc}}")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TReadResult r = Read(c.Rtf);
    EXPECT_FALSE(r.Ok);
    // A refusal must also say why; callers get the reason from ErrorText.
    EXPECT_FALSE(r.Error.isEmpty());
  }
  // A row of 5000 columns repeated 5000 times would be 25 million cells.
  QByteArray wide = "{\\rtf1 \\trowd";
  for (int c = 1; c <= 5000; ++c) wide += "\\cellx" + QByteArray::number(c * 10);
  // The row definition is given once and each \row uses it again, so under 150 KB of input asks
  // for the whole 5000 x 5000 table although each row writes a single cell.
  for (int r = 0; r < 5000; ++r) wide += "\\intbl x\\cell\\row";
  wide += "\\pard}";
  const TReadResult big = Read(wide);
  EXPECT_FALSE(big.Ok);
  // The exact text is compared so that a refusal for some other reason does not pass.
  EXPECT_EQ(big.Error, QStringLiteral("table too large"));

  // The limit is the depth, not the count of groups.
  QByteArray flat = "{\\rtf1 ";
  // Each group closes before the next one opens, so the depth never goes above two.
  for (int i = 0; i < 5000; ++i) flat += "{x}";
  flat += "}";
  EXPECT_TRUE(Read(flat).Ok);
}

TEST(RVRTFReader, StyleModes) {
  const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a{\\b b}\\par}";
  {
    // An equal style already in the sheet is reused, a new one appended once.
    TReadResult r = Read(rtf);
    ASSERT_TRUE(r.Ok);
    // The first read has already added its styles, so any growth after the second read of the same
    // bytes means that an equal style was not recognised.
    const int count = r.Style->TextStyles.size();
    TRVStyle& style = *r.Style;
    TCustomRVData again;
    again.SetRVStyle(&style);
    TRVRTFReader reader;
    ASSERT_TRUE(reader.ReadToData(rtf, style, again));
    EXPECT_EQ(style.TextStyles.size(), count);
  }
  {
    TRVRTFReaderOptions options;
    // With a specified style the formatting in the RTF is ignored: the bold run also gets style 0
    // and the sheet keeps the single style it started with.
    options.StyleMode = rvrsUseSpecified;
    options.TextStyleNo = 0;
    const TReadResult r = Read(rtf, options);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Style->TextStyles.size(), 1);
    for (int i = 0; i < r.Data->ItemCount(); ++i) EXPECT_EQ(r.Data->GetItemStyle(i), 0);
  }
}

TEST(RVRTFReader, LoadAndInsertLeaveEditorUnchangedOnFailure) {
  TRichViewEdit edit;
  edit.RVData()->AddNL(QStringLiteral("keep me"), 0, 0);
  edit.Format();
  const QString before = edit.RVData()->GetPlainText();
  TRVRTFReader reader;
  // The last argument chooses between replacing the document (false) and inserting at the caret
  // (true). \bin99 promises more bytes than are left, so both ways fail after reading has begun,
  // and neither may have touched the text by then.
  EXPECT_FALSE(reader.ReadRTF("{\\rtf1 {\\pict\\bin99 x}}", edit, false));
  EXPECT_EQ(edit.RVData()->GetPlainText(), before);
  EXPECT_FALSE(reader.ReadRTF("{\\rtf1 {\\pict\\bin99 x}}", edit, true));
  EXPECT_EQ(edit.RVData()->GetPlainText(), before);

  // Insertion at the caret is one undoable step.
  edit.SetSelectionBounds(0, 4, 0, 4);
  // The input has no \par, so the new text stays inside the paragraph.
  ASSERT_TRUE(reader.ReadRTF("{\\rtf1 {\\b NEW}}", edit, true));
  EXPECT_EQ(edit.RVData()->GetPlainText(), QStringLiteral("keepNEW me"));
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(edit.RVData()->GetPlainText(), before);

  QByteArray bytes = "{\\rtf1 one\\par two\\par}";
  // The buffer is passed on without being opened, so the load has to cope with a closed device.
  QBuffer buffer(&bytes);
  ASSERT_TRUE(LoadRTFFromStream(edit, buffer));
  EXPECT_EQ(edit.RVData()->GetPlainText(), QStringLiteral("one\r\ntwo"));
}

TEST(RVRTFReader, FormatDetectionAndPasteUseTheReader) {
  TRichView view;
  QByteArray bytes = "{\\rtf1\\ansi {\\b hello}\\par}";
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  // Starts as a different format, so the check below shows that the load itself set it.
  TRVLoadFormat format = rvlfHTML;
  ASSERT_TRUE(view.LoadFromStream(in, &format));
  EXPECT_EQ(format, rvlfRTF);
  EXPECT_EQ(view.RVData()->GetPlainText(), QStringLiteral("hello"));

  TRichViewEdit edit;
  edit.RVData()->AddNL(QStringLiteral("ab"), 0, 0);
  edit.Format();
  edit.SetSelectionBounds(0, 1, 0, 1);
  // Not deleted here: the clipboard takes ownership in setMimeData.
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\i X}}");
  // The plain text differs from the RTF, so "aXb" can only come from the RTF form.
  mime->setText(QStringLiteral("plain"));
  QGuiApplication::clipboard()->setMimeData(mime);
  ASSERT_TRUE(edit.PasteRTF());
  EXPECT_EQ(edit.RVData()->GetPlainText(), QStringLiteral("aXb"));
}

// Inputs the fuzzer found; each must read or fail without a crash.
TEST(RVRTFReader, FuzzFindingsDoNotCrash) {
  const QString dir = QStringLiteral(ZERUZI_TEST_DATA_DIR "/richview/rtf");
  QDirIterator it(dir, QDir::Files);
  if (!it.hasNext()) GTEST_SKIP() << "no fixtures";
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The result is left unchecked on purpose, since either outcome is allowed; getting through
    // the loop is the test.
    TReadResult r = Read(file.readAll());
    (void)r;
  }
}

// Converts file to target inside dir and returns true only for a normal end with code 0. A program
// that cannot be started also ends in the false branch, as waitForFinished then fails.
bool RunSoffice(const QTemporaryDir& dir, const QString& target, const QString& file) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  // A profile of its own inside the temporary directory keeps the run apart from the user's
  // settings and from an instance that is already open.
  QStringList args{QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(dir.filePath(QStringLiteral("lo-profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   // Opened as a text document, not a web page, so the RTF export applies.
                   QStringLiteral("--infilter=HTML (StarWriter)"), QStringLiteral("--convert-to"), target,
                   QStringLiteral("--outdir"), dir.path(), file};
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForFinished(240000)) {
    // The second wait lets the killed process really end before the QProcess object is destroyed.
    // The limit above is four minutes.
    process.kill();
    process.waitForFinished();
    return false;
  }
  // The exit code means something only after a normal exit, so the status is tested first.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(RVRTFReader, ReadsRtfWrittenByLibreOffice) {
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString html = dir.filePath(QStringLiteral("sample.html"));
  {
    // The inner block closes the file, which writes out its buffered bytes before the converter
    // opens it.
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>First paragraph with <b>bold words</b> inside.</p>"
               "<p>Second paragraph: caf\xC3\xA9 \xE2\x82\xAC</p>"
               "<table border=\"1\"><tr><td>A1</td><td>B1</td></tr><tr><td>A2</td><td>B2</td></tr></table>"
               "<p>Last paragraph.</p></body></html>");
  }
  ASSERT_TRUE(RunSoffice(dir, QStringLiteral("rtf"), html));
  // The converter keeps the base name and changes the extension, so sample.html becomes sample.rtf
  // in the output directory.
  QFile rtfFile(dir.filePath(QStringLiteral("sample.rtf")));
  ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
  const TReadResult r = Read(rtfFile.readAll());
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  const QStringList paras = r.Paragraphs();
  const QString all = paras.join(QLatin1Char('\n'));
  // Only the presence of the paragraphs is checked, which leaves room for extra ones the converter
  // may write.
  EXPECT_TRUE(paras.contains(QStringLiteral("First paragraph with bold words inside."))) << all.toStdString();
  EXPECT_TRUE(paras.contains(QString::fromUtf8("Second paragraph: café €"))) << all.toStdString();
  EXPECT_TRUE(paras.contains(QStringLiteral("Last paragraph."))) << all.toStdString();
  const int bold = r.Find(QStringLiteral("bold words"));
  ASSERT_GE(bold, 0) << all.toStdString();
  // Tests the one bit, unlike the exact comparisons above, so other style flags in the converted
  // file do no harm.
  EXPECT_TRUE(r.Font(bold).Style & fsBold);
  EXPECT_FALSE(r.Font(r.Find(QStringLiteral(" inside."))).Style & fsBold);
  const TRVTableItemInfo* t = r.Table();
  ASSERT_TRUE(t) << all.toStdString();
  ASSERT_EQ(t->RowCount(), 2);
  ASSERT_EQ(t->ColCount(), 2);
  EXPECT_EQ(CellText(*t, 0, 0), QStringLiteral("A1"));
  EXPECT_EQ(CellText(*t, 0, 1), QStringLiteral("B1"));
  EXPECT_EQ(CellText(*t, 1, 0), QStringLiteral("A2"));
  EXPECT_EQ(CellText(*t, 1, 1), QStringLiteral("B2"));
}

}  // namespace
}  // namespace zeruzi::rv
