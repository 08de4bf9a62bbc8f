#include "thingframe.h"

#include <algorithm>

#include <client/base/gameconfig.h>
#include <client/game/thing.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/ui/uiwidget.h>

namespace thingframe
{
    void draw(Thing& thing, const Look& look, const Rect& dest, uint8_t flipDirection)
    {
        const int spriteSize = g_gameConfig.getSpriteSize();
        // A frame released 1:1, holding one picture of opaque and clear
        // pixels, shows that picture as it is: it is drawn straight, and the
        // pictures of widgets alike join one draw.
        const DrawPool* pool = g_atlas.getCurrentPool();
        const bool straight = flipDirection == 0 && dest.width() == dest.height() && dest.width() >= spriteSize && pool &&
                              pool->getScaleFactor() == 1.0f && pool->drawsAsFrameBufferRelease();
        // A sprite-sized frame has no margin, and a picture inside it at the
        // thing's displacement is one whose exact size is at most a sprite:
        // the frame is then sprite-sized, so its size need not be asked.
        if (straight && dest.width() == spriteSize && thing.drawSolidWithin(dest, dest.topLeft()))
            return;

        const int frameSize = std::max(spriteSize, thing.getExactSize(0, look.xPattern, look.yPattern, look.zPattern, look.animationPhase));
        const int margin = frameSize - spriteSize;
        if (straight && margin > 0 && dest.width() == frameSize && thing.drawSolidWithin(dest, dest.topLeft() + Point(margin, margin)))
            return;
        const Point origin = thing.getDisplacement() + Point(margin, margin);
        g_atlas.bindFrameBuffer(Size(frameSize, frameSize));
        thing.draw(origin, true, nullptr);
        g_atlas.releaseFrameBuffer(dest, flipDirection);
    }

    void drawUnder(UIWidget& widget)
    {
        if (widget.getBackgroundColor().a() > 0.003f)
            widget.drawBackground(widget.getRect());
        widget.drawImage(widget.getRect());
    }

    void drawOver(UIWidget& widget)
    {
        widget.drawBorder(widget.getRect());
        widget.drawIcon(widget.getRect());
        widget.drawText(widget.getRect());
    }
}
