#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <framework/ui/uilayout.h>
#include <framework/ui/uirepaint.h>
#include <framework/ui/uishaders.h>
#include <framework/ui/uisounds.h>

#include "uitestsupport.h"

namespace
{
    // Counts the passes it is asked to run.
    class CountingLayout : public UILayout
    {
    public:
        using UILayout::UILayout;
        int updates = 0;

    protected:
        bool internalUpdate() override
        {
            ++updates;
            return false;
        }
    };

    class TextCountingWidget : public UIWidget
    {
    public:
        int textUpdates = 0;
        void updateText() override { ++textUpdates; }
    };

    struct FollowUps
    {
        uint64_t repaints = 0;
        int ownLayout = 0;
        int parentLayout = 0;
        int textUpdates = 0;
        int imageRecomputes = 0;

        bool operator==(const FollowUps&) const = default;
    };

    std::ostream& operator<<(std::ostream& out, const FollowUps& f)
    {
        return out << "repaints " << f.repaints << ", own layout " << f.ownLayout << ", parent layout " << f.parentLayout << ", text "
                   << f.textUpdates << ", image " << f.imageRecomputes;
    }

    const Rect NonEmpty(1, 1, 5, 5);
}

class UIPropertiesTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_lua.registerClass<TextCountingWidget, UIWidget>();
        parent = make("parent");
        parentLayout = std::make_shared<CountingLayout>(parent);
        parent->setLayout(parentLayout);
        widget = std::make_shared<TextCountingWidget>();
        s_made.push_back(widget);
        parent->addChild(widget);
        ownLayout = std::make_shared<CountingLayout>(widget);
        widget->setLayout(ownLayout);
        poll();
    }

    // The follow-ups of one action, counted from a settled widget.
    FollowUps followUpsOf(const std::function<void(UIWidget&)>& action)
    {
        poll();
        widget->setImageCachedRect(NonEmpty);
        parentLayout->updates = ownLayout->updates = widget->textUpdates = 0;
        const uint64_t repaints = uirepaint::requestCount();
        action(*widget);
        FollowUps seen{ uirepaint::requestCount() - repaints, ownLayout->updates, parentLayout->updates, widget->textUpdates,
                        widget->getImageCachedRect() != NonEmpty ? 1 : 0 };
        poll();
        return seen;
    }

    UIWidgetPtr parent;
    std::shared_ptr<TextCountingWidget> widget;
    std::shared_ptr<CountingLayout> parentLayout;
    std::shared_ptr<CountingLayout> ownLayout;
};

TEST_F(UIPropertiesTest, EachSetterAsksForTheWorkItsValueNeeds)
{
    const FollowUps repaint{ .repaints = 1 };
    const FollowUps own{ .ownLayout = 1 };
    const FollowUps parentOnly{ .parentLayout = 1 };
    const FollowUps text{ .textUpdates = 1 };
    const FollowUps image{ .imageRecomputes = 1 };
    const FollowUps none{};
    const struct
    {
        const char* what;
        std::function<void(UIWidget&)> setup;
        std::function<void(UIWidget&)> action;
        FollowUps expected;
    } cases[] = {
        { "border width", {}, [](UIWidget& w) { w.setBorderWidth(2); }, own },
        { "one border width", {}, [](UIWidget& w) { w.setBorderWidthTop(2); }, repaint },
        // A state style's border alone changes what is drawn: it is drawn again.
        { "border colour", {}, [](UIWidget& w) { w.setBorderColor(Color::red); }, { .repaints = 1, .ownLayout = 1 } },
        { "one border colour", {}, [](UIWidget& w) { w.setBorderColorLeft(Color::red); }, repaint },
        { "margin", {}, [](UIWidget& w) { w.setMarginLeft(3); }, parentOnly },
        { "automatic margin", {}, [](UIWidget& w) { w.setMarginRightAuto(); }, parentOnly },
        { "padding", {}, [](UIWidget& w) { w.setPaddingBottom(3); }, own },
        { "background", {}, [](UIWidget& w) { w.setBackgroundOffsetX(3); }, repaint },
        { "icon", {}, [](UIWidget& w) { w.setIconSize(Size(3, 3)); }, repaint },
        { "image colour", {}, [](UIWidget& w) { w.setImageColor(Color::red); }, image },
        { "image border", {}, [](UIWidget& w) { w.setImageBorderLeft(2); }, image },
        { "image smoothing", {}, [](UIWidget& w) { w.setImageSmooth(false); }, none },
        { "draw order", {}, [](UIWidget& w) { w.setIconDrawOrder(2); }, none },
        { "text wrap twice", {}, [](UIWidget& w) { w.setTextWrap(true), w.setTextWrap(true); }, text },
        { "text auto resize twice", {}, [](UIWidget& w) { w.setTextAutoResize(true), w.setTextAutoResize(true); }, text },
        { "text offset unchanged", {}, [](UIWidget& w) { w.setTextOffset(Point()); }, none },
        { "font scale", {}, [](UIWidget& w) { w.setFontScale(2); }, text },
        { "same colour", {}, [](UIWidget& w) { w.setColor(Color::white); }, none },
        { "new colour", {}, [](UIWidget& w) { w.setColor(Color::red); }, repaint },
        { "opacity", {}, [](UIWidget& w) { w.setOpacity(0.5f); }, repaint },
        { "flex direction", {}, [](UIWidget& w) { w.setFlexDirection(2); }, own },
        { "flex direction unchanged", {}, [](UIWidget& w) { w.setFlexDirection(2); }, none },
        { "negative row gap stores 0", [](UIWidget& w) { w.setRowGap(-5); }, [](UIWidget& w) { w.setRowGap(0); }, none },
        { "gap, one side changed", [](UIWidget& w) { w.setRowGap(4); }, [](UIWidget& w) { w.setGap(4, 4); }, own },
        { "order", {}, [](UIWidget& w) { w.setOrder(2); }, parentOnly },
        { "flex grow within the tolerance", [](UIWidget& w) { w.setFlexGrow(1); }, [](UIWidget& w) { w.setFlexGrow(1.0000001f); }, none },
        { "flex basis of another kind", {}, [](UIWidget& w) { w.setFlexBasis(Css::BasisPixels, 0); }, parentOnly },
        { "align self", {}, [](UIWidget& w) { w.setAlignSelf(3); }, parentOnly },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setup)
            c.setup(*widget);
        EXPECT_EQ(followUpsOf(c.action), c.expected);
    }
}

TEST_F(UIPropertiesTest, SettersStoreTheirValuesClamped)
{
    widget->setBackgroundRect(Rect(0, 0, 100, 50));
    widget->setBackgroundOffsetX(10);
    EXPECT_EQ(widget->getBackgroundRect(), Rect::fromEdges(10, 0, 99, 49));
    widget->setBackgroundRect(Rect(0, 0, 100, 50));
    widget->setBackgroundOffset(Point(10, 5));
    EXPECT_EQ(widget->getBackgroundRect(), Rect::fromEdges(10, 5, 109, 54));

    widget->setBackgroundDrawOrder(9);
    widget->setBorderDrawOrder(3);
    EXPECT_EQ(widget->getBackgroundDrawOrder(), 4);
    EXPECT_EQ(widget->getBorderDrawOrder(), 3);

    widget->setOpacity(1.5f);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 1);
    widget->setOpacity(-0.2f);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0);

    widget->setFlexGrow(-2);
    EXPECT_FLOAT_EQ(widget->getFlexGrow(), 0);
    widget->setGap(-1, 7);
    EXPECT_EQ(widget->getRowGap(), 0);
    EXPECT_EQ(widget->getColumnGap(), 7);

    // The flex record is taken fresh from the properties.
    widget->setMinSize(Size(3, 4));
    widget->setMarginBottomAuto();
    widget->setCssDimension(true, " 50% ");
    const Css::FlexStyle& style = widget->captureFlexStyle();
    EXPECT_EQ(style.columnGap, 7);
    EXPECT_EQ(style.minWidth, 3);
    EXPECT_EQ(style.minHeight, 4);
    EXPECT_EQ(style.width.unit, Css::UnitPercent);
    EXPECT_EQ(style.width.amount, 50);
    EXPECT_EQ(style.autoMargins, (std::array<uint8_t, 4>{ 0, 1, 0, 0 }));
}

TEST_F(UITest, MovesInOneTurnAnnounceOneChangeFromTheStartingRectangle)
{
    const auto widget = make("w");
    widget->setRect(Rect(0, 0, 10, 20));
    poll();
    expose("w", widget);
    run("log = {}\n"
        "local function r(t) return t.x .. ',' .. t.y .. ',' .. t.width .. 'x' .. t.height end\n"
        "w.onWidthChange = function(self, new, old) log[#log + 1] = 'width ' .. new .. '<' .. old end\n"
        "w.onHeightChange = function(self, new, old) log[#log + 1] = 'height ' .. new .. '<' .. old end\n"
        "w.onGeometryChange = function(self, new, old) log[#log + 1] = 'geometry ' .. r(new) .. '<' .. r(old) end");

    widget->move(0, 0);
    EXPECT_FALSE(widget->hasProp(UIWidget::PropUpdateMoveScheduled));
    widget->move(5, 5);
    widget->setY(8);
    EXPECT_EQ(widget->getRect(), Rect(5, 8, 10, 20));
    EXPECT_EQ(eval("return #log"), "0");
    poll();
    poll();
    EXPECT_EQ(eval("return table.concat(log, ' | ')"), "geometry 5,8,10x20<0,0,10x20");
    EXPECT_FALSE(widget->hasProp(UIWidget::PropUpdateMoveScheduled));

    // Moved away and back within one turn: nothing happened.
    run("log = {}");
    widget->setPosition(Point(1, 1));
    widget->setPosition(Point(5, 8));
    poll();
    poll();
    EXPECT_EQ(eval("return #log"), "0");
}

TEST_F(UITest, TheLastShaderRequestOfATurnIsTheOneApplied)
{
    std::vector<std::string> looked;
    uishaders::setResolver([&](const std::string& name) {
        looked.push_back(name);
        return PainterShaderProgramPtr();
    });
    const auto widget = make();

    widget->setShader("glow");
    widget->setShader("");
    EXPECT_EQ(widget->getShaderName(), "");
    poll();
    EXPECT_EQ(widget->getShaderName(), "");

    widget->setShader("glow");
    widget->setShader("blur");
    EXPECT_EQ(widget->getShaderName(), "");
    poll();
    EXPECT_EQ(widget->getShaderName(), "blur");
    EXPECT_EQ(looked, std::vector<std::string>{ "blur" });
    uishaders::setResolver(nullptr);
}

TEST_F(UITest, SuspendedLayoutRunsOnceWhenTheTurnEnds)
{
    const auto bare = make();
    bare->disableUpdateTemporarily();
    EXPECT_FALSE(bare->hasProp(UIWidget::PropDisableUpdateTemporarily));

    const auto widget = make();
    const auto layout = std::make_shared<CountingLayout>(widget);
    widget->setLayout(layout);
    poll();
    layout->updates = 0;
    widget->disableUpdateTemporarily();
    widget->disableUpdateTemporarily();
    widget->setPaddingTop(1);
    widget->setPaddingLeft(2);
    EXPECT_TRUE(layout->isUpdateDisabled());
    EXPECT_EQ(layout->updates, 0);
    poll();
    EXPECT_FALSE(layout->isUpdateDisabled());
    EXPECT_FALSE(widget->hasProp(UIWidget::PropDisableUpdateTemporarily));
    EXPECT_EQ(layout->updates, 1);
}

TEST_F(UITest, ClicksAndShowingPlayTheWidgetsSounds)
{
    std::vector<int32_t> played;
    uisounds::setPlayer([&](int32_t id) { played.push_back(id); });
    const auto widget = make();
    widget->onClick(Point());
    widget->setClickSound(7);
    widget->addSound(UIWidget::SoundShown, 9);
    widget->onClick(Point());
    widget->hide();
    widget->show();
    widget->playSound(0);
    widget->playSound(5);
    EXPECT_EQ(played, (std::vector<int32_t>{ 7, 9 }));
    uisounds::setPlayer(nullptr);
}
