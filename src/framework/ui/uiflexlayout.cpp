#include "uiflexlayout.h"

#include <algorithm>
#include <limits>

#include <absl/container/flat_hash_map.h>

#include <framework/stdext/logger.h>

#include "uiflexlayoutguard.h"
#include "uiflexpass.h"
#include "uiwidget.h"

namespace
{
    // Installed at start-up on the logic thread, before any pass runs.
    UIFlexLayout::WidgetPass s_widgetPass;
    UIFlexLayout::DeclaredStyle s_declaredStyle;

    // Every level measures its items more than once, so nested containers are
    // laid out again and again: without a bound a deep chain costs a power of
    // its depth. Within one outermost pass a container runs at most this often;
    // ordinary documents stay far below it.
    constexpr uint32_t MaxRunsPerPass = 256;
    thread_local absl::flat_hash_map<const UIWidget*, uint32_t> t_runs;
}

namespace UIFlexLayout
{
    void setWidgetPass(WidgetPass pass) { s_widgetPass = std::move(pass); }

    void setDeclaredStyle(DeclaredStyle style) { s_declaredStyle = std::move(style); }

    void runWidgetPass(const UIWidgetPtr& widget)
    {
        if (!widget || widget->isDestroyed())
            return;
        if (s_widgetPass) {
            s_widgetPass(widget);
            return;
        }
        const auto display = widget->getDisplay();
        if (display == Css::DisplayFlex || display == Css::DisplayInlineFlex)
            layoutFlex(widget);
    }

    std::optional<std::string> declaredStyle(const UIWidgetPtr& widget, std::string_view name)
    {
        if (!s_declaredStyle)
            return std::nullopt;
        return s_declaredStyle(widget, name);
    }

    void layoutFlex(const UIWidgetPtr& container)
    {
        if (!container || container->isDestroyed() || container->isFlexLayoutRunning())
            return;
        if (FlexRemeasure::depth() >= FlexRemeasure::MaxDepth) {
            g_logger.warning("LayoutFlex: maximum nesting depth ({}) exceeded, skipping layout", FlexRemeasure::MaxDepth);
            return;
        }
        if (FlexRemeasure::depth() == 0)
            t_runs.clear();
        else if (++t_runs[container.get()] > MaxRunsPerPass)
            return;
        const FlexLayoutGuard guard(container);
        FlexPass(container).run();
    }

    int availableWidthFromAncestors(const UIWidgetPtr& container)
    {
        int best = std::numeric_limits<int>::max();
        bool found = false;
        for (UIWidgetPtr walk = container ? container->getParent() : nullptr; walk; walk = walk->getParent()) {
            const int64_t inner = int64_t{ walk->getWidth() } - walk->getPaddingLeft() - walk->getPaddingRight();
            if (inner <= 0)
                continue;
            best = std::min<int>(best, static_cast<int>(std::min<int64_t>(inner, best)));
            found = true;
            const auto unit = walk->getCssWidth().unit;
            if (unit == Css::UnitPx || unit == Css::UnitPercent)
                break;
        }
        return found ? best : 0;
    }
}
