#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uideclarations.h"
#include "uifloatcontext.h"
#include "uilinesummary.h"

class UIWidget;

// The walks over a parent's children that the normal flow repeats box after
// box (the float context, the line-wrap test, the inline siblings), kept as
// prefix summaries: entry i is the state of the walk after child i. A change
// of child i drops the entries from i on and the next question resumes from
// the last entry kept, so placing n children in order costs n steps, not n².
// Owned by the parent widget, on the logic thread like the rest of the tree.
class UIFlowCache
{
public:
    // The context of the children before `widget`, a child of `parent`.
    FloatContext floatContext(const UIWidget& parent, const UIWidget& widget, uint8_t side);
    // The line-wrap test of `widget` against the parent's content width.
    bool startsNewLine(const UIWidget& parent, const UIWidget& widget, int available, UIWidgetPtr& previousLine);
    // How many children are in-flow, not floated and inline-level.
    int32_t inlineBoxCount(const UIWidget& parent);

    // A child's rectangle or edges changed (`kind` false), or what decides its
    // part in the flow: display, float, position, flow flag (`kind` true).
    void childChanged(const UIWidget& parent, const UIWidget& child, bool kind);
    // Children were added, removed or reordered from this position on.
    void childrenChangedFrom(size_t position);

    // The line rules' walks, cut with the flow's.
    UILineSummary& lines() { return m_lines; }

    // How many children, from the first, had their flow task pending when the
    // last sweep over them ended, if the layout's taken stamp is still `stamp`.
    size_t flowPendingPrefix(uint64_t stamp) const { return stamp == m_sweepStamp ? m_flowPendingPrefix : 0; }
    void setFlowPendingPrefix(uint64_t stamp, size_t count)
    {
        m_sweepStamp = stamp;
        m_flowPendingPrefix = count;
    }

private:
    struct FloatStep
    {
        int32_t lastNonFloat{ -1 };
        int32_t lastLeftFloat{ -1 };
        int32_t lastRightFloat{ -1 };
        int32_t tallest{ -1 };
        int64_t lineWidth{ 0 };
        int tallestHeight{ 0 };
        int lineTop{ 0 };
        bool hasLineTop{ false };
    };
    struct LineStep
    {
        int64_t lineWidth{ 0 };
        int64_t tallestHeight{ 0 };
        int32_t tallest{ -1 };
        int32_t lineBefore{ -1 };
        bool started{ false };
    };

    // The position of `widget` among the children, extending `steps` up to it
    // (and through it when `through`); the count of children when it is not
    // one, after summarising them all.
    template <typename Step, typename Advance>
    int32_t extendTo(const UIWidget& parent, const UIWidget& widget, std::vector<Step>& steps, bool through, Advance advance);
    static FloatStep advanceFloat(const FloatStep& before, const UIWidgetPtr& child, int32_t index);
    static LineStep advanceLine(const LineStep& before, const UIWidgetPtr& child, int32_t index, int available);
    void cutFrom(size_t position);

    std::vector<FloatStep> m_floatSteps;
    std::vector<LineStep> m_lineSteps;
    int m_lineAvailable{ 0 };
    int32_t m_inlineBoxes{ -1 };
    UILineSummary m_lines;
    uint64_t m_sweepStamp{ 0 };
    size_t m_flowPendingPrefix{ 0 };
};
