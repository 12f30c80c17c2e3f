// tq_hotspot_editor.h
//
// TfrmHotSpotEditor: the hotspots of one page image, drawn and edited with
// the mouse over its picture. The pointer tool selects a hotspot (a press
// inside it), moves it (a drag of 2 pixels or more; less puts it back) and
// resizes it from its bottom-right corner zone (10 pixels); the rectangle
// tool draws a new one (at least 10 by 10, corners normalised); Delete
// removes the current one; Zoom In and Zoom Out show the picture 10 pixels
// larger or smaller on both axes. The hotspots always keep picture pixels:
// the zoom scales how they are shown with the picture, so OK hands back the
// hotspots at picture size. The fields show the current hotspot's target,
// type, anchor, popup width and box; they are written into it when another
// hotspot becomes current, on Delete and on OK.
//
// The editor works on full copies; nothing reaches the page before OK. OK
// refuses while a hotspot has no target (that one becomes current) and,
// when hotspots exist and an SHG path was given, writes the picture with
// them as that SHG file. A hotspot whose box the author never changed keeps
// its outline (ellipses and polygons stay what they are).
#pragma once

#include <QPointer>
#include <QDialog>
#include <QImage>

#include "pages/hotspot_image.h"

class QComboBox;
class QCompleter;
class QStringListModel;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QPushButton;

namespace zeruzi {

class THotSpotCanvas;

class TfrmHotSpotEditor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmHotSpotEditor(QWidget* parent = nullptr);
  ~TfrmHotSpotEditor() override;

  // --- set before showing ---
  void SetPicture(const QImage& picture);
  void SetImageInfo(const QString& fileName, const QString& fileSize, const QString& modified);
  // The working list: full copies of hotspots (picture pixels).
  void SetHotSpots(const THotSpots& hotspots);
  // Where OK writes the SHG file (none when empty).
  void SetShgPath(const QString& path) { FShgPath = path; }
  // The project's default page extension: a Topic or Popup target ending in
  // it shows without it.
  void SetDefaultExtension(const QString& extension) { FExtension = extension; }
  // The project's pages: the Link To field offers the topics while the type
  // is Topic and the popups while it is Popup; any other text may still be
  // typed (an address, a page of another help file).
  void SetPageTargets(const QStringList& topics, const QStringList& popups);

  // --- read after OK ---
  const THotSpots& HotSpots() const { return FSpots; }

  // The zoom offset in pixels (0: the picture's own size).
  int ZoomOffset() const { return FZoom; }
  int Current() const { return FCurrent; }
  // Picture point of a point of the paint box, and back.
  QPoint ToPicture(QPoint canvasPoint) const;
  QPoint ToCanvas(QPoint picturePoint) const;

  THotSpotCanvas* PB;
  QScrollArea* sbPicture;
  QToolButton *btNormal, *btRect, *btDelete, *btZoomIn, *btZoomOut;
  QLineEdit *fldFilename, *fldTotalHotspots, *fldWidth, *fldHeight, *fldFileSize, *fldModified;
  QLineEdit *fldJump, *fldBookmark, *fldPopupWidth, *fldL, *fldT, *fldW, *fldH;
  QComboBox* fldType;
  QLabel *labJumpTo, *lbPozx, *lbPozy;
  QPushButton *btnOK, *btnCancel;

  void btZoomInClick();
  void btZoomOutClick();
  void btZoomRSTClick();
  void btDeleteClick();
  void btnOKClick();
  void SelectHotSpot(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class THotSpotCanvas;
  enum class TMode { Idle, Drawing, CornerResize, Moving };
  void CanvasPress(QPoint canvasPoint, Qt::MouseButton button);
  void CanvasMove(QPoint canvasPoint);
  void CanvasRelease(QPoint canvasPoint);
  void HoverTest(QPoint point);
  void CommitCurrent();
  void ShowCurrent();
  void ShowCoordinates();
  void ShowTypeLabel();
  void OfferTargets();
  void ApplyZoom(int offset);
  QPoint Clamp(QPoint picturePoint) const;

  THotSpots FSpots;
  std::vector<bool> FBoxChanged;  // per hotspot: moved, resized or drawn here
  QImage FPicture;
  QString FShgPath, FExtension;
  QStringList FTopics, FPopups;
  QCompleter* FTargetCompleter = nullptr;
  QPointer<QWidget> FPressedBelowList;  // the control a press beside the offered pages reached
  QStringListModel* FTargetModel = nullptr;
  int FZoom = 0, FCurrent = -1, FHandle = -1, FHover = -1;
  TMode FMode = TMode::Idle;
  QPoint FPress, FLast, FStart;  // picture points
  QRect FRubber;                 // the rectangle being drawn (picture points)
};

}  // namespace zeruzi
