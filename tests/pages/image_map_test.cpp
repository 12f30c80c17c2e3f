// image_map_test.cpp
//
// Image maps of imported pages as hotspots: the one-area fixture, the limit
// of ten areas, internet links, page links cut before ".htm", and pages that
// give the picture no map.
#include <gtest/gtest.h>

#include "pages/hotspot_image.h"
#include "pages/image_map.h"

using namespace zeruzi;

namespace {

// The map is always named "chart", so the usemap value in img decides whether the picture has a
// map on this page.
QByteArray Page(const QByteArray& img, const QByteArray& areas) {
  return "<html><body><p>Intro</p>" + img + "\n<MAP NAME=\"chart\">" + areas + "</MAP></body></html>";
}

}  // namespace

// The result is the number of hotspots read, or -1 when the page gives the picture no map. These
// must stay distinct, because in the second case the caller's hotspots are left alone.
TEST(ImageMap, TheAreasOfThePicturesMapBecomeHotspots) {
  // The page names "images/Chart.gif" while the test asks for "chart.gif", so the folder and the
  // case of letters must not matter.
  const QByteArray img = "<img src=\"images/Chart.gif\" usemap=\"#chart\" border=0>";
  QByteArray twelve;
  for (int i = 0; i < 12; ++i)
    twelve += "<area shape=rect coords=\"" + QByteArray::number(i) + ",0,10,10\" href=\"p" + QByteArray::number(i) +
              ".htm\">";
  struct Case {
    const char* what;
    QByteArray page;
    QString file;
    int count;
  };
  const std::vector<Case> cases = {
      {"one area", Page(img, "<AREA SHAPE=\"RECT\" COORDS=\"5,6,45,26\" HREF=\"intro.htm#top\">"), "chart.gif", 1},
      {"twelve areas give ten", Page(img, twelve), "chart.gif", 10},
      {"no such picture", Page(img, "<area coords=\"1,1,2,2\" href=\"a.htm\">"), "other.gif", -1},
      {"usemap of a later tag", Page("<img src=\"chart.gif\"><img usemap=\"#chart\">", ""), "chart.gif", -1},
      {"map of another name", Page("<img src=\"chart.gif\" usemap=\"#other\">", ""), "chart.gif", -1},
  };
  for (const Case& c : cases) {
    THotSpots spots;
    spots.Add();  // replaced when a map is read, kept otherwise
    EXPECT_EQ(HotSpotsFromImageMap(spots, c.page, c.file), c.count) << c.what;
    // With -1 the one hotspot added above is still there. Otherwise the count must match exactly,
    // which shows that the old hotspot was replaced and not added to.
    EXPECT_EQ(spots.Count(), c.count < 0 ? 1 : c.count) << c.what;
  }
  THotSpots one;
  HotSpotsFromImageMap(one, cases[0].page, QStringLiteral("chart.gif"));
  ASSERT_EQ(one.Count(), 1);
  // The four coordinates are left, top, right and bottom, not a position with a size.
  EXPECT_EQ(one.Items(0)->GetBoundsRect(), QRect(QPoint(5, 6), QPoint(45, 26)));
  EXPECT_EQ(one.Items(0)->Hint, QStringLiteral("intro"));
  EXPECT_EQ(one.Items(0)->JumpType, 0);
}

// Internet links keep their full text and get type 3, even where the address itself contains
// ".htm". Page links get type 0 and lose everything from ".htm" on, in either case of letters, so
// "intro.html" leaves "intro" and "Faq.HTM#q1" leaves "Faq"; a link without it stays whole.
TEST(ImageMap, LinksAreInternetOrPagesCutBeforeHtm) {
  const QByteArray img = "<img src=\"chart.gif\" usemap=\"#chart\">";
  struct Case {
    QByteArray href;
    QString hint;
    int type;
  };
  for (const Case& c : std::vector<Case>{{"www.example.com/a.htm", "www.example.com/a.htm", 3},
                                         {"http://example.com/", "http://example.com/", 3},
                                         {"JavaScript:go()", "JavaScript:go()", 3},
                                         {"intro.html", "intro", 0},
                                         {"Faq.HTM#q1", "Faq", 0},
                                         {"notes", "notes", 0}}) {
    THotSpots spots;
    // The second coordinate is a letter on purpose; the area must still be read, with 0 as its
    // top.
    ASSERT_EQ(HotSpotsFromImageMap(spots, Page(img, "<area coords=\"1,x,30,20\" href=\"" + c.href + "\">"),
                                   QStringLiteral("chart.gif")),
              1);
    EXPECT_EQ(spots.Items(0)->Hint, c.hint) << c.href.constData();
    EXPECT_EQ(spots.Items(0)->ContextString, c.hint);
    EXPECT_EQ(spots.Items(0)->JumpType, c.type) << c.href.constData();
    // ID carries the same number as JumpType, so both have to be set together.
    EXPECT_EQ(spots.Items(0)->ID, c.type);
    EXPECT_EQ(spots.Items(0)->Y(), 0) << "a part that is no number counts as 0";
  }
}
