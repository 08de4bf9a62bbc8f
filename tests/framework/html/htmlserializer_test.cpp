#include <gtest/gtest.h>

#include <framework/html/htmlparser.h>
#include <framework/html/htmlserializer.h>

#include "htmltreedump.h"

TEST(HtmlSerializer, WritesCompactMarkup)
{
    struct Case { const char* input; const char* output; };
    const Case cases[] = {
        { "", "" },
        { "<p>hi</p>", "<p>hi</p>" },
        { "<input disabled>", "<input disabled />" },
        { "<input value=x>", "<input value=\"x\" />" },
        { "<div></div><br>", "<div /><br />" },
        { "<script>x()</script>", "<script>x()</script>" },
        { "<title>t<b>x</b></title>", "<title><b>x</b>t</title>" },
        { "{{ name }}", "{{name}}" },
        { "<!-- c -->", "<!-- c -->" },
        { "<!DOCTYPE html>", "<!DOCTYPE html>" },
        { "<a href='x' id=y class=\"a b\">t</a>", "<a href=\"x\" id=\"y\" class=\"a b\">t</a>" },
        { "<root><i>x</i></root>", "<i>x</i>" },
        { "< b>", "< b />" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(serializeHtml(*parseHtml(c.input)), c.output) << c.input;
}

TEST(HtmlSerializer, EscapesTextSoItNeverComesBackAsMarkup)
{
    struct Case { const char* input; const char* output; };
    const Case cases[] = {
        { "&lt;b&gt;x&lt;/b&gt;", "&lt;b&gt;x&lt;/b&gt;" },
        { "a &amp; b", "a &amp; b" },
        { "<p title='say \"hi\" &amp; go'>", "<p title=\"say &quot;hi&quot; &amp; go\" />" },
        { "<p title=\"a<b>\">", "<p title=\"a<b>\" />" },
        { "<title>&lt;i&gt;</title>", "<title>&lt;i&gt;</title>" },
        { "<textarea>&lt;/textarea&gt;</textarea>", "<textarea>&lt;/textarea&gt;</textarea>" },
        { "{{ a &lt; b }}", "{{a &lt; b}}" },
        // Script and style content is raw both ways.
        { "<script>if (a < b && c) {}</script>", "<script>if (a < b && c) {}</script>" },
        { "<style>a > b { content: \"&\" }</style>", "<style>a > b { content: \"&\" }</style>" },
    };
    for (const auto& c : cases) {
        const HtmlNodePtr first = parseHtml(c.input);
        const std::string written = serializeHtml(*first);
        EXPECT_EQ(written, c.output) << c.input;
        EXPECT_EQ(htmltest::dumpChildren(*parseHtml(written)), htmltest::dumpChildren(*first)) << c.input;
    }
}

TEST(HtmlSerializer, WritesTreesBuiltByHand)
{
    const HtmlNodePtr p = HtmlNode::create(HtmlNodeType::Element, "p");
    p->appendChild(parseHtml("a&lt;b")->getChildren()[0]);
    EXPECT_EQ(serializeHtml(*p), "<p>a&lt;b</p>");
    const HtmlNodePtr script = HtmlNode::create(HtmlNodeType::Element, "script");
    script->appendChild(parseHtml("x &amp;&amp; y")->getChildren()[0]);
    EXPECT_EQ(serializeHtml(*script), "<script>x && y</script>");
    EXPECT_EQ(serializeHtml(*HtmlNode::create(HtmlNodeType::Element, "root")), "");
}
