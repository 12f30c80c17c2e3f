// rvstyle.h
//
// The style tables of a document: text styles, paragraph styles and list
// styles with their levels, the protection bits, style equality, and the style
// sheet that documents share. Removing unused styles is on the view
// (richview.h) because it must see every document attached to a sheet.
#pragma once

#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvtypes.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QPainter;

namespace zeruzi::rv {

class TCustomRichView;
class TCustomRVData;

// Protection bits as numbered by the program's style sets.
using TRVProtectOptions = quint16;
enum : quint16 {
  rvprStyleProtect = 1 << 0,
  rvprStyleSplitProtect = 1 << 1,
  rvprModifyProtect = 1 << 2,
  rvprDeleteProtect = 1 << 3,
  rvprConcateProtect = 1 << 4,
  rvprRVFInsertProtect = 1 << 5,
  rvprDoNotAutoSwitch = 1 << 6,
  rvprParaStartProtect = 1 << 7,
  rvprSticking = 1 << 8,
  rvprSticking2 = 1 << 9,
  rvprSticking3 = 1 << 10,
  rvprStickToTop = 1 << 11,
  rvprStickToBottom = 1 << 12,
};

enum : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum : quint8 { rvfsOverline = 1, rvfsAllCaps = 2 };
enum : quint8 { rvheUnderline = 1 };
enum : quint8 { rvteoRTFCode = 1, rvteoHTMLCode = 2 };
enum TRVUnderlineType : quint8 {
  rvutNormal, rvutThick, rvutDouble, rvutDotted, rvutThickDotted, rvutDashed, rvutThickDashed,
  rvutLongDashed, rvutThickLongDashed, rvutDashDotted, rvutThickDashDotted, rvutDashDotDotted,
  rvutThickDashDotDotted
};
enum TRVSubSuperScriptType : quint8 { rvsssNormal, rvsssSubscript, rvsssSuperScript };

class TFontInfo {
 public:
  QString StyleName = QStringLiteral("Font Style");
  bool Standard = true;
  QString FontName = QStringLiteral("Arial");
  int Size = 10;
  int Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText, BackColor = clNone, HoverColor = clNone, HoverBackColor = clNone;
  quint8 HoverEffects = 0;
  quint8 Style = 0;
  quint8 StyleEx = 0;
  TRVUnderlineType UnderlineType = rvutNormal;
  TColor UnderlineColor = clNone, HoverUnderlineColor = clNone;
  int VShift = 0;
  TRVSubSuperScriptType SubSuperScriptType = rvsssNormal;
  int CharSpacing = 0, CharScale = 100;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  bool Jump = false;
  int JumpCursor = 101;
  int NextStyleNo = -1;
  TRVProtectOptions Protection = 0;
  quint8 Options = 0;
  bool Unicode = false;

  bool operator==(const TFontInfo&) const = default;
};

enum TRVAlignment : quint8 { rvaLeft, rvaRight, rvaCenter, rvaJustify };
enum TRVLineSpacingType : quint8 { rvlsPercent, rvlsSpaceBetween };
enum : quint16 {
  rvpaoNoWrap = 1, rvpaoReadOnly = 2, rvpaoStyleProtect = 4, rvpaoDoNotWantReturns = 8,
  rvpaoKeepLinesTogether = 16, rvpaoKeepWithNext = 32
};
enum TRVBorderStyle : quint8 { rvbNone, rvbSingle, rvbDouble, rvbTriple, rvbThickInside, rvbThickOutside };
enum TRVTabAlign : quint8 { rvtaLeft, rvtaRight, rvtaCenter };
enum : quint8 { rvbLeft = 1, rvbTop = 2, rvbRight = 4, rvbBottom = 8, rvbAll = 15 };

struct TRVRect4 {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRVRect4&) const = default;
};

struct TRVBorder {
  TRVBorderStyle Style = rvbNone;
  TColor Color = clWindowText;
  int Width = 1, InternalWidth = 1;
  quint8 VisibleBorders = rvbAll;
  TRVRect4 BorderOffsets;
  bool operator==(const TRVBorder&) const = default;
};

struct TRVBackgroundRect {
  TColor Color = clNone;
  TRVRect4 BorderOffsets;
  bool operator==(const TRVBackgroundRect&) const = default;
};

struct TRVTabInfo {
  int Position = 0;
  TRVTabAlign Align = rvtaLeft;
  QString Leader;
  bool operator==(const TRVTabInfo&) const = default;
};

class TParaInfo {
 public:
  QString StyleName = QStringLiteral("Paragraph Style");
  bool Standard = true;
  TRVAlignment Alignment = rvaLeft;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  int FirstIndent = 0, LeftIndent = 0, RightIndent = 0, SpaceBefore = 0, SpaceAfter = 0;
  int LineSpacing = 100;
  TRVLineSpacingType LineSpacingType = rvlsPercent;
  quint16 Options = 0;
  TRVBorder Border;
  TRVBackgroundRect Background;
  QVector<TRVTabInfo> Tabs;
  int NextParaNo = -1;
  int DefStyleNo = -1;

  bool operator==(const TParaInfo&) const = default;
};

enum TRVListType : quint8 {
  rvlstBullet, rvlstPicture, rvlstImageList, rvlstDecimal, rvlstLowerAlpha, rvlstUpperAlpha,
  rvlstLowerRoman, rvlstUpperRoman, rvlstImageListCounter, rvlstUnicodeBullet
};
enum : quint8 { rvloContinuous = 1, rvloLevelReset = 2, rvloLegalStyleNumbering = 4 };

struct TRVMarkerFont {
  QString Name = QStringLiteral("Arial");
  int Size = 8;
  quint8 Style = 0;
  TColor Color = clWindowText;
  int Charset = DEFAULT_CHARSET;
  int Pitch = 0;
  bool operator==(const TRVMarkerFont&) const = default;
};

class TRVListLevel {
 public:
  TRVListType ListType = rvlstBullet;
  int StartFrom = 1;
  QString FormatString;   // 8-bit text, one character per byte
  QString FormatStringW;  // real Unicode text
  int LeftIndent = 0, FirstIndent = 10, MarkerIndent = 0;
  quint8 MarkerAlignment = 0;
  quint8 Options = rvloContinuous | rvloLevelReset;
  TRVMarkerFont Font;
  TRVGraphic Picture;
  TRVImageListPtr ImageList;
  int ImageIndex = 0;

  bool operator==(const TRVListLevel& o) const;
};

class TRVListInfo {
 public:
  QString StyleName = QStringLiteral("List Style");
  bool Standard = true;
  int BaseStyleNo = -1;
  bool OneLevelPreview = false;
  int ListId = 0;
  QVector<TRVListLevel> Levels;

  // A new list style gets a random non-zero id, which RTF list tables use.
  static int NewListId();
  bool operator==(const TRVListInfo&) const = default;
};

// States of a text piece being drawn (bits).
using TRVTextDrawStates = quint8;
enum : quint8 { rvtsSelected = 1, rvtsHover = 2, rvtsItemStart = 4, rvtsItemEnd = 8, rvtsDrawItemEnd = 16 };

enum TRVStyleCompare { rvscMaster, rvscFull };
enum TRVStyleMergeMode { rvsmMerge, rvsmMap };

bool SameTextStyle(const TFontInfo& a, const TFontInfo& b, TRVStyleCompare how);
bool SameParaStyle(const TParaInfo& a, const TParaInfo& b, TRVStyleCompare how);
bool SameListStyle(const TRVListInfo& a, const TRVListInfo& b);  // everything but name, standard and id

// The style sheet. It may be shared by several documents and knows them, so
// that removing unused styles counts every document that uses the sheet.
class TRVStyle : public QObject {
 public:
  explicit TRVStyle(QObject* parent = nullptr);
  ~TRVStyle() override;

  QVector<TFontInfo> TextStyles;
  QVector<TParaInfo> ParaStyles;
  QVector<TRVListInfo> ListStyles;
  int DefCodePage = 0;
  TColor Color = clWindow, HoverColor = clNone, InactiveSelColor = clHighlight,
         InactiveSelTextColor = clHighlightText;
  int SpacesInTab = 0;
  TRVGraphic InvalidPicture;
  // Raised by printing for every text piece it draws.
  std::function<void(TRVStyle* sender, const QString& text, QPainter* canvas, int styleNo, int spaceBefore, int left,
                     int top, int width, int height, TRVTextDrawStates state, bool& doDefault, TCustomRVData* rvData,
                     int itemNo)>
      OnDrawStyleText;

  int AddTextStyle(const TFontInfo& style);
  int AddParaStyle(const TParaInfo& style);
  int AddListStyle(const TRVListInfo& style);
  int FindTextStyleByName(const QString& name) const;
  int FindParaStyleByName(const QString& name) const;
  int FindTextStyle(const TFontInfo& style, TRVStyleCompare how) const;
  int FindParaStyle(const TParaInfo& style, TRVStyleCompare how) const;
  int FindListStyle(const TRVListInfo& style) const;
  void AssignStyles(const TRVStyle& from, bool text, bool para, bool list);
  // Restores the default tables: one text style and one paragraph style.
  void ResetStyles();

  // Maps every style of source into this sheet (see TRVStyleMergeMode); the
  // maps give, per source index, the index in this sheet.
  void MergeStyles(const TRVStyle& source, TRVStyleMergeMode mode, QVector<int>& textMap, QVector<int>& paraMap,
                   QVector<int>& listMap);

  // The code page of text style styleNo (style 0 when out of range).
  int TextStyleCodePage(int styleNo) const;

  const QVector<TCustomRichView*>& AttachedViews() const { return FViews; }
  void Attach(TCustomRichView* view);
  void Detach(TCustomRichView* view);

 private:
  QVector<TCustomRichView*> FViews;
};

}  // namespace zeruzi::rv
