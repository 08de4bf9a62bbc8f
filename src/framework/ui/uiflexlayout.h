#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uideclarations.h"
#include "uiflexitem.h"

// Places the children of a "flex" or "inline-flex" widget the way CSS
// flexible boxes do: items sorted by order, broken into lines, grown and
// shrunk along the main axis, aligned along the cross axis.
namespace UIFlexLayout
{
    // The per-widget pass of the document layout that sizes one widget from
    // its lengths and content; the markup layer installs it. Without one a
    // nested flex container is laid out and other widgets keep their sizes.
    using WidgetPass = std::function<void(const UIWidgetPtr&)>;
    // A widget's declared CSS value by name, empty when the widget has no
    // markup node.
    using DeclaredStyle = std::function<std::optional<std::string>(const UIWidgetPtr&, std::string_view)>;

    void setWidgetPass(WidgetPass pass);
    void setDeclaredStyle(DeclaredStyle style);
    void runWidgetPass(const UIWidgetPtr& widget);
    std::optional<std::string> declaredStyle(const UIWidgetPtr& widget, std::string_view name);

    void layoutFlex(const UIWidgetPtr& container);

    // Shares the free space of one line among its items (auto margins first,
    // then growth or shrinkage); free is what is left.
    void resolveFlexibleLengths(std::vector<FlexItem>& items, const std::vector<size_t>& line, int autoMargins, double& free);

    // The smallest positive inner width among the ancestors, up to the first
    // one with a definite width; 0 when none has one.
    int availableWidthFromAncestors(const UIWidgetPtr& container);
}
