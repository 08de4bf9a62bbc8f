#include "keptattachedeffect.h"

#include <framework/core/color.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/graphics/drawpool.h>

Point KeptAttachedEffect::movedByOffset(const DrawPool& pool, const Point& dest) const
{
    const float scale = pool.getScaleFactor();
    return dest - Point(static_cast<int>(offsetX * scale), static_cast<int>(offsetY * scale));
}

bool KeptAttachedEffect::draw(DrawPool& pool, const Point& dest, LightView* lightView)
{
    const Point point = drawnAt(pool, dest);
    const DrawOrder before = pool.getDrawOrder();
    pool.setDrawOrder(order);
    // The type the frame was worked out for is the effect's own while the
    // record holds: a type made or destroyed moves the types' revision.
    const bool drawn = frame.type->drawKeptFrame(frame, pool, point, Color::white, lightView);
    pool.setDrawOrder(before);
    if (drawn && restartsClock)
        clockStart = dispatcherhooks::millis();
    return drawn;
}
