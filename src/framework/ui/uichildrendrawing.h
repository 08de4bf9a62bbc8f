#pragma once

#include <cstddef>
#include <vector>

#include "uideclarations.h"

// The children a widget draws: those its list held when the drawing began,
// read from the list in place. Before the list changes while they are drawn
// (a subclass's drawing may add, remove or reorder children), every drawing
// of it under way takes a copy and goes on over that: the children it began
// with, in their order, each held alive until the drawing ends. A drawing
// that changes nothing copies nothing.
class UIChildrenDrawing
{
public:
    // `innermost` is the widget's link to the drawings of its list under way.
    UIChildrenDrawing(const UIWidgetList& children, UIChildrenDrawing*& innermost)
        : m_children(children), m_innermost(innermost), m_outer(innermost)
    {
        innermost = this;
    }
    ~UIChildrenDrawing() { m_innermost = m_outer; }
    UIChildrenDrawing(const UIChildrenDrawing&) = delete;
    UIChildrenDrawing& operator=(const UIChildrenDrawing&) = delete;

    size_t size() const { return m_copied ? m_copy.size() : m_children.size(); }
    UIWidget& operator[](size_t index) const { return m_copied ? *m_copy[index] : *m_children[index]; }

    // Before the list of the drawings from `innermost` outwards changes.
    static void listChanging(UIChildrenDrawing* innermost)
    {
        for (UIChildrenDrawing* drawing = innermost; drawing; drawing = drawing->m_outer) {
            if (drawing->m_copied)
                continue;
            drawing->m_copy.assign(drawing->m_children.begin(), drawing->m_children.end());
            drawing->m_copied = true;
        }
    }

private:
    const UIWidgetList& m_children;
    UIChildrenDrawing*& m_innermost;
    UIChildrenDrawing* m_outer;
    std::vector<UIWidgetPtr> m_copy;
    bool m_copied{ false };
};
