// dcstate.cpp
//
// The replay's save stack and text measuring through Qt's font metrics.
#include "platform/metafile/dcstate.h"

#include "platform/sys/fonts.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace zeruzi {

// Saves and restores whole copies of the drawing state on a stack, and measures text by building a
// QFont from a logical font and asking its metrics.
void TDcStateStack::SaveDC() { saved_.push_back(Current); }

bool TDcStateStack::RestoreDC(int level) {
  int index;
  if (level < 0) index = int(saved_.size()) + level;
  else if (level > 0) index = level - 1;
  else return false;
  if (index < 0 || index >= int(saved_.size())) return false;
  Current = saved_[index];
  // Drops the restored level and everything saved after it: with three saved, -2 gives index 1 and
  // leaves one.
  saved_.resize(index);
  return true;
}

QSizeF TextExtent(const TLogFont& f, const QString& text, int logPixelsY) {
  QString family = ResolveFaceName(f.faceName);
  if (family.isEmpty()) family = f.faceName;
  QFont font(family);
  // The sign of the height is ignored: at 192 dpi a height of -12 gives 24 pixels.
  const double pixels = std::max(1.0, std::abs(f.height)) * logPixelsY / 96.0;
  font.setPixelSize(std::max(1, int(std::lround(pixels))));
  font.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? 400 : f.weight, 100, 900)));
  font.setItalic(f.italic);
  if (f.width > 0) {
    const double average = QFontMetricsF(font).averageCharWidth();
    if (average > 0) font.setStretch(std::clamp(int(std::lround(100.0 * f.width / average)), 1, 4000));
  }
  const QFontMetricsF metrics(font);
  return QSizeF(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
}

}  // namespace zeruzi
