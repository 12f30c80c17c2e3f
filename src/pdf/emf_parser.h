// emf_parser.h
//
// Replays a page's recorded drawing into PDF operators of the page. It is a
// translator, not a renderer: it keeps its own model of the device context
// (mapping, transform, current position, pen, brush, font, colours, fill mode,
// path bracket, one clip level) and writes only what PDF needs, suppressing
// repeated colours. Shapes, paths, clipping and pictures are emf_parser.cpp;
// fonts and text records emf_text.cpp.
#pragma once

#include "platform/metafile/dcstate.h"
#include "platform/metafile/metafile.h"

#include <QRectF>

#include <array>
#include <vector>

namespace zeruzi {

class TPDFPage;

class TEMWParser {
 public:
  explicit TEMWParser(TPDFPage* page);
  // Drawn size in drawing units (bounds right and bottom scaled, rounded, plus 1).
  QSize GetBounds(const TMetafile& metafile) const;
  void Execute(const TMetafile& metafile);

 private:
  // Dispatch and shapes.
  void Dispatch(const TMetaRecord& r);
  bool Plausible(const TMetaRecord& r) const;
  double X(double x) const;
  double Y(double y) const;
  double MapScaleX() const;
  double MapScaleY() const;
  bool PenVisible() const { return penWidth_ != 0 && penStyle_ != PS_NULL; }
  void PaintOpen();
  void PaintClosed();
  void PaintBox();
  void SendBrushColor(bool onlyWhenChanged);
  void SendPenColor();
  void SetTextMode(bool on);
  void ApplyTransform();
  void SelectPen(const TLogPen& pen, bool restoring);
  void SelectBrush(const TLogBrush& brush);
  void SelectStock(uint32_t stock);
  void CloseActiveClip(bool resend);
  void RestoreDC(int level);
  void Bitmap(const TMetaRecord& r);
  void ArcTo(const TMetaRecord& r);
  void PolyDraw(const TMetaRecord& r);
  // Text (emf_text.cpp).
  void SelectFont(const TLogFont& font, bool restoring);
  void SetTextAlign(int value);
  void SendTextColor();
  void SendBkColor();
  void MapFont();
  void TextOut(const TMetaRecord& r);
  void SmallTextOut(const TMetaRecord& r);
  void SuspendClipForText(const QRectF& rect);
  void ResumeClipAfterText();

  TPDFPage* page_;
  double factorX_ = 1, factorY_ = 1;
  TDcStateStack dc_;
  std::vector<std::variant<std::monostate, TLogPen, TLogBrush, TLogFont>> objects_;
  double scaleX_ = 1, scaleY_ = 1, offsetX_ = 0, offsetY_ = 0;
  QPointF currentPos_;
  bool fillAlternate_ = true;
  bool bkOpaque_ = true;
  uint32_t textColor_ = 0, bkColor_ = 0xFFFFFF;
  bool arcCounterClockwise_ = true;
  uint32_t penStyle_ = 0;
  double penWidth_ = 0;
  uint32_t penColor_ = 0;
  uint32_t brushColor_ = 0;
  bool brushHollow_ = false;
  uint32_t lastFillColor_ = 0;
  bool inPath_ = false;
  qsizetype pathStart_ = 0;
  bool clipActive_ = false;
  bool clipIsRect_ = false;
  QRectF clipRect_;
  bool textMode_ = false;
  bool fontDirty_ = true;
  TLogFont logFont_;
  int hAlign_ = 0, vAlign_ = 0;
  bool updateCP_ = false;
  bool textClipSet_ = false, outerClipSuspended_ = false;
};

}  // namespace zeruzi
