#include <string>

#include <gtest/gtest.h>

#include <framework/html/htmlnode.h>

#include "../ui/uitestsupport.h"

// A press and a hover on a widget of an HTML document reach every widget under
// the mouse: an element lies inside the boxes of its ancestors.
class HtmlInputTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        run(R"(
            heard = {}
            function watch(w)
              w.onClick = function(self) heard[#heard + 1] = self:getId() .. ':click' end
              w.onHoverChange = function(self, hovered) heard[#heard + 1] = self:getId() .. ':hover(' .. tostring(hovered) .. ')' end
            end
            function taken() local s = table.concat(heard, ' ') heard = {} return s end
        )");
        g_ui.getRootWidget()->setRect(Rect(0, 0, 100, 100));
        outer = onHtml("outer", g_ui.getRootWidget(), Rect(0, 0, 60, 60));
        inner = onHtml("inner", outer, Rect(10, 10, 20, 20));
    }

    UIWidgetPtr onHtml(const std::string& id, const UIWidgetPtr& parent, const Rect& rect)
    {
        const UIWidgetPtr widget = make(id, parent);
        widget->setHtmlNode(HtmlNode::create());
        widget->setRect(rect);
        expose(id, widget);
        run("watch(" + id + ")");
        return widget;
    }

    UIWidgetPtr outer;
    UIWidgetPtr inner;
};

TEST_F(HtmlInputTest, APressHoldsEveryWidgetUnderTheMouseAndTheReleaseClicksTheOutermostFirst)
{
    mouse(Fw::MousePressInputEvent, Point(15, 15));
    EXPECT_EQ(g_ui.getPressedWidget(), inner);
    EXPECT_TRUE(inner->isPressed());
    EXPECT_TRUE(outer->isPressed());
    mouse(Fw::MouseReleaseInputEvent, Point(15, 15));
    EXPECT_EQ(eval("return taken()"), "outer:click inner:click");
    EXPECT_FALSE(inner->isPressed());
    EXPECT_FALSE(outer->isPressed());
    EXPECT_EQ(g_ui.getPressedWidget(), nullptr);

    // Released outside the inner widget: only the boxes holding the point are clicked.
    mouse(Fw::MousePressInputEvent, Point(15, 15));
    mouse(Fw::MouseReleaseInputEvent, Point(50, 50));
    EXPECT_EQ(eval("return taken()"), "outer:click");

    // A destroyed widget leaves the press without a click.
    mouse(Fw::MousePressInputEvent, Point(15, 15));
    inner->destroy();
    mouse(Fw::MouseReleaseInputEvent, Point(15, 15));
    EXPECT_EQ(eval("return taken()"), "outer:click");
}

TEST_F(HtmlInputTest, TheHoverCoversTheAncestorsAndLeavesThemWhenTheMouseDoes)
{
    mouse(Fw::MouseMoveInputEvent, Point(15, 15));
    EXPECT_TRUE(inner->isHovered());
    EXPECT_TRUE(outer->isHovered());
    mouse(Fw::MouseMoveInputEvent, Point(40, 40));
    EXPECT_FALSE(inner->isHovered());
    EXPECT_TRUE(outer->isHovered());
    const std::string heard = eval("return taken()");
    EXPECT_NE(heard.find("inner:hover(false)"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("outer:hover(false)"), std::string::npos) << heard;
}
