// ttf_data_test.cpp
//
// TrueType reading and the two reduced font programs, on the installed
// Liberation and DejaVu faces.
#include "pdf/ttf_data.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_page.h"
#include "pdf_test_support.h"
#include "platform/sys/fonts.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Wraps an installed face as a table source: a function from a four-letter tag to that table's
// bytes. The face is captured by value, so the function can outlive this call.
TTableSource Face(const char* family) {
  const TFontFace face{QLatin1String(family)};
  return [face](const char tag[4]) { return GetFontData(face, tag); };
}

// Joins ten tables without any font directory. Only the size matters, as the yardstick the reduced
// fonts must stay under.
QByteArray WholeFontSize(const char* family) {
  QByteArray all;
  for (const char* tag : {"cmap", "glyf", "loca", "hmtx", "head", "hhea", "maxp", "cvt ", "fpgm", "prep"})
    all += Face(family)(tag);
  return all;
}

// Gives the distinct UTF-16 units in rising order: "Hello" becomes H, e, l, o. The sort must come
// first, since std::unique drops only neighbouring duplicates.
std::vector<uint16_t> Codes(const QString& text) {
  std::vector<uint16_t> codes;
  for (QChar ch : text) codes.push_back(ch.unicode());
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

// Asks for one character the face has and one it lacks, then checks that only the first reaches
// the widths array and the ToUnicode map.
TEST(TTTFData, GlyphsWidthsAndMissingCharacters) {
  TTTFData data(Face("Arial"));
  const uint16_t a = data.GetGlyph(u'A');
  EXPECT_GT(a, 0);
  EXPECT_EQ(data.GetWidth(u'A'), 667);
  EXPECT_EQ(data.GetGlyph(0xE000), 0);  // private use: the face lacks it
  EXPECT_EQ(data.GetWidth(0xE000), 0);
  // The form is a glyph number followed by the widths from that glyph on; with one glyph used
  // there is a single entry.
  EXPECT_EQ(data.GetWidthsArray(), "[" + QByteArray::number(a) + "[667]]");
  const QByteArray cmap = data.WriteToUnicode("TT1");
  EXPECT_TRUE(cmap.contains("1 beginbfchar\r<" + WordToHex(a) + "> <0041>\rendbfchar"));
  EXPECT_FALSE(cmap.contains("E000"));
}

// 150 characters must split into blocks of 100 and 50, while exactly 100 must give one block with
// no empty one after it.
TEST(TTTFData, ToUnicodeBlocksOfAHundred) {
  struct Case { int count; QByteArray blocks; };
  const Case cases[] = {{150, "100 beginbfchar|50 beginbfchar"}, {100, "100 beginbfchar"}};
  for (const Case& c : cases) {
    TTTFData data(Face("Arial"));
    int used = 0;
    // Codes the face lacks return glyph 0 and are not counted, so the loop ends with exactly the
    // wanted number of mapped characters.
    for (char16_t code = 0x21; used < c.count; ++code)
      if (data.GetGlyph(code)) ++used;
    const QByteArray cmap = data.WriteToUnicode("TT1");
    QList<QByteArray> found;
    for (const QByteArray& line : cmap.split('\r'))
      if (line.endsWith("beginbfchar")) found << line;
    EXPECT_EQ(found.join('|'), c.blocks);
  }
}

// Uses a single composite letter, writes the reduced font and compares it glyph by glyph with the
// full face.
TEST(TTTFData, EmptiedGlyphsKeepNumbersAndCompositesKeepTheirParts) {
  TTTFData data(Face("Arial"));
  const TCmapFormat4 cmap = ParseCmap(Face("Arial")("cmap"));
  // An accented letter that the face builds from base and accent glyphs.
  char16_t composite = 0;
  const QByteArray glyf = Face("Arial")("glyf"), loca = Face("Arial")("loca"), head = Face("Arial")("head");
  const QByteArray maxp = Face("Arial")("maxp");
  // The glyph count is a big-endian 16-bit number at bytes 4 and 5 of maxp.
  const int numGlyphs = (uint8_t(maxp[4]) << 8) | uint8_t(maxp[5]);
  // Byte 51 of head is the low byte of the loca format; 1 means 32-bit offsets.
  const auto glyphs = SplitGlyphs(glyf, loca, head[51] == 1, numGlyphs);
  // Which letters are composites depends on the face, so the first candidate that has components
  // is taken.
  for (char16_t c : {u'\u00E9', u'\u00C5', u'\u01FA', u'\u1EA0'}) {
    if (!CompositeComponents(glyphs[cmap.Lookup(c)]).empty()) {
      composite = c;
      break;
    }
  }
  ASSERT_NE(int(composite), 0) << "no composite accented glyph in the face";
  data.GetGlyph(composite);
  const QByteArray program = data.WriteFontFile();
  const auto reduced = SfntTableSource(program);
  // The original head and glyph count are used to read the reduced tables, so the reduced font
  // must keep both the offset format and the number of glyphs.
  const auto kept = SplitGlyphs(reduced("glyf"), reduced("loca"), head[51] == 1, numGlyphs);
  ASSERT_EQ(kept.size(), glyphs.size());
  const uint16_t g = cmap.Lookup(composite);
  EXPECT_EQ(kept[g], glyphs[g]);
  for (uint16_t part : CompositeComponents(glyphs[g])) EXPECT_FALSE(kept[part].isEmpty());
  // Q was not asked for, so its slot remains but holds no outline.
  EXPECT_TRUE(kept[cmap.Lookup(u'Q')].isEmpty());
  EXPECT_LT(program.size(), WholeFontSize("Arial").size());
}

TEST(AnsiFontSubset, SmallerThanTheFaceAndLoadable) {
  const QByteArray subset = BuildAnsiFontSubset(Face("Times New Roman"), Codes(QStringLiteral("Hello, World \u00E9\u20AC")));
  ASSERT_FALSE(subset.isEmpty());
  // Ten times the subset must still be smaller than the full tables, so the subset is under a
  // tenth of their size.
  EXPECT_LT(subset.size() * 10, WholeFontSize("Times New Roman").size());
  const QRawFont raw(subset, 20);
  ASSERT_TRUE(raw.isValid());
  // Every used character has a glyph with an outline; a character not used has none.
  for (QChar ch : QStringLiteral("HeloWrd,\u00E9\u20AC")) {
    SCOPED_TRACE(int(ch.unicode()));
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(ch));
    ASSERT_EQ(glyphs.size(), 1);
    // Glyphs 0 to 2 come before the letters, with the space at 2, so a used letter starts at 3 or
    // above.
    EXPECT_GT(glyphs[0], 2u);
    EXPECT_FALSE(raw.pathForGlyph(glyphs[0]).isEmpty());
  }
  EXPECT_EQ(raw.glyphIndexesForString(QStringLiteral("Z")).value(0), 0u);
  EXPECT_EQ(raw.glyphIndexesForString(QStringLiteral(" ")).value(0), 2u);
}

TEST(AnsiFontSubset, OnlySpaceBuildsNoGlyphAndNothingBuildsNothing) {
  EXPECT_TRUE(BuildAnsiFontSubset(Face("Arial"), {}).isEmpty());
  const QByteArray subset = BuildAnsiFontSubset(Face("Arial"), {32});
  const auto tables = SfntTableSource(subset);
  const QByteArray maxp = tables("maxp");
  // With only the space used, the font holds just glyphs 0, 1 and 2.
  EXPECT_EQ((uint8_t(maxp[4]) << 8) | uint8_t(maxp[5]), 3);
  EXPECT_EQ(ParseCmap(tables("cmap")).Lookup(32), 2);
}

TEST(TrueTypeReader, DamagedTablesRaiseInsteadOfCrashing) {
  const TTableSource none = [](const char*) { return QByteArray(); };
  EXPECT_THROW(TTTFData{none}, std::runtime_error);
  // Every table is 40 bytes of FF, so each count or offset read from it is far beyond the data.
  const TTableSource junk = [](const char*) { return QByteArray(40, '\xFF'); };
  EXPECT_THROW(TTTFData{junk}, std::runtime_error);
  EXPECT_THROW(BuildAnsiFontSubset(junk, {65}), std::runtime_error);
  // The header announces 65535 tables but ends right there. Looking up a tag must give an empty
  // table, not an exception.
  EXPECT_TRUE(SfntTableSource(QByteArray("\0\1\0\0\xFF\xFF", 6))("cmap").isEmpty());
}

// Follows font requests from name and style to the font chosen: an installed face, a shared
// earlier font, or a standard one.
TEST(PdfFonts, RequestsResolveAsTheRulesSay) {
  QTemporaryDir dir;
  TPDFDocument doc;
  doc.SetFileName(dir.filePath(QStringLiteral("f.pdf")));
  doc.BeginDoc();
  TPDFFonts& fonts = doc.Fonts();
  TPDFFont* arialBold = fonts.GetFont(QStringLiteral("Arial"), 1, false);
  EXPECT_FALSE(arialBold->Standard);
  EXPECT_EQ(arialBold->ResourceName, QByteArray("TT1"));
  EXPECT_EQ(arialBold->PdfFontName(), QByteArray("Liberation#20Sans#20Bold"));
  // Neither the letter case of the name nor style bit 4 makes a new font, so the same pointer
  // comes back.
  EXPECT_EQ(fonts.GetFont(QStringLiteral("arial"), 1 | 4, false), arialBold);
  TPDFFont* missing = fonts.GetFont(QStringLiteral("NoSuchFace"), 2, true);
  EXPECT_TRUE(missing->Standard);
  // The number runs on from TT1, so both prefixes share one counter.
  EXPECT_EQ(missing->ResourceName, QByteArray("F2"));
  TPDFFont* regularOnly = fonts.GetFont(QStringLiteral("DejaVu Math TeX Gyre"), 2, false);
  // This face has no italic, so the style falls back to 0 and the name must not claim one.
  EXPECT_EQ(regularOnly->Style, 0);
  EXPECT_FALSE(regularOnly->PdfFontName().contains("Italic"));
  doc.Abort();
  TPDFDocument emulated;
  // With emulation on, the same bold Arial request as above now gives a standard font instead of
  // an embedded one.
  emulated.SetEmulateStandardFont(true);
  emulated.SetFileName(dir.filePath(QStringLiteral("g.pdf")));
  emulated.BeginDoc();
  TPDFFont* helveticaBold = emulated.Fonts().GetFont(QStringLiteral("Arial"), 1, false);
  EXPECT_TRUE(helveticaBold->Standard);
  EXPECT_EQ(helveticaBold->ResourceName, QByteArray("F1"));
  EXPECT_EQ(helveticaBold->CharWidth('A'), 722);
  emulated.Abort();
}

// Puts four fonts in one file, each taking a different path: embedded, excluded by name, damaged,
// and standard.
TEST(PdfFonts, WidthsLineBreaksNonEmbeddedAndDamagedFaces) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("w.pdf"));
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.NonEmbeddedFont << QStringLiteral("courier new");
  // A face whose font file is damaged: it is still described, not embedded.
  const TFontDataSource real = doc.FontData;
  doc.FontData = [real](const TFontFace& face, const char tag[4]) {
    // The test is on the resolved family, the one that stands in for Times New Roman. Only its
    // glyf table is spoiled; all other requests go to the real source.
    if (face.family == QLatin1String("Liberation Serif") && QByteArray(tag, 4) == "glyf") return QByteArray(10, 'x');
    return real(face, tag);
  };
  doc.BeginDoc();
  TPDFPage* page = doc.CurrentPage();
  page->SetFont(QStringLiteral("Arial"), 0, 12);
  QByteArray text;
  // Codes 10 to 40 set the first and last character, and cross the two places where the widths
  // array breaks its line.
  for (int c = 10; c <= 40; ++c) text += char(c);
  page->TextOut(10, 10, 0, text);
  page->SetFont(QStringLiteral("Courier New"), 0, 12);
  page->TextOut(10, 40, 0, "ABC");
  page->SetFont(QStringLiteral("Times New Roman"), 0, 12);
  page->TextOut(10, 70, 0, "Serif");
  page->SetFont(QStringLiteral("Symbol"), 0, 12);
  page->TextOut(10, 100, 0, "abc");
  doc.EndDoc();
  const QByteArray qdf = test::QdfOf(file);
  EXPECT_TRUE(qdf.contains("/FirstChar 10\n") && qdf.contains("/LastChar 40\n"));
  EXPECT_TRUE(qdf.contains("/FirstChar 65\n") && qdf.contains("/LastChar 67\n"));
  EXPECT_TRUE(qdf.contains("/BaseFont /Liberation#20Mono"));
  EXPECT_EQ(qdf.count("/FontFile2"), 1);  // Arial only
  EXPECT_TRUE(qdf.contains("/BaseFont /Symbol\n"));
  EXPECT_EQ(qdf.count("/Encoding /WinAnsiEncoding"), 3);  // Symbol has none
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray raw = f.readAll();
  // The raw file is searched because the line breaks under test are those of the writer, not of
  // qpdf's rewritten copy.
  const qsizetype widths = raw.indexOf("/Widths [");
  ASSERT_GE(widths, 0);
  const QByteArray array = raw.mid(widths, raw.indexOf(']', widths) - widths);
  EXPECT_EQ(array.count("\r\n"), 2);  // after codes 16 and 32
  EXPECT_EQ(test::QpdfCheck(file).exitCode, 0);
  EXPECT_TRUE(test::PdfText(file).contains(QStringLiteral("Serif")));
}

}  // namespace
}  // namespace zeruzi
