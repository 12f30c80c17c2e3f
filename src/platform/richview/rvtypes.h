// rvtypes.h
//
// Value types shared by the whole rich-text layer: Windows colour values and
// their resolution at the Qt boundary, charsets and code pages, the kind
// constants of items, and the injected services (logger, code-page converter).
// Colours stay in the Windows layout everywhere in the model so that stored
// numbers keep their meaning; only painting converts them.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

namespace zeruzi::rv {

using TColor = quint32;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clScrollBar = 0xFF000000;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clMenu = 0xFF000004;
inline constexpr TColor clMenuText = 0xFF000007;
inline constexpr TColor clHighlight = 0xFF00000D;
inline constexpr TColor clHighlightText = 0xFF00000E;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clBtnShadow = 0xFF000010;
inline constexpr TColor clGrayText = 0xFF000011;
inline constexpr TColor clBtnHighlight = 0xFF000014;
inline constexpr TColor clInfoText = 0xFF000017;
inline constexpr TColor clInfoBk = 0xFF000018;

// System colours resolve through a fixed table, never the desktop palette, so
// outputs do not depend on the machine they were made on.
TColor ResolveSystemColor(TColor color);
QColor TColorToQColor(TColor color, QColor fallbackForNone = QColor());
TColor QColorToTColor(const QColor& color);

// The colour's name from the colour name table ("clRed", "clWindowText", …),
// else "$" and eight upper-case hex digits of the value.
QString ColorToName(TColor color);
// A name (any case) from the table, "$" + hex digits, or a decimal integer;
// false for anything else.
bool NameToColor(const QString& text, TColor& color);

inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;
inline constexpr int OEM_CHARSET = 255;

// Code page of a charset; DEFAULT_CHARSET gives defCodePage, unknown ones 0.
int CharsetToCodePage(int charset, int defCodePage);

// Code pages 0 and 1 stand for the program's 8-bit code page setting; the
// converter start-up installs knows it. The built-in converter uses iconv and
// takes 0 and 1 as 1252.
struct TRVCodePageConverter {
  std::function<QByteArray(const QString&, int codePage)> ToCodePage;
  std::function<QString(const QByteArray&, int codePage)> FromCodePage;
};
void RVSetCodePageConverter(const TRVCodePageConverter& converter);
QByteArray RVToCodePage(const QString& text, int codePage);
QString RVFromCodePage(const QByteArray& bytes, int codePage);

// Logging of the layer; without a logger set, entries go to the platform log.
enum class TRVLogLevel { Message, Warning, Error };
void RVSetLogger(std::function<void(TRVLogLevel, const QString&)> logger);
void RVLog(TRVLogLevel level, const QString& text);

// Kind numbers of non-text items as GetItemStyle reports them.
inline constexpr int rvsBreak = -1;
inline constexpr int rvsPicture = -2;
inline constexpr int rvsHotPicture = -3;
inline constexpr int rvsBullet = -4;
inline constexpr int rvsHotspot = -5;
inline constexpr int rvsComponent = -6;
inline constexpr int rvsTab = -7;
inline constexpr int rvsTable = -8;
inline constexpr int rvsListMarker = -11;
inline constexpr int rvsDefStyle = -100;

enum TRVVAlign : quint8 { rvvaBaseline, rvvaMiddle, rvvaAbsTop, rvvaAbsBottom, rvvaAbsMiddle };
enum TRVBreakStyle : quint8 { rvbsLine, rvbsRectangle, rvbs3d, rvbsDotted, rvbsDashed };
enum TRVBiDiMode : quint8 { rvbdUnspecified, rvbdLeftToRight, rvbdRightToLeft };
enum TBackgroundStyle : quint8 {
  bsNoBitmap, bsStretched, bsTiled, bsTiledAndScrolled, bsCentered, bsTopLeft, bsTopRight, bsBottomLeft,
  bsBottomRight
};
enum TRVSaveFormat { rvsfText, rvsfHTML, rvsfRTF, rvsfRVF };
enum TRVLoadFormat { rvlfRVF, rvlfRTF, rvlfText, rvlfHTML, rvlfURL };

// An anchor before an item (or at the end of a container).
struct TRVCPInfo {
  QString Name;
  QString Tag;
  bool RaiseEvent = true;
  bool operator==(const TRVCPInfo&) const = default;
};

// Lengths in the model are pixels at a fixed 96 ppi.
inline constexpr int TwipsPerPixel = 15;

}  // namespace zeruzi::rv
