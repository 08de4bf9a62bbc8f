#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <framework/core/rect.h>

#include "framebuffer.h"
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
// texel earlier. Main thread.
class LitPicture
{
public:
    // Lights the placed part of `picture` by `texels` of `light` stretched
    // over it, unless neither nor their placement changed since the last
    // time, and places the lit copy where `picture` is placed. False, with
    // nothing drawn, where the copy could not stand for the picture: a light
    // placed elsewhere than the whole picture, a mirrored placement, or a
    // picture that is not drawn as a plain copy.
    // `changed`: the part of the picture its pool drew again in this frame
    // (none: all of it), lit again alone where nothing else changed.
    bool prepare(const FrameBuffer& picture, const std::optional<Rect>& changed, const TexturePtr& light, const Rect& area, const Rect& texels);
    // Drawn as the picture would be (`FrameBuffer::draw` or `drawAround`).
    FrameBuffer& frameBuffer() { return *m_frameBuffer; }
    // The copy and its texture go; the next `prepare` makes them again.
    void reset();

private:
    // What the lit copy was made from: the textures (by their unique ids,
    // which a texture made again does not share) at their content versions.
    struct Made
    {
        uint32_t picture{ 0 };
        uint32_t pictureVersion{ 0 };
        uint32_t light{ 0 };
        uint32_t lightVersion{ 0 };
        Rect source;
        Rect texels;
        bool operator==(const Made&) const = default;
    };

    // Within `part` of the picture alone, unless it is empty.
    void light(const FrameBuffer& picture, const TexturePtr& light, const Rect& texels, const Rect& part);

    FrameBufferPtr m_frameBuffer;
    Made m_made;
};
