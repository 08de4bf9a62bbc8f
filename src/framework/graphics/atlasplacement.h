#pragma once

#include <cstdint>

#include <framework/core/point.h>
#include <framework/core/size.h>

class Texture;

// Where a texture's pixels were in one atlas at one instant. A serial names
// one placement and is never given twice, so two views compare equal only
// when they see the same placement; a view is a copy and never points into
// a region that may since have been reused.
struct AtlasPlacement
{
    // 0: not in the atlas (or not copied yet): drawn from its own texture.
    uint32_t serial{ 0 };
    Texture* layerTexture{ nullptr };
    // Added to the texture's own texel coordinates to address the layer.
    Point offset;
    Size size;

    bool inAtlas() const { return serial != 0; }
    bool operator==(const AtlasPlacement& other) const { return serial == other.serial; }
};
