// fonts.h
//
// Windows face names resolved to the faces fontconfig has, and the raw TrueType
// data and metrics of those faces. The PDF writer embeds and measures fonts
// through these calls; the recorded drawing measures text with them. Faces are
// named by family and style only: fontconfig finds the files, so no path is
// ever handled here.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace zeruzi {

struct TFontFace {
  QString family;
  bool bold = false;
  bool italic = false;
};

// The installed family that stands for a Windows face: the family itself, the
// first installed entry of its substitution list, or fontconfig's TrueType
// choice; "" when nothing usable is installed.
QString ResolveFaceName(const QString& windowsFace);

// A face counts as installed when fontconfig has the family or a configured
// substitute for it, so properties are not rewritten when a face is only
// substituted.
bool IsFontInstalled(const QString& windowsFace);

// True when the resolved face is a TrueType (glyf) face that supports the
// writing system of the Windows character set.
bool IsTrueTypeFace(const QString& face, int charset);

// The first TrueType family, in fontconfig's order, for a Windows character set.
QString FindTrueTypeFaceForCharset(int charset);

// An installed TrueType (glyf) family that has a glyph for the character,
// for text whose own face lacks it: the family the screen falls back to for
// that face when it is TrueType, else the first installed one that has the
// glyph; "" when none has. Answers are kept for the life of the program.
QString FallbackFamilyFor(const QString& face, char32_t code);

QStringList InstalledScreenFonts();

// Resolves face and style to a real (not synthesised) TrueType style: the exact
// style, else without italic, else without bold, else regular, else the first
// style found. Returns false when no TrueType face of that name exists.
bool ResolveFontStyle(const QString& face, bool& bold, bool& italic, QString& systemName);

struct TFontMetrics1000 {
  int ascent = 0;
  int descent = 0;
  int italicAngle = 0;
  int capHeight = 0;
  QRect bbox;  // left, bottom as x/y; right, top as x+width/y+height
  bool fixedPitch = false;
  int unitsPerEm = 1000;
};

// Metrics scaled to an em of 1000 units, from hhea, OS/2, post and head.
bool GetFontMetrics1000(const TFontFace& face, TFontMetrics1000& out);

// One whole table of the resolved face by its four-character tag; empty when
// the face or the table is absent.
QByteArray GetFontData(const TFontFace& face, const char tag[4]);

// Advance widths (1/1000 em) of the Windows-1252 codes 0..255 through the
// face's cmap; codes the face lacks get 0.
bool GetAnsiAdvanceWidths1000(const TFontFace& face, std::array<int, 256>& widths);

// The Unicode character of a Windows-1252 byte; the five undefined bytes map
// to themselves.
char16_t Cp1252ToUnicode(uint8_t code);

}  // namespace zeruzi
