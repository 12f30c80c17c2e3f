// rvrtfread_internal.h
//
// Shared by the two files of the RTF reader: the group state (character and
// paragraph properties, destinations), the table, list, picture and field
// builders' records, the control words the reader knows, and the parser
// class. rvrtfread.cpp holds the tokenizer, the control words and the style
// lookups; rvrtfread_build.cpp the paragraphs, tables, pictures and the
// public entry points.
#pragma once

#include "platform/richview/richview.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvtable.h"

#include <QHash>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zeruzi::rv::rtfread {

using Items = std::vector<std::unique_ptr<TCustomRVItemInfo>>;

constexpr int kMaxTableLevels = kRVFMaxTableNesting;
constexpr int kMaxRowsOrCols = kRVFMaxRowsOrCols;
constexpr qint64 kMaxTableCells = 1000000;
constexpr qint64 kMaxDocumentCells = 4000000;

enum class Dest : quint8 {
  Normal, Skip, SkipUntilResult, FontTable, ColorTable, StyleSheet, FieldInst, Pict, ListTable, List,
  ListLevel, LevelText, ListOverrideTable, ListOverride, Bookmark, Ignore, Pn, PnTextBefore, PnTextAfter, ListText
};

struct TCharProps {
  int Font = -1;
  int HalfPoints = 24;
  bool Bold = false, Italic = false, Strike = false, Caps = false, Hidden = false, Rtl = false;
  int Underline = -1;  // a TRVUnderlineType, -1 none
  TRVSubSuperScriptType SubSuper = rvsssNormal;
  int Up = 0;  // half points, negative down
  int Fore = 0, Back = 0;
  int SpacingTwips = 0, Scale = 100;
  int CharStyle = -1;
  bool operator==(const TCharProps&) const = default;
};

struct TParaProps {
  TRVAlignment Align = rvaLeft;
  int Li = 0, Ri = 0, Fi = 0, Sb = 0, Sa = 0, Sl = 0;
  bool SlMult = false, Keep = false, KeepNext = false, PageBefore = false, Rtl = false;
  QVector<TRVTabInfo> Tabs;
  TRVTabAlign TabAlign = rvtaLeft;
  QString TabLeader;
  TRVBorder Border;
  bool BorderSeen = false;
  int Shading = -1;
  bool InTable = false;
  int Itap = 0;
  int Ls = 0, Ilvl = 0;
  int PnList = -1;  // an old-style bullet or number of this paragraph
  int ParaStyle = -1;
};

enum class BorderTarget : quint8 { None, Para, Cell, Row };

struct TGroup {
  Dest D = Dest::Normal;
  TCharProps Ch;
  TParaProps Pa;
  int Uc = 1;
  int Field = -1;
  QString Link;
  bool InNestProps = false;
  BorderTarget Border = BorderTarget::None;
  quint8 BorderSide = 0;
};

struct TCellDef {
  int Right = 0;
  bool MergeFirst = false, Merged = false, VMergeFirst = false, VMerged = false, Borders = false;
  int Color = -1;
  TRVCellVAlign VAlign = rvcVDefault;
};

struct TRowDef {
  std::vector<TCellDef> Cells;
  int Gaph = 0, Left = 0;
  bool Borders = false;
};

struct TRowBuf {
  std::vector<Items> Cells;
  TRowDef Def;
};

struct TTableBuild {
  std::vector<TRowBuf> Rows;
  std::vector<Items> CurCells;
  Items CurCell;
};

struct TPict {
  enum Kind { None, Png, Jpeg, Dib, Wmf, Emf } Type = None;
  int PicW = 0, PicH = 0, GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
  QByteArray Data;
  int Nibble = -1;
  bool TooBig = false;
};

// An old-style "\pn" paragraph number or bullet.
struct TPn {
  bool Bullet = false, Continue = false;
  TRVListType Type = rvlstDecimal;
  QString Before, After;
  int Font = -1, Start = 1;
};

struct TField {
  QString Inst;
};

struct TFontEntry {
  QString Name;
  int Charset = DEFAULT_CHARSET;
};

struct TListLevelBuild {
  TRVListLevel Level;
  int Nfc = 0;
  QString Text;
  int Font = -1;
  // In twips: the text's left indent, the marker's offset from it (\fi) and
  // the tab stop the text after the marker starts at.
  int Li = 0, Fi = 0, Tab = -1;
};

// Control words the reader acts on.
enum class Kw {
  rtf, ansi, mac, pc, pca, ansicpg, deff, uc, u, fonttbl, colortbl, stylesheet, f, fcharset, red, green, blue,
  s, cs, plain, b, i, ul, uld, uldb, ulw, ulth, uldash, uldashd, uldashdd, ulldash, ulthd, ulthdash, ulnone, strike,
  caps, sub, super, nosupersub, up, dn, fs, cf, cb, highlight, chcbpat, expnd, expndtw, charscalex, rtlch, ltrch,
  v, pard, par, ql, qc, qr, qj, li, ri, fi, sb, sa, sl, slmult, keep, keepn, pagebb, rtlpar, ltrpar, tx, tqr, tqc,
  tldot, tlhyph, tlul, tlth, brdrt, brdrb, brdrl, brdrr, box, brdrs, brdrdb, brdrth, brdrtriple, brdrnone, brdrw,
  brdrcf, brsp, cbpat, line, tab, page, sect, emdash, endash, bullet, lquote, rquote, ldblquote, rdblquote, trowd,
  cellx, trgaph, trleft, clmgf, clmrg, clvmgf, clvmrg, clcbpat, clvertalt, clvertalc, clvertalb, clbrdrt,
  clbrdrb, clbrdrl, clbrdrr, trbrdrt, trbrdrb, trbrdrl, trbrdrr, trbrdrh, trbrdrv, intbl, itap, cell, row,
  nestcell, nestrow, nesttableprops, nonesttables, listtable, list, listlevel, listid, levelnfc, levelnfcn,
  levelstartat, leveltext, listoverridetable, listoverride, ls, ilvl, listtext, pntext, pict, pngblip, jpegblip,
  dibitmap, wbitmap, wmetafile, emfblip, picw, pich, picwgoal, pichgoal, picscalex, picscaley, bin, field,
  fldinst, fldrslt, bkmkstart, object, result, shp, shprslt, shppict, nonshppict, paperw, paperh, margl, margr,
  margt, margb, headery, footery, landscape, pn, pnlvlblt, pnlvlbody, pnlvlcont, pndec, pnucltr, pnlcltr, pnucrm,
  pnlcrm, pntxtb, pntxta, pnf, pnstart, skipdest
};

// The control words by name.
const QHash<QByteArray, Kw>& Keywords();
int TwipsToPixels(qint64 twips);
// The indents of a list level from RTF's \li, \fi and tab stop (twips; tab -1 for none).
void SetMarkerIndents(TRVListLevel& level, int li, int fi, int tab);
// A device-independent bitmap as a BMP file; a Windows metafile with a placeable header.
QByteArray DibToBmpFile(const QByteArray& dib);
QByteArray PlaceableWmf(const QByteArray& wmf, int widthTwips, int heightTwips);

class TRTFParser {
 public:
  TRTFParser(const QByteArray& in, const TRVRTFReaderOptions& options, TRVStyle& style, TCustomRichView* events)
      : FIn(in), FOpt(options), FStyle(style), FEvents(events) {
    FCodePage = options.CodePage;
  }

  bool Run(Items& out, std::optional<TRVCPInfo>& trailing);
  QString Error;
  std::optional<TRVDocParameters> Doc;

 private:
  TGroup& G() { return FGroups.back(); }
  bool Fail(const QString& text) {
    if (Error.isEmpty()) Error = text;
    return false;
  }
  bool ControlWord(const QByteArray& word, bool hasParam, int param);
  void ControlSymbol(char c);
  void Text(const QString& text);
  void Byte(uchar b);
  void FlushBytes();
  void PushGroup();
  void PopGroup();
  void EndDestination(const TGroup& g);

  // Document building.
  void FinishRun();
  void PutItem(std::unique_ptr<TCustomRVItemInfo> item);
  void EndParagraph(bool force, int level = -1);
  // Marks marker as a restart where the number the writer showed is not the
  // one counting gives.
  void FollowShownNumber(TRVMarkerItemInfo& marker);
  int ParaLevel() const;
  void AdjustTables(int level);
  Items& Sink(int level);
  void CloseTable();
  void EndCell(int level);
  void EndRow(int level);
  TRowDef& RowDefFor();
  void FinishPicture();
  int TextStyleFor(const TCharProps& ch, const QString& link, QString* tag);
  int ParaStyleFor(const TParaProps& pa);
  int ListStyleFor(int ls);
  void ApplyBorder(Kw kw, int param);
  int CodePageOfFont(int font) const;
  TColor ColorAt(int index, TColor fallback) const;
  QString FontName(int font) const;
  // The characters of a list marker (level text or old-style number text)
  // as the font the marker is drawn in means them: bytes through the font's
  // code page; the bullets of symbol fonts as the Unicode bullets they
  // picture, which every text font has.
  QString MarkerText(const QString& raw, int font, bool bullet) const;
  bool IsSymbolFont(int font) const;

  const QByteArray& FIn;
  const TRVRTFReaderOptions& FOpt;
  TRVStyle& FStyle;
  TCustomRichView* FEvents;
  std::vector<TGroup> FGroups;
  int FCodePage = 0;
  int FDefFont = 0;
  int FUcSkip = 0;
  bool FStar = false;
  bool FHaveListTable = false;
  // The number the writer showed for the paragraph being read ("\listtext"),
  // and per list style the counters of its levels so far (top level only):
  // where the two differ the document restarted or continued its numbering.
  QString FListText;
  std::map<int, std::vector<int>> FListCounts;
  bool FDocParams = false;
  TRVDocParameters FDoc;

  std::map<int, TFontEntry> FFonts;
  int FFontEntry = -1;
  QString FDestText;
  std::vector<std::optional<QColor>> FColors;
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  QHash<int, QString> FParaStyleNames, FCharStyleNames;
  int FSheetPara = -1, FSheetChar = -1;

  QByteArray FBytes;
  int FBytesCP = -1;

  QString FRunText;
  TCharProps FRunCh;
  QString FRunLink;
  Items FParaItems;
  bool FNextBR = false;
  bool FPageBreak = false;
  std::optional<TRVCPInfo> FCheckpoint;
  Items FTop;

  std::vector<std::unique_ptr<TTableBuild>> FTables;
  qint64 FCells = 0;
  std::vector<TRowDef> FRowDefs = std::vector<TRowDef>(kMaxTableLevels + 1);
  TCellDef FPendingCell;

  TPict FPict;
  std::vector<TField> FFields;

  std::map<int, TRVListInfo> FLists;  // by \listid
  TRVListInfo FCurList;
  int FCurListId = 0;
  TListLevelBuild FCurLevel;
  std::map<int, int> FOverrides;  // \ls → \listid
  int FCurOverrideList = 0, FCurOverrideLs = 0;
  std::map<int, int> FListStyleNo;  // \ls → list style number
  TPn FPn;
  std::vector<TRVListInfo> FPnLists;
  std::vector<int> FPnListStyleNo;

  int FLastTextKeyStyle = -1;
  TFontInfo FLastTextKey;
  int FLastParaStyle = -1;
  TParaInfo FLastParaKey;
};

}  // namespace zeruzi::rv::rtfread
