#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "atlasplacement.h"
#include "drawobject.h"
#include "drawpooltype.h"
#include "drawstate.h"
#include "matrix3.h"

class DrawPool;

// What one stretch of a pool's recording added (the interface keeps one for
// each widget), so that a later frame in which that stretch would come out
// the same copies it in instead of recording it again. Only the pool fills
// and reads it: it holds the stretch's draw objects as recorded in lists of
// their own, the pool's state on the way in and out, and each texture with
// what the recording took from it.
class DrawSegment
{
public:
    static constexpr size_t Orders = 5;

    bool isValid() const { return m_valid; }
    void clear();
    // The draw objects kept, in every draw order.
    size_t getObjectCount() const;

private:
    friend class DrawPool;

    // The pool's settings that a recording reads or leaves behind: of the
    // current draw state only its settings, which a replay compares.
    struct PoolState
    {
        // The frame hash of the draw before: an exact repeat of it is dropped.
        uint64_t lastObject{ 0 };
        Matrix3 transformMatrix;
        float opacity{ 1.0f };
        uint32_t compositionMode{ 0 };
        uint32_t blendEquation{ DrawState::BlendFuncAdd };
        Rect clipRect;
        PainterShaderProgram* shaderProgram{ nullptr };
        float scale{ 1.0f };
        DrawOrder order{ DrawOrder::FIRST };
        uint8_t stateIndex{ 0 };
        bool batching{ true };
        size_t transforms{ 0 };
        const void* atlas{ nullptr };

        // Whether the state has these settings.
        bool holdsIn(const DrawState& state) const
        {
            return state.opacity == opacity && state.clipRect == clipRect && state.compositionMode == compositionMode &&
                   state.blendEquation == blendEquation && state.shaderProgram == shaderProgram && state.transformMatrix == transformMatrix;
        }
        // Gives the state these settings.
        void setIn(DrawState& state) const
        {
            state.opacity = opacity;
            state.clipRect = clipRect;
            state.compositionMode = compositionMode;
            state.blendEquation = blendEquation;
            state.shaderProgram = shaderProgram;
            state.transformMatrix = transformMatrix;
        }
    };
    // Where the stretch drew, for a pool that composites around a hole left
    // for the map: draws of the first order and of later ones apart, as
    // before the hole only the later ones land over it.
    struct DrawnBounds
    {
        Rect first;
        Rect later;
        // A moved, turned or scaled draw: anywhere.
        bool anywhere{ false };

        void note(const Rect& bounds, bool transformed, bool laterOrder)
        {
            if (transformed)
                anywhere = true;
            else if (laterOrder)
                later = later.united(bounds);
            else
                first = first.united(bounds);
        }
        void add(const DrawnBounds& other)
        {
            first = first.united(other.first);
            later = later.united(other.later);
            anywhere = anywhere || other.anywhere;
        }
    };
    struct TextureStamp
    {
        TexturePtr texture;
        uint64_t hash{ 0 };
        uint32_t id{ 0 };
        uint32_t placement{ 0 };
    };

    // Keeps the buffers of the objects it drops for the next store.
    void recycle();
    CoordsBufferPtr takeBuffer();

    // In the order a replay reads them.
    bool m_valid{ false };
    // The recording left the pool's settings, scale and draw order as it found them.
    bool m_exitAsEntry{ false };
    // A bit for each draw order whose list holds objects.
    uint8_t m_filledOrders{ 0 };
    const DrawPool* m_pool{ nullptr };
    uint64_t m_frameHash{ 0 };
    PoolState m_entry;
    std::vector<TextureStamp> m_textures;
    std::array<std::vector<DrawObject>, Orders> m_objects;
    PoolState m_exit;
    DrawnBounds m_drawn;
    std::vector<CoordsBufferPtr> m_spareBuffers;
};
