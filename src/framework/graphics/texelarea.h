#pragma once

#include <framework/core/rect.h>

#include "coordsbuffer.h"

// A part of a texture in texels, by its edges: the right and bottom edges lie
// past the last texel it covers, and none of the edges need fall between two
// texels (a picture's source placed a few pixels into a tile maps to a part
// of the light that starts inside a texel).
struct TexelArea
{
    float left{ 0 };
    float top{ 0 };
    float right{ 0 };
    float bottom{ 0 };

    // The whole texels of `texels`.
    static TexelArea of(const Rect& texels)
    {
        return { static_cast<float>(texels.left()), static_cast<float>(texels.top()), static_cast<float>(texels.right() + 1),
                 static_cast<float>(texels.bottom() + 1) };
    }
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool isValid() const { return right > left && bottom > top; }
    // As `CoordsBuffer::addRect` takes a rectangle of edges.
    RectF edges() const { return RectF::fromEdges(left, top, right, bottom); }
    bool operator==(const TexelArea&) const = default;
};
