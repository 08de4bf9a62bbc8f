#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gmock/gmock.h>

#include <framework/html/htmlnode.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/cast.h>
#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uilayout.h>
#include <framework/ui/uistylevalues.h>

#include "uitestsupport.h"

using ::testing::HasSubstr;

namespace
{
    // A style node of the given property lines, as a style file writes them.
    QVMLNodePtr styleOf(const std::string& lines)
    {
        std::string text = "Style\n";
        size_t start = 0;
        while (start <= lines.size()) {
            const size_t end = std::min(lines.find('\n', start), lines.size());
            text += "  " + lines.substr(start, end - start) + "\n";
            start = end + 1;
        }
        return QVMLDocument::parseText(text, "/styles/test.qvui")->getIndex(0);
    }

    struct StyleCase
    {
        // Styles applied one after the other are parted by a "---" line.
        std::string style;
        std::function<void(const UIWidget&)> expect;
        // Text the application must log; empty when it must apply cleanly.
        std::string error{};
    };

    void expectMargins(const UIWidget& w, int top, int right, int bottom, int left)
    {
        EXPECT_EQ(w.getMarginTop(), top);
        EXPECT_EQ(w.getMarginRight(), right);
        EXPECT_EQ(w.getMarginBottom(), bottom);
        EXPECT_EQ(w.getMarginLeft(), left);
    }

    void expectPaddings(const UIWidget& w, int top, int right, int bottom, int left)
    {
        EXPECT_EQ(w.getPaddingTop(), top);
        EXPECT_EQ(w.getPaddingRight(), right);
        EXPECT_EQ(w.getPaddingBottom(), bottom);
        EXPECT_EQ(w.getPaddingLeft(), left);
    }

    void expectBorder(const UIWidget& w, int width, const Color& color)
    {
        EXPECT_EQ(w.getBorderTopWidth(), width);
        EXPECT_EQ(w.getBorderLeftWidth(), width);
        EXPECT_EQ(w.getBorderTopColor().rgba(), color.rgba());
        EXPECT_EQ(w.getBorderRightColor().rgba(), color.rgba());
    }

    // Builds a locale whose decimal separator is a comma under dir and answers its
    // name, or "" when the system cannot make one.
    std::string makeCommaLocale(const std::filesystem::path& dir)
    {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
        const std::string source = (dir / "comma.src").string();
        const std::string target = (dir / "comma.UTF-8").string();
        const char* argv[] = { "localedef", "-c", "-i", source.c_str(), "-f", "UTF-8", target.c_str(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return {};
        int status = 0;
        waitpid(pid, &status, 0);
        // Warnings about the categories left out make the exit status 1; the locale is made all the same.
        setenv("LOCPATH", dir.c_str(), 1);
        return std::setlocale(LC_NUMERIC, "comma.UTF-8") ? "comma.UTF-8" : "";
    }

    void expectFlex(const UIWidget& w, float grow, float shrink, Css::FlexBasisKind kind, float basis)
    {
        EXPECT_FLOAT_EQ(w.getFlexGrow(), grow);
        EXPECT_FLOAT_EQ(w.getFlexShrink(), shrink);
        EXPECT_EQ(w.getFlexBasis().kind, kind);
        EXPECT_FLOAT_EQ(w.getFlexBasis().value, basis);
    }
}

TEST_F(UITest, BaseStylePropertiesSetWhatTheirTagsName)
{
    const std::vector<StyleCase> cases = {
        // Shorthands: pieces fill the sides the CSS way; the last tag written wins.
        { "margin: 1 2", [](auto& w) { expectMargins(w, 1, 2, 1, 2); } },
        { "margin: 1 2 3", [](auto& w) { expectMargins(w, 1, 2, 3, 2); } },
        { "margin: 1 2 3 4 5", [](auto& w) { expectMargins(w, 1, 2, 3, 4); } },
        { "margin: 4\nmargin-left: 0", [](auto& w) { expectMargins(w, 4, 4, 4, 0); } },
        { "margin-left: 0\nmargin: 4", [](auto& w) { expectMargins(w, 4, 4, 4, 4); } },
        { "margin: 9\n---\nmargin: auto 4",
          [](auto& w) {
              expectMargins(w, 0, 4, 0, 4);
              EXPECT_TRUE(w.isMarginTopAuto() && w.isMarginBottomAuto());
              EXPECT_FALSE(w.isMarginLeftAuto() || w.isMarginRightAuto());
          } },
        { "margin-top: auto\n---\nmargin-top: 10px",
          [](auto& w) {
              EXPECT_EQ(w.getMarginTop(), 10);
              EXPECT_FALSE(w.isMarginTopAuto());
          } },
        { "padding: 7", [](auto& w) { expectPaddings(w, 7, 7, 7, 7); } },
        { "padding: 1 2 3", [](auto& w) { expectPaddings(w, 1, 2, 3, 2); } },
        { "padding: 9\n---\npadding: 1 2 3 4 5", [](auto& w) { expectPaddings(w, 9, 9, 9, 9); } },
        // Lenient numbers.
        { "min-width: 12.5\nborder-width: -2",
          [](auto& w) {
              EXPECT_EQ(w.getMinWidth(), 13);
              EXPECT_EQ(w.getBorderTopWidth(), -2);
          } },
        { "border: none", [](auto& w) { expectBorder(w, 0, Color::alpha); } },
        { "border: blue 2px", [](auto& w) { expectBorder(w, 2, Color::blue); } },
        { "border: 1px solid red", [](auto& w) { expectBorder(w, 1, Color::red); } },
        { "border: thick #ffffff", [](auto& w) { expectBorder(w, 3, Color::white); } },
        { "border: 2 black dotted", [](auto& w) { expectBorder(w, 2, Color::black); } },
        { "border: 2px", [](auto& w) { expectBorder(w, 0, Color::black); }, "border param must include width and color" },
        { "border: dashed blue", [](auto& w) { expectBorder(w, 0, Color::black); }, "border param must include width and color" },
        // Display words are lower-cased; an unknown one stops the tags after it.
        { "display: FLEX", [](auto& w) { EXPECT_EQ(w.getDisplay(), Css::DisplayFlex); } },
        { "opacity: 0.5\ndisplay: grid-lanes\ncolor: red",
          [](auto& w) {
              EXPECT_FLOAT_EQ(w.getOpacity(), 0.5f);
              EXPECT_EQ(w.getColor().rgba(), Color::white.rgba());
          },
          "Invalid display value 'grid-lanes'" },
        { "display: none", [](auto& w) { EXPECT_FALSE(w.isExplicitlyVisible()); } },
        // Enumeration words.
        { "justify-items: Center\nposition: ABSOLUTE\nfloat: inline-end\nclear: both",
          [](auto& w) {
              EXPECT_EQ(w.getJustifyItems(), 0);
              EXPECT_EQ(w.getPositionType(), Css::PositionAbsolute);
              EXPECT_EQ(w.getFloat(), 4);
              EXPECT_EQ(w.getClear(), 3);
          } },
        { "justify-items: end\nalign-self: bogus\njustify-content: space-evenly\nalign-items: bottom\nalign-content: space-between",
          [](auto& w) {
              EXPECT_EQ(w.getJustifyItems(), 3);
              EXPECT_EQ(w.getAlignSelf(), 1);
              EXPECT_EQ(w.getJustifyContent(), 5);
              EXPECT_EQ(w.getAlignItems(), 2);
              EXPECT_EQ(w.getAlignContent(), 4);
          } },
        { "flex-flow: column wrap-reverse sideways",
          [](auto& w) {
              EXPECT_EQ(w.getFlexDirection(), 2);
              EXPECT_EQ(w.getFlexWrap(), 2);
          } },
        { "visibility: collapse", [](auto& w) { EXPECT_FALSE(w.isExplicitlyVisible()); } },
        { "visibility: hidden\n---\nvisibility: visible", [](auto& w) { EXPECT_TRUE(w.isExplicitlyVisible()); } },
        { "pointer-events: none", [](auto& w) { EXPECT_TRUE(w.isPhantom()); } },
        { "phantom: true\npointer-events: auto", [](auto& w) { EXPECT_FALSE(w.isPhantom()); } },
        // Flex numbers and gaps.
        { "flex: auto", [](auto& w) { expectFlex(w, 1, 1, Css::BasisAuto, 0); } },
        { "flex: 3", [](auto& w) { expectFlex(w, 3, 1, Css::BasisPixels, 0); } },
        { "flex: 1 0 50%", [](auto& w) { expectFlex(w, 1, 0, Css::BasisPercent, 50); } },
        { "flex: 0 auto", [](auto& w) { expectFlex(w, 0, 0, Css::BasisAuto, 0); } },
        { "flex-grow: 2.5e1\nflex-shrink: 0.25\nflex-basis: 30px", [](auto& w) { expectFlex(w, 25, 0.25f, Css::BasisPixels, 30); } },
        { "flex-basis: content\norder: -3",
          [](auto& w) {
              EXPECT_EQ(w.getFlexBasis().kind, Css::BasisContent);
              EXPECT_EQ(w.getOrder(), -3);
          } },
        { "flex-grow: lots", [](auto& w) { EXPECT_FLOAT_EQ(w.getFlexGrow(), 0); }, "failed to cast node value 'lots'" },
        { "row-gap: 5\ngap: normal",
          [](auto& w) {
              EXPECT_EQ(w.getRowGap(), 0);
              EXPECT_EQ(w.getColumnGap(), 0);
          } },
        { "gap: 6px\nrow-gap: -4",
          [](auto& w) {
              EXPECT_EQ(w.getRowGap(), 0);
              EXPECT_EQ(w.getColumnGap(), 6);
          } },
        // Draw orders keep their low byte, at most 4.
        { "background-draw-order: 9\ntext-draw-order: 257\nimage-draw-order: 3",
          [](auto& w) {
              EXPECT_EQ(w.getBackgroundDrawOrder(), 4);
              EXPECT_EQ(w.getTextDrawOrder(), 1);
              EXPECT_EQ(w.getImageDrawOrder(), 3);
          } },
        // Geometry, look and sounds.
        { "width: 40\nheight: 20px\nx: 5\ny: 7",
          [](auto& w) { EXPECT_EQ(w.getRect(), Rect(5, 7, 40, 20)); } },
        { "width: 50%",
          [](auto& w) {
              EXPECT_EQ(w.getCssWidth().unit, Css::UnitPercent);
              EXPECT_EQ(w.getCssWidth().amount, 50);
              EXPECT_EQ(w.getWidth(), 0);
          } },
        { "opacity: 1.5\nrotation: -90.5\ncolor: #00ff00\nbackground: red\nicon-align: top left",
          [](auto& w) {
              EXPECT_FLOAT_EQ(w.getOpacity(), 1);
              EXPECT_FLOAT_EQ(w.getRotation(), -90.5f);
              EXPECT_EQ(w.getColor().rgba(), Color::green.rgba());
              EXPECT_EQ(w.getBackgroundColor().rgba(), Color::red.rgba());
              EXPECT_EQ(w.getIconAlign(), Fw::AlignTop | Fw::AlignLeft);
          } },
        { "background-rect: 0 0 100 50\nbackground-offset: 10 5",
          [](auto& w) { EXPECT_EQ(w.getBackgroundRect(), Rect(10, 5, 100, 50)); } },
        { "click-sound: 12\ndisplay-sound: 13",
          [](auto& w) {
              EXPECT_EQ(w.getSound(UIWidget::SoundClick), 12);
              EXPECT_EQ(w.getSound(UIWidget::SoundShown), 13);
          } },
        { "overflow: SCROLL\nline-height: 1.5EM\ntop: 4px",
          [](auto& w) {
              EXPECT_EQ(w.getOverflow(), Css::OverflowScroll);
              EXPECT_TRUE(w.isClipping());
              EXPECT_EQ(w.getCssLineHeight().unit, Css::UnitEm);
              EXPECT_EQ(w.getCssOffset(Css::EdgeTop).amount, 4);
          } },
        // Unknown tags are ignored; unreadable values of known ones are errors.
        { "no-such-tag: 1\nmargin-top: 2", [](auto& w) { EXPECT_EQ(w.getMarginTop(), 2); } },
        { "x: twelve\nmargin-top: 2", [](auto& w) { EXPECT_EQ(w.getMarginTop(), 0); }, "failed to cast node value 'twelve'" },
        // Layout types.
        { "layout: verticalBox", [](auto& w) { EXPECT_TRUE(w.getLayout() && w.getLayout()->isUIVerticalLayout()); } },
        { "layout\n  type: grid", [](auto& w) { EXPECT_TRUE(w.getLayout() && w.getLayout()->isUIGridLayout()); } },
        { "layout: table", [](auto& w) { EXPECT_FALSE(w.getLayout()); }, "cannot determine layout type" },
    };

    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        const auto widget = make();
        LogCapture log;
        size_t start = 0;
        while (start <= c.style.size()) {
            const size_t end = std::min(c.style.find("\n---\n", start), c.style.size());
            widget->applyStyle(styleOf(c.style.substr(start, end - start)));
            start = end + 5;
        }
        poll();
        const std::string logged = log.text();
        if (c.error.empty())
            EXPECT_EQ(logged, "");
        else
            EXPECT_THAT(logged, HasSubstr(c.error));
        c.expect(*widget);
    }
}

// Colour values read as the node's own reader reads them, hex words and names
// included, and a value it refuses is still an error that leaves the colour.
TEST_F(UITest, StyleColoursReadAsTheNodeReaderReadsThem)
{
    const std::vector<std::string> texts = { "#dfdfdf", "#DFDFDF", "#0f08", "#abc", "#00000080", "#1234567", "#12345g",
                                             "black", "darkGray", "DarkGray", "white", "WHITE", "rebeccapurple",
                                             "AliceBlue", "nosuchcolour", "alpha", "rgba(1,2,3,0.5)", "#fff extra", "1px" };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Color expected = Color::pink;
        const bool readable = stdext::cast(std::string_view(text), expected);
        const auto widget = make();
        widget->setColor(Color::pink);
        widget->setBackgroundColor(Color::pink);
        LogCapture log;
        widget->applyStyle(styleOf("color: " + text));
        widget->applyStyle(styleOf("border: 1 " + text));
        EXPECT_EQ(widget->getColor().rgba(), expected.rgba());
        if (readable)
            expectBorder(*widget, 1, expected);
        EXPECT_EQ(log.text().empty(), readable) << log.text();
    }
}

// In a document the size is the document's to decide: a "size" tag ends the
// base pass there, so the tags after it are not applied; elsewhere it sizes.
TEST_F(UITest, TheSizeTagEndsTheBasePassOfAWidgetInADocument)
{
    const auto plain = make();
    const auto inDocument = make();
    inDocument->setHtmlNode(HtmlNode::create());
    for (const auto& widget : { plain, inDocument })
        widget->applyStyle(styleOf("margin-top: 1\nsize: 30 20\nmargin-left: 2"));
    poll();
    EXPECT_EQ(plain->getSize(), Size(30, 20));
    EXPECT_EQ(plain->getMarginLeft(), 2);
    EXPECT_EQ(inDocument->getMarginTop(), 1);
    EXPECT_NE(inDocument->getSize(), Size(30, 20));
    EXPECT_EQ(inDocument->getMarginLeft(), 0);
}

TEST_F(UITest, AnchorTagsNeedAnAnchoredParentAndAWellFormedDescription)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 100));
    parent->setLayout(std::make_shared<UIAnchorLayout>(parent));

    const std::vector<std::pair<std::string, std::string>> errors = {
        { "anchors.left: parent.left.x", "invalid anchor description" },
        { "anchors.middle: parent.left", "invalid anchor edge" },
        { "anchors.left: parent.middle", "invalid anchor target edge" },
    };
    for (const auto& [style, error] : errors) {
        SCOPED_TRACE(style);
        const auto child = make({}, parent);
        LogCapture log;
        child->applyStyle(styleOf(style));
        EXPECT_THAT(log.text(), HasSubstr(error));
        EXPECT_FALSE(child->isAnchored());
    }

    const auto child = make({}, parent);
    child->applyStyle(styleOf("anchors.left: parent.left\nanchors.top: parent.top"));
    EXPECT_EQ(child->getAnchorType(Fw::AnchorLeft), Fw::AnchorLeft);
    child->applyStyle(styleOf("anchors.left: none"));
    EXPECT_EQ(child->getAnchorType(Fw::AnchorLeft), Fw::AnchorNone);
    EXPECT_EQ(child->getAnchorType(Fw::AnchorTop), Fw::AnchorTop);

    // Under a parent without anchors.
    const auto boxed = make("boxed");
    boxed->applyStyle(styleOf("layout: horizontalBox"));
    const auto inBox = make({}, boxed);
    LogCapture log;
    inBox->applyStyle(styleOf("anchors.fill: parent"));
    EXPECT_THAT(log.text(), HasSubstr("the parent widget doesn't use anchor layout"));
}

TEST_F(UITest, AnAnchorWithoutParentFailsOnlyTheFirstApplication)
{
    const auto orphan = make();
    {
        LogCapture log;
        orphan->applyStyle(styleOf("anchors.left: parent.left\nmargin-top: 3"));
        EXPECT_THAT(log.text(), HasSubstr("cannot create anchor, there is no parent widget!"));
        EXPECT_EQ(orphan->getMarginTop(), 0);
    }
    LogCapture log;
    orphan->applyStyle(styleOf("anchors.left: parent.left\nmargin-top: 3"));
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(orphan->getMarginTop(), 3);
}

TEST_F(UITest, StyleFunctionsInstallOnceAndStyleValuesOnEveryApplication)
{
    const auto widget = make();
    expose("w", widget);
    const QVMLNodePtr style = styleOf("@onClick: self:hide()\n&amount: 2 + 3\n&tint: #ff0000\n&nothing:");
    widget->applyStyle(style);
    EXPECT_EQ(eval("return type(w.onClick)"), "function");
    EXPECT_EQ(eval("return w.amount"), "5");
    EXPECT_EQ(eval("return type(w.tint) .. ' ' .. w.tint"), "string #ff0000");
    EXPECT_EQ(eval("return tostring(w.nothing)"), "nil");

    // The function is the style's: a click raises it, and the widget hides.
    widget->onClick(Point(0, 0));
    EXPECT_FALSE(widget->isExplicitlyVisible());

    run("first = w.onClick; w.amount = 0");
    widget->applyStyle(styleOf("@onClick: self:show()\n&amount: 2 + 3"));
    EXPECT_EQ(eval("return tostring(w.onClick == first)"), "true");
    EXPECT_EQ(eval("return w.amount"), "5");

    // The Lua fields are taken before any property: a broken expression leaves all of them unapplied.
    const auto other = make();
    LogCapture log;
    other->applyStyle(styleOf("margin-top: 4\n&broken: 1 +"));
    EXPECT_THAT(log.text(), HasSubstr("failed to apply style"));
    EXPECT_EQ(other->getMarginTop(), 0);
}

TEST_F(UITest, StyleNumbersReadThePointWhateverTheProcessLocale)
{
    const auto dir = std::filesystem::temp_directory_path() / ("brisquel-locale-" + std::to_string(getpid()));
    const std::string name = makeCommaLocale(dir);
    if (name.empty()) {
        unsetenv("LOCPATH");
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }
    // The C library now reads "0.5" as 0.
    EXPECT_EQ(std::strtod("0.5", nullptr), 0.0);

    const auto widget = make();
    widget->applyStyle(styleOf("opacity: 0.5\nrotation: 12.25\nflex-grow: 1.5\nflex: 2.5 0.5 10.5px"));
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(widget->getRotation(), 12.25f);
    expectFlex(*widget, 2.5f, 0.5f, Css::BasisPixels, 10.5f);
}

// The passes remember what each tag of a style node means to them: a tag
// changed after an application is read anew by every pass, and a copy of the
// node reads as the node it was copied from.
TEST_F(UITest, AStyleNodeRetaggedAfterAnApplicationAppliesItsNewTags)
{
    const QVMLNodePtr style = styleOf("margin-top: 3\nimage-offset-x: 4\ntext-offset: 5 6");
    const auto expectFirst = [](const UIWidget& w) {
        EXPECT_EQ(w.getMarginTop(), 3);
        EXPECT_EQ(w.getImageOffsetX(), 4);
        EXPECT_EQ(w.getTextOffset(), Point(5, 6));
    };
    const auto first = make();
    first->applyStyle(style);
    expectFirst(*first);

    const QVMLNodePtr copy = style->clone();
    style->getIndex(0)->setTag("image-offset-y");
    style->getIndex(1)->setTag("padding-left");
    style->getIndex(2)->setTag("icon-offset");
    const auto retagged = make();
    retagged->applyStyle(style);
    EXPECT_EQ(retagged->getMarginTop(), 0);
    EXPECT_EQ(retagged->getImageOffsetY(), 3);
    EXPECT_EQ(retagged->getImageOffsetX(), 0);
    EXPECT_EQ(retagged->getPaddingLeft(), 4);
    EXPECT_EQ(retagged->getTextOffset(), Point());
    EXPECT_EQ(retagged->getIconOffset(), Point(5, 6));

    const auto fromCopy = make();
    fromCopy->applyStyle(copy);
    expectFirst(*fromCopy);
    poll();
}

// Each value of a style node is read once for every widget it is applied to: a
// value changed after an application is read anew, a copy made before the
// change keeps reading as it did, and a value that cannot be read fails on every
// application, leaving the tags after it unapplied each time.
TEST_F(UITest, AStyleValueChangedAfterAnApplicationAppliesItsNewValue)
{
    const QVMLNodePtr style =
        styleOf("margin: 1 2\nmargin-left: 7\npadding: 3\nbackground-color: red\nwidth: 30\nborder: 1 blue\nflex: 2\n"
                "display: flex\nopacity: 0.5\nphantom: true\ntext-draw-order: 2\njustify-content: center\nmin-width: 4");
    const auto expectFirst = [](const UIWidget& w) {
        expectMargins(w, 1, 2, 1, 7);
        expectPaddings(w, 3, 3, 3, 3);
        EXPECT_EQ(w.getBackgroundColor().rgba(), Color::red.rgba());
        EXPECT_EQ(w.getWidth(), 30);
        EXPECT_EQ(w.getBorderTopWidth(), 1);
        EXPECT_EQ(w.getBorderTopColor().rgba(), Color::blue.rgba());
        EXPECT_FLOAT_EQ(w.getFlexGrow(), 2.0f);
        EXPECT_EQ(w.getDisplay(), Css::DisplayFlex);
        EXPECT_FLOAT_EQ(w.getOpacity(), 0.5f);
        EXPECT_TRUE(w.isPhantom());
        EXPECT_EQ(w.getMinWidth(), 4);
    };
    for (int i = 0; i < 2; ++i) {
        const auto first = make();
        first->applyStyle(style);
        expectFirst(*first);
    }

    const QVMLNodePtr copy = style->clone();
    const char* changed[] = { "auto 5", "9", "1 2 3 4", "green", "12", "none", "auto", "block", "0.25", "false", "1", "end", "6" };
    for (size_t i = 0; i < std::size(changed); ++i)
        style->getIndex(static_cast<int>(i))->setValue(std::string(changed[i]));
    const auto second = make();
    second->applyStyle(style);
    EXPECT_TRUE(second->isMarginTopAuto());
    expectMargins(*second, 0, 5, 0, 9);
    expectPaddings(*second, 1, 2, 3, 4);
    EXPECT_EQ(second->getBackgroundColor().rgba(), Color::green.rgba());
    EXPECT_EQ(second->getWidth(), 12);
    EXPECT_EQ(second->getBorderTopWidth(), 0);
    EXPECT_EQ(second->getBorderTopColor().rgba(), Color::alpha.rgba());
    EXPECT_FLOAT_EQ(second->getFlexShrink(), 1.0f);
    EXPECT_EQ(second->getFlexBasis().kind, Css::BasisAuto);
    EXPECT_EQ(second->getDisplay(), Css::DisplayBlock);
    EXPECT_FLOAT_EQ(second->getOpacity(), 0.25f);
    EXPECT_FALSE(second->isPhantom());
    EXPECT_EQ(second->getMinWidth(), 6);

    const auto fromCopy = make();
    fromCopy->applyStyle(copy);
    expectFirst(*fromCopy);

    // The border (index 5) cannot be read: the tags after it stay unapplied on every application.
    style->getIndex(5)->setValue(std::string("solid red"));
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        const auto failing = make();
        failing->applyStyle(style);
        EXPECT_THAT(log.text(), HasSubstr("border param must include width and color"));
        EXPECT_EQ(failing->getWidth(), 12);
        EXPECT_EQ(failing->getDisplay(), Css::DisplayInline);
    }
    poll();
}

// A state block keeps its condition, read from its tag: a block retagged after
// a state change answers to its new states.
TEST_F(UITest, AStateBlockRetaggedAfterAStateChangeAnswersToItsNewStates)
{
    const auto widget = make();
    widget->setStyleFromNode(styleOf("color: white\n$on:\n  color: red"));
    widget->setOn(true);
    EXPECT_EQ(widget->getColor().rgba(), Color::red.rgba());
    widget->setOn(false);
    EXPECT_EQ(widget->getColor().rgba(), Color::white.rgba());

    widget->getStyle()->getIndex(1)->setTag("$!on");
    widget->setOn(true);
    EXPECT_EQ(widget->getColor().rgba(), Color::white.rgba());
    widget->setOn(false);
    EXPECT_EQ(widget->getColor().rgba(), Color::red.rgba());
    poll();
}

// Lengths of a hundred digits are clamped to a range the layouts can add up:
// an anchored widget with such margins, paddings and borders is placed
// without an overflow (the sanitizer would report one).
TEST_F(UITest, HugeStyleLengthsAreClampedSoTheGeometryCanAddThem)
{
    const auto parent = make("parent");
    parent->setRect(Rect(0, 0, 100, 100));
    parent->setLayout(std::make_shared<UIAnchorLayout>(parent));
    const auto child = make({}, parent);
    const std::string huge(100, '7');
    LogCapture log;
    child->applyStyle(styleOf("anchors.fill: parent\nmargin: " + huge + " -" + huge + "\npadding: " + huge + "\nborder-width: " + huge +
                              "\nx: 2147483647\nmin-width: " + huge));
    poll();
    // Each is said, with the text it came from.
    EXPECT_EQ(log.count("Style length '2147483647' is beyond 1048576 pixels either way: 1048576 is used"), 1) << log.text();
    EXPECT_EQ(log.count("Style length '-" + huge + "' is beyond 1048576 pixels either way: -1048576 is used"), 1) << log.text();
    EXPECT_GE(log.count("Style length '" + huge + "' is beyond 1048576 pixels either way: 1048576 is used"), 3) << log.text();
    expectMargins(*child, uistylevalues::MaxLength, -uistylevalues::MaxLength, uistylevalues::MaxLength, -uistylevalues::MaxLength);
    EXPECT_EQ(child->getPaddingTop(), uistylevalues::MaxLength);
    EXPECT_EQ(child->getMinWidth(), uistylevalues::MaxLength);
}
