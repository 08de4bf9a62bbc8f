#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "framebuffer.h"
#include "texelarea.h"
#include "texture.h"

// A picture with the light multiplied in, made at the picture's own size and
// then drawn as an unlit picture is. Lighting each target pixel while the
// picture is stretched reads two filtered textures a pixel, which a software
// rasteriser does only on its general path; made here, the lit copy is a
// texel-for-texel copy and one multiplying draw of the light, over the
// picture's texels (under half the pixels of the game map's stretch at
// 1280 x 800), each of which that rasteriser draws on its fast path, and
// the stretch is the plain copy a picture in daylight is. The light at a
// texel's centre instead of at each pixel's: the same light, filtered a
// texel earlier.
//
// The whole picture is lit, the light going on beyond the part placed under
// it as far as the picture reaches, so a walk, which moves the placed part a
// pixel a frame over a picture and a light that stay where they are, lights
// again only the parts of the picture drawn again and those under the
// light's changed texels. Main thread.
class LitPicture
{
public:
    // Lights `picture` by `texels` of `light` stretched over its placed part,
    // unless none of them nor where the light lies over the picture changed
    // since the last time, and places the lit copy where `picture` is placed.
    // False, with nothing drawn, where the copy could not stand for the
    // picture: a light placed elsewhere than the whole picture, a mirrored
    // placement, or a picture that is not drawn as a plain copy.
    // `changed`: the part of the picture its pool drew again in this frame
    // (none: all of it); `lightChanged`: the light's texels that differ from
    // its content version before (none: not known). Where the picture and
    // the light each changed at most by that one step, only those parts are
    // lit again.
    bool prepare(const FrameBuffer& picture, const std::optional<Rect>& changed, const TexturePtr& light, const Rect& area, const TexelArea& texels,
                 const std::optional<Rect>& lightChanged = std::nullopt);
    // Drawn as the picture would be (`FrameBuffer::draw` or `drawAround`).
    FrameBuffer& frameBuffer() { return *m_frameBuffer; }
    // The copy and its texture go; the next `prepare` makes them again.
    void reset();

private:
    // Where the light lies over the picture: the texel coordinates of the
    // picture's origin and the texels a picture pixel spans.
    struct Placement
    {
        double originX{ 0 };
        double originY{ 0 };
        double perPixelX{ 0 };
        double perPixelY{ 0 };
        static Placement of(const Rect& source, const TexelArea& texels);
        // Within rounding over the whole picture: the source moved a pixel
        // along with the light's texels (as a walk moves both) leaves the
        // light where it was over the picture.
        bool near(const Placement& other, const Size& picture) const;
    };
    // What the lit copy was made from: the textures (by their unique ids,
    // which a texture made again does not share) at their content versions.
    struct Made
    {
        bool valid{ false };
        uint32_t picture{ 0 };
        uint32_t pictureVersion{ 0 };
        uint32_t light{ 0 };
        uint32_t lightVersion{ 0 };
        Placement placement;
    };

    // The part of the picture whose lit pixels `texels` of the light reach,
    // filtered (an edge texel reaches on to the picture's edge).
    Rect pictureAreaOf(const Rect& texels, const Size& picture, const Size& light) const;
    // Within `part` of the picture alone, unless it is empty.
    void light(const FrameBuffer& picture, const TexturePtr& light, const Rect& part);

    FrameBufferPtr m_frameBuffer;
    Made m_made;
};
