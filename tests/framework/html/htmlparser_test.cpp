#include <gtest/gtest.h>

#include <framework/html/htmlentities.h>
#include <framework/html/htmlparser.h>

#include "htmltreedump.h"

namespace
{
    std::string parsed(std::string_view text)
    {
        const HtmlNodePtr root = parseHtml(text);
        const std::string broken = htmltest::checkTree(root);
        EXPECT_EQ(broken, "") << text;
        return htmltest::dumpChildren(*root);
    }
}

TEST(HtmlParser, BuildsTreesAsTheLenientRulesSay)
{
    struct Case { const char* input; const char* tree; };
    const Case cases[] = {
        { "", "" },
        { "<p>one<p>two", "p(\"one\"),p(\"two\")" },
        { "<p>a<div>b</div>", "p(\"a\"),div(\"b\")" },
        { "<p>a<li>b", "p(\"a\",li(\"b\"))" },
        { "<ul><li>a<li>b</ul>", "ul(li(\"a\"),li(\"b\"))" },
        { "<tr><td>a<tr><td>b", "tr(td(\"a\",tr(td(\"b\"))))" },
        { "<div><span>x</div>y", "div(span(\"x\")),\"y\"" },
        { "<div>a</span>b", "div(\"a\"),\"b\"" },
        { "<br><br/><img src=x><div/><div></div>", "br,br,img[src=x],div,div" },
        { "<DIV ID=Main Class='a b a'>", "div[id=Main class=a b a]" },
        { "<input disabled>", "input[disabled]" },
        { "<a href=x href=y>", "a[href=y]" },
        { "<a href=a/b>", "a[href=a b]" },
        { "<a title='it&apos;s'>", "a[title=it's]" },
        { "<a title='open", "a[title=open]" },
        { "a < b", "\"a \",?[b]" },
        { "<script>if (a<b) x();</script>", "script('if (a<b) x();')" },
        { "<script>x</SCRIPT><p>", "script('x</SCRIPT><p>')" },
        { "<div><style>p{}</style><p>x</p></div>", "style('p{}'),div(p(\"x\"))" },
        { "<p>x</p><style>a{}</style>", "p(\"x\"),style('a{}')" },
        { "<div><script/><script>a</script></div>", "script('a'),div(script)" },
        { "<title>A &amp; B</title>", "title('A & B')" },
        { "<textarea>a<b>c</b>d</textarea>", "textarea('ad')(b(\"c\"))" },
        { "<div>x</br>y", "div(\"x\"),\"y\"" },
        { "Hi {{ user.name }}!", "\"Hi \",{{user.name}},\"!\"" },
        { "{{}}{{   }}", "" },
        { "a {{ b", "\"a {{ b\"" },
        { "<b>x</b> <i>y</i>", "b(\"x\"),i(\"y\")" },
        { "x <b>y</b>", "\"x \",b(\"y\")" },
        { "<p> <b>y</b>", "p(b(\"y\"))" },
        { "a<!--c-->b", "\"a\",<!--c-->,\"b\"" },
        { "<!--open", "<!--open-->" },
        { "<!DOCTYPE html><html>", "<!DOCTYPE html>,html" },
        { "<select><optgroup><option>a<optgroup>", "select(optgroup(option('a')),optgroup)" },
        { "<dl><dt>a<dd>b<dt>c</dl>", "dl(dt(\"a\"),dd(\"b\"),dt(\"c\"))" },
        { "<table><tr><th>a<td>b</table>", "table(tr(th(\"a\"),td(\"b\")))" },
        { "<div x=\"1\" / y>", "div[x=1 y]" },
        { "<a @click=go :bind=v [x]=1 (y)=2 #r>", "a[@click=go :bind=v [x]=1 (y)=2 #r]" },
        { "<", "?" },
        { "</>", "" },
        { "x{{a}}y{{b}}", "\"x\",{{a}},\"y\",{{b}}" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.input), c.tree) << c.input;
}

TEST(HtmlParser, ClassesKeepEveryTokenAndIndexesFollowDocumentOrder)
{
    const HtmlNodePtr root = parseHtml("<div ID=Main Class='a b a' class=c><p id=x></p><p id=x class=a></p></div>");
    const HtmlNodePtr div = root->getChildren()[0];
    EXPECT_EQ(div->getClasses(), (std::vector<std::string>{ "a", "b", "a", "c" }));
    EXPECT_EQ(div->getAttribute("class"), "c");
    EXPECT_EQ(root->findById("Main"), div);
    EXPECT_EQ(root->findById("main"), nullptr);
    EXPECT_EQ(root->findById("x"), div->getChildren()[1]);
    EXPECT_EQ(root->findByTag("P").size(), 2u);
    EXPECT_EQ(root->findByClass("a").size(), 3u);
    EXPECT_TRUE(root->findByTag("root").empty());
}

TEST(HtmlParser, DeferredScriptsComeFirstInDocumentOrder)
{
    const HtmlNodePtr root = parseHtml("<p>x</p><div><script id=s>1</script><b><style>2</style></b></div>");
    EXPECT_EQ(htmltest::dumpChildren(*root), "script[id=s]('1'),style('2'),p(\"x\"),div(b)");
    EXPECT_EQ(htmltest::checkTree(root), "");
    // Registered from the last moved element on, after everything else.
    ASSERT_EQ(root->findByTag("script").size(), 1u);
    EXPECT_EQ(root->findById("s"), root->getChildren()[0]);
}

TEST(HtmlEntities, DecodeOnceAndLeaveUnknownReferencesAlone)
{
    struct Case { const char* input; std::string output; };
    const Case cases[] = {
        { "&amp;lt;", "&lt;" },
        { "&#65;&#x42;&#X43;", "ABC" },
        { "&#233;", "\xC3\xA9" },
        { "&#x1F600;", "\xF0\x9F\x98\x80" },
        { "&nbsp;", "\xA0" },
        { "&quot;&apos;&gt;", "\"'>" },
        { "&#0;", "&#0;" },
        { "&#1114112;", "&#1114112;" },
        { "&#-5;", "&#-5;" },
        { "&#99999999999;", "&#99999999999;" },
        { "&copy;", "&copy;" },
        { "& x;", "& x;" },
        { "&AMP;", "&AMP;" },
        { "&;", "&;" },
        { "a&", "a&" },
        { "&amp", "&amp" },
        { "&&amp;", "&&" },
        { "&#65x;", "A" },
        { "&# 65;", "A" },
        { "&#x0x41;", "A" },
        { "&#x;", "&#x;" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeHtmlEntities(c.input), c.output) << c.input;
}

TEST(HtmlEntities, StayLinearOnAmpersandsWithoutSemicolon)
{
    const std::string text(1 << 20, '&');
    EXPECT_EQ(decodeHtmlEntities(text), text);
}
