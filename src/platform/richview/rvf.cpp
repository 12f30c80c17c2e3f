// rvf.cpp
//
// RVF writer and reader. Layout: magic "ZRVF", major, minor, flags, then the
// chunks STYL, LAYT, BACK, IMGL (only when an image list is used), DOCU, and
// the end marker "END!". Every style, item, row and cell is a length-prefixed
// record, so a later minor version may append fields an older reader skips.
#include "platform/richview/rvf.h"

#include "platform/richview/rvbytes.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QImage>

#include <map>
#include <set>

namespace zeruzi::rv {

namespace {

// Turns a rich-text document, its styles and its page properties into one byte array, and rebuilds
// them from such bytes. When writing, a first pass over the list levels and items numbers the
// image lists in use, and the chunks then store those numbers in place of pointers. When reading,
// a loop dispatches on four-byte tags, fills the caller's objects directly and parks image list
// references until the end marker, when they are swapped for the loaded lists. Tables make both
// halves recursive, because a cell is itself a container of items. The two halves share no field
// table, so a change of field order in one needs the same change in the other.
constexpr char kMagic[4] = {'Z', 'R', 'V', 'F'};

// Bits of the one-byte flags field in an item record, combined with OR: an item with SameAsPrev
// and a checkpoint stores 1 + 16 = 17. Stored files depend on these values, so existing bits must
// keep their meaning; 64 and 128 are not used here.
enum : quint8 {
  kFlagSameAsPrev = 1, kFlagBR = 2, kFlagPageBreak = 4, kFlagDeleteProtect = 8, kFlagCheckpoint = 16,
  kFlagResizable = 32
};

// ---------------------------------------------------------------- writing

class TRVFWriter {
 public:
  // Keeps references only, so both arguments must outlive the writer. WriteRVF meets this by using
  // a temporary within one expression.
  TRVFWriter(const TCustomRVData& data, const TRVStyle& style) : FData(data), FStyle(style) {}

  // Collects the image lists before anything is written, because STYL already stores list numbers
  // although the lists themselves follow later in IMGL.
  QByteArray Write(const TRVDocumentProps& props) {
    CollectImageLists();
    TRVByteWriter w;
    w.Bytes.append(kMagic, 4);
    w.U8(kRVFMajor);
    w.U8(kRVFMinor);
    // Header flags, written as zero; the reader consumes these two bytes without looking at them.
    // They bring the header to 4 + 1 + 1 + 2 = 8 bytes, the minimum size Read accepts.
    w.U16(0);
    Chunk(w, "STYL", [&](TRVByteWriter& c) { WriteStyles(c); });
    Chunk(w, "LAYT", [&](TRVByteWriter& c) { WriteLayout(c, props); });
    Chunk(w, "BACK", [&](TRVByteWriter& c) {
      c.U32(props.Color);
      c.U8(props.BackgroundStyle);
      WriteGraphic(c, props.BackgroundBitmap);
    });
    // Without this chunk the reader ends up with no lists, and the -1 references written elsewhere
    // resolve to null.
    if (!FImageLists.empty()) Chunk(w, "IMGL", [&](TRVByteWriter& c) { WriteImageLists(c); });
    Chunk(w, "DOCU", [&](TRVByteWriter& c) { WriteContainer(c, FData); });
    w.Bytes.append("END!", 4);
    // A zero length, so the end marker reads back as an empty record. The reader takes a record
    // after a tag before it looks at what the tag is, and would fail without these bytes.
    w.U32(0);
    return w.Bytes;
  }

 private:
  // Writes the tag, then lets the body append to the same writer between BeginRecord and
  // EndRecord, so the length need not be known beforehand. The tag must have exactly four
  // characters, since four are appended here and four are read back.
  template <typename F>
  static void Chunk(TRVByteWriter& w, const char* tag, F body) {
    w.Bytes.append(tag, 4);
    const qsizetype at = w.BeginRecord();
    body(w);
    w.EndRecord(at);
  }

  // Identity is the address, not the content: a list shared by ten bullets is stored once, while
  // two equal but separate lists are stored twice. The number given is the vector size before the
  // push, so the first list gets 0. Null is ignored.
  void AddImageList(const TRVImageListPtr& list) {
    if (list && !FImageListIndex.count(list.get())) {
      FImageListIndex[list.get()] = int(FImageLists.size());
      FImageLists.push_back(list);
    }
  }

  // List levels come first and items second, which fixes the numbering that ImageListIndex hands
  // out while styles and items are written.
  void CollectImageLists() {
    for (const auto& listStyle : FStyle.ListStyles)
      for (const auto& level : listStyle.Levels) AddImageList(level.ImageList);
    // The cast is needed because FData is const while ForEachItem is called on a non-const object;
    // the callback itself only reads. The index belongs to the container passed in as d, so the
    // item must be fetched from d and not from FData.
    const_cast<TCustomRVData&>(FData).ForEachItem([this](TCustomRVData* d, int i) {
      const auto* item = d->GetItem(i);
      // A hotspot derives from the bullet type, so one cast serves both kinds. Another item kind
      // that gains an image list has to be added here, or its reference will be written as -1.
      if (item->Kind() == TRVItemKind::Bullet || item->Kind() == TRVItemKind::Hotspot)
        AddImageList(static_cast<const TRVBulletItemInfo*>(item)->ImageList);
      return true;
    });
  }

  // Returns -1 both for a null list and for one that was not collected; the reader turns a
  // negative number back into null.
  int ImageListIndex(const TRVImageListPtr& list) const {
    if (!list) return -1;
    const auto it = FImageListIndex.find(list.get());
    return it == FImageListIndex.end() ? -1 : it->second;
  }

  // Has no record of its own, so a field appended here would shift whatever follows in the
  // enclosing record. New graphic data belongs at the end of that enclosing record instead.
  static void WriteGraphic(TRVByteWriter& w, const TRVGraphic& g) {
    w.Str(g.ClassName);
    w.Blob(g.Data);
    // Packs three booleans into one byte: a transparent enhanced graphic gives 1 + 4 = 5.
    // ReadGraphic tests the same bits.
    w.U8(quint8((g.Transparent ? 1 : 0) | (g.TransparentModeFixed ? 2 : 0) | (g.Enhanced ? 4 : 0)));
    w.U32(g.TransparentColor);
    w.I32(g.MMWidth);
    w.I32(g.MMHeight);
  }

  // The leading fields and the three counts sit directly in the chunk, while a style has its own
  // record. A new style field therefore goes just before that style's EndRecord, and a new
  // document-wide field goes after the list styles.
  void WriteStyles(TRVByteWriter& w) const {
    w.I32(FStyle.DefCodePage);
    w.U32(FStyle.Color);
    w.U32(FStyle.HoverColor);
    w.U32(FStyle.InactiveSelColor);
    w.U32(FStyle.InactiveSelTextColor);
    w.I32(FStyle.SpacesInTab);
    w.U32(quint32(FStyle.TextStyles.size()));
    for (const TFontInfo& f : FStyle.TextStyles) {
      const qsizetype at = w.BeginRecord();
      w.Str(f.StyleName);
      w.Bool(f.Standard);
      w.Str(f.FontName);
      w.I32(f.Size);
      w.U8(quint8(f.Charset));
      w.U32(f.Color);
      w.U32(f.BackColor);
      w.U32(f.HoverColor);
      w.U32(f.HoverBackColor);
      w.U8(f.HoverEffects);
      w.U8(f.Style);
      w.U8(f.StyleEx);
      w.U8(f.UnderlineType);
      w.U32(f.UnderlineColor);
      w.U32(f.HoverUnderlineColor);
      w.I32(f.VShift);
      w.U8(f.SubSuperScriptType);
      w.I32(f.CharSpacing);
      w.I32(f.CharScale);
      w.U8(f.BiDiMode);
      w.Bool(f.Jump);
      w.I32(f.JumpCursor);
      w.I32(f.NextStyleNo);
      w.U16(f.Protection);
      w.U8(f.Options);
      w.Bool(f.Unicode);
      w.EndRecord(at);
    }
    w.U32(quint32(FStyle.ParaStyles.size()));
    for (const TParaInfo& p : FStyle.ParaStyles) {
      const qsizetype at = w.BeginRecord();
      w.Str(p.StyleName);
      w.Bool(p.Standard);
      w.U8(p.Alignment);
      w.U8(p.BiDiMode);
      w.I32(p.FirstIndent);
      w.I32(p.LeftIndent);
      w.I32(p.RightIndent);
      w.I32(p.SpaceBefore);
      w.I32(p.SpaceAfter);
      w.I32(p.LineSpacing);
      w.U8(p.LineSpacingType);
      w.U16(p.Options);
      w.U8(p.Border.Style);
      w.U32(p.Border.Color);
      w.I32(p.Border.Width);
      w.I32(p.Border.InternalWidth);
      w.U8(p.Border.VisibleBorders);
      // Left, top, right, bottom; ReadStyles takes the four numbers back in this order, here and
      // for the background offsets below.
      for (int v : {p.Border.BorderOffsets.Left, p.Border.BorderOffsets.Top, p.Border.BorderOffsets.Right,
                    p.Border.BorderOffsets.Bottom})
        w.I32(v);
      w.U32(p.Background.Color);
      for (int v : {p.Background.BorderOffsets.Left, p.Background.BorderOffsets.Top,
                    p.Background.BorderOffsets.Right, p.Background.BorderOffsets.Bottom})
        w.I32(v);
      w.I32(p.NextParaNo);
      w.I32(p.DefStyleNo);
      w.U32(quint32(p.Tabs.size()));
      // Tabs are written without a record around them, so a field added to a tab would be read as
      // the start of the next one.
      for (const TRVTabInfo& t : p.Tabs) {
        w.I32(t.Position);
        w.U8(t.Align);
        w.Str(t.Leader);
      }
      w.EndRecord(at);
    }
    w.U32(quint32(FStyle.ListStyles.size()));
    for (const TRVListInfo& l : FStyle.ListStyles) {
      const qsizetype at = w.BeginRecord();
      w.Str(l.StyleName);
      w.Bool(l.Standard);
      w.I32(l.BaseStyleNo);
      w.Bool(l.OneLevelPreview);
      w.I32(l.ListId);
      w.U32(quint32(l.Levels.size()));
      for (const TRVListLevel& lv : l.Levels) {
        // Levels are records nested inside the list style's record, so a level can grow without
        // disturbing the next level or the next style.
        const qsizetype lat = w.BeginRecord();
        w.U8(lv.ListType);
        w.I32(lv.StartFrom);
        w.Str(lv.FormatString);
        w.Str(lv.FormatStringW);
        w.I32(lv.LeftIndent);
        w.I32(lv.FirstIndent);
        w.I32(lv.MarkerIndent);
        w.U8(lv.MarkerAlignment);
        w.U8(lv.Options);
        w.Str(lv.Font.Name);
        w.I32(lv.Font.Size);
        w.U8(lv.Font.Style);
        w.U32(lv.Font.Color);
        w.U8(quint8(lv.Font.Charset));
        w.U8(quint8(lv.Font.Pitch));
        WriteGraphic(w, lv.Picture);
        // Stores a number instead of the pointer. It refers to the order of lists in IMGL, which
        // comes later in the file, so the reader has to resolve it afterwards.
        w.I32(ImageListIndex(lv.ImageList));
        w.I32(lv.ImageIndex);
        w.EndRecord(lat);
      }
      w.EndRecord(at);
    }
  }

  static void WriteLayout(TRVByteWriter& w, const TRVDocumentProps& p) {
    w.I32(p.LeftMargin);
    w.I32(p.TopMargin);
    w.I32(p.RightMargin);
    w.I32(p.BottomMargin);
    w.I32(p.MinTextWidth);
    w.I32(p.MaxTextWidth);
    w.U8(p.BiDiMode);
    // Presence marker for the optional block: when it is false the reader expects nothing more and
    // clears its own copy.
    w.Bool(p.DocParameters.has_value());
    if (p.DocParameters) {
      const TRVDocParameters& d = *p.DocParameters;
      // Margins run left, right, top, bottom here, unlike the left, top, right, bottom order of
      // the margins above. ReadLayout follows the same two orders, so neither can be tidied up on
      // its own.
      for (double v : {d.PageWidth, d.PageHeight, d.LeftMargin, d.RightMargin, d.TopMargin, d.BottomMargin,
                       d.HeaderY, d.FooterY})
        w.F64(v);
      w.U8(d.Units);
      w.U8(d.Orientation);
      w.I32(d.ZoomPercent);
      w.U8(d.ZoomMode);
      w.Bool(d.MirrorMargins);
    }
  }

  // Lists go out in the order they were collected, so the position in this chunk is the number
  // that ImageListIndex returns.
  void WriteImageLists(TRVByteWriter& w) const {
    w.U32(quint32(FImageLists.size()));
    for (const auto& list : FImageLists) {
      w.I32(list->Width);
      w.I32(list->Height);
      w.U32(list->TransparentColor);
      w.U32(quint32(list->Images.size()));
      for (const QImage& image : list->Images) {
        // The PNG is built in memory first because Blob needs the finished byte array. QBuffer
        // writes straight into png, and a fresh array per image keeps one image's bytes out of the
        // next.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        w.Blob(png);
      }
    }
  }

  // Shared by item checkpoints and the trailing one. The caller must signal presence first,
  // through a flag bit for an item or a boolean for a container, because nothing in these fields
  // says whether they are there.
  static void WriteCheckpoint(TRVByteWriter& w, const TRVCPInfo& cp) {
    w.Str(cp.Name);
    w.Str(cp.Tag);
    w.Bool(cp.RaiseEvent);
  }

  static void WriteRect(TRVByteWriter& w, const TRVRectItemInfo& r) {
    w.Str(r.Name);
    w.U8(r.VAlign);
    w.I32(r.VShift);
    w.Bool(r.VShiftAbs);
    w.I32(r.Spacing);
  }

  // Used for the document body and for a table cell alike; WriteItem reaches it again through
  // WriteTable, so nesting in the output follows nesting in the data.
  void WriteContainer(TRVByteWriter& w, const TCustomRVData& data) const {
    w.U32(quint32(data.ItemCount()));
    for (int i = 0; i < data.ItemCount(); ++i) WriteItem(w, *data.GetItem(i));
    // A checkpoint after the last item has no item to belong to, so it is stored with the
    // container.
    w.Bool(data.TrailingCheckpoint.has_value());
    if (data.TrailingCheckpoint) WriteCheckpoint(w, *data.TrailingCheckpoint);
  }

  // The fields common to all kinds come first and the kind's own fields last. The record around
  // them lets a reader that does not know the kind step over the item as a whole.
  void WriteItem(TRVByteWriter& w, const TCustomRVItemInfo& item) const {
    const qsizetype at = w.BeginRecord();
    w.U8(quint8(item.Kind()));
    quint8 flags = 0;
    if (item.SameAsPrev) flags |= kFlagSameAsPrev;
    if (item.BR) flags |= kFlagBR;
    if (item.PageBreakBefore) flags |= kFlagPageBreak;
    if (item.DeleteProtect) flags |= kFlagDeleteProtect;
    // This bit is the only sign that checkpoint fields follow the hint, so it and the write below
    // must test the same condition.
    if (item.Checkpoint) flags |= kFlagCheckpoint;
    // The kind is tested before the cast because Resizable exists on the control type. The bit
    // lives in the common flags byte, so the control's own fields do not repeat it.
    if (item.Kind() == TRVItemKind::Control && static_cast<const TRVControlItemInfo&>(item).Resizable)
      flags |= kFlagResizable;
    w.U8(flags);
    w.I32(item.ParaNo);
    w.Str(item.Tag);
    w.Str(item.Hint);
    if (item.Checkpoint) WriteCheckpoint(w, *item.Checkpoint);
    switch (item.Kind()) {
      case TRVItemKind::Text: {
        const auto& t = static_cast<const TRVTextItemInfo&>(item);
        w.I32(t.TextStyleNo);
        w.Str(t.Text);
        break;
      }
      case TRVItemKind::Break: {
        const auto& b = static_cast<const TRVBreakItemInfo&>(item);
        w.U32(b.Color);
        w.U8(b.Width);
        w.U8(b.BreakStyle);
        // Breaks and tables carry an item name too ("TOC" marks the contents
        // table); it goes after their fields, where a reader that does not
        // know it skips it as a later addition.
        w.Str(b.Name);
        break;
      }
      case TRVItemKind::Picture:
      case TRVItemKind::HotPicture: {
        const auto& g = static_cast<const TRVGraphicItemInfo&>(item);
        WriteRect(w, g);
        WriteGraphic(w, g.Graphic);
        w.I32(g.ImageWidth);
        w.I32(g.ImageHeight);
        w.I32(g.MinHeightOnPage);
        w.Bool(g.NoHTMLImageSize);
        w.Str(g.AltText);
        w.Str(g.ImageFileName);
        break;
      }
      case TRVItemKind::Bullet:
      case TRVItemKind::Hotspot: {
        const auto& b = static_cast<const TRVBulletItemInfo&>(item);
        WriteRect(w, b);
        w.I32(ImageListIndex(b.ImageList));
        w.I32(b.ImageIndex);
        w.Bool(b.NoHTMLImageSize);
        // Written last so that bullet and hotspot share the fields before it; the reader takes
        // this extra number for a hotspot only.
        if (item.Kind() == TRVItemKind::Hotspot) w.I32(static_cast<const TRVHotspotItemInfo&>(item).HotImageIndex);
        break;
      }
      case TRVItemKind::Control: {
        const auto& c = static_cast<const TRVControlItemInfo&>(item);
        WriteRect(w, c);
        w.Str(c.Control ? c.Control->ClassName() : QString());
        // A missing control still writes an encoded empty property set, not a bare empty blob,
        // because the reader passes these bytes to DecodeStoredProperties in either case and
        // rejects the load if that fails.
        w.Blob(c.Control ? EncodeStoredProperties(StoredPropertiesOf(*c.Control)) : EncodeStoredProperties({}));
        break;
      }
      case TRVItemKind::Table: WriteTable(w, static_cast<const TRVTableItemInfo&>(item)); break;
      case TRVItemKind::Marker: {
        const auto& m = static_cast<const TRVMarkerItemInfo&>(item);
        WriteRect(w, m);
        w.I32(m.ListNo);
        w.I32(m.Level);
        w.I32(m.StartFrom);
        w.Bool(m.Reset);
        w.Bool(m.NoHTMLImageSize);
        break;
      }
      case TRVItemKind::Tab: {
        const auto& t = static_cast<const TRVTabItemInfo&>(item);
        WriteRect(w, t);
        w.I32(t.TextStyleNo);
        break;
      }
    }
    w.EndRecord(at);
  }

  // The dimensions come first so the reader can check them against the bytes left before it
  // allocates. The table's properties have no record of their own; they are bounded by the item
  // record, which is why an addition has to follow the rows, as the name does.
  void WriteTable(TRVByteWriter& w, const TRVTableItemInfo& t) const {
    w.I32(t.RowCount());
    w.I32(t.ColCount());
    w.I32(t.BestWidth);
    w.I32(t.BorderWidth);
    w.U32(t.BorderColor);
    w.U32(t.BorderLightColor);
    w.U8(t.BorderStyle);
    w.I32(t.BorderHSpacing);
    w.I32(t.BorderVSpacing);
    w.I32(t.CellBorderWidth);
    w.U32(t.CellBorderColor);
    w.U32(t.CellBorderLightColor);
    w.U8(t.CellBorderStyle);
    w.I32(t.CellHSpacing);
    w.I32(t.CellVSpacing);
    w.I32(t.CellHPadding);
    w.I32(t.CellVPadding);
    w.U32(t.Color);
    w.U8(t.VisibleBorders);
    w.I32(t.HRuleWidth);
    w.U32(t.HRuleColor);
    w.I32(t.VRuleWidth);
    w.U32(t.VRuleColor);
    w.Bool(t.HOutermostRule);
    w.Bool(t.VOutermostRule);
    w.I32(t.HeadingRowCount);
    w.U16(t.Options);
    w.U16(t.PrintOptions);
    w.Str(t.TextColSeparator);
    w.Str(t.TextRowSeparator);
    WriteGraphic(w, t.BackgroundImage);
    w.U8(t.BackgroundStyle);
    w.Str(t.BackgroundImageFileName);
    for (int r = 0; r < t.RowCount(); ++r) {
      const qsizetype rat = w.BeginRecord();
      w.U8(t.Rows[size_t(r)].VAlign);
      for (int c = 0; c < t.ColCount(); ++c) {
        const qsizetype cat = w.BeginRecord();
        const TRVTableCellData* cell = t.Cells(r, c);
        // A position without a cell is one covered by a neighbour's span. It still gets a record
        // holding this single false byte, so column numbers stay in step when the row is read.
        w.Bool(cell != nullptr);
        if (cell) {
          w.U32(cell->Color);
          w.U32(cell->BorderColor);
          w.U32(cell->BorderLightColor);
          w.I32(cell->BestWidth);
          w.I32(cell->BestHeight);
          w.U8(cell->VisibleBorders);
          w.U8(cell->VAlign);
          WriteGraphic(w, cell->BackgroundImage);
          w.U8(cell->BackgroundStyle);
          w.Str(cell->BackgroundImageFileName);
          w.I32(cell->RowSpan);
          w.I32(cell->ColSpan);
          // The cell's contents come after its fixed fields and may hold further tables. New cell
          // fields can follow this call, still inside the cell record.
          WriteContainer(w, *cell);
        }
        w.EndRecord(cat);
      }
      w.EndRecord(rat);
    }
    w.Str(t.Name);
  }

  const TCustomRVData& FData;
  const TRVStyle& FStyle;
  std::vector<TRVImageListPtr> FImageLists;
  // Raw addresses are usable as keys because FImageLists holds a shared pointer to each of these
  // lists while the writer lives.
  std::map<const TRVImageList*, int> FImageListIndex;
};

// ---------------------------------------------------------------- reading

struct TPendingImageList {
  // Address of the ImageList field to fill, inside a list level or an item on the heap. Its owner
  // must neither move nor be freed before Read has walked FPending; a failed load returns before
  // that walk, so addresses into discarded items are not used.
  TRVImageListPtr* Target;
  int Index;
};

class TRVFReader {
 public:
  TRVFReader(TRVStyle& style, TCustomRVData& data, TRVDocumentProps& props)
      : FStyle(style), FData(data), FProps(props) {}

  // Succeeds only if the header fits, the chunks parse, and both DOCU and the end marker were
  // seen. The caller's style, data and properties are filled along the way, so after a false
  // result they may hold part of the file.
  bool Read(const QByteArray& bytes, QString& error) {
    TRVByteReader r(bytes);
    // Eight bytes is the full header: four of magic, two version bytes and a two-byte flags word.
    if (bytes.size() < 8 || !bytes.startsWith(QByteArray(kMagic, 4))) return Fail(error, QStringLiteral("not RVF"));
    r.Skip(4);
    const quint8 major = r.U8();
    r.U8();  // minor: anything newer only appends what we skip
    r.U16();
    if (major == 0 || major > kRVFMajor) return Fail(error, QStringLiteral("unsupported RVF version"));
    bool haveDocument = false, ended = false;
    while (r.Ok() && !r.AtEnd()) {
      // The minimum keeps this copy inside the buffer when fewer than four bytes are left.
      const QByteArray tag(bytes.constData() + r.Pos(), std::min<qsizetype>(4, r.Remaining()));
      r.Skip(4);
      TRVByteReader chunk = r.Record();
      if (!r.Ok()) return Fail(error, QStringLiteral("chunk length past the end"));
      bool ok = true;
      // A repeated chunk would leave references into replaced tables.
      if (tag != "END!" && FSeen.count(tag)) return Fail(error, QStringLiteral("repeated chunk"));
      // Unknown tags are remembered too. One of them is skipped through its record, but a second
      // with the same name fails the load.
      FSeen.insert(tag);
      if (tag == "STYL") ok = ReadStyles(chunk);
      else if (tag == "LAYT") ok = ReadLayout(chunk);
      else if (tag == "BACK") ok = ReadBackground(chunk);
      else if (tag == "IMGL") ok = ReadImageLists(chunk);
      else if (tag == "DOCU") {
        ok = ReadContainer(chunk, FData, 0);
        // Set only after the whole body was read, so a file without DOCU is refused below even if
        // it ends properly.
        haveDocument = ok;
      } else if (tag == "END!") {
        ended = true;
        // Leaves the loop at the marker, so bytes after it are not examined.
        break;
      }
      if (!ok || !chunk.Ok()) return Fail(error, QStringLiteral("damaged chunk ") + QString::fromLatin1(tag));
    }
    if (!r.Ok() || !ended || !haveDocument) return Fail(error, QStringLiteral("truncated RVF"));
    // Runs after the chunk loop because STYL precedes IMGL and the numbers could not be resolved
    // as they were read. With two lists loaded, 0 and 1 are valid, while -1 or 2 gives null
    // instead of failing the load.
    for (const TPendingImageList& p : FPending) {
      if (p.Index >= 0 && p.Index < int(FImageLists.size())) *p.Target = FImageLists[size_t(p.Index)];
      else *p.Target = nullptr;
    }
    // Guarantees at least one text style and one paragraph style, whether STYL was empty or
    // absent. When the chunk is absent, styles the caller passed in are kept.
    if (FStyle.TextStyles.isEmpty()) FStyle.TextStyles.push_back(TFontInfo());
    if (FStyle.ParaStyles.isEmpty()) FStyle.ParaStyles.push_back(TParaInfo());
    // Must stay after the loop over FPending, which writes through raw addresses inside the items;
    // an item removed before that point would leave such an address dangling.
    FData.NormalizeItems(true);
    return true;
  }

  int SkippedKinds() const { return FSkipped; }

 private:
  bool Fail(QString& error, const QString& text) {
    error = text;
    return false;
  }

  // The callers here ignore the result and test the reader's Ok() themselves after reading the
  // fields that follow.
  static bool ReadGraphic(TRVByteReader& r, TRVGraphic& g) {
    g.ClassName = r.Str();
    g.Data = r.Blob();
    const quint8 flags = r.U8();
    g.Transparent = flags & 1;
    g.TransparentModeFixed = flags & 2;
    g.Enhanced = flags & 4;
    g.TransparentColor = r.U32();
    g.MMWidth = r.I32();
    g.MMHeight = r.I32();
    return r.Ok();
  }

  template <typename E>
  static E Enum(TRVByteReader& r, int count) {
    // The argument is the number of valid values, so with 4 the bytes 0 to 3 pass and 4 marks the
    // reader as failed. The cast value is still returned, and callers must check Ok() before they
    // keep it. A new enumerator needs the number raised at each place that reads the type.
    const quint8 v = r.U8();
    if (v >= count) r.Fail();
    return E(v);
  }

  bool ReadStyles(TRVByteReader& r) {
    // The file's styles replace the caller's rather than adding to them, since items and styles
    // refer to one another by position.
    FStyle.TextStyles.clear();
    FStyle.ParaStyles.clear();
    FStyle.ListStyles.clear();
    FStyle.DefCodePage = r.I32();
    FStyle.Color = r.U32();
    FStyle.HoverColor = r.U32();
    FStyle.InactiveSelColor = r.U32();
    FStyle.InactiveSelTextColor = r.U32();
    FStyle.SpacesInTab = r.I32();
    // Four is the smallest size of an entry, namely the length prefix of an empty record.
    quint32 n = r.Count(4);
    for (quint32 i = 0; i < n && r.Ok(); ++i) {
      // A separate reader confined to one style: fields that a later version appended stay unread
      // in s, while r already stands at the next style. A record shorter than the fields below
      // fails instead of being filled with defaults.
      TRVByteReader s = r.Record();
      TFontInfo f;
      f.StyleName = s.Str();
      f.Standard = s.Bool();
      f.FontName = s.Str();
      f.Size = s.I32();
      f.Charset = s.U8();
      f.Color = s.U32();
      f.BackColor = s.U32();
      f.HoverColor = s.U32();
      f.HoverBackColor = s.U32();
      f.HoverEffects = s.U8();
      f.Style = s.U8();
      f.StyleEx = s.U8();
      f.UnderlineType = Enum<TRVUnderlineType>(s, 13);
      f.UnderlineColor = s.U32();
      f.HoverUnderlineColor = s.U32();
      f.VShift = s.I32();
      f.SubSuperScriptType = Enum<TRVSubSuperScriptType>(s, 3);
      f.CharSpacing = s.I32();
      f.CharScale = s.I32();
      f.BiDiMode = Enum<TRVBiDiMode>(s, 3);
      f.Jump = s.Bool();
      f.JumpCursor = s.I32();
      f.NextStyleNo = s.I32();
      f.Protection = s.U16();
      f.Options = s.U8();
      f.Unicode = s.Bool();
      if (!s.Ok()) return false;
      FStyle.TextStyles.push_back(f);
    }
    n = r.Count(4);
    for (quint32 i = 0; i < n && r.Ok(); ++i) {
      TRVByteReader s = r.Record();
      TParaInfo p;
      p.StyleName = s.Str();
      p.Standard = s.Bool();
      p.Alignment = Enum<TRVAlignment>(s, 4);
      p.BiDiMode = Enum<TRVBiDiMode>(s, 3);
      p.FirstIndent = s.I32();
      p.LeftIndent = s.I32();
      p.RightIndent = s.I32();
      p.SpaceBefore = s.I32();
      p.SpaceAfter = s.I32();
      p.LineSpacing = s.I32();
      p.LineSpacingType = Enum<TRVLineSpacingType>(s, 2);
      p.Options = s.U16();
      p.Border.Style = Enum<TRVBorderStyle>(s, 6);
      p.Border.Color = s.U32();
      p.Border.Width = s.I32();
      p.Border.InternalWidth = s.I32();
      p.Border.VisibleBorders = s.U8();
      // Braced initializers are evaluated left to right, which is what makes four reads in one
      // statement follow the file order. An ordinary function call would give no such guarantee.
      p.Border.BorderOffsets = {s.I32(), s.I32(), s.I32(), s.I32()};
      p.Background.Color = s.U32();
      p.Background.BorderOffsets = {s.I32(), s.I32(), s.I32(), s.I32()};
      p.NextParaNo = s.I32();
      p.DefStyleNo = s.I32();
      // Nine bytes is the smallest tab: four for the position, one for the alignment and four for
      // an empty leader string.
      const quint32 tabs = s.Count(9);
      for (quint32 k = 0; k < tabs && s.Ok(); ++k) {
        TRVTabInfo t;
        t.Position = s.I32();
        t.Align = Enum<TRVTabAlign>(s, 3);
        t.Leader = s.Str();
        p.Tabs.push_back(t);
      }
      if (!s.Ok()) return false;
      FStyle.ParaStyles.push_back(p);
    }
    n = r.Count(4);
    for (quint32 i = 0; i < n && r.Ok(); ++i) {
      TRVByteReader s = r.Record();
      TRVListInfo l;
      l.StyleName = s.Str();
      l.Standard = s.Bool();
      l.BaseStyleNo = s.I32();
      l.OneLevelPreview = s.Bool();
      l.ListId = s.I32();
      const quint32 levels = s.Count(4);
      for (quint32 k = 0; k < levels && s.Ok(); ++k) {
        TRVByteReader v = s.Record();
        TRVListLevel lv;
        lv.ListType = Enum<TRVListType>(v, 10);
        lv.StartFrom = v.I32();
        lv.FormatString = v.Str();
        lv.FormatStringW = v.Str();
        lv.LeftIndent = v.I32();
        lv.FirstIndent = v.I32();
        lv.MarkerIndent = v.I32();
        lv.MarkerAlignment = v.U8();
        lv.Options = v.U8();
        lv.Font.Name = v.Str();
        lv.Font.Size = v.I32();
        lv.Font.Style = v.U8();
        lv.Font.Color = v.U32();
        lv.Font.Charset = v.U8();
        lv.Font.Pitch = v.U8();
        ReadGraphic(v, lv.Picture);
        // Only the number is kept for now, because lv is a local that gets copied into the list
        // style, and its address would be useless later.
        FPendingLevelLists.push_back(v.I32());
        lv.ImageIndex = v.I32();
        if (!v.Ok()) return false;
        l.Levels.push_back(lv);
      }
      if (!s.Ok()) return false;
      FStyle.ListStyles.push_back(l);
    }
    // Level image lists are resolved once IMGL is read; the vectors no longer move.
    size_t k = 0;
    // Walks styles and levels in the order they were read, so k matches the numbers gathered
    // above. With two levels in the first style, entry 2 belongs to the first level of the second
    // style.
    for (auto& l : FStyle.ListStyles)
      for (auto& lv : l.Levels) FPending.push_back({&lv.ImageList, FPendingLevelLists[k++]});
    return r.Ok();
  }

  bool ReadLayout(TRVByteReader& r) {
    FProps.LeftMargin = r.I32();
    FProps.TopMargin = r.I32();
    FProps.RightMargin = r.I32();
    FProps.BottomMargin = r.I32();
    FProps.MinTextWidth = r.I32();
    FProps.MaxTextWidth = r.I32();
    FProps.BiDiMode = Enum<TRVBiDiMode>(r, 3);
    if (r.Bool()) {
      TRVDocParameters d;
      d.PageWidth = r.F64();
      d.PageHeight = r.F64();
      d.LeftMargin = r.F64();
      d.RightMargin = r.F64();
      d.TopMargin = r.F64();
      d.BottomMargin = r.F64();
      d.HeaderY = r.F64();
      d.FooterY = r.F64();
      d.Units = Enum<TRVUnits>(r, 6);
      d.Orientation = r.U8();
      d.ZoomPercent = r.I32();
      d.ZoomMode = Enum<TRVZoomMode>(r, 3);
      d.MirrorMargins = r.Bool();
      FProps.DocParameters = d;
    } else {
      // Clears any page parameters the caller already had, so they are not mistaken for the
      // file's.
      FProps.DocParameters.reset();
    }
    return r.Ok();
  }

  bool ReadBackground(TRVByteReader& r) {
    FProps.Color = r.U32();
    FProps.BackgroundStyle = Enum<TBackgroundStyle>(r, 9);
    ReadGraphic(r, FProps.BackgroundBitmap);
    return r.Ok();
  }

  bool ReadImageLists(TRVByteReader& r) {
    // Sixteen bytes is an empty list: width, height, transparent colour and image count, four
    // bytes each.
    const quint32 n = r.Count(16);
    for (quint32 i = 0; i < n && r.Ok(); ++i) {
      auto list = std::make_shared<TRVImageList>();
      list->Width = r.I32();
      list->Height = r.I32();
      list->TransparentColor = r.U32();
      const quint32 count = r.Count(4);
      for (quint32 k = 0; k < count && r.Ok(); ++k) {
        const QByteArray png = r.Blob();
        QImage image;
        image.loadFromData(png, "PNG");
        // Added even when the PNG could not be decoded. A null image holds the place, so the image
        // indexes stored in bullets and levels still point at the right neighbours.
        list->Images.push_back(image);
      }
      FImageLists.push_back(list);
    }
    return r.Ok();
  }

  static void ReadCheckpoint(TRVByteReader& r, TRVCPInfo& cp) {
    cp.Name = r.Str();
    cp.Tag = r.Str();
    cp.RaiseEvent = r.Bool();
  }

  static void ReadRect(TRVByteReader& r, TRVRectItemInfo& item) {
    item.Name = r.Str();
    item.VAlign = Enum<TRVVAlign>(r, 5);
    item.VShift = r.I32();
    item.VShiftAbs = r.Bool();
    item.Spacing = r.I32();
  }

  // Appends to whatever data already holds. The depth is the number of tables around this
  // container: 0 for the document body, 1 inside a cell of an outer table.
  bool ReadContainer(TRVByteReader& r, TCustomRVData& data, int depth) {
    const quint32 n = r.Count(4);
    for (quint32 i = 0; i < n && r.Ok(); ++i) {
      TRVByteReader rec = r.Record();
      if (!r.Ok()) return false;
      std::unique_ptr<TCustomRVItemInfo> item;
      if (!ReadItem(rec, item, depth)) return false;
      // A null item together with a true result means an unknown kind was skipped; reading goes on
      // with the next record.
      if (item) data.InsertItem(data.ItemCount(), std::move(item));
    }
    if (r.Bool()) {
      TRVCPInfo cp;
      ReadCheckpoint(r, cp);
      data.TrailingCheckpoint = cp;
    }
    return r.Ok();
  }

  // Sets out only when the item is complete. The common fields are held in locals first, because
  // the object to put them in cannot be created until the kind is known.
  bool ReadItem(TRVByteReader& r, std::unique_ptr<TCustomRVItemInfo>& out, int depth) {
    const quint8 kind = r.U8();
    const quint8 flags = r.U8();
    const qint32 paraNo = r.I32();
    const QString tag = r.Str();
    const QString hint = r.Str();
    std::optional<TRVCPInfo> checkpoint;
    if (flags & kFlagCheckpoint) {
      TRVCPInfo cp;
      ReadCheckpoint(r, cp);
      checkpoint = cp;
    }
    // Stops before the switch, so a damaged header does not lead to an object being built from it.
    if (!r.Ok()) return false;
    std::unique_ptr<TCustomRVItemInfo> item;
    switch (TRVItemKind(kind)) {
      case TRVItemKind::Text: {
        // Read in its own statement on purpose: the order in which function arguments are
        // evaluated is unspecified, and the style number must be taken before the text.
        const qint32 styleNo = r.I32();
        auto t = std::make_unique<TRVTextItemInfo>(r.Str(), styleNo);
        item = std::move(t);
        break;
      }
      case TRVItemKind::Break: {
        auto b = std::make_unique<TRVBreakItemInfo>();
        b->Color = r.U32();
        b->Width = r.U8();
        b->BreakStyle = Enum<TRVBreakStyle>(r, 5);
        // Records written without a name end here, so the name is read only if bytes remain.
        if (!r.AtEnd()) b->Name = r.Str();
        item = std::move(b);
        break;
      }
      case TRVItemKind::Picture:
      case TRVItemKind::HotPicture: {
        std::unique_ptr<TRVGraphicItemInfo> g;
        if (TRVItemKind(kind) == TRVItemKind::Picture) g = std::make_unique<TRVGraphicItemInfo>();
        else g = std::make_unique<TRVHotGraphicItemInfo>();
        ReadRect(r, *g);
        ReadGraphic(r, g->Graphic);
        g->ImageWidth = r.I32();
        g->ImageHeight = r.I32();
        g->MinHeightOnPage = r.I32();
        g->NoHTMLImageSize = r.Bool();
        g->AltText = r.Str();
        g->ImageFileName = r.Str();
        item = std::move(g);
        break;
      }
      case TRVItemKind::Bullet:
      case TRVItemKind::Hotspot: {
        std::unique_ptr<TRVBulletItemInfo> b;
        // Keeps a pointer of the derived type, because ownership moves into a base-class pointer
        // while the hotspot's last field is read after the shared ones.
        TRVHotspotItemInfo* hot = nullptr;
        if (TRVItemKind(kind) == TRVItemKind::Bullet) {
          b = std::make_unique<TRVBulletItemInfo>();
        } else {
          auto h = std::make_unique<TRVHotspotItemInfo>();
          hot = h.get();
          b = std::move(h);
        }
        ReadRect(r, *b);
        // The address stays good while ownership passes from b to item and on to the caller, since
        // moving a unique_ptr does not move the object it owns.
        FPending.push_back({&b->ImageList, r.I32()});
        b->ImageIndex = r.I32();
        b->NoHTMLImageSize = r.Bool();
        if (hot) hot->HotImageIndex = r.I32();
        item = std::move(b);
        break;
      }
      case TRVItemKind::Control: {
        auto c = std::make_unique<TRVControlItemInfo>();
        ReadRect(r, *c);
        const QString className = r.Str();
        const QByteArray bag = r.Blob();
        // Checked here as well as after the switch, so a truncated property blob does not reach
        // the decoder.
        if (!r.Ok()) return false;
        TStoredProperties props;
        if (!DecodeStoredProperties(bag, props)) return false;
        c->Control = CreateStoredControl(className, props);
        c->Resizable = flags & kFlagResizable;
        item = std::move(c);
        break;
      }
      case TRVItemKind::Table: {
        std::unique_ptr<TRVTableItemInfo> t;
        if (!ReadTable(r, t, depth)) return false;
        item = std::move(t);
        break;
      }
      case TRVItemKind::Marker: {
        auto m = std::make_unique<TRVMarkerItemInfo>();
        ReadRect(r, *m);
        m->ListNo = r.I32();
        m->Level = r.I32();
        m->StartFrom = r.I32();
        m->Reset = r.Bool();
        m->NoHTMLImageSize = r.Bool();
        item = std::move(m);
        break;
      }
      case TRVItemKind::Tab: {
        auto t = std::make_unique<TRVTabItemInfo>();
        ReadRect(r, *t);
        t->TextStyleNo = r.I32();
        item = std::move(t);
        break;
      }
      default:
        // A kind from a newer writer: skipped whole, reported once per load.
        if (FSkipped++ == 0) RVLog(TRVLogLevel::Warning, QStringLiteral("RVF: skipped an unknown item kind %1").arg(kind));
        // Leaves out null but reports success. Nothing else needs skipping, because the item's
        // record was already taken from the parent reader.
        return true;
    }
    if (!r.Ok()) return false;
    item->ParaNo = paraNo;
    item->SameAsPrev = flags & kFlagSameAsPrev;
    item->BR = flags & kFlagBR;
    item->PageBreakBefore = flags & kFlagPageBreak;
    item->DeleteProtect = flags & kFlagDeleteProtect;
    item->Tag = tag;
    item->Hint = hint;
    item->Checkpoint = checkpoint;
    out = std::move(item);
    return true;
  }

  // Rebuilds a table and checks that its cells cover the grid exactly: spans stay inside, do not
  // overlap and leave no gap. The finished table is handed over only at the end, so a failure
  // discards it whole.
  bool ReadTable(TRVByteReader& r, std::unique_ptr<TRVTableItemInfo>& out, int depth) {
    // Bounds the recursion through cells. A table in the document body arrives with depth 0 and
    // counts as level 1; a table in one of its cells counts as level 2.
    if (depth + 1 > kRVFMaxTableNesting) return false;
    const qint32 rows = r.I32();
    const qint32 cols = r.I32();
    // Negative or oversized dimensions are refused before they are used in the arithmetic and
    // allocations below.
    if (!r.Ok() || rows < 0 || cols < 0 || rows > kRVFMaxRowsOrCols || cols > kRVFMaxRowsOrCols) return false;
    // Every row record and every cell record takes at least five bytes.
    if (qint64(rows) * (qint64(cols) * 5 + 5) > r.Remaining()) return false;
    // Starts without rows, because the loop below appends the cells of each row one by one to an
    // empty list.
    auto t = std::make_unique<TRVTableItemInfo>(0, 0);
    t->SetColCount(cols);
    t->BestWidth = r.I32();
    t->BorderWidth = r.I32();
    t->BorderColor = r.U32();
    t->BorderLightColor = r.U32();
    t->BorderStyle = Enum<TRVTableBorderStyle>(r, 5);
    t->BorderHSpacing = r.I32();
    t->BorderVSpacing = r.I32();
    t->CellBorderWidth = r.I32();
    t->CellBorderColor = r.U32();
    t->CellBorderLightColor = r.U32();
    t->CellBorderStyle = Enum<TRVTableBorderStyle>(r, 5);
    t->CellHSpacing = r.I32();
    t->CellVSpacing = r.I32();
    t->CellHPadding = r.I32();
    t->CellVPadding = r.I32();
    t->Color = r.U32();
    t->VisibleBorders = r.U8();
    t->HRuleWidth = r.I32();
    t->HRuleColor = r.U32();
    t->VRuleWidth = r.I32();
    t->VRuleColor = r.U32();
    t->HOutermostRule = r.Bool();
    t->VOutermostRule = r.Bool();
    t->HeadingRowCount = r.I32();
    t->Options = r.U16();
    t->PrintOptions = r.U16();
    t->TextColSeparator = r.Str();
    t->TextRowSeparator = r.Str();
    ReadGraphic(r, t->BackgroundImage);
    t->BackgroundStyle = Enum<TRVItemBackgroundStyle>(r, 4);
    t->BackgroundImageFileName = r.Str();
    if (!r.Ok()) return false;
    t->Rows.resize(size_t(rows));
    // Which positions are covered by a merged cell, to check the spans.
    std::vector<quint8> covered(size_t(rows) * size_t(cols), 0);
    for (int row = 0; row < rows; ++row) {
      TRVByteReader rr = r.Record();
      if (!r.Ok()) return false;
      t->Rows[size_t(row)].VAlign = Enum<TRVCellVAlign>(rr, 4);
      for (int col = 0; col < cols; ++col) {
        TRVByteReader cr = rr.Record();
        if (!rr.Ok()) return false;
        const bool exists = cr.Bool();
        if (!exists) {
          t->Rows[size_t(row)].Cells.push_back(nullptr);
          // A missing cell is allowed only where an earlier span reaches. Rows are read top down
          // and columns left to right, so the cell that owns a span comes before the positions it
          // covers.
          if (!covered[size_t(row) * size_t(cols) + size_t(col)]) return false;
          continue;
        }
        // The opposite case: a real cell stored at a position that an earlier span has already
        // taken.
        if (covered[size_t(row) * size_t(cols) + size_t(col)]) return false;
        // The cell is given the address of its table, which stays the same when t is moved into
        // out.
        auto cell = std::make_unique<TRVTableCellData>(t.get());
        cell->Color = cr.U32();
        cell->BorderColor = cr.U32();
        cell->BorderLightColor = cr.U32();
        cell->BestWidth = cr.I32();
        cell->BestHeight = cr.I32();
        cell->VisibleBorders = cr.U8();
        cell->VAlign = Enum<TRVCellVAlign>(cr, 4);
        ReadGraphic(cr, cell->BackgroundImage);
        cell->BackgroundStyle = Enum<TRVItemBackgroundStyle>(cr, 4);
        cell->BackgroundImageFileName = cr.Str();
        cell->RowSpan = cr.I32();
        cell->ColSpan = cr.I32();
        // The sums use 64 bits, so a huge span cannot overflow and slip past the limit. With 3
        // rows, a cell in row 2 may have RowSpan 1 (2 + 1 = 3) but not 2. This must precede the
        // marking loop, which relies on the spans staying inside the grid.
        if (!cr.Ok() || cell->RowSpan < 1 || cell->ColSpan < 1 || row + qint64(cell->RowSpan) > rows ||
            col + qint64(cell->ColSpan) > cols)
          return false;
        for (int a = row; a < row + cell->RowSpan; ++a)
          for (int b = col; b < col + cell->ColSpan; ++b) {
            quint8& mark = covered[size_t(a) * size_t(cols) + size_t(b)];
            // Catches spans that collide away from their own corners. In a 2 by 2 grid, a cell at
            // (0,1) with RowSpan 2 marks (1,1), and a cell at (1,0) with ColSpan 2 then runs into
            // it.
            if (mark) return false;
            mark = 1;
          }
        // Passes the raised depth on, so tables inside this cell count against the nesting limit.
        if (!ReadContainer(cr, *cell, depth + 1)) return false;
        t->Rows[size_t(row)].Cells.push_back(std::move(cell));
      }
      // Also catches a bad vertical alignment in a table with no columns, where the inner loop
      // does not run.
      if (!rr.Ok()) return false;
    }
    // The name follows the rows and is optional, so a table written without one still loads with
    // its name left at the default.
    if (!r.AtEnd()) t->Name = r.Str();
    if (!r.Ok()) return false;
    out = std::move(t);
    return true;
  }

  TRVStyle& FStyle;
  TCustomRVData& FData;
  TRVDocumentProps& FProps;
  std::vector<TRVImageListPtr> FImageLists;
  std::vector<TPendingImageList> FPending;
  // List numbers in reading order, one per list level, held only until the levels have reached
  // their final place.
  std::vector<int> FPendingLevelLists;
  int FSkipped = 0;
  std::set<QByteArray> FSeen;
};

}  // namespace

QByteArray WriteRVF(const TCustomRVData& data, const TRVStyle& style, const TRVDocumentProps& props) {
  return TRVFWriter(data, style).Write(props);
}

// Looks at the magic alone, so true does not promise that ReadRVF will accept the version or the
// contents.
bool IsRVF(const QByteArray& bytes) { return bytes.startsWith(QByteArray(kMagic, 4)); }

// Loaded items are appended to data, so pass an empty container to get just the file's contents.
// The error text is written only on failure, and error may be null.
bool ReadRVF(const QByteArray& bytes, TRVStyle& style, TCustomRVData& data, TRVDocumentProps& props, QString* error) {
  QString text;
  TRVFReader reader(style, data, props);
  const bool ok = reader.Read(bytes, text);
  if (!ok && error) *error = text;
  return ok;
}

}  // namespace zeruzi::rv
