#include <gtest/gtest.h>

#include <framework/html/htmlparser.h>

#include "htmltreedump.h"

TEST(HtmlNodeCopy, ClonesAreDetachedWithTheirOwnLinksAndIndexes)
{
    const HtmlNodePtr root = parseHtml("<ul id=u class=k><li id=a>1</li><li id=b class=k>2</li><li id=c>3</li></ul>");
    const HtmlNodePtr ul = root->findById("u");
    ul->getChildren()[0]->getElementPosition();
    const HtmlNodePtr copy = ul->clone();
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(htmltest::dump(*copy), htmltest::dump(*ul));
    ASSERT_EQ(copy->getChildren().size(), 3u);
    for (const auto& child : copy->getChildren()) {
        EXPECT_EQ(child->getParent(), copy);
        EXPECT_EQ(child->getCachedElementPosition(), -1);
        EXPECT_EQ(child->getWidget(), nullptr);
    }
    EXPECT_EQ(copy->getChildren()[1]->getPrevSibling(), copy->getChildren()[0]);
    EXPECT_EQ(copy->findById("b"), copy->getChildren()[1]);
    EXPECT_NE(copy->findById("b"), root->findById("b"));
    EXPECT_EQ(copy->findByClass("k").size(), 2u);
    EXPECT_EQ(htmltest::checkTree(copy), "");
}

TEST(HtmlNodeCopy, RebuiltIndexesKeepTheLastVisitedOfARepeatedId)
{
    // Siblings: the walk visits the last child first, so the first one is visited last.
    const HtmlNodePtr siblings = parseHtml("<div><p id=x>1</p><p id=x>2</p></div>")->getChildren()[0]->clone();
    EXPECT_EQ(siblings->findById("x")->getTextContent(), "1");
    // Nested: the inner one is visited after its ancestor.
    const HtmlNodePtr nested = parseHtml("<div><p id=x><b id=x>in</b></p></div>")->getChildren()[0]->clone();
    EXPECT_EQ(nested->findById("x")->getTag(), "b");
}

TEST(HtmlNodeCopy, ClearingChildrenDetachesThem)
{
    const HtmlNodePtr root = parseHtml("<div id=d><p id=p></p><i></i></div>");
    const HtmlNodePtr div = root->findById("d");
    const HtmlNodePtr p = root->findById("p");
    div->clearChildren();
    EXPECT_TRUE(div->getChildren().empty());
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(p->getNextSibling(), nullptr);
    EXPECT_EQ(root->findById("p"), nullptr);
    EXPECT_TRUE(root->findByTag("i").empty());
    div->clearChildren();
    EXPECT_EQ(htmltest::checkTree(root), "");
}

TEST(HtmlNodeCopy, InnerAndOuterHtml)
{
    const HtmlNodePtr root = parseHtml("<p>a<b>x</b></p><!--c--><textarea>t &lt; u</textarea><script>a<b</script>");
    EXPECT_EQ(root->getChildren()[0]->innerHtml(), "a<b>x</b>");
    EXPECT_EQ(root->getChildren()[0]->outerHtml(), "<p>a<b>x</b></p>");
    EXPECT_EQ(root->getChildren()[1]->innerHtml(), "<!--c-->");
    EXPECT_EQ(root->getChildren()[2]->innerHtml(), "t &lt; u");
    EXPECT_EQ(root->getChildren()[3]->innerHtml(), "a<b");
}

TEST(HtmlNodeCopy, SetInnerHtmlReplacesTheContent)
{
    const HtmlNodePtr root = parseHtml("<div id=d>old<span id=s></span></div><textarea id=t>x</textarea>");
    const HtmlNodePtr div = root->findById("d");
    div->setInnerHtml("<i>x</i><script>s()</script>y");
    EXPECT_EQ(htmltest::dump(*div), "div[id=d](i(\"x\"),\"y\")");
    EXPECT_EQ(root->findByTag("i").size(), 1u);
    EXPECT_EQ(root->findById("s"), nullptr);
    EXPECT_EQ(htmltest::checkTree(root), "");

    const HtmlNodePtr textarea = root->findById("t");
    textarea->setInnerHtml("<i>x</i>");
    EXPECT_EQ(textarea->getText(), "<i>x</i>");
    EXPECT_TRUE(textarea->getChildren().empty());
    EXPECT_EQ(textarea->outerHtml(), "<textarea id=\"t\">&lt;i&gt;x&lt;/i&gt;</textarea>");

    const HtmlNodePtr text = div->getChildren()[1];
    text->setInnerHtml("<b></b>");
    EXPECT_EQ(text->getText(), "y");

    div->setInnerHtml("a</html>b");
    EXPECT_EQ(htmltest::dump(*div), "div[id=d](\"a\")");
}

TEST(HtmlNodeCopy, SetOuterHtmlPutsTheFragmentInThePlaceOfTheNode)
{
    const HtmlNodePtr root = parseHtml("<ul><li>1</li><li id=two>2</li><li>3</li></ul>");
    const HtmlNodePtr ul = root->getChildren()[0];
    const HtmlNodePtr two = root->findById("two");
    two->setOuterHtml("<b>1</b><i>2</i>");
    EXPECT_EQ(htmltest::dump(*ul), "ul(li(\"1\"),b(\"1\"),i(\"2\"),li(\"3\"))");
    EXPECT_EQ(two->getParent(), nullptr);
    EXPECT_EQ(root->findById("two"), nullptr);
    EXPECT_EQ(root->findByTag("b").size(), 1u);
    EXPECT_EQ(htmltest::checkTree(root), "");

    // Without a parent it replaces the content.
    const HtmlNodePtr alone = HtmlNode::create(HtmlNodeType::Element, "div");
    alone->setOuterHtml("<p>x</p>");
    EXPECT_EQ(htmltest::dump(*alone), "div(p(\"x\"))");
}
