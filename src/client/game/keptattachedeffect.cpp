#include "keptattachedeffect.h"

#include <client/things/thingtypemanager.h>
#include <framework/core/color.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/graphics/drawpool.h>

bool KeptAttachedEffect::draw(DrawPool& pool, const Point& dest, LightView* lightView)
{
    ThingType* type = g_things.rawGetThingType(thingId, category);
    if (!type)
        return false;
    Point point = dest;
    // Most effects lie where their owner does: that needs no scaling.
    if (offsetX != 0 || offsetY != 0) {
        const float scale = pool.getScaleFactor();
        point -= Point(static_cast<int>(offsetX * scale), static_cast<int>(offsetY * scale));
    }
    const DrawOrder before = pool.getDrawOrder();
    pool.setDrawOrder(order);
    const bool drawn = type->drawResolved(frame, pool, point, 0, direction, 0, 0, 0, Color::white, lightView);
    pool.setDrawOrder(before);
    if (drawn && restartsClock)
        clockStart = dispatcherhooks::millis();
    return drawn;
}
