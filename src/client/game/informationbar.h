#pragma once

#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/graphics/image.h>
#include <framework/graphics/texture.h>

// A creature's bar beside its name: a black rectangle with a fill of one
// colour one pixel in from its edges. Drawn as one quad of a picture that
// holds every fill length, black where the bar is and white where the fill
// is, tinted by the fill colour: one draw in place of two, and from the atlas
// the bars join the names' buffer. The bars drawn on one thread share the
// picture while any of them holds it.
class InformationBar
{
public:
    static constexpr int Width = 31;
    static constexpr int Height = 4;
    static constexpr int MaxFill = Width - 2;

    // `bar` is the black rectangle; the fill covers the first `fill` pixels
    // of its inner rows. The picture gives the pixels of the two rectangles
    // only for a bar of its size in an opaque colour drawn 1:1: `asPicture`
    // false (a scaled pool), or another bar, draws the two rectangles.
    // `smooth` filters the picture as the names beside it are, so that both
    // come from one atlas layer and stay in one buffer in their order.
    void draw(const Rect& bar, int fill, const Color& color, bool asPicture, bool smooth = false);
    // The picture once the bar drew with it.
    const TexturePtr& getPicture() const { return m_picture; }
    // Fill f in rows 4f to 4f + 3.
    static ImagePtr paint();

private:
    TexturePtr m_picture;
};
