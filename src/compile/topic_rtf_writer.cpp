// topic_rtf_writer.cpp
//
// The document side of the topic RTF writer: the save context's tables, the
// header (fonts, colours, style sheet, list and list-override tables), the
// paragraph and character properties, text escaping, the body loop with its
// bookmarks and hyperlinks, and the installation behind SaveRTF. What each
// non-text item writes is in topic_rtf_items.cpp.
//
// The WinHelp post-processing rewrites these files by searching for "\pard",
// "\keepn", "{\listtext" and "\plain"; a line end is therefore only ever written
// between control words, never inside one.
#include "compile/topic_rtf_writer.h"

#include "compile/text_encoding.h"
#include "compile/topic_switches.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvlinear.h"
#include "platform/sys/codepage.h"

#include <QFileInfo>
#include <QSet>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace zeruzi {

using namespace rv;

namespace {

// Two digit sets, because escapes inside text use lower case while the bulk dumps made by Hex use
// upper case.
const char kLowerHex[] = "0123456789abcdef";
const char kUpperHex[] = "0123456789ABCDEF";

// The high four bits pick the first digit and the low four the second, so byte 0xE9 becomes \'e9.
void AppendHexEscape(QByteArray& out, uchar b) {
  const char esc[4] = {'\\', '\'', kLowerHex[b >> 4], kLowerHex[b & 15]};
  out.append(esc, 4);
}

// Only the low eight bits count, so 10 gives \'0a. List levels use this both for the length byte
// of the level text and for the placeholders inside it.
QByteArray Hex2(int value) {
  QByteArray r("\\'");
  r += kLowerHex[(value >> 4) & 15];
  r += kLowerHex[value & 15];
  return r;
}

// Decides which list levels draw their marker with level.Font. CollectTables registers fonts and
// colours by this test and WriteListTables writes the marker font by the same one, so both must
// agree or a font would be looked up that was never registered.
bool IsFontDrawn(TRVListType type) {
  switch (type) {
    case rvlstBullet: case rvlstUnicodeBullet: case rvlstDecimal: case rvlstLowerAlpha: case rvlstUpperAlpha:
    case rvlstLowerRoman: case rvlstUpperRoman: return true;
    default: return false;
  }
}

// Maps a marker type to the \levelnfc number. All bullet and picture markers share 23;
// WriteListTables compares with 23 to leave out the start number.
int LevelNfc(TRVListType type) {
  switch (type) {
    case rvlstDecimal: case rvlstImageListCounter: return 0;
    case rvlstUpperRoman: return 1;
    case rvlstLowerRoman: return 2;
    case rvlstUpperAlpha: return 3;
    case rvlstLowerAlpha: return 4;
    case rvlstBullet: case rvlstPicture: case rvlstImageList: case rvlstUnicodeBullet: return 23;
  }
  // 255 is the RTF value for a level without a number, used for list types the switch does not
  // name.
  return 255;
}

// Indexed by UnderlineType, so the order must follow that enumeration. WriteCharProps clamps the
// index to 12, the last entry.
const char* const kUnderlineWords[] = {"ul", "ulth", "uldb", "uld", "ulthd", "uldash", "ulthdash", "ulldash",
                                       "ulthldash", "uldashd", "ulthdashd", "uldashdd", "ulthdashdd"};

// The position here is the colour number in the file. Entry 0 is the automatic colour, and the low
// byte of a value is red, so 0xFF0000 at position 2 is blue.
const TColor kFixedColors[17] = {clWindowText, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                 0x0000FF,     0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                 0x800080,     0x000080, 0x008080, 0x808080, 0xC0C0C0};

// Asks the owner's handler for extra control words. The returned bytes go into the file unescaped,
// so the handler must supply valid RTF; without a handler the result is empty.
QByteArray RaiseSaveRTFExtra(TRVRTFSaveContext& ctx, TRVRTFSaveArea area, void* obj, int index1, int index2,
                             bool inStyleSheet) {
  QByteArray code;
  if (ctx.Owner.OnSaveRTFExtra) ctx.Owner.OnSaveRTFExtra(&ctx.Owner, area, obj, index1, index2, inStyleSheet, code);
  return code;
}

// A level format string filled with nine arguments: "%k:s" takes argument k,
// "%s" the next one, "%%" is a percent sign. Literal parts are escaped for
// RTF in body and counted as they are in probe.
void FormatLevelText(const QByteArray& format, QByteArray& body, QByteArray& probe) {
  // The text is built twice in step: body is what goes into the file, while probe holds one byte
  // per character so that its size and positions can be measured. "%0:s.%1:s." gives the body
  // \'00.\'01. and a probe of four bytes: 0, '.', 1, '.'.
  int next = 0;
  auto literal = [&](char c) {
    probe += c;
    body += MakeRtfText(QByteArray(1, c), false, false);
  };
  auto argument = [&](int k) {
    // A list has at most nine levels, so only placeholders 0 to 8 exist; an argument beyond them
    // is dropped without a trace in either output.
    if (k < 0 || k > 8) return;
    body += Hex2(k);
    probe += char(k);
    // A numbered argument also moves the counter for a plain "%s": in "%1:s%s" the second one
    // takes argument 2.
    next = k + 1;
  };
  for (qsizetype i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A percent sign at the very end has nothing to introduce and is kept as text.
    if (c != '%' || i + 1 >= format.size()) {
      literal(c);
      continue;
    }
    const char d = format[i + 1];
    if (d == '%') {
      literal('%');
      ++i;
    } else if (d == 's') {
      argument(next);
      ++i;
    } else if (d >= '0' && d <= '9' && i + 3 < format.size() && format.mid(i + 2, 2) == ":s") {
      argument(d - '0');
      // Together with the loop's own step this passes the four characters of "%k:s".
      i += 3;
    } else {
      literal(c);
    }
  }
}

}  // namespace

// ------------------------------------------------------------------ output buffer

TRVRTFOut::TRVRTFOut(QIODevice& device) : FDevice(device) { FBuffer.reserve(1 << 16); }

// The result of this last flush is lost here, so a caller that must know whether the data arrived
// calls Flush itself first, as SaveTopicRtfToStream does.
TRVRTFOut::~TRVRTFOut() { Flush(); }

// The longest qint64 takes 20 characters with its sign, so the buffer cannot run out and the
// result of to_chars needs no check. The text is not terminated; its length comes from r.ptr.
TRVRTFOut& TRVRTFOut::Num(qint64 value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  FBuffer.append(buf, r.ptr - buf);
  return *this;
}

// A short write counts as a failure, and FFailed is not cleared here, so one failed write makes
// each later Flush report false as well. The buffer is emptied even then, which keeps it from
// growing after the device has failed.
bool TRVRTFOut::Flush() {
  if (!FBuffer.isEmpty()) {
    if (FDevice.write(FBuffer) != FBuffer.size()) FFailed = true;
    FBuffer.truncate(0);
  }
  return !FFailed;
}

// Copies 8-bit text and escapes what RTF would misread. With asCode the backslash and braces pass
// through and act as RTF, but bytes outside 0x20 to 0x7F still become hex escapes.
void TRVRTFOut::Text(const char* data, qsizetype size, bool asCode, bool specialChars) {
  for (qsizetype i = 0; i < size; ++i) {
    const uchar c = uchar(data[i]);
    if (c >= 0x20 && c <= 0x7F) {
      if (!asCode && (c == '\\' || c == '{' || c == '}')) FBuffer.append('\\');
      FBuffer.append(char(c));
    } else if (specialChars && c == 0x95) {
      FBuffer.append("\\bullet ");
    } else if (specialChars && c == 0xA0) {
      FBuffer.append("\\~");
    } else {
      AppendHexEscape(FBuffer, c);
    }
  }
  MaybeFlush();
}

// Writes bytes from position from onward as bare hex digits, two per byte, with no escapes. The
// buffer is enlarged once and filled in place; a start at or past the end writes nothing.
void TRVRTFOut::Hex(const QByteArray& bytes, qsizetype from) {
  if (from >= bytes.size()) return;
  const qsizetype n = bytes.size() - from;
  const qsizetype start = FBuffer.size();
  FBuffer.resize(start + 2 * n);
  char* dst = FBuffer.data() + start;
  const uchar* src = reinterpret_cast<const uchar*>(bytes.constData()) + from;
  for (qsizetype i = 0; i < n; ++i) {
    *dst++ = kUpperHex[src[i] >> 4];
    *dst++ = kUpperHex[src[i] & 15];
  }
  MaybeFlush();
}

// ------------------------------------------------------------------ context

int TRVRTFSaveContext::Twips(double pixels) const { return int(std::nearbyint(pixels * TwipsPerPixel)); }

// A colour that was never registered yields 0, the automatic colour. Every colour the body needs
// must therefore be added before the header is written.
int TRVRTFSaveContext::ColorNo(TColor color) const { return ColorIndex.value(color, 0); }

// The map value is the colour's position in Colors, so both must grow together. A duplicate keeps
// its first number, and clNone gets no entry because it means that no colour is set.
void TRVRTFSaveContext::AddColor(TColor color) {
  if (color == clNone || ColorIndex.contains(color)) return;
  ColorIndex.insert(color, int(Colors.size()));
  Colors.push_back(color);
}

// A font is the same only if name and charset both match, so one name used with two charsets takes
// two table entries. Case in the name is ignored.
int TRVRTFSaveContext::FindFont(const QString& name, int charset) const {
  for (int i = 0; i < FontTable.size(); ++i)
    if (FontTable[i].Charset == charset && FontTable[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The returned index is also the \f number in the file. Entries are only appended here, so a
// number handed out earlier stays valid.
int TRVRTFSaveContext::AddFont(const QString& name, int charset) {
  const int found = FindFont(name, charset);
  if (found >= 0) return found;
  FontTable.push_back({name, charset});
  return int(FontTable.size()) - 1;
}

// Only the two link settings come from the switches; the other options keep their defaults until
// the caller changes them.
TTopicRtfOptions TopicRtfOptionsFromSwitches() {
  TTopicRtfOptions o;
  o.WinHelpLinks = BO_RTF_WINHELP_LINKS;
  o.LinksInRtf = BO_LINKS_IN_RTF;
  return o;
}

// ------------------------------------------------------------------ text forms

QByteArray RtfBytes(const QString& text, int codePage) {
  // ASCII is the same in every code page the writer meets; only other text needs the converter.
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return RVToCodePage(text, codePage);
  // Reached only when each character is at most 0x7F, so toLatin1 loses nothing.
  return text.toLatin1();
}

// Unlike RtfBytes, this passes everything up to U+00FF through as the byte of the same value. A
// bullet stored as U+00B7 thus stays byte B7, the position its symbol font expects, whatever the
// code page is.
QByteArray MarkerBytes(const QString& text, int codePage) {
  for (const QChar c : text)
    if (c.unicode() > 0xFF) return RVToCodePage(text, codePage);
  return text.toLatin1();
}

void WriteRTFUnicodeText(TRVRTFOut& out, const QString& text, bool asCode, bool duplicate, int codePage) {
  for (const QChar ch : text) {
    const ushort u = ch.unicode();
    if (u >= 1 && u <= 127) {
      const char c = char(u);
      out.Text(&c, 1, asCode, false);
      continue;
    }
    // These characters have control words of their own, which need no 8-bit copy. Text that is
    // itself RTF code skips them and takes the numeric form below.
    if (!asCode) {
      const char* word = nullptr;
      switch (u) {
        case 0x0095: word = "\\bullet "; break;
        case 0x00A0: word = "\\~"; break;
        case 0x00AD: word = "\\-"; break;
        case 0x2002: word = "\\enspace "; break;
        case 0x2003: word = "\\emspace "; break;
        case 0x2005: word = "\\qmspace "; break;
        case 0x2013: word = "\\endash "; break;
        case 0x2014: word = "\\emdash "; break;
        case 0x2018: word = "\\lquote "; break;
        case 0x2019: word = "\\rquote "; break;
        case 0x201C: word = "\\ldblquote "; break;
        case 0x201D: word = "\\rdblquote "; break;
        default: break;
      }
      if (word) {
        out << word;
        continue;
      }
    }
    if (!duplicate) {
      out.Word("\\u", qint16(u)) << ' ';
      continue;
    }
    const QByteArray bytes = RVToCodePage(QString(ch), codePage);
    if (bytes.size() != 1) out.Word("\\uc", bytes.size());
    out.Word("\\u", qint16(u)) << ' ';
    out.Text(bytes, asCode, true);
    if (bytes.size() != 1) out << "\\uc1 ";
  }
}

// Text of a style that is not Unicode: 8-bit in the style's code page, and a
// character that code page lacks as "\uN?" instead of a lone "?". The run
// of such characters is a group of its own with "\uc1", so that every
// reader skips exactly the "?" whatever count the surrounding text (or a
// footnote, which some readers start afresh) has in force.
void WriteRTFAnsiText(TRVRTFOut& out, const QString& text, bool asCode, bool duplicate, int codePage) {
  // The whole text is converted first to see whether anything is lost. If the bytes hold no more
  // question marks than the text did, each one is genuine and the bytes go out as they are. Text
  // with one "?" whose bytes hold two has lost a character and takes the slow path.
  const QByteArray bytes = RtfBytes(text, codePage);
  if (!bytes.contains('?') || text.count(u'?') == bytes.count('?')) {
    out.Text(bytes, asCode, true);
    return;
  }
  // Characters that convert gather in run, and the others go straight into an open group. At most
  // one of the two is active at a time, which keeps the output in text order.
  QString run;
  bool inGroup = false;
  const auto flush = [&] {
    if (!run.isEmpty()) out.Text(RtfBytes(run, codePage), asCode, true);
    run.clear();
  };
  // Composed form gives more characters a match in the code page: "e" followed by a combining
  // acute accent becomes the single letter "é", which many code pages hold.
  const QString normalised = text.normalized(QString::NormalizationForm_C);
  for (qsizetype i = 0; i < normalised.size(); ++i) {
    const QChar c = normalised[i];
    const bool pair = c.isHighSurrogate() && i + 1 < normalised.size() && normalised[i + 1].isLowSurrogate();
    const QString one = pair ? normalised.mid(i, 2) : QString(c);
    const QByteArray b = c.unicode() < 0x80 ? QByteArray(1, char(c.unicode())) : RtfBytes(one, codePage);
    // A real question mark is tested first, because its converted form looks just like the sign of
    // a failed conversion.
    if (c == u'?' || (!b.isEmpty() && b != "?")) {
      if (inGroup) out << '}';
      inGroup = false;
      run += one;
    } else {
      // Pending text must be written before the group opens, or it would land after characters
      // that follow it.
      flush();
      if (!inGroup) out << (duplicate ? "{" : "{\\uc1");
      inGroup = true;
      for (const QChar unit : one) out.Word("\\u", qint16(unit.unicode())) << '?';
    }
    if (pair) ++i;
  }
  // Only one of these two steps has work left: while a group is open, run is empty.
  if (inGroup) out << '}';
  flush();
}

// ------------------------------------------------------------------ properties

namespace {

// Writes the formatting of one text style, for the style sheet and for the body alike. An invalid
// number falls back to style 0. StyleFonts and the colour numbers must be ready, so CollectTables
// has to run first.
void WriteCharProps(TRVRTFSaveContext& ctx, int styleNo, bool inStyleSheet) {
  auto& styles = ctx.Style.TextStyles;
  if (styleNo < 0 || styleNo >= styles.size()) styleNo = 0;
  if (styles.isEmpty()) return;
  const TFontInfo& f = styles[styleNo];
  TRVRTFOut& out = ctx.Out;
  out.Word("\\f", ctx.StyleFonts.value(styleNo));
  if (f.Style & fsBold) out << "\\b";
  if (f.Style & fsItalic) out << "\\i";
  if (f.Style & fsUnderline) {
    // Underline types past the end of the word table are written as its last entry.
    out << "\\" << kUnderlineWords[qMin(int(f.UnderlineType), 12)];
    if (f.UnderlineColor != clNone) out.Word("\\ulc", ctx.ColorNo(f.UnderlineColor));
  }
  if (f.Style & fsStrikeOut) out << "\\strike";
  if (f.SubSuperScriptType == rvsssSubscript) out << "\\sub";
  else if (f.SubSuperScriptType == rvsssSuperScript) out << "\\super";
  if (f.VShift != 0) {
    const int halfPoints = int(std::nearbyint(std::abs(f.VShift) * double(f.Size) / 50.0));
    out.Word(f.VShift > 0 ? "\\up" : "\\dn", halfPoints);
  }
  if (f.CharScale != 100) out.Word("\\charscalex", f.CharScale);
  if (f.CharSpacing != 0) out.Word("\\expndtw", ctx.Twips(f.CharSpacing));
  if (f.StyleEx & rvfsAllCaps) out << "\\caps";
  if (f.BiDiMode == rvbdLeftToRight) out << "\\ltrch";
  else if (f.BiDiMode == rvbdRightToLeft) out << "\\rtlch";
  const int lang = CharsetToLanguageId(f.Charset);
  // The language is written only where the charset differs from that of style 0, since the
  // header's \deflang already covers that one. DEFAULT_CHARSET names no language.
  if (f.Charset != DEFAULT_CHARSET && f.Charset != styles[0].Charset && lang != 0) out.Word("\\lang", lang);
  // \fs counts half-points, so size 10 is written as \fs20.
  out.Word("\\fs", f.Size * 2);
  if (f.BackColor != clNone) out.Word("\\chcbpat", ctx.ColorNo(f.BackColor));
  // The window text colour is left out because it is entry 0, the automatic colour, which applies
  // anyway after \plain.
  if (f.Color != clWindowText) out.Word("\\cf", ctx.ColorNo(f.Color));
  // The trailing space ends the last control word; without it, text that starts with a digit or
  // letter would be read as part of that word.
  out << RaiseSaveRTFExtra(ctx, rv_rtfs_TextStyle, const_cast<TFontInfo*>(&f), -1, styleNo, inStyleSheet) << " ";
}

void WriteBorder(TRVRTFSaveContext& ctx, const TRVBorder& border) {
  if (border.Style == rvbNone || border.Color == clNone) return;
  TRVRTFOut& out = ctx.Out;
  out << "\\brdrbtw";
  // Indexed by border.Style, so the order must follow that enumeration. The empty first entry
  // belongs to rvbNone, which has already returned.
  static const char* const kWords[] = {"", "s", "db", "triple", "thtnmg", "tnthmg"};
  QByteArray first = QByteArray("\\brdr") + kWords[border.Style];
  // first serves the left and top edges, second the right and bottom ones. A line of two weights
  // is not symmetrical, so the second pair gets the mirrored word and the heavy line stays on the
  // same side all round the box.
  QByteArray second = first;
  if (border.Style == rvbThickInside) second = "\\brdrtnthmg";
  else if (border.Style == rvbThickOutside) second = "\\brdrthtnmg";
  const bool thick = border.Style == rvbThickInside || border.Style == rvbThickOutside;
  const QByteArray tail = "\\brdrcf" + QByteArray::number(ctx.ColorNo(border.Color)) + "\\brdrw" +
                          QByteArray::number(ctx.Twips(thick ? border.Width * 2 : border.Width));
  first += tail;
  second += tail;
  const TRVRect4& o = border.BorderOffsets;
  if (border.VisibleBorders & rvbLeft) out.Word("\\brdrl\\brsp", ctx.Twips(o.Left)) << first;
  if (border.VisibleBorders & rvbTop) out.Word("\\brdrt\\brsp", ctx.Twips(o.Top)) << first;
  if (border.VisibleBorders & rvbRight) out.Word("\\brdrr\\brsp", ctx.Twips(o.Right)) << second;
  if (border.VisibleBorders & rvbBottom) out.Word("\\brdrb\\brsp", ctx.Twips(o.Bottom)) << second;
}

// Paragraph properties; level is the list level of a paragraph that starts
// with a marker. Outside the style sheet the caller records the style as the
// last one written.
void WriteParaProps(TRVRTFSaveContext& ctx, int paraNo, bool inStyleSheet, int nestingLevel,
                    const TRVListLevel* level) {
  // A text without paragraph styles gets no properties at all, and an invalid number falls back to
  // style 0.
  auto& paras = ctx.Style.ParaStyles;
  if (paras.isEmpty()) return;
  if (paraNo < 0 || paraNo >= paras.size()) paraNo = 0;
  const TParaInfo& p = paras[paraNo];
  TRVRTFOut& out = ctx.Out;
  static const char* const kAlign[] = {"l", "r", "c", "j"};
  // With \slmult1 the value counts in 240ths of a single line, so 150 percent becomes 150 * 240 /
  // 100 = 360. Spacing of 100 percent or less writes nothing.
  if (p.LineSpacingType == rvlsPercent && p.LineSpacing > 100) out.Word("\\sl", p.LineSpacing * 240 / 100) << "\\slmult1";
  if (p.Options & rvpaoKeepLinesTogether) out << "\\keep";
  if (p.Options & rvpaoKeepWithNext) out << "\\keepn";
  int threshold = 0;
  if (level) {
    // The list level's indents replace those of the paragraph style. \fi is relative to \li, so a
    // marker at 24 with text at 48 gives a first-line indent of -24 pixels, converted to twips.
    // WriteListTables uses the same formulas, and the two must stay equal.
    out.Word("\\li", ctx.Twips(level->LeftIndent))
        .Word("\\fi", ctx.Twips(level->MarkerIndent - level->LeftIndent))
        .Word("\\jclisttab\\tx", ctx.Twips(level->LeftIndent + level->FirstIndent));
    threshold = level->LeftIndent + level->FirstIndent;
  } else {
    out.Word("\\fi", ctx.Twips(p.FirstIndent)).Word("\\li", ctx.Twips(p.LeftIndent));
  }
  for (const TRVTabInfo& tab : p.Tabs) {
    // Stops at or before the position where a marker's text begins are dropped, as they would
    // catch the tab after the marker. Without a marker the limit is 0.
    if (tab.Position <= threshold) continue;
    if (tab.Align == rvtaRight) out << "\\tqr";
    else if (tab.Align == rvtaCenter) out << "\\tqc";
    if (!tab.Leader.isEmpty()) {
      // Only the first character of the leader is looked at, and one without a control word of its
      // own becomes a dotted line.
      const ushort c = tab.Leader[0].unicode();
      if (c == '-') out << "\\tlhyph";
      else if (c == '=') out << "\\tleq";
      else if (c == '_') out << "\\tlul";
      else if (c == 0xB7) out << "\\tlmdot";
      else out << "\\tldot";
    }
    // \tx must come last for each stop, because alignment and leader words apply to the next \tx
    // that follows them.
    out.Word("\\tx", ctx.Twips(tab.Position));
  }
  // The letters follow the order of the Alignment values; a value above 3 is written as justified.
  out << "\\q" << kAlign[qMin(int(p.Alignment), 3)];
  out.Word("\\ri", ctx.Twips(p.RightIndent)).Word("\\sb", ctx.Twips(p.SpaceBefore)).Word("\\sa", ctx.Twips(p.SpaceAfter));
  if (p.BiDiMode == rvbdLeftToRight) out << "\\ltrpar";
  else if (p.BiDiMode == rvbdRightToLeft) out << "\\rtlpar";
  if (p.Background.Color != clNone) out.Word("\\cbpat", ctx.ColorNo(p.Background.Color));
  WriteBorder(ctx, p.Border);
  // Table nesting belongs to the place where a paragraph stands, not to its style, so the style
  // sheet leaves it out.
  if (!inStyleSheet) {
    out.Word("\\itap", nestingLevel);
    if (nestingLevel == 1) out << "\\intbl";
  }
  out << RaiseSaveRTFExtra(ctx, rv_rtfs_ParaStyle, const_cast<TParaInfo*>(&p), -1, paraNo, inStyleSheet) << " ";
}

// ------------------------------------------------------------------ header

void CollectTables(TRVRTFSaveContext& ctx, TCustomRVData& data) {
  // Fills the tables that the header prints and the body refers to by number. It must finish
  // before WriteHeader, since an entry added later would have a number but no place in the file.
  TRVStyle& style = ctx.Style;
  // Runs parallel to TextStyles, so WriteCharProps finds the \f number by style number. Styles
  // with the same font share one entry.
  ctx.StyleFonts.resize(style.TextStyles.size());
  for (int i = 0; i < style.TextStyles.size(); ++i)
    ctx.StyleFonts[i] = ctx.AddFont(style.TextStyles[i].FontName, style.TextStyles[i].Charset);
  for (const TRVListInfo& list : style.ListStyles)
    for (const TRVListLevel& level : list.Levels)
      if (IsFontDrawn(level.ListType)) ctx.AddFont(level.Font.Name, level.Font.Charset);

  // Inserted directly and before other colours, so the fixed ones keep numbers 0 to 16; style and
  // item colours follow from 17.
  for (const TColor c : kFixedColors) {
    ctx.ColorIndex.insert(c, int(ctx.Colors.size()));
    ctx.Colors.push_back(c);
  }
  for (const TFontInfo& f : style.TextStyles) {
    for (const TColor c : {f.Color, f.BackColor, f.HoverColor, f.HoverBackColor, f.UnderlineColor, f.HoverUnderlineColor})
      ctx.AddColor(c);
  }
  for (const TParaInfo& p : style.ParaStyles) {
    // The colour of a border that is not drawn would only fill the table.
    if (p.Border.Style != rvbNone) ctx.AddColor(p.Border.Color);
    ctx.AddColor(p.Background.Color);
  }
  // At this stage ListBase counts the overrides a list needs, beginning with the plain one.
  // WriteListTables later replaces each count with the list's first \ls number.
  ctx.ListBase = QVector<int>(style.ListStyles.size(), 1);
  ctx.RestartMarkers = QVector<QVector<const TRVMarkerItemInfo*>>(style.ListStyles.size());
  for (const TRVListInfo& list : style.ListStyles)
    for (const TRVListLevel& level : list.Levels)
      if (IsFontDrawn(level.ListType)) ctx.AddColor(level.Font.Color);
  if (ctx.Owner.Color != clWindow) ctx.AddColor(ctx.Owner.Color);
  for (int i = 0; i < data.ItemCount(); ++i) CollectItemRTFTables(ctx, data, i);
}

// Writes a definition for each list, then the overrides through which paragraphs refer to it, and
// finally turns the counts in ListBase into \ls numbers. The body may use those numbers only after
// this has run.
void WriteListTables(TRVRTFSaveContext& ctx) {
  TRVRTFOut& out = ctx.Out;
  const auto& lists = ctx.Style.ListStyles;
  if (lists.isEmpty()) {
    out.LineEnd();
    return;
  }
  // A given seed makes the ids, and so the file, repeatable; otherwise each save draws new ones.
  QRandomGenerator random = ctx.Options.ListIdSeed ? QRandomGenerator(*ctx.Options.ListIdSeed)
                                                   : QRandomGenerator::securelySeeded();
  QVector<int> templateIds, listIds;
  auto draw = [&](const QVector<int>& avoid) {
    for (;;) {
      // The bound keeps the id from 0 to 2147483646, so it fits a positive int.
      const int id = int(random.bounded(2147483647u));
      if (!avoid.contains(id)) return id;
    }
  };
  const int defCodePage = ctx.Style.DefCodePage;
  out << "{\\*\\listtable";
  for (const TRVListInfo& list : lists) {
    const int templateId = draw(listIds);
    templateIds.push_back(templateId);
    out.Word("{\\list\\listtemplateid", templateId);
    if (list.Levels.size() == 1) out << "\\listsimple1";
    out.LineEnd();
    // RTF knows lists of one level and lists of nine. One with several levels is filled up by
    // repeating its last: with three levels, entries 3 to 8 copy level 2.
    const int levelCount = list.Levels.size() > 1 ? 9 : int(list.Levels.size());
    for (int k = 0; k < levelCount; ++k) {
      const TRVListLevel& level = list.Levels[qMin(k, int(list.Levels.size()) - 1)];
      const int nfc = LevelNfc(level.ListType);
      // The two numberings differ: 1 and 2 in MarkerAlignment become 2 (right) and 1 (centred) in
      // \leveljc, and everything else is left-aligned.
      const int jc = level.MarkerAlignment == 1 ? 2 : level.MarkerAlignment == 2 ? 1 : 0;
      out.Word("{\\listlevel\\levelnfc", nfc)
          .Word("\\leveljc", jc)
          .Word("\\li", ctx.Twips(level.LeftIndent))
          .Word("\\fi", ctx.Twips(level.MarkerIndent - level.LeftIndent))
          .Word("\\jclisttab\\tx", ctx.Twips(level.LeftIndent + level.FirstIndent));
      if (nfc != 23) out.Word("\\levelstartat", level.StartFrom);
      if (level.Options & rvloLegalStyleNumbering) out << "\\levellegal1";
      // Levels restart after a higher level by default in RTF, so the word is needed only where
      // the option is absent.
      if (!(level.Options & rvloLevelReset)) out << "\\levelnorestart1";
      out << "{\\leveltext";
      QByteArray numbers;
      switch (level.ListType) {
        case rvlstBullet: {
          const QByteArray text = MarkerBytes(level.FormatString, defCodePage);
          // Level text begins with its own length as a hex byte. It counts characters, not the
          // bytes their escapes take up in the file.
          out << Hex2(int(text.size()));
          out.Text(text, false, false);
          break;
        }
        case rvlstUnicodeBullet:
          // The length counts UTF-16 units, which matches the writer below: it emits one character
          // per unit.
          out << Hex2(int(level.FormatStringW.size()));
          // The header runs under \uc1, so the 8-bit copy is always written here:
          // without it a reader would swallow the ";" that ends the level text.
          WriteRTFUnicodeText(out, level.FormatStringW, false, true, defCodePage);
          break;
        case rvlstPicture:
        // A picture marker has no text, so its level text has length zero.
        case rvlstImageList: out << "\\'00"; break;
        default: {
          QByteArray body, probe;
          FormatLevelText(MarkerBytes(level.FormatString, defCodePage), body, probe);
          out << Hex2(int(probe.size())) << body;
          // \levelnumbers lists where the placeholders stand in the level text, counted from 1.
          // For "%0:s.%1:s." the probe holds level numbers at 0 and 2, so this gives \'01\'03
          // after a length of \'04.
          for (int p = 0; p < probe.size(); ++p)
            if (uchar(probe[p]) < 9) numbers += Hex2(p + 1);
          break;
        }
      }
      // Both groups must end in a semicolon, even when no numbers are listed.
      out << ";}{\\levelnumbers" << numbers << ";}";
      if (IsFontDrawn(level.ListType)) WriteMarkerFont(ctx, level.Font);
      out << "}";
      out.LineEnd();
    }
    const int listId = draw(templateIds);
    listIds.push_back(listId);
    out.Word("\\listid", listId) << "}";
    out.LineEnd();
  }
  out << "}";
  out.LineEnd();
  out << "{\\*\\listoverridetable";
  out.LineEnd();
  // Numbers run on over all lists: the plain override of a list comes first, then one per restart.
  // If list A has no restart and B has two, A gets \ls1 and B gets \ls2, \ls3 and \ls4.
  int number = 1;
  for (int l = 0; l < lists.size(); ++l) {
    out.Word("{\\listoverride\\listid", listIds[l]).Word("\\listoverridecount0\\ls", number++) << "}";
    out.LineEnd();
    if (ctx.ListBase[l] > 1) {
      for (const TRVMarkerItemInfo* marker : ctx.RestartMarkers[l]) {
        out.Word("{\\listoverride\\listid", listIds[l]).Word("\\listoverridecount", marker->Level + 1);
        // Override levels are given by position, so empty entries stand in for those above the
        // marker's own. A marker on level 2 writes a count of 3, two empty entries and then its
        // start number.
        for (int k = 0; k < marker->Level; ++k) out << "{\\lfolevel}";
        out.Word("{\\lfolevel\\listoverridestartat\\levelstartat", marker->StartFrom) << "}";
        out.Word("\\ls", number++) << "}";
        out.LineEnd();
      }
    }
  }
  out << "}";
  out.LineEnd();
  // Each count becomes the first \ls number of its list: counts of 1 and 3 turn into 1 and 2, and
  // the next list would begin at 5. This agrees with the numbers written above only if each count
  // is one more than the restart markers of its list.
  int base = 1;
  for (int l = 0; l < lists.size(); ++l) {
    const int count = ctx.ListBase[l];
    ctx.ListBase[l] = base;
    base += count;
  }
  ctx.ListRunning = ctx.ListBase;
}

// Opens the outermost group, which WriteRTFDocument closes after the body. The tables are printed
// in index order, because the position in a table is the number used elsewhere.
void WriteHeader(TRVRTFSaveContext& ctx) {
  TRVRTFOut& out = ctx.Out;
  const TRVStyle& style = ctx.Style;
  const int lang = style.TextStyles.isEmpty() ? 0 : CharsetToLanguageId(style.TextStyles[0].Charset);
  // Code page 0 stands for the program's 8-bit code page; a file must name a real one.
  out.Word("{\\rtf1\\ansi\\ansicpg", ResolveCodePage(style.DefCodePage))
      .Word("\\uc1\\deff0\\deflang", lang)
      .Word("\\deflangfe", lang);
  if (ctx.Owner.BiDiMode == rvbdLeftToRight) out << "\\ltrdoc";
  else if (ctx.Owner.BiDiMode == rvbdRightToLeft) out << "\\rtldoc";
  if (ctx.RTFOptions & rvrtfSaveDocParameters) {
    if (ctx.Owner.DocParameters) {
      WriteRTFDocParameters(ctx, *ctx.Owner.DocParameters);
    } else {
      // Without document parameters the page is A4 in twips, with side margins of 1.25 inches and
      // 1 inch at top and bottom.
      out << "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440";
      out.LineEnd();
    }
  }
  out << "{\\fonttbl";
  for (int i = 0; i < ctx.FontTable.size(); ++i) {
    out.Word("{\\f", i) << "\\fnil";
    if (ctx.FontTable[i].Charset != DEFAULT_CHARSET) out.Word("\\fcharset", ctx.FontTable[i].Charset);
    out << " " << MakeRtfSafeText(RtfBytes(ctx.FontTable[i].Name, style.DefCodePage)) << ";}";
  }
  out << "}{\\colortbl;";
  // Starts at 1 because the lone semicolon after \colortbl is already entry 0, the automatic
  // colour.
  for (int i = 1; i < ctx.Colors.size(); ++i) {
    // System colours are turned into plain values first, as a file can hold only red, green and
    // blue.
    const TColor c = ResolveSystemColor(ctx.Colors[i]);
    out.Word("\\red", c & 0xFF).Word("\\green", (c >> 8) & 0xFF).Word("\\blue", (c >> 16) & 0xFF) << ";";
  }
  out << "}";
  if (ctx.RTFOptions & rvrtfSaveStyleSheet) {
    out << "{\\stylesheet";
    // Readers find styles by name: a character style named as a paragraph
    // style (or a second style of one name) would take the other's formatting.
    QSet<QString> used;
    // Names are compared without regard to case. A character style "normal" beside a paragraph
    // style "Normal" becomes "normal Char", and the next of that name "normal Char 2". Paragraph
    // styles pass no suffix, so a second "Heading" becomes "Heading 2".
    const auto uniqueName = [&used](const QString& name, const QString& clashSuffix) {
      QString unique = name;
      if (used.contains(unique.toCaseFolded())) unique = name + clashSuffix;
      for (int n = 2; used.contains(unique.toCaseFolded()); ++n) unique = name + clashSuffix + u' ' + QString::number(n);
      used.insert(unique.toCaseFolded());
      return unique;
    };
    // Paragraph styles go first and so keep their names; in a clash it is the character style that
    // is renamed.
    for (int i = 0; i < style.ParaStyles.size(); ++i) {
      // WriteParagraphStart makes the same test before it writes \s, so the body refers only to
      // styles listed here.
      if (!style.ParaStyles[i].Standard) continue;
      out.Word("{\\s", i);
      WriteParaProps(ctx, i, true, 0, nullptr);
      const QString name = uniqueName(style.ParaStyles[i].StyleName, QString());
      out << MakeRtfSafeText(RtfBytes(name, style.DefCodePage)) << ";}";
    }
    for (int i = 0; i < style.TextStyles.size(); ++i) {
      if (!style.TextStyles[i].Standard) continue;
      // Both kinds of style share one range of numbers, so character styles start after the
      // paragraph styles: with five of those, text style 2 is \cs7. WriteTextStyle must add the
      // same offset.
      out.Word("{\\*\\cs", i + style.ParaStyles.size());
      WriteCharProps(ctx, i, true);
      const QString name = uniqueName(style.TextStyles[i].StyleName, QStringLiteral(" Char"));
      out << MakeRtfSafeText(RtfBytes(name, style.DefCodePage)) << ";}";
    }
    out << "}";
  }
  WriteListTables(ctx);
  out << RaiseSaveRTFExtra(ctx, rv_rtfs_Doc, nullptr, -1, -1, false);
  out.LineEnd();
  // Sets the skip count for the body. It must agree with the duplicate flag that WriteBody passes
  // to the text writers, or readers would drop characters or show the 8-bit copies as well.
  out << ((ctx.RTFOptions & rvrtfDuplicateUnicode) ? "\\uc1" : "\\uc0");
}

// ------------------------------------------------------------------ body

void WriteBookmark(TRVRTFSaveContext& ctx, const TRVCPInfo& cp) {
  // An unnamed checkpoint is numbered by the bookmarks written so far, named ones included, so the
  // numbers can have gaps but do not repeat within a file.
  QByteArray name = cp.Name.isEmpty() ? "RichViewCheckpoint" + QByteArray::number(ctx.CheckpointsWritten)
                                      : MakeRtfBookmarkName(RtfBytes(cp.Name, ctx.Style.DefCodePage));
  ++ctx.CheckpointsWritten;
  ctx.Out << "{\\*\\bkmkstart " << name << "}{\\*\\bkmkend " << name << "}";
}

// Opens the item's hyperlink; returns the text that closes it, or a null array
// when the item is written without a link.
QByteArray OpenHyperlink(TRVRTFSaveContext& ctx, TCustomRVData& data, int itemNo, TRVRTFDocState& state) {
  // Builds the tooltip and target, writes the start of the link and leaves its end to WriteBody. A
  // null result also tells WriteBody that the item is no link.
  TCustomRVItemInfo* item = data.GetItem(itemNo);
  const int codePage = ctx.Style.DefCodePage;
  const int id = item->JumpIndex + ctx.Owner.FirstJumpNo;
  QByteArray extras;
  if (!item->Hint.isEmpty()) {
    QByteArray hint = RtfBytes(item->Hint, codePage);
    // The hint stands in double quotes within the field, where a quote of its own would end it
    // early.
    hint.replace('"', '\'');
    extras = "\\o \"" + MakeRtfSafeText(hint) + "\"";
  }
  QString target;
  // This handler takes precedence over OnURLNeeded. It sees the escaped hint and may change it,
  // and its extras are written without further escaping.
  if (ctx.Owner.OnWriteHyperlink) {
    QString extrasText = QString::fromLatin1(extras);
    ctx.Owner.OnWriteHyperlink(&ctx.Owner, id, &data, itemNo, rvsfRTF, target, extrasText);
    extras = RtfBytes(extrasText, codePage);
  } else if (ctx.Owner.OnURLNeeded) {
    ctx.Owner.OnURLNeeded(&ctx.Owner, id, target);
  }
  QByteArray targetBytes;
  if (!ctx.Options.WinHelpLinks) {
    // A leading "#" means a place in the same document. The rest goes through the function
    // WriteBookmark uses, so that link and bookmark names match; the \l switch marks the target as
    // a bookmark.
    if (target.startsWith(QLatin1Char('#'))) {
      targetBytes = MakeRtfBookmarkName(RtfBytes(target.mid(1), codePage));
      if (!extras.isEmpty()) extras += ' ';
      extras += "\\\\l";
    } else {
      targetBytes = MakeRtfFieldText(RtfBytes(target, codePage));
    }
  } else {
    // WinHelp targets are kept as RTF code and not escaped.
    targetBytes = RtfBytes(target, codePage);
  }
  if (targetBytes.isEmpty() && extras.isEmpty()) return QByteArray();
  // A WinHelp hotspot is its text and the hidden target after it; one with no
  // target is refused by the WinHelp compiler, so its text is written plain.
  if (ctx.Options.WinHelpLinks && targetBytes.trimmed().isEmpty()) return QByteArray();
  const QByteArray extrasOut = extras.isEmpty() ? QByteArray() : " " + extras;
  TRVRTFOut& out = ctx.Out;
  QByteArray close;
  if (ctx.Options.WinHelpLinks) {
    // WinHelp tells links apart by their underline: single for a popup, double for a jump. The
    // target is all that is written after the text, so it must itself contain the brace that ends
    // the group opened here.
    out << (targetBytes.contains("\\ul\\v") ? "{\\ul " : "{\\uldb ");
    close = targetBytes;
  } else if (ctx.Options.LinksInRtf) {
    out << "{\\field{\\*\\fldinst HYPERLINK \\\\l \"" << targetBytes << "\"" << extrasOut << "}{\\cf";
    out.Num(ctx.ColorNo(clBlue)) << "\\fldrslt ";
    close = "}}";
  } else {
    out << "{\\field{\\*\\fldinst HYPERLINK \"" << targetBytes << "\"" << extrasOut << "}{\\fldrslt ";
    close = "}}";
  }
  // Makes the first text inside the link write its full formatting, even when its style equals
  // that of the text before.
  state.LastTextStyle = -1;
  return close;
}

// Resolves the default-style marker through the item's paragraph style and sends anything invalid
// to style 0. The result is a valid index only if there is at least one text style, which
// WriteBody checks first.
int TextStyleOf(const TRVStyle& style, const TCustomRVItemInfo& item) {
  int s = item.StyleNo();
  if (s == rvsDefStyle) {
    const int p = item.ParaNo;
    s = (p >= 0 && p < style.ParaStyles.size() && style.ParaStyles[p].DefStyleNo >= 0) ? style.ParaStyles[p].DefStyleNo : 0;
  }
  if (s < 0 || s >= style.TextStyles.size()) s = 0;
  return s;
}

void WriteTextStyle(TRVRTFSaveContext& ctx, TRVRTFDocState& state, int styleNo, bool winHelpLink) {
  if (winHelpLink) return;  // hotspot text takes the look WinHelp gives links
  // Formatting is written only on a change. Code that emits RTF which may alter the character
  // state must therefore set LastTextStyle to -1.
  if (styleNo == state.LastTextStyle) return;
  // \plain clears what the previous style set, so WriteCharProps needs to write only what differs
  // from the defaults.
  ctx.Out << "\\plain ";
  if ((ctx.RTFOptions & rvrtfSaveStyleSheet) && ctx.Style.TextStyles[styleNo].Standard)
    ctx.Out.Word("\\cs", styleNo + ctx.Style.ParaStyles.size());
  WriteCharProps(ctx, styleNo, false);
  state.LastTextStyle = styleNo;
}

// Lets a handler replace an item. True means that its text has been written, unescaped, and the
// caller must write nothing more for the item.
bool SaveItemByEvent(TRVRTFSaveContext& ctx, TCustomRVData& data, int itemNo, bool unicode) {
  if (!ctx.Owner.OnSaveItemToFile) return false;
  QString text;
  bool doDefault = true;
  ctx.Owner.OnSaveItemToFile(&ctx.Owner, ctx.Path, &data, itemNo, rvsfRTF, unicode, text, doDefault);
  if (doDefault) return false;
  ctx.Out << RtfBytes(text, ctx.Style.DefCodePage);
  return true;
}

void WriteOtherItem(TRVRTFSaveContext& ctx, TCustomRVData& data, int itemNo, int nestingLevel,
                    TRVRTFDocState& state) {
  const auto& paras = ctx.Style.ParaStyles;
  const bool rtl = state.LastParaStyle >= 0 && state.LastParaStyle < paras.size() &&
                   paras[state.LastParaStyle].BiDiMode == rvbdRightToLeft;
  // In a right-to-left paragraph the item is written under left-to-right direction, which is
  // turned back afterwards.
  if (rtl) ctx.Out << "\\ltrpar";
  if (!SaveItemByEvent(ctx, data, itemNo, false)) WriteItemRTF(ctx, data, itemNo, nestingLevel, state);
  // The item may have left any character formatting behind, so the next text must state its own.
  state.LastTextStyle = -1;
  if (rtl) ctx.Out << "\\rtlpar";
}

// Runs for each item that does not continue the line before it. \par ends a paragraph, so it is
// written when the next one starts; the last paragraph is ended by WriteRTFDocument or by whoever
// writes the surrounding content.
void WriteParagraphStart(TRVRTFSaveContext& ctx, TCustomRVData& data, int itemNo, int nestingLevel,
                         TRVRTFDocState& state) {
  TRVRTFOut& out = ctx.Out;
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  out.LineEnd();
  const bool fullLine = item->OwnParagraph();
  if (fullLine && item->PageBreakBefore) out << "\\page ";
  // A line break stays within its paragraph, so the recorded paragraph state is left as it is.
  if (item->BR) {
    out << "\\line ";
    return;
  }
  if (!state.FirstPara) {
    out << "\\par ";
    // Keeps the marker's formatting from running into the next paragraph; the text after it then
    // writes its style again.
    if (state.PrevParaHadMarker) {
      out << "\\plain";
      state.LastTextStyle = -1;
    }
  }
  if (!fullLine && item->PageBreakBefore) out << "\\page ";
  const TRVListLevel* level = nullptr;
  int listNo = -1, levelNo = -1;
  const bool isMarker = item->Kind() == TRVItemKind::Marker;
  if (isMarker) {
    const auto* marker = static_cast<const TRVMarkerItemInfo*>(item);
    level = MarkerLevel(ctx.Style, *marker);
    // Without a valid level the paragraph is written as one outside any list, with listNo and
    // levelNo at -1.
    if (level) {
      listNo = marker->ListNo;
      // Clamped to the last level the list defines, so that markers which end up on the same level
      // compare as equal below.
      levelNo = qMin(marker->Level, int(ctx.Style.ListStyles[listNo].Levels.size()) - 1);
    }
  }
  state.PrevParaHadMarker = isMarker;
  int paraNo = item->ParaNo;
  if (paraNo < 0 || paraNo >= ctx.Style.ParaStyles.size()) paraNo = 0;
  // Properties carry over from one paragraph to the next in RTF, so they are repeated only when
  // the style, list or level changes. \pard resets everything first, which is why the full set
  // follows it.
  if (paraNo != state.LastParaStyle || listNo != state.LastListNo || levelNo != state.LastListLevel) {
    out << "\\pard";
    if ((ctx.RTFOptions & rvrtfSaveStyleSheet) && !ctx.Style.ParaStyles.isEmpty() && ctx.Style.ParaStyles[paraNo].Standard)
      out.Word("\\s", paraNo);
    WriteParaProps(ctx, paraNo, false, nestingLevel, level);
    state.LastParaStyle = paraNo;
    state.LastListNo = listNo;
    state.LastListLevel = levelNo;
  }
}

// Writes the items in order, each as paragraph start, bookmark, link opening, content and link
// end. WriteRTFDocument gives it a fresh state per call, while ctx is shared with nested content.
void WriteBody(TRVRTFSaveContext& ctx, TCustomRVData& data, int nestingLevel, TRVRTFDocState& state) {
  TRVRTFOut& out = ctx.Out;
  TRVStyle& style = ctx.Style;
  const bool duplicate = ctx.RTFOptions & rvrtfDuplicateUnicode;
  for (int i = 0; i < data.ItemCount(); ++i) {
    TCustomRVItemInfo* item = data.GetItem(i);
    if (!item->SameAsPrev) WriteParagraphStart(ctx, data, i, nestingLevel, state);
    state.FirstPara = false;
    // Comes before the link so that the bookmark stays outside the link's group.
    if (item->Checkpoint) WriteBookmark(ctx, *item->Checkpoint);
    QByteArray close;
    if (item->IsHyperlinkItem(&style)) close = OpenHyperlink(ctx, data, i, state);
    const bool winHelpLink = !close.isNull() && ctx.Options.WinHelpLinks;
    const TRVItemKind kind = item->Kind();
    if (kind == TRVItemKind::Text && !style.TextStyles.isEmpty()) {
      const int styleNo = TextStyleOf(style, *item);
      TFontInfo& font = style.TextStyles[styleNo];
      // HTML code without a background is ordinary text from now on, in the style table too.
      if ((font.Options & rvteoHTMLCode) && font.BackColor == clNone) font.Options &= ~rvteoHTMLCode;
      if ((font.Options & rvteoHTMLCode) && !(font.Options & rvteoRTFCode)) {
        WriteOtherItem(ctx, data, i, nestingLevel, state);
      } else {
        WriteTextStyle(ctx, state, styleNo, winHelpLink);
        // Hotspot text was written without its style, so the next text must not take that style as
        // already in force.
        if (winHelpLink) state.LastTextStyle = -1;
        if (!SaveItemByEvent(ctx, data, i, font.Unicode)) {
          const QString& text = static_cast<const TRVTextItemInfo*>(item)->Text;
          const bool asCode = font.Options & rvteoRTFCode;
          const int codePage = style.TextStyleCodePage(styleNo);
          if (font.Unicode) WriteRTFUnicodeText(out, text, asCode, duplicate, codePage);
          else WriteRTFAnsiText(out, text, asCode, duplicate, codePage);
        }
      }
    } else if (kind == TRVItemKind::Tab && !style.TextStyles.isEmpty()) {
      int styleNo = static_cast<const TRVTabItemInfo*>(item)->TextStyleNo;
      if (styleNo < 0 || styleNo >= style.TextStyles.size()) styleNo = 0;
      WriteTextStyle(ctx, state, styleNo, winHelpLink);
      // A tab has been given its text style above, unlike the items that go through
      // WriteOtherItem.
      if (!SaveItemByEvent(ctx, data, i, false)) WriteItemRTF(ctx, data, i, nestingLevel, state);
    } else {
      WriteOtherItem(ctx, data, i, nestingLevel, state);
    }
    if (!close.isNull()) out << close;
  }
  if (data.TrailingCheckpoint) WriteBookmark(ctx, *data.TrailingCheckpoint);
}

}  // namespace

// Writes a whole document when complete is set at nesting level 0; other calls write only the body
// into the file already begun and rely on the tables in ctx. An empty text succeeds and writes
// nothing, not even a header.
bool WriteRTFDocument(TCustomRVData& data, TRVRTFSaveContext& ctx, bool complete, int nestingLevel) {
  if (data.ItemCount() == 0) return true;
  try {
    TRVRTFDocState state;
    const bool outermost = nestingLevel == 0 && complete;
    if (outermost) {
      ctx.TwipsPerPixel = TwipsPerPixel;
      CollectTables(ctx, data);
      WriteHeader(ctx);
    }
    WriteBody(ctx, data, nestingLevel, state);
    // The final brace closes the group opened by WriteHeader. \par before it ends the last
    // paragraph; without it, pasted text joins the line it is inserted into.
    if (outermost) ctx.Out << (ctx.Options.CloseLastParagraph ? "\\par}" : "}");
    return !ctx.Out.Failed();
  } catch (const std::exception& e) {
    // Standard exceptions from item writers or handlers end here as a logged failure and do not
    // reach the caller.
    RVLog(TRVLogLevel::Error, QStringLiteral("WriteRTFDocument exception: ") + QString::fromLocal8Bit(e.what()));
    return false;
  }
}

bool SaveTopicRtfToStream(TCustomRichView& rv, QIODevice& stream, const QString& path, const TTopicRtfOptions& options) {
  if (!rv.Style()) return false;
  TRVRTFOut out(stream);
  TRVRTFSaveContext ctx(out, rv, *rv.Style(), options);
  ctx.Path = path;
  ctx.RTFOptions = rv.RTFOptions;
  const bool ok = WriteRTFDocument(*rv.RVData(), ctx, true, 0);
  // Flush stands first so that it runs even after a failure; the other way round, && would skip
  // it. It also reports errors that appear only when the last block is written.
  return out.Flush() && ok;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed save leaves
// an existing file untouched.
bool SaveTopicRtfToFile(TCustomRichView& rv, const QString& fileName, const TTopicRtfOptions& options) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The text is laid out before it is saved, here in the caller's own control.
  rv.Format();
  if (!SaveTopicRtfToStream(rv, file, QFileInfo(fileName).absolutePath(), options)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

namespace {

// True when the editor's selection ends where a paragraph ends, so that the
// copied text keeps its paragraph break and no other.
bool SelectionEndsParagraph(TCustomRichViewEdit& editor) {
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  editor.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  const TCustomRVData& data = *editor.RVData();
  // An end outside the items is treated like the end of the text.
  if (endItem < 0 || endItem >= data.ItemCount()) return true;
  // At offset 0 nothing of the end item is selected, so the selection really ends with the item
  // before. That is a paragraph end only if this item starts a new one.
  if (endOffs == 0 && endItem > startItem) return data.GetItem(endItem)->IsParaStart();
  // The selection stops inside the item, so its paragraph is not complete.
  if (endOffs < RVItemEndOffset(data, endItem)) return false;
  return endItem + 1 >= data.ItemCount() || data.GetItem(endItem + 1)->IsParaStart();
}

// A selection that starts inside a list paragraph still carries its marker,
// so the copied text keeps its bullet or number.
void KeepListMarker(TCustomRichViewEdit& editor, TCustomRichView& copy) {
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  editor.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  const TCustomRVData& data = *editor.RVData();
  // With item 0 as the start there is no earlier item that could be a marker.
  if (startItem <= 0 || startItem >= data.ItemCount()) return;
  int paraStart = startItem;
  while (paraStart > 0 && !data.GetItem(paraStart)->IsParaStart()) --paraStart;
  const TCustomRVItemInfo* first = data.GetItem(paraStart);
  TCustomRVData& target = *copy.RVData();
  // Nothing to add if the selection already begins at the paragraph start, the paragraph has no
  // marker, the copy is empty or the copy already begins with one.
  if (paraStart == startItem || first->Kind() != TRVItemKind::Marker || target.ItemCount() == 0 ||
      target.GetItem(0)->Kind() == TRVItemKind::Marker)
    return;
  // A clone is inserted because the original still belongs to the editor. Its checkpoint is
  // dropped so that no bookmark outside the selection is copied along.
  std::unique_ptr<TCustomRVItemInfo> marker = first->Clone();
  marker->Checkpoint.reset();
  // The marker now starts the paragraph, so the former first item must continue it; otherwise a
  // \par would separate marker and text.
  target.GetItem(0)->SameAsPrev = true;
  target.GetItem(0)->ParaNo = marker->ParaNo;
  target.InsertItem(0, std::move(marker));
}

}  // namespace

void InstallTopicRtfWriter() {
  // Starts from the current set and replaces one entry, so the writers for other formats stay in
  // place.
  TRVExportWriters writers = RVExportWriters();
  writers.SaveRTFToStream = [](TCustomRichView& rv, QIODevice& stream, const QString& path, bool selectionOnly) {
    // Only an editor has a selection here; for any other control the whole text is written even if
    // selectionOnly is set.
    auto* editor = selectionOnly ? dynamic_cast<TCustomRichViewEdit*>(&rv) : nullptr;
    if (!editor) return SaveTopicRtfToStream(rv, stream, path, TopicRtfOptionsFromSwitches());
    // The clipboard's case: the selection as a document of its own, with the editor's options and events.
    std::unique_ptr<TRichView> copy = editor->CreateSelectionDocument();
    if (!copy) return false;
    TTopicRtfOptions options = TopicRtfOptionsFromSwitches();
    options.CloseLastParagraph = SelectionEndsParagraph(*editor);
    copy->RTFOptions = rv.RTFOptions;
    // The events and the first jump number must be carried over, or links in the copy would be
    // numbered and resolved differently. The handlers receive the copy, not the editor, as their
    // sender.
    copy->FirstJumpNo = rv.FirstJumpNo;
    copy->OnURLNeeded = rv.OnURLNeeded;
    copy->OnWriteHyperlink = rv.OnWriteHyperlink;
    copy->OnSaveComponentToFile = rv.OnSaveComponentToFile;
    copy->OnSaveItemToFile = rv.OnSaveItemToFile;
    copy->OnSaveRTFExtra = rv.OnSaveRTFExtra;
    // Has to come before Format, so that the layout includes the added marker.
    KeepListMarker(*editor, *copy);
    copy->Format();
    return SaveTopicRtfToStream(*copy, stream, path, options);
  };
  RVSetExportWriters(writers);
}

}  // namespace zeruzi
