// richviewxml_styles.cpp
//
// The style sheet of the rich-text XML form: text styles ("font"), paragraph
// styles ("para" with "tab" children) and list styles ("list" with one
// "marker" per level), each written with the attributes that differ from the
// defaults, and read back replacing, merging into or mapping onto the sheet.
// Also the value forms every file of the form shares.
#include "platform/richview/xml/rvxml_internal.h"

#include <QBuffer>
#include <QImage>

namespace zeruzi::rv::xmlform {

// ------------------------------------------------------------------ value forms

bool ParseInt(const QString& text, int& value) {
  // Surrounding blanks are dropped first, so " 12 " reads as 12. A leading $ switches to base 16,
  // and $ with nothing after it fails like any other text that isn't a number.
  const QString t = text.trimmed();
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith(QLatin1Char('$'))) v = t.mid(1).toLongLong(&ok, 16);
  else v = t.toLongLong(&ok, 10);
  // The range spans both signed and unsigned 32-bit numbers, which is why the parse goes through
  // 64 bits. On failure value is left as it was, and TReadContext::Int relies on that to keep
  // defaults.
  if (!ok || v < -2147483648LL || v > 4294967295LL) return false;
  // Numbers above 2147483647 wrap to the negative int with the same 32 bits: 4294967295 becomes
  // -1, and $FF000000 becomes -16777216. Negative input keeps its value, since -5 goes to
  // 4294967291 and back to -5.
  value = int(qint32(quint32(v)));
  return true;
}

// Two upper-case digits per byte with no separators, the form ParseHexData expects. A byte of 10
// comes out as 0A, so the text is twice as long as the data.
QString HexData(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Takes digits in either case but no blanks or line breaks, so text that has been wrapped fails as
// a whole. Empty text succeeds and yields an empty array; a caller that needs data has to test for
// that itself.
bool ParseHexData(const QString& text, QByteArray& bytes) {
  if (text.size() % 2 != 0) return false;
  auto nibble = [](char16_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
  };
  // Decoding goes into a local array, so a bad digit halfway through leaves the caller's bytes
  // untouched.
  QByteArray out(text.size() / 2, '\0');
  for (qsizetype i = 0; i < text.size(); i += 2) {
    const int hi = nibble(text[i].unicode()), lo = nibble(text[i + 1].unicode());
    if (hi < 0 || lo < 0) return false;
    // The first digit is the high half: "4F" gives 4 * 16 + 15 = 79.
    out[i / 2] = char(hi * 16 + lo);
  }
  bytes = out;
  return true;
}

namespace {

// Serves both directions, CharsetName and CharsetFromName, so a name added here can be written and
// read at once. Names are part of the stored form; renaming one makes the reader skip it in
// existing documents.
const struct {
  const char* Name;
  int Value;
} kCharsets[] = {
    {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},   {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},    {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},    {"TURKISH_CHARSET", 162}, {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},     {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

}  // namespace

// A number not in the table, such as 5, gives an empty string. WriteFont and WriteList test for
// that and leave the attribute out rather than write an empty one.
QString CharsetName(int charset) {
  for (const auto& c : kCharsets)
    if (c.Value == charset) return QString::fromLatin1(c.Name);
  return {};
}

// Matches names regardless of case and does not accept numbers: "204" returns false and charset
// keeps the value it came with.
bool CharsetFromName(const QString& name, int& charset) {
  for (const auto& c : kCharsets)
    if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
      charset = c.Value;
      return true;
    }
  return false;
}

// Lenient by design of its two steps: a missing attribute and an unreadable number both leave
// value alone, and neither reports an error. Callers pass a field that already holds its default.
void TReadContext::Int(const TXMLTag& tag, const char* name, int& value) {
  bool found = false;
  const QString v = tag.AttrValue(QString::fromLatin1(name), &found);
  if (found) ParseInt(v, value);
}

// Exactly "1" and "0" count. Any other text, "true" or " 1" included, leaves the preset value in
// place without an error.
void TReadContext::Flag(const TXMLTag& tag, const char* name, bool& value) {
  bool found = false;
  const QString v = tag.AttrValue(QString::fromLatin1(name), &found);
  if (!found) return;
  if (v == QLatin1String("1")) value = true;
  else if (v == QLatin1String("0")) value = false;
}

// Stricter than Int and Flag: a colour that is present but can't be resolved is reported through
// Fail, and ReadStyleSheet then gives up the whole sheet. A missing attribute is still no error.
void TReadContext::Color(const TXMLTag& tag, const char* name, TColor& value) {
  bool found = false;
  const QString v = tag.AttrValue(QString::fromLatin1(name), &found);
  if (!found) return;
  TColor c = 0;
  if (NameToColor(v, c)) value = c;
  else Fail(QStringLiteral("'%1' is not a valid colour value").arg(v));
}

void PutInt(TXMLTag& tag, const char* name, int value) {
  tag.Attr.AddAttr(QString::fromLatin1(name), QString::number(value));
}

void PutColor(TXMLTag& tag, const char* name, TColor value) {
  tag.Attr.AddAttr(QString::fromLatin1(name), ColorToName(value));
}

namespace {

// In these word tables the position is the value: the writers index them with the enum and the
// readers cast the position found back to it. "rtl" at position 2 therefore stands for the
// TRVBiDiMode value 2. Reordering words, or inserting one before the end, changes the meaning of
// stored documents.
const char* const kBiDi[] = {"none", "ltr", "rtl"};
const char* const kAlign[] = {"left", "right", "center", "justify"};
const char* const kBorderStyles[] = {"none", "single", "double", "triple", "thickinside", "thickoutside"};
const char* const kListTypes[] = {"bullet",     "picture",    "imglist",    "decimal",        "loweralpha",
                                  "upperalpha", "lowerroman", "upperroman", "imglistcounter", "unibullet"};
const char* const kMarkerAlign[] = {"left", "right", "center"};

// Looks an attribute up in one of the word tables, ignoring case, and returns the position in
// value. For a missing attribute or an unknown word it returns false with value unchanged, so
// callers can share one scratch variable and assign just on true. N comes from the array itself
// and stays in step when a word is added.
template <size_t N>
bool Keyword(const TXMLTag& tag, const char* name, const char* const (&words)[N], int& value) {
  bool found = false;
  const QString v = tag.AttrValue(QString::fromLatin1(name), &found);
  if (!found) return false;
  for (size_t i = 0; i < N; ++i)
    if (v.compare(QLatin1String(words[i]), Qt::CaseInsensitive) == 0) {
      value = int(i);
      return true;
    }
  return false;
}

// Pairs an attribute name with its protection bit. WriteFont and ReadFont both loop over the
// table, so a new bit needs one entry here and no change in either of them.
struct TProtectName {
  const char* Name;
  TRVProtectOptions Bit;
};
const TProtectName kProtect[] = {
    {"stylechangeprotect", rvprStyleProtect},   {"texteditingprotect", rvprModifyProtect},
    {"textdeleteprotect", rvprDeleteProtect},   {"textconcateprotect", rvprConcateProtect},
    {"styleautoswitchprotect", rvprDoNotAutoSwitch}, {"parastartprotect", rvprParaStartProtect},
    {"sticking", rvprSticking},                 {"sticktotop", rvprStickToTop},
    {"sticktobottom", rvprStickToBottom},
};

// Most attributes are compared with a default-constructed TFontInfo and left out when equal;
// ReadFont starts from the same default and so restores them. Changing a default in TFontInfo
// therefore changes how existing documents read. With names false, the style name is left out.
void WriteFont(const TFontInfo& f, TXMLTag& t, bool names) {
  const TFontInfo d;
  if (f.BackColor != d.BackColor) PutColor(t, "backcolor", f.BackColor);
  if (f.CharScale != d.CharScale) PutInt(t, "charscale", f.CharScale);
  if (f.CharSpacing != d.CharSpacing) PutInt(t, "charspacing", f.CharSpacing);
  // A charset without a name in the table is omitted, and reads back as the default charset.
  if (f.Charset != d.Charset && !CharsetName(f.Charset).isEmpty()) PutText(t, "charset", CharsetName(f.Charset));
  if (f.Color != d.Color) PutColor(t, "color", f.Color);
  if (f.FontName != d.FontName) PutText(t, "fontname", f.FontName);
  // Hover colours go out just for jump styles. On a style with Jump off they are not stored, even
  // when they differ from the defaults.
  if (f.Jump) {
    PutFlag(t, "jump", true);
    if (f.HoverBackColor != d.HoverBackColor) PutColor(t, "hoverbackcolor", f.HoverBackColor);
    if (f.HoverColor != d.HoverColor) PutColor(t, "hovercolor", f.HoverColor);
  }
  if (f.NextStyleNo != d.NextStyleNo) PutInt(t, "nextstyleno", f.NextStyleNo);
  for (const TProtectName& p : kProtect)
    if (f.Protection & p.Bit) PutFlag(t, p.Name, true);
  if (f.Size != d.Size) PutInt(t, "size", f.Size);
  if (!f.Standard) PutFlag(t, "standard", false);
  if (f.Style & fsBold) PutFlag(t, "bold", true);
  if (f.Style & fsItalic) PutFlag(t, "italic", true);
  if (f.Style & fsUnderline) PutFlag(t, "underline", true);
  if (f.Style & fsStrikeOut) PutFlag(t, "strikeout", true);
  if (f.StyleEx & rvfsOverline) PutFlag(t, "overline", true);
  if (f.StyleEx & rvfsAllCaps) PutFlag(t, "allcaps", true);
  if (names && f.StyleName != d.StyleName) PutText(t, "name", f.StyleName);
  // Every style is written as Unicode: the model keeps all text as Unicode.
  PutFlag(t, "unicode", true);
  if (f.VShift != d.VShift) PutInt(t, "vshift", f.VShift);
  if (f.BiDiMode != rvbdUnspecified) PutText(t, "bidimode", QString::fromLatin1(kBiDi[f.BiDiMode]));
  if (f.Options & rvteoRTFCode) PutFlag(t, "rtfcode", true);
  if (f.Options & rvteoHTMLCode) PutFlag(t, "htmlcode", true);
}

// Starts from the default style and overwrites what the tag supplies. Apart from colours, which
// can fail the read, a value that can't be understood leaves its default standing.
TFontInfo ReadFont(const TXMLTag& t, TReadContext& ctx) {
  TFontInfo f;
  ctx.Color(t, "backcolor", f.BackColor);
  ctx.Int(t, "charscale", f.CharScale);
  ctx.Int(t, "charspacing", f.CharSpacing);
  bool found = false;
  const QString cs = t.AttrValue(QStringLiteral("charset"), &found);
  if (found) CharsetFromName(cs, f.Charset);
  ctx.Color(t, "color", f.Color);
  const QString font = t.AttrValue(QStringLiteral("fontname"), &found);
  if (found) f.FontName = font;
  ctx.Flag(t, "jump", f.Jump);
  ctx.Color(t, "hoverbackcolor", f.HoverBackColor);
  ctx.Color(t, "hovercolor", f.HoverColor);
  ctx.Int(t, "nextstyleno", f.NextStyleNo);
  for (const TProtectName& p : kProtect) ctx.Bit(t, p.Name, f.Protection, p.Bit);
  ctx.Int(t, "size", f.Size);
  // Holds the size within 1 to 1638 whatever the document says: 0 and negative numbers become 1,
  // and 5000 becomes 1638.
  f.Size = std::clamp(f.Size, 1, 1638);
  ctx.Flag(t, "standard", f.Standard);
  ctx.Bit<quint8>(t, "bold", f.Style, fsBold);
  ctx.Bit<quint8>(t, "italic", f.Style, fsItalic);
  ctx.Bit<quint8>(t, "underline", f.Style, fsUnderline);
  ctx.Bit<quint8>(t, "strikeout", f.Style, fsStrikeOut);
  ctx.Bit<quint8>(t, "overline", f.StyleEx, rvfsOverline);
  ctx.Bit<quint8>(t, "allcaps", f.StyleEx, rvfsAllCaps);
  const QString name = t.AttrValue(QStringLiteral("name"), &found);
  if (found) f.StyleName = name;
  // The "unicode" attribute is not consulted, so a style marked otherwise in the document still
  // ends up as Unicode.
  f.Unicode = true;  // every style read is Unicode
  ctx.Int(t, "vshift", f.VShift);
  int bidi = 0;
  if (Keyword(t, "bidimode", kBiDi, bidi)) f.BiDiMode = TRVBiDiMode(bidi);
  ctx.Bit<quint8>(t, "rtfcode", f.Options, rvteoRTFCode);
  ctx.Bit<quint8>(t, "htmlcode", f.Options, rvteoHTMLCode);
  return f;
}

// Many defaults are spelled out here as literals (100 for line spacing, 1 for border widths, -1
// for the next paragraph style) instead of being taken from d. They have to agree with what
// TParaInfo starts with, because ReadPara fills in omitted attributes from there.
void WritePara(const TParaInfo& p, TXMLTag& t, bool names) {
  const TParaInfo d;
  if (p.Alignment != rvaLeft) PutText(t, "align", QString::fromLatin1(kAlign[p.Alignment]));
  if (p.BiDiMode != rvbdUnspecified) PutText(t, "bidimode", QString::fromLatin1(kBiDi[p.BiDiMode]));
  const TRVRect4& bo = p.Background.BorderOffsets;
  if (bo.Left) PutInt(t, "backleftoffset", bo.Left);
  if (bo.Right) PutInt(t, "backrightoffset", bo.Right);
  if (bo.Top) PutInt(t, "backtopoffset", bo.Top);
  if (bo.Bottom) PutInt(t, "backbottomoffset", bo.Bottom);
  if (p.Background.Color != clNone) PutColor(t, "backcolor", p.Background.Color);
  const TRVRect4& o = p.Border.BorderOffsets;
  if (o.Left) PutInt(t, "borderleftoffset", o.Left);
  if (o.Right) PutInt(t, "borderrightoffset", o.Right);
  if (o.Top) PutInt(t, "bordertopoffset", o.Top);
  if (o.Bottom) PutInt(t, "borderbottomoffset", o.Bottom);
  if (p.Border.Color != d.Border.Color) PutColor(t, "bordercolor", p.Border.Color);
  if (p.Border.InternalWidth != 1) PutInt(t, "borderintwidth", p.Border.InternalWidth);
  if (p.Border.Style != rvbNone) PutText(t, "borderstyle", QString::fromLatin1(kBorderStyles[p.Border.Style]));
  // Borders count as visible unless stated, so the attribute appears for a hidden side, with the
  // value false. A paragraph with all four sides visible writes none of these.
  if (!(p.Border.VisibleBorders & rvbLeft)) PutFlag(t, "borderleftvisible", false);
  if (!(p.Border.VisibleBorders & rvbRight)) PutFlag(t, "borderrightvisible", false);
  if (!(p.Border.VisibleBorders & rvbTop)) PutFlag(t, "bordertopvisible", false);
  if (!(p.Border.VisibleBorders & rvbBottom)) PutFlag(t, "borderbottomvisible", false);
  if (p.Border.Width != 1) PutInt(t, "borderwidth", p.Border.Width);
  if (p.FirstIndent) PutInt(t, "firstindent", p.FirstIndent);
  if (p.LineSpacing != 100) PutInt(t, "linespacing", p.LineSpacing);
  if (p.LineSpacingType == rvlsSpaceBetween) PutText(t, "linespacingtype", QStringLiteral("spacebetween"));
  if (p.LeftIndent) PutInt(t, "leftindent", p.LeftIndent);
  if (p.NextParaNo != -1) PutInt(t, "nextparano", p.NextParaNo);
  // The attribute has the opposite sense to the option: rvpaoNoWrap set is written as wrap off.
  if (p.Options & rvpaoNoWrap) PutFlag(t, "wrap", false);
  if (p.Options & rvpaoReadOnly) PutFlag(t, "readonly", true);
  if (p.Options & rvpaoStyleProtect) PutFlag(t, "styleprotect", true);
  if (p.Options & rvpaoDoNotWantReturns) PutFlag(t, "ignoreenter", true);
  if (p.Options & rvpaoKeepLinesTogether) PutFlag(t, "keeplinestogether", true);
  if (p.Options & rvpaoKeepWithNext) PutFlag(t, "keepwithnext", true);
  if (p.RightIndent) PutInt(t, "rightindent", p.RightIndent);
  if (p.SpaceAfter) PutInt(t, "spaceafter", p.SpaceAfter);
  if (p.SpaceBefore) PutInt(t, "spacebefore", p.SpaceBefore);
  if (!p.Standard) PutFlag(t, "standard", false);
  if (names && p.StyleName != d.StyleName) PutText(t, "name", p.StyleName);
  // Tab stops become child tags in list order. The position is written even when it is 0, since
  // ReadPara treats a tab without a valid one as an error; left alignment and an empty leader are
  // implied by absence.
  for (const TRVTabInfo& tab : p.Tabs) {
    TXMLTag* x = t.Items.AddTag(QStringLiteral("tab"), &t, t.Tree);
    PutInt(*x, "position", tab.Position);
    if (tab.Align == rvtaRight) PutText(*x, "align", QStringLiteral("right"));
    if (tab.Align == rvtaCenter) PutText(*x, "align", QStringLiteral("center"));
    if (!tab.Leader.isEmpty()) PutText(*x, "leader", tab.Leader);
  }
}

TParaInfo ReadPara(const TXMLTag& t, TReadContext& ctx) {
  TParaInfo p;
  // Scratch for the keyword lookups below. It can be reused without resetting because each use is
  // guarded by the result of Keyword.
  int k = 0;
  if (Keyword(t, "align", kAlign, k)) p.Alignment = TRVAlignment(k);
  if (Keyword(t, "bidimode", kBiDi, k)) p.BiDiMode = TRVBiDiMode(k);
  ctx.Int(t, "backleftoffset", p.Background.BorderOffsets.Left);
  ctx.Int(t, "backrightoffset", p.Background.BorderOffsets.Right);
  ctx.Int(t, "backtopoffset", p.Background.BorderOffsets.Top);
  ctx.Int(t, "backbottomoffset", p.Background.BorderOffsets.Bottom);
  ctx.Color(t, "backcolor", p.Background.Color);
  ctx.Int(t, "borderleftoffset", p.Border.BorderOffsets.Left);
  ctx.Int(t, "borderrightoffset", p.Border.BorderOffsets.Right);
  ctx.Int(t, "bordertopoffset", p.Border.BorderOffsets.Top);
  ctx.Int(t, "borderbottomoffset", p.Border.BorderOffsets.Bottom);
  ctx.Color(t, "bordercolor", p.Border.Color);
  ctx.Int(t, "borderintwidth", p.Border.InternalWidth);
  if (Keyword(t, "borderstyle", kBorderStyles, k)) p.Border.Style = TRVBorderStyle(k);
  ctx.Bit<quint8>(t, "borderleftvisible", p.Border.VisibleBorders, rvbLeft);
  ctx.Bit<quint8>(t, "borderrightvisible", p.Border.VisibleBorders, rvbRight);
  ctx.Bit<quint8>(t, "bordertopvisible", p.Border.VisibleBorders, rvbTop);
  ctx.Bit<quint8>(t, "borderbottomvisible", p.Border.VisibleBorders, rvbBottom);
  ctx.Int(t, "borderwidth", p.Border.Width);
  ctx.Int(t, "firstindent", p.FirstIndent);
  ctx.Int(t, "linespacing", p.LineSpacing);
  bool found = false;
  // Two spellings are recognised: "spacebetween" in any case, and "%" for percent. WritePara emits
  // just the first and lets percent follow from absence.
  const QString lst = t.AttrValue(QStringLiteral("linespacingtype"), &found);
  if (found && lst.compare(QLatin1String("spacebetween"), Qt::CaseInsensitive) == 0) p.LineSpacingType = rvlsSpaceBetween;
  else if (found && lst == QLatin1String("%")) p.LineSpacingType = rvlsPercent;
  ctx.Int(t, "leftindent", p.LeftIndent);
  ctx.Int(t, "nextparano", p.NextParaNo);
  // The final argument marks the reversed sense: wrap off has to set rvpaoNoWrap, matching what
  // WritePara stores.
  ctx.Bit<quint16>(t, "wrap", p.Options, rvpaoNoWrap, true);
  ctx.Bit<quint16>(t, "readonly", p.Options, rvpaoReadOnly);
  ctx.Bit<quint16>(t, "styleprotect", p.Options, rvpaoStyleProtect);
  ctx.Bit<quint16>(t, "ignoreenter", p.Options, rvpaoDoNotWantReturns);
  ctx.Bit<quint16>(t, "keeplinestogether", p.Options, rvpaoKeepLinesTogether);
  ctx.Bit<quint16>(t, "keepwithnext", p.Options, rvpaoKeepWithNext);
  ctx.Int(t, "rightindent", p.RightIndent);
  ctx.Int(t, "spaceafter", p.SpaceAfter);
  ctx.Int(t, "spacebefore", p.SpaceBefore);
  ctx.Flag(t, "standard", p.Standard);
  const QString name = t.AttrValue(QStringLiteral("name"), &found);
  if (found) p.StyleName = name;
  // Other child tags are passed over, and reading stops at 256 tab stops; further ones are dropped
  // without an error.
  for (int i = 0; i < t.Items.Count() && p.Tabs.size() < 256; ++i) {
    const TXMLTag& x = *t.Items.GetTag(i);
    if (x.Name.compare(QLatin1String("tab"), Qt::CaseInsensitive) != 0) continue;
    TRVTabInfo tab;
    // Unlike the plain integer attributes, a bad position is reported, as a tab stop has no
    // sensible fallback place. The paragraph returned after the break is incomplete, but
    // ReadStyleSheet checks for failure before it uses any of the styles.
    if (!ParseInt(x.AttrValue(QStringLiteral("position")), tab.Position)) {
      ctx.Fail(QStringLiteral("a tab stop without a valid position"));
      break;
    }
    const QString align = x.AttrValue(QStringLiteral("align"));
    if (align.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0) tab.Align = rvtaRight;
    else if (align.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0) tab.Align = rvtaCenter;
    tab.Leader = x.AttrValue(QStringLiteral("leader"));
    p.Tabs.push_back(tab);
  }
  return p;
}

// Encodes through an in-memory device. A null image can't be saved and gives an empty array; its
// "img" tag then has no text, and ReadList skips it.
QByteArray BmpBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

// Writes one "marker" child per level, in order, so the position of the tag is the level number.
// Common attributes come first, then the switch adds the picture, the images or the font,
// whichever the list type calls for. As in WritePara, literals such as 10 for the first indent
// have to match the defaults that ReadList starts from.
void WriteList(const TRVListInfo& l, TXMLTag& t, bool names) {
  if (!l.Standard) PutFlag(t, "standard", false);
  if (names && l.StyleName != QLatin1String("List Style")) PutText(t, "name", l.StyleName);
  for (const TRVListLevel& v : l.Levels) {
    TXMLTag& m = *t.Items.AddTag(QStringLiteral("marker"), &t, t.Tree);
    // The table ends at index 9, so a higher type is written as "unibullet" instead of reading
    // past the end.
    PutText(m, "type", QString::fromLatin1(kListTypes[std::min<int>(v.ListType, 9)]));
    if (!v.FormatString.isEmpty()) PutText(m, "formatstr", v.FormatString);
    if (!v.FormatStringW.isEmpty()) {
      // Each UTF-16 unit is stored as its two bytes in the machine's own order, hence size times
      // 2. On a little-endian machine "A" (0041) becomes 4100. ReadList reverses this with the
      // same cast.
      QByteArray utf16(reinterpret_cast<const char*>(v.FormatStringW.utf16()), v.FormatStringW.size() * 2);
      PutText(m, "formatstrw", HexData(utf16));
    }
    if (v.LeftIndent) PutInt(m, "leftindent", v.LeftIndent);
    if (v.FirstIndent != 10) PutInt(m, "firstindent", v.FirstIndent);
    if (v.MarkerIndent) PutInt(m, "markerindent", v.MarkerIndent);
    if (v.MarkerAlignment == 1) PutText(m, "markeralign", QStringLiteral("right"));
    if (v.MarkerAlignment == 2) PutText(m, "markeralign", QStringLiteral("center"));
    if (!(v.Options & rvloContinuous)) PutFlag(m, "continuous", false);
    if (!(v.Options & rvloLevelReset)) PutFlag(m, "levelreset", false);
    if (v.Options & rvloLegalStyleNumbering) PutFlag(m, "legalstylenumbering", true);
    switch (v.ListType) {
      case rvlstPicture:
        if (!v.Picture.IsEmpty()) {
          PutText(m, "class", v.Picture.ClassName);
          PutText(m, "img", HexData(v.Picture.Data));
        }
        break;
      case rvlstImageList:
      case rvlstImageListCounter:
        // Images before ImageIndex are left out, so the marker's own image comes first and the
        // index itself need not be stored. With ImageIndex 2 in a list of five, images 2, 3 and 4
        // are written and read back as 0, 1 and 2. A negative index counts as 0.
        if (v.ImageList)
          for (int i = std::max(0, v.ImageIndex); i < v.ImageList->Images.size(); ++i)
            m.Items.AddTag(QStringLiteral("img"), &m, m.Tree)->Text = HexData(BmpBytes(v.ImageList->Images[i]));
        break;
      default: {
        const TRVMarkerFont df;
        if (v.Font.Charset != DEFAULT_CHARSET && !CharsetName(v.Font.Charset).isEmpty())
          PutText(m, "fontcharset", CharsetName(v.Font.Charset));
        if (v.Font.Color != df.Color) PutColor(m, "fontcolor", v.Font.Color);
        if (v.Font.Name != df.Name) PutText(m, "fontname", v.Font.Name);
        if (v.Font.Size != df.Size) PutInt(m, "fontsize", v.Font.Size);
        if (v.Font.Style & fsBold) PutFlag(m, "fontbold", true);
        if (v.Font.Style & fsItalic) PutFlag(m, "fontitalic", true);
        if (v.Font.Style & fsUnderline) PutFlag(m, "fontunderline", true);
        if (v.Font.Style & fsStrikeOut) PutFlag(m, "fontstrikeout", true);
        break;
      }
    }
  }
}

// Builds the levels from the "marker" children, at most 32, the first one being level 0.
// Attributes of every kind are read whatever the list type is, except for the image list, which
// needs one of the two image list types.
TRVListInfo ReadList(const TXMLTag& t, TReadContext& ctx) {
  TRVListInfo l;
  // The id is not part of the stored form, so each list read gets a new one; reading the same
  // document twice gives lists with different ids.
  l.ListId = TRVListInfo::NewListId();
  ctx.Flag(t, "standard", l.Standard);
  bool found = false;
  const QString name = t.AttrValue(QStringLiteral("name"), &found);
  if (found) l.StyleName = name;
  for (int i = 0; i < t.Items.Count() && l.Levels.size() < 32 && !ctx.Failed(); ++i) {
    const TXMLTag& m = *t.Items.GetTag(i);
    if (m.Name.compare(QLatin1String("marker"), Qt::CaseInsensitive) != 0) continue;
    TRVListLevel v;
    int k = 0;
    if (Keyword(m, "type", kListTypes, k)) v.ListType = TRVListType(k);
    const QString fs = m.AttrValue(QStringLiteral("formatstr"), &found);
    if (found) v.FormatString = fs;
    QByteArray utf16;
    // An odd number of bytes can't be whole UTF-16 units and is ignored, leaving the default
    // string. Four digits make one unit.
    if (ParseHexData(m.AttrValue(QStringLiteral("formatstrw")), utf16) && utf16.size() % 2 == 0)
      v.FormatStringW = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    ctx.Int(m, "leftindent", v.LeftIndent);
    ctx.Int(m, "firstindent", v.FirstIndent);
    ctx.Int(m, "markerindent", v.MarkerIndent);
    if (Keyword(m, "markeralign", kMarkerAlign, k)) v.MarkerAlignment = quint8(k);
    ctx.Bit<quint8>(m, "continuous", v.Options, rvloContinuous);
    ctx.Bit<quint8>(m, "levelreset", v.Options, rvloLevelReset);
    ctx.Bit<quint8>(m, "legalstylenumbering", v.Options, rvloLegalStyleNumbering);
    const QString cs = m.AttrValue(QStringLiteral("fontcharset"), &found);
    if (found) CharsetFromName(cs, v.Font.Charset);
    ctx.Color(m, "fontcolor", v.Font.Color);
    const QString fn = m.AttrValue(QStringLiteral("fontname"), &found);
    if (found) v.Font.Name = fn;
    ctx.Int(m, "fontsize", v.Font.Size);
    ctx.Bit<quint8>(m, "fontbold", v.Font.Style, fsBold);
    ctx.Bit<quint8>(m, "fontitalic", v.Font.Style, fsItalic);
    ctx.Bit<quint8>(m, "fontunderline", v.Font.Style, fsUnderline);
    ctx.Bit<quint8>(m, "fontstrikeout", v.Font.Style, fsStrikeOut);
    const QString cls = m.AttrValue(QStringLiteral("class"), &found);
    if (found) {
      TRVGraphic g = RV_CreateGraphics(cls);
      // An empty class name after creation means the graphic class is unknown. That fails the
      // read, and the level in progress is not added.
      if (g.ClassName.isEmpty()) {
        ctx.Fail(QStringLiteral("class not found: ") + cls);
        break;
      }
      QByteArray data;
      // Undecodable picture data is no error: the graphic stays without it, and an empty one does
      // not replace the level's default picture.
      if (ParseHexData(m.AttrValue(QStringLiteral("img")), data)) g.Data = data;
      if (!g.IsEmpty()) v.Picture = g;
    }
    if (v.ListType == rvlstImageList || v.ListType == rvlstImageListCounter) {
      auto images = std::make_shared<TRVImageList>();
      // Children are taken by position without looking at their names. One that doesn't decode to
      // a BMP image is skipped, so the images after it move down by one; at 1000 images the rest
      // are ignored.
      for (int j = 0; j < m.Items.Count() && images->Images.size() < 1000; ++j) {
        QByteArray bmp;
        if (!ParseHexData(m.Items.GetTag(j)->Text, bmp)) continue;
        const QImage image = QImage::fromData(bmp, "BMP");
        if (image.isNull()) continue;
        // The list's dimensions are overwritten for every image, so those of the last one read
        // remain.
        images->Width = image.width();
        images->Height = image.height();
        images->Images.push_back(image);
      }
      // With no usable image the level keeps its default ImageList, not an empty list.
      if (!images->Images.isEmpty()) v.ImageList = images;
    }
    l.Levels.push_back(v);
  }
  return l;
}

// Gives the map for style numbers that stay as they are: Identity(3) is 0, 1, 2, and 0 gives an
// empty map.
QVector<int> Identity(int n) {
  QVector<int> map(n);
  for (int i = 0; i < n; ++i) map[i] = i;
  return map;
}

}  // namespace

// The selection colours are written even at their defaults. Styles go out grouped by kind and in
// sheet order, which matters because they carry no number of their own: ReadStyleSheet numbers
// them by position within their kind.
void WriteStyleSheet(const TRVStyle& style, TXMLTag& node, bool names) {
  PutColor(node, "inactiveselcolor", style.InactiveSelColor);
  PutColor(node, "inactiveseltextcolor", style.InactiveSelTextColor);
  auto child = [&](const char* name) {
    TXMLTag* t = node.Items.AddTag(QString::fromLatin1(name), &node, node.Tree);
    t->NameCodePage = t->TextCodePage = style.DefCodePage;
    return t;
  };
  for (const TFontInfo& f : style.TextStyles) WriteFont(f, *child("font"), names);
  for (const TParaInfo& p : style.ParaStyles) WritePara(p, *child("para"), names);
  for (const TRVListInfo& l : style.ListStyles) WriteList(l, *child("list"), names);
}

// The three maps translate a style number in the document into one in the sheet, for the caller to
// apply to items. They are filled on success in every mode, but left as passed in when reading
// fails, so check ctx before using them.
void ReadStyleSheet(const TXMLTag* node, TRVStyle& style, TStyleLoadingMode mode, QVector<int>& textMap,
                    QVector<int>& paraMap, QVector<int>& listMap, TReadContext& ctx) {
  // With nothing to read, the sheet stays as it is and document numbers are taken as sheet
  // numbers. The maps are as long as the sheet's lists, so a document number beyond them has no
  // entry.
  if (!node || mode == slmIgnore) {
    textMap = Identity(style.TextStyles.size());
    paraMap = Identity(style.ParaStyles.size());
    listMap = Identity(style.ListStyles.size());
    return;
  }
  // Both colours go directly into the target sheet, in merge and map modes as well as in replace.
  ctx.Color(*node, "inactiveselcolor", style.InactiveSelColor);
  ctx.Color(*node, "inactiveseltextcolor", style.InactiveSelTextColor);
  // Styles are gathered in a separate sheet first, so that an error partway leaves the target's
  // style lists whole. It is emptied because any style it started with would shift the numbers of
  // those read: the first "font" tag has to be number 0.
  TRVStyle file;
  file.TextStyles.clear();
  file.ParaStyles.clear();
  file.ListStyles.clear();
  constexpr int kMaxStyles = 30000;
  // The kinds may be mixed in any order, as each has its own list and count. Unknown tags, and
  // styles past the limit for their kind, match no branch and are dropped.
  for (int i = 0; i < node->Items.Count() && !ctx.Failed(); ++i) {
    const TXMLTag& t = *node->Items.GetTag(i);
    if (t.Name.compare(QLatin1String("font"), Qt::CaseInsensitive) == 0 && file.TextStyles.size() < kMaxStyles)
      file.TextStyles.push_back(ReadFont(t, ctx));
    else if (t.Name.compare(QLatin1String("para"), Qt::CaseInsensitive) == 0 && file.ParaStyles.size() < kMaxStyles)
      file.ParaStyles.push_back(ReadPara(t, ctx));
    else if (t.Name.compare(QLatin1String("list"), Qt::CaseInsensitive) == 0 && file.ListStyles.size() < kMaxStyles)
      file.ListStyles.push_back(ReadList(t, ctx));
  }
  // Has to come before the modes below, since the last style gathered may be incomplete.
  if (ctx.Failed()) return;
  if (mode == slmReplace) {
    // A sheet without text or paragraph styles would leave items nothing to
    // refer to: that kind keeps one default style.
    if (file.TextStyles.isEmpty()) file.TextStyles.push_back(TFontInfo());
    if (file.ParaStyles.isEmpty()) file.ParaStyles.push_back(TParaInfo());
    style.TextStyles = file.TextStyles;
    style.ParaStyles = file.ParaStyles;
    style.ListStyles = file.ListStyles;
    textMap = Identity(style.TextStyles.size());
    paraMap = Identity(style.ParaStyles.size());
    listMap = Identity(style.ListStyles.size());
    return;
  }
  // Merge and map differ just in the mode passed on. Here the numbers can change, so MergeStyles
  // receives the maps to fill instead of their being set to identity.
  style.MergeStyles(file, mode == slmMerge ? rvsmMerge : rvsmMap, textMap, paraMap, listMap);
}

}  // namespace zeruzi::rv::xmlform
