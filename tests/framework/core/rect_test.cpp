#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <framework/core/rect.h>
#include <framework/stdext/cast.h>

namespace
{
    Rect edges(int left, int top, int right, int bottom) { return Rect::fromEdges(left, top, right, bottom); }

    std::string text(const Rect& rect)
    {
        std::ostringstream out;
        out << rect;
        return out.str();
    }
}

TEST(Rect, EdgesAreInclusive)
{
    struct Case { Rect rect; int left, top, right, bottom; bool valid, null; Point center; };
    const Case cases[] = {
        { Rect(), 0, 0, -1, -1, false, true, { 0, 0 } },
        { Rect(0, 0, 0, 0), 0, 0, -1, -1, false, true, { 0, 0 } },
        { Rect(10, 20, 1, 1), 10, 20, 10, 20, true, false, { 10, 20 } },
        { Rect(10, 20, 30, 40), 10, 20, 39, 59, true, false, { 24, 39 } },
        { Rect(Point(-5, -6), Size(4, 3)), -5, -6, -2, -4, true, false, { -4, -5 } },
        { edges(5, 5, 4, 9), 5, 5, 4, 9, false, false, { 5, 7 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.rect));
        EXPECT_EQ(c.rect.left(), c.left);
        EXPECT_EQ(c.rect.top(), c.top);
        EXPECT_EQ(c.rect.right(), c.right);
        EXPECT_EQ(c.rect.bottom(), c.bottom);
        EXPECT_EQ(c.rect.width(), c.right - c.left + 1);
        EXPECT_EQ(c.rect.height(), c.bottom - c.top + 1);
        EXPECT_EQ(c.rect.size(), Size(c.rect.width(), c.rect.height()));
        EXPECT_EQ(c.rect.topLeft(), Point(c.left, c.top));
        EXPECT_EQ(c.rect.bottomRight(), Point(c.right, c.bottom));
        EXPECT_EQ(c.rect.isValid(), c.valid);
        EXPECT_EQ(c.rect.isEmpty(), !c.valid);
        EXPECT_EQ(c.rect.isNull(), c.null);
        EXPECT_EQ(c.rect.center(), c.center);
    }
}

TEST(Rect, ContainsPointsOnItsEdges)
{
    const Rect rect(10, 20, 5, 5);
    struct Case { Point point; bool inside; };
    const Case cases[] = {
        { { 10, 20 }, true }, { { 14, 24 }, true }, { { 12, 22 }, true },
        { { 9, 20 }, false }, { { 15, 20 }, false }, { { 10, 19 }, false }, { { 10, 25 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.contains(c.point), c.inside) << c.point;
    EXPECT_FALSE(Rect().contains({ 0, 0 })) << "the empty rectangle holds no point";
}

TEST(Rect, IntersectionAndUnion)
{
    struct Case { const char* name; Rect a, b; bool intersects; Rect intersection, united; };
    const Case cases[] = {
        { "overlap", Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true, edges(5, 5, 9, 9), edges(0, 0, 14, 14) },
        { "inside", Rect(0, 0, 10, 10), Rect(2, 3, 2, 2), true, Rect(2, 3, 2, 2), Rect(0, 0, 10, 10) },
        { "one shared column", Rect(0, 0, 10, 10), Rect(9, 0, 5, 5), true, edges(9, 0, 9, 4), edges(0, 0, 13, 9) },
        { "touching, not sharing", Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), false, Rect(), edges(0, 0, 14, 9) },
        { "apart", Rect(0, 0, 2, 2), Rect(5, 5, 2, 2), false, Rect(), edges(0, 0, 6, 6) },
        { "invalid side", Rect(0, 0, 10, 10), edges(3, 3, 2, 2), false, Rect(), Rect(0, 0, 10, 10) },
        { "both invalid", Rect(), Rect(), false, Rect(), Rect() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
        EXPECT_EQ(c.a.intersection(c.b), c.intersection) << text(c.a.intersection(c.b));
        EXPECT_EQ(c.b.intersection(c.a), c.intersection);
        EXPECT_EQ(c.a.united(c.b), c.united) << text(c.a.united(c.b));
        EXPECT_EQ(c.b.united(c.a), c.united);
    }
}

TEST(Rect, MovesAndResizes)
{
    Rect rect(10, 20, 30, 40);
    rect.translate(Point(-5, 5));
    EXPECT_EQ(rect, Rect(5, 25, 30, 40));
    rect.moveTo(Point(0, 1));
    EXPECT_EQ(rect, Rect(0, 1, 30, 40));
    rect.setX(7);
    rect.setY(8);
    EXPECT_EQ(rect, Rect(7, 8, 30, 40)) << "position setters keep the size";
    rect.resize(Size(3, 4));
    EXPECT_EQ(rect, Rect(7, 8, 3, 4)) << "size setters keep the top-left corner";
    rect.setRight(20);
    rect.setTop(0);
    EXPECT_EQ(rect, edges(7, 0, 20, 11)) << "edge setters move one edge";
    EXPECT_EQ(rect.translated(Point(1, 1)), edges(8, 1, 21, 12));
    EXPECT_EQ(rect, edges(7, 0, 20, 11));

    // Margins grow, paddings shrink, each edge by its own amount.
    EXPECT_EQ(Rect(10, 10, 10, 10).expanded(1, 2, 3, 4), edges(6, 9, 21, 22));
    EXPECT_EQ(Rect(10, 10, 10, 10).expanded(-1, -2, -3, -4), edges(14, 11, 17, 16));
    EXPECT_EQ(Rect(10, 10, 10, 10).expanded(2), Rect(8, 8, 14, 14));
}

TEST(Rect, BindKeepsTheSizeInsideTheBounds)
{
    const Rect bounds(0, 0, 100, 50);
    struct Case { const char* name; Rect rect, bound; };
    const Case cases[] = {
        { "inside stays", Rect(10, 10, 20, 20), Rect(10, 10, 20, 20) },
        { "past the right", Rect(90, 10, 20, 20), Rect(80, 10, 20, 20) },
        { "past the bottom", Rect(10, 40, 20, 20), Rect(10, 30, 20, 20) },
        { "past the left and top", Rect(-5, -7, 20, 20), Rect(0, 0, 20, 20) },
        { "past every edge: ends on the left and top", Rect(-10, -10, 200, 80), Rect(0, 0, 200, 80) },
        { "wider, past the right", Rect(50, 0, 150, 10), Rect(0, 0, 150, 10) },
    };
    for (const auto& c : cases) {
        Rect rect = c.rect;
        rect.bind(bounds);
        EXPECT_EQ(rect, c.bound) << c.name << ": " << text(rect);
    }
}

TEST(Rect, TextIsXYWidthHeight)
{
    EXPECT_EQ(text(Rect(1, 2, 3, 4)), "1 2 3 4");
    Rect read;
    ASSERT_TRUE(stdext::cast(std::string_view("1 2 3 4"), read));
    EXPECT_EQ(read, edges(1, 2, 3, 5));
    EXPECT_EQ(text(read), "1 2 3 4");
    for (const char* bad : { "", "1 2 3", "1 2 3 4 ", "1 2 3 4 5", "a b c d", "1 2 3 x" }) {
        Rect kept(9, 9, 9, 9);
        EXPECT_FALSE(stdext::cast(std::string_view(bad), kept)) << "'" << bad << "'";
        EXPECT_EQ(kept, Rect(9, 9, 9, 9));
    }
}
