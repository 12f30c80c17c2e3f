// fonts.cpp
//
// Face resolution over QFontDatabase (fontconfig underneath) and TrueType table
// access through QRawFont. The Windows faces the program names are usually
// absent on Linux, so a fixed table maps them to metric-compatible families.
#include "platform/sys/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QMutex>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <map>

namespace zeruzi {

namespace {

// Turns a requested face name into an installed family and reads that family's tables, widths and
// styles. ResolveFaceName comes first in most paths; RawFontOf then opens the family, and HasGlyf
// keeps only those with TrueType outlines. The metric calls fetch whole tables by tag and read
// fields at fixed offsets. The only changing state is the pair of caches in FallbackFamilyFor,
// guarded by a mutex; the other functions ask the font database anew on each call.
struct TSubstitute {
  const char* windowsFace;
  const char* families;
};

// Families are separated by ";" and tried from left to right, so the preferred one must stand
// first. Faces and families are compared without regard to case.
const TSubstitute kSubstitutes[] = {
    {"Arial", "Liberation Sans;DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans;DejaVu Sans"},
    {"MS Shell Dlg", "Liberation Sans;DejaVu Sans"},
    {"Tahoma", "Liberation Sans;DejaVu Sans"},
    {"Verdana", "Liberation Sans;DejaVu Sans"},
    {"Small Fonts", "Liberation Sans;DejaVu Sans"},
    {"Times New Roman", "Liberation Serif;DejaVu Serif"},
    {"Courier New", "Liberation Mono;DejaVu Sans Mono"},
    {"Arial Unicode MS", "DejaVu Sans"},
    {"Lucida Sans Unicode", "DejaVu Sans"},
    {"SimSun", "WenQuanYi Zen Hei;WenQuanYi Micro Hei;AR PL UMing CN"},
    {"MS Song", "WenQuanYi Zen Hei;WenQuanYi Micro Hei;AR PL UMing CN"},
    {"Mingliu", "WenQuanYi Zen Hei;WenQuanYi Micro Hei;AR PL UMing CN"},
};

// The standard PDF fonts are handled by name by the PDF writer; they are never
// substituted here.
bool IsStandardPdfName(const QString& face) {
  static const char* const names[] = {"Helvetica", "Times", "Courier", "Symbol", "ZapfDingbats"};
  for (const char* n : names)
    if (face.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Returns the database's own spelling, so a request for "arial" yields "Arial" where that family
// is installed.
QString InstalledFamily(const QString& name) {
  const QStringList families = QFontDatabase::families();
  for (const QString& f : families)
    if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
  return QString();
}

QRawFont RawFontOf(const QString& family, bool bold, bool italic) {
  QFont font(family);
  // Without this, Qt could take glyphs from other families and the face would seem to cover
  // characters it lacks.
  font.setStyleStrategy(QFont::NoFontMerging);
  font.setBold(bold);
  font.setItalic(italic);
  // At 1000 pixels per em, an advance in pixels is already a width in 1/1000 em.
  font.setPixelSize(1000);
  return QRawFont::fromFont(font);
}

bool HasGlyf(const QString& family) {
  // An empty family name would make Qt open its default font, and the answer would be about that
  // font.
  if (family.isEmpty()) return false;
  const QRawFont raw = RawFontOf(family, false, false);
  return raw.isValid() && !raw.fontTable("glyf").isEmpty();
}

QFontDatabase::WritingSystem WritingSystemOfCharset(int charset) {
  switch (charset) {
    case 204: return QFontDatabase::Cyrillic;
    case 161: return QFontDatabase::Greek;
    case 177: return QFontDatabase::Hebrew;
    case 178: return QFontDatabase::Arabic;
    case 222: return QFontDatabase::Thai;
    case 163: return QFontDatabase::Vietnamese;
    case 128: return QFontDatabase::Japanese;
    case 129: return QFontDatabase::Korean;
    case 134: return QFontDatabase::SimplifiedChinese;
    case 136: return QFontDatabase::TraditionalChinese;
    case 2: return QFontDatabase::Symbol;
    // Any number without a case of its own, such as 0 or 238, is treated as Latin.
    default: return QFontDatabase::Latin;
  }
}

int ReadU16(const QByteArray& d, int at) {
  // A field outside the table reads as 0, so a short or missing table never causes a read past the
  // end.
  if (at < 0 || at + 2 > d.size()) return 0;
  // Font tables are big-endian: bytes 0x03 0xE8 give 1000. The casts stop bytes above 0x7F from
  // being sign-extended.
  return (uint8_t(d[at]) << 8) | uint8_t(d[at + 1]);
}

// The cast restores the sign: 0xFF38 is read as 65336 and becomes -200.
int ReadS16(const QByteArray& d, int at) { return int16_t(ReadU16(d, at)); }

}  // namespace

QString ResolveFaceName(const QString& windowsFace) {
  if (windowsFace.isEmpty()) return QString();
  const QString exact = InstalledFamily(windowsFace);
  if (!exact.isEmpty()) return exact;
  if (IsStandardPdfName(windowsFace)) return QString();
  for (const TSubstitute& s : kSubstitutes) {
    if (windowsFace.compare(QLatin1String(s.windowsFace), Qt::CaseInsensitive) != 0) continue;
    // When no candidate is installed, the search goes on to fontconfig's own choice below.
    for (const QString& candidate : QString::fromLatin1(s.families).split(QLatin1Char(';'))) {
      const QString found = InstalledFamily(candidate);
      if (!found.isEmpty()) return found;
    }
  }
  // fontconfig answers every name with some family; only a choice that differs
  // from its answer for a name nobody has is a real alias of this face.
  const QString chosen = QFontInfo(QFont(windowsFace)).family();
  const QString fallback = QFontInfo(QFont(QStringLiteral("zeruzi-no-such-face"))).family();
  // If both queries answer "DejaVu Sans", for instance, the face counts as unknown and the result
  // is empty.
  if (!chosen.isEmpty() && chosen != fallback && HasGlyf(chosen)) return chosen;
  return QString();
}

// Leaves out fontconfig's own choice, so this can be false for a face that ResolveFaceName still
// resolves.
bool IsFontInstalled(const QString& windowsFace) {
  if (!InstalledFamily(windowsFace).isEmpty()) return true;
  for (const TSubstitute& s : kSubstitutes) {
    if (windowsFace.compare(QLatin1String(s.windowsFace), Qt::CaseInsensitive) != 0) continue;
    for (const QString& candidate : QString::fromLatin1(s.families).split(QLatin1Char(';')))
      if (!InstalledFamily(candidate).isEmpty()) return true;
  }
  return false;
}

bool IsTrueTypeFace(const QString& face, int charset) {
  const QString family = ResolveFaceName(face);
  if (!HasGlyf(family)) return false;
  // Charsets 0 and 1 need only TrueType outlines; the writing system is not checked for them.
  if (charset == 0 || charset == 1) return true;
  return QFontDatabase::writingSystems(family).contains(WritingSystemOfCharset(charset));
}

QString FindTrueTypeFaceForCharset(int charset) {
  for (const QString& family : QFontDatabase::families(WritingSystemOfCharset(charset))) {
    if (HasGlyf(family)) return family.left(31);
  }
  return QString();
}

QString FallbackFamilyFor(const QString& face, char32_t code) {
  static QMutex mutex;
  static std::map<std::pair<QString, char32_t>, QString> known;
  static std::map<QString, bool> trueType;
  // Held for the whole call, because the lambdas below also read and fill the caches.
  const QMutexLocker lock(&mutex);
  // The upper-cased face makes "Arial" and "ARIAL" share one entry.
  const auto key = std::make_pair(face.toUpper(), code);
  const auto it = known.find(key);
  if (it != known.end()) return it->second;
  // Opening a font to look for its glyf table is costly and the scan below may visit every family,
  // so each verdict is kept.
  const auto isTrueType = [&](const QString& family) {
    const auto t = trueType.find(family);
    if (t != trueType.end()) return t->second;
    return trueType[family] = HasGlyf(family);
  };
  const auto has = [&](const QString& family) {
    if (family.isEmpty() || !isTrueType(family)) return false;
    return RawFontOf(family, false, false).supportsCharacter(uint(code));
  };
  QString found;
  // The family the editor draws the character in, so the document shows what
  // the author saw.
  const QString resolved = ResolveFaceName(face);
  QTextLayout layout(QString::fromUcs4(&code, 1), QFont(resolved.isEmpty() ? face : resolved));
  // Glyph runs exist only after a line has been laid out, so these three calls must precede
  // glyphRuns.
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QString family = run.rawFont().familyName();
    if (has(family)) {
      found = InstalledFamily(family).isEmpty() ? QString() : InstalledFamily(family);
      if (!found.isEmpty()) break;
    }
  }
  // Sorting makes the choice independent of the database's order; the first family that has the
  // glyph wins.
  if (found.isEmpty()) {
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    for (const QString& family : families) {
      if (QFontDatabase::isPrivateFamily(family) || !has(family)) continue;
      found = family;
      break;
    }
  }
  // An empty answer is stored too, so a character no family has is not searched for again.
  known[key] = found;
  return found;
}

QStringList InstalledScreenFonts() {
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  return families;
}

// bold and italic carry the request in and the chosen style out. On false, none of the three
// outputs has been touched.
bool ResolveFontStyle(const QString& face, bool& bold, bool& italic, QString& systemName) {
  const QString family = ResolveFaceName(face);
  if (!HasGlyf(family)) return false;
  systemName = family;
  struct TStyle { bool bold, italic; };
  std::vector<TStyle> real;
  for (const QString& style : QFontDatabase::styles(family)) {
    // A weight of 600 or more counts as bold, so a semi-bold style satisfies a bold request.
    real.push_back({QFontDatabase::weight(family, style) >= 600, QFontDatabase::italic(family, style)});
  }
  if (real.empty()) {
    bold = italic = false;
    return true;
  }
  auto has = [&](bool b, bool i) {
    for (const TStyle& s : real)
      if (s.bold == b && s.italic == i) return true;
    return false;
  };
  // A bold italic request tries bold italic, bold, then regular. An italic request without bold
  // goes straight from italic to regular.
  const TStyle tries[] = {{bold, italic}, {bold, false}, {false, false}};
  for (const TStyle& t : tries) {
    if (has(t.bold, t.italic)) {
      bold = t.bold;
      italic = t.italic;
      return true;
    }
  }
  // Reached when not even a regular style exists, as in a family that has only an italic.
  bold = real.front().bold;
  italic = real.front().italic;
  return true;
}

bool GetFontMetrics1000(const TFontFace& face, TFontMetrics1000& out) {
  const QByteArray head = GetFontData(face, "head");
  const QByteArray hhea = GetFontData(face, "hhea");
  // An absent table comes back empty and fails here too; OS/2 and post are optional below.
  if (head.size() < 54 || hhea.size() < 36) return false;
  const QByteArray os2 = GetFontData(face, "OS/2");
  const QByteArray post = GetFontData(face, "post");
  // A zero unitsPerEm would make scale divide by zero, so 1000 is used instead.
  const int upm = ReadU16(head, 18) > 0 ? ReadU16(head, 18) : 1000;
  // With 2048 units per em, 1466 becomes 715.8 and rounds to 716.
  auto scale = [upm](int v) { return int(std::lround(v * 1000.0 / upm)); };
  out.unitsPerEm = upm;
  const int xMin = scale(ReadS16(head, 36)), yMin = scale(ReadS16(head, 38));
  const int xMax = scale(ReadS16(head, 40)), yMax = scale(ReadS16(head, 42));
  out.bbox = QRect(xMin, yMin, xMax - xMin, yMax - yMin);
  // The OS/2 pair is unsigned with descent counted downwards, so it is negated to match hhea,
  // where descent is already negative.
  if (os2.size() >= 78) {
    out.ascent = scale(ReadU16(os2, 74));
    out.descent = -scale(ReadU16(os2, 76));
  } else {
    out.ascent = scale(ReadS16(hhea, 4));
    out.descent = scale(ReadS16(hhea, 6));
  }
  // The cap height field exists only from OS/2 version 2 on; older or shorter tables use the
  // ascent.
  out.capHeight = (os2.size() >= 90 && ReadU16(os2, 0) >= 2) ? scale(ReadS16(os2, 88)) : out.ascent;
  if (post.size() >= 16) {
    // The angle is a 16.16 fixed-point number and only its upper half is read, so -12.5 gives -13.
    out.italicAngle = ReadS16(post, 4);
    out.fixedPitch = ReadU16(post, 12) != 0 || ReadU16(post, 14) != 0;
  }
  return true;
}

QByteArray GetFontData(const TFontFace& face, const char tag[4]) {
  const QString family = ResolveFaceName(face.family);
  if (family.isEmpty()) return QByteArray();
  const QRawFont raw = RawFontOf(family, face.bold, face.italic);
  if (!raw.isValid()) return QByteArray();
  return raw.fontTable(tag);
}

bool GetAnsiAdvanceWidths1000(const TFontFace& face, std::array<int, 256>& widths) {
  widths.fill(0);
  const QString family = ResolveFaceName(face.family);
  if (family.isEmpty()) return false;
  QRawFont raw = RawFontOf(family, face.bold, face.italic);
  if (!raw.isValid()) return false;
  raw.setPixelSize(1000);
  QString text;
  for (int code = 0; code < 256; ++code) text.append(QChar(Cp1252ToUnicode(uint8_t(code))));
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  // Widths are stored by code, so there must be exactly one glyph per code; otherwise the call
  // fails with all widths at 0.
  if (glyphs.size() != 256) return false;
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  for (int code = 0; code < 256 && code < advances.size(); ++code)
    widths[code] = glyphs[code] == 0 ? 0 : int(std::lround(advances[code].x()));
  return true;
}

char16_t Cp1252ToUnicode(uint8_t code) {
  static const char16_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Only 0x80 to 0x9F differ from Unicode: 0x80 gives 0x20AC, while 0x41 and 0xE9 pass through
  // unchanged.
  if (code >= 0x80 && code < 0xA0) return high[code - 0x80];
  return char16_t(code);
}

}  // namespace zeruzi
