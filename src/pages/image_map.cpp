// image_map.cpp
#include "pages/image_map.h"

#include "pages/hotspot_image.h"

#include <QStringList>

namespace zeruzi {

namespace {

// Limits the passes of the area loop, not the hotspots: an area skipped for having no comma in its
// coords uses up one pass too.
constexpr int kMaxAreas = 10;

// The text between the quote after from (found as key + '"') and the next quote; -1 end when missing.
QString Quoted(const QString& text, const QString& upper, const QString& key, qsizetype from, qsizetype* end) {
  // The offset is found in upper and then used on text, so the two must match character for
  // character, and key must be given in upper case.
  const qsizetype at = upper.indexOf(key + u'"', from);
  if (at < 0) {
    *end = -1;
    return {};
  }
  const qsizetype start = at + key.size() + 1;
  const qsizetype close = text.indexOf(u'"', start);
  if (close < 0) {
    *end = -1;
    return {};
  }
  *end = close + 1;
  return text.mid(start, close - start);
}

}  // namespace

int HotSpotsFromImageMap(THotSpots& spots, const QByteArray& page, const QString& imageFileName) {
  if (imageFileName.isEmpty()) return -1;
  const QString text = QString::fromLatin1(page);
  const QString upper = text.toUpper();
  const qsizetype image = upper.indexOf(imageFileName.toUpper());
  if (image < 0) return -1;
  const qsizetype tagEnd = upper.indexOf(u'>', image);
  const qsizetype usemap = upper.indexOf(QStringLiteral("USEMAP=\"#"), image);
  // A usemap behind the tag's ">" belongs to some other tag. Without any ">" this limit is
  // dropped.
  if (usemap < 0 || (tagEnd >= 0 && usemap > tagEnd)) return -1;
  // 9 is the length of USEMAP="# including the quote and the hash.
  const qsizetype nameStart = usemap + 9;
  const qsizetype nameEnd = text.indexOf(u'"', nameStart);
  if (nameEnd < 0) return -1;
  const QString mapName = text.mid(nameStart, nameEnd - nameStart);
  const QString mapTag = QStringLiteral("<MAP NAME=\"") + mapName.toUpper() + QStringLiteral("\">");
  const qsizetype map = upper.indexOf(mapTag);
  if (map < 0) return -1;
  const qsizetype bodyStart = map + mapTag.size();
  qsizetype bodyEnd = upper.indexOf(QStringLiteral("</MAP>"), bodyStart);
  // A map that is never closed runs to the end of the page.
  if (bodyEnd < 0) bodyEnd = text.size();
  const QString body = text.mid(bodyStart, bodyEnd - bodyStart);
  const QString bodyUpper = body.toUpper();

  // Cleared only after the last return of -1, so a page without a map leaves the caller's hotspots
  // alone.
  spots.Clear();
  qsizetype at = 0;
  for (int area = 0; area < kMaxAreas; ++area) {
    qsizetype coordsEnd = 0, hrefEnd = 0;
    const QString coords = Quoted(body, bodyUpper, QStringLiteral("COORDS="), at, &coordsEnd);
    if (coordsEnd < 0) break;
    QString link = Quoted(body, bodyUpper, QStringLiteral(" HREF="), coordsEnd, &hrefEnd);
    if (hrefEnd < 0) break;
    const qsizetype close = body.indexOf(u'>', hrefEnd);
    // Continues behind the area's ">", so the next pass cannot find the same coords again.
    at = close < 0 ? body.size() : close + 1;
    if (!coords.contains(u',')) continue;
    const QStringList parts = coords.split(u',');
    // Missing numbers count as 0 as well: "5,7" gives the corners 5,7 and 0,0.
    const auto number = [&parts](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    const int x1 = number(0), y1 = number(1), x2 = number(2), y2 = number(3);
    THotSpot* spot = spots.Add();
    spot->SetShapeType(stRectangle);
    spot->SetBounds(x1, y1, x2, y2);
    const QString linkUpper = link.toUpper();
    if (linkUpper.contains(QStringLiteral("HTTP:")) || linkUpper.contains(QStringLiteral("WWW.")) ||
        linkUpper.contains(QStringLiteral("JAVASCRIPT:"))) {
      spot->JumpType = spot->ID = 3;
    } else {
      // A link without ".htm" stays whole; docs/intro.html becomes docs/intro.
      if (const qsizetype htm = linkUpper.indexOf(QStringLiteral(".HTM")); htm >= 0) link.truncate(htm);
      spot->JumpType = spot->ID = 0;
    }
    spot->Hint = link;
    spot->ContextString = link;
  }
  // 0 means that a map was found but gave no hotspot, unlike -1.
  return spots.Count();
}

}  // namespace zeruzi
