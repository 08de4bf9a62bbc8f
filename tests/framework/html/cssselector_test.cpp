#include <gtest/gtest.h>

#include <framework/html/cssselectorcache.h>
#include <framework/html/cssselectorparser.h>

namespace
{
    // tag#id.class[attribute op value]:pseudo, then the combinator towards the left.
    std::string describe(const css::CompoundSelector& c)
    {
        std::string out = c.tag.empty() ? "*" : c.tag;
        if (!c.id.empty())
            out += "#" + c.id;
        for (const auto& name : c.classes)
            out += "." + name;
        for (const auto& a : c.attributes)
            out += "[" + a.name + " " + std::to_string(static_cast<int>(a.op)) + " '" + a.value + "']";
        for (const auto& p : c.pseudos)
            out += ":" + p;
        return out;
    }

    std::string describe(const css::ComplexSelector& selector)
    {
        static const char* const combinators[] = { " ", " > ", " + ", " ~ " };
        std::string out;
        for (size_t i = 0; i < selector.size(); ++i) {
            out += describe(selector[i]);
            if (i + 1 < selector.size())
                out += combinators[static_cast<int>(selector[i].combinator)];
        }
        return out;
    }
}

TEST(CssSelector, ParsesCompoundsRightToLeft)
{
    struct Case { const char* text; const char* parsed; };
    const Case cases[] = {
        { "div.a#b[x]:hover", "div#b.a[x 0 '']:hover" },
        { "DIV", "div" },
        { ".Foo", "*.Foo" },
        { "[TITLE=Ab]", "*[title 1 'Ab']" },
        { "*.a", "*.a" },
        { "*", "*" },
        { "a b > c", "c > b a" },
        { "a + b ~ c", "c ~ b + a" },
        { "a>b", "b > a" },
        { "[ name = 'x y' ]", "*[name 1 'x y']" },
        { "[name = x y ]", "*[name 1 'x y']" },
        { "[a~b]", "*[a 0 '~b']" },
        { "[a~=b][c^=d][e$=f][g*=h][i|=en]", "*[a 2 'b'][c 3 'd'][e 4 'f'][g 5 'h'][i 6 'en']" },
        { "[a^='']", "*[a 3 '']" },
        { "[a='b' i]", "*[a 1 'b']" },
        { "[a=b i]", "*[a 1 'b i']" },
        { "[a", "*[a 0 '']" },
        { "#", "*" },
        { "li:nth-child(2n + 1)", "li:nth-child(2n + 1)" },
        { "a::before", "a::before" },
        { "li:not(:hover)", "li:not(:hover)" },
        { "a:hover.x", "a:hover.x" },
        { "ul > li:not(.a > b)  +  p", "p + li:not(.a > b) > ul" },
        { "a > + b", "b + a" },
        { "> a", "a" },
        { "a >", "a" },
        { "", "" },
        { "  ", "" },
        { ">", "" },
        { "1a", "*" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(css::parseSelector(c.text)), c.parsed) << c.text;
    EXPECT_EQ(css::parseSelector("#").size(), 1u);
}

TEST(CssSelector, SplitsListsAndTokensOutsideGroups)
{
    EXPECT_EQ(css::splitSelectorList("a:is(b, c), d"), (std::vector<std::string>{ "a:is(b, c)", " d" }));
    EXPECT_EQ(css::splitSelectorList("a,,b,"), (std::vector<std::string>{ "a", "b" }));
    EXPECT_EQ(css::splitSelectorList("[x=','],y"), (std::vector<std::string>{ "[x=',']", "y" }));
    EXPECT_EQ(css::splitSelectorList("a), b"), std::vector<std::string>{ "a), b" });
    EXPECT_EQ(css::tokenizeSelector("ul > li:not(.a > b)  +  p"),
              (std::vector<std::string>{ "ul", ">", "li:not(.a > b)", "+", "p" }));
    EXPECT_EQ(css::tokenizeSelector("a>b"), (std::vector<std::string>{ "a", ">", "b" }));
}

TEST(CssSelector, NestingBeyondTheBoundParsesEmpty)
{
    std::string deep = "a";
    for (int i = 0; i < 40; ++i)
        deep += ":not(b";
    EXPECT_TRUE(css::parseSelector(deep).empty());
    std::string shallow = "a";
    for (int i = 0; i < css::MaxSelectorNesting; ++i)
        shallow += ":not(b";
    EXPECT_EQ(css::parseSelector(shallow).size(), 1u);

    std::string many;
    for (size_t i = 0; i <= css::MaxSelectorCompounds; ++i)
        many += "a ";
    EXPECT_TRUE(css::parseSelector(many).empty());
}

TEST(CssSelector, TheCacheReturnsOneSelectorPerTextAndDropsTheOldest)
{
    css::SelectorCache cache(3);
    const css::SelectorPtr a = cache.get("a");
    EXPECT_EQ(cache.get("a"), a);
    EXPECT_NE(cache.get(" a"), a);
    EXPECT_EQ(describe(*cache.get(" a")), describe(*a));
    cache.get("b");
    cache.get("a"); // "a" is now the most recent; " a" the oldest
    cache.get("c");
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.get("a"), a);
    // An evicted selector stays valid for whoever holds it.
    const css::SelectorPtr held = cache.get("d");
    for (int i = 0; i < 10; ++i)
        cache.get("x" + std::to_string(i));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(describe(*held), "d");
    EXPECT_NE(cache.get("d"), held);
}
