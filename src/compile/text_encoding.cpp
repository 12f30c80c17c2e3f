// text_encoding.cpp
//
// The topic writers' text routines. Tables are fixed arrays; nothing here keeps
// state. Code-page work goes through platform/sys/codepage.h.
#include "compile/text_encoding.h"

#include "platform/sys/codepage.h"

#include <cctype>
#include <stdexcept>

namespace zeruzi {

using namespace rv;

// ------------------------------------------------------------ item text

namespace {

// Raw Unicode here is two bytes per UTF-16 code unit, so an odd byte count means a cut or
// mislabelled string. It throws instead of dropping the last byte; an empty string passes.
void CheckRawUnicode(const QByteArray& raw) {
  if (raw.size() % 2 != 0) throw std::runtime_error("Can't perform Unicode operation");
}

}  // namespace

// from counts from 1, and count is in characters, not bytes. For Unicode items both are doubled:
// from 3, count 2 takes bytes 4 to 7. A range that runs past the end is cut short by mid.
QByteArray CopyItemTextChars(const QByteArray& text, int from, int count, int itemOptions) {
  if (itemOptions & rvioUnicode) {
    CheckRawUnicode(text);
    return text.mid(2 * (from - 1), 2 * count);
  }
  return text.mid(from - 1, count);
}

int GetItemTextLength(const QByteArray& text, int itemOptions) {
  if (itemOptions & rvioUnicode) {
    CheckRawUnicode(text);
    return int(text.size() / 2);
  }
  return int(text.size());
}

QString RawUnicodeToWide(const QByteArray& raw) {
  CheckRawUnicode(raw);
  QString result(raw.size() / 2, Qt::Uninitialized);
  // Low byte first: bytes 0x16 0x04 become U+0416. The uchar casts matter, since a negative char
  // would sign-extend and fill the high bits. result is uninitialised until this loop has set
  // every element.
  for (qsizetype i = 0; i < result.size(); ++i)
    result[i] = QChar(char16_t(uchar(raw[2 * i]) | (uchar(raw[2 * i + 1]) << 8)));
  return result;
}

QByteArray WideToRawUnicode(QStringView text) {
  QByteArray raw(text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    raw[2 * i] = char(u & 0xFF);
    raw[2 * i + 1] = char(u >> 8);
  }
  return raw;
}

// ------------------------------------------------------------ code pages

QString AnsiToRawUnicode(int codePage, const QByteArray& text) {
  if (text.isEmpty()) return {};
  // A code page without a converter name falls back to 0, the default ANSI code page, instead of
  // failing.
  if (!IconvName(ResolveCodePage(codePage))) codePage = 0;
  return CodePageToWide(text, codePage);
}

namespace {

bool IsAscii(QStringView text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

}  // namespace

// Characters the code page lacks become '?', and an unknown code page is replaced by 0 as in
// AnsiToRawUnicode. UnicodeToCodePageOrReferences is the form that keeps such characters.
QByteArray RawUnicodeToAnsi(int codePage, QStringView text) {
  if (text.isEmpty()) return {};
  // Every code page the writers use keeps ASCII as it is.
  if (IsAscii(text)) return text.toLatin1();
  if (!IconvName(ResolveCodePage(codePage))) codePage = 0;
  return WideToCodePage(text, codePage, '?');
}

QByteArray AnsiToUtf8InCodePage(int codePage, const QByteArray& text) {
  if (text.isEmpty()) return {};
  return AnsiToRawUnicode(codePage, text).toUtf8();
}

namespace {

struct CodePageDescription {
  const char* text;
  int codePage;
};

// The texts double as lookup keys: GetCodePageFromDescription compares whole strings, so rewording
// a row stops it from matching the old text.
constexpr CodePageDescription kCodePageDescriptions[] = {
    {"0 Default ANSI code page", 0},
    {"1 Default OEM code page", 1},
    {"874 ANSI/OEM - Thai (same as 28605, ISO 8859-15)", 874},
    {"932 ANSI/OEM - Japanese, Shift-JIS", 932},
    {"936 ANSI/OEM - Simplified Chinese (PRC, Singapore)", 936},
    {"949 ANSI/OEM - Korean (Unified Hangeul Code)", 949},
    {"950 ANSI/OEM - Traditional Chinese (Taiwan; Hong Kong SAR, PRC)", 950},
    {"1250 ANSI - Central European", 1250},
    {"1251 ANSI - Cyrillic", 1251},
    {"1252 ANSI - Latin I", 1252},
    {"1253 ANSI - Greek", 1253},
    {"1254 ANSI - Turkish", 1254},
    {"1255 ANSI - Hebrew", 1255},
    {"1256 ANSI - Arabic", 1256},
    {"1257 ANSI - Baltic", 1257},
    {"1258 ANSI/OEM - Vietnamese", 1258},
};

}  // namespace

QString CodePageToDescription(int codePage) {
  for (const auto& row : kCodePageDescriptions) {
    if (row.codePage == codePage) return QString::fromLatin1(row.text);
  }
  return {};
}

// On false, codePage keeps the caller's value, so a default set beforehand survives. The match is
// exact, including case and the leading number.
bool GetCodePageFromDescription(const QString& description, int& codePage) {
  for (const auto& row : kCodePageDescriptions) {
    if (description == QLatin1String(row.text)) {
      codePage = row.codePage;
      return true;
    }
  }
  return false;
}

QByteArray CharsetToHtmlCharsetName(int charset) {
  switch (charset) {
    case 0: return "Windows-1252";
    case 128: return "shift_jis";
    case 129: return "EUC-KR";
    case 130: return "CP1361";
    case 134: return "gb2312";
    case 136: return "big5";
    case 161: return "Windows-1253";
    case 162: return "Windows-1254";
    case 163: return "Windows-1258";
    case 177: return "Windows-1255";
    case 178: return "Windows-1256";
    case 186: return "Windows-1257";
    case 204: return "Windows-1251";
    case 222: return "Windows-874";
    case 238: return "Windows-1250";
    case 255: return "ascii";
    default: return {};
  }
}

QByteArray CodePageToHtmlCharsetName(int codePage) {
  switch (codePage) {
    case 65001: return "UTF-8";
    case 932: return "shift_jis";
    case 936: return "gb2312";
    case 949: return "EUC-KR";
    case 950: return "big5";
    case 874: return "Windows-874";
    default:
      // These share one naming pattern, so 1251 gives Windows-1251. Code page 0 is not resolved to
      // a real one here and gives an empty name.
      if (codePage >= 1250 && codePage <= 1258) return "Windows-" + QByteArray::number(codePage);
      return {};
  }
}

int CharsetToLanguageId(int charset) {
  switch (charset) {
    case 0: return 1033;
    // These return 0 explicitly, which keeps them apart from the 1024 an unlisted charset gets.
    case 1: case 178: case 186: case 238: return 0;
    case 128: return 1041;
    case 129: return 1042;
    case 130: return 2066;
    case 134: return 2052;
    case 136: return 1028;
    case 161: return 1032;
    case 162: return 1055;
    case 163: return 1066;
    case 177: return 1037;
    case 204: return 1049;
    case 222: return 1054;
    default: return 1024;
  }
}

// ------------------------------------------------------------ HTML text

QByteArray MakeHtmlText(const QByteArray& text, bool asCode) {
  if (asCode) return text;
  QByteArray out;
  out.reserve(text.size() + text.size() / 8);
  const char* data = text.constData();
  const qsizetype n = text.size();
  // Unchanged bytes are not copied one by one: runStart marks the first byte not yet written, and
  // each replacement first appends the run before it. The last run follows after the loop.
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char c = data[i];
    const char* replacement;
    switch (c) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case ' ':
        // A run of n spaces keeps its width: n - 1 non-breaking spaces and one
        // ordinary space the browser may break at.
        if (i + 1 < n && data[i + 1] == ' ') {
          replacement = "&nbsp;";
          break;
        }
        continue;
      default: continue;
    }
    out.append(data + runStart, i - runStart);
    out.append(replacement);
    runStart = i + 1;
  }
  // A replacement leaves runStart at 1 or more, so 0 means nothing was replaced and the original
  // can be returned.
  if (runStart == 0) return text;
  out.append(data + runStart, n - runStart);
  return out;
}

namespace {

// Shared by the entity and UTF-8 forms: ASCII escaping with the space rule.
// nonAscii appends one code unit that is not ASCII (and not U+00A0).
template <typename AppendOther>
QByteArray EscapeUnicode(QStringView text, AppendOther appendOther) {
  QByteArray out;
  out.reserve(text.size() + text.size() / 4);
  // Starts true so that a leading space counts as following another one and becomes non-breaking;
  // HTML could otherwise drop it at the start of a line.
  bool prevSpace = true;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < 128) {
      switch (c) {
        case '&': out.append("&amp;"); prevSpace = false; break;
        case '<': out.append("&lt;"); prevSpace = false; break;
        case '>': out.append("&gt;"); prevSpace = false; break;
        case ' ':
          // In a run the two kinds alternate: three spaces inside a text give an ordinary one, a
          // non-breaking one and an ordinary one. A final space is non-breaking, as a browser
          // could collapse it with what follows.
          if (prevSpace || i == n - 1) {
            out.append("&nbsp;");
            prevSpace = false;
          } else {
            out.append(' ');
            prevSpace = true;
          }
          break;
        default: out.append(char(c)); prevSpace = false;
      }
    } else if (c == 0xA0) {
      out.append("&nbsp;");
    } else {
      appendOther(out, text, i);
      prevSpace = false;
    }
  }
  return out;
}

}  // namespace

QByteArray RawUnicodeToHtmlEntities(QStringView text, bool asCode) {
  if (asCode) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
      if (ch.unicode() < 128) out.append(char(ch.unicode()));
      else out.append("&#").append(QByteArray::number(ch.unicode())).append(';');
    }
    return out;
  }
  return EscapeUnicode(text, [](QByteArray& out, QStringView t, qsizetype i) {
    out.append("&#").append(QByteArray::number(t[i].unicode())).append(';');
  });
}

QByteArray RawUnicodeToHtml(QStringView text, bool asCode) {
  if (asCode) return text.toUtf8();
  // Runs of characters outside ASCII are encoded as one piece.
  QByteArray out;
  out.reserve(text.size() + text.size() / 4);
  bool prevSpace = true;
  const qsizetype n = text.size();
  qsizetype runStart = 0;
  // Encodes the pending run up to end in one call, so a surrogate pair inside it is not split into
  // two invalid halves. Runs are broken only at characters that get a replacement, none of which
  // is a surrogate.
  auto flush = [&](qsizetype end) {
    if (end > runStart) out.append(text.sliced(runStart, end - runStart).toUtf8());
  };
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    const char* replacement = nullptr;
    switch (c) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case 0xA0: replacement = "&nbsp;"; break;
      case ' ':
        if (prevSpace || i == n - 1) replacement = "&nbsp;";
        else {
          prevSpace = true;
          continue;
        }
        break;
      default: prevSpace = false; continue;
    }
    flush(i);
    out.append(replacement);
    runStart = i + 1;
    prevSpace = false;
  }
  flush(n);
  return out;
}

// Takes a whole code point, not a code unit: U+1F600 gives the decimal number 128512 in a single
// reference.
QByteArray NumericCharacterReference(char32_t c) { return "&#" + QByteArray::number(uint(c)) + ';'; }

QByteArray UnicodeToCodePageOrReferences(int codePage, QStringView text) {
  if (text.isEmpty()) return {};
  // The whole text is tried in one conversion first, and the result is used only if no character
  // was lost. The ASCII code page skips this and the attempt per character, so anything from 0x80
  // up becomes a reference.
  if (codePage != kAsciiCodePage) {
    bool lossy = false;
    const QByteArray bytes = WideToCodePage(text, codePage, '?', TUnmappable::QuestionMark, &lossy);
    if (!lossy) return bytes;
  }
  // Character by character: what the code page has stays 8-bit, the rest is
  // written as a reference to the character itself.
  QByteArray out;
  // Composition lets a letter and its combining accent fit the code page as one character: e with
  // U+0301 becomes U+00E9, byte 0xE9 in 1252. toUcs4 then joins surrogate pairs, so each pair gets
  // one reference.
  const QString normalised = text.toString().normalized(QString::NormalizationForm_C);
  for (const uint c : normalised.toUcs4()) {
    if (c < 0x80) {
      out.append(char(c));
      continue;
    }
    if (codePage != kAsciiCodePage) {
      bool lossy = false;
      const char32_t one[1] = {char32_t(c)};
      const QString single = QString::fromUcs4(one, 1);
      const QByteArray bytes = WideToCodePage(single, codePage, '?', TUnmappable::QuestionMark, &lossy);
      // An empty result without the lossy flag also falls through to a reference, so the character
      // does not vanish.
      if (!lossy && !bytes.isEmpty()) {
        out.append(bytes);
        continue;
      }
    }
    out.append(NumericCharacterReference(char32_t(c)));
  }
  return out;
}

QByteArray UnicodeToHtmlInCodePage(int codePage, QStringView text, bool asCode) {
  if (asCode) return codePage == kUtf8CodePage ? text.toUtf8() : UnicodeToCodePageOrReferences(codePage, text);
  // The escaping of MakeHtmlText, done before the references are made so
  // that their "&" stays as it is.
  QString escaped;
  escaped.reserve(text.size() + text.size() / 8);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    switch (c.unicode()) {
      case '&': escaped += QLatin1String("&amp;"); break;
      case '<': escaped += QLatin1String("&lt;"); break;
      case '>': escaped += QLatin1String("&gt;"); break;
      case ' ':
        if (i + 1 < n && text[i + 1] == u' ') escaped += QLatin1String("&nbsp;");
        else escaped += c;
        break;
      default: escaped += c;
    }
  }
  return codePage == kUtf8CodePage ? escaped.toUtf8() : UnicodeToCodePageOrReferences(codePage, escaped);
}

namespace {

void AppendSymbol(QByteArray& out, uint code) {
  if (code > 0xFF) return;
  // The answer is read by its length: empty means no output, one character is the character itself
  // and gets escaped if need be, more is an entity name without its '&' and ';'.
  const char* entry = SymbolToHtml(uint8_t(code));
  const qsizetype len = qstrlen(entry);
  if (len == 0) return;
  if (len > 1) {
    out.append('&').append(entry).append(';');
    return;
  }
  switch (entry[0]) {
    case '&': out.append("&amp;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    default: out.append(entry[0]);
  }
}

}  // namespace

QByteArray SymbolTextToHtml(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size() * 4);
  for (const char c : text) AppendSymbol(out, uchar(c));
  return out;
}

QByteArray RawUnicodeSymbolTextToHtml(QStringView text) {
  QByteArray out;
  out.reserve(text.size() * 4);
  for (const QChar ch : text) {
    uint code = ch.unicode();
    // Symbol characters may sit at U+F000 plus the byte code: U+F0B7 becomes 0xB7. Anything still
    // above 0xFF is dropped by AppendSymbol.
    if (code >= 0xF000) code -= 0xF000;
    AppendSymbol(out, code);
  }
  return out;
}

QString MakeHintAttribute(TRVSaveFormat format, const QString& hint) {
  if (hint.isEmpty()) return {};
  QString text = hint;
  // The hint is delimited by double quotes in both formats, so inner ones turn into single quotes
  // before either branch.
  text.replace(QLatin1Char('"'), QLatin1Char('\''));
  if (format == rvsfRTF) {
    // MakeRtfSafeText swaps backslashes and braces for underscores, so they cannot act as RTF
    // commands or groups inside the quoted hint.
    const QByteArray safe = MakeRtfSafeText(text.toLatin1());
    return QStringLiteral("\\o \"") + QString::fromLatin1(safe) + QLatin1Char('"');
  }
  // The ampersand goes first; later it would also escape those of the entities inserted for the
  // angle brackets.
  text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return QStringLiteral("title=\"") + text + QLatin1Char('"');
}

QByteArray MakeHtmlPath(const QString& path, TRVSaveOptions options, int codePage) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (options & rvsoUTF8) return p.toUtf8();
  return RawUnicodeToAnsi(codePage, p);
}

QByteArray XhtmlSlash(TRVSaveOptions options) { return (options & rvsoXHTML) ? QByteArray(" /") : QByteArray(); }

QByteArray XhtmlBoolAttr(const QByteArray& name, TRVSaveOptions options) {
  if (options & rvsoXHTML) return name + "=\"" + name + '"';
  return name;
}

QByteArray HtmlIntValue(int value, TRVSaveOptions options) {
  if (options & rvsoXHTML) return '"' + QByteArray::number(value) + '"';
  return QByteArray::number(value);
}

QByteArray HtmlStrValue(const QByteArray& value, TRVSaveOptions options) {
  if (!(options & rvsoXHTML)) return value;
  // A value that already carries its quotes is passed through, so it is not quoted twice. The size
  // test keeps a lone quote character from counting as both ends.
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) return value;
  return '"' + value + '"';
}

QString EscapeHtmlAttribute(const QString& value) {
  if (!value.contains(QLatin1Char('"'))) return value;
  QString v = value;
  v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  return v;
}

QString CssFontName(const QString& name) {
  QString out;
  out.reserve(name.size());
  // These characters could end the quoted name, the declaration or the rule. They are left out,
  // not escaped, so the result fits between single quotes as it stands.
  for (const QChar c : name)
    if (!QStringView(u"'\"<>\\;{}").contains(c)) out += c;
  return out;
}

QByteArray CssGenericFontFamily(const QString& name) {
  const QString face = name.trimmed().toLower();
  static const char* const fixedPitch[] = {"mono", "courier", "consol", "lucida console", "typewriter", "fixed",
                                           "terminal", "fixedsys", "ocr", "menlo", "monaco", "inconsolata",
                                           "source code", "cousine", "andale", "letter gothic", "prestige"};
  // The order of the tests decides mixed names. "DejaVu Sans Mono" must be caught here before
  // "sans" is seen, and "MS Sans Serif" and "Century Gothic" must be settled as sans-serif before
  // the list with "serif" and "century".
  for (const char* part : fixedPitch)
    if (face.contains(QLatin1String(part))) return "monospace";
  if (face.contains(QLatin1String("sans")) || face.contains(QLatin1String("gothic"))) return "sans-serif";
  static const char* const serifFamilies[] = {
      "serif",     "times",   "roman",  "georgia",    "garamond", "antiqua",  "palatino", "cambria",  "constantia",
      "century",   "bookman", "baskerville", "bodoni", "didot",   "rockwell", "perpetua", "goudy",    "caslon",
      "minion",    "cochin",  "hoefler", "sylfaen",  "batang",    "mincho",   "simsun",   "mingliu",  "tinos",
      "charter",   "utopia",  "schoolbook", "elephant", "bell mt", "californian", "centaur", "footlight", "modern no",
      "high tower", "lucida bright", "lucida fax", "plantagenet", "nimbus roman", "gelasio", "caladea", "charis",
      "gentium",   "crimson", "merriweather", "playfair", "literata", "liberation serif", "dejavu serif"};
  for (const char* part : serifFamilies)
    if (face.contains(QLatin1String(part))) return "serif";
  return "sans-serif";
}

QByteArray ColorToHtmlRgb(TColor color, bool quotes) {
  if (color == clNone) return {};
  const TColor c = color == clWindowText ? TColor(0) : ResolveSystemColor(color);
  char buf[8];
  static const char hex[] = "0123456789abcdef";
  // The low byte is red and the third is blue, the reverse of the order HTML writes: 0x00336699
  // gives #996633.
  const uint rgb[3] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
  buf[0] = '#';
  for (int i = 0; i < 3; ++i) {
    buf[1 + 2 * i] = hex[rgb[i] >> 4];
    buf[2 + 2 * i] = hex[rgb[i] & 15];
  }
  QByteArray result(buf, 7);
  return quotes ? '"' + result + '"' : result;
}

QByteArray ColorToCssBackground(TColor color) {
  return color == clNone ? QByteArray("transparent") : ColorToHtmlRgb(color, false);
}

// The separator appears only between two non-empty parts, so repeated calls with empty additions
// leave no stray ones.
void AddTextWithSeparator(QByteArray& text, const QByteArray& addition, const QByteArray& separator) {
  if (text.isEmpty()) text = addition;
  else if (!addition.isEmpty()) text += separator + addition;
}

void AddTextWithSpace(QByteArray& text, const QByteArray& addition) { AddTextWithSeparator(text, addition, " "); }

// ------------------------------------------------------------ font markup

int FontSizeToHtmlSize(int size) {
  // Sizes between two steps go up to the next: 11 gives 3. Anything above 24 is 7, the largest
  // HTML size, and negative sizes land at 1.
  if (size <= 8) return 1;
  if (size <= 10) return 2;
  if (size <= 12) return 3;
  if (size <= 14) return 4;
  if (size <= 18) return 5;
  if (size <= 24) return 6;
  return 7;
}

int GetSubSuperScriptSize(int size) {
  // About two thirds, in whole numbers: 10 and 11 both give 7, 12 gives 8, 13 gives 9.
  if (size % 3 == 0) return 2 * size / 3;
  if ((size + 1) % 3 == 0) return 2 * (size + 1) / 3 - 1;
  return 2 * (size + 2) / 3 - 1;
}

namespace {

// The three arrays run in parallel, so a new style needs an entry in all of them and a larger
// bound in both loops below.
constexpr quint8 kTagBits[4] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
const char* const kOpenTags[4] = {"<b>", "<i>", "<u>", "<s>"};
const char* const kCloseTags[4] = {"</b>", "</i>", "</u>", "</s>"};

void OpenTags(QByteArray& out, quint8 bits) {
  for (int i = 0; i < 4; ++i)
    if (bits & kTagBits[i]) out.append(kOpenTags[i]);
}

void CloseTags(QByteArray& out, quint8 bits) {
  // Backwards through the array, so that tags close in the reverse of the order OpenTags opened
  // them.
  for (int i = 3; i >= 0; --i)
    if (bits & kTagBits[i]) out.append(kCloseTags[i]);
}

QByteArray VerticalTag(const TFontInfo& style, bool close) {
  bool sub = style.SubSuperScriptType == rvsssSubscript;
  bool sup = style.SubSuperScriptType == rvsssSuperScript;
  // The vertical shift counts only when no explicit type is set; a negative shift then means
  // subscript, and zero gives no tag.
  if (style.SubSuperScriptType == rvsssNormal) {
    sub = style.VShift < 0;
    sup = style.VShift > 0;
  }
  if (sub) return close ? "</sub>" : "<sub>";
  if (sup) return close ? "</sup>" : "<sup>";
  return {};
}

// The generic family after the face keeps a reader without the font in the same kind of
// face (a viewer falls back to serif otherwise), as the style sheets do.
QByteArray FaceAttribute(const QString& name) {
  return " face=\"" + RawUnicodeToAnsi(0, EscapeHtmlAttribute(name)) + ", " + CssGenericFontFamily(name) + '"';
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QByteArray HtmlOpenFontTag(const TFontInfo& style, const TFontInfo& normal, bool relative, TRVSaveOptions options) {
  QByteArray attrs;
  if (!relative || style.Size != normal.Size)
    attrs += " size=" + HtmlIntValue(FontSizeToHtmlSize(style.Size), options);
  if (!relative || style.Color != normal.Color) attrs += " color=" + ColorToHtmlRgb(style.Color, true);
  if (!relative || !SameName(style.FontName, normal.FontName)) attrs += FaceAttribute(style.FontName);
  QByteArray out;
  if (!attrs.isEmpty()) out = "<font" + attrs + '>';
  if (!relative) {
    OpenTags(out, style.Style);
  } else {
    // normal's tags are open around this text. If normal is bold and style italic, bold is closed
    // and italic opened here, and HtmlCloseFontTag later closes italic and reopens bold.
    CloseTags(out, quint8(normal.Style & ~style.Style));
    OpenTags(out, quint8(style.Style & ~normal.Style));
  }
  out += VerticalTag(style, false);
  return out;
}

QByteArray HtmlCloseFontTag(const TFontInfo& style, const TFontInfo& normal, bool relative) {
  // Opened last, so closed first. The rest undoes HtmlOpenFontTag in reverse and must get the same
  // style, normal and relative.
  QByteArray out = VerticalTag(style, true);
  if (!relative) {
    CloseTags(out, style.Style);
  } else {
    CloseTags(out, quint8(style.Style & ~normal.Style));
    OpenTags(out, quint8(normal.Style & ~style.Style));
  }
  // Must match the attribute tests of HtmlOpenFontTag: a difference in one place only would leave
  // a font tag unclosed or close one never opened.
  if (!relative || style.Size != normal.Size || style.Color != normal.Color ||
      !SameName(style.FontName, normal.FontName))
    out += "</font>";
  return out;
}

QByteArray HtmlOpenMarkerFontTag(const TRVMarkerFont& font, const TFontInfo& normal, bool useFontName,
                                 TRVSaveOptions options) {
  // Only differences from normal are written, with no sub- or superscript tag.
  // HtmlCloseMarkerFontTag needs the same useFontName, or the font tags do not pair up.
  QByteArray attrs;
  if (font.Size != normal.Size) attrs += " size=" + HtmlIntValue(FontSizeToHtmlSize(font.Size), options);
  if (font.Color != normal.Color) attrs += " color=" + ColorToHtmlRgb(font.Color, true);
  if (useFontName && !SameName(font.Name, normal.FontName)) attrs += FaceAttribute(font.Name);
  QByteArray out;
  if (!attrs.isEmpty()) out = "<font" + attrs + '>';
  CloseTags(out, quint8(normal.Style & ~font.Style));
  OpenTags(out, quint8(font.Style & ~normal.Style));
  return out;
}

QByteArray HtmlCloseMarkerFontTag(const TRVMarkerFont& font, const TFontInfo& normal, bool useFontName) {
  QByteArray out;
  CloseTags(out, quint8(font.Style & ~normal.Style));
  OpenTags(out, quint8(normal.Style & ~font.Style));
  if (font.Size != normal.Size || font.Color != normal.Color || (useFontName && !SameName(font.Name, normal.FontName)))
    out += "</font>";
  return out;
}

QByteArray MarkerFontToCss(const TRVMarkerFont& font, bool useFontName) {
  QByteArray out;
  if (font.Style & fsBold) AddTextWithSpace(out, "font-weight: bold;");
  if (font.Style & fsItalic) AddTextWithSpace(out, "font-style: italic;");
  // A size of 1 or more is in points; zero and negative sizes are taken as pixels with the sign
  // dropped, so -16 gives 16px.
  if (font.Size >= 1) AddTextWithSpace(out, "font-size: " + QByteArray::number(font.Size) + "pt;");
  else AddTextWithSpace(out, "font-size: " + QByteArray::number(-font.Size) + "px;");
  if (useFontName) {
    QByteArray family;
    if (SameName(font.Name, QStringLiteral("Symbol")) || SameName(font.Name, QStringLiteral("Wingdings")))
      family = "'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial', sans-serif";
    else
      family = '\'' + RawUnicodeToAnsi(0, CssFontName(font.Name)) + "', " + CssGenericFontFamily(font.Name);
    AddTextWithSpace(out, "font-family: " + family + ';');
  }
  // Both lines go into one property, because a second text-decoration declaration would replace
  // the first. A font size has been written by now, so out is not empty and the leading space is a
  // separator.
  if (font.Style & (fsUnderline | fsStrikeOut)) {
    QByteArray deco;
    if (font.Style & fsUnderline) AddTextWithSpace(deco, "underline");
    if (font.Style & fsStrikeOut) AddTextWithSpace(deco, "line-through");
    out += " text-decoration: " + deco + ';';
  }
  out += " color: " + ColorToHtmlRgb(font.Color, false) + ';';
  return out;
}

// ------------------------------------------------------------ numbering

QString IntToRoman(int number) {
  if (number < 1) return QStringLiteral("?");
  static const struct { int value; const char* text; } table[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
  QString out;
  // Subtractive pairs have rows of their own, so taking the largest value that fits is enough:
  // 1994 gives M, CM, XC, IV. This relies on the table's descending order.
  for (const auto& row : table) {
    while (number >= row.value) {
      out += QLatin1String(row.text);
      number -= row.value;
    }
  }
  return out;
}

QString IntToAlpha(int number) {
  QString out;
  while (number > 0) {
    // Letters have no zero digit, hence the - 1 in both steps: 26 gives Z, 27 gives AA, 28 gives
    // AB. The last letter is found first, so the others are prepended. Zero and negative numbers
    // give an empty string.
    out.prepend(QChar(u'A' + (number - 1) % 26));
    number = (number - 1) / 26;
  }
  return out;
}

// ------------------------------------------------------------ other helpers

void ReplaceTextRepeatedly(QString& text, const QString& oldText, const QString& newText) {
  // If newText contained oldText, each replacement would create a new match and the loop below
  // would not end, so one pass is made instead.
  if (oldText.isEmpty() || newText.contains(oldText)) {
    ReplaceTextAll(text, oldText, newText);
    return;
  }
  // Each search starts again at the beginning to find matches formed by earlier replacements: two
  // spaces to one turns a run of four into one.
  qsizetype pos;
  while ((pos = text.indexOf(oldText)) >= 0) text.replace(pos, oldText.size(), newText);
}

void ReplaceTextAll(QString& text, const QString& oldText, const QString& newText) {
  if (oldText.isEmpty()) return;
  text.replace(oldText, newText);
}

int HexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return 0;
}

QString DecodePercentEscapes(const QString& text, bool decodeLineBreaks) {
  // Characters from 128 up are passed as 0, because isxdigit is defined only for unsigned char
  // values and EOF.
  auto isHex = [](QChar c) { return std::isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0) != 0; };
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    // An incomplete or non-hex escape is copied as it stands. The text is read once: %2541 becomes
    // %41 and is not decoded further.
    if (text[i] == QLatin1Char('%') && i + 2 < n && isHex(text[i + 1]) && isHex(text[i + 2])) {
      const int value = HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]);
      if ((value == 13 || value == 10) && !decodeLineBreaks) {
        out += text.sliced(i, 3);
      } else {
        out += QChar(char16_t(value));
      }
      i += 3;
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}

// ------------------------------------------------------------ RTF forms

void ReplaceCharsInSet(QByteArray& text, char replacement, const QByteArray& charSet) {
  for (char& c : text)
    if (charSet.contains(c)) c = replacement;
}

void InsertCharBefore(QByteArray& text, char c, const QByteArray& charSet) {
  QByteArray out;
  out.reserve(text.size() + 8);
  // Writes into a new string, so an inserted c that is itself in charSet, as the backslash is
  // below, is not seen again.
  for (const char ch : text) {
    if (charSet.contains(ch)) out.append(c);
    out.append(ch);
  }
  text = out;
}

void EscapeRtfNonAscii(QByteArray& text, bool specialChars) {
  static const char hex[] = "0123456789abcdef";
  QByteArray out;
  out.reserve(text.size() + 16);
  for (const char ch : text) {
    const uchar b = uchar(ch);
    // Backslashes and braces pass as they are, so RTF escapes made beforehand survive; a caller
    // must escape those before this step. Control characters take the hex form too: a tab becomes
    // \'09.
    if (b >= 32 && b < 128) {
      out.append(ch);
    } else if (specialChars && b == 149) {
      // The trailing space ends the control word; without it a following letter would be read as
      // part of it.
      out.append("\\bullet ");
    } else if (specialChars && b == 160) {
      out.append("\\~");
    } else {
      out.append("\\'").append(hex[b >> 4]).append(hex[b & 15]);
    }
  }
  text = out;
}

QByteArray MakeRtfText(const QByteArray& text, bool asCode, bool specialChars) {
  QByteArray s = text;
  // Must come before EscapeRtfNonAscii, or the backslashes of its hex escapes would be doubled. As
  // code, the text keeps its own RTF commands.
  if (!asCode) InsertCharBefore(s, '\\', "\\{}");
  EscapeRtfNonAscii(s, specialChars);
  return s;
}

QByteArray MakeRtfFieldText(const QByteArray& text) {
  QByteArray s = text;
  InsertCharBefore(s, '\\', "\\{}");
  // Field text is read twice, as RTF and then as a field instruction, so a backslash ends up as
  // four. The doubling has to precede EscapeRtfNonAscii, whose escapes need a single one.
  s.replace("\\", "\\\\");
  EscapeRtfNonAscii(s, false);
  return s;
}

QByteArray MakeRtfSafeText(const QByteArray& text) {
  QByteArray s = text;
  ReplaceCharsInSet(s, '_', "\\{}");
  EscapeRtfNonAscii(s, false);
  return s;
}

QByteArray MakeRtfBookmarkName(const QByteArray& text) {
  QByteArray s = text;
  // Letters and digits are judged as Latin-1, so byte 0xE9 stays and is then written as \'e9,
  // while spaces and punctuation become underscores.
  for (char& c : s)
    if (!QChar::fromLatin1(c).isLetterOrNumber()) c = '_';
  EscapeRtfNonAscii(s, false);
  return s;
}

}  // namespace zeruzi
