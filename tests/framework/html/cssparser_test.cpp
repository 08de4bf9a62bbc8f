#include <gtest/gtest.h>

#include <framework/html/cssparser.h>

namespace
{
    // selector{states}|selector{states} => property=value!, ...
    std::string describe(const css::StyleSheet& sheet)
    {
        std::string out;
        for (const auto& rule : sheet.rules) {
            if (!out.empty())
                out += " ; ";
            for (size_t i = 0; i < rule.selectors.size(); ++i) {
                out += (i ? "|" : "") + rule.selectors[i];
                if (!rule.states[i].empty()) {
                    out += '{';
                    for (size_t k = 0; k < rule.states[i].size(); ++k)
                        out += (k ? "," : "") + std::string(rule.states[i][k].negated ? "!" : "") + rule.states[i][k].name;
                    out += '}';
                }
            }
            out += " =>";
            for (const auto& d : rule.declarations)
                out += " " + d.property + "=" + d.value + (d.important ? "!" : "");
        }
        return out;
    }
}

TEST(CssParse, BuildsRulesStatesAndDeclarations)
{
    struct Case { const char* css; const char* sheet; };
    const Case cases[] = {
        { "a:hover, b:not(:pressed) { color: red }", "a{hover}|b{!pressed} => color=red" },
        { "button:hover:focus {}", "button{hover,focus} =>" },
        { ":hover { x: 1 }", "*{hover} => x=1" },
        { "li:nth-child(2n+1):first-child {}", "li:nth-child(2n+1):first-child =>" },
        { "a:link {} a::after {}", "a => ; aafter =>" },
        { "@media screen { p { margin: 0 } } div { }", "p => margin=0 ; div =>" },
        { "@import url(x.css); p {}", "p =>" },
        { "p { color: RED !IMPORTANT; width: 10px!important; --image-source: /a.png }",
          "p => color=RED! width=10px! image-source=/a.png" },
        { "p { background: url(a;b); x: 1 }", "p => background=url(a;b) x=1" },
        { "p { Color : blue; a: 'x;y'; b: \"}\" }", "p => color=blue a='x;y' b=\"}\"" },
        { "p { a: 1 } q", "p => a=1" },
        { "", "" },
        { "/* only a comment */", "" },
        { "/* a */ p /* b */ { c: /* d */ 1 } /* open", "p => c=1" },
        { "p { a: 1; a: 2; b: ; : x; c }", "p => a=1 a=2 b=" },
        { "a:not(:hover, .x:focus) {}", "a:not(.x){!hover,!focus} =>" },
        { "a:is(:hover) b:has(:checked) {}", "a b{hover,checked} =>" },
        { "a:not(.x) {}", "a:not(.x) =>" },
        { "a[title=':hover'] {}", "a[title=':hover'] =>" },
        { ", {}", "" },
        { "p { x: a) ; y: b }", "p => x=a) ; y: b" },
        { "p { x: !important }", "p => x=!" },
        { "A:HOVER {}", "A{hover} =>" },
        { "a:Nth-Child(2) {}", "a:nth-child(2) =>" },
        { "@font-face { font-family: x } p {}", "p =>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(css::parse(c.css)), c.sheet) << c.css;
}

TEST(CssParse, CountsRulesInTextOrderAcrossBlocks)
{
    const css::StyleSheet sheet = css::parse("a {} @media x { b {} @supports y { c {} } } d {}");
    ASSERT_EQ(sheet.rules.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheet.rules[i].order, i);
    EXPECT_EQ(sheet.rules[2].selectors[0], "c");
}

TEST(CssParse, DeepAtRuleBlocksAreSkippedNotRecursedInto)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "@media x {";
    text += "p { a: 1 }";
    EXPECT_TRUE(css::parse(text).rules.empty());

    std::string shallow = "q {}";
    for (int i = 0; i < css::MaxStyleNesting; ++i)
        shallow = "@media x { " + shallow + " }";
    EXPECT_EQ(css::parse(shallow).rules.size(), 1u);

    std::string selector = "a";
    for (int i = 0; i < 20000; ++i)
        selector += ":not(b";
    const css::StyleSheet sheet = css::parse(selector + " { c: 1 }");
    ASSERT_EQ(sheet.rules.size(), 1u);
    EXPECT_EQ(sheet.rules[0].declarations.size(), 1u);
}

TEST(CssParse, DetailHelpers)
{
    EXPECT_EQ(css::detail::stripStatePseudos("a:not(:hover)"), "a");
    EXPECT_EQ(css::detail::stripStatePseudos(":hover"), "*");
    EXPECT_EQ(css::detail::stripStatePseudos("a:is(b:hover, :focus)"), "a:is(b)");
    EXPECT_EQ(css::detail::stripStatePseudosInList("*, a:hover, :hover"), "a");
    EXPECT_TRUE(css::detail::isNthPseudo("nth-child-x"));
    EXPECT_FALSE(css::detail::isStructuralPseudo("first"));
    EXPECT_EQ(css::detail::splitCommaList(" a , 'b,c' , (d,e) ,, "), (std::vector<std::string>{ "a", "'b,c'", "(d,e)" }));
    const auto blocks = css::detail::splitBlocks("@media  screen  { p {} } q { '}' }");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0].nested);
    EXPECT_EQ(blocks[0].atRule, "@media  screen");
    EXPECT_EQ(blocks[1].prelude, "q ");
    EXPECT_EQ(blocks[1].body, " '}' ");
}
