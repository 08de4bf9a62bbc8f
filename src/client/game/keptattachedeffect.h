#pragma once

#include <atomic>
#include <cstdint>

#include <client/things/resolvedframe.h>
#include <client/things/thingtype.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/core/point.h>
#include <framework/graphics/drawpooltype.h>

#include "declarations.h"

class AttachedEffect;
class DrawPool;

// What drawing an owner's one attached effect on the map needs, kept by the
// owner while the effect draws the same frame every time (see
// AttachedEffect::keepDraw). Drawn from here, the effect itself is not read:
// with many owners, that saves each draw a memory access which has to wait
// for the owner's own, since the effect is found through it.
struct KeptAttachedEffect
{
    // Whether it still stands for the owner's effects: the one effect it was
    // kept from, nothing changed in any effect since and the thing types'
    // data as it was (the phases and animators the frame was chosen without).
    // Inline, with the draw revision in this header: every item on the map asks.
    bool holds(const AttachedEffect* first, size_t count) const
    {
        return first == effect && count == 1 && revision == getEffectRevision() && frame.revision == ThingType::getRevision();
    }
    // Moves on every change of any effect that its draw depends on, and when
    // an effect goes away (its address may be taken by a new one): a kept
    // draw holds only while it stays.
    static uint32_t getEffectRevision() { return s_effectRevision.load(std::memory_order_relaxed); }
    static void noteEffectChanged() { s_effectRevision.fetch_add(1, std::memory_order_relaxed); }
    // Draws the frame as the effect's own draw would, in its draw order;
    // false, having drawn nothing, when the pool or the frame asks for the
    // full draw.
    bool draw(DrawPool& pool, const Point& dest, LightView* lightView);
    // For an effect under its owner: draws it as `draw` does, then the
    // owner's frame as ThingType::drawResolved draws it from `ownerFrame`.
    // False, having drawn nothing, unless both hold as they are. Inline:
    // every item on the map with its one effect under it draws through here.
    bool drawUnder(const ThingType& ownerType, const ResolvedFrame& ownerFrame, DrawPool& pool, const Point& dest, int xPattern, int yPattern,
                   int zPattern, int animationPhase, const Color& color, LightView* lightView)
    {
        if (onTop)
            return false;
        if (!ownerType.drawUnderKeptFrame(frame, order, drawnAt(pool, dest), ownerFrame, pool, dest, xPattern, yPattern, zPattern, animationPhase, color,
                                          lightView))
            return false;
        if (restartsClock)
            clockStart = dispatcherhooks::millis();
        return true;
    }

    // Compared, never read through. Without an effect nothing else is
    // read: all zero, it costs a made item no more than clearing its bytes.
    const AttachedEffect* effect{ nullptr };
    uint32_t revision{ 0 };
    DrawOrder order{};
    bool onTop{ false };
    // An effect of one phase restarts its clock at every draw: the kept draws
    // do it here, and the effect takes the time back when it is let go.
    bool restartsClock{ false };
    int16_t offsetX{ 0 };
    int16_t offsetY{ 0 };
    int64_t clockStart{ 0 };
    ResolvedFrame frame;

private:
    // Most effects lie where their owner does: that needs no call.
    Point drawnAt(const DrawPool& pool, const Point& dest) const { return offsetX == 0 && offsetY == 0 ? dest : movedByOffset(pool, dest); }
    Point movedByOffset(const DrawPool& pool, const Point& dest) const;

    inline static std::atomic<uint32_t> s_effectRevision{ 0 };
};
