#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <framework/graphics/texture.h>

// Where one frame lies in the texture of a phase, in pixels of that texture.
struct FrameRect
{
    int32_t opaqueLeft{ 0 }, opaqueTop{ 0 }, opaqueRight{ 0 }, opaqueBottom{ 0 };
    int32_t frameLeft{ 0 }, frameTop{ 0 }, frameRight{ 0 }, frameBottom{ 0 };
    int32_t offsetX{ 0 }, offsetY{ 0 };

    bool operator==(const FrameRect&) const = default;
};

// The texture that holds every frame of one animation phase of a thing type,
// built on first use. Published whole and never changed afterwards, so a
// reader on any thread sees the texture and its frames together.
struct PhaseTexture
{
    TexturePtr texture;
    std::vector<FrameRect> frames;
    // Some pixel is neither opaque nor clear: drawn over others, it blends.
    bool translucentPixels{ false };
};
using PhaseTexturePtr = std::shared_ptr<const PhaseTexture>;
