#pragma once

#include <cstdint>

#include <framework/core/point.h>

class Texture;
class TextureAtlas;

// Where a pool's atlas had a texture that is drawn again and again, kept by
// its drawer beside the texture so that later adds skip the look-up. It
// holds while the atlas is the same one and no texture of any atlas left its
// place since it was seen (TextureAtlas::getRemovalRevision()); a drawer that
// changes the texture clears it.
struct KeptAtlasPlace
{
    // None: nothing seen.
    const TextureAtlas* atlas{ nullptr };
    // The removal revision read before the place was looked up.
    uint64_t removals{ 0 };
    Texture* layer{ nullptr };
    // Added to the texture's own texel coordinates to address the layer.
    Point offset;
};
