// richview.cpp
//
// Document life, stored-form and plain-text loading and saving, unused style
// removal and hyperlink numbering of TCustomRichView. Export entry points are
// in rvexport.cpp.
#include "platform/richview/richview.h"

#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <set>

namespace zeruzi::rv {

// Without a style the view creates its own sheet as a QObject child, so Qt deletes that sheet with
// the view. A sheet passed in stays the caller's property.
TCustomRichView::TCustomRichView(QObject* parent, TRVStyle* style) : QObject(parent) {
  FData.SetOwner(this);
  if (!style) {
    FOwnStyle = new TRVStyle(this);
    style = FOwnStyle;
  }
  SetStyle(style);
}

TCustomRichView::~TCustomRichView() {
  // Only a shared sheet has to forget this view, because it can outlive it; the own sheet is a
  // child and goes when the QObject base is destroyed.
  if (FStyle && FStyle != FOwnStyle) FStyle->Detach(this);
}

// Null selects the view's own sheet, created on first need and reused later, so FStyle is never
// null once this returns. Items are not renumbered: their style numbers now index the new sheet's
// tables.
void TCustomRichView::SetStyle(TRVStyle* style) {
  if (!style) style = FOwnStyle ? FOwnStyle : (FOwnStyle = new TRVStyle(this));
  if (FStyle) FStyle->Detach(this);
  // Drops the watch on the previous shared sheet; otherwise its later deletion would throw the
  // view off the sheet being set here.
  QObject::disconnect(FStyleGone);
  FStyle = style;
  FStyle->Attach(this);
  FData.SetRVStyle(FStyle);
  if (style != FOwnStyle) {
    // A shared sheet deleted before this view: fall back to a default sheet
    // rather than keep a dangling one.
    FStyleGone = QObject::connect(style, &QObject::destroyed, this, [this] {
      // QObject emits destroyed from its own destructor, when the TRVStyle part is already gone.
      // FStyle is nulled first so that SetStyle does not call Detach on it.
      FStyle = nullptr;
      SetStyle(nullptr);
    });
  }
}

void TCustomRichView::Clear() {
  FData.Clear();
  if (OnViewUpdate) OnViewUpdate(this);
}

// Normalizes before numbering, and numbers before measuring tables, so each step works on the
// settled items of the one before. OnViewUpdate comes last and sees the finished state.
void TCustomRichView::Format() {
  FData.NormalizeItems(true);
  RefreshNumbering();
  // The width left between the side margins, kept at 1 or more: a TextWidth of 600 with margins of
  // 5 gives 590, while margins wider than the text give 1.
  const int width = std::max(1, TextWidth - LeftMargin - RightMargin);
  FData.ForEachItem([&](TCustomRVData* data, int i) {
    TCustomRVItemInfo* item = data->GetItem(i);
    if (item->Kind() == TRVItemKind::Table) static_cast<TRVTableItemInfo*>(item)->ComputeLayout(width);
    return true;
  });
  if (OnViewUpdate) OnViewUpdate(this);
}

// Numbers hyperlinks from 0 in traversal order and marks other items with -1: text, link, text,
// link become -1, 0, -1, 1 and FJumpCount is 2. GetJumpItem searches by these numbers, so they
// must be refreshed after items change.
void TCustomRichView::RefreshNumbering() {
  FData.RefreshListMarkers();
  int jump = 0;
  FData.ForEachItem([&](TCustomRVData* data, int i) {
    TCustomRVItemInfo* item = data->GetItem(i);
    item->JumpIndex = item->IsHyperlinkItem(FStyle) ? jump++ : -1;
    return true;
  });
  FJumpCount = jump;
}

// Counterpart of SetDocumentProps. A property has to appear in both, or it is lost when a document
// is loaded, saved or copied through TRVDocumentProps.
TRVDocumentProps TCustomRichView::DocumentProps() const {
  TRVDocumentProps p;
  p.LeftMargin = LeftMargin;
  p.TopMargin = TopMargin;
  p.RightMargin = RightMargin;
  p.BottomMargin = BottomMargin;
  p.MinTextWidth = MinTextWidth;
  p.MaxTextWidth = MaxTextWidth;
  p.BiDiMode = BiDiMode;
  p.DocParameters = DocParameters;
  p.Color = Color;
  p.BackgroundStyle = BackgroundStyle;
  p.BackgroundBitmap = BackgroundBitmap;
  return p;
}

void TCustomRichView::SetDocumentProps(const TRVDocumentProps& p) {
  LeftMargin = p.LeftMargin;
  TopMargin = p.TopMargin;
  RightMargin = p.RightMargin;
  BottomMargin = p.BottomMargin;
  MinTextWidth = p.MinTextWidth;
  MaxTextWidth = p.MaxTextWidth;
  BiDiMode = p.BiDiMode;
  DocParameters = p.DocParameters;
  Color = p.Color;
  BackgroundStyle = p.BackgroundStyle;
  BackgroundBitmap = p.BackgroundBitmap;
}

// Reads the rest of the stream into objects supplied by the caller and does not touch the view's
// own items or sheet. Callers pass temporaries and take over the result only on true; a failure is
// logged and returns false.
bool TCustomRichView::ParseRVF(QIODevice& stream, TRVStyle& style, TCustomRVData& data, TRVDocumentProps& props) {
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = stream.readAll();
  data.SetRVStyle(&style);
  QString error;
  if (!ReadRVF(bytes, style, data, props, &error)) {
    RVLog(TRVLogLevel::Message, QStringLiteral("RVF not loaded: ") + error);
    return false;
  }
  return true;
}

void TCustomRichView::AfterLoad() { RaiseControlActions(rvcaAfterRVFLoad); }

// Replaces the document, its styles and its properties. Because Clear runs first, a failed parse
// leaves the view empty but with its former style sheet and properties.
bool TCustomRichView::LoadRVFFromStream(QIODevice& stream) {
  Clear();
  TRVStyle style;
  TCustomRVData data;
  // Starts from the current properties, so a value the reader does not set keeps what the view
  // had.
  TRVDocumentProps props = DocumentProps();
  if (!ParseRVF(stream, style, data, props)) return false;
  // The styles must be in place before the items move over, since the items refer to them by
  // index. The tables are replaced inside FStyle itself, so other views attached to a shared sheet
  // see the new ones too.
  FStyle->AssignStyles(style, true, true, true);
  FStyle->DefCodePage = style.DefCodePage;
  FStyle->Color = style.Color;
  FStyle->HoverColor = style.HoverColor;
  FStyle->InactiveSelColor = style.InactiveSelColor;
  FStyle->InactiveSelTextColor = style.InactiveSelTextColor;
  FStyle->SpacesInTab = style.SpacesInTab;
  SetDocumentProps(props);
  FData.ReplaceItems(data.TakeAllItems());
  FData.TrailingCheckpoint = data.TrailingCheckpoint;
  FData.NormalizeItems(true);
  AfterLoad();
  return true;
}

// Rewrites style numbers after the tables were merged or compacted. Each map is indexed by old
// number and holds the new one, or -1 for a removed style. With textMap {0, -1, 1}, style 2
// becomes 1, while 1 and an out-of-range 7 fall back to 0. Run it once per renumbering: a second
// pass would map numbers that are already new.
void RemapStyles(TCustomRVData& data, const QVector<int>& textMap, const QVector<int>& paraMap,
                 const QVector<int>& listMap) {
  auto map = [](const QVector<int>& m, int v, int fallback) {
    return (v >= 0 && v < m.size() && m[v] >= 0) ? m[v] : fallback;
  };
  data.ForEachItem([&](TCustomRVData* d, int i) {
    TCustomRVItemInfo* item = d->GetItem(i);
    item->ParaNo = map(paraMap, item->ParaNo, 0);
    if (item->Kind() == TRVItemKind::Text) {
      auto* t = static_cast<TRVTextItemInfo*>(item);
      // rvsDefStyle is no table index but means the default text style of the item's paragraph
      // style, so it must survive the renumbering.
      if (t->TextStyleNo != rvsDefStyle) t->TextStyleNo = map(textMap, t->TextStyleNo, 0);
    } else if (item->Kind() == TRVItemKind::Tab) {
      auto* t = static_cast<TRVTabItemInfo*>(item);
      t->TextStyleNo = map(textMap, t->TextStyleNo, 0);
    } else if (item->Kind() == TRVItemKind::Marker) {
      auto* m = static_cast<TRVMarkerItemInfo*>(item);
      // A list that is gone gives -1, not 0, because list 0 is an ordinary list and the marker
      // would silently join it.
      m->ListNo = map(listMap, m->ListNo, -1);
    }
    return true;
  });
}

// MergeStyles reports where each source style ended up in FStyle, and the items of data are
// renumbered to match. This must happen before they join FData, whose own items already use
// FStyle's numbers.
void TCustomRichView::MergeInto(const TRVStyle& source, TCustomRVData& data) {
  QVector<int> textMap, paraMap, listMap;
  FStyle->MergeStyles(source, rvsmMerge, textMap, paraMap, listMap);
  RemapStyles(data, textMap, paraMap, listMap);
}

// Parses into temporaries first, so a failed read leaves the document unchanged. The properties
// read are dropped: inserted content does not alter the margins or background of the view.
bool TCustomRichView::InsertRVFFromStream(QIODevice& stream, int index) {
  TRVStyle style;
  TCustomRVData data;
  TRVDocumentProps props;
  if (!ParseRVF(stream, style, data, props)) return false;
  InsertDocument(style, data, index);
  return true;
}

// Moves the items out of data, leaving the caller's object without them. An index outside the
// document is clamped to its start or end.
void TCustomRichView::InsertDocument(const TRVStyle& style, TCustomRVData& data, int index) {
  MergeInto(style, data);
  index = std::clamp(index, 0, FData.ItemCount());
  auto items = data.TakeAllItems();
  // A checkpoint after the last inserted item belongs to whatever follows the insertion: the item
  // now at index, or the end of the document. One already there wins. This is done before
  // inserting, while index still names that following item.
  if (data.TrailingCheckpoint) {
    if (index < FData.ItemCount() && !FData.GetItem(index)->Checkpoint)
      FData.GetItem(index)->Checkpoint = data.TrailingCheckpoint;
    else if (index == FData.ItemCount() && !FData.TrailingCheckpoint)
      FData.TrailingCheckpoint = data.TrailingCheckpoint;
  }
  const int first = index;
  for (auto& item : items) FData.InsertItem(index++, std::move(item));
  // The loop left index one past the last inserted item: four items inserted at 3 leave it at 7,
  // so 3 to 6 are normalized.
  FData.NormalizeInserted(first, index - 1, true);
  // Controls of the inserted part get their after-load action.
  if (OnControlAction) {
    // Only the inserted range is walked, so controls that were already in the document do not get
    // a second after-load action. Table cells hold their own data, and k is the position within
    // that data.
    for (int i = first; i < index; ++i) {
      TCustomRVItemInfo* item = FData.GetItem(i);
      auto raise = [this](TCustomRVData* d, int k) {
        TCustomRVItemInfo* it = d->GetItem(k);
        if (it->Kind() == TRVItemKind::Control)
          OnControlAction(this, rvcaAfterRVFLoad, k, static_cast<TRVControlItemInfo*>(it)->Control.get());
        return true;
      };
      raise(&FData, i);
      if (item->Kind() == TRVItemKind::Table)
        for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(item)->MainCells()) cell->ForEachItem(raise);
    }
  }
}

// Copies the item range from 0 to ItemCount into an independent view. Created with a null style,
// the copy has its own sheet, so assigning styles to it leaves this view's sheet alone.
std::unique_ptr<TCustomRichView> TCustomRichView::SelectionCopy() {
  auto copy = std::make_unique<TRichView>(nullptr, nullptr);
  copy->Style()->AssignStyles(*FStyle, true, true, true);
  copy->SetDocumentProps(DocumentProps());
  copy->RVData()->ReplaceItems(FData.CopyItems(0, FData.ItemCount()));
  copy->RVData()->TrailingCheckpoint = FData.TrailingCheckpoint;
  return copy;
}

// The before-save action runs ahead of WriteRVF so that what handlers change in their controls
// gets into the bytes. The after-save action follows the conversion, not the write, and is raised
// even if the write then fails. A short write returns false.
bool TCustomRichView::SaveRVFToStream(QIODevice& stream, bool selectionOnly) {
  if (!stream.isOpen() && !stream.open(QIODevice::WriteOnly)) return false;
  RaiseControlActions(rvcaBeforeRVFSave);
  QByteArray bytes;
  if (selectionOnly) {
    auto copy = SelectionCopy();
    bytes = WriteRVF(*copy->RVData(), *copy->Style(), copy->DocumentProps());
  } else {
    bytes = WriteRVF(FData, *FStyle, DocumentProps());
  }
  RaiseControlActions(rvcaAfterRVFSave);
  return stream.write(bytes) == bytes.size();
}

// A file that cannot be opened also empties the view, matching what LoadRVFFromStream does when
// parsing fails.
bool TCustomRichView::LoadRVF(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Clear();
    return false;
  }
  return LoadRVFFromStream(file);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// keeps the previous file intact.
bool TCustomRichView::SaveRVF(const QString& fileName, bool selectionOnly) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!SaveRVFToStream(file, selectionOnly)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool TCustomRichView::LoadFromStream(QIODevice& stream, TRVLoadFormat* detected) {
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) return false;
  // Peeking leaves the signature in the stream for the reader chosen below, which needs the data
  // from its first byte.
  const QByteArray head = stream.peek(4);
  if (head == QByteArrayLiteral("ZRVF")) {
    if (detected) *detected = rvlfRVF;
    return LoadRVFFromStream(stream);
  }
  if (IsRTFStream(stream)) {
    if (detected) *detected = rvlfRTF;
    return LoadRTFFromStream(*this, stream);
  }
  if (detected) *detected = rvlfText;
  // The text loaders append to the document, so it has to be emptied here for the load to replace
  // it.
  Clear();
  return LoadTextFromStream(stream, 0, 0);
}

// Appends one text item per line without clearing the document. Style numbers outside the tables
// become 0, and empty text adds nothing yet counts as success.
bool TCustomRichView::LoadTextLines(const QString& text, int styleNo, int paraNo, bool asSingleParagraph) {
  if (text.isEmpty()) return true;
  if (styleNo < 0 || styleNo >= FStyle->TextStyles.size()) styleNo = 0;
  if (paraNo < 0 || paraNo >= FStyle->ParaStyles.size()) paraNo = 0;
  qsizetype start = 0;
  bool first = true;
  auto addLine = [&](const QString& line) {
    auto item = std::make_unique<TRVTextItemInfo>(line, styleNo);
    item->ParaNo = paraNo;
    // Lines after the first become line breaks within one paragraph. The first line never gets BR,
    // so the loaded text does not run on from a paragraph already in the document.
    if (asSingleParagraph && !first && FData.ItemCount() > 0) item->BR = true;
    FData.AddItem(std::move(item));
    first = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      addLine(text.mid(start, i - start));
      // CR LF counts as one break, while a lone CR or LF also ends a line. "a\r\nb\n" gives "a",
      // "b" and a last empty item, added after the loop.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
  }
  addLine(text.mid(start));
  return true;
}

bool TCustomRichView::LoadTextFromStream(QIODevice& stream, int styleNo, int paraNo, bool asSingleParagraph,
                                         int codePage) {
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) return false;
  // -1 asks for the code page of text style 0, whichever styleNo the text is given.
  if (codePage == -1) codePage = FStyle->TextStyleCodePage(0);
  return LoadTextLines(RVFromCodePage(stream.readAll(), codePage), styleNo, paraNo, asSingleParagraph);
}

bool TCustomRichView::LoadTextFromStreamW(QIODevice& stream, int styleNo, int paraNo, bool asSingleParagraph) {
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = stream.readAll();
  // Bytes are taken as little-endian UTF-16 unless the mark FE FF says otherwise; either mark is
  // removed so it does not become a character.
  bool swap = false;
  if (bytes.size() >= 2) {
    const auto b0 = quint8(bytes[0]), b1 = quint8(bytes[1]);
    if (b0 == 0xFF && b1 == 0xFE) bytes.remove(0, 2);
    else if (b0 == 0xFE && b1 == 0xFF) bytes.remove(0, 2), swap = true;
  }
  // An odd last byte is ignored: 5 bytes make 2 characters, and the loop stops at the same bound,
  // so every uninitialized character is filled.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const auto lo = quint8(bytes[swap ? i + 1 : i]), hi = quint8(bytes[swap ? i : i + 1]);
    text[i / 2] = QChar(char16_t(lo | (hi << 8)));
  }
  return LoadTextLines(text, styleNo, paraNo, asSingleParagraph);
}

bool TCustomRichView::LoadTextFromStreamUTF8(QIODevice& stream, int styleNo, int paraNo, bool asSingleParagraph) {
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = stream.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return LoadTextLines(QString::fromUtf8(bytes), styleNo, paraNo, asSingleParagraph);
}

bool TCustomRichView::LoadText(const QString& fileName, int styleNo, int paraNo, bool asSingleParagraph, int codePage) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return LoadTextFromStream(file, styleNo, paraNo, asSingleParagraph, codePage);
}

bool TCustomRichView::LoadTextW(const QString& fileName, int styleNo, int paraNo, bool asSingleParagraph) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return LoadTextFromStreamW(file, styleNo, paraNo, asSingleParagraph);
}

bool TCustomRichView::SaveTextToStream(QIODevice& stream, int lineWidth, bool, int codePage) {
  if (!stream.isOpen() && !stream.open(QIODevice::WriteOnly)) return false;
  if (codePage == -1) codePage = FStyle->TextStyleCodePage(0);
  const QByteArray bytes = RVToCodePage(FData.GetPlainText(lineWidth), codePage);
  return stream.write(bytes) == bytes.size();
}

bool TCustomRichView::SaveTextToStreamW(QIODevice& stream, int lineWidth, bool, bool withBOM) {
  if (!stream.isOpen() && !stream.open(QIODevice::WriteOnly)) return false;
  const QString text = FData.GetPlainText(lineWidth);
  QByteArray bytes;
  // The mark matches the low-byte-first order written below, in which U+20AC becomes AC 20.
  if (withBOM) bytes.append("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return stream.write(bytes) == bytes.size();
}

bool TCustomRichView::SaveTextToStreamUTF8(QIODevice& stream, int lineWidth, bool, bool withBOM) {
  if (!stream.isOpen() && !stream.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes = withBOM ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  bytes += FData.GetPlainText(lineWidth).toUtf8();
  return stream.write(bytes) == bytes.size();
}

bool TCustomRichView::SaveText(const QString& fileName, int lineWidth, int codePage) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || !SaveTextToStream(file, lineWidth, false, codePage)) return false;
  return file.commit();
}

bool TCustomRichView::SaveTextW(const QString& fileName, int lineWidth, bool withBOM) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || !SaveTextToStreamW(file, lineWidth, false, withBOM)) return false;
  return file.commit();
}

// Works in three stages: collect the numbers in use, compact the tables while recording old-to-new
// maps, then renumber references and items. Between the last two the items still hold old numbers,
// so nothing may look up their styles until the end.
void TCustomRichView::DeleteUnusedStyles(bool textStyles, bool paraStyles, bool listStyles) {
  std::set<int> usedText{0}, usedPara{0}, usedList;
  // Every view attached to the sheet is scanned, since a style unused here may be in use in
  // another view and all of them need renumbering.
  QVector<TCustomRichView*> views = FStyle->AttachedViews();
  if (!views.contains(this)) views.push_back(this);
  for (TCustomRichView* view : views) {
    view->RVData()->ForEachItem([&](TCustomRVData* d, int i) {
      const TCustomRVItemInfo* item = d->GetItem(i);
      usedPara.insert(item->ParaNo);
      if (item->Kind() == TRVItemKind::Text) {
        const int s = item->StyleNo();
        if (s == rvsDefStyle) {
          const int p = item->ParaNo;
          // Text in the default style uses no number of its own, so the text style named by its
          // paragraph style is what must be kept.
          if (p >= 0 && p < FStyle->ParaStyles.size()) usedText.insert(FStyle->ParaStyles[p].DefStyleNo);
        } else {
          usedText.insert(s);
        }
      } else if (item->Kind() == TRVItemKind::Tab) {
        usedText.insert(static_cast<const TRVTabItemInfo*>(item)->TextStyleNo);
      } else if (item->Kind() == TRVItemKind::Marker) {
        usedList.insert(static_cast<const TRVMarkerItemInfo*>(item)->ListNo);
      }
      return true;
    });
  }
  // Returns the new number of each old style, -1 for removed ones. Four non-standard styles with 0
  // and 2 in use give {0, -1, 1, -1}. Style 0 stays because RemapStyles falls back to it; with
  // enabled false everything stays and the map changes nothing.
  auto buildMap = [](auto& table, const std::set<int>& used, bool enabled) {
    QVector<int> map(table.size());
    int next = 0;
    for (int i = 0; i < table.size(); ++i) {
      const bool keep = !enabled || i == 0 || table[i].Standard || used.count(i);
      map[i] = keep ? next++ : -1;
    }
    // Removing from the end keeps the lower positions in step with the map.
    for (int i = int(table.size()) - 1; i >= 0; --i)
      if (map[i] < 0) table.removeAt(i);
    return map;
  };
  const QVector<int> textMap = buildMap(FStyle->TextStyles, usedText, textStyles);
  const QVector<int> paraMap = buildMap(FStyle->ParaStyles, usedPara, paraStyles);
  QVector<int> listMap(FStyle->ListStyles.size());
  {
    int next = 0;
    for (int i = 0; i < FStyle->ListStyles.size(); ++i) {
      // List style 0 has no special standing: an unused list is removed unless Standard.
      const bool keep = !listStyles || FStyle->ListStyles[i].Standard || usedList.count(i);
      listMap[i] = keep ? next++ : -1;
    }
    for (int i = int(FStyle->ListStyles.size()) - 1; i >= 0; --i)
      if (listMap[i] < 0) FStyle->ListStyles.removeAt(i);
  }
  // Links between styles do not count as use, so one may point to a removed style; it then becomes
  // -1.
  auto ref = [](const QVector<int>& map, int v) { return (v >= 0 && v < map.size()) ? map[v] : -1; };
  for (TFontInfo& f : FStyle->TextStyles)
    if (f.NextStyleNo >= 0) f.NextStyleNo = ref(textMap, f.NextStyleNo);
  for (TParaInfo& p : FStyle->ParaStyles) {
    if (p.NextParaNo >= 0) p.NextParaNo = ref(paraMap, p.NextParaNo);
    if (p.DefStyleNo >= 0) p.DefStyleNo = ref(textMap, p.DefStyleNo);
  }
  for (TRVListInfo& l : FStyle->ListStyles)
    if (l.BaseStyleNo >= 0) l.BaseStyleNo = ref(listMap, l.BaseStyleNo);
  for (TCustomRichView* view : views) {
    RemapStyles(*view->RVData(), textMap, paraMap, listMap);
    view->StylesRenumbered(textMap, paraMap);
  }
}

// Ids start at FirstJumpNo, so with FirstJumpNo 100, id 102 is the hyperlink numbered 2. The item
// number counts within the data returned with it, so callers must use the two together. Neither is
// set when the result is false.
bool TCustomRichView::GetJumpItem(int id, TCustomRVData*& data, int& itemNo) {
  const int index = id - FirstJumpNo;
  bool found = false;
  FData.ForEachItem([&](TCustomRVData* d, int i) {
    if (d->GetItem(i)->JumpIndex == index) {
      data = d;
      itemNo = i;
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

QString TCustomRichView::GetJumpTag(int id) {
  TCustomRVData* data = nullptr;
  int itemNo = -1;
  return GetJumpItem(id, data, itemNo) ? data->GetItemTag(itemNo) : QString();
}

void TCustomRichView::RaiseControlActions(TRVControlAction action) {
  if (!OnControlAction) return;
  FData.ForEachItem([&](TCustomRVData* d, int i) {
    TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == TRVItemKind::Control)
      OnControlAction(this, action, i, static_cast<TRVControlItemInfo*>(item)->Control.get());
    return true;
  });
}

}  // namespace zeruzi::rv
