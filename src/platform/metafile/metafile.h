// metafile.h
//
// A recorded drawing: the records one page canvas received, in order, with the
// device bounds of everything drawn. The recording engine (metafile_canvas.h)
// fills it; the PDF writer replays it.
#pragma once

#include "platform/metafile/metarecords.h"

#include <QString>

#include <vector>

namespace zeruzi {

class TMetafile {
 public:
  int LogPixelsX = 96;
  int LogPixelsY = 96;
  int HandleCount = 4;
  // Device units; right/bottom stay -1 when nothing was drawn, so the page
  // skips the replay.
  struct {
    double left = 0, top = 0, right = -1, bottom = -1;
  } Bounds;

  const std::vector<TMetaRecord>& Records() const { return records_; }
  // Appends a record and widens Bounds by what a drawing record covers.
  void Append(TMetaRecord r);
  void ExtendBounds(const QRectF& deviceRect);
  bool IsEmpty() const { return Bounds.right < 0 || Bounds.bottom < 0; }
  // One line per record: the name without "EMR_" and its fields.
  QString Dump() const;

 private:
  std::vector<TMetaRecord> records_;
};

// Number text as the dumps and the PDF writer want it: at most four decimals,
// no trailing zeros, a point whatever the locale.
QString FormatMetaNumber(double value);

}  // namespace zeruzi
