#include "keptattachedeffect.h"

#include <client/things/thingtype.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/core/color.h>
#include <framework/graphics/drawpool.h>

#include "attachedeffect.h"

bool KeptAttachedEffect::holds(const AttachedEffect* first, size_t count) const
{
    // The type's data decides the phases and animators the effect's frame
    // was chosen without: any change of it takes the full draw again.
    return first == effect && count == 1 && revision == AttachedEffect::getDrawRevision() && frame.revision == ThingType::getRevision();
}

bool KeptAttachedEffect::draw(DrawPool& pool, const Point& dest, LightView* lightView)
{
    ThingType* type = g_things.rawGetThingType(thingId, category);
    if (!type)
        return false;
    const float scale = pool.getScaleFactor();
    const Point point = dest - Point(static_cast<int>(offsetX * scale), static_cast<int>(offsetY * scale));
    const DrawOrder before = pool.getDrawOrder();
    pool.setDrawOrder(order);
    const bool drawn = type->drawResolved(frame, pool, point, 0, direction, 0, 0, 0, Color::white, lightView);
    pool.setDrawOrder(before);
    if (drawn && restartsClock)
        clockStart = dispatcherhooks::millis();
    return drawn;
}
