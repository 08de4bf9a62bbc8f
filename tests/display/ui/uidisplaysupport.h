#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../graphics/graphicsfixture.h"

#include <framework/core/resourcefilesystem.h>
#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/image.h>
#include <framework/graphics/painter.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/ui/uimanager.h>

// What the widget display tests share: the toolkit over the scratch
// directory, a frame buffer the pools draw into, and pixel probes.
namespace uidisplay
{
    constexpr int ScreenWidth = 160;
    constexpr int ScreenHeight = 120;

    using Rgb = std::array<int, 3>;
    constexpr Rgb black{ 0, 0, 0 };
    constexpr Rgb white{ 255, 255, 255 };
    constexpr Rgb red{ 255, 0, 0 };
    constexpr Rgb green{ 0, 255, 0 };
    constexpr Rgb blue{ 0, 0, 255 };
    constexpr Rgb yellow{ 255, 255, 0 };

    // The widget toolkit over the scratch directory, with the Lua state it makes widgets through.
    class ToolkitScope
    {
    public:
        ToolkitScope()
        {
            g_lua.init();
            g_lua.setFileSystem(&m_files);
            QVMLDocument::setFileSystem(&m_files);
            luafunctions::registerUi();
            luafunctions::registerUiQrCode();
            g_dispatcher.init();
            g_ui.init();
            g_ui.resize(Size(ScreenWidth, ScreenHeight));
        }
        ~ToolkitScope()
        {
            g_ui.terminate();
            g_dispatcher.poll();
            QVMLDocument::setFileSystem(nullptr);
            g_lua.terminate();
            g_lua.setFileSystem(nullptr);
        }
        ToolkitScope(const ToolkitScope&) = delete;
        ToolkitScope& operator=(const ToolkitScope&) = delete;

    private:
        ResourceFileSystem m_files;
    };

    // The pools draw into this frame buffer, which is read back afterwards.
    class Screen
    {
    public:
        Screen()
        {
            g_graphics.setViewportSize(Size(ScreenWidth, ScreenHeight));
            g_atlas.init(0);
            g_atlas.resizeForeground(Size(ScreenWidth, ScreenHeight), 1.0f);
            m_target->resize(Size(ScreenWidth, ScreenHeight));
            m_target->bind();
            g_painter->clear(Color::black);
        }
        ~Screen()
        {
            m_target->release();
            g_atlas.terminate();
        }
        Screen(const Screen&) = delete;
        Screen& operator=(const Screen&) = delete;

        static void draw()
        {
            const gfxtest::DriverAllocations driver;
            g_atlas.draw();
        }

        // The frame upright: row 0 is the top of the screen.
        static Image read()
        {
            Image image(Size(ScreenWidth, ScreenHeight), 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.getPixels().data());
            image.flipVertically();
            return image;
        }

    private:
        std::shared_ptr<FrameBuffer> m_target = std::make_shared<FrameBuffer>();
    };

    inline Rgb at(const Image& image, int x, int y)
    {
        const uint8_t* p = &image.getPixels()[static_cast<size_t>((y * image.getWidth() + x) * 4)];
        return { p[0], p[1], p[2] };
    }

    inline bool near(const Rgb& a, const Rgb& b)
    {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 8)
                return false;
        return true;
    }

    // Every glyph from 32 on a solid white 6 × 8 block.
    inline BitmapFontPtr blockFont()
    {
        constexpr int Width = 6;
        constexpr int Height = 8;
        auto font = std::make_shared<BitmapFont>("blocks");
        font->setGlyphHeight(Height);
        font->setFirstGlyph(32);
        std::vector<uint8_t> pixels(static_cast<size_t>(16 * Width * 16 * Height * 4), 255);
        font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(16 * Width, 16 * Height), 4, pixels.data())));
        for (int c = 32; c < BitmapFont::GlyphCount; ++c)
            font->setGlyph(c, Rect((c % 16) * Width, (c / 16) * Height, Width, Height), Size(Width, Height), Point(0, 0), Width);
        return font;
    }

    // The smallest rectangle holding every pixel of the colour.
    inline Rect extentOf(const Image& image, const Rgb& color)
    {
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (near(at(image, x, y), color)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        return Rect::fromEdges(left, top, right, bottom);
    }
}
