#pragma once

#include <cstdint>

#include <framework/luaengine/luaobject.h>
#include <framework/qvml/declarations.h>

#include "uideclarations.h"

// Places the children of one widget, its parent. Updates are guarded against
// re-entry (a nested request becomes one deferred update) and can be suspended.
class UILayout : public LuaObject
{
public:
    explicit UILayout(UIWidgetPtr parentWidget);
    ~UILayout() override;

    void update();
    void updateLater();
    // While held, an update asked for is owed instead of run: the next update
    // after the hold pays it, else one deferred to the end of the current
    // events does. For a parent whose size is tried before it is settled.
    void holdUpdates() { ++m_held; }
    void releaseUpdates()
    {
        if (m_held > 0)
            --m_held;
    }

    virtual void applyStyle(const QVMLNodePtr&) {}
    virtual void addWidget(const UIWidgetPtr&) {}
    virtual void removeWidget(const UIWidgetPtr&) {}
    // A child's rectangle changed outside this layout's pass.
    virtual void childRectChanged(const UIWidgetPtr&) { updateLater(); }
    // A child's id changed; `previousHolder` is the sibling that answered to
    // the new id before (empty when none did).
    virtual void childIdChanged(const UIWidgetPtr&, const UIWidgetPtr& /*previousHolder*/) { updateLater(); }
    // A child's margins changed: true when the layout placed at once what
    // that moves; false leaves it to the caller's update of the whole layout.
    virtual bool childMarginsChanged(const UIWidgetPtr&) { return false; }

    void disableUpdates() { ++m_updateDisabled; }
    void enableUpdates()
    {
        if (m_updateDisabled > 0)
            --m_updateDisabled;
    }

    void setParent(UIWidgetPtr parentWidget);
    UIWidgetPtr getParentWidget() const { return m_parentWidget; }

    bool isUpdateDisabled() const { return m_updateDisabled != 0; }
    bool isUpdating() const { return m_updating; }

    virtual bool isUIAnchorLayout() const { return false; }
    virtual bool isUIBoxLayout() const { return false; }
    virtual bool isUIHorizontalLayout() const { return false; }
    virtual bool isUIVerticalLayout() const { return false; }
    virtual bool isUIGridLayout() const { return false; }

private:
    void runDeferredUpdate();
    void oweUpdate();

protected:
    // Places the children; true when any child's rectangle changed.
    virtual bool internalUpdate() { return false; }
    // Queues a deferred update without asking for a whole pass.
    void scheduleDeferredUpdate();

    uint32_t m_updateDisabled{ 0 };
    bool m_updating{ false };
    bool m_updateScheduled{ false };
    bool m_reportedUnsettled{ false };
    uint32_t m_held{ 0 };
    bool m_owed{ false };
    bool m_owedScheduled{ false };
    // Some request since the last pass needs every child placed again.
    bool m_wholePassPending{ true };
    // Deferred passes run in the current poll (see runDeferredUpdate).
    uint16_t m_deferredPasses{ 0 };
    uint64_t m_deferredPoll{ 0 };
    UIWidgetPtr m_parentWidget;
};
