#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/core/timer.h>
#include <framework/graphics/drawpooltype.h>
#include <framework/luaengine/luaobject.h>
#include <framework/platform/inputcodes.h>
#include <framework/qvml/declarations.h>

#include "uicsstypes.h"
#include "uideclarations.h"
#include "uidefinitions.h"
#include "uitexttypes.h"
#include "uifloatcontext.h"

class HtmlNode;
class UIFlowCache;
class PainterShaderProgram;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;
class Texture;
using TexturePtr = std::shared_ptr<Texture>;
class BitmapFont;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;
class CoordsBuffer;
class DrawPool;
class UIDrawRecording;
class UIChildrenDrawing;
struct UIDrawLook;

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
        PropHtmlChildrenPending = 1ULL << 27,
        // The style node is one that other widgets of the style share.
        PropStyleShared = 1ULL << 28,
        // The HTML layout's names of the two pending tasks.
        PropHtmlFlowPending = PropHtmlPlacementPending,
        PropHtmlSizePending = PropHtmlChildrenPending
    };

    // The properties the drawing reads.
    static constexpr uint64_t DrawnProps = PropTextWrap | PropTextVerticalAutoResize | PropTextHorizontalAutoResize | PropTextOnlyUpperCase |
                                           PropVisible | PropClipping | PropImageBordered | PropImageFixedRatio | PropImageRepeated |
                                           PropImageSmooth | PropImageAutoResize | PropImageIndividualAnimation;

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
    bool isClipping() const
    {
        return hasProp(PropClipping) || (isOnHtml() && (m_overflow == Css::OverflowScroll || m_overflow == Css::OverflowClip));
    }
    Fw::FocusReason getLastFocusReason() const { return m_lastFocusReason; }
    Fw::AutoFocusPolicy getAutoFocusPolicy() const { return m_autoFocusPolicy; }
    const Point& getVirtualOffset() const { return m_virtualOffset; }
    const Point& getLastClickPosition() const { return m_lastClickPosition; }
    uint16_t getAutoRepeatDelay() const { return m_autoRepeatDelay; }
    // Scripts pass any int: the delay keeps its low 16 bits.
    void setAutoRepeatDelay(int delay) { m_autoRepeatDelay = static_cast<uint16_t>(delay); }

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
    // How many times a state was read from a parent to work out a child's:
    // the work of keeping the inherited states, which grows with the tree.
    static uint64_t getParentStateReads() { return s_parentStateReads; }
    void updateChildrenIndexStates();
    void updateStyle();
    void setProp(uint64_t flags, bool on)
    {
        const uint64_t props = on ? (m_props | flags) : (m_props & ~flags);
        if (((props ^ m_props) & DrawnProps) != 0)
            lookChanged();
        m_props = props;
    }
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

    void setTextAlign(Fw::AlignmentFlag align);
    Fw::AlignmentFlag getTextAlign() const { return m_textAlign; }

    // Layouts.
    void setLayout(const UILayoutPtr& layout);
    UILayoutPtr getLayout() const { return m_layout; }
    void updateLayout();
    void updateParentLayout();
    // updateParentLayout after a change of this widget's margins.
    void updateLayoutsForMargins();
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
    // The same with a node other widgets hold too: the widget copies it
    // before anything changes it or hands it out.
    void setSharedStyleFromNode(const QVMLNodePtr& styleNode);
    void mergeStyle(const QVMLNodePtr& styleNode);
    QVMLNodePtr getStyle();
    QVMLNodePtr getStateStyle() const { return m_stateStyle; }
    std::string getStyleName() const;
    // Whether one of the widget's style passes reads the property; a class
    // with properties of its own adds them (the UI file check asks).
    virtual bool isStyleProperty(std::string_view tag) const;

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

    // HTML documents: the node the widget was made for, its document and the
    // DOM-like operations over it (uiwidgethtml.cpp).
    bool isOnHtml() const { return m_htmlNode != nullptr; }
    const std::shared_ptr<HtmlNode>& getHtmlNode() const { return m_htmlNode; }
    void setHtmlNode(std::shared_ptr<HtmlNode> node)
    {
        lookChanged();
        m_htmlNode = std::move(node);
    }
    uint32_t getHtmlDocumentId() const { return m_htmlDocumentId; }
    void setHtmlDocumentId(uint32_t id) { m_htmlDocumentId = id; }
    std::string getHtmlId() const { return m_htmlId; }
    void setHtmlId(std::string id) { m_htmlId = std::move(id); }
    bool isHtmlFlow() const { return m_htmlFlow; }
    void setHtmlFlow(bool flow);
    bool isFlexLayoutRunning() const { return m_flexLayoutRunning; }
    void setFlexLayoutRunning(bool running) { m_flexLayoutRunning = running; }
    const Size& getHtmlTextSize() const { return m_htmlTextSize; }
    void setHtmlTextSize(const Size& size) { m_htmlTextSize = size; }
    Fw::AlignmentFlag getPlacement() const { return m_placement; }
    void setPlacement(std::string word);
    void updateHtmlId();
    UIWidgetPtr insert(int32_t index, const std::string& html);
    UIWidgetPtr append(const std::string& html);
    UIWidgetPtr prepend(const std::string& html) { return insert(1, html); }
    UIWidgetPtr html(const std::string& html);
    int32_t remove(const std::string& selector);
    UIWidgetPtr querySelector(const std::string& selector);
    UIWidgetList querySelectorAll(const std::string& selector);
    // The HTML layout's entry points: sizes given by CSS lengths, and the
    // re-sizing of fit-content ancestors after a change below them.
    void applyHtmlSize(bool isWidth, Css::Unit unit, int32_t amount);
    void refreshHtmlAncestors(bool reflowSiblings);
    void invalidateHtmlHeights();
    void applyHtmlOverflow(Css::OverflowMode value);
    // The text code's questions about the widget's node (empty answers outside documents).
    std::string getHtmlStyle(std::string_view property) const;
    bool isHtmlTextNode() const;
    // Whether the text's leading and trailing white space survive as one space.
    std::pair<bool, bool> getHtmlBoundarySpaces(std::string_view text) const;
    // Callbacks run once when the widget is destroyed; the first one of a key stays.
    void addOnDestroyCallback(const std::string& key, std::function<void()> callback);
    void removeOnDestroyCallback(const std::string& key);

    // Deferred moves, shaders, update suspension and event sounds.
    void move(int x, int y);
    virtual void setShader(const std::string& name);
    const PainterShaderProgramPtr& getShader() const { return m_shader; }
    // The name the current shader was asked for; empty without one.
    const std::string& getShaderName() const { return m_shaderName; }
    void disableUpdateTemporarily();
    void playSound(int32_t kind);

    // Appearance properties; each setter makes the follow-up work its value needs.
    void setX(int x) { move(x, m_rect.top()); }
    void setY(int y) { move(m_rect.left(), y); }
    void setPosition(const Point& position) { move(position.x, position.y); }
    void setWidth(const std::string& length) { setCssDimension(true, length); }
    void setHeight(const std::string& length) { setCssDimension(false, length); }
    void setMarginTopAuto();
    void setMarginRightAuto();
    void setMarginBottomAuto();
    void setMarginLeftAuto();
    bool isMarginTopAuto() const { return m_autoMargin.top != 0; }
    bool isMarginRightAuto() const { return m_autoMargin.right != 0; }
    bool isMarginBottomAuto() const { return m_autoMargin.bottom != 0; }
    bool isMarginLeftAuto() const { return m_autoMargin.left != 0; }
    void setBackgroundDrawOrder(uint8_t order);
    void setBorderDrawOrder(uint8_t order);
    void setIconDrawOrder(uint8_t order);
    void setImageDrawOrder(uint8_t order);
    void setTextDrawOrder(uint8_t order);
    uint8_t getBackgroundDrawOrder() const { return m_drawOrders[0]; }
    uint8_t getBorderDrawOrder() const { return m_drawOrders[1]; }
    uint8_t getIconDrawOrder() const { return m_drawOrders[2]; }
    uint8_t getImageDrawOrder() const { return m_drawOrders[3]; }
    uint8_t getTextDrawOrder() const { return m_drawOrders[4]; }
    void setBorderWidth(int width);
    void setBorderWidthTop(int width);
    void setBorderWidthRight(int width);
    void setBorderWidthBottom(int width);
    void setBorderWidthLeft(int width);
    void setBorderColor(const Color& color);
    void setBorderColorTop(const Color& color);
    void setBorderColorRight(const Color& color);
    void setBorderColorBottom(const Color& color);
    void setBorderColorLeft(const Color& color);
    int getBorderTopWidth() const { return m_borderWidth.top; }
    int getBorderRightWidth() const { return m_borderWidth.right; }
    int getBorderBottomWidth() const { return m_borderWidth.bottom; }
    int getBorderLeftWidth() const { return m_borderWidth.left; }
    const Color& getBorderTopColor() const { return m_borderColors[0]; }
    const Color& getBorderRightColor() const { return m_borderColors[1]; }
    const Color& getBorderBottomColor() const { return m_borderColors[2]; }
    const Color& getBorderLeftColor() const { return m_borderColors[3]; }
    void setBackgroundColor(const Color& color);
    void setBackgroundOffsetX(int x);
    void setBackgroundOffsetY(int y);
    void setBackgroundOffset(const Point& offset);
    void setBackgroundWidth(int width);
    void setBackgroundHeight(int height);
    void setBackgroundSize(const Size& size);
    void setBackgroundRect(const Rect& rect);
    const Color& getBackgroundColor() const { return m_backgroundColor; }
    const Rect& getBackgroundRect() const { return m_backgroundRect; }
    void setIconColor(const Color& color);
    void setIconOffsetX(int x);
    void setIconOffsetY(int y);
    void setIconOffset(const Point& offset);
    void setIconWidth(int width);
    void setIconHeight(int height);
    void setIconSize(const Size& size);
    void setIconRect(const Rect& rect);
    void setIconClip(const Rect& rect);
    void setIconAlign(Fw::AlignmentFlag align);
    const Color& getIconColor() const { return m_iconColor; }
    const Point& getIconOffset() const { return m_iconOffset; }
    const Rect& getIconRect() const { return m_iconRect; }
    const Rect& getIconClip() const { return m_iconClip; }
    Fw::AlignmentFlag getIconAlign() const { return m_iconAlign; }
    void setImageClip(const Rect& rect);
    void setImageOffsetX(int x);
    void setImageOffsetY(int y);
    void setImageOffset(const Point& offset);
    void setImageWidth(int width);
    void setImageHeight(int height);
    void setImageSize(const Size& size);
    void setImageRect(const Rect& rect);
    void setImageColor(const Color& color);
    void setImageFixedRatio(bool fixedRatio);
    void setImageRepeated(bool repeated);
    void setImageSmooth(bool smooth) { setProp(PropImageSmooth, smooth); }
    void setImageAutoResize(bool autoResize) { setProp(PropImageAutoResize, autoResize); }
    void setImageIndividualAnimation(bool individual) { setProp(PropImageIndividualAnimation, individual); }
    void setImageBorderTop(int border);
    void setImageBorderRight(int border);
    void setImageBorderBottom(int border);
    void setImageBorderLeft(int border);
    void setImageBorder(int border);
    void setImageBordered();
    const Rect& getImageClip() const { return m_imageClip; }
    const Rect& getImageRect() const { return m_imageRect; }
    const Color& getImageColor() const { return m_imageColor; }
    // The drawing rectangle the image computed last; empty until its next draw.
    const Rect& getImageCachedRect() const { return m_imageCachedRect; }
    void setImageCachedRect(const Rect& rect) { m_imageCachedRect = rect; }
    int getImageBorderTop() const { return m_imageBorder.top; }
    int getImageBorderRight() const { return m_imageBorder.right; }
    int getImageBorderBottom() const { return m_imageBorder.bottom; }
    int getImageBorderLeft() const { return m_imageBorder.left; }
    bool isImageBordered() const { return hasProp(PropImageBordered); }
    bool isImageFixedRatio() const { return hasProp(PropImageFixedRatio); }
    bool isImageRepeated() const { return hasProp(PropImageRepeated); }
    bool isImageSmooth() const { return hasProp(PropImageSmooth); }
    bool isImageAutoResize() const { return hasProp(PropImageAutoResize); }
    bool isImageIndividualAnimation() const { return hasProp(PropImageIndividualAnimation); }
    void setTextOffset(const Point& offset);
    void setTextWrap(bool wrap);
    void setTextAutoResize(bool autoResize);
    void setTextHorizontalAutoResize(bool autoResize);
    void setTextVerticalAutoResize(bool autoResize);
    void setFontScale(float scale);
    void setTextOverflowLength(uint16_t length);
    void setTextOverflowCharacter(const std::string& text);
    const Point& getTextOffset() const { return m_textOffset; }
    bool isTextWrap() const { return hasProp(PropTextWrap); }
    bool isTextHorizontalAutoResize() const { return hasProp(PropTextHorizontalAutoResize); }
    bool isTextVerticalAutoResize() const { return hasProp(PropTextVerticalAutoResize); }
    float getFontScale() const { return m_fontScale; }
    uint16_t getTextOverflowLength() const { return m_textOverflowLength; }
    const std::string& getTextOverflowCharacter() const { return m_textOverflowCharacter; }
    void setColor(const Color& color);
    void setOpacity(float opacity);
    void setRotation(float degrees);
    const Color& getColor() const { return m_color; }
    float getOpacity() const { return m_opacity; }
    float getRotation() const { return m_rotation; }

    // CSS inputs of the HTML and flex placement.
    void setDisplay(Css::DisplayType display);
    void setOverflow(std::string text);
    void setCssDimension(bool width, std::string text);
    // The same with the text already read: trimmed and lower-cased, and its length.
    void setCssDimension(bool width, const Css::Length& length, const std::string& text);
    void setCssLineHeight(std::string text);
    void setCssOffset(Css::Edge edge, std::string text);
    void setPositionType(Css::PositionType type);
    void setFloat(uint8_t value);
    void setClear(uint8_t value);
    void setJustifyItems(uint8_t value);
    void setFlexDirection(uint8_t value);
    void setFlexWrap(uint8_t value);
    void setJustifyContent(uint8_t value);
    void setAlignItems(uint8_t value);
    void setAlignContent(uint8_t value);
    void setRowGap(int gap);
    void setColumnGap(int gap);
    void setGap(int rowGap, int columnGap);
    void setOrder(int order);
    void setFlexGrow(float grow);
    void setFlexShrink(float shrink);
    void setFlexBasis(Css::FlexBasisKind kind, float value);
    void setAlignSelf(uint8_t value);
    // Only widgets of a markup document take part in its layout pass.
    void scheduleHtmlTask(uint64_t pendingBit);
    const Css::FlexStyle& captureFlexStyle();
    Css::DisplayType getDisplay() const { return m_display; }
    Css::OverflowMode getOverflow() const { return m_overflow; }
    Css::PositionType getPositionType() const { return m_positionType; }
    uint8_t getFloat() const { return m_css.floatKind; }
    uint8_t getClear() const { return m_css.clear; }
    uint8_t getJustifyItems() const { return m_css.justifyItems; }
    uint8_t getFlexDirection() const { return m_css.direction; }
    uint8_t getFlexWrap() const { return m_css.wrap; }
    uint8_t getJustifyContent() const { return m_css.justifyContent; }
    uint8_t getAlignItems() const { return m_css.alignItems; }
    uint8_t getAlignContent() const { return m_css.alignContent; }
    int getRowGap() const { return m_css.rowGap; }
    int getColumnGap() const { return m_css.columnGap; }
    int getOrder() const { return m_css.order; }
    float getFlexGrow() const { return m_css.grow; }
    float getFlexShrink() const { return m_css.shrink; }
    const Css::FlexBasis& getFlexBasis() const { return m_css.basis; }
    uint8_t getAlignSelf() const { return m_css.alignSelf; }
    const Css::Length& getCssWidth() const { return m_cssWidth; }
    const Css::Length& getCssHeight() const { return m_cssHeight; }
    const Css::Length& getCssLineHeight() const { return m_cssLineHeight; }
    const Css::Length& getCssOffset(Css::Edge edge) const { return m_cssOffsets[edge]; }

    // Flex placement: a container's pass is not entered twice, and it sets the
    // CSS length records for the time of one measurement.
    void setCssLength(bool width, const Css::Length& length) { (width ? m_cssWidth : m_cssHeight) = length; }
    void markCssLengthDirty(bool width);

    // Normal-flow measurements of the markup layout: the flow flag (cleared on
    // widgets kept out of the flow), the preceding floats and inline line, the
    // line-wrap test, clearing below a float, and the width a subtree asks for.
    FloatContext getFloatContext(uint8_t side) const;
    bool hasInlineSiblings() const;
    bool startsNewLine(UIWidgetPtr& previousLine) const;
    bool anchorBelowFloat(const FloatContext& context, uint8_t clearSide);
    static int intrinsicWidth(const UIWidgetPtr& widget, int depth = 0);

    // The style passes of onStyleApply; the base pass owns most of the vocabulary.
    void parseBaseStyle(const QVMLNodePtr& styleNode);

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
    virtual void updateText();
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
    // Into the interface's pool, an unchanged subtree is copied from what it
    // recorded last (see UIDrawRecording).
    virtual void draw(const Rect& visibleRect, DrawPoolType type);
    virtual void drawSelf(DrawPoolType type);
    virtual void drawChildren(const Rect& visibleRect, DrawPoolType type);
    // Whether the widget draws only what its look holds (UIDrawLook), so that
    // its recording may be kept: a subclass that draws on its own answers false.
    virtual bool replaysDrawing() const { return true; }
    void captureDrawLook(UIDrawLook& look) const;
    bool hasDrawLook(const UIDrawLook& look) const;
    // Whether `child` is drawn when this widget is seen inside
    // `visibleRect`, and the part of it seen then.
    bool childDrawRect(const UIWidget& child, const Rect& visibleRect, Rect& childVisible) const;
    UIDrawRecording* drawRecording() const { return m_drawRecording.get(); }
    // Whatever changes what the widget draws calls this: its kept recording,
    // and those of its ancestors, are recorded again at the next frame.
    void lookChanged();
    // Sets the draw order of part 0 to 4 (background, border, icon, image, text).
    void setPartDrawOrder(size_t part, uint8_t order);
    bool isDrawStale() const { return m_drawStale; }

    // The widget's own layers, each recorded into the current pool at its draw order.
    void drawBackground(const Rect& screenCoords);
    void drawBorder(const Rect& screenCoords);
    void drawImage(const Rect& screenCoords);
    void drawIcon(const Rect& screenCoords);
    void drawText(const Rect& screenCoords);

    // The image and the icon: their sources, their style pass and what was loaded.
    void parseImageStyle(const QVMLNodePtr& styleNode);
    // Base64 data is decoded and loaded from memory; an empty source removes the image.
    void setImageSource(const std::string& source, bool base64 = false);
    const std::string& getImageSource() const { return m_imageSource; }
    const TexturePtr& getImageTexture() const { return m_imageTexture; }
    // A texture made by the program (no source file); null removes the image.
    void setImageTexture(const TexturePtr& texture);
    // Loaded at the next dispatcher turn; an empty path removes the icon.
    void setIcon(const std::string& path);
    const TexturePtr& getIconTexture() const { return m_iconTexture; }
    // How many times the image quads were built (they are kept while nothing changes).
    uint32_t getImageCoordsBuilds() const { return m_imageCoordsBuilds; }

    // The position at which the next widget made from markup for this parent
    // is inserted; -1 appends.
    void setInsertionIndex(int32_t index) { m_insertionIndex = index; }
    int32_t getInsertionIndex() const { return m_insertionIndex; }

    // Script accessors: the small reads and rules the bindings reach (uiwidgetaccessors.cpp).
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    void disable() { setEnabled(false); }
    void enable() { setEnabled(true); }
    void rotate(float degrees) { setRotation(degrees); }
    void setConditionIf(bool condition);
    bool isEffectivelyVisible() const { return isVisible() || m_display != Css::DisplayNone; }
    bool isFirstOnStyle() const { return hasProp(PropFirstOnStyle); }
    bool hasChildren() const { return !m_children.empty(); }
    bool intersects(const Rect& other) const;
    bool intersectsMargin(const Rect& other) const;
    bool intersectsPadding(const Rect& other) const;
    UIWidgetList getReverseChildren() const { return { m_children.rbegin(), m_children.rend() }; }
    UIWidgetPtr getFirstChild() const { return getChildByIndex(1); }
    void setMargin(int margin);
    void setMarginHorizontal(int margin);
    void setMarginVertical(int margin);
    void setPadding(int padding);
    void setPaddingHorizontal(int padding);
    void setPaddingVertical(int padding);
    void setTop(int offset) { setPixelOffset(Css::EdgeTop, offset); }
    void setRight(int offset) { setPixelOffset(Css::EdgeRight, offset); }
    void setBottom(int offset) { setPixelOffset(Css::EdgeBottom, offset); }
    void setLeft(int offset) { setPixelOffset(Css::EdgeLeft, offset); }
    Point getCenter() const;
    const Size& getMinSize() const { return m_minSize; }
    const Size& getMaxSize() const { return m_maxSize; }
    int getBackgroundOffsetX() const { return m_backgroundRect.x(); }
    int getBackgroundOffsetY() const { return m_backgroundRect.y(); }
    Point getBackgroundOffset() const { return m_backgroundRect.topLeft(); }
    int getBackgroundWidth() const { return m_backgroundRect.width(); }
    int getBackgroundHeight() const { return m_backgroundRect.height(); }
    Size getBackgroundSize() const { return m_backgroundRect.size(); }
    int getIconOffsetX() const { return m_iconOffset.x; }
    int getIconOffsetY() const { return m_iconOffset.y; }
    int getIconWidth() const { return m_iconRect.width(); }
    int getIconHeight() const { return m_iconRect.height(); }
    Size getIconSize() const { return m_iconRect.size(); }
    int getImageOffsetX() const { return m_imageRect.x(); }
    int getImageOffsetY() const { return m_imageRect.y(); }
    Point getImageOffset() const { return m_imageRect.topLeft(); }
    int getImageWidth() const { return m_imageRect.width(); }
    int getImageHeight() const { return m_imageRect.height(); }
    Size getImageSize() const { return m_imageRect.size(); }
    // Text: the text as set, the drawn text after the overflow cut and
    // wrapping, the font, colour spans and clickable text events.
    void setText(std::string_view text, bool dontFireEvent = false);
    void clearText() { setText({}); }
    const std::string& getText() const { return m_text; }
    const std::string& getDrawText() const { return m_drawText; }
    void setColoredText(std::string_view text, bool dontFireEvent = false);
    const Size& getTextSize() const { return m_textSize; }
    void resizeToText();
    // The name under which the font manager knows the font; empty without a font.
    std::string getFont() const;
    const BitmapFontPtr& getFontPtr() const { return m_font; }
    void setFont(const std::string& fontName);
    void setTTFFont(const std::string& file, int size, int strokeWidth = 0, const Color& strokeColor = Color::black);
    // A font size given in pixels: the widget's TrueType face at that size,
    // imported when no font has it yet. A bitmap font has no other sizes and
    // is scaled instead, as a bare number scales it (tenths).
    void setFontPixelSize(int size);
    void setStroke(int width, const Color& color);
    int getStrokeWidth() const { return m_strokeWidth; }
    const Color& getStrokeColor() const { return m_strokeColor; }
    const std::string& getTTFFile() const { return m_ttfFile; }
    int getTTFSize() const { return m_ttfSize; }
    void setTextOnlyUpperCase(bool upperCase) { setProp(PropTextOnlyUpperCase, upperCase); }
    bool isTextOnlyUpperCase() const { return hasProp(PropTextOnlyUpperCase); }
    const Size& getNaturalTextSize() const { return m_naturalTextSize; }
    void updateNaturalTextSize();
    // The options record the wrapper uses: a markup text node takes its parent's.
    TextLayoutOptions& getTextLayoutOptions();
    TextLayoutOptions& getOwnTextLayoutOptions() { return m_textLayoutOptions; }
    const std::vector<Point>& getGlyphPositions() const { return m_glyphsPositions; }
    const std::vector<TextColorSpan>& getColorSpans() const { return m_colorSpans; }
    const std::vector<TextColorSpan>& getDrawnColorSpans() const { return m_drawnColorSpans; }
    const Color& getTextDefaultColor() const { return m_textDefaultColor; }
    const std::vector<TextEvent>& getTextEvents() const { return m_textEvents; }
    const std::vector<TextEventArea>& getTextEventAreas() const { return m_textEventAreas; }
    const std::vector<Rect>& getGlyphRects() const { return m_glyphRects; }
    const std::shared_ptr<CoordsBuffer>& getTextEventUnderline() const { return m_textEventUnderline; }
    // The event text under the point; empty when no text event is there.
    std::string getTextByPos(const Point& point) const;
    void parseTextEvents();
    void updateGlyphRects();
    void updateTextEventAreas(const std::vector<Rect>& glyphRects);
    void parseTextStyle(const QVMLNodePtr& styleNode);

    // Event listeners (Fw::TextEventListener bits 1 and 2: clicks and hovers over text events).
    bool hasEventListener(uint8_t type) const { return (m_textEventListeners & type) != 0; }
    void setEventListener(uint8_t type);
    void removeEventListener(uint8_t type);

    // Script queries: whether a shader program is in use, and the size of the
    // loaded image texture (0 without one).
    virtual bool hasShader() const { return m_shader != nullptr; }
    int getImageTextureWidth() const;
    int getImageTextureHeight() const;

    // The summaries of this widget's children's flow (see UIFlowCache), made on first use.
    UIFlowCache& flowCache() const;
    // Tells the parent's summaries that this child's size, place, edges,
    // anchors or id changed (`kind` false) or its part in the flow did
    // (`kind` true).
    void flowInputChanged(bool kind);

protected:
    void tearDown();
    // The vocabularies of the text and image passes.
    static bool isTextStyleTag(std::string_view tag);
    static bool isImageStyleTag(std::string_view tag);

    // The text state a text edit lays out and records itself (uitextedit*.cpp):
    // it keeps the drawn text, glyph positions, text size, drawn colour spans
    // and coordinate buffers of this widget in step with its own layout.
    void setFontObject(const BitmapFontPtr& font) { m_font = font; }
    std::string& drawTextState() { return m_drawText; }
    std::vector<Point>& glyphPositionsState() { return m_glyphsPositions; }
    Size& textSizeState() { return m_textSize; }
    std::vector<TextColorSpan>& drawnColorSpansState() { return m_drawnColorSpans; }
    const std::shared_ptr<CoordsBuffer>& textCoordsState() const { return m_textCoords; }
    std::vector<std::pair<Color, std::shared_ptr<CoordsBuffer>>>& coloredTextCoordsState() { return m_coloredTextCoords; }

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
    bool inheritedState(int32_t state, bool parentValue) const;
    // Logic thread only, as the widgets are.
    static inline uint64_t s_parentStateReads{ 0 };
    // Stores a recomputed state and reacts to its change.
    void storeState(int32_t state, bool value);
    Rect clampToLimits(const Rect& rect) const;
    void applyLimits() { setRect(m_rect); }
    // Also cuts the flow walks summarised from that position on.
    void renumberChildren(size_t from);
    // The child's position in the children, -1 when this widget does not hold it.
    ptrdiff_t childPosition(const UIWidgetPtr& child) const;
    bool isFocusEligible(const UIWidgetPtr& child) const;
    // Points the id's entry at the last child that still carries the id, or drops it.
    void rebindChildId(const std::string& id);
    // The id's entry now names the child; counts a second holder of the id.
    void bindChildId(const UIWidgetPtr& child);
    // The child no longer holds the id (it left, or took another id).
    void releaseChildId(const UIWidget& child, const std::string& id, bool renamed);
    // The bookkeeping of a child just placed in the children, and of one just taken out.
    void attachChild(const UIWidgetPtr& child);
    void detachChild(const UIWidgetPtr& child, const UILayoutPtr& layout);
    void notifyGeometry(const Rect& oldRect);

    // What a frame reads of every child it draws, first, beside the object's
    // own start: a frame that copies most widgets in reads little else of them.
    uint64_t m_props{ PropEnabled | PropVisible | PropFocusable | PropFirstOnStyle };
    Rect m_rect;
    float m_opacity{ 1.0f };
    Css::DisplayType m_display{ Css::DisplayInline };
    std::unique_ptr<UIDrawRecording> m_drawRecording;
    // The node of the document the widget stands for (see isOnHtml).
    std::shared_ptr<HtmlNode> m_htmlNode;
    // Set by lookChanged, cleared when the widget is recorded.
    bool m_drawStale{ true };
    // The recordings made when lookChanged last marked it (none yet: never
    // equal to the count).
    uint64_t m_staleMarkRecordings{ UINT64_MAX };

    // Identity.
    std::string m_id;
    std::string m_source;

    // Tree.
    UIWidgetPtr m_parent;
    UIWidgetList m_children;
    // The drawings of the children under way, innermost first: every change
    // of m_children calls childrenChanging first.
    UIChildrenDrawing* m_childrenDrawing{ nullptr };
    void childrenChanging();
    absl::flat_hash_map<std::string, UIWidgetPtr> m_childrenById;
    // For an id that several children hold, how many besides the one named
    // above: only those ids need a search of the children when one leaves.
    absl::flat_hash_map<std::string, uint32_t> m_sharedChildIds;
    UIWidgetList m_lockedChildren;
    UIWidgetPtr m_focusedChild;
    int32_t m_childIndex{ -1 };
    friend class UIFlowCache;
    mutable std::unique_ptr<UIFlowCache> m_flowCache;
    // This child's position when the parent's flow summaries last covered it.
    int32_t m_flowSlot{ -1 };

    // Focus.
    Fw::FocusReason m_lastFocusReason{ Fw::FocusByCode };
    Fw::AutoFocusPolicy m_autoFocusPolicy{ Fw::AutoFocusLast };

    // Style and state.
    QVMLNodePtr m_style;
    QVMLNodePtr m_stateStyle;
    uint32_t m_states{ 0 };

    // Geometry.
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
    // Deferred work of moves and shaders.
    void finishMove();
    void requestParentFlexPass();
    void recomputeImage();
    Rect m_rectBeforeMove;
    PainterShaderProgramPtr m_shader;
    std::string m_shaderName;
    uint32_t m_shaderRequest{ 0 };

    // Appearance.
    struct Flags4
    {
        uint8_t top{ 0 };
        uint8_t right{ 0 };
        uint8_t bottom{ 0 };
        uint8_t left{ 0 };
    };
    Flags4 m_autoMargin;
    uint8_t m_drawOrders[5]{};
    Sides m_borderWidth;
    Color m_borderColors[4]{ Color::black, Color::black, Color::black, Color::black };
    Color m_backgroundColor{ Color::alpha };
    Rect m_backgroundRect;
    Color m_iconColor{ Color::white };
    Point m_iconOffset;
    Rect m_iconRect;
    Rect m_iconClip;
    Fw::AlignmentFlag m_iconAlign{ Fw::AlignNone };
    Rect m_imageClip;
    Rect m_imageRect;
    Color m_imageColor{ Color::white };
    Sides m_imageBorder;
    Rect m_imageCachedRect;
    Point m_textOffset;
    float m_fontScale{ 1.0f };
    uint16_t m_textOverflowLength{ 0 };
    std::string m_textOverflowCharacter{ "..." };
    Rect m_textCachedRect;
    Color m_color{ Color::white };
    float m_rotation{ 0.0f };

    // Text state (uiwidgettext*.cpp).
    void setupTextDefaults();
    void recolorDefaultTextSpans(const Color& newColor);
    void autoResizeToText(const Size& textSize, float scale);
    // Markup text (uiwidgettexthtml.cpp): the node's "white-space" rule.
    void applyWhiteSpace();
    std::string m_text;
    std::string m_drawText;
    BitmapFontPtr m_font;
    Size m_textSize{ -1, -1 };
    Size m_naturalTextSize{ -1, -1 };
    std::vector<Point> m_glyphsPositions;
    std::shared_ptr<CoordsBuffer> m_textCoords;
    std::string m_ttfFile;
    std::string m_ttfBaseName;
    int32_t m_ttfSize{ 0 };
    int32_t m_strokeWidth{ 0 };
    Color m_strokeColor{ Color::black };
    TextLayoutOptions m_textLayoutOptions;
    std::vector<TextColorSpan> m_colorSpans;
    std::vector<TextColorSpan> m_drawnColorSpans;
    Color m_textDefaultColor{ Color::white };
    std::vector<std::pair<Color, std::shared_ptr<CoordsBuffer>>> m_coloredTextCoords;
    std::vector<TextEvent> m_textEvents;
    std::vector<TextEventArea> m_textEventAreas;
    std::vector<Rect> m_glyphRects;
    std::shared_ptr<CoordsBuffer> m_textEventUnderline;
    uint8_t m_textEventListeners{ 0 };

    // CSS inputs.
    struct CssFlexProperties
    {
        uint8_t floatKind{ 0 };
        uint8_t clear{ 0 };
        uint8_t justifyItems{ 0 };
        uint8_t direction{ 0 };
        uint8_t wrap{ 0 };
        uint8_t justifyContent{ 0 };
        uint8_t alignItems{ 0 };
        uint8_t alignContent{ 0 };
        uint8_t alignSelf{ 0 };
        int32_t rowGap{ 0 };
        int32_t columnGap{ 0 };
        int32_t order{ 0 };
        float grow{ 0.0f };
        float shrink{ 1.0f };
        Css::FlexBasis basis;
    };
    CssFlexProperties m_css;
    Css::OverflowMode m_overflow{ Css::OverflowHidden };
    Css::PositionType m_positionType{ Css::PositionStatic };
    Css::Length m_cssWidth;
    Css::Length m_cssHeight;
    Css::Length m_cssLineHeight;
    Css::Length m_cssOffsets[4];
    Css::FlexStyle m_flexStyle;

    // Image and icon.
    void loadIcon(const std::string& path);
    void fitImageSize();
    void buildImageCoords(const Rect& screenCoords);
    std::string m_imageSource;
    TexturePtr m_imageTexture;
    std::shared_ptr<CoordsBuffer> m_imageCoords;
    uint32_t m_imageCoordsBuilds{ 0 };
    Timer m_imageAnimationTimer;
    uint32_t m_imageFrameIndex{ 0 };
    TexturePtr m_iconTexture;
    // Script accessors: the display that setConditionIf(false) hid.
    Css::DisplayType m_rememberedDisplay{ Css::DisplayBlock };
    void setPixelOffset(Css::Edge edge, int offset);
    // HTML documents (uiwidgethtml.cpp).
    void runDestroyCallbacks();
    void releaseHtmlNode();
    // Geometry: pixel CSS lengths of widgets outside documents follow the
    // rectangle; a moved flex container of a document carries its content along.
    void trackCssLengths(const Rect& rect);
    void shiftFlexDescendants(const Rect& oldRect);
    // A positioned widget that changed size places again the absolute boxes
    // of documents that measure their offsets from it.
    void replaceAbsoluteDescendants(const Rect& oldRect);
    uint32_t m_htmlDocumentId{ 0 };
    std::string m_htmlId;
    Size m_htmlTextSize{ -1, -1 };
    Fw::AlignmentFlag m_placement{ Fw::AlignNone };
    bool m_htmlFlow{ true };
    bool m_flexLayoutRunning{ false };
    uint16_t m_scrollBarCount{ 0 };
    absl::flat_hash_map<std::string, std::function<void()>> m_destroyCallbacks;

public:
    // Hit-test bounds (uiwidgetbounds.cpp): the box of this widget's rectangle
    // and every descendant's, kept until a rectangle or the children change,
    // so searches by position pass over subtrees that lie away from the point.
    const Rect& getSubtreeBounds() const;

private:
    // Marks this widget and its ancestors for recomputation. A valid box
    // implies valid boxes below it, so the walk up stops at the first stale one.
    void invalidateSubtreeBounds();
    mutable Rect m_subtreeBounds;
    mutable bool m_subtreeBoundsValid{ false };

    // Takes the look into `look`, or compares it with `look` (see UIDrawLook).
    template<bool Take>
    bool matchDrawLook(UIDrawLook& look) const;
    // The drawing as it was before recordings were kept.
    void drawSubtree(const Rect& visibleRect, DrawPoolType type);
    // Whether a recording of the widget now could be replayed, and whether
    // it is kept for that (see draw).
    bool replaysRecording() const;
    bool keepsRecording(const DrawPool& pool) const;
};
