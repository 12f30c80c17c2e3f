// picture_hotspots.cpp
#include "editing/picture_hotspots.h"

#include "pages/tq_hot_image.h"

namespace zeruzi {

// Assign runs first and the link fields are set after it, so whatever Assign leaves in them is
// replaced by the source's values.
void CopyHotSpotFully(THotSpot& target, const THotSpot& source) {
  target.Assign(source);
  target.ContextString = source.ContextString;
  target.JumpType = source.JumpType;
  target.PopupWidth = source.PopupWidth;
  target.Down = source.Down;
  target.ShowClick = source.ShowClick;
}

void CopyHotSpotsFully(THotSpots& target, const THotSpots& source) {
  // Without this return, Clear would empty the source as well before a single spot was read.
  if (&target == &source) return;
  target.Clear();
  target.ImageWidth = source.ImageWidth;
  target.ImageHeight = source.ImageHeight;
  for (int i = 0; i < source.Count(); ++i) CopyHotSpotFully(*target.Add(), *source.Items(i));
}

// When edited is the image's own collection the copy returns at once, and only the IDs and the
// total are brought up to date.
void WriteHotSpotsBack(TtqHotImage& image, const THotSpots& edited) {
  THotSpots& spots = image.HotSpots();
  CopyHotSpotsFully(spots, edited);
  for (int i = 0; i < spots.Count(); ++i) spots.Items(i)->ID = spots.Items(i)->JumpType;
  image.TotalHotspots = spots.Count();
}

// "map.v2.png" gives "map.v2.shg"; a name without a dot, "map", gives "map.shg".
QString ShgNameFor(const QString& imageName) {
  const qsizetype dot = imageName.lastIndexOf(u'.');
  return (dot < 0 ? imageName : imageName.left(dot)) + QStringLiteral(".shg");
}

std::vector<image::TShgHotspot> ShgHotspotsOf(const THotSpots& spots) {
  std::vector<image::TShgHotspot> out;
  for (int i = 0; i < spots.Count(); ++i) {
    const THotSpot& spot = *spots.Items(i);
    image::TShgHotspot record;
    record.Left = spot.X();
    record.Top = spot.Y();
    record.Right = spot.GetRight();
    record.Bottom = spot.GetBottom();
    record.Target = spot.Hint;
    record.Id = QString::number(i + 1);
    record.Type = spot.JumpType;
    out.push_back(record);
  }
  return out;
}

// The target goes into Hint, which ShgHotspotsOf reads back, so it survives a round trip. Types
// are held to 0..4: a record of type 7 becomes 4 and one of -1 becomes 0, so such a value is not
// written back as it came. ID takes the value after that limit, as in WriteHotSpotsBack.
void HotSpotsFromShg(THotSpots& target, const std::vector<image::TShgHotspot>& records) {
  target.Clear();
  for (const image::TShgHotspot& record : records) {
    THotSpot* spot = target.Add();
    spot->SetShapeType(stRectangle);
    spot->SetBounds(record.Left, record.Top, record.Right, record.Bottom);
    spot->SetShapeType(stPolygon);
    spot->SetClipped(true);
    spot->Hint = record.Target;
    spot->ContextString = record.Target;
    spot->Name = record.Target;
    spot->JumpType = std::clamp(record.Type, 0, 4);
    spot->ID = spot->JumpType;
  }
}

bool WriteHotSpotShg(const QString& path, const QImage& picture, const THotSpots& spots, QString* error) {
  return image::WriteShgFile(path, picture, ShgHotspotsOf(spots), error);
}

}  // namespace zeruzi
