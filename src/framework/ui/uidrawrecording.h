#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <framework/core/rect.h>
#include <framework/graphics/drawsegment.h>

#include "uidrawlook.h"

class UIWidget;

// What a widget and its subtree last recorded into the interface's pool,
// with the looks it was recorded from. A frame in which the widget, each
// child's place and visibility and every drawn descendant look the same
// copies the recording in; any change records the widget again (its
// unchanged children still copy theirs). Every change of what a widget
// draws calls UIWidget::lookChanged, which marks it and its ancestors. Widgets that draw on their own
// (text edits, map and game widgets, particles) and anything animated are
// recorded every frame, and so are the widgets around them.
class UIDrawRecording
{
public:
    // Off, widgets record every frame as they did before recordings were kept.
    static void setEnabled(bool enabled) { s_enabled.store(enabled, std::memory_order_relaxed); }
    static bool isEnabled() { return s_enabled.load(std::memory_order_relaxed); }
    // Every recording kept so far is recorded again at its next frame.
    static void dropAll() { s_generation.fetch_add(1, std::memory_order_relaxed); }
    // Verifying (the default in debug builds), a recording about to be copied
    // in is first compared with the widget's look, and a difference that no
    // lookChanged announced is counted, logged and recorded anew.
    static void setVerifying(bool verifying) { s_verifying.store(verifying, std::memory_order_relaxed); }
    static bool isVerifying() { return s_verifying.load(std::memory_order_relaxed); }
    static uint64_t getMissedChanges() { return s_missed.load(std::memory_order_relaxed); }

    // Whether the kept recording may stand for the widget drawn inside
    // `visibleRect` in the frame numbered `frame`.
    bool canReplay(const UIWidget& widget, const Rect& visibleRect, uint64_t frame);
    // After the widget was recorded inside `visibleRect`. `looked`: it drew
    // only what its look holds, which is taken for a later comparison
    // (without it the recording never compares as unchanged); `kept`: the
    // segment holds the recording.
    void remember(const UIWidget& widget, const Rect& visibleRect, bool looked, bool kept, uint64_t frame);
    // Whether the frame numbered `frame` recorded the widget.
    bool recordedIn(uint64_t frame) const { return frame != 0 && m_recordedFrame == frame; }
    DrawSegment& segment() { return m_segment; }
    // How many times the widget was recorded rather than copied in.
    uint32_t getRecordCount() const { return m_records; }

private:
    struct Child
    {
        const UIWidget* widget{ nullptr };
        Rect rect;
        float opacity{ 1.0f };
        uint8_t display{ 0 };
        bool visible{ false };
        bool onHtml{ false };
        bool operator==(const Child& other) const = default;
    };
    static Child childOf(const UIWidget& widget);
    // The subtree looks as recorded (compared field by field); asked once a
    // frame whichever ancestor asks first.
    bool unchanged(const UIWidget& widget, uint64_t frame);

    static inline std::atomic<bool> s_enabled{ true };
    static inline std::atomic<uint64_t> s_generation{ 0 };
#ifdef NDEBUG
    static inline std::atomic<bool> s_verifying{ false };
#else
    static inline std::atomic<bool> s_verifying{ true };
#endif
    static inline std::atomic<uint64_t> s_missed{ 0 };

    // What a replay reads first, then the segment; the look, compared only
    // when verifying, last.
    bool m_kept{ false };
    bool m_looked{ false };
    bool m_checkedResult{ false };
    uint32_t m_records{ 0 };
    Rect m_visibleRect;
    uint64_t m_generation{ 0 };
    uint64_t m_recordedFrame{ 0 };
    uint64_t m_checkedFrame{ 0 };
    DrawSegment m_segment;
    std::vector<Child> m_children;
    UIDrawLook m_look;
};
