#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "drawobject.h"

// Works out which part of a pool's frame buffer a new list of draws changes
// against the list drawn into it last: the entries of the two lists that
// differ, by the pixels they reach. Drawing every entry again cut to that
// part, after clearing it, gives the pixels a whole redraw gives. Main thread.
class RedrawArea
{
public:
    // A part larger than this share of a frame buffer is drawn whole: cut to
    // it, the draws cost about as much, and the clear more.
    static constexpr double MaxShare = 0.5;

    // The part of a buffer of `size` to draw again for `list`, empty when
    // nothing changed; none when the buffer is to be drawn whole: the first
    // frame, another size or `context` (whatever else the pixels depend
    // on), a change that cannot be bounded or a large one. `nestedDrawnAhead`:
    // the pictures of frame buffers bound in the list are drawn before it,
    // so its own draws stay in the buffer's space. `maxShare`: the largest
    // part answered. Remembers the list.
    std::optional<Rect> update(const std::vector<DrawObject>& list, const Size& size, uint64_t context, bool nestedDrawnAhead,
                               double maxShare = MaxShare);
    // Whether the object's draw, or the picture its release places, may change a pixel of `area`.
    static bool mayReach(const DrawObject& object, const Rect& area);
    // The next update draws whole.
    void forget()
    {
        m_valid = false;
        m_last.clear();
    }

private:
    // One draw, action or picture of a frame buffer bound in the list, at the list's top.
    struct Entry
    {
        uint64_t key{ 0 };
        // The key without the geometry, and the geometry of a plain draw:
        // two draws of one state are compared triangle by triangle.
        uint64_t stateKey{ 0 };
        CoordsBufferPtr coords;
        Rect clip;
        // The pixels it may change; empty for none.
        Rect bounds;
        bool action{ false };
        bool unbounded{ false };
    };

    // The list's entries into `out`; false when some draw cannot be compared.
    static bool describe(const std::vector<DrawObject>& list, bool nestedDrawnAhead, std::vector<Entry>& out);
    static uint64_t stateKeyOf(const DrawObject& object);
    static uint64_t keyOf(const DrawObject& object, uint64_t stateKey);
    static Entry drawEntry(const DrawObject& object, uint64_t key);
    // Adds a changed entry's pixels to `area`; false when they are not known.
    static bool addChanged(const Entry& entry, Rect& area);
    // Adds the pixels where two entries differ, triangle by triangle when
    // both draw with one state; false when they are not known.
    static bool addDifference(const Entry& before, const Entry& now, Rect& area);
    // The pixels of the triangles that differ between two buffers of one
    // layout into `area`; false when the layouts differ.
    static bool addDifferingTriangles(const CoordsBuffer& before, const CoordsBuffer& now, Rect& area);

    std::vector<Entry> m_last;
    std::vector<Entry> m_next;
    Size m_size{ -1, -1 };
    uint64_t m_context{ 0 };
    bool m_valid{ false };
};
