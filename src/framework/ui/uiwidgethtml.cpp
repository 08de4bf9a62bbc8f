// The widget side of HTML documents: the layout fields and their scheduling,
// overflow, ids, the DOM-like operations and the destroy callbacks. What needs
// the documents themselves goes through the bridge the HTML layer installs.

#include "uiwidget.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <framework/stdext/string.h>

#include "uiflowcache.h"
#include "uihtmlbridge.h"
#include "uihtmllayout.h"
#include "uiluavalues.h"
#include "uimanager.h"

namespace
{
    bool isBlockLevel(Css::DisplayType display)
    {
        return display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || display == Css::DisplayListItem;
    }

    bool isFlexContainer(Css::DisplayType display) { return display == Css::DisplayFlex || display == Css::DisplayInlineFlex; }
}

void UIWidget::scheduleHtmlTask(uint64_t pendingBit) { g_htmlLayout.schedule(*this, pendingBit); }

void UIWidget::applyHtmlSize(bool isWidth, Css::Unit unit, int32_t amount)
{
    if (m_positionType == Css::PositionAbsolute && unit == Css::UnitAuto)
        unit = Css::UnitFitContent;

    Css::SizeSpec spec;
    spec.unit = unit;
    spec.amount = amount;
    spec.resolved = -1;
    spec.generation = 0;
    switch (unit) {
    case Css::UnitAuto:
        if (isWidth && isBlockLevel(m_display))
            spec.pending = m_parent != nullptr;
        else {
            spec.unit = Css::UnitFitContent;
            spec.pending = true;
        }
        break;
    case Css::UnitFitContent:
        spec.pending = true;
        break;
    case Css::UnitPercent:
        spec.pending = m_display != Css::DisplayInline;
        break;
    default: {
        // Em lengths are taken as pixels.
        int32_t outer = amount;
        if (isOnHtml())
            outer += isWidth ? m_padding.left + m_padding.right : m_padding.top + m_padding.bottom;
        if (isWidth)
            resize(outer, m_rect.height());
        else
            resize(m_rect.width(), outer);
        spec.amount = outer;
        spec.resolved = amount;
        spec.pending = false;
        break;
    }
    }
    (isWidth ? m_cssWidth : m_cssHeight) = spec;

    if (!isOnHtml())
        return;
    const bool inPixels = unit != Css::UnitAuto && unit != Css::UnitFitContent && unit != Css::UnitPercent;
    if (spec.pending || (inPixels && isFlexContainer(m_display)))
        scheduleHtmlTask(PropHtmlSizePending);
    refreshHtmlAncestors(true);
}

void UIWidget::refreshHtmlAncestors(bool reflowSiblings)
{
    if (!isOnHtml() || !m_parent)
        return;
    UIWidgetPtr widthAncestor;
    UIWidgetPtr heightAncestor;
    for (UIWidgetPtr ancestor = m_parent; ancestor && ancestor->isOnHtml(); ancestor = ancestor->m_parent) {
        if (ancestor->m_cssWidth.unit == Css::UnitFitContent)
            widthAncestor = ancestor;
        if (ancestor->m_cssHeight.unit == Css::UnitFitContent)
            heightAncestor = ancestor;
    }
    if (widthAncestor)
        widthAncestor->applyHtmlSize(true, widthAncestor->m_cssWidth.unit, widthAncestor->m_cssWidth.amount);
    if (heightAncestor)
        heightAncestor->applyHtmlSize(false, heightAncestor->m_cssHeight.unit, heightAncestor->m_cssHeight.amount);

    if (reflowSiblings && m_parent && m_parent != g_ui.getRootWidget()) {
        // Scheduling runs nothing, so the children are walked in place. Those
        // still pending from the last sweep would be scheduled to no effect:
        // a page whose every element reflows its siblings stays linear.
        UIFlowCache& cache = m_parent->flowCache();
        const uint64_t stamp = g_htmlLayout.getTakenStamp();
        const UIWidgetList& siblings = m_parent->m_children;
        size_t prefix = std::min(cache.flowPendingPrefix(stamp), siblings.size());
        bool extending = true;
        for (size_t i = prefix; i < siblings.size(); ++i) {
            siblings[i]->scheduleHtmlTask(PropHtmlFlowPending);
            extending = extending && siblings[i]->hasProp(PropHtmlFlowPending);
            if (extending)
                prefix = i + 1;
        }
        cache.setFlowPendingPrefix(stamp, prefix);
    }
}

void UIWidget::invalidateHtmlHeights()
{
    for (UIWidgetPtr ancestor = m_parent; ancestor && ancestor->isOnHtml() && ancestor->m_cssHeight.unit == Css::UnitFitContent;
         ancestor = ancestor->m_parent) {
        ancestor->m_cssHeight.pending = true;
        ancestor->m_cssHeight.generation = 0;
        ancestor->scheduleHtmlTask(PropHtmlSizePending);
    }
}

void UIWidget::setPlacement(std::string word)
{
    stdext::tolower(word);
    static const absl::flat_hash_map<std::string_view, int> placements = {
        { "auto", 0 },
        { "", 0 },
        { "top-left", Fw::AlignTop | Fw::AlignLeft },
        { "top-right", Fw::AlignTop | Fw::AlignRight },
        { "bottom-left", Fw::AlignBottom | Fw::AlignLeft },
        { "bottom-right", Fw::AlignBottom | Fw::AlignRight },
        { "left-center", Fw::AlignVerticalCenter | Fw::AlignLeft },
        { "center-left", Fw::AlignVerticalCenter | Fw::AlignLeft },
        { "right-center", Fw::AlignVerticalCenter | Fw::AlignRight },
        { "center-right", Fw::AlignVerticalCenter | Fw::AlignRight },
        { "top-center", Fw::AlignTop | Fw::AlignHorizontalCenter },
        { "center-top", Fw::AlignTop | Fw::AlignHorizontalCenter },
        { "bottom-center", Fw::AlignBottom | Fw::AlignHorizontalCenter },
        { "center-bottom", Fw::AlignBottom | Fw::AlignHorizontalCenter },
        { "center", Fw::AlignCenter },
        { "middle", Fw::AlignCenter },
    };
    const auto it = placements.find(word);
    m_placement = static_cast<Fw::AlignmentFlag>(it != placements.end() ? it->second : Fw::AlignTop | Fw::AlignLeft);
    scheduleHtmlTask(PropHtmlFlowPending);
}

void UIWidget::updateHtmlId()
{
    if (UIHtmlBridge* bridge = UIHtmlBridge::get(); bridge && isOnHtml())
        bridge->updateHtmlId(*this);
}

UIWidgetPtr UIWidget::insert(int32_t index, const std::string& html)
{
    UIHtmlBridge* bridge = UIHtmlBridge::get();
    if (!isOnHtml() || !bridge)
        return nullptr;
    m_insertionIndex = index;
    UIWidgetPtr created = bridge->createWidgetFromHtml(html, selfPtr(), m_htmlDocumentId);
    m_insertionIndex = -1;
    return created;
}

UIWidgetPtr UIWidget::append(const std::string& html)
{
    UIHtmlBridge* bridge = UIHtmlBridge::get();
    if (!isOnHtml() || !bridge)
        return nullptr;
    return bridge->createWidgetFromHtml(html, selfPtr(), m_htmlDocumentId);
}

UIWidgetPtr UIWidget::html(const std::string& html)
{
    destroyChildren();
    return append(html);
}

int32_t UIWidget::remove(const std::string& selector)
{
    if (!isOnHtml())
        return 0;
    // Gathered first, so destroying one does not change which others go.
    const UIWidgetList matched = querySelectorAll(selector);
    for (const UIWidgetPtr& widget : matched)
        if (!widget->isDestroyed())
            widget->destroy();
    return static_cast<int32_t>(matched.size());
}

UIWidgetPtr UIWidget::querySelector(const std::string& selector)
{
    UIHtmlBridge* bridge = UIHtmlBridge::get();
    return isOnHtml() && bridge ? bridge->querySelector(*this, selector) : nullptr;
}

UIWidgetList UIWidget::querySelectorAll(const std::string& selector)
{
    UIHtmlBridge* bridge = UIHtmlBridge::get();
    return isOnHtml() && bridge ? bridge->querySelectorAll(*this, selector) : UIWidgetList{};
}

void UIWidget::applyHtmlOverflow(Css::OverflowMode value)
{
    lookChanged();
    if (value == m_overflow)
        return;
    m_overflow = value;
    // The bar goes next to its owner; an owner without a parent has nowhere to put it.
    if (value != Css::OverflowScroll || !m_parent)
        return;
    const UIWidgetPtr bar = g_ui.createWidget("VerticalScrollBar", nullptr);
    if (!bar)
        return;
    bar->setDisplay(m_display);
    bar->setHtmlFlow(false);
    m_parent->insertChild(getChildIndex() + 1, bar);
    callLuaField("setVerticalScrollBar", bar);
    bar->addAnchor(Fw::AnchorTop, m_id, Fw::AnchorTop);
    bar->addAnchor(Fw::AnchorRight, m_id, Fw::AnchorRight);
    bar->addAnchor(Fw::AnchorBottom, m_id, Fw::AnchorBottom);
    bar->callLuaField("setStep", 48);
    bar->callLuaField("setPixelsScroll", true);
    // The bar is its owner's: it goes with it even when the parent stays (the UI root).
    addOnDestroyCallback("html-scroll-bar-" + std::to_string(++m_scrollBarCount), [weak = std::weak_ptr<UIWidget>(bar)] {
        // A parent that is itself going away tears the bar down with its other children.
        const UIWidgetPtr companion = weak.lock();
        if (companion && !companion->isDestroyed() && companion->getParent() && companion->getParent()->hasChild(companion))
            companion->destroy();
    });
}

void UIWidget::addOnDestroyCallback(const std::string& key, std::function<void()> callback)
{
    m_destroyCallbacks.try_emplace(key, std::move(callback));
}

void UIWidget::removeOnDestroyCallback(const std::string& key)
{
    if (!isDestroyed())
        m_destroyCallbacks.erase(key);
}

void UIWidget::runDestroyCallbacks()
{
    auto callbacks = std::exchange(m_destroyCallbacks, {});
    for (auto& [key, callback] : callbacks)
        if (callback)
            callback();
}

void UIWidget::releaseHtmlNode()
{
    lookChanged();
    if (!m_htmlNode)
        return;
    if (UIHtmlBridge* bridge = UIHtmlBridge::get())
        bridge->releaseWidget(*this);
    m_htmlNode.reset();
}

void UIWidget::trackCssLengths(const Rect& rect)
{
    if (isOnHtml())
        return;
    if (m_cssWidth.unit == Css::UnitPx)
        m_cssWidth.amount = m_cssWidth.resolved = rect.width();
    if (m_cssHeight.unit == Css::UnitPx)
        m_cssHeight.amount = m_cssHeight.resolved = rect.height();
}

void UIWidget::replaceAbsoluteDescendants(const Rect& oldRect)
{
    if (m_positionType == Css::PositionStatic || m_rect.size() == oldRect.size() || isDestroyed())
        return;
    // Below a positioned child its own absolute boxes measure from it.
    std::vector<UIWidget*> pending{ this };
    while (!pending.empty()) {
        UIWidget* widget = pending.back();
        pending.pop_back();
        for (const UIWidgetPtr& child : widget->m_children) {
            if (child->m_positionType == Css::PositionAbsolute && child->isOnHtml())
                child->scheduleHtmlTask(PropHtmlPlacementPending);
            if (child->m_positionType == Css::PositionStatic)
                pending.push_back(child.get());
        }
    }
}

void UIWidget::shiftFlexDescendants(const Rect& oldRect)
{
    if (!isOnHtml() || m_flexLayoutRunning || (m_parent && m_parent->m_flexLayoutRunning) || !isFlexContainer(m_display))
        return;
    if (oldRect.size() != m_rect.size() || oldRect.topLeft() == m_rect.topLeft())
        return;
    const Point shift = m_rect.topLeft() - oldRect.topLeft();
    // Moved as a whole: the descendants' own setRect (and its events) is not run.
    UIWidgetList pending = m_children;
    while (!pending.empty()) {
        const UIWidgetPtr widget = std::move(pending.front());
        pending.pop_front();
        if (widget->isDestroyed())
            continue;
        widget->m_rect.translate(shift);
        // Its ancestors up to this one are marked by the walk, this one's by setRect.
        widget->m_drawStale = true;
        widget->invalidateSubtreeBounds();
        pending.insert(pending.end(), widget->m_children.begin(), widget->m_children.end());
    }
}

std::string UIWidget::getHtmlStyle(std::string_view property) const
{
    UIHtmlBridge* bridge = UIHtmlBridge::get();
    return isOnHtml() && bridge ? bridge->getNodeStyle(*this, property) : std::string();
}

bool UIWidget::isHtmlTextNode() const
{
    UIHtmlBridge* bridge = UIHtmlBridge::get();
    return isOnHtml() && bridge && bridge->isTextNode(*this);
}

std::pair<bool, bool> UIWidget::getHtmlBoundarySpaces(std::string_view text) const
{
    UIHtmlBridge* bridge = UIHtmlBridge::get();
    return isOnHtml() && bridge ? bridge->getBoundarySpaces(*this, text) : std::pair<bool, bool>{ false, false };
}
