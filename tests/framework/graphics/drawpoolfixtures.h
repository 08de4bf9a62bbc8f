#pragma once

#include <cstdint>
#include <memory>

#include <framework/core/dispatcherhooks.h>
#include <framework/graphics/texture.h>

namespace drawpooltest
{
    // A texture with a size and a GL name but no GL object behind it.
    class FakeTexture : public Texture
    {
    public:
        FakeTexture(const Size& size, uint32_t id, bool smooth = false, bool atlas = true)
        {
            setupSize(size);
            // The flags first: with a name they would reach for GL.
            if (smooth)
                setSmooth(true);
            if (atlas)
                allowAtlas();
            adoptId(id);
        }
    };

    inline std::shared_ptr<FakeTexture> texture(int width, int height, uint32_t id, bool smooth = false, bool atlas = true)
    {
        return std::make_shared<FakeTexture>(Size(width, height), id, smooth, atlas);
    }

    // The dispatchers' clock, moved by the tests.
    inline int64_t& clockMillis()
    {
        static int64_t millis = 5000000;
        return millis;
    }

    struct ClockScope
    {
        ClockScope() { dispatcherhooks::setMillisSource([] { return clockMillis(); }); }
        ~ClockScope() { dispatcherhooks::setMillisSource(nullptr); }
        ClockScope(const ClockScope&) = delete;
        ClockScope& operator=(const ClockScope&) = delete;
        static void advance(int64_t millis) { clockMillis() += millis; }
    };
}
