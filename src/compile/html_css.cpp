// html_css.cpp
//
// Style sheet rules, style declarations and list markup for the topic HTML
// writer. A declaration starts with a space; in multi-line mode each one ends
// its own line, inline they follow each other.
#include "compile/html_css.h"

#include "compile/text_encoding.h"
#include "compile/topic_switches.h"

namespace zeruzi {

using namespace rv;

namespace {

const QByteArray kCrLf("\r\n");

// The caller supplies the closing semicolon. Passed without one, a declaration would run into the
// next and a browser would drop both.
void Declare(QByteArray& out, const QByteArray& declaration, bool multiline) {
  out += ' ';
  out += declaration;
  if (multiline) out += kCrLf;
}

QByteArray Num(int v) { return QByteArray::number(v); }

// codePage counts only when utf8 is false; a UTF-8 page ignores it.
QByteArray EncodeName(const QString& text, bool utf8, int codePage) {
  return utf8 ? text.toUtf8() : RawUnicodeToAnsi(codePage, text);
}

// Style names go into comments inside a style element: nothing may end either.
QString CommentSafe(const QString& name) {
  QString s = name;
  s.replace(QLatin1String("*/"), QLatin1String("* /"));
  s.replace(QLatin1Char('<'), QLatin1Char('('));
  s.replace(QLatin1Char('>'), QLatin1Char(')'));
  return s;
}

// Comparisons between a style and its base use this size, not s.Size. A subscript style with the
// same nominal size as its base therefore still gets a font-size of its own when its reduced size
// differs.
int CssFontSize(const TFontInfo& s) {
  return s.SubSuperScriptType == rvsssNormal ? s.Size : GetSubSuperScriptSize(s.Size);
}

// An unspecified mode gives "inherit". The callers write that only when the base style names a
// direction and this one does not; without a base they leave the declaration out.
const char* BiDiWord(TRVBiDiMode mode) {
  switch (mode) {
    case rvbdLeftToRight: return "ltr";
    case rvbdRightToLeft: return "rtl";
    default: return "inherit";
  }
}

// Symbol is not named in the page; a list of Unicode faces takes its place. Other names stand in
// single quotes, because the same text also goes into style attributes that are enclosed in double
// quotes.
QByteArray FontFamily(const QString& name, bool utf8) {
  if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
    return "'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial', sans-serif";
  return '\'' + EncodeName(CssFontName(name), utf8, 0) + "', " + CssGenericFontFamily(name);
}

// An explicit subscript or superscript type wins over VShift. Of VShift only the sign survives: 30
// gives "super" and -5 gives "sub". An empty result means that the style asks for no shift, and
// the caller then writes nothing.
QByteArray VerticalAlign(const TFontInfo& s) {
  switch (s.SubSuperScriptType) {
    case rvsssSubscript: return "sub";
    case rvsssSuperScript: return "super";
    default: break;
  }
  if (s.VShift > 0) return "super";
  if (s.VShift < 0) return "sub";
  return {};
}

// Under the pointer only the hover effect counts. A style underlined at rest but without
// rvheUnderline reads as not underlined here.
bool Underlined(const TFontInfo& s, bool hover) {
  return hover ? (s.HoverEffects & rvheUnderline) != 0 : (s.Style & fsUnderline) != 0;
}

// Shares the underline with UnderlineBorder. A normal underline without colours of its own is
// written as text-decoration, and any other underline becomes a bottom border. The two conditions
// are opposites, so changing one without the other would draw the line twice or not at all.
// Strike-out and overline come from the resting style in both states. The result is "none" rather
// than empty when nothing applies.
QByteArray TextDecoration(const TFontInfo& s, bool hover) {
  QByteArray out;
  if (Underlined(s, hover) && s.UnderlineType == rvutNormal && s.UnderlineColor == clNone &&
      s.HoverUnderlineColor == clNone)
    AddTextWithSpace(out, "underline");
  if (s.Style & fsStrikeOut) AddTextWithSpace(out, "line-through");
  if (s.StyleEx & rvfsOverline) AddTextWithSpace(out, "overline");
  return out.isEmpty() ? QByteArray("none") : out;
}

QByteArray UnderlineBorder(const TFontInfo& s, bool hover) {
  if (!Underlined(s, hover)) return {};
  TColor color = s.UnderlineColor;
  // The hover colour replaces the resting one only when it is set; otherwise the line keeps its
  // resting colour under the pointer.
  if (hover && s.HoverUnderlineColor != clNone) color = s.HoverUnderlineColor;
  if (s.UnderlineType == rvutNormal && color == clNone && s.HoverUnderlineColor == clNone) return {};
  // The line grows with the font size by integer division: sizes below 23 give 1 pixel, 23 to 37
  // give 2, and 38 to 52 give 3. The thick kinds double this.
  const int w = s.Size < 23 ? 1 : (s.Size - 23) / 15 + 2;
  QByteArray line;
  switch (s.UnderlineType) {
    case rvutNormal: line = "solid " + Num(w) + "px"; break;
    case rvutThick: line = "solid " + Num(2 * w) + "px"; break;
    // No width is given here, so the browser's medium width applies. One pixel would have no room
    // for two lines and a gap.
    case rvutDouble: line = "double"; break;
    case rvutDotted: line = "dotted " + Num(w) + "px"; break;
    case rvutThickDotted: line = "dotted " + Num(2 * w) + "px"; break;
    case rvutDashed: case rvutLongDashed: case rvutDashDotted: case rvutDashDotDotted:
      line = "dashed " + Num(w) + "px";
      break;
    // The remaining kinds are drawn as dashes of double width.
    default: line = "dashed " + Num(2 * w) + "px"; break;
  }
  // Without a colour in the declaration the border takes the colour of the text.
  if (color != clNone) line += ' ' + ColorToHtmlRgb(color, false);
  return "border-bottom: " + line;
}

// The result can still be clNone, when neither the style nor the sheet names a hover colour.
// Callers test for that before they write a colour.
TColor ResolvedHoverColor(const TFontInfo& s, const TRVStyle& sheet) {
  return s.HoverColor != clNone ? s.HoverColor : sheet.HoverColor;
}

// The mask of visible sides is not looked at. WriteParaStyleCSS turns hidden sides off one by one
// afterwards.
bool BorderVisible(const TParaInfo& p) { return p.Border.Style != rvbNone && p.Border.Color != clNone; }

// CSS gets one total width for a border made of several strokes. With Width 2 and InternalWidth 1,
// a double border gives 3, and triple and thick borders give 4. The thick case multiplies before
// it divides, so Width 1 contributes 3 / 2 = 1 and not 0.
int BorderWidth(const TRVBorder& b) {
  switch (b.Style) {
    case rvbSingle: return b.Width;
    case rvbDouble: return b.Width + b.InternalWidth;
    case rvbTriple: return b.Width + 2 * b.InternalWidth;
    case rvbThickInside: case rvbThickOutside: return 3 * b.Width / 2 + b.InternalWidth;
    default: return 0;
  }
}

// A paragraph has separate distances to its border and to the edge of its background, but CSS has
// one padding. Each side takes the larger of the two, and a distance counts only when its border
// or background is drawn. Border 5 and background 8 on the left give 8.
TRVRect4 Padding(const TParaInfo& p) {
  TRVRect4 pad;
  if (BorderVisible(p)) pad = p.Border.BorderOffsets;
  if (p.Background.Color != clNone) {
    const TRVRect4& bg = p.Background.BorderOffsets;
    pad.Left = std::max(pad.Left, bg.Left);
    pad.Top = std::max(pad.Top, bg.Top);
    pad.Right = std::max(pad.Right, bg.Right);
    pad.Bottom = std::max(pad.Bottom, bg.Bottom);
  }
  return pad;
}

// Indents measure to the text, while CSS puts the padding between margin and text. Taking the
// padding off keeps the text in place: an indent of 20 with padding 5 gives margin 15. A margin
// may go negative, as with indent 0 and padding 5, and the frame then reaches outside the text
// column.
TRVRect4 Margins(const TParaInfo& p) {
  const TRVRect4 pad = Padding(p);
  return {p.LeftIndent - pad.Left, p.SpaceBefore - pad.Top, p.RightIndent - pad.Right, p.SpaceAfter - pad.Bottom};
}

// Turns a percentage into a plain factor: 150 gives "1.50" and 105 gives "1.05". Without the added
// zero 105 would read as 1.5. The callers pass values above 0.
QByteArray LineHeight(int spacing) {
  QByteArray frac = Num(spacing % 100);
  if (frac.size() < 2) frac.prepend('0');
  return Num(spacing / 100) + '.' + frac;
}

}  // namespace

// What is left out must reach the text from the surrounding rule. The base therefore has to be the
// style whose declarations really apply around this one, as text style 0 does in WriteStyleSheet.
void WriteTextStyleCSS(const TFontInfo& s, QByteArray& out, const TFontInfo* base, bool multiline, bool utf8,
                       int defCodePage) {
  (void)defCodePage;
  if (!base || CssFontSize(s) != CssFontSize(*base))
    Declare(out, "font-size: " + Num(CssFontSize(s)) + "pt;", multiline);
  if ((!base && s.BiDiMode != rvbdUnspecified) || (base && s.BiDiMode != base->BiDiMode))
    Declare(out, QByteArray("direction: ") + BiDiWord(s.BiDiMode) + ';', multiline);
  if (!base || s.FontName.compare(base->FontName, Qt::CaseInsensitive) != 0)
    Declare(out, "font-family: " + FontFamily(s.FontName, utf8) + ';', multiline);
  if (!base || (s.Style & fsItalic) != (base->Style & fsItalic))
    Declare(out, QByteArray("font-style: ") + ((s.Style & fsItalic) ? "italic" : "normal") + ';', multiline);
  if (!base || (s.Style & fsBold) != (base->Style & fsBold))
    Declare(out, QByteArray("font-weight: ") + ((s.Style & fsBold) ? "bold" : "normal") + ';', multiline);
  if (!base || s.Color != base->Color) Declare(out, "color: " + ColorToHtmlRgb(s.Color, false) + ';', multiline);
  if ((!base && s.CharSpacing != 0) || (base && s.CharSpacing != base->CharSpacing))
    Declare(out, "letter-spacing: " + Num(s.CharSpacing) + "px;", multiline);
  const bool caps = s.StyleEx & rvfsAllCaps;
  const bool baseCaps = base && (base->StyleEx & rvfsAllCaps);
  if (caps && !baseCaps) Declare(out, "text-transform: uppercase;", multiline);
  else if (!caps && baseCaps) Declare(out, "text-transform: none;", multiline);
  // With no base, a sheet rule leaves out a missing background, while an inline style states it
  // even for clNone. With a base only a difference counts.
  if (base ? s.BackColor != base->BackColor : (!multiline || s.BackColor != clNone))
    Declare(out, "background-color: " + ColorToCssBackground(s.BackColor) + ';', multiline);
  const QByteArray va = VerticalAlign(s);
  if (!va.isEmpty() && (!base || va != VerticalAlign(*base))) Declare(out, "vertical-align: " + va + ';', multiline);
  const QByteArray deco = TextDecoration(s, false);
  // Browsers underline links by themselves, so a link without an underline has to say "none" even
  // when its base says the same.
  if (!base || deco != TextDecoration(*base, false) || (s.Jump && deco == "none"))
    Declare(out, "text-decoration: " + deco + ';', multiline);
  const QByteArray border = UnderlineBorder(s, false);
  if (!border.isEmpty() && (!base || border != UnderlineBorder(*base, false))) Declare(out, border + ';', multiline);
}

// For a list paragraph the first-line indent and the left margin are left out, because the list
// markup sets them (WriteListOpenTag). Setting them here too would indent the text twice.
// omitLeftAlign has an effect only without a base.
void WriteParaStyleCSS(const TParaInfo& p, QByteArray& out, const TParaInfo* base, bool multiline,
                       bool omitLeftAlign, bool forListParagraph) {
  // Indexed directly by the alignment value, so the words follow the order of the enumeration. A
  // new alignment needs its word here.
  static const char* const kAlign[] = {"left", "right", "center", "justify"};
  if ((!base && !(omitLeftAlign && p.Alignment == rvaLeft)) || (base && p.Alignment != base->Alignment))
    Declare(out, QByteArray("text-align: ") + kAlign[p.Alignment] + ';', multiline);
  if ((!base && p.BiDiMode != rvbdUnspecified) || (base && p.BiDiMode != base->BiDiMode))
    Declare(out, QByteArray("direction: ") + BiDiWord(p.BiDiMode) + ';', multiline);
  if (!forListParagraph && (!base || p.FirstIndent != base->FirstIndent))
    Declare(out, "text-indent: " + Num(p.FirstIndent) + "px;", multiline);
  // A percentage of 0 or less is no line spacing a page can mean: it reads as
  // single spacing rather than lines drawn on top of each other.
  const auto percent = [](const TParaInfo& q) { return q.LineSpacing > 0 ? q.LineSpacing : 100; };
  // Without a base, 100 percent is left unsaid. Against a base that also counts in percent a
  // difference is written, even a return to single spacing: base 150 and style 100 give "1.00". A
  // style with another spacing type takes back a base percentage other than 100 with "normal".
  if (p.LineSpacingType == rvlsPercent &&
      ((!base && percent(p) != 100) ||
       (base && base->LineSpacingType == rvlsPercent && percent(p) != percent(*base))))
    Declare(out, "line-height: " + LineHeight(percent(p)) + ';', multiline);
  else if (base && base->LineSpacingType == rvlsPercent && percent(*base) != 100 &&
           p.LineSpacingType != rvlsPercent)
    Declare(out, "line-height: normal;", multiline);
  // Without a base this is 0, so the lines that take an option back cannot run. An option that is
  // set is written even when the base has it too.
  const quint16 baseOptions = base ? base->Options : 0;
  if (p.Options & rvpaoNoWrap) Declare(out, "white-space: nowrap;", multiline);
  else if (baseOptions & rvpaoNoWrap) Declare(out, "white-space: normal;", multiline);
  if (p.Options & rvpaoKeepLinesTogether) Declare(out, "page-break-inside: avoid;", multiline);
  else if (baseOptions & rvpaoKeepLinesTogether) Declare(out, "page-break-inside: auto;", multiline);
  if (p.Options & rvpaoKeepWithNext) Declare(out, "page-break-after: avoid;", multiline);
  else if (baseOptions & rvpaoKeepWithNext) Declare(out, "page-break-after: auto;", multiline);
  if (BorderVisible(p)) {
    Declare(out, "border-color: " + ColorToHtmlRgb(p.Border.Color, false) + ';', multiline);
    // CSS has no triple or thick-and-thin border, so every style but the single one is drawn as
    // "double" in the total width from BorderWidth.
    Declare(out, QByteArray("border-style: ") + (p.Border.Style == rvbSingle ? "solid" : "double") + ';', multiline);
    Declare(out, "border-width: " + Num(BorderWidth(p.Border)) + "px;", multiline);
    const quint8 vis = p.Border.VisibleBorders;
    // The three declarations above draw all four sides, and these take the hidden ones away again.
    // They must come later, since the last declaration for a side wins.
    if (!(vis & rvbTop)) Declare(out, "border-top: none;", multiline);
    if (!(vis & rvbRight)) Declare(out, "border-right: none;", multiline);
    if (!(vis & rvbBottom)) Declare(out, "border-bottom: none;", multiline);
    if (!(vis & rvbLeft)) Declare(out, "border-left: none;", multiline);
  } else if (base && BorderVisible(*base)) {
    Declare(out, "border: none;", multiline);
  }
  if ((!base && p.Background.Color != clNone) || (base && p.Background.Color != base->Background.Color))
    Declare(out, "background: " + ColorToCssBackground(p.Background.Color) + ';', multiline);
  // Compared after border and background distances are merged, so a change in either one shows,
  // while a change hidden behind the larger distance writes nothing.
  const TRVRect4 pad = Padding(p);
  if (!base || !(pad == Padding(*base)))
    Declare(out,
            "padding: " + Num(pad.Top) + "px " + Num(pad.Right) + "px " + Num(pad.Bottom) + "px " + Num(pad.Left) +
                "px;",
            multiline);
  // The margin depends on the padding, so it can differ from the base even when the indents are
  // equal.
  const TRVRect4 m = Margins(p);
  // Leaves the whole method, which works only because the margin comes last. A new declaration
  // belongs above this line.
  if (base && m == Margins(*base)) return;
  if (forListParagraph) {
    Declare(out, "margin-top: " + Num(m.Top) + "px;", multiline);
    Declare(out, "margin-right: " + Num(m.Right) + "px;", multiline);
    Declare(out, "margin-bottom: " + Num(m.Bottom) + "px;", multiline);
  } else {
    Declare(out,
            "margin: " + Num(m.Top) + "px " + Num(m.Right) + "px " + Num(m.Bottom) + "px " + Num(m.Left) + "px;",
            multiline);
  }
}

void WriteStyleSheet(const TRVStyle& sheet, QByteArray& out, const TStyleSheetOptions& options) {
  const bool utf8 = options.UTF8;
  // Text style 0 becomes the rule of the page itself only when it is no link and has no
  // background, since a background on body would fill the whole page. Otherwise it gets a class
  // like the other styles, and those are then written in full, without a base.
  const bool text0Default = !sheet.TextStyles.isEmpty() && !options.NoDefaultStyle && !sheet.TextStyles[0].Jump &&
                            sheet.TextStyles[0].BackColor == clNone;
  const bool para0Default = !options.NoDefaultStyle;
  auto comment = [&](bool standard, const QString& name) -> QByteArray {
    if (!standard) return {};
    return " /* " + EncodeName(CommentSafe(name), utf8, sheet.DefCodePage) + " */";
  };
  out += "/* ========== Text Styles ========== */\r\n";
  // A horizontal line without a colour of its own, which WriteBreak writes without one, takes the
  // colour of text style 0 from this rule.
  if (!sheet.TextStyles.isEmpty())
    out += "hr { color: " + ColorToHtmlRgb(sheet.TextStyles[0].Color, false) + "}\r\n";
  for (int i = 0; i < sheet.TextStyles.size(); ++i) {
    // Skipping does not renumber: style 1 stays rvts1. Style 0 also remains the base of the
    // others, so their rules still leave out what they share with it.
    if (i == 0 && options.SkipTextStyle0) continue;
    const TFontInfo& s = sheet.TextStyles[i];
    const QByteArray note = comment(s.Standard, s.StyleName);
    // Tables are named beside body because browsers in quirks mode do not pass the page's font on
    // to them.
    if (i == 0 && text0Default) out += "body, table" + note + kCrLf;
    else if (s.Jump) out += "a.rvts" + Num(i) + ", span.rvts" + Num(i) + note + kCrLf;
    else out += "span.rvts" + Num(i) + note + kCrLf;
    const TFontInfo* base = (i > 0 && text0Default) ? &sheet.TextStyles[0] : nullptr;
    out += "{\r\n";
    WriteTextStyleCSS(s, out, base, true, utf8);
    out += "}\r\n";
    if (!s.Jump) continue;
    const TColor hover = ResolvedHoverColor(s, sheet);
    // A link that changes nothing under the pointer gets no hover rule.
    if (hover == clNone && s.HoverBackColor == clNone && s.HoverEffects == 0) continue;
    const bool linkBase = base && base->Jump;
    QByteArray rule = "a.rvts" + Num(i) + ":hover {";
    if (((!base || !linkBase) && hover != clNone) || (linkBase && ResolvedHoverColor(*base, sheet) != hover))
      rule += " color: " + ColorToHtmlRgb(hover, false) + ';';
    if (((!base || !linkBase) && s.HoverBackColor != clNone) || (linkBase && base->HoverBackColor != s.HoverBackColor))
      rule += " background-color: " + ColorToHtmlRgb(s.HoverBackColor, false) + ';';
    const QByteArray deco = TextDecoration(s, true);
    if (((!linkBase && (s.HoverEffects & rvheUnderline)) ||
         (linkBase && (base->HoverEffects & rvheUnderline) != (s.HoverEffects & rvheUnderline))) &&
        !deco.isEmpty())
      rule += " text-decoration: " + deco + ';';
    // A coloured hover line cannot be expressed by the text-decoration above, so it is added as a
    // bottom border. UnderlineBorder returns nothing when the hover effect has no underline.
    if (((s.HoverEffects & rvheUnderline) || (s.Style & fsUnderline)) && s.HoverUnderlineColor != clNone) {
      const QByteArray border = UnderlineBorder(s, true);
      if (!border.isEmpty()) rule += ' ' + border + ';';
    }
    out += rule + " }\r\n";
  }
  out += "/* ========== Para Styles ========== */\r\n";
  for (int i = 0; i < sheet.ParaStyles.size(); ++i) {
    const TParaInfo& p = sheet.ParaStyles[i];
    const QByteArray note = comment(p.Standard, p.StyleName);
    // Paragraph style 0 becomes the default of paragraphs and lists. A class rule outranks this
    // element rule, so a p element of class rvps2 keeps the declarations its own rule does not
    // change.
    if (i == 0 && para0Default) out += "p,ul,ol" + note + kCrLf;
    else out += ".rvps" + Num(i) + note + kCrLf;
    const TParaInfo* base = (i > 0 && para0Default) ? &sheet.ParaStyles[0] : nullptr;
    out += "{\r\n";
    WriteParaStyleCSS(p, out, base, true, false, false);
    out += "}\r\n";
  }
}

const TRVListLevel* MarkerListLevel(const TRVStyle& style, int listNo, int level) {
  if (listNo < 0 || listNo >= style.ListStyles.size()) return nullptr;
  const auto& levels = style.ListStyles[listNo].Levels;
  if (levels.isEmpty()) return nullptr;
  // Negative levels take the first entry. With three levels, level 7 gives index 2 and level -1
  // gives index 0. The pointer leads into the style's own list, so it is good only while the list
  // styles stay unchanged.
  return &levels[std::clamp(level, 0, int(levels.size()) - 1)];
}

bool IsNumberedListLevel(const TRVListLevel& level) {
  // A range test, so it depends on the order of the enumeration: a new numbered type must lie
  // between these two values. Counters drawn from an image list count as numbered.
  return level.ListType >= rvlstDecimal && level.ListType <= rvlstImageListCounter;
}

bool ListLevelNeedsTextNumbers(const TRVListLevel& level, int levelIndex) {
  if (!IsNumberedListLevel(level) || level.ListType == rvlstImageListCounter) return false;
  const QString format = level.FormatStringW.isEmpty() ? level.FormatString : level.FormatStringW;
  // Only the "%1" is replaced, and the first percent sign stays: level 0 compares with "%0:s." and
  // level 1 with "%1:s.". A format such as "%0:s.%1:s." at level 1 differs and so needs its
  // numbers written as text.
  return format != QStringLiteral("%%1:s.").arg(levelIndex);
}

namespace {

// The list needs at least one level, or the bounds of the clamp cross. WriteListLevelTags checks
// this; a direct caller of the tag writers has to do so itself.
const TRVListLevel& LevelOf(const TRVListInfo& list, int level) {
  return list.Levels[std::clamp(level, 0, int(list.Levels.size()) - 1)];
}

}  // namespace

void WriteListOpenTag(const TRVListInfo& list, int level, QByteArray& out, bool useCss) {
  const TRVListLevel& lv = LevelOf(list, level);
  QByteArray style;
  if (useCss) {
    // Nested lists add up their margins, so each level writes only its distance from the level
    // above: left indents of 24 and 48 give margins of 24 and 24.
    const int prevLeft = level > 0 ? LevelOf(list, level - 1).LeftIndent : 0;
    // A marker left of the text hangs outside it. Otherwise the marker stands in the line, moved
    // by its distance from the left indent: marker 30 and left 20 give a text-indent of 10.
    if (lv.MarkerIndent < lv.LeftIndent)
      style = "text-indent: " + Num(lv.FirstIndent) + "px; margin-left: " + Num(lv.LeftIndent - prevLeft) +
              "px; list-style-position: outside;";
    else
      style = "text-indent: " + Num(lv.MarkerIndent - lv.LeftIndent) + "px; margin-left: " +
              Num(lv.LeftIndent - prevLeft) + "px; list-style-position: inside;";
    style = " style=\"" + style + '"';
  }
  if (IsNumberedListLevel(lv)) {
    QByteArray type;
    // Decimal numbers are the browser's default and need no type. A counter drawn from an image
    // list is an ol too, also without one.
    switch (lv.ListType) {
      case rvlstLowerAlpha: type = " type=\"a\""; break;
      case rvlstUpperAlpha: type = " type=\"A\""; break;
      case rvlstLowerRoman: type = " type=\"i\""; break;
      case rvlstUpperRoman: type = " type=\"I\""; break;
      default: break;
    }
    out += "<ol" + type + style + '>';
  } else {
    out += "<ul" + style + '>';
  }
}

void WriteListCloseTag(const TRVListInfo& list, int level, QByteArray& out) {
  out += IsNumberedListLevel(LevelOf(list, level)) ? "</ol>" : "</ul>";
}

void WriteListLevelTags(const TRVListInfo& list, QByteArray& out, int fromLevel, bool useCss, int toLevel) {
  if (list.Levels.isEmpty()) return;
  // At most one of the two loops runs. Closing goes from the inside out, so from level 2 to 0 it
  // closes 2 and then 1. From -1 to 1 the other loop opens 0 and then 1.
  for (int i = fromLevel; i > toLevel; --i) WriteListCloseTag(list, i, out);
  for (int i = fromLevel + 1; i <= toLevel; ++i) WriteListOpenTag(list, i, out, useCss);
  if (fromLevel != toLevel) out += kCrLf;
}

void WriteListTransition(const TRVMarkerItemInfo& marker, QByteArray& out, const TRVMarkerItemInfo* previous,
                         bool useCss, const TRVStyle& style) {
  // The marker's list must exist and have levels, since it is indexed without a check. A result
  // from MarkerListLevel that is not null tells the caller so.
  const int level = std::clamp(marker.Level, 0, int(style.ListStyles[marker.ListNo].Levels.size()) - 1);
  // Within one list only the difference in levels is closed or opened, so its numbering runs on. A
  // marker of another list first closes the earlier list completely, whatever the two levels are.
  if (previous && previous->ListNo == marker.ListNo) {
    WriteListLevelTags(style.ListStyles[marker.ListNo], out,
                       std::clamp(previous->Level, 0, int(style.ListStyles[previous->ListNo].Levels.size()) - 1),
                       useCss, level);
    return;
  }
  if (previous) {
    const TRVListInfo& prevList = style.ListStyles[previous->ListNo];
    WriteListLevelTags(prevList, out, std::clamp(previous->Level, 0, int(prevList.Levels.size()) - 1), useCss, -1);
  }
  WriteListLevelTags(style.ListStyles[marker.ListNo], out, -1, useCss, level);
}

QByteArray GetListLevelTextCSS(const TRVListLevel& level) {
  const QByteArray side = BO_HTML_RTL ? "right" : "left";
  // Padding makes the room and a negative indent pulls the marker back into it. Marker 10 and left
  // 30 give margin 10, padding 20 and text-indent -20: the marker stands at 10 and the following
  // lines at 30.
  if (level.MarkerIndent < level.LeftIndent)
    return "text-indent: " + Num(level.MarkerIndent - level.LeftIndent) + "px; padding-" + side + ": " +
           Num(level.LeftIndent - level.MarkerIndent) + "px; margin-" + side + ": " + Num(level.MarkerIndent) +
           "px;";
  return "text-indent: " + Num(level.MarkerIndent - level.LeftIndent) + "px; margin-" + side + ": " +
         Num(level.LeftIndent) + "px;";
}

}  // namespace zeruzi
