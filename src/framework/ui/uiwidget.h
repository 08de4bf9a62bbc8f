#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/core/timer.h>
#include <framework/graphics/drawpooltype.h>
#include <framework/luaengine/luaobject.h>
#include <framework/platform/inputcodes.h>
#include <framework/qvml/declarations.h>

#include "uideclarations.h"
#include "uidefinitions.h"

// The base of every element of the interface: a node of the widget tree with
// its states, style, geometry and the events it raises into its Lua object.
// Widgets live on the logic thread and are always owned through shared pointers.
class UIWidget : public LuaObject
{
public:
    // Property bits: boolean properties and the pending marks of deferred work.
    enum Property : uint64_t
    {
        PropTextWrap = 1ULL << 0,
        PropTextVerticalAutoResize = 1ULL << 1,
        PropTextHorizontalAutoResize = 1ULL << 2,
        PropTextOnlyUpperCase = 1ULL << 3,
        PropEnabled = 1ULL << 4,
        PropVisible = 1ULL << 5,
        PropFocusable = 1ULL << 6,
        PropFixedSize = 1ULL << 7,
        PropPhantom = 1ULL << 8,
        PropDraggable = 1ULL << 9,
        PropDestroyed = 1ULL << 10,
        PropClipping = 1ULL << 11,
        PropCustomId = 1ULL << 12,
        PropUpdateGeometryScheduled = 1ULL << 13,
        PropUpdateMoveScheduled = 1ULL << 14,
        PropUpdatingStyle = 1ULL << 15,
        PropUpdateStyleScheduled = 1ULL << 16,
        PropFirstOnStyle = 1ULL << 17,
        PropImageBordered = 1ULL << 18,
        PropImageFixedRatio = 1ULL << 19,
        PropImageRepeated = 1ULL << 20,
        PropImageSmooth = 1ULL << 21,
        PropImageAutoResize = 1ULL << 22,
        PropImageIndividualAnimation = 1ULL << 23,
        PropUpdateChildrenIndexStates = 1ULL << 24,
        PropDisableUpdateTemporarily = 1ULL << 25,
        PropHtmlPlacementPending = 1ULL << 26,
        PropHtmlChildrenPending = 1ULL << 27
    };

    // Sound kinds of the sounds table.
    enum SoundEvent : int32_t
    {
        SoundClick = 1,
        SoundShown = 2
    };

    UIWidget();
    ~UIWidget() override;

    UIWidgetPtr selfPtr() { return sharedFromThis<UIWidget>(); }

    // Identity and life cycle.
    void destroy();
    bool isDestroyed() const { return hasProp(PropDestroyed); }
    void setId(const std::string& id);
    const std::string& getId() const { return m_id; }
    const std::string& getSource() const { return m_source; }
    void setParent(const UIWidgetPtr& parent);
    UIWidgetPtr getParent() const { return m_parent; }

    // Flags.
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    void setOn(bool on) { setState(Fw::OnState, on); }
    void setChecked(bool checked);
    void setFocusable(bool focusable);
    void setPhantom(bool phantom) { setProp(PropPhantom, phantom); }
    void setDraggable(bool draggable) { setProp(PropDraggable, draggable); }
    void setFixedSize(bool fixed);
    void setClipping(bool clipping) { setProp(PropClipping, clipping); }
    void setLastFocusReason(Fw::FocusReason reason) { m_lastFocusReason = reason; }
    void setAutoFocusPolicy(Fw::AutoFocusPolicy policy) { m_autoFocusPolicy = policy; }
    void setVirtualOffset(const Point& offset);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    bool isExplicitlyEnabled() const { return hasProp(PropEnabled); }
    bool isExplicitlyVisible() const { return hasProp(PropVisible); }
    bool isFocusable() const { return hasProp(PropFocusable); }
    bool isPhantom() const { return hasProp(PropPhantom); }
    bool isDraggable() const { return hasProp(PropDraggable); }
    bool isFixedSize() const { return hasProp(PropFixedSize); }
    bool isClipping() const { return hasProp(PropClipping); }
    Fw::FocusReason getLastFocusReason() const { return m_lastFocusReason; }
    Fw::AutoFocusPolicy getAutoFocusPolicy() const { return m_autoFocusPolicy; }
    const Point& getVirtualOffset() const { return m_virtualOffset; }
    const Point& getLastClickPosition() const { return m_lastClickPosition; }
    uint16_t getAutoRepeatDelay() const { return m_autoRepeatDelay; }
    void setAutoRepeatDelay(uint16_t delay) { m_autoRepeatDelay = delay; }

    // Sounds by event kind.
    void setClickSound(int32_t soundId) { addSound(SoundClick, soundId); }
    void addSound(int32_t kind, int32_t soundId);
    void removeSound(int32_t kind);
    int32_t getSound(int32_t kind) const;

    // States (the state set) and properties (the flag word).
    bool hasState(int32_t state) const { return state != Fw::InvalidState && (m_states & static_cast<uint32_t>(state)) != 0; }
    bool setState(int32_t state, bool on);
    void updateState(int32_t state, bool value = false);
    void updateStates();
    void updateChildrenIndexStates();
    void updateStyle();
    void setProp(uint64_t flags, bool on) { m_props = on ? (m_props | flags) : (m_props & ~flags); }
    bool hasProp(uint64_t flags) const { return (m_props & flags) != 0; }
    uint32_t getStates() const { return m_states; }

    bool isActive() const { return hasState(Fw::ActiveState); }
    bool isFocused() const { return hasState(Fw::FocusState); }
    bool isPressed() const { return hasState(Fw::PressedState); }
    bool isDisabled() const { return hasState(Fw::DisabledState); }
    bool isEnabled() const { return !hasState(Fw::DisabledState); }
    bool isChecked() const { return hasState(Fw::CheckedState); }
    bool isOn() const { return hasState(Fw::OnState); }
    bool isFirst() const { return hasState(Fw::FirstState); }
    bool isMiddle() const { return hasState(Fw::MiddleState); }
    bool isLast() const { return hasState(Fw::LastState); }
    bool isAlternate() const { return hasState(Fw::AlternateState); }
    bool isDragging() const { return hasState(Fw::DraggingState); }
    bool isHidden() const { return hasState(Fw::HiddenState); }
    bool isVisible() const { return !hasState(Fw::HiddenState); }
    bool isHovered(bool includeChildren = false) const { return hasState(Fw::HoverState) || (includeChildren && isChildHovered()); }

    // The tree and focus.
    void addChild(const UIWidgetPtr& child);
    void insertChild(int32_t index, const UIWidgetPtr& child);
    void removeChild(const UIWidgetPtr& child);
    void removeChildByIndex(int32_t index);
    void focusChild(const UIWidgetPtr& child, Fw::FocusReason reason);
    void focusNextChild(Fw::FocusReason reason, bool rotate = false);
    void focusPreviousChild(Fw::FocusReason reason, bool rotate = false);
    void focus();
    void focusChain(Fw::FocusReason reason);
    void lowerChild(const UIWidgetPtr& child);
    void raiseChild(const UIWidgetPtr& child);
    void moveChildToIndex(const UIWidgetPtr& child, int32_t index);
    void reorderChildren(const std::vector<UIWidgetPtr>& children);
    void lockChild(const UIWidgetPtr& child);
    void unlockChild(const UIWidgetPtr& child);
    void lock();
    void unlock();
    void lower();
    void raise();
    void grabMouse();
    void ungrabMouse();
    void grabKeyboard();
    void ungrabKeyboard();
    void destroyChildren();
    void removeChildren();
    void hideChildren();
    void showChildren();

    const UIWidgetList& getChildren() const { return m_children; }
    int32_t getChildCount() const { return static_cast<int32_t>(m_children.size()); }
    // With a child: its index when this widget holds it, else -1; with none: this widget's own index.
    int32_t getChildIndex(const UIWidgetPtr& child = nullptr) const;
    UIWidgetPtr getFocusedChild() const { return m_focusedChild; }
    const UIWidgetList& getLockedChildren() const { return m_lockedChildren; }

    // Geometry.
    bool setRect(const Rect& rect);
    void resize(int width, int height) { setRect(Rect(m_rect.topLeft(), Size(width, height))); }
    void setSize(const Size& size) { setRect(Rect(m_rect.topLeft(), size)); }
    void bindRectToParent();
    const Rect& getRect() const { return m_rect; }
    int getX() const { return m_rect.x(); }
    int getY() const { return m_rect.y(); }
    int getWidth() const { return m_rect.width(); }
    int getHeight() const { return m_rect.height(); }
    Size getSize() const { return m_rect.size(); }
    Point getPosition() const { return m_rect.topLeft(); }
    bool containsPoint(const Point& point) const { return m_rect.contains(point); }

    void setMinWidth(int width);
    void setMaxWidth(int width);
    void setMinHeight(int height);
    void setMaxHeight(int height);
    void setMinSize(const Size& size);
    void setMaxSize(const Size& size);
    int getMinWidth() const { return m_minSize.width(); }
    int getMaxWidth() const { return m_maxSize.width(); }
    int getMinHeight() const { return m_minSize.height(); }
    int getMaxHeight() const { return m_maxSize.height(); }

    void setMarginTop(int margin);
    void setMarginRight(int margin);
    void setMarginBottom(int margin);
    void setMarginLeft(int margin);
    void setPaddingTop(int padding);
    void setPaddingRight(int padding);
    void setPaddingBottom(int padding);
    void setPaddingLeft(int padding);
    int getMarginTop() const { return m_margin.top; }
    int getMarginRight() const { return m_margin.right; }
    int getMarginBottom() const { return m_margin.bottom; }
    int getMarginLeft() const { return m_margin.left; }
    int getPaddingTop() const { return m_padding.top; }
    int getPaddingRight() const { return m_padding.right; }
    int getPaddingBottom() const { return m_padding.bottom; }
    int getPaddingLeft() const { return m_padding.left; }

    void setTextAlign(Fw::AlignmentFlag align) { m_textAlign = align; }
    Fw::AlignmentFlag getTextAlign() const { return m_textAlign; }

    // Layouts.
    void setLayout(const UILayoutPtr& layout);
    UILayoutPtr getLayout() const { return m_layout; }
    void updateLayout();
    void updateParentLayout();
    void addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge);
    void removeAnchor(Fw::AnchorEdge anchoredEdge);
    void centerIn(const std::string& hookedWidgetId);
    void fill(const std::string& hookedWidgetId);
    void breakAnchors();
    void clearAnchors();

    // Styles.
    void applyStyle(const QVMLNodePtr& styleNode);
    void setStyle(std::string_view styleName);
    void setStyleFromNode(const QVMLNodePtr& styleNode);
    void mergeStyle(const QVMLNodePtr& styleNode);
    QVMLNodePtr getStyle() const { return m_style; }
    QVMLNodePtr getStateStyle() const { return m_stateStyle; }
    std::string getStyleName() const;

    // Queries.
    Rect getPaddingRect() const;
    Rect getMarginRect() const;
    Rect getChildrenRect() const;
    bool containsMarginPoint(const Point& point) const { return getMarginRect().contains(point); }
    bool containsPaddingPoint(const Point& point) const { return getPaddingRect().contains(point); }
    bool hasChild(const UIWidgetPtr& child) const;
    bool isChildLocked(const UIWidgetPtr& child) const;
    UIWidgetPtr getRootParent();
    UIWidgetPtr getChildAfter(const UIWidgetPtr& relativeChild) const;
    UIWidgetPtr getChildBefore(const UIWidgetPtr& relativeChild) const;
    UIWidgetPtr getChildByIndex(int32_t index) const;
    UIWidgetPtr getLastChild() const { return getChildByIndex(-1); }
    UIWidgetPtr getChildById(std::string_view childId) const;
    UIWidgetPtr getHoveredChild() const;
    bool isChildHovered() const { return getHoveredChild() != nullptr; }
    UIAnchorLayoutPtr getAnchoredLayout() const;
    bool hasAnchoredLayout() const { return getAnchoredLayout() != nullptr; }
    bool isAnchored() const;
    std::vector<Fw::AnchorEdge> getAnchors() const;
    Fw::AnchorEdge getAnchorType(Fw::AnchorEdge anchoredEdge) const;
    UIWidgetPtr getNextWidget() const;
    UIWidgetPtr getPrevWidget() const;
    UIWidgetPtr getChildByPos(const Point& point) const;
    UIWidgetPtr getChildByState(int32_t state) const;
    UIWidgetPtr getChildByStyleName(std::string_view styleName) const;
    UIWidgetPtr recursiveGetChildById(std::string_view childId) const;
    UIWidgetPtr recursiveGetChildByPos(const Point& point, bool wantsPhantom) const;
    UIWidgetPtr recursiveGetChildByState(int32_t state, bool wantsPhantom) const;
    UIWidgetList recursiveGetChildren() const;
    UIWidgetList recursiveGetChildrenByPos(const Point& point) const;
    UIWidgetList recursiveGetChildrenByMarginPos(const Point& point) const;
    UIWidgetList recursiveGetChildrenByState(int32_t state) const;
    UIWidgetList recursiveGetChildrenByStyleName(std::string_view styleName) const;
    UIWidgetPtr getNearestChild(const Point& point) const;
    UIWidgetPtr backwardsGetWidgetById(std::string_view id);

    // Markup documents are not attached to widgets yet.
    bool isOnHtml() const { return false; }

    // Events (virtual so that subclasses take part in the routing).
    virtual void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode);
    virtual void onGeometryChange(const Rect& oldRect, const Rect& newRect);
    virtual void onLayoutUpdate();
    virtual void onFocusChange(bool focused, Fw::FocusReason reason);
    virtual void onChildFocusChange(const UIWidgetPtr& focusedChild, const UIWidgetPtr& unfocusedChild, Fw::FocusReason reason);
    virtual void onHoverChange(bool hovered);
    virtual void onVisibilityChange(bool visible);
    virtual bool onDragEnter(const Point& mousePos);
    virtual bool onDragLeave(UIWidgetPtr droppedWidget, const Point& mousePos);
    virtual bool onDragMove(const Point& mousePos, const Point& mouseMoved);
    virtual bool onDrop(UIWidgetPtr draggedWidget, const Point& mousePos);
    virtual bool onKeyText(std::string_view keyText);
    virtual bool onKeyDown(Fw::Key keyCode, int keyboardModifiers);
    virtual bool onKeyPress(Fw::Key keyCode, int keyboardModifiers, int autoRepeatTicks);
    virtual bool onKeyUp(Fw::Key keyCode, int keyboardModifiers);
    virtual bool onMousePress(const Point& mousePos, Fw::MouseButton button);
    virtual bool onMouseRelease(const Point& mousePos, Fw::MouseButton button);
    virtual bool onMouseMove(const Point& mousePos, const Point& mouseMoved);
    virtual bool onMouseWheel(const Point& mousePos, Fw::MouseWheelDirection direction);
    virtual bool onClick(const Point& mousePos);
    virtual bool onDoubleClick(const Point& mousePos);
    virtual void onTextHoverChange(std::string_view text, bool hovered);
    virtual void updateText() {}
    virtual bool isTextEdit() const { return false; }
    virtual void onTextChange(std::string_view text, std::string_view oldText);
    virtual void onFontChange(std::string_view font);
    virtual void parseCustomStyle(const QVMLNodePtr&) {}

    // Input propagation: keys down the focus chain, the deepest focused widget
    // first; mouse walks collect the widgets under a point, deepest first.
    bool propagateOnKeyText(std::string_view keyText);
    bool propagateOnKeyDown(Fw::Key keyCode, int keyboardModifiers);
    bool propagateOnKeyPress(Fw::Key keyCode, int keyboardModifiers, int autoRepeatTicks);
    bool propagateOnKeyUp(Fw::Key keyCode, int keyboardModifiers);
    bool propagateOnMouseEvent(const Point& mousePos, UIWidgetList& widgetList, bool checkContainment);
    bool propagateOnMouseMove(const Point& mousePos, UIWidgetList& widgetList);

    // Drawing: the widget and its subtree into the current draw pool, what lies
    // outside the visible rectangle left out.
    virtual void draw(const Rect& visibleRect, DrawPoolType type);
    virtual void drawSelf(DrawPoolType type);
    virtual void drawChildren(const Rect& visibleRect, DrawPoolType type);

    // The position at which the next widget made from markup for this parent
    // is inserted; -1 appends.
    void setInsertionIndex(int32_t index) { m_insertionIndex = index; }
    int32_t getInsertionIndex() const { return m_insertionIndex; }

protected:
    void tearDown();

private:
    struct Sides
    {
        int top{ 0 };
        int right{ 0 };
        int bottom{ 0 };
        int left{ 0 };
    };

    // The owning pointer from a const member; empty while no owner exists.
    UIWidgetPtr selfConst() const { return std::static_pointer_cast<UIWidget>(std::const_pointer_cast<LuaObject>(weak_from_this().lock())); }
    bool computeState(int32_t state) const;
    // Stores a recomputed state and reacts to its change.
    void storeState(int32_t state, bool value);
    Rect clampToLimits(const Rect& rect) const;
    void applyLimits() { setRect(m_rect); }
    void renumberChildren(size_t from);
    // The child's position in the children, -1 when this widget does not hold it.
    ptrdiff_t childPosition(const UIWidgetPtr& child) const;
    bool isFocusEligible(const UIWidgetPtr& child) const;
    // Points the id's entry at the last child that still carries the id, or drops it.
    void rebindChildId(const std::string& id);
    // The bookkeeping of a child just placed in the children, and of one just taken out.
    void attachChild(const UIWidgetPtr& child);
    void detachChild(const UIWidgetPtr& child, const UILayoutPtr& layout);
    void notifyGeometry(const Rect& oldRect);

    // Identity.
    std::string m_id;
    std::string m_source;

    // Tree.
    UIWidgetPtr m_parent;
    UIWidgetList m_children;
    absl::flat_hash_map<std::string, UIWidgetPtr> m_childrenById;
    UIWidgetList m_lockedChildren;
    UIWidgetPtr m_focusedChild;
    int16_t m_childIndex{ -1 };

    // Focus.
    Fw::FocusReason m_lastFocusReason{ Fw::FocusByCode };
    Fw::AutoFocusPolicy m_autoFocusPolicy{ Fw::AutoFocusLast };

    // Style and state.
    QVMLNodePtr m_style;
    QVMLNodePtr m_stateStyle;
    uint32_t m_states{ 0 };
    uint64_t m_props{ PropEnabled | PropVisible | PropFocusable | PropFirstOnStyle };

    // Geometry.
    Rect m_rect;
    Point m_virtualOffset;
    Size m_minSize{ -1, -1 };
    Size m_maxSize{ -1, -1 };
    Sides m_margin;
    Sides m_padding;
    Point m_lastClickPosition;
    Fw::AlignmentFlag m_textAlign{ Fw::AlignCenter };
    // The width at which the text was last wrapped.
    int m_textWrapWidth{ 0 };

    // Layout.
    UILayoutPtr m_layout;

    // Input.
    Timer m_clickTimer;
    uint16_t m_autoRepeatDelay{ 500 };

    absl::flat_hash_map<int32_t, int32_t> m_sounds;

    // Markup creation.
    int32_t m_insertionIndex{ -1 };
};
