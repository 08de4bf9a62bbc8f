#include <gtest/gtest.h>

#include <client/map/statictextplacement.h>

// A bubble drawn at point p ends on row p.y + trunc(5 / scale) - 1 of the
// texts' space, which is that row times the scale in the view.
TEST(StaticTextPlacement, ABubbleEndsAboveItsLimitAtEveryScale)
{
    const Position here(100, 100, 7), there(101, 100, 7);
    struct Case
    {
        float scale;
        Point point;
        int speakerTop;
        Point placed;
    };
    const Case cases[] = {
        { 1.0f, { 100, 100 }, StaticTextPlacement::NoLimit, { 100, 100 } }, // as it stands
        { 1.0f, { 100, 100 }, 200, { 100, 100 } },                          // already above
        { 1.0f, { 100, 100 }, 90, { 100, 84 } },                            // ends on row 88, a row free under it
        { 2.0f, { 100, 100 }, StaticTextPlacement::NoLimit, { 50, 50 } },   // divided by the scale
        { 2.0f, { 100, 100 }, 90, { 50, 43 } },                             // ends on row 44, 88 in the view
        { 0.0f, { 100, 100 }, 90, { 100, 84 } },                            // no scale counts as 1
    };
    for (const Case& c : cases) {
        const StaticTextPlacement placement(c.scale);
        EXPECT_EQ(placement.place(here, c.point, c.speakerTop), c.placed) << c.scale << " " << c.speakerTop;
    }

    // What was drawn at a position limits the next text there only.
    StaticTextPlacement placement(2.0f);
    placement.drawn(here, Rect(40, 30, 20, 10)); // top row 60 in the view
    EXPECT_EQ(placement.place(here, { 100, 200 }), Point(50, 28)) << "ends on row 29, 58 in the view";
    EXPECT_EQ(placement.place(here, { 100, 200 }, 40), Point(50, 18)) << "the higher limit wins";
    EXPECT_EQ(placement.place(there, { 100, 200 }), Point(50, 100));
    placement.drawn(here, Rect(40, 10, 20, 10));
    EXPECT_EQ(placement.place(here, { 100, 200 }), Point(50, 8)) << "above the highest one drawn";
    placement.drawn(here, Rect());
    EXPECT_EQ(placement.place(here, { 100, 200 }), Point(50, 8)) << "an empty text takes no room";
}
