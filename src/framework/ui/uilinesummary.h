#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uideclarations.h"

class UIAnchorLayout;
class UIWidget;

// The walks that the anchor layout's line rules make along a parent's
// children (see UIAnchorMarkup), kept as prefix summaries like the flow's
// (UIFlowCache, which owns this and cuts it with its own summaries): a run of
// in-flow inline boxes, and a chain of boxes whose vertical centres are tied
// each to the one before. Without them every box added to a long line walked
// the whole line again. Logic thread only.
class UILineSummary
{
public:
    // What the forward walk over the run after a box gathers.
    struct RunAfter
    {
        int64_t lineWidth{ 0 };
        int64_t centring{ 0 };
        // INT_MIN when no inline-block box was passed.
        int topMargin{ INT_MIN };
    };

    // The first box of the run that ends just before `widget`, when the walk
    // back from `widget` reaches it before the widths it adds pass `content`
    // (no limit when `content` is 0 or less); nullptr otherwise.
    UIWidget* runStartBefore(const UIWidget& parent, const UIWidget& widget, int64_t content);
    // The walk forward from `widget`, the first box of its run or the box just
    // before a run, over the boxes after it while the line (starting at
    // `after.lineWidth`) fits `content`. False when the walk cannot be
    // answered from the summary (a negative width on the way): the caller walks.
    bool runAfter(const UIWidget& parent, const UIWidget& widget, int64_t content, RunAfter& after);

    // The height of the centred chain that starts at `widget`: the tallest of
    // it and the boxes tied to it one after another. False when `widget`
    // does not start a chain of the summary: the caller walks.
    bool chainHeight(const UIWidget& parent, const UIWidget& widget, const UIAnchorLayout& layout, int& height);
    // The box that starts the chain reaching the box before `widget`, the one
    // box whose line rules measure `widget` along the chain; nullptr when no
    // chain reaches it. False when a later box of that chain has a top anchor
    // and so measures it too: the caller walks.
    bool chainStartBefore(const UIWidget& parent, const UIWidget& widget, const UIAnchorLayout& layout, UIWidget*& start);

    // Children changed from this position on.
    void cutFrom(size_t position);

    // The widget's position among the children; their count when it is not one.
    static size_t positionOf(const UIWidgetList& children, const UIWidget& widget);

private:
    struct RunStep
    {
        // The run's first box; -1 for a child outside any run.
        int32_t start{ -1 };
        // The sums of both walks' widths from the run's first box through this one.
        int64_t backSum{ 0 };
        int64_t lineSum{ 0 };
        // The least of 0 and the back sums before this box.
        int64_t backLeast{ 0 };
        int topMargin{ INT_MIN };
        int topMarginAfterStart{ INT_MIN };
        bool negativeLine{ false };
    };
    struct ChainStep
    {
        // The chain's first box and its box the latest; -1 before any chain.
        int32_t start{ -1 };
        int32_t last{ -1 };
        int height{ 0 };
        // A box of the chain after its first has a top anchor.
        bool laterTop{ false };
    };

    size_t extendRuns(const UIWidget& parent, size_t end);
    size_t extendChains(const UIWidget& parent, const UIAnchorLayout& layout, size_t end);
    // The steps' end once the run or chain through `position` has ended, or
    // the children did.
    size_t extendRunThrough(const UIWidget& parent, size_t position);
    size_t extendChainThrough(const UIWidget& parent, const UIAnchorLayout& layout, size_t position);

    std::vector<RunStep> m_runs;
    // Per first box of a run or chain: the step of its latest box.
    std::vector<int32_t> m_runEnds;
    std::vector<ChainStep> m_chains;
    std::vector<int32_t> m_chainEnds;
    // Chains follow the anchors of this layout.
    const UIAnchorLayout* m_chainLayout{ nullptr };
};
