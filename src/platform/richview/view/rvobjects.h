// rvobjects.h
//
// Drawing of the mirror's inline objects: pictures and hot pictures
// stretched to their display size, image-list bullets and hotspots, embedded
// controls through their own Paint, list markers in their level's font, and
// horizontal lines across the available width. Sizes and pictures travel in
// the object's format (rvmirror.h), so drawing never walks the model except
// to reach a control.
#pragma once

#include "platform/richview/rvcontrol.h"

#include <QObject>
#include <QTextObjectInterface>

#include <functional>

namespace zeruzi::rv {

class TRVObjectHandler : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  explicit TRVObjectHandler(QObject* parent = nullptr);

  // Finds the control of a control item by serial (null when gone).
  std::function<TRVControl*(quint64 serial)> ControlOf;

  QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                  const QTextFormat& format) override;
};

}  // namespace zeruzi::rv
