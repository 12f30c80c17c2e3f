// rv_fixture.cpp
//
// The documents the rich-text tests share.
#include "rv_fixture.h"

#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QImage>

namespace zeruzi::rv::test {

namespace {

// Builds one rich-text document through the item calls, along with the style sheet and control
// classes it depends on, and gives tests a way to turn a view into bytes, read it back and print
// its items. BuildEveryKindDocument first registers the classes and fills the styles, because
// items refer to text, paragraph and list styles by index. The small control class here moves its
// own two values through the property bag and leaves the rest to its base. SaveToBytes and
// LoadFromBytes carry a document between views, and DumpItems turns the result into a string that
// can be compared.
class TTestHotImage : public TRVControl {
 public:
  QString ClassName() const override { return QStringLiteral("TTestHotImage"); }
  QString ImageName;
  std::vector<TStoredProperties> HotSpots;
  // The names pushed here must match those tested in ReadProperty, otherwise the value goes to the
  // base reader and the field stays unset after loading.
  void WriteProperties(TStoredProperties& out) const override {
    WriteBaseProperties(out);
    out.push_back({QStringLiteral("ImageName"), TStoredValue::FromString(ImageName)});
    out.push_back({QStringLiteral("HotSpots"), TStoredValue::FromCollection(HotSpots)});
  }
  // Names this class does not own go to the base reader, which pairs with WriteBaseProperties on
  // the writing side.
  void ReadProperty(const QString& name, const TStoredValue& value) override {
    if (name == QLatin1String("ImageName")) ImageName = value.String;
    else if (name == QLatin1String("HotSpots")) HotSpots = value.Collection;
    else TRVControl::ReadProperty(name, value);
  }
};

// The sides differ, 4 by 3, so that swapped width and height would be noticed.
TRVGraphic Picture(const QString& className, QColor color) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(color);
  return TRVGraphic::FromImage(image, className);
}

// A 1 x 1 GIF, written out because Qt has no GIF writer.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                              0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                              0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                              0x44, 0x01, 0x00, 0x3B};

}  // namespace

void RegisterTestControls() {
  RegisterGenericControlClasses();
  // The factory fills the new control from the bag before handing over ownership, so the caller
  // receives it with its picture name and hotspots in place.
  RegisterStoredClass(QStringLiteral("TTestHotImage"), [](const TStoredProperties& props) {
    auto control = std::make_unique<TTestHotImage>();
    ApplyStoredProperties(*control, props);
    return control;
  });
}

// The order of the calls fixes the indices tests use as plain numbers. A reset sheet already has
// text and paragraph style 0, so bold becomes 1, link 2 and locked link 3, while lists start at 0.
// Insert new styles after the existing ones of their kind.
void AddTestStyles(TRVStyle& style) {
  style.ResetStyles();
  TFontInfo bold;
  bold.StyleName = QStringLiteral("Bold");
  bold.Style = fsBold;
  style.AddTextStyle(bold);
  TFontInfo link;
  link.StyleName = QStringLiteral("Link");
  link.Jump = true;
  link.Color = clBlue;
  link.Style = fsUnderline;
  link.Standard = false;
  style.AddTextStyle(link);
  // Copied from the link style, so the jump flag, colour and underline carry over and only the
  // name and protection differ.
  TFontInfo locked = link;
  locked.StyleName = QStringLiteral("Locked link");
  locked.Protection = 284;
  style.AddTextStyle(locked);
  TParaInfo centred;
  centred.StyleName = QStringLiteral("Centred");
  centred.Alignment = rvaCenter;
  centred.Tabs = {{100, rvtaRight, QStringLiteral(".")}};
  style.AddParaStyle(centred);
  TRVListInfo numbered;
  numbered.StyleName = QStringLiteral("Numbered");
  TRVListLevel level0;
  level0.ListType = rvlstDecimal;
  level0.FormatString = QStringLiteral("%0:s.");
  TRVListLevel level1;
  level1.ListType = rvlstLowerAlpha;
  // The second level repeats the first level's counter through %0:s before its own %1:s.
  level1.FormatString = QStringLiteral("%0:s.%1:s)");
  numbered.Levels = {level0, level1};
  style.AddListStyle(numbered);
  TRVListInfo bullets;
  bullets.StyleName = QStringLiteral("Bullets");
  TRVListLevel bullet;
  bullet.ListType = rvlstBullet;
  // In the Symbol font this character code draws a round bullet, so the font name set on the next
  // line matters as much as the code.
  bullet.FormatString = QString(QChar(0xB7));
  bullet.Font.Name = QStringLiteral("Symbol");
  bullets.Levels = {bullet};
  style.AddListStyle(bullets);
}

// Replaces the styles of the sheet the view uses, so other views on the same sheet see the change
// too. The view must have a sheet, since its pointer is dereferenced without a test.
void BuildEveryKindDocument(TCustomRichView& view) {
  RegisterTestControls();
  AddTestStyles(*view.Style());
  view.Clear();
  TCustomRVData& d = *view.RVData();
  d.AddCheckpoint(QStringLiteral("top"), QStringLiteral("t0"));
  d.AddNL(QStringLiteral("Hello "), 0, 0);
  d.Add(QStringLiteral("bold"), 1);
  // Made by hand so that BR can be set before the item is added. It starts a new line inside the
  // same paragraph, which DumpItems shows as a slash.
  auto second = std::make_unique<TRVTextItemInfo>(QStringLiteral("second line"), 0);
  second->BR = true;
  d.AddItem(std::move(second));
  d.Add(QStringLiteral(" link"), 2);
  d.SetItemTag(d.ItemCount() - 1, QStringLiteral("137"));
  auto paged = std::make_unique<TRVTextItemInfo>(QStringLiteral("after page break"), 0);
  paged->ParaNo = 1;
  paged->PageBreakBefore = true;
  paged->Hint = QStringLiteral("hint");
  d.AddItem(std::move(paged));
  // The first argument changes with the style, 1 for style 0 and 2 for style 1, and style 0 alone
  // gets clNone, so mixed-up fields would show.
  for (int s = rvbsLine; s <= rvbsDashed; ++s) d.AddBreak(s + 1, TRVBreakStyle(s), s == 0 ? clNone : clRed);

  d.AddNL(QStringLiteral("Pictures:"), 0, 0);
  d.AddPicture(QStringLiteral("bmp"), Picture(QStringLiteral("TBitmap"), Qt::red), -1, rvvaBaseline);
  d.AddPicture(QStringLiteral("png"), Picture(QStringLiteral("TPNGObject"), Qt::green), -1, rvvaMiddle);
  d.AddPicture(QStringLiteral("jpg"), Picture(QStringLiteral("TJPEGImage"), Qt::blue), -1, rvvaAbsTop);
  TRVGraphic gif;
  gif.ClassName = QStringLiteral("TGIFImage");
  // The size is passed because the data contains zero bytes. Without it the array would end before
  // the eighth byte.
  gif.Data = QByteArray(reinterpret_cast<const char*>(kGif), sizeof kGif);
  d.AddPicture(QStringLiteral("gif"), gif, -1, rvvaBaseline);
  TRVGraphic wmf;
  wmf.ClassName = QStringLiteral("TMetafile");
  // Six binary bytes and 24 characters of text make the length of 30, which must be kept in step
  // with the literal.
  wmf.Data = QByteArray("\xD7\xCD\xC6\x9A\x00\x00placeable metafile bytes", 30);
  wmf.MMWidth = 2540;
  wmf.MMHeight = 1270;
  d.AddPicture(QStringLiteral("wmf"), wmf, -1, rvvaBaseline);
  // Same bytes and measurements as the WMF, so only the Enhanced flag tells the two apart.
  TRVGraphic emf = wmf;
  emf.Enhanced = true;
  d.AddPicture(QStringLiteral("emf"), emf, -1, rvvaBaseline);
  TRVGraphic ico;
  ico.ClassName = QStringLiteral("TIcon");
  ico.Data = QByteArray("\x00\x00\x01\x00icon", 8);
  d.AddPicture(QStringLiteral("ico"), ico, -1, rvvaBaseline);
  // The cast is unchecked and relies on the icon still being the last item, so nothing may be
  // added in between.
  auto* pic = static_cast<TRVGraphicItemInfo*>(d.GetItem(d.ItemCount() - 1));
  pic->AltText = QStringLiteral("alt");
  pic->ImageFileName = QStringLiteral("icon.ico");
  pic->ImageWidth = 20;
  d.AddHotPicture(QStringLiteral("hot"), Picture(QStringLiteral("TPNGObject"), Qt::yellow), -1, rvvaBaseline,
                  QStringLiteral("42"));

  auto images = std::make_shared<TRVImageList>();
  QImage one(16, 16, QImage::Format_ARGB32);
  one.fill(Qt::magenta);
  // Two images make index 1 valid for both the bullet and the hotspot, which share this one list.
  images->Images = {one, one};
  auto bulletItem = std::make_unique<TRVBulletItemInfo>();
  bulletItem->ImageList = images;
  bulletItem->ImageIndex = 1;
  bulletItem->SameAsPrev = true;
  d.AddItem(std::move(bulletItem));
  auto hotspot = std::make_unique<TRVHotspotItemInfo>();
  hotspot->ImageList = images;
  hotspot->HotImageIndex = 1;
  hotspot->SameAsPrev = true;
  hotspot->Tag = QStringLiteral("99");
  d.AddItem(std::move(hotspot));

  auto hotImage = std::make_unique<TTestHotImage>();
  hotImage->Width = 120;
  hotImage->Height = 80;
  hotImage->ImageName = QStringLiteral("map.png");
  TStoredProperties spot = {{QStringLiteral("Kind"), TStoredValue::FromIdent(QStringLiteral("hsPolygon"))},
                            {QStringLiteral("PolyPoints"), TStoredValue::FromNumbers({3, 0, 1, 1, 10, 1, 5, 9})},
                            {QStringLiteral("Target"), TStoredValue::FromString(QStringLiteral("page2"))}};
  hotImage->HotSpots = {spot};
  d.AddControl(QStringLiteral("image"), std::move(hotImage), 0, rvvaBaseline);
  static_cast<TRVControlItemInfo*>(d.GetItem(d.ItemCount() - 1))->Resizable = true;
  // This class name is not registered here, and its bag uses value kinds the hotspot above does
  // not, such as a set, a string list, a double and binary data.
  auto unknown = std::make_unique<TRVUnknownControl>(QStringLiteral("TNobodyKnowsMe"));
  ApplyStoredProperties(*unknown, {{QStringLiteral("Width"), TStoredValue::FromInt(30)},
                                   {QStringLiteral("Height"), TStoredValue::FromInt(20)},
                                   {QStringLiteral("Flags"), TStoredValue::FromSet({QStringLiteral("a"), QStringLiteral("b")})},
                                   {QStringLiteral("Lines"), TStoredValue::FromStringList({QStringLiteral("x")})},
                                   {QStringLiteral("Ratio"), TStoredValue::FromDouble(0.5)},
                                   {QStringLiteral("Blob"), TStoredValue::FromBinary(QStringLiteral("TBitmap"), "BM..")}});
  d.AddControl(QStringLiteral("unknown"), std::move(unknown), -1, rvvaBaseline);
  d.GetItem(d.ItemCount() - 1)->DeleteProtect = true;

  auto table = std::make_unique<TRVTableItemInfo>(3, 3);
  table->BorderWidth = 1;
  table->BestWidth = -80;
  table->HeadingRowCount = 1;
  // Each text names its row and column, so row 1, column 2 holds c12. Writing to item 0 relies on
  // a new cell already having one item.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("c%1%2").arg(r).arg(c));
  // Merging comes after the fill loop, while each position is still a cell of its own. Four cells
  // become one, leaving 6 main cells out of 9.
  table->MergeCells(0, 0, 2, 2, true);
  auto nested = std::make_unique<TRVTableItemInfo>(1, 2);
  nested->Cells(0, 0)->SetItemText(0, QStringLiteral("inner"));
  table->Cells(0, 0)->AddItem(std::move(nested));
  table->Cells(0, 0)->NormalizeItems();
  table->Cells(2, 2)->Color = clRed;
  table->Cells(2, 2)->BestWidth = 50;
  table->Name = QStringLiteral("TOC");
  d.AddItem(std::move(table));

  for (int i = 0; i < 3; ++i) {
    // The marker opens the paragraph and the text after it continues it. Items 0 and 1 are on
    // level 0 and item 2 on level 1, so the formats of list 0 give 1., 2. and 2.a).
    auto marker = std::make_unique<TRVMarkerItemInfo>(0, i == 2 ? 1 : 0);
    d.AddItem(std::move(marker));
    d.Add(QStringLiteral("numbered %1").arg(i), 0);
  }
  // Same list and level, but with its own start value, so the numbering jumps to 5 instead of
  // going on to 3.
  auto restart = std::make_unique<TRVMarkerItemInfo>(0, 0, 5, true);
  d.AddItem(std::move(restart));
  d.Add(QStringLiteral("restarted"), 0);
  d.AddItem(std::make_unique<TRVMarkerItemInfo>(1, 0));
  d.Add(QStringLiteral("bullet"), 0);

  d.AddNL(QStringLiteral("a"), 0, 0);
  auto tab = std::make_unique<TRVTabItemInfo>(1);
  tab->SameAsPrev = true;
  d.AddItem(std::move(tab));
  d.AddCheckpoint(QStringLiteral("mid"));
  d.Add(QStringLiteral("b"), 0);
  // Added after the last item, so it has no item following it and covers the trailing case.
  d.AddCheckpoint(QStringLiteral("end"), QStringLiteral("tail"), false);

  view.Color = 0x00E0FFFF;
  view.BackgroundStyle = bsTiled;
  view.BackgroundBitmap = Picture(QStringLiteral("TPNGObject"), Qt::white);
  view.LeftMargin = 12;
  view.TopMargin = 7;
  TRVDocParameters params;
  params.Orientation = 1;
  view.DocParameters = params;
  // Layout comes last, once the items and margins it depends on are set.
  view.Format();
}

QByteArray SaveToBytes(TCustomRichView& view) {
  QByteArray bytes;
  // The buffer writes straight into bytes, which is declared first so that it outlives the buffer.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(buffer);
  return bytes;
}

bool LoadFromBytes(TCustomRichView& view, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return view.LoadRVFFromStream(buffer);
}

// Four texts from the start of the document would read "Hello " "bold"s1 / "second line" "
// link"s2#137, with s for a non-zero style and # for a tag.
QString DumpItems(const TCustomRVData& data) {
  QString out;
  for (int i = 0; i < data.ItemCount(); ++i) {
    const TCustomRVItemInfo* item = data.GetItem(i);
    // A space means the same line, a slash a line break and a bar a new paragraph. SameAsPrev is
    // tested first and so wins over BR.
    if (i > 0) out += item->SameAsPrev ? QStringLiteral(" ") : (item->BR ? QStringLiteral(" / ") : QStringLiteral(" | "));
    if (item->IsText()) {
      out += QStringLiteral("\"%1\"").arg(data.GetItemText(i));
      if (item->StyleNo() != 0) out += QStringLiteral("s%1").arg(item->StyleNo());
    } else if (item->Kind() == TRVItemKind::Table) {
      const auto* t = static_cast<const TRVTableItemInfo*>(item);
      out += QStringLiteral("[table");
      // Walking main cells prints a merged area once, and the recursion covers nested tables.
      for (const TRVTableCellData* cell : t->MainCells()) out += QStringLiteral(" {") + DumpItems(*cell) + QStringLiteral("}");
      out += QStringLiteral("]");
    } else {
      // Prints the enum's number, so reordering the item kinds changes expected dumps.
      out += QStringLiteral("<%1>").arg(int(item->Kind()));
    }
    if (!item->Tag.isEmpty()) out += QStringLiteral("#") + item->Tag;
  }
  return out;
}

}  // namespace zeruzi::rv::test
