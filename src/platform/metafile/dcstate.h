// dcstate.h
//
// The device-context state the PDF replay keeps while it walks a recorded
// drawing: modes, colours, selected objects and the SaveDC/RestoreDC stack, plus
// the text measuring the replay needs for alignment and width emulation.
#pragma once

#include "platform/metafile/metarecords.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace zeruzi {

struct TDcState {
  int mapMode = 1;
  QPointF windowOrg, viewportOrg;
  QSizeF windowExt{1, 1}, viewportExt{1, 1};
  std::array<double, 6> xform{1, 0, 0, 1, 0, 0};
  bool bkOpaque = true;
  uint32_t bkColor = 0xFFFFFF;
  uint32_t textColor = 0;
  int textAlign = 0;
  int polyFillMode = 1;
  int stretchMode = 0;
  std::optional<TLogPen> pen;
  std::optional<TLogBrush> brush;
  std::optional<TLogFont> font;
};

class TDcStateStack {
 public:
  TDcState Current;
  void SaveDC();
  // Negative: relative (-1 = last saved); positive: absolute (1 = first saved).
  // A level that does not exist leaves Current unchanged and returns false.
  bool RestoreDC(int level);
  int Depth() const { return int(saved_.size()); }

 private:
  std::vector<TDcState> saved_;
};

struct TObjectTable {
  std::vector<std::variant<std::monostate, TLogPen, TLogBrush, TLogFont>> objects;  // "slots" is a Qt keyword
};

// Advance width and height (ascent + descent) of a text in a logical font, in
// device units at the given resolution.
QSizeF TextExtent(const TLogFont& f, const QString& text, int logPixelsY = 96);

}  // namespace zeruzi
