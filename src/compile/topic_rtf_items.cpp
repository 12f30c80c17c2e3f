// topic_rtf_items.cpp
//
// The RTF of every non-text item of a document, written when the body loop of
// topic_rtf_writer.cpp reaches it: tables (rows, merges, widths, borders and
// nested tables), pictures in their RTF forms, image-list bullets, horizontal
// lines, list markers, tabs and embedded controls; the table-building step
// that adds each item's colours and list overrides before the header; and the
// page setup. Labels, sequence fields and notes are not items of our document
// model, so they have no writer here.
#include "compile/topic_rtf_writer.h"

#include "compile/text_encoding.h"
#include "platform/metafile/wmf_writer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <stdexcept>

namespace zeruzi {

using namespace rv;

namespace {

// The placeable header that RTF leaves out of a \wmetafile group.
constexpr int kPlaceableWmfHeaderSize = 22;

int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

// Valid stays false until a header with positive width and height has been read, so GraphicSize
// can tell a parsed size from the zero defaults.
struct BitmapInfo {
  int Width = 0, Height = 0, BytesPerLine = 0;
  bool Valid = false;
};

// Width, height and scan-line length from a BMP file's headers.
BitmapInfo ReadBitmapInfo(const QByteArray& bmp) {
  BitmapInfo info;
  // 30 bytes reach just past the last field read below, the 16-bit colour depth at offset 28.
  if (bmp.size() < 30 || !bmp.startsWith("BM")) return info;
  const char* d = bmp.constData();
  // The header's own size tells the two layouts apart: 12 means the old core header with 16-bit
  // width and height, anything else is read with 32-bit fields and the depth four bytes further
  // on.
  const quint32 headerSize = qFromLittleEndian<quint32>(d + 14);
  int bits = 0;
  if (headerSize == 12) {
    info.Width = qFromLittleEndian<quint16>(d + 18);
    info.Height = qFromLittleEndian<quint16>(d + 20);
    bits = qFromLittleEndian<quint16>(d + 24);
  } else {
    info.Width = qFromLittleEndian<qint32>(d + 18);
    // A negative height marks a bitmap stored top row first; the RTF words need the plain number
    // of rows.
    info.Height = std::abs(qFromLittleEndian<qint32>(d + 22));
    bits = qFromLittleEndian<quint16>(d + 28);
  }
  // With fewer than two lines there is no distance between lines to measure.
  info.BytesPerLine = info.Height < 2 ? info.Width : ((info.Width * bits + 31) / 32) * 4;
  // A zero or negative size leaves the result invalid even though the fields are filled in.
  info.Valid = info.Width > 0 && info.Height > 0;
  return info;
}

// Size in pixels from the file's header where Qt can read it without decoding.
QSize GraphicSize(const TRVGraphic& g) {
  // Tries the cheapest source first: the BMP header, then Qt's image reader, and last the
  // graphic's own Width and Height, which also serve when a header cannot be read.
  if (g.ClassName == QLatin1String("TBitmap")) {
    const BitmapInfo info = ReadBitmapInfo(g.Data);
    if (info.Valid) return QSize(info.Width, info.Height);
  }
  // Metafiles skip the reader and go straight to the graphic's own size.
  if (g.ClassName != QLatin1String("TMetafile")) {
    // QBuffer needs a non-const array, so it gets a local copy, which Qt shares until someone
    // writes to it.
    QByteArray data = g.Data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid()) return size;
  }
  return QSize(g.Width(), g.Height());
}

// RGB32 has no alpha, so the image is painted over white first; otherwise transparent pixels would
// show whatever colour lies beneath them.
QByteArray ImageAsBmp(const QImage& image) {
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  {
    // The inner block ends the painter before the image is read again for saving.
    QPainter p(&opaque);
    p.drawImage(0, 0, image);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  opaque.save(&buffer, "BMP");
  return bytes;
}

// Unlike ImageAsBmp this keeps transparency, since PNG can store it.
QByteArray ImageAsPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The graphic's bytes after its header: "{\bin%d …}" with binary pictures,
// otherwise upper-case hexadecimal in one run.
void WriteRTFPictureData(TRVRTFSaveContext& ctx, const QByteArray& bytes, int headerSize, bool allowBinary = true) {
  // Data no longer than its header writes nothing, which leaves the caller's picture group without
  // data but still well formed.
  if (bytes.size() <= headerSize) return;
  if (allowBinary && (ctx.RTFOptions & rvrtfSavePicturesBinary)) {
    // The count covers exactly the bytes after the single space that ends the control word. A
    // wrong count would make a reader take picture bytes for RTF, or RTF for picture bytes.
    ctx.Out.Word("{\\bin", bytes.size() - headerSize) << " ";
    ctx.Out << bytes.mid(headerSize) << "}";
  } else {
    ctx.Out.Hex(bytes, headerSize);
  }
}

// Expects a complete BMP file. The goal size uses a fixed 15 twips per pixel (1440 / 96), not
// ctx.TwipsPerPixel, so a bitmap 100 pixels wide gets \picwgoal1500.
void WriteDib(TRVRTFSaveContext& ctx, const QByteArray& bmp, bool allowBinary) {
  const BitmapInfo info = ReadBitmapInfo(bmp);
  ctx.Out.Word("\\dibitmap0\\wbmwidthbytes", info.BytesPerLine)
      .Word("\\picw", info.Width)
      .Word("\\pich", info.Height)
      .Word("\\picwgoal", info.Width * 15)
      .Word("\\pichgoal", info.Height * 15)
      << " ";
  // The first 14 bytes are the BMP file header; RTF wants the device-independent bitmap that
  // starts after it.
  WriteRTFPictureData(ctx, bmp, 14, allowBinary);
}

// The picture as a metafile; transparent parts come out white, as on paper.
void WriteWmfOfImage(TRVRTFSaveContext& ctx, const QImage& image, QSize size, bool allowBinary) {
  // The size words go out before the check for an empty image, so the enclosing group names its
  // picture type even when no data follows.
  ctx.Out.Word("\\wmetafile1\\picw", size.width()).Word("\\pich", size.height()) << " ";
  if (image.isNull() || size.isEmpty()) return;
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  {
    QPainter p(&opaque);
    p.drawImage(0, 0, image);
  }
  WriteRTFPictureData(ctx, MakePlaceableWmf(opaque, size), kPlaceableWmfHeaderSize, allowBinary);
}

void WriteRTFTableBorders(TRVRTFSaveContext& ctx, TRVTableBorderStyle style, int width, TColor color,
                          TColor lightColor, quint8 visible, const char* prefix) {
  // A zero width means no border, so no words are written for any side.
  if (width <= 0) return;
  const int twips = ctx.Twips(width);
  TColor sides[4] = {color, color, color, color};  // left, top, right, bottom
  // The light colour goes on the sides that face the light: left and top for a raised border,
  // right and bottom for a lowered one. The plain raised and lowered styles ignore these colours,
  // as TableBorderWord writes none for them.
  if (style == rvtbRaisedColor) sides[0] = sides[1] = lightColor;
  else if (style == rvtbLoweredColor) sides[2] = sides[3] = lightColor;
  static const char* const kSides[] = {"brdrl", "brdrt", "brdrr", "brdrb"};
  static const quint8 kBits[] = {rvbLeft, rvbTop, rvbRight, rvbBottom};
  // The prefix joins the side name to form the control word: "tr" gives \trbrdrl for the table,
  // "cl" gives \clbrdrl for a cell.
  for (int s = 0; s < 4; ++s)
    if (visible & kBits[s]) ctx.Out << "\\" << prefix << kSides[s] << TableBorderWord(ctx, style, twips, sides[s]);
}

// The cell's own setting wins, then the row's, then middle. The result is therefore never
// rvcVDefault, and a caller need not handle it.
int CellVAlignWord(TRVCellVAlign cell, TRVCellVAlign row) {
  TRVCellVAlign a = cell == rvcVDefault ? row : cell;
  if (a == rvcVDefault) a = rvcMiddle;
  return a;
}

// Writes the table row by row: row properties, one definition per cell ending in \cellx, then the
// cell contents in the same order, then the row mark. Level is 0 for a table in the main text; its
// cells are written with level + 1, which is also the \itap value.
void WriteTable(TRVRTFSaveContext& ctx, TCustomRVData& data, TRVTableItemInfo& t, int level, TRVRTFDocState& state) {
  TRVRTFOut& out = ctx.Out;
  // The right edges for \cellx come from ColumnStarts and ColumnWidths, so a table without a
  // formatted width is laid out before they are read.
  if (t.FormattedWidth == 0) t.ComputeLayout(600);
  const bool nested = level > 0;
  const double tpp = ctx.TwipsPerPixel;
  // Halves in floating point and rounds once, so an odd pixel count is not cut down early: 3
  // pixels at 15 twips give 22.5, written as 22.
  auto half = [tpp](int pixels) { return RoundHalfEven(pixels * tpp / 2.0); };
  const auto& paras = ctx.Style.ParaStyles;
  const TRVAlignment align = (t.ParaNo >= 0 && t.ParaNo < paras.size()) ? paras[t.ParaNo].Alignment : rvaLeft;
  const int rows = t.RowCount(), cols = t.ColCount();
  for (int r = 0; r < rows; ++r) {
    out << "{";
    if (nested) out << "\\*\\nesttableprops";
    out << "\\trowd" << (align == rvaRight ? "\\trqr" : align == rvaCenter ? "\\trqc" : "");
    // \trgaph is half the distance between the texts of neighbouring cells: padding and border on
    // both sides plus one spacing. With padding 2, border 1, spacing 2 and 15 twips per pixel that
    // is 8 pixels, so 60.
    out.Word("\\trgaph", half((t.CellHPadding + t.CellBorderWidth) * 2 + t.CellHSpacing))
        .Word("\\trleft", 0)
        .Word("\\itap", level + 1);
    if (r < t.HeadingRowCount) out << "\\trhdr";
    int height = 0;
    for (int c = 0; c < cols; ++c) {
      const TRVTableCellData* cell = t.Cells(r, c);
      // A cell that spans several rows is left out, because its height belongs to the rows
      // together and would stretch the first one. Places covered by a merge hold no cell.
      if (cell && cell->RowSpan <= 1) height = std::max(height, cell->BestHeight);
    }
    if (height > 0) out.Word("\\trrh", ctx.Twips(height));
    out.Word("\\trpaddl", ctx.Twips(t.CellHPadding))
        .Word("\\trpaddt", ctx.Twips(t.CellVPadding))
        .Word("\\trpaddr", ctx.Twips(t.CellHPadding))
        .Word("\\trpaddb", ctx.Twips(t.CellVPadding))
        << "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
    // Neighbouring cells each contribute half of the gap between them, hence the halved spacing.
    out.Word("\\trspdl", half(t.CellHSpacing)).Word("\\trspdr", half(t.CellHSpacing)) << "\\trspdfl3\\trspdfr3";
    // The top of the first row and the bottom of the last one border on the table's edge, so they
    // take BorderVSpacing instead of the spacing between cells.
    out.Word("\\trspdt", half(r == 0 ? t.BorderVSpacing : t.CellVSpacing)) << "\\trspdft3";
    out.Word("\\trspdb", half(r == rows - 1 ? t.BorderVSpacing : t.CellVSpacing)) << "\\trspdfb3";
    // The sign of BestWidth picks the unit: positive is pixels, to which both side borders are
    // added, negative is a percentage, zero is automatic. RTF counts percentages in fiftieths, so
    // -50 becomes 2500 with \trftsWidth2.
    if (t.BestWidth > 0) out.Word("\\trwWidth", ctx.Twips(t.BestWidth + t.BorderWidth * 2)) << "\\trftsWidth3";
    else if (t.BestWidth < 0) out.Word("\\trwWidth", -t.BestWidth * 50) << "\\trftsWidth2";
    else {
      out << "\\trftsWidth1";
      if (t.Options & rvtoRTFAllowAutofit) out << "\\trautofit1";
    }
    if (!(t.PrintOptions & rvtoRowsSplit)) out << "\\trkeep\\trkeepfollow";
    if (r == rows - 1 && !nested) out << "\\lastrow";
    // Keeps the unconverted BestWidth, sign included. RTF readers skip control words they do not
    // know, so it does no harm elsewhere.
    out.Word("\\richviewtbw", t.BestWidth);
    WriteRTFTableBorders(ctx, t.BorderStyle, t.BorderWidth, t.BorderColor, t.BorderLightColor, t.VisibleBorders, "tr");
    if (ctx.Owner.OnSaveRTFExtra) {
      QByteArray code;
      // Row codes from the handler go in before the first cell definition; the column is passed as
      // -1 because the call concerns the whole row.
      ctx.Owner.OnSaveRTFExtra(&ctx.Owner, rv_rtfs_RowProps, &t, -1, r, false, code);
      out << code;
    }
    for (int c = 0; c < cols; ++c) {
      int mr = 0, mc = 0;
      // A column covered from the left is skipped, since its main cell already defined it: a cell
      // spanning columns 1 and 2 is handled at column 1. Places covered from above are kept. The
      // content loop below uses the same test, and must, so that definitions and cell marks match
      // in number.
      if (!t.GetCellMain(r, c, mr, mc) || mc != c) continue;
      const TRVTableCellData* main = t.Cells(mr, mc);
      if (!main) continue;
      const TRVTableCellData* own = t.Cells(r, c);
      // No cell of its own and a main cell in an earlier row means a vertical merge goes on here;
      // \clvmgf marks the row where it starts.
      if (!own && mr < r) out << "\\clvmrg";
      if (own && own->RowSpan > 1) out << "\\clvmgf";
      if (own) {
        // Percentages are in fiftieths again. Pixel widths are stated only when the table's option
        // asks for it; otherwise the width is written as 0 and \cellx alone places the cell.
        if (own->BestWidth < 0) out.Word("\\clwWidth", -own->BestWidth * 50) << "\\clftsWidth2";
        else if (own->BestWidth == 0) out << "\\clftsWidth1";
        else if (t.Options & rvtoRTFSaveCellPixelBestWidth) out.Word("\\clwWidth", ctx.Twips(own->BestWidth)) << "\\clftsWidth3";
        else out << "\\clwWidth0";
        out.Word("\\richviewcbw", own->BestWidth).Word("\\richviewcbh", own->BestHeight);
      }
      WriteRTFTableBorders(ctx, t.CellBorderStyle, t.CellBorderWidth,
                           main->BorderColor != clNone ? main->BorderColor : t.CellBorderColor,
                           main->BorderLightColor != clNone ? main->BorderLightColor : t.CellBorderLightColor,
                           main->VisibleBorders, "cl");
      // Colours and borders come from the main cell, so the continued part of a merge looks like
      // its start; the table's colour fills in where the cell has none.
      const TColor back = main->Color != clNone ? main->Color : t.Color;
      if (back != clNone) out.Word("\\clcbpat", ctx.ColorNo(back));
      const int valign = CellVAlignWord(main->VAlign, t.Rows[size_t(r)].VAlign);
      if (valign == rvcMiddle) out << "\\clvertalc";
      else if (valign == rvcBottom) out << "\\clvertalb";
      if (ctx.Owner.OnSaveRTFExtra) {
        QByteArray code;
        ctx.Owner.OnSaveRTFExtra(&ctx.Owner, rv_rtfs_CellProps, &t, c, r, false, code);
        out << code;
      }
      // The edge is that of the last column spanned, clamped to the table if the span runs past
      // it.
      const int last = std::min(cols - 1, mc + main->ColSpan - 1);
      const int right = t.ColumnStarts.value(last) + t.ColumnWidths.value(last);
      // The boundary lies in the middle of the gap after the cell. A right edge at 150 pixels with
      // spacing 4 and 15 twips per pixel gives 2250 + 30 = 2280.
      out.Word("\\cellx", RoundHalfEven(right * tpp + tpp * t.CellHSpacing / 2.0));
    }
    out.Word("\\pard\\intbl\\itap", level + 1) << "{";
    for (int c = 0; c < cols; ++c) {
      int mr = 0, mc = 0;
      if (!t.GetCellMain(r, c, mr, mc) || mc != c) continue;
      out << "{";
      // A place continued from above has no content of its own but still gets its cell mark, or
      // the later cells of the row would move one place left.
      if (TRVTableCellData* own = t.Cells(r, c)) {
        // This function returns nothing, so a failure inside a cell leaves it as an exception,
        // which also passes through the enclosing tables.
        if (!WriteRTFDocument(*own, ctx, true, level + 1)) throw std::runtime_error("table cell not written");
      }
      out << (nested ? "\\nestcell}" : "\\cell}");
    }
    out.Word("}\\pard\\intbl\\itap", level + 1) << (nested ? "\\nestrow}" : "\\row}");
  }
  (void)data;
  state.FirstPara = true;
}

// RTF has no item for a horizontal line, so it becomes the bottom border of an empty paragraph,
// kept low by a 3-point font (\fs counts half points).
void WriteBreak(TRVRTFSaveContext& ctx, const TRVBreakItemInfo& item, int level, TRVRTFDocState& state) {
  QByteArray prefix;
  if (level == 1) prefix = "\\intbl\\itap1";
  else if (level > 1) prefix = "\\itap" + QByteArray::number(level);
  ctx.Out << "\\pard" << prefix;
  ctx.Out.Word("\\plain\\fs6\\brdrb\\brdrs\\brdrw", ctx.Twips(item.Width))
      .Word("\\brdrcf", item.Color == clNone ? 0 : ctx.ColorNo(item.Color));
  // The second \pard stops the border from carrying over to the next paragraph. It also clears
  // table membership, so the prefix is repeated.
  ctx.Out << "\\par\\pard" << prefix;
  // The line's "\pard" reset the paragraph; the next paragraph must state its
  // properties again even when its style equals the one before the line.
  state.LastParaStyle = -1;
  state.LastListNo = state.LastListLevel = -1;
}

// Picture markers are written as plain images and carry no list number. Text markers get a
// \listtext copy for readers without list support, then \ls and \ilvl, which tie the paragraph to
// the list table.
void WriteMarker(TRVRTFSaveContext& ctx, const TRVMarkerItemInfo& marker) {
  const TRVListLevel* level = MarkerLevel(ctx.Style, marker);
  if (!level) return;
  TRVRTFOut& out = ctx.Out;
  switch (level->ListType) {
    case rvlstPicture: WriteRTFPicture(ctx, level->Picture, 0, 0); return;
    case rvlstImageList: WriteRTFImageListImage(ctx, level->ImageList.get(), level->ImageIndex); return;
    case rvlstImageListCounter:
      // Counter starts at 1 for the first image: ImageIndex 4 with Counter 3 picks image 6. An
      // index past the end of the list writes nothing.
      WriteRTFImageListImage(ctx, level->ImageList.get(), level->ImageIndex + marker.Counter - 1);
      return;
    default: break;
  }
  out << "{\\listtext\\pard\\plain";
  WriteMarkerFont(ctx, level->Font);
  out << " ";
  if (level->ListType == rvlstUnicodeBullet)
    WriteRTFUnicodeText(out, level->FormatStringW, false, ctx.RTFOptions & rvrtfDuplicateUnicode, ctx.Style.DefCodePage);
  else
    out.Text(MarkerBytes(marker.DisplayString, ctx.Style.DefCodePage), false, false);
  int number = ctx.ListBase.value(marker.ListNo, 1);
  // A marker that restarts its numbering takes the next number from ListRunning; others use the
  // list's ListBase number. The test mirrors the one in CollectItemRTFTables, and markers must be
  // met in the same order there and here, or a restart would point to another marker's override.
  if (marker.Reset && IsNumberedList(level->ListType) && marker.ListNo < ctx.ListRunning.size())
    number = ++ctx.ListRunning[marker.ListNo];
  out.Word("\\tab}\\ls", number).Word("\\ilvl", marker.Level) << " ";
}

void WriteControl(TRVRTFSaveContext& ctx, const TRVControlItemInfo& item) {
  // Controls have no RTF form of their own; without a handler the item leaves no trace in the
  // output.
  if (!ctx.Owner.OnSaveComponentToFile || !item.Control) return;
  QString text;
  ctx.Owner.OnSaveComponentToFile(&ctx.Owner, QString(), item.Control.get(), rvsfRTF, text);
  if (!text.isEmpty()) ctx.Out << RtfBytes(text, ctx.Style.DefCodePage);
}

// The colour table precedes the body, so colours that TableBorderWord will look up must be entered
// beforehand. A new border style that writes a colour needs a case here too.
void AddBorderColors(TRVRTFSaveContext& ctx, TRVTableBorderStyle style, TColor color, TColor light) {
  switch (style) {
    case rvtbRaised:
    case rvtbLowered:
      ctx.AddColor(clBtnHighlight);
      ctx.AddColor(clBtnShadow);
      ctx.AddColor(clBtnFace);
      break;
    case rvtbColor: ctx.AddColor(color); break;
    case rvtbRaisedColor:
    case rvtbLoweredColor:
      ctx.AddColor(color);
      ctx.AddColor(light);
      break;
  }
}

}  // namespace

// Decides which lists can restart through an override. rvlstImageListCounter counts as well, but
// is written as pictures and so stays out.
bool IsNumberedList(TRVListType type) {
  return type == rvlstDecimal || type == rvlstLowerAlpha || type == rvlstUpperAlpha || type == rvlstLowerRoman ||
         type == rvlstUpperRoman;
}

const TRVListLevel* MarkerLevel(const TRVStyle& style, const TRVMarkerItemInfo& marker) {
  if (marker.ListNo < 0 || marker.ListNo >= style.ListStyles.size() || marker.Level < 0) return nullptr;
  const auto& levels = style.ListStyles[marker.ListNo].Levels;
  if (levels.isEmpty()) return nullptr;
  // A level deeper than the list defines falls back to the last one: level 5 in a list of three
  // uses index 2. The pointer refers into the style's own array and holds only while that array is
  // unchanged.
  return &levels[std::min(marker.Level, int(levels.size()) - 1)];
}

void WriteMarkerFont(TRVRTFSaveContext& ctx, const TRVMarkerFont& font) {
  TRVRTFOut& out = ctx.Out;
  const int fontNo = ctx.FindFont(font.Name, font.Charset);
  if (fontNo >= 0) out.Word("\\f", fontNo);
  if (font.Style & fsBold) out << "\\b";
  if (font.Style & fsItalic) out << "\\i";
  if (font.Style & fsUnderline) out << "\\ul";
  if (font.Style & fsStrikeOut) out << "\\strike";
  // \fs counts half points, so size 10 becomes \fs20.
  out.Word("\\fs", font.Size * 2);
  const int charset0 = ctx.Style.TextStyles.isEmpty() ? DEFAULT_CHARSET : ctx.Style.TextStyles[0].Charset;
  // The language is stated only where the charset departs from both the default and that of text
  // style 0.
  if (font.Charset != DEFAULT_CHARSET && font.Charset != charset0) {
    const int lang = CharsetToLanguageId(font.Charset);
    out.Word("\\lang", lang);
  }
  if (font.Color != clWindowText) out.Word("\\cf", ctx.ColorNo(font.Color));
}

// The raised and lowered styles carry a width but no colour; other styles become a single line
// with a colour number.
QByteArray TableBorderWord(const TRVRTFSaveContext& ctx, TRVTableBorderStyle style, int widthTwips, TColor color) {
  switch (style) {
    case rvtbRaised: return "\\brdroutset\\brdrw" + QByteArray::number(widthTwips);
    case rvtbLowered: return "\\brdrinset\\brdrw" + QByteArray::number(widthTwips);
    default:
      return "\\brdrs\\brdrw" + QByteArray::number(widthTwips) + "\\brdrcf" + QByteArray::number(ctx.ColorNo(color));
  }
}

void WriteRTFPicture(TRVRTFSaveContext& ctx, const TRVGraphic& g, int displayWidth, int displayHeight) {
  if (g.IsEmpty()) return;
  TRVRTFOut& out = ctx.Out;
  const QString& cls = g.ClassName;
  const bool metafile = cls == QLatin1String("TMetafile");
  const QSize size = GraphicSize(g);
  out << "{\\pict";
  // Windows metafiles state their size in hundredths of a millimetre, so their scale is worked out
  // from that size instead of from pixels.
  const bool metricBase = metafile && (!g.Enhanced || (ctx.RTFOptions & rvrtfSaveEMFAsWMF));
  auto scale = [&](const char* word, int display, int pixels, int metric) {
    // A display size of 0 means the natural size, and no scale word is written; picture markers
    // rely on this.
    if (display <= 0 || pixels <= 0) return;
    // Turns hundredths of a millimetre into pixels: 2540 is one inch, and 2540 * 72 / (15 * 127)
    // gives 96 at 15 twips per pixel. Shown 192 pixels wide, such a picture gets a scale of 200.
    const int base = metricBase && metric > 0 ? RoundHalfEven(metric * 72.0 / (ctx.TwipsPerPixel * 127.0)) : pixels;
    // A metafile narrower than a pixel has no meaningful scale; it is shown at its own size.
    if (base > 0) out.Word(word, RoundHalfEven(display * 100.0 / base));
  };
  scale("\\picscalex", displayWidth, size.width(), g.MMWidth);
  scale("\\picscaley", displayHeight, size.height(), g.MMHeight);
  if (cls == QLatin1String("TBitmap")) {
    if (ctx.RTFOptions & rvrtfPNGInsteadOfBitmap) {
      const QByteArray png = ImageAsPng(g.Image());
      out.Word("\\pngblip\\picw", size.width()).Word("\\pich", size.height()) << " ";
      WriteRTFPictureData(ctx, png, 0);
    } else {
      // The stored data is already a BMP file, so it is written without decoding.
      WriteDib(ctx, g.Data, true);
    }
  } else if (metafile) {
    if (!g.Enhanced) {
      out.Word("\\wmetafile8\\picw", g.MMWidth).Word("\\pich", g.MMHeight) << " ";
      // The stored data is expected to begin with the placeable header, which is dropped here.
      WriteRTFPictureData(ctx, g.Data, kPlaceableWmfHeaderSize);
    } else {
      // Enhanced metafiles are kept as they are: no drawing engine here can turn
      // one into a Windows metafile, and RTF readers take EMF directly.
      out.Word("\\emfblip\\picw", g.MMWidth).Word("\\pich", g.MMHeight) << " ";
      WriteRTFPictureData(ctx, g.Data, 0);
    }
  } else if (cls == QLatin1String("TJPEGImage") && (ctx.RTFOptions & rvrtfSaveJpegAsJpeg)) {
    // Without the option a JPEG falls through to the last two branches and is decoded, then
    // written as a bitmap or a metafile.
    out.Word("\\jpegblip\\picw", size.width()).Word("\\pich", size.height()) << " ";
    WriteRTFPictureData(ctx, g.Data, 0);
  } else if (cls == QLatin1String("TPNGObject")) {
    out.Word("\\pngblip\\picw", size.width()).Word("\\pich", size.height()) << " ";
    WriteRTFPictureData(ctx, g.Data, 0);
  } else if (ctx.RTFOptions & rvrtfSaveBitmapDefault) {
    WriteDib(ctx, ImageAsBmp(g.Image()), true);
  } else {
    const QImage image = g.Image();
    WriteWmfOfImage(ctx, image, image.size(), true);
  }
  out << "}";
}

void WriteRTFImageListImage(TRVRTFSaveContext& ctx, const TRVImageList* imageList, int imageIndex) {
  if (!imageList || imageIndex < 0 || imageIndex >= imageList->Images.size()) return;
  const QImage& image = imageList->Images[imageIndex];
  ctx.Out << "{\\pict";
  // Binary data is switched off for image-list pictures, so they come out in hexadecimal even when
  // the save asks for binary. The metafile form uses the list's common image size, not that of the
  // single image.
  if (ctx.RTFOptions & rvrtfSaveBitmapDefault) WriteDib(ctx, ImageAsBmp(image), false);
  else WriteWmfOfImage(ctx, image, QSize(imageList->Width, imageList->Height), false);
  ctx.Out << "}";
}

void WriteRTFDocParameters(TRVRTFSaveContext& ctx, const TRVDocParameters& p) {
  double unitsPerInch = 1;
  switch (p.Units) {
    case rvuInches: unitsPerInch = 1; break;
    case rvuCentimeters: unitsPerInch = 2.54; break;
    case rvuMillimeters: unitsPerInch = 25.4; break;
    case rvuPicas: unitsPerInch = 6; break;
    case rvuPixels: unitsPerInch = 96; break;
    case rvuPoints: unitsPerInch = 72; break;
  }
  // Goes through inches to twips: 21 centimetres is 21 * 1440 / 2.54, about 11905.5, written as
  // 11906.
  auto twips = [unitsPerInch](double v) { return RoundHalfEven(v * 1440.0 / unitsPerInch); };
  TRVRTFOut& out = ctx.Out;
  if (p.Orientation == 1) out << "\\landscape";
  out.Word("\\paperw", twips(p.PageWidth))
      .Word("\\paperh", twips(p.PageHeight))
      .Word("\\margl", twips(p.LeftMargin))
      .Word("\\margr", twips(p.RightMargin))
      .Word("\\margt", twips(p.TopMargin))
      .Word("\\margb", twips(p.BottomMargin));
  if (std::abs(p.HeaderY - 0.5) > 1e-20) out.Word("\\headery", twips(p.HeaderY));
  if (std::abs(p.FooterY - 0.5) > 1e-20) out.Word("\\footery", twips(p.FooterY));
  out.Word("\\viewscale", p.ZoomPercent);
  out << (p.ZoomMode == rvzmFullPage ? "\\viewzk1" : p.ZoomMode == rvzmPageWidth ? "\\viewzk2" : "\\viewzk0");
  if (p.MirrorMargins) out << "\\margmirror";
  out.LineEnd();
}

// The casts rely on Kind matching the item's class, so a new kind needs its own case. The nesting
// level and the paragraph state matter just to tables and breaks, which write paragraph resets
// themselves.
void WriteItemRTF(TRVRTFSaveContext& ctx, TCustomRVData& data, int itemNo, int nestingLevel, TRVRTFDocState& state) {
  TCustomRVItemInfo* item = data.GetItem(itemNo);
  switch (item->Kind()) {
    case TRVItemKind::Table: WriteTable(ctx, data, *static_cast<TRVTableItemInfo*>(item), nestingLevel, state); break;
    case TRVItemKind::Picture:
    case TRVItemKind::HotPicture: {
      const auto* pic = static_cast<const TRVGraphicItemInfo*>(item);
      WriteRTFPicture(ctx, pic->Graphic, pic->ImageWidth, pic->ImageHeight);
      break;
    }
    case TRVItemKind::Bullet:
    case TRVItemKind::Hotspot: {
      const auto* bullet = static_cast<const TRVBulletItemInfo*>(item);
      WriteRTFImageListImage(ctx, bullet->ImageList.get(), bullet->ImageIndex);
      break;
    }
    case TRVItemKind::Break: WriteBreak(ctx, *static_cast<const TRVBreakItemInfo*>(item), nestingLevel, state); break;
    // The space ends the control word; without it, letters that follow would be read as part of
    // its name.
    case TRVItemKind::Tab: ctx.Out << "\\tab "; break;
    case TRVItemKind::Marker: WriteMarker(ctx, *static_cast<const TRVMarkerItemInfo*>(item)); break;
    case TRVItemKind::Control: WriteControl(ctx, *static_cast<const TRVControlItemInfo*>(item)); break;
    case TRVItemKind::Text: break;
  }
}

// Must run over the document before the header is written, since the colour and list tables stand
// there. It goes into table cells row by row and column by column, the order in which WriteTable
// writes them, and restart numbers depend on that.
void CollectItemRTFTables(TRVRTFSaveContext& ctx, const TCustomRVData& data, int itemNo) {
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  switch (item->Kind()) {
    case TRVItemKind::Table: {
      const auto* t = static_cast<const TRVTableItemInfo*>(item);
      ctx.AddColor(t->Color);
      AddBorderColors(ctx, t->BorderStyle, t->BorderColor, t->BorderLightColor);
      AddBorderColors(ctx, t->CellBorderStyle, t->CellBorderColor, t->CellBorderLightColor);
      if (t->VRuleWidth > 0) ctx.AddColor(t->VRuleColor);
      if (t->HRuleWidth > 0) ctx.AddColor(t->HRuleColor);
      for (int r = 0; r < t->RowCount(); ++r)
        for (int c = 0; c < t->ColCount(); ++c) {
          const TRVTableCellData* cell = t->Cells(r, c);
          if (!cell) continue;
          ctx.AddColor(cell->Color);
          ctx.AddColor(cell->BorderColor);
          ctx.AddColor(cell->BorderLightColor);
          for (int i = 0; i < cell->ItemCount(); ++i) CollectItemRTFTables(ctx, *cell, i);
        }
      break;
    }
    case TRVItemKind::Break: ctx.AddColor(static_cast<const TRVBreakItemInfo*>(item)->Color); break;
    case TRVItemKind::Marker: {
      const auto* marker = static_cast<const TRVMarkerItemInfo*>(item);
      const TRVListLevel* level = MarkerLevel(ctx.Style, *marker);
      if (marker->Reset && level && IsNumberedList(level->ListType) && marker->ListNo < ctx.ListBase.size()) {
        ++ctx.ListBase[marker->ListNo];
        // Stores a pointer to the item itself, so the document must not change until the list
        // overrides have been written. RestartMarkers is indexed like ListBase and needs an entry
        // for the same lists.
        ctx.RestartMarkers[marker->ListNo].push_back(marker);
      }
      break;
    }
    default: break;
  }
}

}  // namespace zeruzi
