#include "uiflexremeasure.h"

#include <array>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "uiwidget.h"

namespace
{
    struct RemeasureSet
    {
        std::vector<UIWidgetPtr> order;
        absl::flat_hash_set<const UIWidget*> members;
    };

    // Each thread lays out its own trees.
    thread_local int t_depth = 0;
    thread_local std::array<RemeasureSet, FlexRemeasure::MaxDepth + 1> t_sets;

    bool isRelative(Css::Unit unit) { return unit == Css::UnitAuto || unit == Css::UnitFitContent || unit == Css::UnitPercent; }
}

namespace FlexRemeasure
{
    int depth() { return t_depth; }

    void enter() { ++t_depth; }

    void leave() { --t_depth; }

    void mark(const UIWidgetPtr& widget)
    {
        if (t_depth < 1 || t_depth > MaxDepth || !widget || widget->isDestroyed())
            return;
        RemeasureSet& set = t_sets[t_depth];
        for (UIWidgetPtr walk = widget; walk; walk = walk->getParent())
            if (set.members.contains(walk.get()))
                return;
        set.members.insert(widget.get());
        set.order.push_back(widget);
    }

    void flush()
    {
        if (t_depth < 1 || t_depth > MaxDepth)
            return;
        RemeasureSet& set = t_sets[t_depth];
        std::vector<UIWidgetPtr> order;
        order.swap(set.order);
        for (const auto& widget : order)
            if (set.members.contains(widget.get()) && !widget->isDestroyed())
                invalidateAutoSizes(widget);
        set.members.clear();
    }

    void invalidateAutoSizes(const UIWidgetPtr& widget)
    {
        if (!widget)
            return;
        std::vector<UIWidget*> pending{ widget.get() };
        while (!pending.empty()) {
            UIWidget* parent = pending.back();
            pending.pop_back();
            for (const auto& child : parent->getChildren()) {
                if (child->isDestroyed() || child->getDisplay() == Css::DisplayNone)
                    continue;
                if (isRelative(child->getCssWidth().unit))
                    child->markCssLengthDirty(true);
                if (isRelative(child->getCssHeight().unit))
                    child->markCssLengthDirty(false);
                pending.push_back(child.get());
            }
        }
    }
}
