// metafile_canvas.h
//
// The recording paint device: callers draw on it with an ordinary QPainter and
// every call becomes records of a TMetafile, in device units with the painter's
// transform already applied. The PDF page hands one out per page and replays
// what it recorded; nothing is rasterised here.
#pragma once

#include "platform/metafile/metafile.h"

#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <memory>
#include <map>
#include <optional>

class QPainter;

namespace zeruzi {

class TMetafileCanvas;

class TMetafilePaintEngine : public QPaintEngine {
 public:
  explicit TMetafilePaintEngine(TMetafileCanvas* canvas);

  bool begin(QPaintDevice* device) override;
  bool end() override;
  void updateState(const QPaintEngineState& state) override;
  void drawPath(const QPainterPath& path) override;
  void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
  void drawRects(const QRectF* rects, int rectCount) override;
  void drawLines(const QLineF* lines, int lineCount) override;
  void drawPoints(const QPointF* points, int pointCount) override;
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags flags = Qt::AutoColor) override;
  void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
  Type type() const override { return QPaintEngine::User; }

  // Records a JPEG picture by its file data so the PDF can pass it through.
  void RecordJpeg(const QRectF& target, const QByteArray& jpegData, const QImage& decoded);

 private:
  void Emit(TMetaRecord r);
  void ReplaceSlotObject(uint32_t slot, TMetaRecord create);
  void SyncPen();
  void SyncBrush();
  void SyncClip();
  void SyncFillMode(Qt::FillRule rule);
  void EmitPaint(bool closed);
  double Scale() const;

  TMetafileCanvas* canvas_;
  QTransform transform_;
  QPen pen_;
  QBrush brush_;
  bool penDirty_ = true, brushDirty_ = true, clipDirty_ = false;
  std::optional<TLogPen> lastPen_;  // empty: NULL_PEN selected
  std::optional<TLogBrush> lastBrush_;
  bool penSelected_ = false, brushSelected_ = false;
  std::optional<TLogFont> lastFont_;
  // The face each asked-for family (with its weight and slant) was laid out
  // in; asking the font system costs a scan of every installed family.
  std::map<QString, QString> drawnFaces_;
  std::optional<uint32_t> lastTextColor_;
  int fillMode_ = 1;
  bool bkOpaque_ = false;
  uint32_t bkColor_ = 0xFFFFFF;
  bool clipActive_ = false;
};

class TMetafileCanvas : public QPaintDevice {
 public:
  explicit TMetafileCanvas(QSize deviceSize, int logPixelsX = 96, int logPixelsY = 96);
  ~TMetafileCanvas() override;

  // Changes the size before the canvas was handed out to a caller.
  void Resize(QSize deviceSize);
  QSize DeviceSize() const { return size_; }
  // Ends recording: returns what was drawn and leaves the canvas empty.
  TMetafile TakeMetafile();
  const TMetafile& Metafile() const { return metafile_; }
  TMetafile& MutableMetafile() { return metafile_; }

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  int logPixelsX_, logPixelsY_;
  TMetafile metafile_;
  std::unique_ptr<TMetafilePaintEngine> engine_;
};

// Maps a rectangle in the painter's current coordinates to device units.
QRectF DeviceRect(const QPainter& painter, const QRectF& logical);

// Draws a JPEG picture; on a recording canvas the file data is kept so the PDF
// embeds the original JPEG, elsewhere the decoded image is drawn.
void DrawJpegImage(QPainter& painter, const QRectF& target, const QByteArray& jpegData, const QImage& decoded);

}  // namespace zeruzi
