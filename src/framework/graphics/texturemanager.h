#pragma once

#include <cstdint>

// The texture caches; the main loop polls it for the animated textures.
class TextureManager
{
public:
    static constexpr int64_t AnimationStepMillis = 16;

    void poll();

private:
    int64_t m_lastAnimationUpdate{ 0 };
};

extern TextureManager g_textures;
