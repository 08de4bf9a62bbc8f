#include <string>
#include <vector>

#include <framework/ui/uiflexlayout.h>
#include <framework/ui/uiflexremeasure.h>

#include "uitestsupport.h"

namespace
{
    std::string px(int value) { return std::to_string(value) + "px"; }

    class FlexLayoutTest : public UITest
    {
    protected:
        static UIWidgetPtr box(const UIWidgetPtr& parent, int width, int height)
        {
            auto widget = make({}, parent);
            if (width >= 0)
                widget->setCssDimension(true, px(width));
            if (height >= 0)
                widget->setCssDimension(false, px(height));
            return widget;
        }

        static UIWidgetPtr container(int width, int height, uint8_t direction = 0)
        {
            auto widget = box(nullptr, width, height);
            widget->setDisplay(Css::DisplayFlex);
            widget->setFlexDirection(direction);
            return widget;
        }

        static std::vector<int> lefts(const UIWidgetPtr& parent)
        {
            std::vector<int> out;
            for (const auto& child : parent->getChildren())
                out.push_back(child->getX());
            return out;
        }

        static std::vector<int> widths(const UIWidgetPtr& parent)
        {
            std::vector<int> out;
            for (const auto& child : parent->getChildren())
                out.push_back(child->getWidth());
            return out;
        }
    };
}

TEST_F(FlexLayoutTest, GrowShrinkAndLimitsShareTheFreeSpace)
{
    const struct
    {
        int width;
        std::vector<int> bases;
        std::vector<float> grow;
        std::vector<float> shrink;
        std::vector<int> maxWidths;
        std::vector<int> widths;
        std::vector<int> lefts;
    } cases[] = {
        // 100 free pixels in the ratio 1 : 3.
        { 200, { 50, 50 }, { 1, 3 }, { 1, 1 }, { -1, -1 }, { 75, 125 }, { 0, 75 } },
        // 40 pixels of overflow weighted by base size: 10 and 30.
        { 360, { 100, 300 }, { 0, 0 }, { 1, 1 }, { -1, -1 }, { 90, 270 }, { 0, 90 } },
        // The first item freezes at its maximum and the second takes the rest.
        { 200, { 50, 50 }, { 1, 1 }, { 1, 1 }, { 60, -1 }, { 60, 140 }, { 0, 60 } },
        // Shrink 0 keeps its base; the other absorbs the overflow.
        { 150, { 100, 100 }, { 0, 0 }, { 0, 1 }, { -1, -1 }, { 100, 50 }, { 0, 100 } },
        // Neither grows: the space stays free.
        { 300, { 50, 70 }, { 0, 0 }, { 1, 1 }, { -1, -1 }, { 50, 70 }, { 0, 50 } },
    };
    for (const auto& c : cases) {
        const auto flex = container(c.width, 40);
        for (size_t i = 0; i < c.bases.size(); ++i) {
            const auto item = box(flex, c.bases[i], 20);
            item->setFlexGrow(c.grow[i]);
            item->setFlexShrink(c.shrink[i]);
            item->setMaxWidth(c.maxWidths[i]);
        }
        UIFlexLayout::layoutFlex(flex);
        EXPECT_EQ(widths(flex), c.widths) << "container " << c.width;
        EXPECT_EQ(lefts(flex), c.lefts) << "container " << c.width;
    }
}

TEST_F(FlexLayoutTest, JustifyContentPlacesItemsAlongTheLine)
{
    const struct
    {
        uint8_t justify;
        uint8_t direction;
        int width;
        int gap;
        int items;
        std::vector<int> lefts;
    } cases[] = {
        { 0, 0, 200, 0, 2, { 0, 40 } },
        { 1, 0, 200, 0, 2, { 120, 160 } },
        { 2, 0, 200, 0, 2, { 60, 100 } },
        { 3, 0, 200, 0, 2, { 0, 160 } },
        { 3, 0, 200, 0, 1, { 0 } },
        { 4, 0, 200, 0, 2, { 30, 130 } },
        // Gap 10 and 40 free pixels: spacing 30, the first item at 15.
        { 4, 0, 130, 10, 2, { 15, 85 } },
        { 5, 0, 200, 0, 2, { 40, 120 } },
        // Reversed rows start at the right end.
        { 0, 1, 200, 0, 2, { 160, 120 } },
        { 1, 1, 200, 0, 2, { 40, 0 } },
        // Too little room: "center" overflows on both sides, "flex-end" at the start.
        { 2, 0, 60, 0, 2, { -10, 30 } },
        { 1, 0, 60, 0, 2, { -20, 20 } },
    };
    for (const auto& c : cases) {
        const auto flex = container(c.width, 40, c.direction);
        flex->setJustifyContent(c.justify);
        flex->setColumnGap(c.gap);
        for (int i = 0; i < c.items; ++i)
            box(flex, 40, 20)->setFlexShrink(0);
        UIFlexLayout::layoutFlex(flex);
        EXPECT_EQ(lefts(flex), c.lefts) << "justify " << int{ c.justify } << " direction " << int{ c.direction } << " width " << c.width;
    }
}

TEST_F(FlexLayoutTest, AlignItemsAndAlignSelfPlaceAcrossTheLine)
{
    const struct
    {
        uint8_t alignItems;
        uint8_t alignSelf;
        int height; // -1: auto
        int top;
        int placedHeight;
    } cases[] = {
        { 1, 0, 20, 0, 20 },
        { 2, 0, 20, 80, 20 },
        { 3, 0, 20, 40, 20 },
        // Stretch fills the line only for an item without a height of its own.
        { 0, 0, 20, 0, 20 },
        { 0, 0, -1, 0, 100 },
        // The item's own alignment wins over the container's.
        { 1, 3, 20, 80, 20 },
        { 2, 4, 20, 40, 20 },
        { 0, 2, -1, 0, 0 },
    };
    for (const auto& c : cases) {
        const auto flex = container(200, 100);
        flex->setAlignItems(c.alignItems);
        const auto item = box(flex, 40, c.height);
        item->setAlignSelf(c.alignSelf);
        if (c.height < 0)
            item->setCssDimension(false, "auto");
        UIFlexLayout::layoutFlex(flex);
        EXPECT_EQ(item->getY(), c.top) << "items " << int{ c.alignItems } << " self " << int{ c.alignSelf };
        EXPECT_EQ(item->getHeight(), c.placedHeight) << "items " << int{ c.alignItems } << " self " << int{ c.alignSelf };
    }
}

TEST_F(FlexLayoutTest, WrappingBreaksLinesAndStacksThem)
{
    const struct
    {
        uint8_t wrap;
        uint8_t alignContent;
        std::vector<int> tops;
        std::vector<int> lefts;
    } cases[] = {
        // Two lines of 20 in 100: stretch gives each line 50.
        { 1, 0, { 0, 0, 50 }, { 0, 40, 0 } },
        { 1, 1, { 0, 0, 20 }, { 0, 40, 0 } },
        { 1, 2, { 60, 60, 80 }, { 0, 40, 0 } },
        { 1, 3, { 30, 30, 50 }, { 0, 40, 0 } },
        { 1, 4, { 0, 0, 80 }, { 0, 40, 0 } },
        // The first line at the cross end.
        { 2, 0, { 50, 50, 0 }, { 0, 40, 0 } },
        // Without wrapping the three shrink onto one line.
        { 0, 1, { 0, 0, 0 }, { 0, 33, 67 } },
    };
    for (const auto& c : cases) {
        const auto flex = container(100, 100);
        flex->setFlexWrap(c.wrap);
        flex->setAlignContent(c.alignContent);
        for (int i = 0; i < 3; ++i)
            box(flex, 40, 20);
        UIFlexLayout::layoutFlex(flex);
        std::vector<int> tops;
        for (const auto& child : flex->getChildren())
            tops.push_back(child->getY());
        EXPECT_EQ(tops, c.tops) << "wrap " << int{ c.wrap } << " align-content " << int{ c.alignContent };
        EXPECT_EQ(lefts(flex), c.lefts) << "wrap " << int{ c.wrap } << " align-content " << int{ c.alignContent };
    }
}

TEST_F(FlexLayoutTest, HalfAPixelOfOverflowStaysOnTheLine)
{
    for (const auto& [percent, wrapped] : { std::pair{ 50.25f, false }, std::pair{ 50.3f, true } }) {
        const auto flex = container(100, 100);
        flex->setFlexWrap(1);
        flex->setAlignContent(1);
        for (int i = 0; i < 2; ++i)
            box(flex, 10, 20)->setFlexBasis(Css::BasisPercent, percent);
        UIFlexLayout::layoutFlex(flex);
        EXPECT_EQ(flex->getChildren()[1]->getY() > 0, wrapped) << percent;
    }
}

TEST_F(FlexLayoutTest, OrderAutoMarginsPercentAndPaddingsPlaceItems)
{
    const auto flex = container(206, 56);
    flex->setPaddingLeft(5);
    flex->setPaddingTop(3);
    flex->setRect(Rect(10, 20, 206, 56));
    const auto first = box(flex, 20, 10);
    const auto second = box(flex, 30, 10);
    const auto half = box(flex, 0, 10);
    half->setCssDimension(true, "50%");
    first->setOrder(2);
    second->setMarginLeftAuto();
    UIFlexLayout::layoutFlex(flex);
    // Inner width 201: 50% is 100.5, written as 101. The auto margin takes the
    // 50.5 pixels left over, and the item of order 2 comes last.
    EXPECT_EQ(second->getRect(), Rect(10 + 5 + 51, 23, 30, 10));
    EXPECT_EQ(half->getRect(), Rect(10 + 5 + 81, 23, 101, 10));
    EXPECT_EQ(first->getRect(), Rect(10 + 5 + 181, 23, 20, 10));
}

TEST_F(FlexLayoutTest, AbsoluteChildrenTakeNoRoomAndAutoSizesFollowTheItems)
{
    const auto flex = container(0, 0);
    flex->setDisplay(Css::DisplayInlineFlex);
    flex->setCssDimension(true, "auto");
    flex->setCssDimension(false, "auto");
    flex->setPaddingRight(4);
    box(flex, 40, 20);
    const auto floating = box(flex, 40, 30);
    floating->setPositionType(Css::PositionAbsolute);
    floating->setRect(Rect(500, 500, 40, 30));
    box(flex, 30, 25);
    UIFlexLayout::layoutFlex(flex);
    EXPECT_EQ(lefts(flex), (std::vector<int>{ 0, 500, 40 }));
    EXPECT_EQ(flex->getSize(), Size(74, 25));
}

TEST_F(FlexLayoutTest, ColumnsStretchAutoWidthItemsToTheInnerWidth)
{
    const auto flex = container(120, 300, 2);
    flex->setPaddingLeft(10);
    flex->setPaddingRight(10);
    const auto item = box(flex, -1, 30);
    item->setCssDimension(true, "auto");
    item->setMarginLeft(5);
    const auto fixed = box(flex, 40, 30);
    UIFlexLayout::layoutFlex(flex);
    EXPECT_EQ(item->getRect(), Rect(15, 0, 95, 30));
    EXPECT_EQ(fixed->getRect(), Rect(10, 30, 40, 30));
}

TEST_F(FlexLayoutTest, NestingStopsAtThirtyTwoContainers)
{
    for (const auto& [levels, placed] : { std::pair{ 32, true }, std::pair{ 33, false } }) {
        auto outer = container(100, 100);
        UIWidgetPtr parent = outer;
        for (int i = 1; i < levels; ++i) {
            parent = [&] {
                auto inner = box(parent, 100, 100);
                inner->setDisplay(Css::DisplayFlex);
                return inner;
            }();
        }
        const auto leaf = box(parent, 10, 10);
        leaf->setRect(Rect(700, 700, 10, 10));
        UIFlexLayout::layoutFlex(outer);
        EXPECT_EQ(leaf->getX() != 700, placed) << levels << " levels";
        EXPECT_EQ(FlexRemeasure::depth(), 0);
        EXPECT_FALSE(outer->isFlexLayoutRunning());
    }
}

TEST_F(FlexLayoutTest, RemeasureMarksAutoLengthsOnceUnderTheFirstRecordedAncestor)
{
    const auto top = make();
    const auto middle = make({}, top);
    const auto leaf = make({}, middle);
    const auto fixed = make({}, middle);
    leaf->setCssDimension(true, "auto");
    leaf->setCssDimension(false, "50%");
    fixed->setCssDimension(true, "10px");
    // Settled lengths: the setters leave them for the size task to resolve.
    for (const auto& widget : { leaf, fixed })
        for (const bool width : { true, false }) {
            Css::Length settled = width ? widget->getCssWidth() : widget->getCssHeight();
            settled.pending = false;
            widget->setCssLength(width, settled);
        }
    // Outside a pass nothing is recorded.
    FlexRemeasure::mark(top);
    FlexRemeasure::flush();
    EXPECT_FALSE(leaf->getCssWidth().pending);

    FlexRemeasure::enter();
    FlexRemeasure::mark(middle);
    FlexRemeasure::mark(leaf);
    FlexRemeasure::flush();
    FlexRemeasure::leave();
    EXPECT_TRUE(leaf->getCssWidth().pending);
    EXPECT_TRUE(leaf->getCssHeight().pending);
    EXPECT_FALSE(fixed->getCssWidth().pending);
}
