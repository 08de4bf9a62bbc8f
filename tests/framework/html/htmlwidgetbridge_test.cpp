#include <string>

#include <gtest/gtest.h>

#include <framework/html/htmlparser.h>
#include <framework/html/htmlwidgetbridge.h>
#include <framework/ui/uiwidget.h>

TEST(HtmlWidgetBridge, BoundarySpacesSurviveNextToInlineNeighboursOnly)
{
    const HtmlNodePtr root = parseHtml("<section>a<b> x </b><div></div></section>");
    const HtmlNodePtr p = root->getChildren()[0];
    const HtmlNodePtr b = p->getChildren()[1];
    const HtmlNodePtr div = p->getChildren()[2];
    div->editStyles()["styles"]["display"] = { "block", "", false, false };
    HtmlWidgetBridge bridge;

    struct Case
    {
        HtmlNodePtr node;
        std::string text;
        std::pair<bool, bool> expected;
    };
    const Case cases[] = {
        // b follows a text node and precedes a block.
        { b, " x ", { true, false } },
        { b, "x", { false, false } },
        { b, "\tx\n", { true, false } },
        // The first child has no previous sibling.
        { p->getChildren()[0], " a ", { false, true } },
        // Without a parent nothing survives.
        { p, " p ", { false, false } },
    };
    for (const Case& c : cases) {
        const auto widget = std::make_shared<UIWidget>();
        widget->setHtmlNode(c.node);
        EXPECT_EQ(bridge.getBoundarySpaces(*widget, c.text), c.expected) << c.node->getTag() << " '" << c.text << "'";
        widget->setHtmlNode(nullptr);
    }

    EXPECT_TRUE(HtmlWidgetBridge::isInlineHtmlNode(*p->getChildren()[0]));
    EXPECT_TRUE(HtmlWidgetBridge::isInlineHtmlNode(*b));
    EXPECT_FALSE(HtmlWidgetBridge::isInlineHtmlNode(*div));
}
