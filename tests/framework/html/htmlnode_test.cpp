#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/html/htmlparser.h>

#include "htmltreedump.h"

namespace
{
    std::vector<std::string> tags(const HtmlNodeList& nodes)
    {
        std::vector<std::string> out;
        for (const auto& node : nodes)
            out.push_back(node->getTag() + (node->getAttribute("id").empty() ? "" : "#" + node->getAttribute("id")));
        return out;
    }
}

TEST(HtmlNode, StartsAsAnEmptyDetachedElement)
{
    const HtmlNodePtr node = HtmlNode::create();
    EXPECT_EQ(node->getType(), HtmlNodeType::Element);
    EXPECT_TRUE(node->getTag().empty());
    EXPECT_TRUE(node->getAttributes().empty());
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getWidget(), nullptr);
    EXPECT_FALSE(node->isExpression());
    EXPECT_FALSE(node->isStylesApplied());
    EXPECT_EQ(node->getCachedElementPosition(), -1);
    EXPECT_EQ(node->getCachedTypePosition(), -1);
    EXPECT_EQ(node->getRoot(), node);
}

TEST(HtmlNode, AttributesAreCaseInsensitiveByNameOnly)
{
    const HtmlNodePtr root = parseHtml("<div id=A class=x></div>");
    const HtmlNodePtr div = root->getChildren()[0];
    EXPECT_EQ(div->getAttribute("ID"), "A");
    EXPECT_EQ(div->getAttribute("id"), "A");
    EXPECT_EQ(div->getAttribute("title"), "");
    EXPECT_FALSE(div->hasAttribute("title"));
    div->setAttribute("Title", "T");
    EXPECT_EQ(div->getAttribute("title"), "T");
    // The class attribute is data only: classes and the indexes stay.
    div->setAttribute("class", "y");
    EXPECT_EQ(div->getClasses(), std::vector<std::string>{ "x" });
    EXPECT_EQ(root->findByClass("x").size(), 1u);
    EXPECT_TRUE(div->removeAttribute("TITLE"));
    EXPECT_FALSE(div->removeAttribute("title"));
}

TEST(HtmlNode, ManyAttributesKeepTheirOrderAndLookups)
{
    const HtmlNodePtr node = HtmlNode::create(HtmlNodeType::Element, "x");
    for (int i = 0; i < 20; ++i)
        node->setAttribute("a" + std::to_string(i), std::to_string(i));
    node->setAttribute("a3", "three");
    EXPECT_TRUE(node->removeAttribute("a0"));
    EXPECT_EQ(node->getAttribute("a3"), "three");
    EXPECT_EQ(node->getAttribute("a19"), "19");
    EXPECT_FALSE(node->hasAttribute("a0"));
    EXPECT_EQ(node->getAttributes().begin()->first, "a1");
    EXPECT_EQ(node->getAttributes().size(), 19u);
}

TEST(HtmlNode, MovesKeepOneCopyAndRelinkNeighbours)
{
    const HtmlNodePtr root = parseHtml("<ul><li id=a></li><li id=b></li><li id=c></li></ul>");
    const HtmlNodePtr ul = root->getChildren()[0];
    const HtmlNodePtr a = ul->getChildren()[0];
    const HtmlNodePtr c = ul->getChildren()[2];

    EXPECT_TRUE(ul->appendChild(c));
    EXPECT_EQ(tags(ul->getChildren()), (std::vector<std::string>{ "li#a", "li#b", "li#c" }));
    EXPECT_EQ(htmltest::checkTree(root), "");

    // The index counts positions in the list without the moved child.
    EXPECT_TRUE(ul->insertChild(a, 5));
    EXPECT_EQ(tags(ul->getChildren()), (std::vector<std::string>{ "li#b", "li#c", "li#a" }));
    EXPECT_EQ(htmltest::checkTree(root), "");

    EXPECT_TRUE(ul->insertChild(a, 1));
    EXPECT_EQ(tags(ul->getChildren()), (std::vector<std::string>{ "li#b", "li#a", "li#c" }));
    EXPECT_EQ(htmltest::checkTree(root), "");

    // To another parent: the old one relinks, the new one registers.
    const HtmlNodePtr other = HtmlNode::create(HtmlNodeType::Element, "ol");
    EXPECT_TRUE(root->appendChild(other));
    EXPECT_TRUE(other->appendChild(a));
    EXPECT_EQ(tags(ul->getChildren()), (std::vector<std::string>{ "li#b", "li#c" }));
    EXPECT_EQ(a->getParent(), other);
    EXPECT_EQ(htmltest::checkTree(root), "");
}

TEST(HtmlNode, RefusesToOwnItselfThroughADescendant)
{
    const HtmlNodePtr root = parseHtml("<div><p><b></b></p></div>");
    const HtmlNodePtr div = root->getChildren()[0];
    const HtmlNodePtr b = div->getChildren()[0]->getChildren()[0];
    EXPECT_FALSE(b->appendChild(div));
    EXPECT_FALSE(b->appendChild(b));
    EXPECT_FALSE(b->prependChild(root));
    EXPECT_FALSE(div->appendChild(nullptr));
    EXPECT_EQ(htmltest::dumpChildren(*root), "div(p(b))");
    EXPECT_EQ(b->getRoot(), root);
    EXPECT_EQ(htmltest::checkTree(root), "");
}

TEST(HtmlNode, RemovalUnregistersTheWholeSubtree)
{
    const HtmlNodePtr root = parseHtml("<div id=d class=k><p id=p class=k></p></div><span class=k></span>");
    const HtmlNodePtr div = root->getChildren()[0];
    div->remove();
    EXPECT_EQ(root->findById("d"), nullptr);
    EXPECT_EQ(root->findById("p"), nullptr);
    EXPECT_EQ(tags(root->findByClass("k")), std::vector<std::string>{ "span" });
    EXPECT_TRUE(root->findByTag("p").empty());
    EXPECT_EQ(div->getParent(), nullptr);
    EXPECT_EQ(div->getChildren().size(), 1u);
    EXPECT_EQ(htmltest::checkTree(root), "");
    div->remove();
    EXPECT_FALSE(root->removeChild(div));
    EXPECT_FALSE(root->removeChild(nullptr));
}

TEST(HtmlNode, AnIdTakenOverByALaterElementStays)
{
    const HtmlNodePtr root = parseHtml("<p id=x>1</p><p id=x>2</p>");
    const HtmlNodePtr first = root->getChildren()[0];
    const HtmlNodePtr second = root->getChildren()[1];
    EXPECT_EQ(root->findById("x"), second);
    root->removeChild(first);
    EXPECT_EQ(root->findById("x"), second);
    root->removeChild(second);
    EXPECT_EQ(root->findById("x"), nullptr);
}

TEST(HtmlNode, InsertedSubtreesJoinTheDocumentIndexes)
{
    const HtmlNodePtr root = parseHtml("<div></div>");
    const HtmlNodePtr fragment = parseHtml("<section id=s><i class=c></i></section>");
    const HtmlNodePtr section = fragment->getChildren()[0];
    root->getChildren()[0]->appendChild(section);
    EXPECT_EQ(root->findById("s"), section);
    EXPECT_EQ(root->findByClass("c").size(), 1u);
    EXPECT_EQ(root->getChildren()[0]->findByTag("I").size(), 1u);
    EXPECT_TRUE(fragment->getChildren().empty());
    EXPECT_EQ(htmltest::checkTree(root), "");
}

TEST(HtmlNode, PositionCachesFollowChildListChanges)
{
    const HtmlNodePtr root = parseHtml("<div><p></p>text<b></b><p></p></div>");
    const HtmlNodePtr div = root->getChildren()[0];
    const HtmlNodePtr b = div->getChildren()[2];
    const HtmlNodePtr lastP = div->getChildren()[3];
    EXPECT_EQ(b->getElementPosition(), 2);
    EXPECT_EQ(b->getTypePosition(), 1);
    EXPECT_EQ(lastP->getCachedElementPosition(), 3);
    EXPECT_EQ(lastP->getTypePosition(), 2);

    div->prependChild(HtmlNode::create(HtmlNodeType::Element, "p"));
    EXPECT_EQ(b->getCachedElementPosition(), -1);
    EXPECT_EQ(b->getElementPosition(), 3);
    EXPECT_EQ(lastP->getTypePosition(), 3);

    div->removeChild(lastP);
    EXPECT_EQ(lastP->getCachedElementPosition(), -1);
    EXPECT_EQ(lastP->getElementPosition(), 0);
    EXPECT_TRUE(b->isLastElementChild());
    EXPECT_EQ(htmltest::checkTree(root), "");
}

TEST(HtmlNode, APositionWithoutALiveParentIsZero)
{
    HtmlNodePtr child;
    {
        const HtmlNodePtr root = parseHtml("<a></a><b></b>");
        child = root->getChildren()[1];
        EXPECT_EQ(child->getElementPosition(), 2);
    }
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getRoot(), child);
    EXPECT_EQ(child->getElementPosition(), 0);
    EXPECT_EQ(child->getTypePosition(), 0);
    EXPECT_EQ(child->getIndexInParent(), -1);
}

TEST(HtmlNode, ReleasingTheRootKeepsChildrenHeldElsewhere)
{
    std::weak_ptr<HtmlNode> dropped;
    HtmlNodePtr kept;
    {
        const HtmlNodePtr root = parseHtml("<div><p><i></i></p><b></b></div>");
        kept = root->getChildren()[0]->getChildren()[0];
        dropped = root->getChildren()[0]->getChildren()[1];
    }
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(kept->getParent(), nullptr);
    // A detached subtree keeps its inner links.
    ASSERT_EQ(kept->getChildren().size(), 1u);
    EXPECT_EQ(kept->getChildren()[0]->getParent(), kept);
}

TEST(HtmlNode, TextContentAndPredicates)
{
    const HtmlNodePtr root = parseHtml("<p>a<!--x--><b>c</b></p><title>T</title><div> </div><div><!----></div>");
    const auto& top = root->getChildren();
    EXPECT_EQ(top[0]->getTextContent(), "ac");
    EXPECT_EQ(top[1]->getTextContent(), "T");
    EXPECT_EQ(root->getTextContent(), "acT");
    EXPECT_FALSE(top[0]->isEmpty());
    EXPECT_TRUE(top[2]->isEmpty());
    EXPECT_TRUE(top[3]->isEmpty());
    EXPECT_TRUE(top[0]->getChildren()[2]->isOnlyElementChild());
    EXPECT_TRUE(top[3]->isLastElementChild());
    EXPECT_FALSE(top[0]->isOnlyElementChild());
    EXPECT_TRUE(top[0]->getChildren()[2]->isInside(top[0].get()));
    EXPECT_FALSE(top[0]->isInside(top[1].get()));
}

TEST(HtmlNode, StyleLookupPrefersTheStyleAttribute)
{
    const HtmlNodePtr node = HtmlNode::create(HtmlNodeType::Element, "p");
    EXPECT_EQ(node->getStyle("color"), "");
    node->editStyles()["$hover"]["color"] = { "blue", "", false, false };
    EXPECT_EQ(node->getStyle("color"), "blue");
    node->editStyles()["styles"]["color"] = { "green", "", false, false };
    EXPECT_EQ(node->getStyle("color"), "green");
    node->editAttributeStyles()["color"] = "red";
    EXPECT_EQ(node->getStyle("color"), "red");
    EXPECT_EQ(node->getStyle("Color"), "");
}

// Lookups answer from the styles as they stand after every edit: an entry
// added, replaced or removed between two lookups, many names of which only
// some are held, and a copy of the node.
TEST(HtmlNode, StyleLookupFollowsEveryEdit)
{
    const HtmlNodePtr node = HtmlNode::create(HtmlNodeType::Element, "div");
    std::vector<std::string> held;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "prop-" + std::to_string(i);
        EXPECT_EQ(node->getStyle(name), "") << name;
        if (i % 3 == 0) {
            node->editStyles()[i % 2 ? "$hover" : "styles"][name] = { "v" + std::to_string(i), "", false, false };
            held.push_back(name);
            EXPECT_EQ(node->getStyle(name), "v" + std::to_string(i));
        } else if (i % 3 == 1) {
            node->editAttributeStyles()[name] = "a" + std::to_string(i);
            held.push_back(name);
            EXPECT_EQ(node->getStyle(name), "a" + std::to_string(i));
        }
    }
    for (int i = 0; i < 200; ++i) {
        const std::string name = "prop-" + std::to_string(i);
        const bool isHeld = std::find(held.begin(), held.end(), name) != held.end();
        const std::string expected = !isHeld ? "" : i % 3 == 0 ? "v" + std::to_string(i) : "a" + std::to_string(i);
        EXPECT_EQ(node->getStyle(name), expected) << name;
    }
    node->editStyles()["styles"].erase("prop-0");
    EXPECT_EQ(node->getStyle("prop-0"), "");
    node->editAttributeStyles().erase("prop-1");
    EXPECT_EQ(node->getStyle("prop-1"), "");
    node->editStyles()["$hover"]["prop-3"].value = "w";
    EXPECT_EQ(node->getStyle("prop-3"), "w");

    const HtmlNodePtr copy = node->clone();
    EXPECT_EQ(copy->getStyle("prop-3"), "w");
    EXPECT_EQ(copy->getStyle("prop-4"), "a4");
    EXPECT_EQ(copy->getStyle("prop-2"), "");

    // The element's own bucket goes and comes back: a state bucket answers
    // meanwhile, then the new own bucket wins again.
    node->editStyles().erase("styles");
    EXPECT_EQ(node->getStyle("prop-6"), "");
    node->editStyles()["$hover"]["prop-6"] = { "hover", "", false, false };
    EXPECT_EQ(node->getStyle("prop-6"), "hover");
    node->editStyles()["styles"]["prop-6"] = { "own", "", false, false };
    EXPECT_EQ(node->getStyle("prop-6"), "own");
}
