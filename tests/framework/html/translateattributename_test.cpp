#include <string>

#include <gtest/gtest.h>

#include <framework/html/translateattributename.h>

namespace
{
    std::string translated(const char* style, const char* tag, const char* name)
    {
        std::string attribute = name;
        translateAttributeName(style, tag, attribute);
        return attribute;
    }
}

TEST(TranslateAttributeName, ImageTable)
{
    const std::pair<const char*, const char*> table[] = {
        { "offset-x", "image-offset-x" }, { "offset-y", "image-offset-y" }, { "offset", "image-offset" },
        { "width", "image-width" }, { "height", "image-height" }, { "size", "image-size" },
        { "rect", "image-rect" }, { "clip", "image-clip" }, { "fixed-ratio", "image-fixed-ratio" },
        { "repeated", "image-repeated" }, { "smooth", "image-smooth" }, { "color", "image-color" },
        { "border-top", "image-border-top" }, { "border-right", "image-border-right" },
        { "border-bottom", "image-border-bottom" }, { "border-left", "image-border-left" },
        { "border", "image-border" }, { "auto-resize", "image-auto-resize" },
        { "individual-animation", "image-individual-animation" }, { "src", "image-source" },
        { "*src", "*image-source" },
    };
    for (const auto& [attribute, property] : table) {
        EXPECT_EQ(translated("UIWidget", "img", attribute), property) << attribute;
        EXPECT_EQ(translated("UIWidget", "div", attribute), attribute) << attribute;
    }
}

TEST(TranslateAttributeName, RenamesForEveryElement)
{
    struct Case { const char* style; const char* tag; const char* name; const char* result; };
    const Case cases[] = {
        { "UIWidget", "div", "*style", "*mergeStyle" },
        { "UIWidget", "div", "style", "style" },
        { "UIWidget", "img", "*if", "*condition-if" },
        { "UIWidget", "p", "value", "text" },
        { "UIWidget", "p", "*value", "*text" },
        { "UIWidget", "img", "value", "text" },
        { "CheckBox", "input", "value", "value" },
        { "ComboBox", "select", "*value", "*value" },
        { "checkbox", "input", "value", "text" },
        { "UIWidget", "IMG", "src", "src" },
        { "UIWidget", "img", "SRC", "SRC" },
        { "UIWidget", "img", "alt", "alt" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(translated(c.style, c.tag, c.name), c.result) << c.style << " " << c.tag << " " << c.name;
}
