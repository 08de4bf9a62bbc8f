#include <gtest/gtest.h>

#include <framework/html/htmlinheritance.h>
#include <framework/html/htmlparser.h>
#include <framework/html/htmlserializer.h>

// Deep documents are walked with explicit stacks: none of these may recurse
// once per level.
TEST(HtmlDepth, AHundredThousandNestedElementsAreHandledWithoutRecursion)
{
    constexpr int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<b>";
    text += "x";

    HtmlNodePtr root = parseHtml(text);
    HtmlNodePtr deepest = root;
    int levels = 0;
    while (!deepest->getChildren().empty() && deepest->getChildren()[0]->isElement()) {
        deepest = deepest->getChildren()[0];
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(deepest->getRoot(), root);

    const std::string written = serializeHtml(*root);
    EXPECT_EQ(written.size(), text.size() + depth * 4);
    EXPECT_EQ(root->getTextContent(), "x");

    HtmlNodePtr copy = root->clone();
    EXPECT_EQ(copy->findByTag("b").size(), static_cast<size_t>(depth));
    EXPECT_EQ(serializeHtml(*copy), written);

    // A query answers each node's place in its scope from its parent's
    // answer: a walk to the scope for each would be quadratic in the depth.
    EXPECT_EQ(root->querySelectorAll("b").size(), static_cast<size_t>(depth));
    HtmlNodePtr middle = root;
    for (int i = 0; i < depth / 2; ++i)
        middle = middle->getChildren()[0];
    EXPECT_EQ(middle->querySelectorAll("b").size(), static_cast<size_t>(depth - depth / 2));

    HtmlInheritance inheritance;
    inheritance.handDown(*root, "top", "styles", "color", "red");
    inheritance.giveOut(*root);
    EXPECT_EQ(deepest->getInheritedStyles().at("styles").at("color"), "red");

    HtmlNodePtr reparsed = parseHtml(written);
    EXPECT_EQ(reparsed->findByTag("b").size(), static_cast<size_t>(depth));

    deepest.reset();
    middle.reset();
    root.reset();
    copy.reset();
    reparsed.reset();
}
