// rvf.h
//
// The stored form of documents (RVF): a versioned, chunked, length-prefixed
// binary serialization of exactly the model, with pictures as their file bytes
// and controls as typed property bags. The reader treats its input as hostile:
// it checks every length, count and nesting depth and fails cleanly, leaving
// its outputs untouched by the caller's choice (it fills fresh objects that the
// caller swaps in only on success).
#pragma once

#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"

#include <QByteArray>

#include <optional>

namespace zeruzi::rv {

enum TRVUnits : quint8 { rvuInches, rvuCentimeters, rvuMillimeters, rvuPicas, rvuPixels, rvuPoints };
enum TRVZoomMode : quint8 { rvzmFullPage, rvzmPageWidth, rvzmCustom };

struct TRVDocParameters {
  double PageWidth = 8.5, PageHeight = 11, LeftMargin = 1, RightMargin = 1, TopMargin = 1, BottomMargin = 1,
         HeaderY = 0.5, FooterY = 0.5;
  TRVUnits Units = rvuInches;
  quint8 Orientation = 0;  // 0 portrait, 1 landscape
  int ZoomPercent = 100;
  TRVZoomMode ZoomMode = rvzmCustom;
  bool MirrorMargins = false;
  bool operator==(const TRVDocParameters&) const = default;
};

// What a stored document carries besides styles and items: layout and background.
struct TRVDocumentProps {
  int LeftMargin = 5, TopMargin = 5, RightMargin = 5, BottomMargin = 5, MinTextWidth = 0, MaxTextWidth = 0;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  std::optional<TRVDocParameters> DocParameters;
  TColor Color = clNone;
  TBackgroundStyle BackgroundStyle = bsNoBitmap;
  TRVGraphic BackgroundBitmap;
  bool operator==(const TRVDocumentProps&) const = default;
};

inline constexpr quint8 kRVFMajor = 1;
inline constexpr quint8 kRVFMinor = 0;
inline constexpr int kRVFMaxTableNesting = 32;
inline constexpr int kRVFMaxRowsOrCols = 10000;

// Writes the whole container with the given styles and properties. Deterministic.
QByteArray WriteRVF(const TCustomRVData& data, const TRVStyle& style, const TRVDocumentProps& props);

// True when bytes start with the RVF magic.
bool IsRVF(const QByteArray& bytes);

// Reads a document into fresh objects: style receives the file's tables
// (replacing what it held), data the items (its style pointer must be style),
// props the layout and background. On failure returns false; the outputs are
// then in an unspecified state and must be discarded. Unknown chunks and item
// kinds are skipped. Numbers outside the tables are fixed up (text and
// paragraph styles to 0, lists to none).
bool ReadRVF(const QByteArray& bytes, TRVStyle& style, TCustomRVData& data, TRVDocumentProps& props,
             QString* error = nullptr);

}  // namespace zeruzi::rv
