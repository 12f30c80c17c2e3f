// rvdata.cpp
//
// Item list access, content-level additions, invariants, list numbering and
// plain-text export.
#include "platform/richview/rvdata.h"

#include "platform/richview/rvtable.h"

#include <QMap>

#include <algorithm>
#include <limits>

namespace zeruzi::rv {

namespace {

// Keeps the content of a document or of one table cell as a flat list of owned items, whose flags
// tell whether each starts a paragraph or continues the previous one. A cell finds its style and
// owner by climbing through its table to the data that contains it. The add, insert and replace
// methods only change the list; NormalizeItems or NormalizeInserted then repairs flags and style
// numbers, and RefreshListMarkers works out the list numbers. Text export reads those results and
// goes down into cells, so it should come after both.
QString ToRoman(int n) {
  // Zero, negatives and numbers from 4000 up have no form in this table and are shown as digits.
  if (n <= 0 || n >= 4000) return QString::number(n);
  // Must stay in falling order with the subtractive pairs included, since the loop takes the
  // largest value that fits: 1994 gives m, cm, xc, iv.
  static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                       {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                       {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                       {1, "i"}};
  QString out;
  for (const auto& [value, text] : table)
    while (n >= value) {
      out += QLatin1String(text);
      n -= value;
    }
  return out;
}

QString ToAlpha(int n) {
  if (n <= 0) return QString::number(n);
  QString out;
  while (n > 0) {
    // This numbering has no zero digit, so one is taken off before each division. 28 becomes 27,
    // giving "b" and a rest of 1; that becomes 0 and gives "a", so the result is "ab".
    --n;
    out.prepend(QChar(u'a' + n % 26));
    n /= 26;
  }
  return out;
}

QString CounterText(TRVListType type, int counter, bool legal) {
  // Legal numbering shows a counter in digits whatever its own type is.
  if (legal) return QString::number(counter);
  switch (type) {
    case rvlstLowerAlpha: return ToAlpha(counter);
    case rvlstUpperAlpha: return ToAlpha(counter).toUpper();
    case rvlstLowerRoman: return ToRoman(counter);
    case rvlstUpperRoman: return ToRoman(counter).toUpper();
    default: return QString::number(counter);
  }
}

// The types whose text is built from counters. The image list counter has no case of its own in
// CounterText and so comes out in digits.
bool IsNumbered(TRVListType t) {
  return t == rvlstDecimal || t == rvlstLowerAlpha || t == rvlstUpperAlpha || t == rvlstLowerRoman ||
         t == rvlstUpperRoman || t == rvlstImageListCounter;
}

}  // namespace

TCustomRVData::TCustomRVData() = default;
TCustomRVData::~TCustomRVData() = default;

// The nearest style set wins. The result is null when nothing up the chain has one, for instance
// in a cell whose table was taken out of its document, so callers check it.
TRVStyle* TCustomRVData::GetRVStyle() const {
  if (FStyle) return FStyle;
  const TCustomRVData* parent = ParentData();
  return parent ? parent->GetRVStyle() : nullptr;
}

TCustomRichView* TCustomRVData::Owner() const {
  if (FOwner) return FOwner;
  const TCustomRVData* parent = ParentData();
  return parent ? parent->Owner() : nullptr;
}

// Null for data that is in no table and for a cell whose table has no container; that is where the
// upward searches end.
TCustomRVData* TCustomRVData::ParentData() const {
  const TRVTableItemInfo* table = ParentTable();
  return table ? table->Container() : nullptr;
}

TCustomRVData* TCustomRVData::RootData() {
  TCustomRVData* data = this;
  while (TCustomRVData* parent = data->ParentData()) data = parent;
  return data;
}

// A missing item gives 0, which is also a real style number, so the result does not tell whether
// the item exists.
int TCustomRVData::GetItemStyle(int i) const {
  const auto* item = GetItem(i);
  return item ? item->StyleNo() : 0;
}

int TCustomRVData::GetItemPara(int i) const {
  const auto* item = GetItem(i);
  return item ? item->ParaNo : 0;
}

bool TCustomRVData::IsParaStart(int i) const {
  const auto* item = GetItem(i);
  return item && item->IsParaStart();
}

// Looks at SameAsPrev alone, so it also holds for an item with BR set, not just for the start of a
// paragraph.
bool TCustomRVData::IsFromNewLine(int i) const {
  const auto* item = GetItem(i);
  return item && !item->SameAsPrev;
}

QString TCustomRVData::GetItemText(int i) const {
  const auto* item = GetItem(i);
  if (!item) return {};
  if (item->IsText()) return static_cast<const TRVTextItemInfo*>(item)->Text;
  return item->Name;
}

QByteArray TCustomRVData::GetItemTextA(int i) const {
  const TRVStyle* style = GetRVStyle();
  // A negative style number is looked up as style 0. Without a style sheet the code page is 1252,
  // and SetItemTextA uses the same rule so that text survives a round trip.
  const int styleNo = std::max(0, GetItemStyle(i));
  const int cp = style ? style->TextStyleCodePage(styleNo) : 1252;
  return RVToCodePage(GetItemText(i), cp);
}

void TCustomRVData::SetItemText(int i, const QString& text) {
  auto* item = GetItem(i);
  if (!item) return;
  if (item->IsText()) static_cast<TRVTextItemInfo*>(item)->Text = text;
  else item->Name = text;
}

void TCustomRVData::SetItemTextA(int i, const QByteArray& text) {
  const TRVStyle* style = GetRVStyle();
  const int styleNo = std::max(0, GetItemStyle(i));
  SetItemText(i, RVFromCodePage(text, style ? style->TextStyleCodePage(styleNo) : 1252));
}

QString TCustomRVData::GetItemTag(int i) const {
  const auto* item = GetItem(i);
  return item ? item->Tag : QString();
}

void TCustomRVData::SetItemTag(int i, const QString& tag) {
  if (auto* item = GetItem(i)) item->Tag = tag;
}

void TCustomRVData::AddItem(std::unique_ptr<TCustomRVItemInfo> item) {
  if (!item) return;
  // A waiting checkpoint moves to the next item added. If that item brings its own, the waiting
  // one stays for a later item or for the end of the document.
  if (TrailingCheckpoint && !item->Checkpoint) {
    item->Checkpoint = TrailingCheckpoint;
    TrailingCheckpoint.reset();
  }
  // The container is what lets a table's cells climb to the style and owner, so it is set on every
  // path that puts an item into the list.
  item->SetContainer(this);
  FItems.push_back(std::move(item));
}

void TCustomRVData::AddNL(const QString& text, int styleNo, int paraNo) {
  auto item = std::make_unique<TRVTextItemInfo>(text, styleNo);
  // A negative paraNo continues the current line, but the first item has nothing to continue and
  // starts a paragraph with style 0.
  if (paraNo >= 0 || FItems.empty()) {
    item->ParaNo = std::max(0, paraNo);
  } else {
    item->SameAsPrev = true;
    // All items of a paragraph carry the same ParaNo, so a continuing item copies it from its
    // neighbour.
    item->ParaNo = FItems.back()->ParaNo;
  }
  AddItem(std::move(item));
}

void TCustomRVData::Add(const QString& text, int styleNo) { AddNL(text, styleNo, -1); }

void TCustomRVData::AddTextNL(const QString& text, int styleNo, int firstParaNo, int otherParaNo) {
  QString normalized = text;
  // The pair has to be replaced before the lone carriage return, or each "\r\n" would become two
  // line ends. "a\r\nb\rc" gives three items.
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = normalized.split(QLatin1Char('\n'));
  // Empty lines are kept: empty text adds one empty item, and a closing line end adds an empty
  // item after the last line.
  for (int i = 0; i < lines.size(); ++i) AddNL(lines[i], styleNo, i == 0 ? firstParaNo : otherParaNo);
}

void TCustomRVData::AddBreak(int width, TRVBreakStyle style, TColor color) {
  auto item = std::make_unique<TRVBreakItemInfo>();
  // The width is held in one byte; without the clamp 256 would wrap to 0.
  item->Width = quint8(std::clamp(width, 1, 255));
  item->BreakStyle = style;
  item->Color = color;
  AddItem(std::move(item));
}

void TCustomRVData::AddPicture(const QString& name, const TRVGraphic& graphic, int paraNo, TRVVAlign valign) {
  auto item = std::make_unique<TRVGraphicItemInfo>();
  item->Name = name;
  item->Graphic = graphic;
  item->VAlign = valign;
  // The same paragraph rule as in AddNL; the hot picture and control versions repeat it.
  if (paraNo >= 0 || FItems.empty()) item->ParaNo = std::max(0, paraNo);
  else item->SameAsPrev = true, item->ParaNo = FItems.back()->ParaNo;
  AddItem(std::move(item));
}

void TCustomRVData::AddHotPicture(const QString& name, const TRVGraphic& graphic, int paraNo, TRVVAlign valign,
                                  const QString& tag) {
  auto item = std::make_unique<TRVHotGraphicItemInfo>();
  item->Name = name;
  item->Graphic = graphic;
  item->VAlign = valign;
  item->Tag = tag;
  if (paraNo >= 0 || FItems.empty()) item->ParaNo = std::max(0, paraNo);
  else item->SameAsPrev = true, item->ParaNo = FItems.back()->ParaNo;
  AddItem(std::move(item));
}

void TCustomRVData::AddControl(const QString& name, std::unique_ptr<TRVControl> control, int paraNo,
                               TRVVAlign valign) {
  // The item takes ownership of the control, and GetControlInfo later lends out a plain pointer to
  // it.
  auto item = std::make_unique<TRVControlItemInfo>(std::move(control));
  item->Name = name;
  item->VAlign = valign;
  if (paraNo >= 0 || FItems.empty()) item->ParaNo = std::max(0, paraNo);
  else item->SameAsPrev = true, item->ParaNo = FItems.back()->ParaNo;
  AddItem(std::move(item));
}

void TCustomRVData::AddCheckpoint(const QString& name, const QString& tag, bool raiseEvent) {
  // Only one checkpoint can wait: a second call before the next AddItem replaces the first.
  TrailingCheckpoint = TRVCPInfo{name, tag, raiseEvent};
}

// Unlike AddItem this leaves a waiting checkpoint alone, and it does not adjust the flags of the
// new item or its neighbours. NormalizeInserted does that afterwards.
void TCustomRVData::InsertItem(int index, std::unique_ptr<TCustomRVItemInfo> item) {
  if (!item) return;
  index = std::clamp(index, 0, ItemCount());
  item->SetContainer(this);
  FItems.insert(FItems.begin() + index, std::move(item));
}

// Ownership passes to the caller. The items that followed keep their flags, so a continuing item
// may now stand first until the list is normalized.
std::unique_ptr<TCustomRVItemInfo> TCustomRVData::TakeItem(int index) {
  if (index < 0 || index >= ItemCount()) return nullptr;
  auto item = std::move(FItems[size_t(index)]);
  FItems.erase(FItems.begin() + index);
  item->SetContainer(nullptr);
  return item;
}

void TCustomRVData::DeleteItems(int first, int count) {
  if (first < 0 || count <= 0 || first >= ItemCount()) return;
  // Compared with the room left instead of adding first and count, so a huge count means up to the
  // end without overflowing.
  count = std::min(count, ItemCount() - first);
  FItems.erase(FItems.begin() + first, FItems.begin() + first + count);
}

void TCustomRVData::Clear() {
  FItems.clear();
  TrailingCheckpoint.reset();
}

// On false the output arguments are left untouched. The control still belongs to the item and must
// not be deleted by the caller.
bool TCustomRVData::GetControlInfo(int i, QString& name, TRVControl*& ctrl, TRVVAlign& va, QString& tag) const {
  auto* item = GetItem(i);
  if (!item || item->Kind() != TRVItemKind::Control) return false;
  auto* c = static_cast<TRVControlItemInfo*>(item);
  name = c->Name;
  ctrl = c->Control.get();
  va = c->VAlign;
  tag = c->Tag;
  return true;
}

bool TCustomRVData::GetPictureInfo(int i, QString& name, TRVGraphic& g, TRVVAlign& va, QString& tag) const {
  auto* item = GetItem(i);
  if (!item || (item->Kind() != TRVItemKind::Picture && item->Kind() != TRVItemKind::HotPicture)) return false;
  auto* p = static_cast<TRVGraphicItemInfo*>(item);
  name = p->Name;
  g = p->Graphic;
  va = p->VAlign;
  tag = p->Tag;
  return true;
}

void TCustomRVData::SetPictureInfo(int i, const QString& name, const TRVGraphic& g, TRVVAlign va, const QString& tag) {
  auto* item = GetItem(i);
  if (!item || (item->Kind() != TRVItemKind::Picture && item->Kind() != TRVItemKind::HotPicture)) return;
  auto* p = static_cast<TRVGraphicItemInfo*>(item);
  p->Name = name;
  p->Graphic = g;
  p->VAlign = va;
  p->Tag = tag;
}

bool TCustomRVData::GetBreakInfo(int i, int& width, TRVBreakStyle& style, TColor& color, QString& tag) const {
  auto* item = GetItem(i);
  if (!item || item->Kind() != TRVItemKind::Break) return false;
  auto* b = static_cast<TRVBreakItemInfo*>(item);
  width = b->Width;
  style = b->BreakStyle;
  color = b->Color;
  tag = b->Tag;
  return true;
}

void TCustomRVData::SetBreakInfo(int i, int width, TRVBreakStyle style, TColor color, const QString& tag) {
  auto* item = GetItem(i);
  if (!item || item->Kind() != TRVItemKind::Break) return;
  auto* b = static_cast<TRVBreakItemInfo*>(item);
  b->Width = quint8(std::clamp(width, 1, 255));
  b->BreakStyle = style;
  b->Color = color;
  b->Tag = tag;
}

// Visits in document order, a table before its cells, and a false from any depth ends the whole
// walk. The index belongs to the data passed with it. With intoCells set the visitor must leave
// item i in place, because it is looked at again after the call.
bool TCustomRVData::ForEachItem(const std::function<bool(TCustomRVData*, int)>& visit, bool intoCells) {
  for (int i = 0; i < ItemCount(); ++i) {
    if (!visit(this, i)) return false;
    if (intoCells && FItems[size_t(i)]->Kind() == TRVItemKind::Table) {
      auto* table = static_cast<TRVTableItemInfo*>(FItems[size_t(i)].get());
      for (TRVTableCellData* cell : table->MainCells())
        if (!cell->ForEachItem(visit, true)) return false;
    }
  }
  return true;
}

void TCustomRVData::NormalizeItems(bool intoCells) { NormalizeRange(0, ItemCount() - 1, intoCells); }

void TCustomRVData::NormalizeInserted(int first, int last, bool intoCells) {
  if (ItemCount() == 0) return;
  // The item after the new ones is always included, as its flags depend on its predecessor, and
  // then the rest of its paragraph. Inserting 3 to 4 before continuing items 5 to 7 repairs 3 to
  // 7. After a removal last may be first - 1, and the range still begins at first.
  int end = std::max(last + 1, first);
  while (end + 1 < ItemCount() && !FItems[size_t(end + 1)]->IsParaStart()) ++end;
  NormalizeRange(first, std::min(end, ItemCount() - 1), intoCells);
}

void TCustomRVData::NormalizeRange(int first, int last, bool intoCells) {
  const TRVStyle* style = GetRVStyle();
  // Without a style sheet only text and paragraph style 0 count as valid, and no list style does.
  const int textCount = style ? int(style->TextStyles.size()) : 1;
  const int paraCount = style ? int(style->ParaStyles.size()) : 1;
  const int listCount = style ? int(style->ListStyles.size()) : 0;
  first = std::clamp(first, 0, ItemCount());
  // Continuing items take the style of the paragraph the range begins in.
  int paraNo = first > 0 ? FItems[size_t(first - 1)]->ParaNo : 0;
  for (int i = first; i <= last && i < ItemCount(); ++i) {
    TCustomRVItemInfo* item = FItems[size_t(i)].get();
    // Done before the cells are handled below, since they reach the style through their table's
    // container.
    item->SetContainer(this);
    const TCustomRVItemInfo* prev = i > 0 ? FItems[size_t(i - 1)].get() : nullptr;
    // The first item, a marker, an item that needs a paragraph of its own and whatever follows
    // such an item cannot continue a line.
    if (i == 0 || item->OwnParagraph() || (prev && prev->OwnParagraph()) || item->Kind() == TRVItemKind::Marker) {
      item->SameAsPrev = false;
      item->BR = false;
    }
    // The two flags exclude each other; when both are set, staying on the same line wins.
    if (item->SameAsPrev && item->BR) item->BR = false;
    // Checked before the number is carried on, so a bad style number does not spread to the rest
    // of the paragraph.
    if (item->ParaNo < 0 || item->ParaNo >= paraCount) item->ParaNo = 0;
    if (item->IsParaStart()) paraNo = item->ParaNo;
    else item->ParaNo = paraNo;
    switch (item->Kind()) {
      case TRVItemKind::Text: {
        auto* text = static_cast<TRVTextItemInfo*>(item);
        // rvsDefStyle lies outside the normal check and is kept as it is.
        if (text->TextStyleNo != rvsDefStyle && (text->TextStyleNo < 0 || text->TextStyleNo >= textCount))
          text->TextStyleNo = 0;
        break;
      }
      case TRVItemKind::Tab: {
        auto* tab = static_cast<TRVTabItemInfo*>(item);
        if (tab->TextStyleNo < 0 || tab->TextStyleNo >= textCount) tab->TextStyleNo = 0;
        break;
      }
      case TRVItemKind::Marker: {
        auto* marker = static_cast<TRVMarkerItemInfo*>(item);
        // A marker whose list style does not exist is detached with -1, and RefreshListMarkers
        // then leaves its text empty.
        if (marker->ListNo >= listCount) marker->ListNo = -1;
        if (marker->ListNo < 0) marker->ListNo = -1;
        if (marker->Level < 0) marker->Level = 0;
        break;
      }
      case TRVItemKind::Table:
        if (intoCells) {
          auto* table = static_cast<TRVTableItemInfo*>(item);
          for (TRVTableCellData* cell : table->MainCells()) {
            // A cell always keeps at least one item, here an empty text in style 0.
            if (cell->ItemCount() == 0) cell->AddNL(QString(), 0, 0);
            cell->NormalizeItems(true);
          }
        }
        break;
      default: break;
    }
  }
}

void TCustomRVData::RefreshListMarkers() {
  const TRVStyle* style = GetRVStyle();
  // Per list style, the counters of its levels.
  QMap<int, QVector<int>> counters;
  for (int i = 0; i < ItemCount(); ++i) {
    TCustomRVItemInfo* item = FItems[size_t(i)].get();
    if (item->Kind() == TRVItemKind::Table) {
      // Each cell starts with counters of its own, so numbering neither enters a cell from outside
      // nor continues after it.
      for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(item)->MainCells()) cell->RefreshListMarkers();
      continue;
    }
    if (item->Kind() != TRVItemKind::Marker) continue;
    auto* marker = static_cast<TRVMarkerItemInfo*>(item);
    // Cleared first, so that a marker skipped by the checks below does not keep an old number.
    marker->Counter = 0;
    marker->DisplayString.clear();
    if (!style || marker->ListNo < 0 || marker->ListNo >= style->ListStyles.size()) continue;
    const TRVListInfo& list = style->ListStyles[marker->ListNo];
    if (list.Levels.isEmpty()) continue;
    // A marker deeper than its list style uses the deepest level there is.
    const int levelNo = std::min(marker->Level, int(list.Levels.size()) - 1);
    QVector<int>& counts = counters[marker->ListNo];
    if (counts.size() < list.Levels.size()) {
      const int old = int(counts.size());
      counts.resize(list.Levels.size());
      // Seeded one below the start, because the increment below comes before the number is shown.
      // This happens once per list style, so later markers of the same list carry on counting.
      for (int k = old; k < counts.size(); ++k) counts[k] = list.Levels[k].StartFrom - 1;
    }
    const TRVListLevel& level = list.Levels[levelNo];
    counts[levelNo] = marker->Reset ? marker->StartFrom : counts[levelNo] + 1;
    // Starts the deeper levels again after this one advances. With two levels starting at 1, the
    // sequence 1, 1.1, 1.2, 2 puts the second counter back to 0, so the next one is 2.1.
    if (level.Options & rvloLevelReset)
      for (int k = levelNo + 1; k < counts.size(); ++k) counts[k] = list.Levels[k].StartFrom - 1;
    marker->Counter = counts[levelNo];
    switch (level.ListType) {
      case rvlstBullet: marker->DisplayString = level.FormatString; break;
      case rvlstUnicodeBullet: marker->DisplayString = level.FormatStringW; break;
      case rvlstPicture:
      // Picture kinds still count, but their display string stays empty.
      case rvlstImageList: break;
      default:
        if (IsNumbered(level.ListType)) {
          QString text = level.FormatString;
          const bool legal = level.Options & rvloLegalStyleNumbering;
          for (int k = 0; k <= levelNo && k < 9; ++k) {
            const TRVListType type = list.Levels[k].ListType;
            const int value = k == levelNo ? counts[levelNo] : counts[k];
            // The arg call turns the pattern into "%0:s", "%1:s" and so on. At level 1 with
            // counters 2 and 3, "%0:s.%1:s" gives "2.3", or "ii.3" if level 0 is lower roman.
            // Legal numbering turns that "ii" into "2" but leaves the marker's own level in its
            // own type.
            text.replace(QStringLiteral("%%1:s").arg(k), CounterText(type, value, legal && k < levelNo));
          }
          marker->DisplayString = text;
        }
        break;
    }
  }
}

std::vector<std::unique_ptr<TCustomRVItemInfo>> TCustomRVData::CopyItems(int first, int count) const {
  std::vector<std::unique_ptr<TCustomRVItemInfo>> copy;
  // The end comes from the unclamped first, so a range from -2 with count 5 copies items 0 to 2.
  for (int i = std::max(0, first); i < std::min(ItemCount(), first + count); ++i)
    copy.push_back(FItems[size_t(i)]->Clone());
  return copy;
}

void TCustomRVData::ReplaceItems(std::vector<std::unique_ptr<TCustomRVItemInfo>> items) {
  FItems = std::move(items);
  for (auto& item : FItems) item->SetContainer(this);
}

void TCustomRVData::ReplaceRange(int first, int count, std::vector<std::unique_ptr<TCustomRVItemInfo>> items) {
  first = std::clamp(first, 0, ItemCount());
  count = std::clamp(count, 0, ItemCount() - first);
  for (auto& item : items) item->SetContainer(this);
  const auto at = FItems.begin() + first;
  // With equal counts the new items are moved over the old ones, which are destroyed, and the tail
  // of the list does not shift.
  if (size_t(count) == items.size()) {
    std::move(items.begin(), items.end(), at);
    return;
  }
  FItems.erase(at, at + count);
  // The position is worked out again because the erase made the iterator invalid.
  FItems.insert(FItems.begin() + first, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

std::vector<std::unique_ptr<TCustomRVItemInfo>> TCustomRVData::TakeAllItems() {
  auto items = std::move(FItems);
  FItems.clear();
  // The items no longer belong to this list, so they must not point back to it. A waiting
  // checkpoint stays behind.
  for (auto& item : items) item->SetContainer(nullptr);
  return items;
}

bool TCustomRVData::SameContent(const TCustomRVData& other) const {
  // Equal counts are needed before the loop, which indexes both lists together.
  if (ItemCount() != other.ItemCount() || TrailingCheckpoint != other.TrailingCheckpoint) return false;
  for (int i = 0; i < ItemCount(); ++i)
    if (!FItems[size_t(i)]->SameAs(*other.FItems[size_t(i)])) return false;
  return true;
}

QString ItemPlainText(const TCustomRVData& data, int itemNo, int lineWidth) {
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  if (!item) return {};
  switch (item->Kind()) {
    case TRVItemKind::Text: return static_cast<const TRVTextItemInfo*>(item)->Text;
    case TRVItemKind::Tab: return QStringLiteral("\t");
    case TRVItemKind::Break: {
      const auto* b = static_cast<const TRVBreakItemInfo*>(item);
      // A rule becomes a full line of characters, double for a width of 2 or more; a negative line
      // width gives an empty string.
      return QString(std::max(0, lineWidth), b->Width >= 2 ? QLatin1Char('=') : QLatin1Char('-'));
    }
    case TRVItemKind::Marker: {
      const auto* m = static_cast<const TRVMarkerItemInfo*>(item);
      // The display string is the one RefreshListMarkers last set; the space is added even when it
      // is empty.
      return m->DisplayString + QLatin1Char(' ');
    }
    case TRVItemKind::Table: {
      const auto* t = static_cast<const TRVTableItemInfo*>(item);
      QString out;
      for (int r = 0; r < t->RowCount(); ++r) {
        if (r > 0) out += t->TextRowSeparator;
        bool firstCell = true;
        for (int c = 0; c < t->ColCount(); ++c) {
          const TRVTableCellData* cell = t->Cells(r, c);
          // A grid place without a cell adds neither text nor separator. With the middle of three
          // missing, the row is the first cell, one separator and the third.
          if (!cell) continue;
          if (!firstCell) out += t->TextColSeparator;
          firstCell = false;
          out += cell->GetPlainText(lineWidth);
        }
      }
      return out;
    }
    default: return {};
  }
}

QString TCustomRVData::GetRangeText(int firstItem, int firstOffs, int lastItem, int lastOffs, int lineWidth) const {
  QString out;
  for (int i = std::max(0, firstItem); i <= lastItem && i < ItemCount(); ++i) {
    // An item that continues the line joins the text before it directly; others begin with a line
    // end, except the first of the range.
    if (i > firstItem && !FItems[size_t(i)]->SameAsPrev) out += QLatin1String("\r\n");
    const TCustomRVItemInfo* item = FItems[size_t(i)].get();
    if (item->IsText()) {
      const QString& text = static_cast<const TRVTextItemInfo*>(item)->Text;
      const int from = i == firstItem ? std::clamp(firstOffs, 0, int(text.size())) : 0;
      // The lower bound is from, so an end before the start in the same item gives nothing. In
      // "Hello", offsets 1 to 3 give "el".
      const int to = i == lastItem ? std::clamp(lastOffs, from, int(text.size())) : int(text.size());
      out += text.mid(from, to - from);
    } else {
      // An item that is not text has only the places before it (0) and after it (1), so it is
      // taken whole or left out. A range starting at 1 or ending at 0 leaves it out.
      const bool whole = !(i == firstItem && firstOffs >= 1) && !(i == lastItem && lastOffs <= 0);
      if (whole) out += ItemPlainText(*this, i, lineWidth);
    }
  }
  return out;
}

QString TCustomRVData::GetPlainText(int lineWidth, TRVTextExportMode) const {
  if (FItems.empty()) return {};
  // The largest int serves as the end: it is cut to the length of a last text item and counts as
  // behind any other last item.
  return GetRangeText(0, 0, ItemCount() - 1, std::numeric_limits<int>::max(), lineWidth);
}

}  // namespace zeruzi::rv
