#pragma once

#include <optional>
#include <vector>

#include <framework/graphics/image.h>

#include "phasetexture.h"

class ThingType;

// Paints the texture of one animation phase of a thing type: every frame (a
// texture layer with one pattern combination) in its own cell area of a
// power-of-two canvas, with the box of its visible pixels.
class ThingTextureBuilder
{
public:
    struct Canvas
    {
        ImagePtr image;
        std::vector<FrameRect> frames;
        bool transparent{ false };
        // Some pixel is neither opaque nor clear.
        bool translucent{ false };
    };

    // A creature of 2 or more layers has the outfit and four colour masks;
    // every other type draws all its layers into one.
    static int textureLayers(const ThingType& type);
    // None when the build is given up: a sprite is busy (tried again on the
    // next request), missing from the sheets, or the frames do not fit.
    static std::optional<Canvas> build(const ThingType& type, int phase);
};
