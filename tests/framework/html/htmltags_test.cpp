#include <gtest/gtest.h>

#include <framework/html/htmltags.h>

TEST(HtmlTags, VoidElementsHaveNoClosingTag)
{
    EXPECT_EQ(html::voidElements().size(), 13u);
    for (const char* tag : { "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr" })
        EXPECT_TRUE(html::isVoidElement(tag)) << tag;
    for (const char* tag : { "p", "div", "span", "IMG", "" })
        EXPECT_FALSE(html::isVoidElement(tag)) << tag;
}

TEST(HtmlTags, BlockElementsCloseAnOpenParagraph)
{
    EXPECT_EQ(html::blockElements().size(), 29u);
    for (const char* tag : { "address", "div", "h1", "h6", "hr", "p", "table", "ul", "figure", "figcaption", "menu" })
        EXPECT_TRUE(html::isBlockElement(tag)) << tag;
    for (const char* tag : { "span", "a", "img", "li", "h7" })
        EXPECT_FALSE(html::isBlockElement(tag)) << tag;
}

TEST(HtmlTags, HrIsBothVoidAndBlock)
{
    EXPECT_TRUE(html::isVoidElement("hr"));
    EXPECT_TRUE(html::isBlockElement("hr"));
    EXPECT_TRUE(html::isVoidElement("img"));
    EXPECT_FALSE(html::isBlockElement("img"));
}
