#include "thingframe.h"

#include <algorithm>

#include <client/base/gameconfig.h>
#include <client/game/thing.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/ui/uiwidget.h>

namespace thingframe
{
    void draw(const ThingPtr& thing, const Look& look, const Rect& dest, uint8_t flipDirection)
    {
        const int spriteSize = g_gameConfig.getSpriteSize();
        const int frameSize = std::max(spriteSize, thing->getExactSize(0, look.xPattern, look.yPattern, look.zPattern, look.animationPhase));
        g_atlas.bindFrameBuffer(Size(frameSize, frameSize));
        const int margin = frameSize - spriteSize;
        thing->draw(thing->getDisplacement() + Point(margin, margin), true, nullptr);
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
