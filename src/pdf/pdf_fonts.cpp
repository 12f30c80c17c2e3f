// pdf_fonts.cpp
//
// Font requests, font metrics and writing the font objects at the end of the
// document. The widths of the 14 standard fonts are taken from the installed
// metric-compatible faces (Liberation Sans, Serif and Mono share Helvetica's,
// Times' and Courier's advance widths), so no table of them is kept here.
#include "pdf/pdf_fonts.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_helpers.h"
#include "platform/sys/platform_log.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>

namespace zeruzi {

namespace {

// Answers font requests with shared TPDFFont objects and later turns the used ones into PDF
// dictionaries. GetFont tries the last request, then the request map, and only then Resolve, which
// picks a standard font, reuses a font already made or loads a new face through LoadMetrics. The
// fonts live in fonts_; the caches hold plain pointers into it. While pages are built,
// MarkCharUsed collects the codes of 8-bit fonts, and WriteFont derives the subset, the widths and
// the character map from those marks, so WriteAll has to run after the last text is marked.
const char* const kStandardNames[14] = {"Helvetica",   "Helvetica-Bold",   "Helvetica-Oblique", "Helvetica-BoldOblique",
                                        "Times-Roman", "Times-Bold",       "Times-Italic",      "Times-BoldItalic",
                                        "Courier",     "Courier-Bold",     "Courier-Oblique",   "Courier-BoldOblique",
                                        "Symbol",      "ZapfDingbats"};
// Runs parallel to kStandardNames, in 1/1000 em. In the first twelve entries the index is the
// family's start (0, 4 or 8) plus the style bits, 1 for bold and 2 for italic, so reordering
// either table breaks that sum.
const int kStandardAscents[14] = {728, 728, 728, 728, 613, 633, 613, 633, 693, 677, 694, 677, 1000, 1000};

// The six capital letters that name an embedded subset ("ABCDEF+Face"), as
// readers expect of a font that holds only some glyphs. Taken from what the
// subset holds, so the same text gives the same file.
QByteArray SubsetTag(const QByteArray& name, const QByteArray& contents) {
  // The zero byte keeps name and contents apart, so that "AB" with "C" and "A" with "BC" hash
  // differently.
  const QByteArray digest = QCryptographicHash::hash(name + '\0' + contents, QCryptographicHash::Md5);
  QByteArray tag(6, 'A');
  // The cast makes the byte unsigned before the remainder; a negative one would fall below 'A'. A
  // digest byte of 200 gives 200 % 26 = 18, the letter S.
  for (int i = 0; i < 6; ++i) tag[i] = char('A' + uint8_t(digest[i]) % 26);
  return tag;
}

// A ToUnicode map for a one-byte font: each used code to the character it
// stands for, so text copied from a viewer reads as it was written.
QByteArray AnsiToUnicodeCMap(const std::array<bool, 256>& used, int first, int last) {
  // Codes without a Unicode character are dropped here, before the blocks are counted, because the
  // number in front of beginbfchar must match the lines that follow it.
  std::vector<uint8_t> codes;
  for (int c = first; c <= last; ++c)
    if (used[size_t(c)] && WinAnsiToUnicode(uint8_t(c)) != 0) codes.push_back(uint8_t(c));
  QByteArray out;
  out += "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << \r";
  out += "/Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\r";
  out += "/CMapName /Adobe-Identity-UCS def\r";
  out += "/CMapType 2 def\r";
  out += "1 begincodespacerange <00> <FF> endcodespacerange\r";
  size_t i = 0;
  while (i < codes.size()) {
    // A bfchar block may hold at most 100 entries, so 150 codes come out as one block of 100 and
    // one of 50.
    const size_t block = std::min<size_t>(100, codes.size() - i);
    out += QByteArray::number(qsizetype(block)) + " beginbfchar\r";
    // The inner loop advances i as well, which is what ends the outer loop. Code 80 hex yields the
    // line "<80> <20AC>", the euro sign.
    for (size_t k = 0; k < block; ++k, ++i)
      out += "<" + ByteToHex(codes[i]) + "> <" + WordToHex(WinAnsiToUnicode(codes[i])) + ">\r";
    out += "endbfchar\r";
  }
  out += "endcmap CMapName currentdict /CMap defineresource pop end end";
  return out;
}

// Gives the family's first index in kStandardNames, or -1 for other faces. The comparison is
// exact, so the caller passes the name in upper case. Results below 12 have four styles to add; 12
// and 13 stand alone.
int StandardFamilyIndex(const QString& upper) {
  if (upper == QLatin1String("HELVETICA")) return 0;
  if (upper == QLatin1String("TIMES")) return 4;
  if (upper == QLatin1String("COURIER")) return 8;
  if (upper == QLatin1String("SYMBOL")) return 12;
  if (upper == QLatin1String("ZAPFDINGBATS")) return 13;
  return -1;
}

// Font tables are big-endian. A position outside the table reads as 0, so optional tables can be
// read without a check of their own; signed fields need a cast to int16_t by the caller.
uint16_t U16(const QByteArray& d, qsizetype at) {
  if (at < 0 || at + 2 > d.size()) return 0;
  return uint16_t((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
}

// Metrics at an em of 1000 and the WinAnsi widths, read from the face's own
// tables (the same data that is embedded).
void LoadMetrics(TPDFFont& font, const TTableSource& source) {
  // OS/2 and post may come back empty: the ascent and descent then come from hhea, and the italic
  // angle and fixed-pitch flag read as 0.
  const QByteArray head = source("head"), hhea = source("hhea"), hmtx = source("hmtx"), os2 = source("OS/2"),
                   post = source("post"), cmap = source("cmap");
  // The sizes cover the last fields read below, such as the count at offset 34 of hhea. Resolve
  // catches the exception and answers with Helvetica.
  if (head.size() < 54 || hhea.size() < 36 || hmtx.isEmpty() || cmap.isEmpty())
    throw std::runtime_error("Cannot recieve data from font");
  // A zero em would make scale divide by zero, so 1000 takes its place. With an em of 2048, an
  // advance of 1229 becomes 600.
  const int upm = U16(head, 18) ? U16(head, 18) : 1000;
  auto scale = [upm](int v) { return int(std::lround(v * 1000.0 / upm)); };
  TFontMetrics1000& m = font.Metrics;
  m.unitsPerEm = upm;
  const int xMin = scale(int16_t(U16(head, 36))), yMin = scale(int16_t(U16(head, 38)));
  const int xMax = scale(int16_t(U16(head, 40))), yMax = scale(int16_t(U16(head, 42)));
  // QRect keeps a width, so WriteDescriptor gets xMax back as x() + width(); right() would be one
  // less.
  m.bbox = QRect(xMin, yMin, xMax - xMin, yMax - yMin);
  // The two OS/2 values are unsigned and the second counts downwards, hence the minus sign. The
  // hhea descent is signed already and is taken as it stands.
  if (os2.size() >= 78) {
    m.ascent = scale(U16(os2, 74));
    m.descent = -scale(U16(os2, 76));
  } else {
    m.ascent = scale(int16_t(U16(hhea, 4)));
    m.descent = scale(int16_t(U16(hhea, 6)));
  }
  // The angle is a 16.16 fixed-point number, and its upper half is the whole part in degrees.
  m.italicAngle = int16_t(U16(post, 4));
  // The flag is a 32-bit field, so both halves are tested for a non-zero value.
  m.fixedPitch = U16(post, 12) || U16(post, 14);
  font.Ascent = m.ascent;
  font.Descent = m.descent;
  font.FixedPitch = m.fixedPitch;
  const TCmapFormat4 sub = ParseCmap(cmap);
  // The count in hhea is capped by the four-byte entries hmtx really holds, which keeps the lookup
  // below inside the table.
  const int longMetrics = std::min<int>(U16(hhea, 34), int(hmtx.size() / 4));
  for (int code = 0; code < 256; ++code) {
    const uint16_t glyph = sub.Lookup(WinAnsiToUnicode(uint8_t(code)));
    int advance = 0;
    // Glyphs past the last full entry share its advance: with three entries, glyph 7 reads entry 2
    // at offset 8. A fixed-pitch face takes entry 0 throughout. A code without a glyph gets width
    // 0, except code 0, which is measured even when it maps to glyph 0.
    if (longMetrics > 0 && (glyph != 0 || code == 0))
      advance = U16(hmtx, 4 * qsizetype(font.FixedPitch ? 0 : std::min<int>(glyph, longMetrics - 1)));
    font.Widths[size_t(code)] = glyph || code == 0 ? scale(advance) : 0;
  }
}

// The returned function holds its own copies of the reader and the face, so it does not depend on
// the arguments staying alive. Bit 0 of the style asks for bold, bit 1 for italic.
TTableSource SourceFor(TPDFDocument& document, const QString& face, uint8_t style) {
  const TFontFace f{face, (style & 1) != 0, (style & 2) != 0};
  TFontDataSource data = document.FontData;
  return [data, f](const char tag[4]) { return data(f, tag); };
}

}  // namespace

// An index outside 0..13 is pulled to the nearest end instead of reading past the table.
const char* StandardFontName(int index) { return kStandardNames[std::clamp(index, 0, 13)]; }
int StandardFontAscent(int index) { return kStandardAscents[std::clamp(index, 0, 13)]; }

void TPDFFont::MarkUsed(const QByteArray& text) {
  for (char c : text) MarkCharUsed(uint8_t(c));
}

// Standard and Unicode fonts keep no marks here, as their output does not depend on them. The
// range starts reversed at 255..0, so the first mark sets both ends, and FirstUsed > LastUsed
// means that nothing was marked. Marking 72 and 97 gives 72..97. Used is a separate flag that this
// leaves alone, and WriteFont skips a font without it.
void TPDFFont::MarkCharUsed(uint8_t code) {
  if (Standard || Unicode) return;
  UsedCodes[code] = true;
  FirstUsed = std::min<int>(FirstUsed, code);
  LastUsed = std::max<int>(LastUsed, code);
}

int TPDFFont::GetAscent() const { return Standard ? kStandardAscents[StandardIndex] : Ascent; }

int TPDFFont::CharWidth(uint8_t code) const { return Widths[code]; }

// A PDF name cannot contain a plain space, so it is written as #20: "Liberation Sans" in bold
// becomes "Liberation#20Sans#20Bold". WriteFont puts a subset tag in front when the face is
// embedded.
QByteArray TPDFFont::PdfFontName() const {
  QByteArray name = FaceName.toLatin1().replace(' ', "#20");
  if (Style & 1) name += "#20Bold";
  if (Style & 2) name += "#20Italic";
  return name;
}

// Finds or creates the one font object of a standard index. The index must lie in 0..13, because
// later code reads kStandardAscents and kStandardNames with it unclamped.
TPDFFont* TPDFFonts::Standard(int index) {
  for (const auto& f : fonts_)
    if (f->Standard && f->StandardIndex == index) return f.get();
  auto font = std::make_unique<TPDFFont>();
  font->Standard = true;
  font->StandardIndex = index;
  font->ResourceName = "F" + QByteArray::number(index);
  if (index < 12) {
    static const char* const standIns[3] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
    // Index 6 is family 1 with bit 1 set, so Times-Italic is measured from Liberation Serif in
    // italic.
    const int family = index / 4;
    GetAnsiAdvanceWidths1000({QLatin1String(standIns[family]), (index & 1) != 0, (index & 2) != 0}, font->Widths);
  } else {
    font->Widths.fill(500);
  }
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

// Two caches stand before Resolve: the last request of each kind, compared without building a key,
// and a map whose key folds case and spare style bits. "Arial" in bold as 8-bit text has the key
// "ARIAL|1|A".
TPDFFont* TPDFFonts::GetFont(const QString& faceName, uint8_t style, bool unicode) {
  // The setting belongs to both caches because it changes what Arial, Times New Roman and Courier
  // New resolve to.
  const bool emulate = document_->EmulateStandardFont();
  TLastRequest& last = last_[unicode ? 1 : 0];
  // This test is stricter than the key: "arial" after "Arial" misses here but still finds the map
  // entry.
  if (last.font && last.style == style && last.emulate == emulate && last.face == faceName) return last.font;
  // Pages ask for the same few fonts for every piece of text; resolving a face
  // means asking the system, so each request is answered once per document.
  const QString key = faceName.toUpper() + QLatin1Char('|') + QString::number(style & 3) +
                      (unicode ? QLatin1String("|U") : QLatin1String("|A")) +
                      (document_->EmulateStandardFont() ? QLatin1String("|E") : QLatin1String(""));
  const auto known = requests_.find(key);
  // A request that ended in Helvetica is remembered like the others, so a broken face is tried and
  // logged once per key.
  TPDFFont* font = known != requests_.end() ? known->second : Resolve(faceName, style, unicode);
  requests_[key] = font;
  last = {faceName, style, emulate, font};
  return font;
}

// Tries the cheap answers first: a standard family, then a font already made for this name, and
// last the system. Each failure on the way falls back to a Helvetica of the requested style, so
// the result is never null.
TPDFFont* TPDFFonts::Resolve(const QString& faceName, uint8_t style, bool unicode) {
  QString upper = faceName.toUpper();
  style &= 3;
  // Emulation swaps the common faces for standard ones in 8-bit requests only; a Unicode request
  // still loads the real face.
  if (document_->EmulateStandardFont() && !unicode) {
    if (upper == QLatin1String("ARIAL")) upper = QStringLiteral("HELVETICA");
    else if (upper == QLatin1String("TIMES NEW ROMAN")) upper = QStringLiteral("TIMES");
    else if (upper == QLatin1String("COURIER NEW")) upper = QStringLiteral("COURIER");
  }
  const int family = StandardFamilyIndex(upper);
  // Adding the style selects the variant: Times in bold is 4 + 1 = 5, Times-Bold. Symbol and
  // ZapfDingbats have a single form, so the style is dropped.
  if (family >= 0 && (!unicode || family >= 12)) return Standard(family < 12 ? family + style : family);
  // A Unicode request for Helvetica, Times or Courier also gets the standard font. The result then
  // has Unicode false and no TTF, which callers must allow for.
  if (family >= 0) return Standard(family + style);

  // The request map does not catch all repeats, since its key changes with the emulation setting.
  // Matching the system's name or the requested one finds the font made earlier.
  for (const auto& f : fonts_)
    if (!f->Standard && f->Unicode == unicode &&
        ((f->Style == style && f->FaceName.compare(faceName, Qt::CaseInsensitive) == 0) ||
         (f->RequestedStyle == style && f->RequestedName.compare(faceName, Qt::CaseInsensitive) == 0)))
      return f.get();

  bool bold = style & 1, italic = style & 2;
  QString systemName;
  if (!ResolveFontStyle(faceName, bold, italic, systemName)) return Standard(style);
  
  // The variables are read again after the system's answer, so this is the style that was found.
  // Two requests can lead to the same face, and the second search lets them share one font and one
  // embedded program.
  const uint8_t found = uint8_t((bold ? 1 : 0) | (italic ? 2 : 0));
  for (const auto& f : fonts_)
    if (!f->Standard && f->Unicode == unicode && f->Style == found &&
        (f->FaceName.compare(systemName, Qt::CaseInsensitive) == 0))
      return f.get();

  auto font = std::make_unique<TPDFFont>();
  font->FaceName = systemName;
  font->RequestedName = faceName;
  font->RequestedStyle = style;
  font->Style = found;
  font->Unicode = unicode;
  // Leads WriteFont to write MacRomanEncoding and to leave out the ToUnicode map.
  font->MacEncoding = upper == QLatin1String("WINGDINGS");
  // The list names fonts as they are installed; a document may ask for a
  // name the system answers with another font ("Arial" set in a substitute).
  font->Embed = !document_->NonEmbeddedFont.contains(faceName, Qt::CaseInsensitive) &&
                !document_->NonEmbeddedFont.contains(systemName, Qt::CaseInsensitive);
  const TTableSource source = SourceFor(*document_, systemName, found);
  try {
    // Has to come before TTTFData is built, which is given the FixedPitch value set in here.
    LoadMetrics(*font, source);
    if (unicode) font->TTF = std::make_unique<TTTFData>(source, font->FixedPitch);
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("PDF font \"%1\" exception: %2; Helvetica is used instead")
                         .arg(faceName, QString::fromUtf8(e.what())));
    return Standard(style);
  }
  // The new font is not in the list yet, so counting starts at 1 and the first TrueType font
  // becomes TT1. Fonts leave the list only all together in Clear, which keeps the names unique.
  int trueTypeCount = 1;
  for (const auto& f : fonts_)
    if (!f->Standard) ++trueTypeCount;
  font->ResourceName = "TT" + QByteArray::number(trueTypeCount);
  // Growing the vector moves the owning pointers, not the fonts, so addresses kept in requests_,
  // last_ and fallbacks_ stay valid until Clear.
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

TPDFFont* TPDFFonts::FallbackFont(const QString& faceName, uint8_t style, char16_t code, TPDFFont* preferred) {
  // A standard font returned by GetFont fails this test because it has no TTF.
  const auto shows = [code](const TPDFFont* f) { return f && f->Unicode && f->TTF && f->TTF->HasGlyph(code); };
  if (shows(preferred)) return preferred;
  // Compares the style that was asked for, since the face may have been found in a different one.
  for (TPDFFont* f : fallbacks_)
    if (f->RequestedStyle == (style & 3) && shows(f)) return f;
  const QString family = FallbackFamilyFor(faceName, code);
  if (family.isEmpty()) return nullptr;
  TPDFFont* font = GetFont(family, style, true);
  if (!shows(font)) return nullptr;
  font->Fallback = true;
  // The font can be listed already: if a bold request is answered with the regular face, its
  // RequestedStyle is still 0 and the loop above passed over it.
  if (std::find(fallbacks_.begin(), fallbacks_.end(), font) == fallbacks_.end()) fallbacks_.push_back(font);
  return font;
}

// Negative answers are stored too, so a face that is not TrueType is looked up once per character
// set.
bool TPDFFonts::IsTrueType(const QString& face, int charset) {
  const QString key = face.toUpper() + QLatin1Char('|') + QString::number(charset);
  const auto it = trueType_.find(key);
  if (it != trueType_.end()) return it->second;
  const bool result = IsTrueTypeFace(face, charset);
  trueType_[key] = result;
  return result;
}

QString TPDFFonts::TrueTypeFaceForCharset(int charset) {
  const auto it = faceForCharset_.find(charset);
  if (it != faceForCharset_.end()) return it->second;
  // The default set 1 is searched as 0 but remembered under 1. An empty result is stored as well.
  const QString face = FindTrueTypeFaceForCharset(charset == 1 ? 0 : charset);
  faceForCharset_[charset] = face;
  return face;
}

void TPDFFonts::WriteAll(TPDFDocument& document) {
  for (const auto& font : fonts_) font->WriteFont(document);
}

// /Length1 is the size before deflating, which a reader needs for a TrueType program. Callers take
// a number above 0 to mean that the program was written.
int TPDFFont::WriteFontFileStream(TPDFDocument& document, const QByteArray& program) {
  const QByteArray packed = TPDFDocument::Deflate(program, 9);
  int number = 0;
  document.WriteStreamObject(number,
                             "/Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + " /Length1 " +
                                 QByteArray::number(program.size()),
                             packed);
  return number;
}

int TPDFFont::WriteDescriptor(TPDFDocument& document, int fontFileObject, const QByteArray& fontName) {
  int number = 0;
  document.StartObject(number);
  document.Write("/Type /FontDescriptor");
  document.Write("/Ascent " + QByteArray::number(Metrics.ascent));
  document.Write("/CapHeight 666");
  document.Write("/Descent " + QByteArray::number(Metrics.descent));
  document.Write("/Flags 32");
  const QRect& b = Metrics.bbox;
  document.Write("/FontBBox [" + QByteArray::number(b.x()) + " " + QByteArray::number(b.y()) + " " +
                 QByteArray::number(b.x() + b.width()) + " " + QByteArray::number(b.y() + b.height()) + "]");
  document.Write("/FontName /" + fontName);
  document.Write("/ItalicAngle " + QByteArray::number(Metrics.italicAngle));
  document.Write("/StemV 87");
  // Without a program the entry is left out, and a viewer has to find a similar face from the name
  // and metrics.
  if (fontFileObject > 0) document.Write("/FontFile2 " + QByteArray::number(fontFileObject) + " 0 R");
  document.CloseDictionary();
  document.CloseObject();
  return number;
}

// Writes one of three forms: a bare standard font, an 8-bit TrueType font or a composite font.
// Objects referred to by number are written before the dictionary that names them, so the one with
// ObjectNumber comes last.
void TPDFFont::WriteFont(TPDFDocument& document) {
  if (!Used) return;
  if (Standard) {
    document.StartObject(ObjectNumber);
    document.Write("/Type /Font");
    document.Write("/Subtype /Type1");
    document.Write(QByteArray("/BaseFont /") + kStandardNames[StandardIndex]);
    // Symbol and ZapfDingbats have their own built-in encodings, which a WinAnsi entry would
    // contradict.
    if (StandardIndex < 12) document.Write("/Encoding /WinAnsiEncoding");
    document.Write("/FirstChar 32");
    document.Write("/LastChar 255");
    document.CloseDictionary();
    document.CloseObject();
    return;
  }
  const TTableSource source = SourceFor(document, FaceName, Style);
  if (!Unicode) {
    int fontFile = 0;
    if (Embed && FirstUsed <= LastUsed) {
      std::vector<uint16_t> codes;
      for (int c = FirstUsed; c <= LastUsed; ++c)
        if (UsedCodes[size_t(c)]) codes.push_back(WinAnsiToUnicode(uint8_t(c)));
      // Code order is not character order: 80 hex is U+20AC while E9 hex is U+00E9, so the
      // characters are sorted again.
      std::sort(codes.begin(), codes.end());
      try {
        // A face whose tables cannot be read is described but not embedded.
        const QByteArray program = BuildAnsiFontSubset(source, codes);
        if (!program.isEmpty()) fontFile = WriteFontFileStream(document, program);
      } catch (const std::exception& e) {
        PlatformLogError(QStringLiteral("PDF font \"%1\" not embedded: %2").arg(FaceName, QString::fromUtf8(e.what())));
      }
    }
    // With nothing marked the range shrinks to code 32 alone, and its width is written as 0.
    const int first = FirstUsed <= LastUsed ? FirstUsed : 32;
    const int last = FirstUsed <= LastUsed ? LastUsed : 32;
    QByteArray name = PdfFontName();
    // Only an embedded subset gets a tag. It is made from the used codes, so subsets of one face
    // with different characters get different names.
    if (fontFile > 0) {
      QByteArray used;
      for (int c = first; c <= last; ++c)
        if (UsedCodes[size_t(c)]) used += char(c);
      name = SubsetTag(name, used) + "+" + name;
    }
    const int descriptor = WriteDescriptor(document, fontFile, name);
    // A symbol face's codes stand for pictures, not characters: no map.
    int toUnicode = 0;
    if (!MacEncoding && FirstUsed <= LastUsed) {
      const QByteArray cmap = TPDFDocument::Deflate(AnsiToUnicodeCMap(UsedCodes, first, last));
      document.WriteStreamObject(toUnicode, "/Filter /FlateDecode /Length " + QByteArray::number(cmap.size()), cmap);
    }
    document.StartObject(ObjectNumber);
    document.Write("/Type /Font");
    document.Write("/Subtype /TrueType");
    document.Write("/BaseFont /" + name);
    document.Write("/FirstChar " + QByteArray::number(first));
    document.Write("/LastChar " + QByteArray::number(last));
    document.Write(MacEncoding ? "/Encoding /MacRomanEncoding" : "/Encoding /WinAnsiEncoding");
    document.Write("/FontDescriptor " + QByteArray::number(descriptor) + " 0 R");
    // The array needs one entry for each code from first to last. If 72 and 74 are used, 73 still
    // gets a 0, or the later widths would shift.
    QByteArray widths = "/Widths [";
    for (int c = first; c <= last; ++c) {
      widths += UsedCodes[size_t(c)] ? QByteArray::number(Widths[size_t(c)]) + " " : QByteArray("0 ");
      if (c % 16 == 0) widths += "\r\n";
    }
    widths += "]";
    document.Write(widths);
    if (toUnicode > 0) document.Write("/ToUnicode " + QByteArray::number(toUnicode) + " 0 R");
    document.CloseDictionary();
    document.CloseObject();
    return;
  }
  int fontFile = 0;
  // Embed is not asked here: the codes of a composite font are glyph numbers, which mean something
  // only in the face they came from.
  try {
    fontFile = WriteFontFileStream(document, TTF->WriteFontFile());
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("PDF font \"%1\" not embedded: %2").arg(FaceName, QString::fromUtf8(e.what())));
  }
  QByteArray name = PdfFontName();
  // UsedCodes stays empty for Unicode fonts, so the tag is made from the widths array instead.
  if (fontFile > 0) name = SubsetTag(name, TTF->GetWidthsArray()) + "+" + name;
  const int descriptor = WriteDescriptor(document, fontFile, name);
  int descendant = 0;
  document.StartObject(descendant);
  document.Write("/Type /Font");
  document.Write("/BaseFont /" + name);
  document.Write("/Subtype /CIDFontType2");
  document.Write("/CIDSystemInfo <</Ordering(Identity)/Registry(Adobe)/Supplement 0>>");
  document.Write("/DW 1000");
  document.Write("/W" + TTF->GetWidthsArray());
  document.Write("/FontDescriptor " + QByteArray::number(descriptor) + " 0 R");
  document.CloseDictionary();
  document.CloseObject();
  // Glyph numbers do not say which characters they show, so copying and searching text depend on
  // this map.
  const QByteArray cmap = TPDFDocument::Deflate(TTF->WriteToUnicode(ResourceName));
  int toUnicode = 0;
  document.WriteStreamObject(toUnicode, "/Filter /FlateDecode /Length " + QByteArray::number(cmap.size()), cmap);
  document.StartObject(ObjectNumber);
  document.Write("/Type /Font");
  document.Write("/Subtype /Type0");
  document.Write("/BaseFont /" + name);
  document.Write("/Encoding /Identity-H");
  document.Write("/DescendantFonts [" + QByteArray::number(descendant) + " 0 R]");
  document.Write("/ToUnicode " + QByteArray::number(toUnicode) + " 0 R");
  document.CloseDictionary();
  document.CloseObject();
}

}  // namespace zeruzi
