#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/html/cssparser.h>
#include <framework/html/htmlcascade.h>
#include <framework/html/htmlcascadetargets.h>
#include <framework/html/htmlinheritance.h>
#include <framework/html/htmlparser.h>
#include <framework/ui/uiwidget.h>

namespace
{
    // A parsed document whose elements each have a widget named after the tag.
    struct StyledDocument
    {
        explicit StyledDocument(const std::string& html) : root(parseHtml(html))
        {
            for (const HtmlNodePtr& element : root->querySelectorAll("*")) {
                auto widget = std::make_shared<UIWidget>();
                widget->setId(element->getTag() + std::to_string(++count));
                element->setWidget(widget);
            }
        }
        ~StyledDocument()
        {
            for (const HtmlNodePtr& element : root->querySelectorAll("*"))
                element->setWidget(nullptr);
        }

        void apply(const std::vector<std::string>& sheets) const
        {
            for (const std::string& sheet : sheets)
                htmlcascade::applyStyleSheet(*root, css::parse(sheet));
        }

        // The entry's value in the bucket, "-" when absent.
        std::string value(const std::string& selector, const std::string& bucket, const std::string& property) const
        {
            const HtmlNodePtr element = root->querySelector(selector);
            const auto found = element->getStyles().find(bucket);
            if (found == element->getStyles().end() || !found->second.contains(property))
                return "-";
            return found->second.at(property).value;
        }

        HtmlNodePtr root;
        int count{ 0 };
    };
}

TEST(HtmlCascade, OrderImportanceAndTheUniversalSelectorDecideWithoutSpecificity)
{
    struct Case
    {
        std::vector<std::string> sheets;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { { "p { color: red } p { color: blue }" }, "blue" },
        { { "p { color: red !important } p { color: blue !important }" }, "red" },
        { { "p { color: red !important }", "p { color: blue }" }, "red" },
        { { "* { color: red } p { color: blue }" }, "blue" },
        { { "p { color: blue } * { color: red }" }, "blue" },
        { { "p { color: blue } * { color: red !important }" }, "red" },
        { { "* { color: red !important } p { color: blue !important }" }, "blue" },
        { { "* { color: red !important } * { color: green !important }" }, "green" },
        { { "* { color: red !important } * { color: green }" }, "red" },
        // Inherited values replace universal ones, whatever the order.
        { { "* { color: green } div { color: red }" }, "red" },
        { { "div { color: red } * { color: green }" }, "red" },
    };
    for (const Case& c : cases) {
        const StyledDocument document("<div><p>x</p></div>");
        document.apply(c.sheets);
        EXPECT_EQ(document.value("p", "styles", "color"), c.expected) << c.sheets.front();
    }
}

TEST(HtmlCascade, InheritedValuesNameTheirOriginAndStatesFillOnlyTheirBuckets)
{
    const StyledDocument document("<div><p>x</p><button></button><a></a><b></b></div>");
    document.apply({ "div { color: red } button:hover { color: blue } a:not(:hover) { x: 1 } a:hover, b { size: 2 }" });

    const HtmlNodePtr div = document.root->querySelector("div");
    const HtmlStyleEntry& inherited = document.root->querySelector("p")->getStyles().at("styles").at("color");
    EXPECT_EQ(inherited.inheritedFrom, div->getWidget()->getId());
    EXPECT_EQ(div->getInheritedStyles().at("styles").at("color"), "red");

    EXPECT_EQ(document.value("button", "$hover", "color"), "blue");
    EXPECT_EQ(document.value("button", "styles", "color"), "red") << "only inherited";
    EXPECT_EQ(document.value("a", "$!hover", "x"), "1");
    EXPECT_EQ(document.value("a", "$hover", "size"), "2");
    EXPECT_EQ(document.value("b", "$hover", "size"), "2");
    EXPECT_EQ(document.value("b", "styles", "size"), "-");
}

TEST(HtmlCascade, ElementsWithoutWidgetsOrAlreadyStyledAreLeftAlone)
{
    const StyledDocument document("<p>a</p><p id=done>b</p>");
    const HtmlNodePtr first = document.root->querySelector("p");
    first->setWidget(nullptr);
    document.root->querySelector("#done")->setStylesApplied();
    document.apply({ "p { color: red }" });
    EXPECT_TRUE(first->getStyles().empty());
    EXPECT_EQ(document.value("#done", "styles", "color"), "-");
}

TEST(HtmlCascade, PresentationalAttributesFillTheGapsTheRulesLeave)
{
    struct Case
    {
        std::string html;
        std::string sheet;
        std::string selector;
        std::string property;
        std::string expected;          // in the attribute styles, "-" when absent
        bool consumed{ true };         // the attribute named like the property
    };
    const std::vector<Case> cases = {
        { "<table border=2 cellpadding=4><tr><td>x</td></tr></table>", "", "td", "padding", "4px", false },
        { "<table border=2 cellpadding=4><tr><td>x</td></tr></table>", "", "td", "border-width", "1px", false },
        { "<table border=2 cellpadding=4><tr><td>x</td></tr></table>", "", "td", "border-color", "#808080", false },
        { "<table border=2 cellpadding=4></table>", "", "table", "border-width", "2px", false },
        { "<table border=2 cellpadding=4></table>", "", "table", "padding", "-", false },
        { "<img width=0 height=abc>", "", "img", "width", "-", false },
        { "<img width=0 height=abc>", "", "img", "height", "-", false },
        { "<img width=50>", "", "img", "width", "50px", false },
        { "<table><tr><td width=40></td></tr></table>", "td { width: 30px }", "td", "width", "-" },
        { "<table><tr><td width=40></td></tr></table>", "* { width: 30px }", "td", "width", "40px" },
        { "<p align=middle>", "", "p", "text-align", "-", false },
        { "<img align=center>", "", "img", "vertical-align", "-", false },
        { "<img align=left>", "", "img", "float", "left", false },
        { "<table align=center>", "", "table", "margin-left", "auto", false },
        { "<div align=Center>", "", "div", "text-align", "center", false },
        { "<table><tr bgcolor=RED></tr></table>", "", "tr", "background-color", "red", false },
        { "<span width=40>", "", "span", "width", "-", false },
    };
    for (const Case& c : cases) {
        const StyledDocument document(c.html);
        if (!c.sheet.empty())
            document.apply({ c.sheet });
        const HtmlNodePtr element = document.root->querySelector(c.selector);
        ASSERT_TRUE(element) << c.html;
        HtmlInheritance inheritance;
        const auto consumed = htmlcascade::applyPresentationalAttributes(*element->getWidget(), *element, inheritance);
        const auto& styles = element->getAttributeStyles();
        EXPECT_EQ(styles.contains(c.property) ? styles.at(c.property) : "-", c.expected) << c.html << " " << c.property;
        if (c.consumed) {
            EXPECT_TRUE(consumed.contains(c.property)) << c.html;
        }
    }

    // What the value reader consumed: the element's own attributes it read, not the table's.
    const StyledDocument document("<table cellspacing=1 cellpadding=2><tr><td>x</td></tr></table><img width=5 hspace=1 alt=x>");
    const HtmlNodePtr table = document.root->querySelector("table");
    HtmlInheritance inheritance;
    EXPECT_EQ(htmlcascade::applyPresentationalAttributes(*table->getWidget(), *table, inheritance), (absl::flat_hash_set<std::string>{ "cellspacing", "cellpadding" }));
    const HtmlNodePtr td = document.root->querySelector("td");
    EXPECT_TRUE(htmlcascade::applyPresentationalAttributes(*td->getWidget(), *td, inheritance).empty());
    const HtmlNodePtr img = document.root->querySelector("img");
    EXPECT_EQ(htmlcascade::applyPresentationalAttributes(*img->getWidget(), *img, inheritance), (absl::flat_hash_set<std::string>{ "hspace" }));
}

TEST(HtmlCascade, EachNodeOfADeepDocumentTakesItsInheritedValuesOnce)
{
    // Every level hands a value down, as a rule on every div or a style
    // attribute on each would: handing each down its whole subtree would
    // cost depth * depth / 2 nodes.
    constexpr int depth = 2000;
    std::string html;
    for (int i = 1; i < depth; ++i)
        html += "<div>";
    html += "<div class=last>x";
    const StyledDocument document(html);
    size_t nodes = 0;
    for (std::vector<HtmlNode*> stack{ document.root.get() }; !stack.empty();) {
        HtmlNode* node = stack.back();
        stack.pop_back();
        ++nodes;
        for (const HtmlNodePtr& child : node->getChildren())
            stack.push_back(child.get());
    }

    HtmlInheritance fromRules;
    htmlcascade::applyStyleSheet(*document.root, css::parse("div { color: red } .last { color: blue }"), fromRules);
    fromRules.giveOut(*document.root);
    EXPECT_EQ(fromRules.getReceived(), nodes);
    const HtmlNodePtr last = document.root->querySelector(".last");
    const HtmlStyleEntry& text = last->getChildren()[0]->getStyles().at("styles").at("color");
    EXPECT_EQ(text.value, "blue");
    EXPECT_EQ(text.inheritedFrom, last->getWidget()->getId());
    EXPECT_EQ(last->getParent()->getInheritedStyles().at("styles").at("color"), "red");

    // Element by element, top down, each handing down after it took its own.
    HtmlInheritance inTurn;
    for (HtmlNodePtr node = document.root->getChildren()[0]; node; node = node->getChildren()[0]) {
        inTurn.receive(*node);
        inTurn.handDown(*node, node->getWidget()->getId(), "styles", "font", node->getWidget()->getId());
        if (node == last)
            break;
    }
    inTurn.receiveBelow(*document.root);
    EXPECT_EQ(inTurn.getReceived(), nodes);
    EXPECT_EQ(last->getStyles().at("styles").at("font").value, last->getParent()->getWidget()->getId());
    EXPECT_EQ(last->getChildren()[0]->getStyles().at("styles").at("font").value, last->getWidget()->getId());
}

TEST(HtmlCascade, RulesReachTheElementsTheDocumentsQueryFindsAmongThoseToStyle)
{
    // Widgets on some nodes only, as a page cut at its widget depth has them;
    // one styled already; two elements share an id; text nodes have widgets.
    const HtmlNodePtr root = parseHtml("<html><div id=top class=a>t<p class='a b' title=x>one</p><p id=dup>two</p>"
                                       "<span class=a><b>in</b></span><p id=dup>three</p></div>"
                                       "<section id=bare><p class=a><b>deep</b></p></section><p id=done class=a></p></html>");
    std::vector<std::shared_ptr<UIWidget>> widgets;
    std::vector<HtmlNodePtr> nodes;
    for (std::vector<HtmlNodePtr> stack{ root }; !stack.empty();) {
        HtmlNodePtr node = stack.back();
        stack.pop_back();
        for (const HtmlNodePtr& child : node->getChildren())
            stack.push_back(child);
        nodes.push_back(node);
    }
    for (const HtmlNodePtr& node : nodes) {
        if (node == root || node->getTag() == "html")
            continue;
        // The section and all below it stay without widgets.
        bool bare = false;
        for (HtmlNodePtr up = node; up; up = up->getParent())
            bare = bare || up->getAttribute("id") == "bare";
        if (bare)
            continue;
        widgets.push_back(std::make_shared<UIWidget>());
        node->setWidget(widgets.back());
    }
    root->querySelector("#done")->setStylesApplied();

    const HtmlCascadeTargets targets(root);
    const auto names = [](HtmlNodeList list) {
        std::vector<const HtmlNode*> out;
        for (const HtmlNodePtr& node : list)
            out.push_back(node.get());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> selectors = {
        "*", "p", "P", "div p", "div > p", "html > *", ".a", "p.a", ".a.b", "span.a", "#dup", "#top", "#bare", "#done",
        ":nodes", "div :nodes", "b", "section b", "[title]", "[title=x]", "p:first-of-type", "p + p", "p ~ p", ":scope > html",
        ":not(.a)", ":has(b)", "a, p, #dup", "",
    };
    size_t matched = 0;
    for (const std::string& selector : selectors) {
        HtmlNodeList expected;
        for (const HtmlNodePtr& node : root->querySelectorAll(selector))
            if (node->getWidget() && !node->isStylesApplied())
                expected.push_back(node);
        const HtmlNodeList found = targets.select(selector);
        EXPECT_EQ(names(found), names(expected)) << selector;
        EXPECT_EQ(found.size(), names(found).size()) << selector << ": listed once";
        matched += found.size();
    }
    EXPECT_GT(matched, 40u) << "the cases match something";

    // The cascade writes what those queries find, and nothing else.
    for (const HtmlNodePtr& node : nodes)
        node->editStyles().clear();
    htmlcascade::applyStyleSheet(*root, css::parse("#dup { width: 1px } .a b { height: 2px } p { x: 3 }"));
    const auto value = [](const HtmlNodePtr& node, const std::string& property) {
        const auto bucket = node->getStyles().find("styles");
        return bucket != node->getStyles().end() && bucket->second.contains(property) ? bucket->second.at(property).value : "-";
    };
    const HtmlNodeList dups = root->querySelector("div")->findByTag("p");
    EXPECT_EQ(value(dups[1], "width"), "-") << "the id index holds the last element of an id";
    EXPECT_EQ(value(dups[2], "width"), "1px");
    EXPECT_EQ(value(root->querySelector("span b"), "height"), "2px");
    EXPECT_EQ(value(root->querySelector("section b"), "height"), "-") << "no widget";
    EXPECT_EQ(value(dups[0], "x"), "3");
    EXPECT_EQ(value(root->querySelector("#done"), "x"), "-") << "styled already";
    for (const HtmlNodePtr& node : nodes)
        node->setWidget(nullptr);
}
