#pragma once

#include <cstdint>

#include <client/game/declarations.h>
#include <framework/core/rect.h>

class UIWidget;

// Draws one thing the way the game widgets show it: into a temporary frame
// buffer at least a sprite wide, released into the destination rectangle, so
// the picture is scaled to the widget.
namespace thingframe
{
    struct Look
    {
        int xPattern{ 0 };
        int yPattern{ 0 };
        int zPattern{ 0 };
        int animationPhase{ 0 };
    };

    void draw(Thing& thing, const Look& look, const Rect& dest, uint8_t flipDirection = 0);

    // What a game widget draws under its thing (background, image) and over it (border, icon, text).
    void drawUnder(UIWidget& widget);
    void drawOver(UIWidget& widget);
}
