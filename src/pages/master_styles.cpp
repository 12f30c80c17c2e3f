// master_styles.cpp
//
// Building the master set from the Styles table and reconciling page style
// tables with it. Style 0 of every page is overwritten by the default styles
// so text in style 0 always shows the project's defaults, except for a
// colour, back colour, background or line spacing the default row leaves
// undefined: the page keeps its own there. Every other master style claims
// the first equal page style not yet claimed, or is appended with the
// editor's defaults in place of what it leaves undefined.
#include "pages/master_styles.h"

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"

#include <set>

namespace zeruzi {

namespace {

// Turns the rows of a styles dataset into a master style set, then brings the text and paragraph
// style tables of page editors into line with it. BuildMasterStyles has to fill the set first,
// with the default rows ahead of the others, because the reconciliation treats index 0 apart.
// Undefined colours and line spacing travel through the set as marker values and are replaced, by
// the editor's defaults or the page's own values, when a style is written to a page. The load
// functions forget old names, prune a swollen table and then reconcile, in that order. Exceptions
// are logged and not passed on, so a failure can leave a set or table half done.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// FieldByName is called through a const_cast so that the row converters can take a const row; the
// field is only read.
int IntField(const zdb::TDataSet& row, const char* name) {
  return const_cast<zdb::TDataSet&>(row).FieldByName(QString::fromLatin1(name)).AsInteger();
}
bool BoolField(const zdb::TDataSet& row, const char* name) {
  return const_cast<zdb::TDataSet&>(row).FieldByName(QString::fromLatin1(name)).AsBoolean();
}
QString TextField(const zdb::TDataSet& row, const char* name) {
  return const_cast<zdb::TDataSet&>(row).FieldByName(QString::fromLatin1(name)).AsString();
}
bool NullField(const zdb::TDataSet& row, const char* name) {
  return const_cast<zdb::TDataSet&>(row).FieldByName(QString::fromLatin1(name)).IsNull();
}
// A colour field the row may leave undefined.
rv::TColor ColorField(const zdb::TDataSet& row, const char* name) {
  // Null is tested before the number is read, so an empty field cannot pass for a real colour. A
  // stored clDefault counts as undefined too.
  if (NullField(row, name)) return kUndefinedMasterColor;
  const rv::TColor color = rv::TColor(IntField(row, name));
  return color == rv::clDefault ? kUndefinedMasterColor : color;
}

// The limit itself is still accepted: 500 text styles are left alone, 501 trigger the pruning.
constexpr int kStyleFlood = 500;

}  // namespace

// The result may still hold the undefined marker in Color and BackColor, so it must go through
// ResolvedMasterTextStyle or OverlayMasterTextStyle before a page gets it. StyleName receives the
// row's number, not its readable name; MasterStyleDisplayName leads back from one to the other.
rv::TFontInfo MasterTextStyleFromRow(const zdb::TDataSet& row) {
  rv::TFontInfo f;
  f.StyleName = QString::number(IntField(row, "StyleID"));
  f.FontName = TextField(row, "FontName");
  f.Size = IntField(row, "Size");
  f.Color = ColorField(row, "Color");
  f.BackColor = ColorField(row, "BackColor");
  f.Style = (BoolField(row, "StyleBold") ? rv::fsBold : 0) | (BoolField(row, "StyleItalic") ? rv::fsItalic : 0) |
            (BoolField(row, "StyleUnderline") ? rv::fsUnderline : 0) |
            (BoolField(row, "StyleStrikeout") ? rv::fsStrikeOut : 0);
  f.StyleEx = (BoolField(row, "StyleExOverline") ? rv::rvfsOverline : 0) |
              (BoolField(row, "StyleExAllCaps") ? rv::rvfsAllCaps : 0);
  f.VShift = IntField(row, "VShift");
  f.Unicode = BoolField(row, "Unicode");
  f.Standard = true;
  f.NextStyleNo = -1;
  // The two code options exclude each other here: a row with both set becomes RTF code.
  f.Options = BoolField(row, "OptionRtf") ? rv::rvteoRTFCode : BoolField(row, "OptionHtml") ? rv::rvteoHTMLCode : 0;
  return f;
}

rv::TParaInfo MasterParaStyleFromRow(const zdb::TDataSet& row) {
  rv::TParaInfo p;
  p.StyleName = QString::number(IntField(row, "StyleID"));
  // Any number other than 1, 2 or 3, 0 included, gives left alignment.
  switch (IntField(row, "Alignment")) {
    case 1: p.Alignment = rv::rvaCenter; break;
    case 2: p.Alignment = rv::rvaRight; break;
    case 3: p.Alignment = rv::rvaJustify; break;
    default: p.Alignment = rv::rvaLeft; break;
  }
  p.SpaceBefore = IntField(row, "SpaceBefore");
  p.SpaceAfter = IntField(row, "SpaceAfter");
  // Null, zero and negative spacing all end up as the undefined marker, so only a positive number
  // overrides what the page has.
  const int lineSpacing = NullField(row, "LineSpacing") ? 0 : IntField(row, "LineSpacing");
  p.LineSpacing = lineSpacing > 0 ? lineSpacing : kUndefinedMasterLineSpacing;
  p.LeftIndent = IntField(row, "LeftIndent");
  p.RightIndent = IntField(row, "RightIndent");
  p.FirstIndent = IntField(row, "FirstIndent");
  p.Border.Color = rv::TColor(IntField(row, "BorderColor"));
  p.Border.Width = IntField(row, "BorderWidth");
  p.Border.InternalWidth = IntField(row, "BorderInternalWidth");
  p.Border.VisibleBorders = (BoolField(row, "BorderVisibleLeft") ? rv::rvbLeft : 0) |
                            (BoolField(row, "BorderVisibleTop") ? rv::rvbTop : 0) |
                            (BoolField(row, "BorderVisibleRight") ? rv::rvbRight : 0) |
                            (BoolField(row, "BorderVisibleBottom") ? rv::rvbBottom : 0);
  const int borderStyle = IntField(row, "BorderStyle");
  // The range is checked before the cast, so a number outside 0 to 5 leaves the border style
  // TParaInfo starts with instead of making an invalid enum value.
  if (borderStyle >= 0 && borderStyle <= 5) p.Border.Style = rv::TRVBorderStyle(borderStyle);
  p.Border.BorderOffsets = {IntField(row, "BorderLeft"), IntField(row, "BorderTop"), IntField(row, "BorderRight"),
                            IntField(row, "BorderBottom")};
  p.Background.Color = ColorField(row, "BackgroundColor");
  p.Background.BorderOffsets = {IntField(row, "PadLeft"), IntField(row, "PadTop"), IntField(row, "PadRight"),
                                IntField(row, "PadBottom")};
  p.Standard = true;
  return p;
}

// Works on its own copy, so the master set keeps its markers and can still be overlaid on another
// page later.
rv::TFontInfo ResolvedMasterTextStyle(rv::TFontInfo style) {
  const rv::TFontInfo defaults;
  if (style.Color == kUndefinedMasterColor) style.Color = defaults.Color;
  if (style.BackColor == kUndefinedMasterColor) style.BackColor = defaults.BackColor;
  return style;
}

rv::TParaInfo ResolvedMasterParaStyle(rv::TParaInfo style) {
  const rv::TParaInfo defaults;
  // The spacing value and its type are replaced together, since the number can only be read by its
  // type.
  if (style.LineSpacing == kUndefinedMasterLineSpacing) {
    style.LineSpacing = defaults.LineSpacing;
    style.LineSpacingType = defaults.LineSpacingType;
  }
  if (style.Background.Color == kUndefinedMasterColor) style.Background.Color = defaults.Background.Color;
  return style;
}

void OverlayMasterTextStyle(rv::TFontInfo& page, const rv::TFontInfo& master) {
  // The page's style is copied before the assignment overwrites it. With a red page style and a
  // master that leaves Color undefined, the page takes the master's font, size and the rest but
  // stays red.
  const rv::TFontInfo own = page;
  page = master;
  if (master.Color == kUndefinedMasterColor) page.Color = own.Color;
  if (master.BackColor == kUndefinedMasterColor) page.BackColor = own.BackColor;
}

void OverlayMasterParaStyle(rv::TParaInfo& page, const rv::TParaInfo& master) {
  const rv::TParaInfo own = page;
  page = master;
  if (master.LineSpacing == kUndefinedMasterLineSpacing) {
    page.LineSpacing = own.LineSpacing;
    page.LineSpacingType = own.LineSpacingType;
  }
  if (master.Background.Color == kUndefinedMasterColor) page.Background.Color = own.Background.Color;
}

// Both sides are resolved first, so a master style with an undefined colour equals a page style
// that has the editor's default colour. StyleName, Standard and NextStyleNo are left out of the
// comparison, so a style whose name was just forgotten can still be matched by its look.
bool SameMasterTextStyle(const rv::TFontInfo& first, const rv::TFontInfo& second) {
  const rv::TFontInfo a = ResolvedMasterTextStyle(first), b = ResolvedMasterTextStyle(second);
  return a.FontName == b.FontName && a.Size == b.Size && a.Color == b.Color && a.Style == b.Style &&
         a.Charset == b.Charset && a.BackColor == b.BackColor && a.StyleEx == b.StyleEx && a.VShift == b.VShift &&
         a.CharScale == b.CharScale && a.CharSpacing == b.CharSpacing && a.Unicode == b.Unicode &&
         a.Jump == b.Jump && a.Options == b.Options;
}

bool SameMasterParaStyle(const rv::TParaInfo& first, const rv::TParaInfo& second) {
  const rv::TParaInfo a = ResolvedMasterParaStyle(first), b = ResolvedMasterParaStyle(second);
  return a.Alignment == b.Alignment && a.FirstIndent == b.FirstIndent && a.LeftIndent == b.LeftIndent &&
         a.RightIndent == b.RightIndent && a.SpaceBefore == b.SpaceBefore && a.SpaceAfter == b.SpaceAfter &&
         a.LineSpacing == b.LineSpacing && a.LineSpacingType == b.LineSpacingType && a.Options == b.Options &&
         a.BiDiMode == b.BiDiMode && a.Border == b.Border && a.Background == b.Background;
}

// Gives the lowest matching index, or -1. It knows nothing of claims, so ReconcileTextStyles
// searches with a loop of its own.
int RarazFindSuchTextStyle(const rv::TRVStyle& table, const rv::TFontInfo& style) {
  for (int i = 0; i < table.TextStyles.size(); ++i)
    if (SameMasterTextStyle(table.TextStyles[i], style)) return i;
  return -1;
}

int RarazFindSuchParaStyle(const rv::TRVStyle& table, const rv::TParaInfo& style) {
  for (int i = 0; i < table.ParaStyles.size(); ++i)
    if (SameMasterParaStyle(table.ParaStyles[i], style)) return i;
  return -1;
}

QString MasterStyleDisplayName(const TMasterStyleSet& set, const QString& styleName) {
  if (styleName.isEmpty()) return {};
  // The equals sign belongs to the prefix, so looking for style 1 does not stop at the line
  // "12=Title". What follows the first equals sign is returned whole, even if the name contains
  // another one.
  const QString prefix = styleName + u'=';
  for (const QString& line : set.StyleNames)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return {};
}

void BuildMasterStyles(zdb::TDataSet& dsStyles, TMasterStyleSet& set) {
  try {
    set.rvsMaster.TextStyles.clear();
    set.rvsMaster.ParaStyles.clear();
    set.StyleNames.clear();
    set.StyleBox.clear();
    set.DefaultStyleName.clear();
    if (!dsStyles.Active()) dsStyles.Open();
    // The loop further down leaves the dataset filtered to the ordinary rows. Without lifting that
    // filter, a second build would list no default styles.
    dsStyles.SetFiltered(false);
    auto list = [&set, &dsStyles](int image, int indent) {
      const QString name = TextField(dsStyles, "StyleName");
      set.StyleNames << QString::number(IntField(dsStyles, "StyleID")) + QLatin1Char('=') + name;
      const QString font = image == 1 ? TextField(dsStyles, "FontName").trimmed() : QString();
      set.StyleBox.push_back({name, image, indent, font});
    };
    // Each pass walks the whole dataset for one StyleType, so the list order does not depend on
    // the row order between types. Rows of types 0, 1, 2, 3 are listed as 2, 0, 3, 1; types 2 and
    // 3 give only their first row, unindented, as heads of the indented rows after them.
    const struct {
      int type;
      bool firstOnly;
      int image, indent;
    } passes[] = {{2, true, 2, 0}, {0, false, 0, 1}, {3, true, 3, 0}, {1, false, 1, 1}};
    for (const auto& pass : passes) {
      for (dsStyles.First(); !dsStyles.Eof(); dsStyles.Next()) {
        if (IntField(dsStyles, "StyleType") != pass.type) continue;
        list(pass.image, pass.indent);
        if (pass.firstOnly) break;
      }
    }
    // Default rows are added first, to tables that were just cleared, so that the default text and
    // paragraph styles come to stand at index 0, where the reconciliation expects them.
    for (const bool defaults : {true, false}) {
      dsStyles.SetFilter(defaults ? QStringLiteral("DefaultStyle=True") : QStringLiteral("DefaultStyle=False"));
      dsStyles.SetFiltered(true);
      for (dsStyles.First(); !dsStyles.Eof(); dsStyles.Next()) {
        const int type = IntField(dsStyles, "StyleType");
        // The type numbers depend on the filter: among default rows type 2 is a text style, among
        // ordinary rows type 0 is. Every other type goes to the paragraph styles.
        const bool text = defaults ? type == 2 : type == 0;
        if (defaults && type == 2) set.DefaultStyleName = TextField(dsStyles, "StyleName");
        if (text) {
          const rv::TFontInfo style = MasterTextStyleFromRow(dsStyles);
          const int at = set.rvsMaster.AddTextStyle(style);
          MainLog().LogMessage(style.StyleName + QLatin1Char('=') + QString::number(at));
          MainLog().LogMessage(style.Options & rv::rvteoRTFCode    ? QStringLiteral("RTF Code")
                               : style.Options & rv::rvteoHTMLCode ? QStringLiteral("Html Code")
                                                                   : QStringLiteral("NO Code"));
        } else {
          set.rvsMaster.AddParaStyle(MasterParaStyleFromRow(dsStyles));
        }
      }
    }
  } catch (const std::exception& e) {
    // The set is not rolled back: whatever was added before the exception stays in it.
    MainLog().LogError(QStringLiteral("BuildMasterStyles exception: ") + What(e));
  }
}

namespace {

// Steps 4 and 5 for one table's text styles.
void ReconcileTextStyles(const rv::TRVStyle& master, rv::TRVStyle& page, bool keepUnicodeOfStyle0,
                         bool dropCodeOptions, TMasterStylesResult& result) {
  // Page indices already given to a master style. If two master styles look the same and the page
  // has one match, the first takes it and the second is appended, so each keeps an entry under its
  // own number.
  std::set<int> claimed;
  for (int m = 0; m < master.TextStyles.size(); ++m) {
    const rv::TFontInfo& ms = master.TextStyles[m];
    if (m == 0) {
      if (page.TextStyles.isEmpty()) {
        page.AddTextStyle(ResolvedMasterTextStyle(ms));
      } else {
        // The overlay copies the master's Unicode flag over the page's, so the old flag has to be
        // read beforehand.
        const bool wasUnicode = page.TextStyles[0].Unicode;
        OverlayMasterTextStyle(page.TextStyles[0], ms);
        if (keepUnicodeOfStyle0 && wasUnicode) page.TextStyles[0].Unicode = true;
      }
      // Holds for both branches: in an empty table the style just added is at index 0 as well.
      claimed.insert(0);
      continue;
    }
    int found = -1;
    for (int i = 0; i < page.TextStyles.size(); ++i)
      if (!claimed.count(i) && SameMasterTextStyle(page.TextStyles[i], ms)) {
        found = i;
        break;
      }
    if (found >= 0) {
      claimed.insert(found);
      // Only the mark and the name need setting, as the comparison has already found the look
      // equal.
      page.TextStyles[found].Standard = true;
      page.TextStyles[found].StyleName = ms.StyleName;
    } else {
      // The new index is claimed at once, or a later master style with the same look would take
      // this entry over and rename it.
      claimed.insert(page.AddTextStyle(ResolvedMasterTextStyle(ms)));
    }
  }
  // Second pass, for page styles left without a name. If page styles 4 and 7 both look like master
  // style "12", the first loop gives 4 the name and this one gives it to 7, so several page styles
  // can share a name.
  for (rv::TFontInfo& style : page.TextStyles) {
    if (!style.StyleName.isEmpty()) continue;
    for (const rv::TFontInfo& ms : master.TextStyles)
      if (SameMasterTextStyle(style, ms)) {
        style.StyleName = ms.StyleName;
        style.Standard = true;
        break;
      }
    // Reached with an empty name only when no master style matched. Code options on such a style
    // are cleared if it has no back colour, and the caller learns of it through the result.
    if (dropCodeOptions && style.StyleName.isEmpty() && style.Options != 0 && style.BackColor == rv::clNone) {
      style.Options = 0;
      result.CodeOptionsDropped = true;
    }
  }
  // Runs whatever dropCodeOptions says: style 0 ends without code options even if the default row
  // sets them, and this is not reported in the result.
  if (!page.TextStyles.isEmpty()) page.TextStyles[0].Options = 0;
}

// Takes no result, as there are no code options to drop here. There is no second naming pass
// either: a further page style equal to the one found keeps the empty name ForgetStyleNames gave
// it.
void ReconcileParaStyles(const rv::TRVStyle& master, rv::TRVStyle& page) {
  for (int m = 0; m < master.ParaStyles.size(); ++m) {
    const rv::TParaInfo& ms = master.ParaStyles[m];
    if (m == 0) {
      if (page.ParaStyles.isEmpty()) page.AddParaStyle(ResolvedMasterParaStyle(ms));
      else OverlayMasterParaStyle(page.ParaStyles[0], ms);
      continue;
    }
    const int found = RarazFindSuchParaStyle(page, ms);
    if (found >= 0) {
      page.ParaStyles[found].Standard = true;
      page.ParaStyles[found].StyleName = ms.StyleName;
    } else {
      page.AddParaStyle(ResolvedMasterParaStyle(ms));
    }
  }
}

}  // namespace

namespace {

// The text style Insert Variable gives a variable marker: the editor's own,
// never a project style, and what the compile knows a marker's look by.
const QString kVariableMarkerStyle = QStringLiteral("Variable");

// Names and standard marks are the reconciliation's to give, but for the
// variable markers' style, which no project style claims.
void ForgetStyleNames(rv::TRVStyle& table) {
  // Old names have to go because the second pass of ReconcileTextStyles skips any style that has
  // one; the number of a style no longer in the project would otherwise stay on the page.
  for (rv::TFontInfo& s : table.TextStyles) {
    // Only an entry not marked standard is spared; a standard one that happens to have this name
    // is cleared like the rest.
    if (!s.Standard && s.StyleName == kVariableMarkerStyle) continue;
    s.StyleName.clear();
    s.Standard = false;
  }
  for (rv::TParaInfo& s : table.ParaStyles) {
    s.StyleName.clear();
    s.Standard = false;
  }
}

}  // namespace

TMasterStylesResult LoadMasterStylesForEditor(const rv::TRVStyle& master, rv::TRichViewEdit& editor) {
  TMasterStylesResult result;
  try {
    rv::TRVStyle& table = *editor.Style();
    ForgetStyleNames(table);
    if (table.TextStyles.size() > kStyleFlood) {
      // Pruning comes before the reconciliation because the project styles appended there are not
      // yet used by any text.
      editor.DeleteUnusedStyles(true, true, true);
      result.PageChangedOnLoad = true;
    }
    ReconcileTextStyles(master, table, true, true, result);
    ReconcileParaStyles(master, table);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadMasterStylesForCurrentPage exception: ") + What(e));
  }
  return result;
}

TMasterStylesResult LoadMasterStylesForCurrentPage(const rv::TRVStyle& master, rv::TRichViewEdit& scroll,
                                                    rv::TRichViewEdit& nonscroll, bool translation) {
  TMasterStylesResult result;
  try {
    rv::TRVStyle& body = *scroll.Style();
    rv::TRVStyle& top = *nonscroll.Style();
    const QString prefix = translation ? QStringLiteral("rvsTr") : QStringLiteral("rvSScroll");
    const QString prefix2 = translation ? QStringLiteral("rvsTrNonscroll") : QStringLiteral("rvSNonScroll");
    MainLog().LogMessage(prefix + QStringLiteral(".TextStyles.count=") + QString::number(body.TextStyles.size()));
    MainLog().LogMessage(prefix + QStringLiteral(".ParaStyles.count=") + QString::number(body.ParaStyles.size()));
    MainLog().LogMessage(prefix2 + QStringLiteral(".TextStyles.count=") + QString::number(top.TextStyles.size()));
    MainLog().LogMessage(prefix2 + QStringLiteral(".ParaStyles.count=") + QString::number(top.ParaStyles.size()));
    ForgetStyleNames(body);
    ForgetStyleNames(top);
    // One swollen table is enough to have both editors pruned. For a translation this happens
    // without reporting the page as changed.
    if (body.TextStyles.size() > kStyleFlood || top.TextStyles.size() > kStyleFlood) {
      MainLog().LogMessage(QStringLiteral("TextStyle Count is MAD! DeleteUnusedStyles"));
      scroll.DeleteUnusedStyles(true, true, true);
      nonscroll.DeleteUnusedStyles(true, true, true);
      if (!translation) result.PageChangedOnLoad = true;
    }
    // The body keeps the Unicode flag of its style 0, while the non-scrolling part takes the
    // master's. Both calls share one result, so dropped code options in either table are reported;
    // translations keep theirs.
    ReconcileTextStyles(master, body, true, !translation, result);
    ReconcileTextStyles(master, top, false, !translation, result);
    ReconcileParaStyles(master, body);
    ReconcileParaStyles(master, top);
  } catch (const std::exception& e) {
    MainLog().LogError((translation ? QStringLiteral("LoadTrMasterStylesForCurrentPage exception: ")
                                    : QStringLiteral("LoadMasterStylesForCurrentPage exception: ")) +
                       What(e));
  }
  return result;
}

// newStyleNo is both the answer and the fallback: for another conversion code, a null editor or an
// index outside the table it keeps the value the caller passed in.
void rvGenericStyleConversion(rv::TCustomRichViewEdit* editor, int styleNo, int userData, int& newStyleNo) {
  try {
    MainLog().LogMessage(QStringLiteral("rvGenericStyleConversion"));
    if (userData != kRemoveLinkConversion || !editor) return;
    rv::TRVStyle& table = *editor->Style();
    if (styleNo < 0 || styleNo >= table.TextStyles.size()) return;
    // A copy is changed, not the table entry, since other text may use the same style and must
    // keep its link look.
    rv::TFontInfo plain = table.TextStyles[styleNo];
    plain.Jump = false;
    plain.Color = rv::clBlack;
    // The complement is computed as an int; the cast brings it back to a byte mask that clears the
    // underline bit and leaves bold, italic and strikeout as they were.
    plain.Style &= quint8(~rv::fsUnderline);
    plain.Standard = false;
    newStyleNo = table.AddTextStyle(plain);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvGenericStyleConversion exception: ") + What(e));
  }
}

}  // namespace zeruzi
