// image_map.h
//
// The HTML image map of a picture of an imported page, as hotspots of its
// page image. The page text is searched without regard to case for the
// picture's file name; the tag from there to its ">" names the map with
// usemap="#name"; the map is the tag <map name="name"> exactly. Up to 10 of
// its areas with coords="x1,y1,x2,y2" followed by href="..." become
// rectangle hotspots: a link containing "http:", "www." or "JavaScript:" is
// an internet jump (type 3); any other is a page, cut before its first
// ".htm" (intro.htm#a and intro.html both give intro), type 0. A number that
// is not a whole number counts as 0.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

class THotSpots;

// Replaces spots by the map's hotspots when the picture has a map there;
// returns how many hotspots were read (-1 when the page gives no map, spots
// then untouched).
int HotSpotsFromImageMap(THotSpots& spots, const QByteArray& page, const QString& imageFileName);

}  // namespace zeruzi
