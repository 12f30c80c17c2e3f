// tq_hot_image.h
//
// TtqHotImage: the picture embedded in every page document. It names the file
// of the shared images folder it shows, carries the picture's HTML and WinHelp
// layout options and its image map (hotspots), and is stored in the order and
// with the default rules page documents have always used. Pages are stored
// without picture bytes; LoadHotImagePicture brings the picture back from the
// images folder after a load. The hotspot model itself is hotspot_image.h.
#pragma once

#include "pages/hotspot_image.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvgraphic.h"

#include <QDateTime>

namespace zeruzi {

class TtqHotImage : public rv::TRVControl {
 public:
  TtqHotImage();
  QString ClassName() const override { return QStringLiteral("TtqHotImage"); }

  int Tag = 0;
  // Cursor names as stored; crDefault is the default of both.
  QString CursorName = QStringLiteral("crDefault");
  QString HotSpotCursor = QStringLiteral("crDefault");
  rv::TRVGraphic Picture;
  bool Proportional = false, Stretch = false, Transparent = false, ShowHint = false, Center = false,
       AutoSize = false;

  QString ImageName, ImageType;
  int ActualWidth = 0, ActualHeight = 0, TotalHotspots = 0;
  int HtmlAlignment = 0, BorderThickness = 0, HSpacing = 0, VSpacing = 0;
  QString HtmlAltRes, HtmlAltText, Url, Target, HtmlEvent, HtmlStyle;
  int WinHelpAlignment = 0;
  // Date of the image file when the picture was last loaded, as the day
  // number with the fraction of the day (0 = never).
  double ModifiedDateTime = 0;
  // Not stored: the file of the images folder was not found at the last
  // load, so the placeholder shows, naming the file, until the file is back
  // (pages keep no picture bytes of their own).
  bool FileMissing = false;

  THotSpots& HotSpots() { return FHotSpots; }
  const THotSpots& HotSpots() const { return FHotSpots; }
  // Copies the collection (the hotspot Assign).
  void SetHotSpots(const THotSpots& source) { FHotSpots.Assign(source); }

  void WriteProperties(rv::TStoredProperties& out) const override;
  void ReadProperty(const QString& name, const rv::TStoredValue& value) override;
  void Paint(QPainter& p, const QRect& r) const override;
  // The hotspot cursor over the first hotspot hit (in collection order),
  // the arrow elsewhere.
  Qt::CursorShape CursorAt(QPoint point) const override;
  QString HotSpotCursorAt(QPoint point) const;
  bool ShowsPicture() const override { return true; }
  QImage ShownPicture() const override { return Picture.Image(); }
  QSize ShownPictureSize() const override { return {ActualWidth, ActualHeight}; }
  QString AlternateText() const override { return HtmlAltText; }
  void SetAlternateText(const QString& text) override { HtmlAltText = text; }

 private:
  THotSpots FHotSpots;
};

// Loads the picture named by image.ImageName from imagesFolder, setting
// ActualWidth, ActualHeight and ModifiedDateTime. False (picture unchanged)
// when there is no name or the file does not load.
bool LoadHotImagePicture(TtqHotImage& image, const QString& imagesFolder);
enum class THotImageReload { Loaded, ChangedOnDisk, Missing };
// Brings the picture of a page image back from its file after a page load.
// An image the author did not resize (HelpContext 0) takes the picture's
// natural size; a resized one keeps its size. A file whose time differs from
// the stored ModifiedDateTime gives ChangedOnDisk (the page should then be
// marked modified, so the new time is saved). A missing file gives Missing
// and the placeholder. The image is drawn stretched to its size in every case.
THotImageReload ReloadHotImage(TtqHotImage& image, const QString& imagesFolder);
// The day number the stored dates use (days since 1899-12-30, with the time as fraction).
double DateTimeToDayNumber(const QDateTime& when);

}  // namespace zeruzi
