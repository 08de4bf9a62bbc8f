#include "uiwidget.h"

#include <atomic>
#include <utility>

#include <framework/stdext/logger.h>
#include <framework/stdext/stats.h>

#include "uidrawrecording.h"
#include "uiflowcache.h"
#include "uilayout.h"
#include "uimanager.h"
#include "uievents.h"

namespace
{
    std::atomic<uint64_t> widgetCounter{ 0 };

    bool isSharedLibraryFrame(const std::string& source)
    {
        for (const char* library : { "corelib", "gamelib", "game_bot/functions/ui", "[C]" })
            if (source.find(library) != std::string::npos)
                return true;
        return false;
    }

    // The first script frame outside the shared UI libraries that created the widget.
    std::string creatorSource()
    {
        if (!g_lua.isInitialized())
            return ":0";
        std::string source = g_lua.callLevelLocation(2);
        for (int level = 3; level <= 7 && isSharedLibraryFrame(source); ++level) {
            std::string next = g_lua.callLevelLocation(level);
            if (next.size() < 4)
                break;
            source = std::move(next);
        }
        return source;
    }
}

UIWidget::UIWidget() : m_source(creatorSource())
{
    m_clickTimer.stop();
    m_id = "widget" + std::to_string(widgetCounter.fetch_add(1, std::memory_order_relaxed) + 1);
    g_stats.addWidget(this);
    setupTextDefaults();
}

UIWidget::~UIWidget()
{
    g_stats.removeWidget(this);
}

void UIWidget::destroy()
{
    if (isDestroyed())
        g_logger.warning("Attempt to destroy widget '{}' ({}) two times", m_id, m_source);

    const UIWidgetPtr self = selfPtr();
    setProp(PropDestroyed, true);
    if (m_parent)
        m_parent->removeChild(self);
    tearDown();
}

void UIWidget::tearDown()
{
    // The subtree is walked with an explicit stack, so a tree of any depth is
    // destroyed without deep native recursion; each widget is emptied when it
    // is reached and hears "onDestroy" after all its descendants did.
    struct Pending
    {
        UIWidgetPtr widget;
        UIWidgetList children;
        size_t next{ 0 };
    };
    const auto empty = [](const UIWidgetPtr& widget) {
        UIWidget& w = *widget;
        w.setProp(PropDestroyed, true);
        w.setProp(PropVisible | PropEnabled, false);
        w.m_focusedChild = nullptr;
        if (w.m_layout) {
            w.m_layout->setParent(nullptr);
            w.m_layout = nullptr;
        }
        w.m_parent = nullptr;
        w.m_lockedChildren.clear();
        w.m_childrenById.clear();
        w.m_sharedChildIds.clear();
        w.m_flowCache = nullptr;
        w.childrenChanging();
        return Pending{ widget, std::exchange(w.m_children, {}), 0 };
    };

    std::vector<Pending> stack;
    stack.push_back(empty(selfPtr()));
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next < top.children.size()) {
            UIWidgetPtr child = top.children[top.next++];
            stack.push_back(empty(child));
            continue;
        }
        const UIWidgetPtr widget = std::move(top.widget);
        stack.pop_back();
        widget->runDestroyCallbacks();
        uievents::notify(*widget, "onDestroy");
        widget->releaseFieldTable();
        g_ui.onWidgetDestroy(widget);
        widget->releaseHtmlNode();
    }
}

void UIWidget::setId(const std::string& id)
{
    if (id == m_id)
        return;
    setProp(PropCustomId, true);
    const std::string oldId = std::exchange(m_id, id);
    // Siblings after it may be tied to it by either id.
    flowInputChanged(false);
    if (m_parent) {
        if (g_lua.isInitialized()) {
            m_parent->clearScriptField(oldId);
            g_lua.pushObject(selfPtr());
            m_parent->setScriptField(id);
        }
        const UIWidgetPtr previousHolder = m_parent->getChildById(id);
        m_parent->bindChildId(selfPtr());
        m_parent->releaseChildId(*this, oldId, true);
        // Anchors name their siblings by id: what names either id is placed again.
        if (m_parent->m_layout)
            m_parent->m_layout->childIdChanged(selfPtr(), previousHolder);
    }
    uievents::notify(*this, "onIdChange", m_id);
}

void UIWidget::setParent(const UIWidgetPtr& parent)
{
    if (parent == m_parent)
        return;
    const UIWidgetPtr self = selfPtr();
    if (m_parent && m_parent->hasChild(self))
        m_parent->removeChild(self);
    m_parent = nullptr;
    if (parent) {
        m_parent = parent;
        if (!parent->hasChild(self))
            parent->addChild(self);
    }
}

void UIWidget::setEnabled(bool enabled)
{
    if (hasProp(PropEnabled) == enabled)
        return;
    setProp(PropEnabled, enabled);
    updateState(Fw::DisabledState);
    updateState(Fw::ActiveState);
    uievents::notify(*this, "onEnabled", enabled);
}

void UIWidget::setVisible(bool visible)
{
    if (hasProp(PropVisible) == visible)
        return;
    setProp(PropVisible, visible);
    if (!visible && isFocused() && m_parent)
        m_parent->focusPreviousChild(Fw::FocusByCode, true);
    updateParentLayout();
    updateState(Fw::ActiveState);
    updateState(Fw::HiddenState);
    if (visible) {
        playSound(SoundShown);
        g_ui.onWidgetShown(selfPtr());
    } else {
        g_ui.onWidgetHidden(selfPtr());
    }
    refreshHtmlAncestors(true);
}

void UIWidget::setChecked(bool checked)
{
    if (setState(Fw::CheckedState, checked))
        uievents::notify(*this, "onCheckChange", checked);
}

void UIWidget::setFocusable(bool focusable)
{
    if (hasProp(PropFocusable) == focusable)
        return;
    setProp(PropFocusable, focusable);
    if (!m_parent)
        return;
    if (focusable) {
        if (!m_parent->getFocusedChild() && m_parent->getAutoFocusPolicy() != Fw::AutoFocusNone)
            focus();
    } else if (isFocused()) {
        m_parent->focusPreviousChild(Fw::FocusByCode, true);
    }
}

void UIWidget::setFixedSize(bool fixed)
{
    setProp(PropFixedSize, fixed);
    updateParentLayout();
}

void UIWidget::setVirtualOffset(const Point& offset)
{
    m_virtualOffset = offset;
    if (m_layout)
        m_layout->update();
}

void UIWidget::addSound(int32_t kind, int32_t soundId)
{
    if (kind <= 0)
        return;
    if (soundId <= 0)
        m_sounds.erase(kind);
    else
        m_sounds[kind] = soundId;
}

void UIWidget::removeSound(int32_t kind)
{
    if (kind <= 0)
        m_sounds.clear();
    else
        m_sounds.erase(kind);
}

int32_t UIWidget::getSound(int32_t kind) const
{
    const auto it = m_sounds.find(kind);
    return it == m_sounds.end() ? 0 : it->second;
}
