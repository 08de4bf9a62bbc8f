#include "keptattachedeffect.h"

#include <framework/core/color.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/graphics/drawpool.h>

Point KeptAttachedEffect::drawnAt(const DrawPool& pool, const Point& dest) const
{
    Point point = dest;
    // Most effects lie where their owner does: that needs no scaling.
    if (offsetX != 0 || offsetY != 0) [[unlikely]] {
        const float scale = pool.getScaleFactor();
        point -= Point(static_cast<int>(offsetX * scale), static_cast<int>(offsetY * scale));
    }
    return point;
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
