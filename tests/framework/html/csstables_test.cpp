#include <gtest/gtest.h>

#include <framework/html/csstables.h>

TEST(CssTables, ImageAttributesBecomeImageProperties)
{
    EXPECT_EQ(css::imageAttributeProperties().size(), 21u);

    struct Case { const char* tag; const char* attribute; const char* property; };
    const Case cases[] = {
        { "img", "src", "image-source" },
        { "img", "*src", "*image-source" },
        { "img", "offset-x", "image-offset-x" },
        { "img", "border-left", "image-border-left" },
        { "img", "individual-animation", "image-individual-animation" },
        { "img", "alt", "alt" },
        { "img", "*width", "*width" },
        { "div", "src", "src" },
        { "div", "width", "width" },
        { "IMG", "src", "src" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(css::attributePropertyName(c.tag, c.attribute), c.property) << c.tag << " " << c.attribute;
}

TEST(CssTables, InheritedPropertiesIgnoreOneLeadingStar)
{
    EXPECT_EQ(css::inheritedProperties().size(), 21u);

    struct Case { const char* property; bool inherited; };
    const Case cases[] = {
        { "color", true },
        { "*color", true },
        { "**color", false },
        { "font-scale", true },
        { "text-lang", true },
        { "hyphens", true },
        { "*writing-mode", true },
        { "margin", false },
        { "background-color", false },
        { "*", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(css::isInheritedProperty(c.property), c.inherited) << c.property;
}
