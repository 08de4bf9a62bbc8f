#pragma once

#include <utility>

#include "uiboxlayout.h"

// Stacks the visible children from top to bottom, or from the bottom up.
class UIVerticalLayout : public UIBoxLayout
{
public:
    explicit UIVerticalLayout(UIWidgetPtr parentWidget) : UIBoxLayout(std::move(parentWidget), Axis::Vertical) {}

    void setAlignBottom(bool alignBottom) { setAlignToEnd(alignBottom); }
    bool isAlignBottom() const { return isAlignToEnd(); }

    bool isUIVerticalLayout() const override { return true; }
};
