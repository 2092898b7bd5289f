#include "markup/Coordinate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "markup/MarkupTag.h"

namespace {

std::u16string Display(const cCoordinate& c) {
  std::u16string s;
  c.AppendText(s, false);
  return s;
}

TEST(Coordinate, DefaultIsValidAtOriginAndClearMakesItUnknown) {
  cCoordinate c;
  EXPECT_TRUE(c.IsValid());
  EXPECT_FALSE(c.Time().IsValid());
  EXPECT_EQ(Display(c), u"0.000000\u00B0lon, 0.000000\u00B0lat");
  c.Clear();
  EXPECT_FALSE(c.IsSet());
  EXPECT_EQ(Display(c), u"Unknown location");
  std::u16string kml;
  c.AppendText(kml, true);
  EXPECT_TRUE(kml.empty());
  EXPECT_DOUBLE_EQ(c.DistanceMiles(cCoordinate(1, 1)), 30000.0);
}

TEST(Coordinate, SetDegreesNormalises) {
  struct Case {
    double lat, lon, wantLat, wantLon;
    i32 rc;
  };
  const Case cases[] = {
      {91, 10, 89, 10, 0},    {10, 190, 10, -170, 0},
      {-95, 0, -85, 0, 0},    {47.5, -122.25, 47.5, -122.25, 0},
      {10, -540, 10, 180, 0}, {-999999, 5, -999999, 5, rc::kFail},
  };
  for (const Case& c : cases) {
    cCoordinate p;
    EXPECT_EQ(p.SetDegrees(c.lat, c.lon), c.rc) << c.lat << "," << c.lon;
    EXPECT_NEAR(p.LatitudeDegrees(), c.wantLat, 1e-9);
    EXPECT_NEAR(std::fabs(p.LongitudeDegrees()), std::fabs(c.wantLon), 1e-9);
    EXPECT_TRUE(p.Time().IsValid()) << "setters stamp the time";
  }
  cCoordinate unset;
  unset.SetDegrees(-999999, 5);
  EXPECT_EQ(unset.LatitudeRadians(), -999999.0) << "markers are stored literally";
  EXPECT_FALSE(unset.IsSet());
  cCoordinate huge;
  EXPECT_EQ(huge.SetDegrees(1e300, 1e300), 0) << "absurd input must not hang";
  EXPECT_LE(std::fabs(huge.LatitudeDegrees()), 90.0);
}

TEST(Coordinate, DistanceByHaversine) {
  const cCoordinate zurich(47.3769, 8.5417), paris(48.8566, 2.3522);
  EXPECT_DOUBLE_EQ(zurich.DistanceMiles(zurich), 0.0);
  // About 489 km between the two city centres.
  EXPECT_NEAR(zurich.DistanceMiles(paris), 489.0 * 0.62137, 3.0);
  const cCoordinate north(90, 0), south(-90, 0);
  EXPECT_TRUE(std::isfinite(north.DistanceMiles(south)));
}

TEST(Coordinate, ParsesKmlAndDisplayOrder) {
  struct Case {
    const char16_t* text;
    bool kmlOrder;
    double lat, lon, alt;
    bool latSet;
  };
  const Case cases[] = {
      {u"8.5,47.25,300", true, 47.25, 8.5, 300, true},
      {u"8.5 47.25", true, 47.25, 8.5, 0, true},
      {u"  -122.25 , 47.5 , 12.5  ", true, 47.5, -122.25, 12.5, true},
      {u"47.25, 8.5", false, 47.25, 8.5, 0, true},
      {u"48.85, 2.35, 35", false, 48.85, 2.35, 35, true},
      // A failed read leaves the cursor on the word, so the longitude is not read either.
      {u"abc, 8.5", false, 0, -999999, 0, false},
  };
  for (const Case& c : cases) {
    cCoordinate p;
    const i32 result = c.kmlOrder ? p.SetFromLonLatText(c.text) : p.SetFromLatLonText(c.text);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p.IsSet(), c.latSet);
    if (c.latSet) {
      EXPECT_NEAR(p.LatitudeDegrees(), c.lat, 1e-12);
    }
    EXPECT_NEAR(p.LongitudeDegrees(), c.lon, 1e-12);
    EXPECT_NEAR(p.AltitudeMetres(), c.alt, 1e-12);
  }
  cCoordinate display;
  display.SetDegrees(47.25, 8.5);
  cCoordinate back;
  back.SetFromLatLonText(Display(display));
  EXPECT_NE(back.LongitudeDegrees(), 47.25) << "the display form stops at the degree sign";
}

TEST(Coordinate, ParseLonLatAltFeetNeedsAllThree) {
  cCoordinate p;
  EXPECT_EQ(p.ParseLonLatAltFeetText(u"8.5, 47.25, 1000"), 0);
  EXPECT_NEAR(p.LatitudeDegrees(), 47.25, 1e-12);
  EXPECT_NEAR(p.AltitudeFeet(), 1000, 1e-9);
  cCoordinate q;
  EXPECT_EQ(q.ParseLonLatAltFeetText(u"8.5, 47.25"), rc::kFail);
  EXPECT_FALSE(q.IsSet());
}

TEST(Coordinate, FormatsDecimalsAndKml) {
  cCoordinate p(47.25, 8.5, 400);
  std::u16string s;
  p.AppendLatLon(s, 3);
  EXPECT_EQ(s, u"47.250, 8.500");
  std::u16string kml;
  p.AppendText(kml, true);
  EXPECT_EQ(kml, u"8.5,47.25,400");
  std::u16string many;
  p.AppendLatitude(many, 120);
  EXPECT_EQ(many.size(), 3u + 99u) << "decimals are capped at 99";
}

TEST(Coordinate, MarkupRoundTrip) {
  cCoordinate p;
  p.SetDegrees(47.25, 8.5);
  p.SetAltitudeMetres(400);
  p.SetTimeSeconds(1700000000);
  cMarkupTag root(u"photo");
  ASSERT_EQ(p.WriteMarkup(&root), 0);
  cMarkupTag* location = nullptr;
  ASSERT_EQ(root.FindPath(u"location", location), 0);
  std::u16string alt, format;
  location->GetAttribute(u"alt", alt);
  location->GetAttribute(u"format", format);
  EXPECT_EQ(format, u"deg");
  EXPECT_EQ(alt, u"1312.336");

  cCoordinate q;
  EXPECT_EQ(q.ReadMarkup(&root), 0);
  EXPECT_TRUE(q.IsNear(47.25, 8.5, 1312.336));
  EXPECT_EQ(q.Time().Seconds(), p.Time().Seconds());
  cMarkupTag empty(u"photo");
  EXPECT_EQ(q.ReadMarkup(&empty), rc::kFail);
  EXPECT_FALSE(q.IsSet());
}

TEST(Coordinate, OrdersByTimeThenByDistanceFromOrigin) {
  cCoordinate early(10, 10), late(1, 1);
  early.SetTimeSeconds(1000);
  late.SetTimeSeconds(2000);
  EXPECT_TRUE(early < late);
  cCoordinate near(1, 1), far(10, 10);
  EXPECT_TRUE(near < far) << "without times the one nearer to 0,0 comes first";
  EXPECT_FALSE(far < near);
}

}  // namespace
