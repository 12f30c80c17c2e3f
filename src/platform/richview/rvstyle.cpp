// rvstyle.cpp
//
// Style equality, the style sheet's table operations and style merging.
#include "platform/richview/rvstyle.h"

#include <QRandomGenerator>

namespace zeruzi::rv {

// Compares, looks up, appends and merges the text, paragraph and list styles of a sheet. Documents
// refer to styles by index, so the tables grow at the end and a merge returns maps from source
// index to target index. The Same functions decide when two styles count as equal, and both the
// Find methods and MergeTable rest on them. Merging maps all three tables first and only then
// translates the references between styles.
bool TRVListLevel::operator==(const TRVListLevel& o) const {
  return ListType == o.ListType && StartFrom == o.StartFrom && FormatString == o.FormatString &&
         FormatStringW == o.FormatStringW && LeftIndent == o.LeftIndent && FirstIndent == o.FirstIndent &&
         MarkerIndent == o.MarkerIndent && MarkerAlignment == o.MarkerAlignment && Options == o.Options &&
         Font == o.Font && Picture == o.Picture && ImageList == o.ImageList && ImageIndex == o.ImageIndex;
}

// Zero is kept for "no id yet", which AddListStyle tests for, so it is never handed out.
int TRVListInfo::NewListId() {
  int id = 0;
  while (id == 0) id = int(QRandomGenerator::global()->bounded(1, 0x7FFFFFFF));
  return id;
}

// With rvscMaster only the fields listed count. Otherwise the whole style is compared except for
// StyleName and Standard, so styles that differ just in name are the same.
bool SameTextStyle(const TFontInfo& a, const TFontInfo& b, TRVStyleCompare how) {
  if (how == rvscMaster) {
    return a.FontName == b.FontName && a.Size == b.Size && a.Color == b.Color && a.Style == b.Style &&
           a.Charset == b.Charset && a.BackColor == b.BackColor && a.StyleEx == b.StyleEx &&
           a.VShift == b.VShift && a.CharScale == b.CharScale && a.CharSpacing == b.CharSpacing &&
           a.Unicode == b.Unicode && a.Jump == b.Jump && a.Options == b.Options;
  }
  // Copying b's name and Standard flag into a copy of a takes these two out of the full comparison
  // without listing every other field.
  TFontInfo x = a;
  x.StyleName = b.StyleName;
  x.Standard = b.Standard;
  return x == b;
}

bool SameParaStyle(const TParaInfo& a, const TParaInfo& b, TRVStyleCompare how) {
  if (how == rvscMaster) {
    return a.Alignment == b.Alignment && a.FirstIndent == b.FirstIndent && a.LeftIndent == b.LeftIndent &&
           a.RightIndent == b.RightIndent && a.SpaceBefore == b.SpaceBefore && a.SpaceAfter == b.SpaceAfter &&
           a.LineSpacing == b.LineSpacing && a.LineSpacingType == b.LineSpacingType && a.Options == b.Options &&
           a.BiDiMode == b.BiDiMode && a.Border == b.Border && a.Background == b.Background;
  }
  TParaInfo x = a;
  x.StyleName = b.StyleName;
  x.Standard = b.Standard;
  return x == b;
}

// ListId and the style name are left out, so lists with the same levels match even when their ids
// differ.
bool SameListStyle(const TRVListInfo& a, const TRVListInfo& b) {
  return a.BaseStyleNo == b.BaseStyleNo && a.OneLevelPreview == b.OneLevelPreview && a.Levels == b.Levels;
}

TRVStyle::TRVStyle(QObject* parent) : QObject(parent) { ResetStyles(); }

TRVStyle::~TRVStyle() = default;

// Leaves one default text style and one default paragraph style, so index 0 is valid in both; the
// list table may be empty.
void TRVStyle::ResetStyles() {
  TextStyles = {TFontInfo()};
  ParaStyles = {TParaInfo()};
  ListStyles.clear();
}

int TRVStyle::AddTextStyle(const TFontInfo& style) {
  TextStyles.push_back(style);
  return int(TextStyles.size()) - 1;
}

int TRVStyle::AddParaStyle(const TParaInfo& style) {
  ParaStyles.push_back(style);
  return int(ParaStyles.size()) - 1;
}

int TRVStyle::AddListStyle(const TRVListInfo& style) {
  ListStyles.push_back(style);
  // The id is set on the stored copy; the caller's style stays unchanged.
  if (ListStyles.back().ListId == 0) ListStyles.back().ListId = TRVListInfo::NewListId();
  return int(ListStyles.size()) - 1;
}

int TRVStyle::FindTextStyleByName(const QString& name) const {
  for (int i = 0; i < TextStyles.size(); ++i)
    if (TextStyles[i].StyleName == name) return i;
  return -1;
}

int TRVStyle::FindParaStyleByName(const QString& name) const {
  for (int i = 0; i < ParaStyles.size(); ++i)
    if (ParaStyles[i].StyleName == name) return i;
  return -1;
}

// Returns the lowest matching index, or -1, so that of several equal styles the first is used each
// time.
int TRVStyle::FindTextStyle(const TFontInfo& style, TRVStyleCompare how) const {
  for (int i = 0; i < TextStyles.size(); ++i)
    if (SameTextStyle(TextStyles[i], style, how)) return i;
  return -1;
}

int TRVStyle::FindParaStyle(const TParaInfo& style, TRVStyleCompare how) const {
  for (int i = 0; i < ParaStyles.size(); ++i)
    if (SameParaStyle(ParaStyles[i], style, how)) return i;
  return -1;
}

int TRVStyle::FindListStyle(const TRVListInfo& style) const {
  for (int i = 0; i < ListStyles.size(); ++i)
    if (SameListStyle(ListStyles[i], style)) return i;
  return -1;
}

// Replaces whole tables, so indexes into the old ones no longer hold for the tables chosen.
void TRVStyle::AssignStyles(const TRVStyle& from, bool text, bool para, bool list) {
  if (text) TextStyles = from.TextStyles;
  if (para) ParaStyles = from.ParaStyles;
  if (list) ListStyles = from.ListStyles;
}

int TRVStyle::TextStyleCodePage(int styleNo) const {
  // A number out of range falls back to style 0. The empty check has to follow, as style 0 itself
  // may not exist.
  if (styleNo < 0 || styleNo >= TextStyles.size()) styleNo = 0;
  if (TextStyles.isEmpty()) return DefCodePage;
  return CharsetToCodePage(TextStyles[styleNo].Charset, DefCodePage);
}

namespace {

// A reference outside the source table becomes -1, meaning none.
int MapIndex(const QVector<int>& map, int index) {
  if (index < 0 || index >= map.size()) return -1;
  return map[index];
}

// Finds a target index for each source style. An equal style is reused, though outside rvsmMap the
// names must match too; failing that, rvsmMap picks a style by name or else 0 and never adds one,
// while other modes append a copy.
template <typename Style, typename Same>
QVector<int> MergeTable(QVector<Style>& target, const QVector<Style>& source, TRVStyleMergeMode mode, Same same) {
  QVector<int> map(source.size(), 0);
  for (int i = 0; i < source.size(); ++i) {
    int found = -1;
    // The search covers styles appended earlier in this loop, so duplicates in the source share
    // one new entry.
    for (int j = 0; j < target.size() && found < 0; ++j)
      if (same(target[j], source[i]) && (mode == rvsmMap || target[j].StyleName == source[i].StyleName))
        found = j;
    if (found < 0 && mode == rvsmMap) {
      for (int j = 0; j < target.size() && found < 0; ++j)
        if (target[j].StyleName == source[i].StyleName) found = j;
      if (found < 0) found = 0;
    }
    if (found < 0) {
      target.push_back(source[i]);
      found = int(target.size()) - 1;
      // Cross references are translated after all styles are mapped.
    }
    map[i] = found;
  }
  return map;
}

}  // namespace

void TRVStyle::MergeStyles(const TRVStyle& source, TRVStyleMergeMode mode, QVector<int>& textMap,
                           QVector<int>& paraMap, QVector<int>& listMap) {
  // The sizes before merging mark where the appended copies begin; styles the target already had
  // keep their references as they are.
  const int oldText = int(TextStyles.size());
  const int oldPara = int(ParaStyles.size());
  textMap = MergeTable(TextStyles, source.TextStyles, mode,
                       [](const TFontInfo& a, const TFontInfo& b) { return SameTextStyle(a, b, rvscFull); });
  paraMap = MergeTable(ParaStyles, source.ParaStyles, mode,
                       [](const TParaInfo& a, const TParaInfo& b) { return SameParaStyle(a, b, rvscFull); });
  listMap = MergeTable(ListStyles, source.ListStyles, mode,
                       [](const TRVListInfo& a, const TRVListInfo& b) { return SameListStyle(a, b); });
  // Mapping onto an empty table yields index 0 for a style that does not exist; -1 says so
  // plainly.
  if (mode == rvsmMap && TextStyles.isEmpty()) textMap.fill(-1);
  // Appended copies still carry the source's numbering in their references.
  for (int i = oldText; i < TextStyles.size(); ++i)
    if (TextStyles[i].NextStyleNo >= 0) TextStyles[i].NextStyleNo = MapIndex(textMap, TextStyles[i].NextStyleNo);
  for (int i = oldPara; i < ParaStyles.size(); ++i) {
    if (ParaStyles[i].NextParaNo >= 0) ParaStyles[i].NextParaNo = MapIndex(paraMap, ParaStyles[i].NextParaNo);
    // This reference points into the text table, so it goes through textMap. If source text style
    // 5 was merged into target style 2, a DefStyleNo of 5 becomes 2.
    if (ParaStyles[i].DefStyleNo >= 0) ParaStyles[i].DefStyleNo = MapIndex(textMap, ParaStyles[i].DefStyleNo);
  }
}

// Attaching the same view twice keeps a single entry.
void TRVStyle::Attach(TCustomRichView* view) {
  if (!FViews.contains(view)) FViews.push_back(view);
}

void TRVStyle::Detach(TCustomRichView* view) { FViews.removeAll(view); }

}  // namespace zeruzi::rv
