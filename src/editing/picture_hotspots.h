// picture_hotspots.h
//
// Hotspots of page images beyond the page: the full copy the hotspot editor
// works on (the collection's own copy leaves out the link fields), writing
// the edited hotspots back into a page image so that every shape the author
// did not touch keeps its outline, and the exchange with SHG files: an SHG's
// hotspots becoming page-image hotspots, and a page image's hotspots written
// with its picture as the SHG file WinHelp output refers to.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

#include "pages/hotspot_image.h"
#include "platform/image/shg.h"

namespace zeruzi {

class TtqHotImage;

// Every field of source into target, the link fields included.
void CopyHotSpotFully(THotSpot& target, const THotSpot& source);
void CopyHotSpotsFully(THotSpots& target, const THotSpots& source);

// Replaces image's hotspots by edited (full copies, in order); ID and
// JumpType both take the edited JumpType.
void WriteHotSpotsBack(TtqHotImage& image, const THotSpots& edited);

// The SHG file name of a picture: the text after the last dot replaced by "shg".
QString ShgNameFor(const QString& imageName);

// Records of the SHG hotspot block: the bounding box of each hotspot, its
// stored target (Hint), its number from 1 as id and its jump type.
std::vector<image::TShgHotspot> ShgHotspotsOf(const THotSpots& spots);
// Rectangle hotspots (four-point polygons) from SHG records.
void HotSpotsFromShg(THotSpots& target, const std::vector<image::TShgHotspot>& records);

// Writes picture with spots as the SHG file path. False, error set and the
// file left as it was, on failure.
bool WriteHotSpotShg(const QString& path, const QImage& picture, const THotSpots& spots, QString* error = nullptr);

}  // namespace zeruzi
