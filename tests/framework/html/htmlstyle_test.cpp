#include <gtest/gtest.h>

#include <framework/html/htmlinheritance.h>
#include <framework/html/htmlparser.h>
#include <framework/html/htmlstyle.h>

TEST(HtmlStyle, InheritedValuesStopAtOwnValues)
{
    const HtmlNodePtr root = parseHtml("<div><p><b>x</b></p><span><i></i></span></div>");
    const HtmlNodePtr div = root->getChildren()[0];
    const HtmlNodePtr p = div->getChildren()[0];
    const HtmlNodePtr span = div->getChildren()[1];
    p->editStyles()["styles"]["color"] = { "blue", "", false, false };

    HtmlInheritance inheritance;
    inheritance.handDown(*div, "w1", "styles", "color", "red");
    inheritance.giveOut(*root);
    EXPECT_EQ(div->getInheritedStyles().at("styles").at("color"), "red");
    EXPECT_EQ(p->getStyles().at("styles").at("color").value, "blue");
    EXPECT_EQ(p->getChildren()[0]->getStyles().count("styles"), 0u);
    const HtmlStyleEntry& given = span->getStyles().at("styles").at("color");
    EXPECT_EQ(given.value, "red");
    EXPECT_EQ(given.inheritedFrom, "w1");
    EXPECT_FALSE(given.important);
    EXPECT_FALSE(given.fromUniversal);
    EXPECT_EQ(span->getChildren()[0]->getStyles().at("styles").at("color").value, "red");
    EXPECT_EQ(span->getInheritedStyles().at("styles").at("color"), "red");

    // Text nodes take the entry, only elements hand it down.
    const HtmlNodePtr text = p->getChildren()[0]->getChildren()[0];
    inheritance.handDown(*p, "w2", "styles", "font", "f");
    inheritance.giveOut(*root);
    EXPECT_EQ(text->getStyles().at("styles").at("font").value, "f");
    EXPECT_TRUE(text->getInheritedStyles().empty());
}

TEST(HtmlStyle, HelpersFollowTheirTables)
{
    EXPECT_TRUE(htmlstyle::canInherit({ "blue", "", false, true }));
    EXPECT_FALSE(htmlstyle::canInherit({ "blue", "", true, true }));
    EXPECT_TRUE(htmlstyle::canInherit({ "blue", "w", false, false }));
    EXPECT_FALSE(htmlstyle::canInherit({ "blue", "", false, false }));

    std::map<std::string, std::string> declarations;
    htmlstyle::parseStyleAttribute("color: red; ;font-size:12px;color:blue", declarations);
    EXPECT_EQ(declarations, (std::map<std::string, std::string>{ { "color", "blue" }, { "font-size", "12px" } }));
    declarations.clear();
    htmlstyle::parseStyleAttribute("margin:;: x", declarations);
    EXPECT_TRUE(declarations.empty());
    htmlstyle::parseStyleAttribute("a::b;background: url(a:b)", declarations);
    EXPECT_EQ(declarations, (std::map<std::string, std::string>{ { "a", "b" }, { "background", "url(a" } }));

    EXPECT_EQ(htmlstyle::withPxUnit(" 42 "), "42px");
    for (const char* kept : { "120%", "1.5", "auto", "" })
        EXPECT_EQ(htmlstyle::withPxUnit(kept), kept);

    for (const char* heading : { "h1", "h6" })
        EXPECT_TRUE(htmlstyle::isHeadingTag(heading));
    for (const char* other : { "h7", "h", "h10", "H1", "h0" })
        EXPECT_FALSE(htmlstyle::isHeadingTag(other)) << other;
}

TEST(HtmlStyle, TableAncestorIsTheNearestAbove)
{
    const HtmlNodePtr root = parseHtml("<table id=outer><tr><td><table id=inner><td></td></table></td></tr></table>");
    const HtmlNodePtr outer = root->findById("outer");
    const HtmlNodePtr inner = root->findById("inner");
    EXPECT_EQ(htmlstyle::findTableAncestor(*inner->getChildren()[0]), inner.get());
    EXPECT_EQ(htmlstyle::findTableAncestor(*inner), outer.get());
    EXPECT_EQ(htmlstyle::findTableAncestor(*outer), nullptr);
}
