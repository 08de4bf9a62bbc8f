#include <functional>
#include <string>
#include <vector>

#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uihtmlflow.h>

#include "uitestsupport.h"

namespace
{
    class FlowMeasureTest : public UITest
    {
    protected:
        static UIWidgetPtr child(const UIWidgetPtr& parent, Css::DisplayType display, const Rect& rect, uint8_t floatKind = 0)
        {
            auto widget = make("c" + std::to_string(parent->getChildCount()), parent);
            widget->setDisplay(display);
            widget->setRect(rect);
            widget->setFloat(floatKind);
            return widget;
        }
    };
}

TEST(HtmlFlowTexts, UnitsAndSidesAreReadAsWritten)
{
    const struct
    {
        std::string text;
        Css::Unit unit;
        std::string stripped;
    } lengths[] = {
        { "12px", Css::UnitPx, "12" },
        { "50%", Css::UnitPercent, "50" },
        { "1.5em", Css::UnitEm, "1.5" },
        { "auto", Css::UnitAuto, "auto" },
        { "fit-content", Css::UnitFitContent, "fit-content" },
        // Case matters: this is a plain number to the layout.
        { "Auto", Css::UnitPx, "Auto" },
        { "12PX", Css::UnitPx, "12PX" },
        { "", Css::UnitPx, "" },
    };
    for (const auto& c : lengths) {
        EXPECT_EQ(HtmlFlow::cssUnitOf(c.text), c.unit) << c.text;
        EXPECT_EQ(HtmlFlow::stripCssUnit(c.text), c.stripped) << c.text;
    }
    const uint8_t floats[][2] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 1 }, { 4, 2 } };
    for (const auto& [kind, side] : floats)
        EXPECT_EQ(HtmlFlow::physicalFloatSide(kind), side) << int{ kind };
    const uint8_t clears[][2] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 1 }, { 5, 2 } };
    for (const auto& [kind, side] : clears)
        EXPECT_EQ(HtmlFlow::physicalClearSide(kind), side) << int{ kind };
}

TEST_F(FlowMeasureTest, FloatContextRecordsFloatsAndTheCurrentLine)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 300, 300));
    const auto block = child(parent, Css::DisplayBlock, Rect(0, 0, 300, 10));
    const auto left = child(parent, Css::DisplayBlock, Rect(0, 10, 50, 50), 3);
    const auto right = child(parent, Css::DisplayBlock, Rect(250, 10, 50, 80), 4);
    const auto first = child(parent, Css::DisplayInlineBlock, Rect(50, 10, 40, 20));
    // Above the line's top: still on that line.
    const auto higher = child(parent, Css::DisplayInline, Rect(90, 5, 30, 35));
    const auto hidden = child(parent, Css::DisplayInline, Rect(0, 0, 999, 999));
    hidden->setHtmlFlow(false);
    const auto absolute = child(parent, Css::DisplayInline, Rect(0, 0, 999, 999));
    absolute->setPositionType(Css::PositionAbsolute);
    higher->setMarginLeft(3);
    const auto widget = child(parent, Css::DisplayInline, Rect(120, 10, 10, 10));

    const FloatContext context = widget->getFloatContext(2);
    EXPECT_EQ(context.lastLeftFloat, left);
    EXPECT_EQ(context.lastLeftFloatIndex, 1);
    EXPECT_EQ(context.lastRightFloat, right);
    EXPECT_EQ(context.lastFloatOnSide, right);
    EXPECT_EQ(context.lastNonFloat, higher);
    EXPECT_EQ(context.lastNonFloatIndex, 4);
    EXPECT_TRUE(context.hasLeftFloat && context.hasRightFloat);
    EXPECT_EQ(context.lineWidth, 40 + 30 + 3);
    EXPECT_EQ(context.tallestOnLine, higher);
    EXPECT_EQ(widget->getFloatContext(0).lastFloatOnSide, higher);

    // A line further down starts afresh; a block ends the line.
    const auto lower = child(parent, Css::DisplayInline, Rect(0, 40, 10, 10));
    EXPECT_EQ(child(parent, Css::DisplayInline, Rect(0, 40, 1, 1))->getFloatContext(0).lineWidth, 10);
    child(parent, Css::DisplayBlock, Rect(0, 60, 10, 10));
    const FloatContext afterBlock = child(parent, Css::DisplayInline, Rect(0, 70, 1, 1))->getFloatContext(0);
    EXPECT_EQ(afterBlock.lineWidth, 0);
    EXPECT_EQ(afterBlock.tallestOnLine, nullptr);
    EXPECT_EQ(absolute->getFloatContext(1).lastLeftFloat, nullptr);
    EXPECT_EQ(lower->getFloatContext(1).lastFloatOnSide, left);
}

TEST_F(FlowMeasureTest, InlineBoxesWrapWhenTheLineIsFull)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 270, 100));
    parent->setPaddingLeft(10);
    parent->setPaddingRight(10);
    // 250 pixels of content: two boxes of 100 fit, the third wraps.
    const auto wide = child(parent, Css::DisplayInlineBlock, Rect(0, 0, 400, 30));
    const auto a = child(parent, Css::DisplayInlineBlock, Rect(0, 0, 100, 20));
    const auto b = child(parent, Css::DisplayInlineBlock, Rect(0, 0, 100, 25));
    const auto c = child(parent, Css::DisplayInlineBlock, Rect(0, 0, 100, 20));
    child(parent, Css::DisplayInlineBlock, Rect(0, 0, 500, 20), 1);
    const auto d = child(parent, Css::DisplayInlineBlock, Rect(0, 0, 100, 20));
    const auto block = child(parent, Css::DisplayBlock, Rect(0, 0, 100, 20));
    const auto e = child(parent, Css::DisplayInline, Rect(0, 0, 300, 20));

    const struct
    {
        UIWidgetPtr widget;
        bool wraps;
        UIWidgetPtr previousLine;
    } cases[] = {
        // The first box of a line never wraps, however wide.
        { wide, false, nullptr },
        { a, true, wide },
        { b, false, nullptr },
        { c, true, b },
        // Floats take no room on the line.
        { d, false, nullptr },
        { block, false, nullptr },
        { e, false, nullptr },
    };
    for (const auto& test : cases) {
        UIWidgetPtr previous = make();
        EXPECT_EQ(test.widget->startsNewLine(previous), test.wraps) << test.widget->getId();
        EXPECT_EQ(previous, test.previousLine) << test.widget->getId();
    }
    EXPECT_TRUE(a->hasInlineSiblings());
    EXPECT_FALSE(block->hasInlineSiblings());

    parent->setPaddingRight(300);
    UIWidgetPtr previous;
    EXPECT_FALSE(c->startsNewLine(previous));
}

TEST_F(FlowMeasureTest, ClearingAnchorsBelowTheLowerFloat)
{
    const struct
    {
        int leftBottom;
        int rightBottom;
        uint8_t clear;
        int top;
    } cases[] = {
        { 50, 80, 3, 80 },
        { 90, 80, 3, 90 },
        // Equal bottoms: below the left float.
        { 80, 80, 3, 80 },
        { 50, 80, 1, 50 },
        { 50, 80, 2, 80 },
    };
    for (const auto& c : cases) {
        const auto parent = make("parent");
        parent->setLayout(std::make_shared<UIAnchorLayout>(parent));
        parent->setRect(Rect(0, 0, 300, 300));
        const auto left = child(parent, Css::DisplayBlock, Rect::fromEdges(0, 0, 50, c.leftBottom), 1);
        const auto right = child(parent, Css::DisplayBlock, Rect::fromEdges(200, 0, 250, c.rightBottom), 2);
        const auto widget = child(parent, Css::DisplayBlock, Rect(0, 0, 10, 10));
        EXPECT_TRUE(widget->anchorBelowFloat(widget->getFloatContext(0), c.clear));
        poll();
        EXPECT_EQ(widget->getY(), c.top) << int{ c.clear } << " " << c.leftBottom << "/" << c.rightBottom;
        EXPECT_FALSE(widget->anchorBelowFloat(widget->getFloatContext(0), 0));
    }
    const auto lonely = make("lonely", make("parent"));
    EXPECT_FALSE(lonely->anchorBelowFloat(lonely->getFloatContext(0), 3));
}

TEST_F(FlowMeasureTest, IntrinsicWidthComesFromExplicitPixelWidths)
{
    const auto top = make();
    top->setCssDimension(true, "auto");
    top->setPaddingLeft(4);
    top->setMarginRight(-7);
    const auto fixed = make({}, top);
    fixed->setCssDimension(true, "120px");
    fixed->setMarginLeft(5);
    const auto wrapper = make({}, top);
    wrapper->setCssDimension(true, "50%");
    const auto inner = make({}, wrapper);
    inner->setCssDimension(true, "200px");
    const auto hidden = make({}, top);
    hidden->setCssDimension(true, "900px");
    hidden->hide();
    // The widest child (200) plus the padding; negative margins count as 0.
    EXPECT_EQ(UIWidget::intrinsicWidth(top), 204);
    EXPECT_EQ(UIWidget::intrinsicWidth(fixed), 125);
    EXPECT_EQ(UIWidget::intrinsicWidth(nullptr), 0);

    const auto bare = make();
    bare->setCssDimension(true, "auto");
    make({}, bare)->setCssDimension(true, "auto");
    EXPECT_EQ(UIWidget::intrinsicWidth(bare), 0);

    // Below 32 levels nothing counts.
    for (const auto& [levels, expected] : { std::pair{ 32, 10 }, std::pair{ 33, 0 } }) {
        const auto root = make();
        UIWidgetPtr parent = root;
        for (int i = 0; i < levels; ++i) {
            parent = make({}, parent);
            parent->setCssDimension(true, "auto");
        }
        parent->setCssDimension(true, "10px");
        root->setCssDimension(true, "auto");
        EXPECT_EQ(UIWidget::intrinsicWidth(root), expected) << levels;
    }
}

namespace
{
    class FlowMemoTest : public FlowMeasureTest
    {
    protected:
        // What the flow answers for every child of a parent, with widgets
        // given by their child index so that two copies of a family compare.
        static std::vector<int> flowAnswers(const UIWidgetPtr& parent)
        {
            const auto index = [&parent](const UIWidgetPtr& widget) { return widget ? parent->getChildIndex(widget) : 0; };
            std::vector<int> answers;
            for (const UIWidgetPtr& child : parent->getChildren()) {
                for (uint8_t side = 0; side < 3; ++side) {
                    const FloatContext c = child->getFloatContext(side);
                    answers.insert(answers.end(), { index(c.lastNonFloat), index(c.lastLeftFloat), index(c.lastRightFloat), index(c.lastFloatOnSide),
                                                    c.lastNonFloatIndex, c.lastLeftFloatIndex, c.lastRightFloatIndex, c.hasLeftFloat, c.hasRightFloat,
                                                    c.lineWidth, index(c.tallestOnLine) });
                }
                UIWidgetPtr previous;
                answers.push_back(child->startsNewLine(previous));
                answers.push_back(index(previous));
                answers.push_back(child->hasInlineSiblings());
            }
            return answers;
        }

        // A new family in the same state, whose answers nothing was remembered for.
        static UIWidgetPtr copyFamily(const UIWidgetPtr& parent)
        {
            const auto copy = make("copy");
            copy->setRect(parent->getRect());
            copy->setPaddingLeft(parent->getPaddingLeft());
            for (const UIWidgetPtr& child : parent->getChildren()) {
                const auto widget = make({}, copy);
                widget->setDisplay(child->getDisplay());
                widget->setFloat(child->getFloat());
                widget->setPositionType(child->getPositionType());
                widget->setHtmlFlow(child->isHtmlFlow());
                widget->setRect(child->getRect());
                widget->setMarginLeft(child->getMarginLeft());
                widget->setMarginRight(child->getMarginRight());
                widget->setMarginTop(child->getMarginTop());
                widget->setMarginBottom(child->getMarginBottom());
                widget->setPaddingLeft(child->getPaddingLeft());
                widget->setPaddingRight(child->getPaddingRight());
                widget->setPaddingTop(child->getPaddingTop());
                widget->setPaddingBottom(child->getPaddingBottom());
            }
            return copy;
        }
    };
}

// The answers are remembered per parent between questions: after any change
// of the children they must be those of a family asked for the first time.
TEST_F(FlowMemoTest, AnswersFollowEveryChangeOfTheChildren)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 250, 300));
    const std::vector<UIWidgetPtr> kids = {
        child(parent, Css::DisplayInlineBlock, Rect(0, 0, 100, 20)), child(parent, Css::DisplayInlineBlock, Rect(100, 0, 100, 30)),
        child(parent, Css::DisplayInlineBlock, Rect(0, 30, 100, 20)), child(parent, Css::DisplayBlock, Rect(0, 50, 50, 40), 1),
        child(parent, Css::DisplayInlineBlock, Rect(50, 50, 100, 20)), child(parent, Css::DisplayBlock, Rect(0, 90, 250, 10)),
        child(parent, Css::DisplayInlineBlock, Rect(0, 100, 80, 20)), child(parent, Css::DisplayInlineBlock, Rect(200, 100, 50, 50), 2),
        child(parent, Css::DisplayInlineBlock, Rect(80, 100, 80, 25)),
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        { "a box widens on its line", [&] { kids[1]->setRect(Rect(100, 0, 160, 30)); } },
        { "a box drops to a lower line", [&] { kids[4]->setRect(Rect(50, 70, 100, 20)); } },
        { "a box moves by the deferred move", [&] { kids[6]->move(0, 140); } },
        { "a float is added", [&] { kids[0]->setFloat(1); } },
        { "a float is removed", [&] { kids[3]->setFloat(0); } },
        { "an inline box becomes a block", [&] { kids[2]->setDisplay(Css::DisplayBlock); } },
        { "a box is hidden", [&] { kids[8]->setDisplay(Css::DisplayNone); } },
        { "a box leaves the flow", [&] { kids[4]->setHtmlFlow(false); } },
        { "a box is positioned absolutely", [&] { kids[1]->setPositionType(Css::PositionAbsolute); } },
        { "a margin grows", [&] { kids[0]->setMarginLeft(90); } },
        { "a margin is made automatic", [&] { kids[0]->setMarginLeftAuto(); } },
        { "a padding grows", [&] { kids[6]->setPadding(5); } },
        { "the parent narrows", [&] { parent->setPaddingLeft(40); } },
        { "a child is removed", [&] { parent->removeChild(kids[5]); } },
        { "a child is inserted", [&] { parent->insertChild(2, kids[5]); } },
        { "a child is appended", [&] { child(parent, Css::DisplayInline, Rect(0, 0, 30, 10)); } },
        { "a child is moved", [&] { parent->moveChildToIndex(kids[7], 1); } },
        { "a child is lowered", [&] { parent->lowerChild(kids[6]); } },
        { "a child is raised", [&] { parent->raiseChild(kids[0]); } },
        { "a child moves to another parent", [&] { make("other")->addChild(kids[2]); } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        flowAnswers(parent);
        c.change();
        EXPECT_EQ(flowAnswers(parent), flowAnswers(copyFamily(parent)));
    }
}
