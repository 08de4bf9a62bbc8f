#include <gtest/gtest.h>

#include <framework/html/cssmatcher.h>
#include <framework/html/htmlparser.h>

namespace
{
    std::string names(const HtmlNodeList& nodes)
    {
        std::string out;
        for (const auto& node : nodes) {
            if (!out.empty())
                out += ' ';
            if (node->getType() == HtmlNodeType::Text)
                out += "'" + node->getText() + "'";
            else
                out += node->getAttribute("id").empty() ? node->getTag() : node->getAttribute("id");
        }
        return out;
    }

    const char* const document = R"(<div id=top class=box>
  <p id=p1 class="a first">one</p>
  <p id=p2 class=b>two <b id=b1>bold</b></p>
  <span id=s1 class="a" title="x y" lang=en-US data-n=5></span>
  <ul id=list><li id=l1></li><li id=l2 class=c></li><li id=l3 class=c></li><li id=l4></li><li id=l5></li></ul>
  <form id=f><input id=i1 disabled><input id=i2 aria-checked=true><input id=i3 checked></form>
  <section id=empty1><!-- c --></section><section id=empty2> x</section>
</div>)";
}

TEST(CssQuery, SelectsByCombinatorsAndConditions)
{
    const HtmlNodePtr root = parseHtml(document);
    struct Case { const char* selector; const char* found; };
    const Case cases[] = {
        { "#p1", "p1" },
        { "p.a", "p1" },
        { "DIV", "top" },
        { ".A", "" },
        { "div p", "p1 p2" },
        { "div > b", "" },
        { "p > b", "b1" },
        { "p + p", "p2" },
        { "p ~ span", "s1" },
        { "p + span", "s1" },
        { "li + li.c", "l2 l3" },
        { "a, b", "b1" },
        { "span, p.a, span", "s1 p1" },
        { "[title~=y]", "s1" },
        { "[title~='']", "" },
        { "[lang|=en]", "s1" },
        { "[lang|=en-US]", "s1" },
        { "[lang|=e]", "" },
        { "[title^=x]", "s1" },
        { "[title$=y]", "s1" },
        { "[title*=' ']", "s1" },
        { "span[data-n=5]", "s1" },
        { "input:disabled", "i1" },
        { "input:enabled", "i2 i3" },
        { "input:checked", "i2 i3" },
        { "li:first-child", "l1" },
        { "li:last-child", "l5" },
        { "li:nth-child(odd)", "l1 l3 l5" },
        { "li:nth-child(2n + 1)", "l1 l3 l5" },
        { "li:nth-child(-n+2)", "l1 l2" },
        { "li:nth-child(3px)", "l3" },
        { "li:nth-child(0)", "" },
        { "li:nth-child(abc)", "" },
        { "li:nth-child(2n+)", "" },
        { "li:nth-child(-n-2147483648)", "" },
        { "li:nth-child(2147483648)", "" },
        { "li:nth-last-child(1)", "l5" },
        { "li:nth-of-type(even)", "l2 l4" },
        { "p:nth-last-of-type(1)", "p2" },
        { "p:first-of-type", "p1" },
        { "p:last-of-type", "p2" },
        { "b:only-child", "b1" },
        { "form:only-of-type", "f" },
        { "section:empty", "empty1" },
        { "li:not(.c)", "l1 l4 l5" },
        { "li:not(.c, #l1)", "l4 l5" },
        { "ul:not()", "list" },
        { "li:is()", "" },
        { "li:is(#l1, #l5)", "l1 l5" },
        { "li:where(.c)", "l2 l3" },
        { "p:has(b)", "p2" },
        { "div:has(li.c)", "top" },
        { "p:not(div p)", "" },
        { "a:foo", "" },
        { "p:foo", "p1 p2" },
        { "li:hover", "" },
        { "", "" },
        { ">", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(root->querySelectorAll(c.selector)), c.found) << c.selector;
}

TEST(CssQuery, CandidatesComeFromTheIndexesOrAWalk)
{
    const HtmlNodePtr root = parseHtml("<div id=d><i x=1 class=c id=first></i><i x=2 class=c id=second></i></div>");
    const HtmlNodePtr div = root->findById("d");
    // A walk meets the last child first; the class index keeps document order.
    EXPECT_EQ(div->querySelector("[x]")->getAttribute("id"), "second");
    EXPECT_EQ(div->querySelector(".c")->getAttribute("id"), "first");
    EXPECT_EQ(root->querySelector("html > :first, div > :first")->getAttribute("id"), "second");
    EXPECT_EQ(names(root->querySelectorAll("div > :first")), "second first");
    // A query never returns its start node.
    EXPECT_EQ(names(div->querySelectorAll("div")), "");
    EXPECT_EQ(div->querySelector("#d"), nullptr);
    EXPECT_EQ(names(div->querySelectorAll(":scope > i")), "first second");
    EXPECT_EQ(names(div->querySelectorAll(":scope")), "");
    EXPECT_EQ(css::queryScope(), nullptr);
}

TEST(CssQuery, TheScopeLimitsIndexCandidatesToTheStartNode)
{
    const HtmlNodePtr root = parseHtml("<div id=a><p id=p1 class=k></p></div><div id=b><p id=p2 class=k></p></div>");
    const HtmlNodePtr b = root->findById("b");
    EXPECT_EQ(names(b->querySelectorAll("p")), "p2");
    EXPECT_EQ(names(b->querySelectorAll(".k")), "p2");
    EXPECT_EQ(names(b->querySelectorAll("#p1")), "");
    EXPECT_EQ(names(root->querySelectorAll("div p")), "p1 p2");
}

TEST(CssQuery, TextNodesOnlyForTheNodesPseudoClass)
{
    const HtmlNodePtr root = parseHtml("<p id=p>a<b>c</b></p>");
    const HtmlNodePtr p = root->findById("p");
    EXPECT_EQ(names(p->querySelectorAll(":nodes")), "b 'c' 'a'");
    EXPECT_EQ(names(p->querySelectorAll("*")), "b");
}

TEST(CssQuery, StateFlagsComeOnlyFromTheNodes)
{
    const HtmlNodePtr root = parseHtml("<p id=p>x</p>");
    EXPECT_EQ(names(root->querySelectorAll(":hover")), "");
    EXPECT_EQ(names(root->querySelectorAll(":focus-within")), "");
    EXPECT_EQ(names(root->querySelectorAll(":root")), "");
}

TEST(CssQuery, NthFormulasUseSixtyFourBitArithmetic)
{
    struct Case { int64_t position; const char* formula; bool matches; };
    const Case cases[] = {
        { 1, "odd", true }, { 2, "odd", false }, { 0, "even", true }, { -1, "odd", false },
        { 5, "2n+1", true }, { 4, "2N+1", false }, { 3, "-n+3", true }, { 4, "-n+3", false },
        { 7, "n", true }, { 3, "3", true }, { 3, "+3", true }, { 0, "0n", true }, { 1, "0n+1", true },
        { 1, "-n-2147483648", false }, { 2147483647, "n-2147483648", true },
        { 1, "-2147483648n+1", true }, { 2, "-2147483648n+1", false },
        { 1, "2147483648n", false }, { 1, "n+", false }, { 1, "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(css::matchNth(c.position, c.formula), c.matches) << c.position << " " << c.formula;
}

TEST(CssQuery, NestedHasAndNotStayWithinTheBound)
{
    const HtmlNodePtr root = parseHtml("<a><b><c></c></b></a>");
    std::string deep = "a";
    for (int i = 0; i < 1000; ++i)
        deep += ":has(b";
    EXPECT_EQ(names(root->querySelectorAll(deep)), "");
    std::string nested = "a:not(x:not(a:not(b)))";
    EXPECT_EQ(names(root->querySelectorAll(nested)), "a");
}

TEST(CssQuery, DescendantChainsFindTheAncestorsAfterAFailedTry)
{
    // The nearest ".a" above each "p" leads nowhere for ".x .a p"; only the
    // outer one does, so the match must look past a remembered failure.
    const HtmlNodePtr root = parseHtml(
        "<div id=x class=x><div id=o class=a><div id=m class=a><p id=p1></p></div><p id=p2></p></div></div>"
        "<div id=n class=a><p id=p3></p></div>");
    struct Case { const char* selector; const char* found; };
    const Case cases[] = {
        { ".x .a p", "p1 p2" },
        { ".x .a .a p", "p1" },
        { ".x > .a p", "p1 p2" },
        { ".x > .a > p", "p2" },
        { ".a .a p", "p1" },
        { ".nomatch .a p", "" },
        { "div div div p", "p1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(root->querySelectorAll(c.selector)), c.found) << c.selector;
}

TEST(CssQuery, ADescendantChainThatCannotMatchCostsOneTryPerElementAndCompound)
{
    // Without remembering what failed, each compound multiplies the work by
    // the depth: twelve of them over 100 nested elements would never end.
    std::string html;
    for (int i = 0; i < 100; ++i)
        html += "<div>";
    const HtmlNodePtr root = parseHtml(html);
    std::string selector = ".nomatch";
    for (int i = 0; i < 12; ++i)
        selector += " div";
    EXPECT_EQ(names(root->querySelectorAll(selector)), "");
    EXPECT_EQ(root->querySelector(selector), nullptr);
}
