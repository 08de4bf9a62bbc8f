// Input propagation through the tree. The walks keep their own stacks, so a
// tree of any depth is walked without deep recursion.

#include "uiwidget.h"

#include <vector>

namespace
{
    bool isReachable(const UIWidget& widget) { return widget.isExplicitlyEnabled() && widget.isExplicitlyVisible(); }

    // The widget, its reachable focused child, that child's, and so on. Each
    // widget hears the key after its focused descendants, so the chain is
    // taken whole before anything is delivered.
    std::vector<UIWidgetPtr> focusChain(const UIWidgetPtr& start)
    {
        std::vector<UIWidgetPtr> chain{ start };
        for (;;) {
            UIWidgetPtr next;
            for (const UIWidgetPtr& child : chain.back()->getChildren()) {
                if (isReachable(*child) && child->isFocused()) {
                    next = child;
                    break;
                }
            }
            if (!next)
                return chain;
            chain.push_back(std::move(next));
        }
    }

    template<typename Deliver>
    bool deliverDeepestFirst(const UIWidgetPtr& start, Deliver deliver)
    {
        const std::vector<UIWidgetPtr> chain = focusChain(start);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (deliver(**it))
                return true;
        return false;
    }
}

bool UIWidget::propagateOnKeyText(std::string_view keyText)
{
    return deliverDeepestFirst(selfPtr(), [&](UIWidget& widget) { return widget.onKeyText(keyText); });
}

bool UIWidget::propagateOnKeyDown(Fw::Key keyCode, int keyboardModifiers)
{
    return deliverDeepestFirst(selfPtr(), [&](UIWidget& widget) { return widget.onKeyDown(keyCode, keyboardModifiers); });
}

bool UIWidget::propagateOnKeyPress(Fw::Key keyCode, int keyboardModifiers, int autoRepeatTicks)
{
    return deliverDeepestFirst(selfPtr(), [&](UIWidget& widget) {
        // A held key reaches the widget again once the repeat reached its delay.
        if (autoRepeatTicks != 0 && autoRepeatTicks < widget.getAutoRepeatDelay())
            return false;
        return widget.onKeyPress(keyCode, keyboardModifiers, autoRepeatTicks);
    });
}

bool UIWidget::propagateOnKeyUp(Fw::Key keyCode, int keyboardModifiers)
{
    return deliverDeepestFirst(selfPtr(), [&](UIWidget& widget) { return widget.onKeyUp(keyCode, keyboardModifiers); });
}

bool UIWidget::propagateOnMouseEvent(const Point& mousePos, UIWidgetList& widgetList, bool checkContainment)
{
    struct Frame
    {
        UIWidgetPtr widget;
        bool checkContainment;
        // The next child to visit, counting down: the top-most child first.
        ptrdiff_t next;
        bool answer{ false };
    };
    // Outside a clipping widget's padding nothing of it is under the mouse.
    const auto clipsOut = [&](const UIWidget& widget) { return widget.isClipping() && !widget.getPaddingRect().contains(mousePos); };
    if (clipsOut(*this))
        return false;

    std::vector<Frame> stack;
    stack.push_back(Frame{ selfPtr(), checkContainment, static_cast<ptrdiff_t>(m_children.size()) - 1 });
    bool answer = false;
    while (!stack.empty()) {
        Frame& top = stack.back();
        const UIWidgetList& children = top.widget->getChildren();
        if (top.next >= 0) {
            const auto index = static_cast<size_t>(top.next--);
            if (index >= children.size())
                continue;
            const UIWidgetPtr& child = children[index];
            if (isReachable(*child) && !clipsOut(*child))
                stack.push_back(Frame{ child, true, static_cast<ptrdiff_t>(child->getChildren().size()) - 1 });
            continue;
        }

        UIWidget& widget = *top.widget;
        answer = top.answer;
        if (!top.checkContainment || widget.getRect().contains(mousePos)) {
            widgetList.push_back(top.widget);
            if (widget.isDraggable() || (!widget.isPhantom() && !widget.isOnHtml()))
                answer = true;
        }
        stack.pop_back();
        // A child that takes the event ends its parent's visit of the others.
        if (answer && !stack.empty()) {
            stack.back().answer = true;
            stack.back().next = -1;
        }
    }
    return answer;
}

bool UIWidget::propagateOnMouseMove(const Point& mousePos, UIWidgetList& widgetList)
{
    // The walk only reads the tree, so it holds pointers into the children
    // lists rather than counted copies; only the widgets found are copied.
    struct Frame
    {
        const UIWidgetPtr* widget;
        size_t next;
    };

    const UIWidgetPtr self = selfPtr();
    std::vector<Frame> stack;
    const auto enter = [&](const UIWidgetPtr& widget) {
        // Outside the padding no child is looked at: start past the last one.
        const size_t next = widget->getPaddingRect().contains(mousePos) ? 0 : widget->getChildren().size();
        stack.push_back(Frame{ &widget, next });
    };
    enter(self);
    while (!stack.empty()) {
        Frame& top = stack.back();
        const auto& children = (*top.widget)->getChildren();
        if (top.next < children.size()) {
            const UIWidgetPtr& child = children[top.next++];
            if (isReachable(*child) && child->getRect().contains(mousePos))
                enter(child);
            continue;
        }
        widgetList.push_back(*top.widget);
        stack.pop_back();
    }
    return true;
}
