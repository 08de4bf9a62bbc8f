#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <framework/core/base64.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>
#include <framework/graphics/texturemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlnode.h>

#include "recordeddraws.h"
#include "uitestsupport.h"

using ::testing::HasSubstr;
using uidrawtest::Quad;
using uidrawtest::record;

namespace
{
    std::string png(int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 255);
        return Image(Size(width, height), 4, pixels.data()).encodePNG();
    }

    // Widgets over a mounted directory of small pictures, recorded into a pool.
    class UIImageTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            g_resources.init(nullptr);
            ASSERT_TRUE(g_resources.addSearchPath(m_root.string(), true));
            writeFile("/img/tex30.png", png(30, 30));
            writeFile("/img/wide.png", png(100, 50));
            writeFile("/img/icon16.png", png(16, 16));
            writeFile("/styles/near.png", png(12, 8));
            g_atlas.init(0);
        }
        void TearDown() override
        {
            g_atlas.terminate();
            g_textures.clearCache();
            g_resources.terminate();
            UITest::TearDown();
        }

        // Applies the properties of one style written as markup in the file at `source`.
        static void style(const UIWidgetPtr& widget, const std::string& properties, const std::string& source = "/styles/main.qvui")
        {
            const QVMLDocumentPtr document = QVMLDocument::parseText("Style\n" + properties, source);
            widget->applyStyle(document->childNodes().at(0));
        }

        static UIWidgetPtr imageWidget(const Rect& rect, const std::string& properties)
        {
            UIWidgetPtr widget = make();
            widget->setRect(rect);
            style(widget, properties);
            return widget;
        }

        static std::vector<Quad> drawn(const UIWidgetPtr& widget)
        {
            return record([&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
        }
    };
}

TEST_F(UIImageTest, ImageSourceFormsLoadOrRemoveThePicture)
{
    const std::string encoded = Base64::encode(png(7, 5));
    struct Case
    {
        std::string value;
        Size size;
        std::string source;
    };
    const Case cases[] = {
        { "/img/tex30.png", Size(30, 30), "/img/tex30.png" },
        { "near.png", Size(12, 8), "/styles/near.png" },
        { "base64:" + encoded, Size(7, 5), "" },
        // A drive letter is not base64: the second piece is the path.
        { "C:/img/wide.png", Size(100, 50), "/img/wide.png" },
        { "none", Size(), "" },
        { ":::", Size(), "" },
    };
    for (const Case& c : cases) {
        UIWidgetPtr widget = make();
        widget->setImageSource("/img/icon16.png");
        style(widget, "  image-source: " + c.value + "\n");
        const TexturePtr& texture = widget->getImageTexture();
        if (c.size.width() < 0) {
            EXPECT_EQ(texture, nullptr) << c.value;
        } else {
            ASSERT_NE(texture, nullptr) << c.value;
            EXPECT_EQ(texture->getSize(), c.size) << c.value;
        }
        if (c.value.starts_with("base64"))
            EXPECT_EQ(widget->getImageSource(), "/img/icon16.png") << "base64 data is not a source text";
        else
            EXPECT_EQ(widget->getImageSource(), c.source) << c.value;
    }
}

TEST_F(UIImageTest, UnreadableSourcesEndTheStyleWithAnError)
{
    struct Case
    {
        std::string value;
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        { "near.png", "nofolder", "Invalid source path 'nofolder" },
        { "base64:!!!!", "/styles/main.qvui", "base64" },
    };
    for (const Case& c : cases) {
        UIWidgetPtr widget = make();
        LogCapture log;
        style(widget, "  image-source: " + c.value + "\n  image-color: #ff0000\n", c.source);
        EXPECT_THAT(log.text(), HasSubstr(c.message));
        EXPECT_EQ(widget->getImageTexture(), nullptr);
        EXPECT_EQ(widget->getImageColor().rgba(), Color::white.rgba()) << "the tags after the error stay unapplied";
    }
}

TEST_F(UIImageTest, AWidgetWithoutSizeTakesTheTextureSizeAndAutoResizeAlwaysDoes)
{
    UIWidgetPtr widget = make();
    widget->setRect(Rect::fromEdges(5, 6, 4, 5));
    widget->setImageSource("/img/tex30.png");
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 30, 30));
    widget->setImageSource("/img/wide.png");
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 30, 30)) << "a valid rectangle keeps its size";

    widget->setImageAutoResize(true);
    widget->setImageSource("/img/wide.png");
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 100, 50));
    widget->setImageSource("/img/icon16.png");
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 16, 16));
}

TEST_F(UIImageTest, SmoothingIsKnownBeforeTheTextureLoadsWhereverItStands)
{
    UIWidgetPtr widget = make();
    style(widget, "  image-source: /img/tex30.png\n  image-smooth: true\n");
    ASSERT_NE(widget->getImageTexture(), nullptr);
    EXPECT_TRUE(widget->getImageTexture()->isSmooth());
}

TEST_F(UIImageTest, NinePatchKeepsCornersAndRepeatsEdgesAndCentre)
{
    UIWidgetPtr widget = imageWidget(Rect(0, 0, 100, 40), "  image-source: /img/tex30.png\n  image-border: 10\n");
    const std::vector<Quad> quads = drawn(widget);
    // Centre 8 x 2 tiles, corners 4, top and bottom 8 each, sides 2 each.
    ASSERT_EQ(quads.size(), 40u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(quads[i].src, Rect(10, 10, 10, 10)) << i;
        EXPECT_EQ(quads[i].dest.size(), Size(10, 10)) << i;
    }
    EXPECT_EQ(quads[0].dest.topLeft(), Point(10, 10));
    EXPECT_EQ(quads[16].dest, Rect(0, 0, 10, 10)) << "top-left corner";
    EXPECT_EQ(quads[16].src, Rect(0, 0, 10, 10));
    for (size_t i = 17; i < 25; ++i) {
        EXPECT_EQ(quads[i].dest, Rect(10 + 10 * static_cast<int>(i - 17), 0, 10, 10)) << "top edge " << i;
        EXPECT_EQ(quads[i].src, Rect(10, 0, 10, 10));
    }
    EXPECT_EQ(quads[25].dest, Rect(90, 0, 10, 10)) << "top-right corner";
    EXPECT_EQ(quads[25].src, Rect(20, 0, 10, 10));
    EXPECT_EQ(quads.back().dest, Rect(90, 30, 10, 10)) << "bottom-right corner";
    EXPECT_EQ(quads.back().src, Rect(20, 20, 10, 10));

    // Left and right borders that fill the width leave no centre and no top or bottom edge.
    widget->setRect(Rect(0, 0, 20, 40));
    EXPECT_EQ(drawn(widget).size(), 8u);
}

TEST_F(UIImageTest, PlacementClipRepeatAndFixedRatio)
{
    struct Case
    {
        const char* what;
        Rect widget;
        std::string properties;
        std::vector<std::pair<Rect, Rect>> quads;
    };
    const Case cases[] = {
        { "stretched over the widget", Rect(10, 10, 60, 20), "  image-source: /img/tex30.png\n", { { Rect(10, 10, 60, 20), Rect(0, 0, 30, 30) } } },
        { "image rectangle and clip", Rect(10, 10, 60, 20), "  image-source: /img/tex30.png\n  image-rect: 5 2 20 10\n  image-clip: 3 4 10 10\n",
          { { Rect(15, 12, 20, 10), Rect(3, 4, 10, 10) } } },
        { "offset without size moves the whole widget rectangle", Rect(10, 10, 60, 20), "  image-source: /img/tex30.png\n  image-offset-x: 4\n",
          { { Rect(14, 10, 60, 20), Rect(0, 0, 30, 30) } } },
        { "repeated, the last column cut", Rect(0, 0, 70, 30), "  image-source: /img/tex30.png\n  image-repeated: true\n",
          { { Rect(0, 0, 30, 30), Rect(0, 0, 30, 30) }, { Rect(30, 0, 30, 30), Rect(0, 0, 30, 30) }, { Rect(60, 0, 10, 30), Rect(0, 0, 10, 30) } } },
        { "fixed ratio, square place", Rect(0, 0, 50, 50), "  image-source: /img/wide.png\n  image-fixed-ratio: true\n",
          { { Rect(0, 0, 50, 50), Rect::fromEdges(25, 0, 74, 49) } } },
        { "fixed ratio, flat place", Rect(0, 0, 100, 25), "  image-source: /img/wide.png\n  image-fixed-ratio: true\n",
          { { Rect(0, 0, 100, 25), Rect::fromEdges(0, 12, 99, 36) } } },
        { "fixed ratio, same shape ignores the clip", Rect(0, 0, 50, 25), "  image-source: /img/wide.png\n  image-fixed-ratio: true\n  image-clip: 0 0 5 5\n",
          { { Rect(0, 0, 50, 25), Rect(0, 0, 100, 50) } } },
    };
    for (const Case& c : cases) {
        const std::vector<Quad> quads = drawn(imageWidget(c.widget, c.properties));
        ASSERT_EQ(quads.size(), c.quads.size()) << c.what;
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_TRUE(quads[i].textured) << c.what;
            EXPECT_EQ(quads[i].dest, c.quads[i].first) << c.what << " quad " << i;
            EXPECT_EQ(quads[i].src, c.quads[i].second) << c.what << " quad " << i;
        }
    }
}

TEST_F(UIImageTest, QuadsAreBuiltOnceWhileNothingChanges)
{
    UIWidgetPtr widget = imageWidget(Rect(0, 0, 40, 40), "  image-source: /img/tex30.png\n  image-border: 5\n");
    const std::vector<Quad> first = drawn(widget);
    const std::vector<Quad> second = drawn(widget);
    EXPECT_EQ(widget->getImageCoordsBuilds(), 1u);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(second.back().dest, first.back().dest);

    widget->setRect(Rect(10, 0, 40, 40));
    const std::vector<Quad> moved = drawn(widget);
    EXPECT_EQ(widget->getImageCoordsBuilds(), 2u);
    EXPECT_EQ(moved.back().dest, first.back().dest.translated(Point(10, 0)));

    widget->setImageColor(Color(255, 0, 0, 255));
    drawn(widget);
    EXPECT_EQ(widget->getImageCoordsBuilds(), 3u);
    widget->setImageSmooth(true);
    drawn(widget);
    EXPECT_EQ(widget->getImageCoordsBuilds(), 3u) << "smoothing does not touch the quads";
}

TEST_F(UIImageTest, IconIsPlacedByItsAlignmentInsideTheWidget)
{
    struct Case
    {
        int align;
        Point offset;
        Rect widget;
        Rect expected;
    };
    const Rect screen = Rect::fromEdges(0, 0, 99, 49);
    const Rect moved = Rect(200, 100, 100, 50);
    const Case cases[] = {
        { Fw::AlignCenter, {}, screen, Rect::fromEdges(42, 17, 57, 32) },
        { Fw::AlignNone, {}, screen, Rect::fromEdges(42, 17, 57, 32) },
        { Fw::AlignBottom | Fw::AlignRight, {}, screen, Rect::fromEdges(84, 34, 99, 49) },
        { Fw::AlignCenter, Point(2, 3), screen, Rect::fromEdges(44, 20, 59, 35) },
        { Fw::AlignBottom | Fw::AlignRight, Point(2, 3), screen, Rect::fromEdges(86, 37, 101, 52) },
        { Fw::AlignTop | Fw::AlignLeft, {}, moved, Rect(200, 100, 16, 16) },
        { Fw::AlignTop | Fw::AlignRight, {}, moved, Rect(284, 100, 16, 16) },
        { Fw::AlignTop | Fw::AlignHorizontalCenter, {}, moved, Rect(242, 100, 16, 16) },
        { Fw::AlignBottom | Fw::AlignLeft, {}, moved, Rect(200, 134, 16, 16) },
        { Fw::AlignBottom | Fw::AlignHorizontalCenter, {}, moved, Rect(242, 134, 16, 16) },
        { Fw::AlignLeft | Fw::AlignVerticalCenter, {}, moved, Rect(200, 117, 16, 16) },
        { Fw::AlignRight | Fw::AlignVerticalCenter, {}, moved, Rect(284, 117, 16, 16) },
        // Outside the table: the widget's own corner, not the screen origin.
        { Fw::AlignLeft, Point(2, 3), moved, Rect(202, 103, 16, 16) },
    };
    for (const Case& c : cases) {
        UIWidgetPtr widget = make();
        widget->setRect(c.widget);
        widget->setIcon("/img/icon16.png");
        widget->setIconAlign(static_cast<Fw::AlignmentFlag>(c.align));
        widget->setIconOffset(c.offset);
        poll();
        const std::vector<Quad> quads = drawn(widget);
        ASSERT_EQ(quads.size(), 1u) << c.align;
        EXPECT_EQ(quads[0].dest, c.expected) << c.align;
        EXPECT_EQ(quads[0].src, Rect(0, 0, 16, 16)) << c.align;
    }

    // A rectangle of its own wins over the alignment.
    UIWidgetPtr widget = make();
    widget->setRect(moved);
    widget->setIconRect(Rect(4, 5, 8, 8));
    widget->setIcon("/img/icon16.png");
    poll();
    EXPECT_EQ(drawn(widget).at(0).dest, Rect(204, 105, 8, 8));
}

TEST_F(UIImageTest, IconLoadsAtTheNextTurnAndNeverOnADestroyedWidget)
{
    UIWidgetPtr widget = make();
    style(widget, "  icon: near.png\n  icon-clip: 0 0 4 4\n");
    EXPECT_EQ(widget->getIconTexture(), nullptr);
    poll();
    ASSERT_NE(widget->getIconTexture(), nullptr);
    EXPECT_EQ(widget->getIconClip(), Rect(0, 0, 4, 4)) << "a clip of its own is kept";

    widget->setIcon("");
    poll();
    EXPECT_EQ(widget->getIconTexture(), nullptr);

    UIWidgetPtr doomed = make();
    doomed->setIcon("/img/icon16.png");
    doomed->destroy();
    poll();
    EXPECT_EQ(doomed->getIconTexture(), nullptr);
}

TEST_F(UIImageTest, ImageAndIconKeepTheirDrawOrders)
{
    UIWidgetPtr widget = imageWidget(Rect(0, 0, 40, 40), "  image-source: /img/tex30.png\n  image-draw-order: 3\n  icon: /img/icon16.png\n");
    poll();
    const std::vector<Quad> quads = drawn(widget);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].dest.size(), Size(16, 16)) << "the icon at order 0 lies below the image";
    EXPECT_EQ(quads[1].dest.size(), Size(40, 40));
}
