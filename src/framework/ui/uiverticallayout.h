#pragma once

#include "uiboxlayout.h"

// Stacks the visible children from top to bottom, or from the bottom up.
class UIVerticalLayout : public UIBoxLayout
{
public:
    explicit UIVerticalLayout(UIWidgetPtr parentWidget);

    void applyStyle(const QVMLNodePtr& styleNode) override;
    void setAlignBottom(bool alignBottom);
    bool isAlignBottom() const { return m_alignBottom; }

    bool isUIVerticalLayout() const override { return true; }

protected:
    bool internalUpdate() override;

private:
    bool m_alignBottom{ false };
};
