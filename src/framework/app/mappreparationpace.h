#pragma once

#include <cstdint>

// How often the logic loop prepares the map's pools (the map, its light and
// the texts over it). Each preparation walks every tile in view to find out
// whether the picture changed, which standing still it does not: after
// `QuietTurns` preparations in a row that changed none of them, they are
// prepared every other turn, until a preparation changes one again. Input,
// a resize or the network (what moves the map at once) make the next turn
// prepare them, so only a change that comes with time alone (an
// animation's next phase) waits, a turn at most. Logic thread.
class MapPreparationPace
{
public:
    static constexpr uint32_t QuietTurns = 30;

    // Whether this turn prepares them.
    bool due() const { return m_woken || !isQuiet() || m_skippedLast; }
    // This turn did not.
    void skipped() { m_skippedLast = true; }
    // This turn did: whether any of them changed.
    void prepared(bool changed);
    void wake() { m_woken = true; }
    bool isQuiet() const { return m_quietTurns >= QuietTurns; }

private:
    uint32_t m_quietTurns{ 0 };
    bool m_skippedLast{ false };
    bool m_woken{ false };
};
