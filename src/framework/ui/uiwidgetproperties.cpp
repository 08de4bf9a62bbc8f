// Deferred moves, shaders, update suspension, sounds and the appearance setters.

#include "uiwidget.h"

#include <algorithm>

#include <framework/core/eventdispatcher.h>

#include "uilayout.h"
#include "uirepaint.h"
#include "uishaders.h"
#include "uisounds.h"

void UIWidget::move(int x, int y)
{
    if (isDestroyed() || (x == m_rect.left() && y == m_rect.top()))
        return;
    lookChanged();
    if (!hasProp(PropUpdateMoveScheduled)) {
        setProp(PropUpdateMoveScheduled, true);
        m_rectBeforeMove = m_rect;
        g_dispatcher.deferEvent([self = selfPtr()] { self->finishMove(); });
    }
    // Drawn at the new place from the next frame; layouts and scripts hear of it once, later.
    m_rect.moveTo(x, y);
    flowInputChanged(false);
    invalidateSubtreeBounds();
}

void UIWidget::finishMove()
{
    lookChanged();
    // The change is announced from where the widget stood before the first move,
    // so a pure move reports no change of size.
    const Rect moved = m_rect;
    m_rect = m_rectBeforeMove;
    flowInputChanged(false);
    invalidateSubtreeBounds();
    setRect(moved);
    setProp(PropUpdateMoveScheduled, false);
}

void UIWidget::setShader(const std::string& name)
{
    lookChanged();
    // Only the latest request counts: an earlier one still queued is dropped.
    const uint32_t request = ++m_shaderRequest;
    if (name.empty()) {
        m_shader = nullptr;
        m_shaderName.clear();
        uirepaint::request();
        return;
    }
    g_dispatcher.addEvent([self = selfPtr(), name, request] {
        if (self->m_shaderRequest != request)
            return;
        self->m_shader = uishaders::find(name);
        self->m_shaderName = name;
        uirepaint::request();
    });
}

void UIWidget::disableUpdateTemporarily()
{
    if (hasProp(PropDisableUpdateTemporarily) || !m_layout)
        return;
    setProp(PropDisableUpdateTemporarily, true);
    m_layout->disableUpdates();
    g_dispatcher.deferEvent([self = selfPtr()] {
        if (self->m_layout) {
            self->m_layout->enableUpdates();
            self->updateLayout();
        }
        self->setProp(PropDisableUpdateTemporarily, false);
    });
}

void UIWidget::playSound(int32_t kind)
{
    if (kind > 0)
        uisounds::play(getSound(kind));
}

void UIWidget::requestParentFlexPass()
{
    if (m_positionType == Css::PositionAbsolute || !m_parent)
        return;
    const Css::DisplayType display = m_parent->getDisplay();
    if (display == Css::DisplayFlex || display == Css::DisplayInlineFlex)
        m_parent->scheduleHtmlTask(PropHtmlChildrenPending);
}

void UIWidget::recomputeImage()
{
    lookChanged();
    if (m_imageCachedRect.width() != 0 || m_imageCachedRect.height() != 0)
        m_imageCachedRect = Rect();
}

void UIWidget::setMarginTopAuto()
{
    // An automatic margin keeps no number of its own.
    m_margin.top = 0;
    flowInputChanged(false);
    m_autoMargin.top = 1;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setMarginBottomAuto()
{
    // An automatic margin keeps no number of its own.
    m_margin.bottom = 0;
    flowInputChanged(false);
    m_autoMargin.bottom = 1;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setMarginRightAuto()
{
    // An automatic margin keeps no number of its own.
    m_margin.right = 0;
    flowInputChanged(false);
    m_autoMargin.right = 1;
    updateLayoutsForMargins();
}

void UIWidget::setMarginLeftAuto()
{
    // An automatic margin keeps no number of its own.
    m_margin.left = 0;
    flowInputChanged(false);
    m_autoMargin.left = 1;
    updateLayoutsForMargins();
}

namespace
{
    constexpr uint8_t MaxDrawOrder = 4;
}

void UIWidget::setPartDrawOrder(size_t part, uint8_t order)
{
    lookChanged();
    m_drawOrders[part] = std::min(order, MaxDrawOrder);
}
void UIWidget::setBackgroundDrawOrder(uint8_t order) { setPartDrawOrder(0, order); }
void UIWidget::setBorderDrawOrder(uint8_t order) { setPartDrawOrder(1, order); }
void UIWidget::setIconDrawOrder(uint8_t order) { setPartDrawOrder(2, order); }
void UIWidget::setImageDrawOrder(uint8_t order) { setPartDrawOrder(3, order); }
void UIWidget::setTextDrawOrder(uint8_t order) { setPartDrawOrder(4, order); }

void UIWidget::setBorderWidth(int width)
{
    lookChanged();
    m_borderWidth = { width, width, width, width };
    updateLayout();
}

void UIWidget::setBorderWidthTop(int width)
{
    lookChanged();
    m_borderWidth.top = width;
    uirepaint::request();
}

void UIWidget::setBorderWidthRight(int width)
{
    lookChanged();
    m_borderWidth.right = width;
    uirepaint::request();
}

void UIWidget::setBorderWidthBottom(int width)
{
    lookChanged();
    m_borderWidth.bottom = width;
    uirepaint::request();
}

void UIWidget::setBorderWidthLeft(int width)
{
    lookChanged();
    m_borderWidth.left = width;
    uirepaint::request();
}

void UIWidget::setBorderColor(const Color& color)
{
    // A state style (a focused button's border) changes it with nothing else.
    lookChanged();
    std::fill(std::begin(m_borderColors), std::end(m_borderColors), color);
    uirepaint::request();
    updateLayout();
}

void UIWidget::setBorderColorTop(const Color& color)
{
    lookChanged();
    m_borderColors[0] = color;
    uirepaint::request();
}

void UIWidget::setBorderColorRight(const Color& color)
{
    lookChanged();
    m_borderColors[1] = color;
    uirepaint::request();
}

void UIWidget::setBorderColorBottom(const Color& color)
{
    lookChanged();
    m_borderColors[2] = color;
    uirepaint::request();
}

void UIWidget::setBorderColorLeft(const Color& color)
{
    lookChanged();
    m_borderColors[3] = color;
    uirepaint::request();
}

void UIWidget::setBackgroundColor(const Color& color)
{
    lookChanged();
    m_backgroundColor = color;
    uirepaint::request();
}

void UIWidget::setBackgroundOffsetX(int x)
{
    lookChanged();
    m_backgroundRect.setLeft(x);
    uirepaint::request();
}

void UIWidget::setBackgroundOffsetY(int y)
{
    lookChanged();
    m_backgroundRect.setTop(y);
    uirepaint::request();
}

void UIWidget::setBackgroundOffset(const Point& offset)
{
    lookChanged();
    m_backgroundRect.moveTo(offset);
    uirepaint::request();
}

void UIWidget::setBackgroundWidth(int width)
{
    lookChanged();
    m_backgroundRect.setWidth(width);
    uirepaint::request();
}

void UIWidget::setBackgroundHeight(int height)
{
    lookChanged();
    m_backgroundRect.setHeight(height);
    uirepaint::request();
}

void UIWidget::setBackgroundSize(const Size& size)
{
    lookChanged();
    m_backgroundRect.resize(size);
    uirepaint::request();
}

void UIWidget::setBackgroundRect(const Rect& rect)
{
    lookChanged();
    m_backgroundRect = rect;
    uirepaint::request();
}

void UIWidget::setIconColor(const Color& color)
{
    lookChanged();
    m_iconColor = color;
    uirepaint::request();
}

void UIWidget::setIconOffsetX(int x)
{
    lookChanged();
    m_iconOffset.x = x;
    uirepaint::request();
}

void UIWidget::setIconOffsetY(int y)
{
    lookChanged();
    m_iconOffset.y = y;
    uirepaint::request();
}

void UIWidget::setIconOffset(const Point& offset)
{
    lookChanged();
    m_iconOffset = offset;
    uirepaint::request();
}

void UIWidget::setIconWidth(int width)
{
    lookChanged();
    m_iconRect.setWidth(width);
    uirepaint::request();
}

void UIWidget::setIconHeight(int height)
{
    lookChanged();
    m_iconRect.setHeight(height);
    uirepaint::request();
}

void UIWidget::setIconSize(const Size& size)
{
    lookChanged();
    m_iconRect.resize(size);
    uirepaint::request();
}

void UIWidget::setIconRect(const Rect& rect)
{
    lookChanged();
    m_iconRect = rect;
    uirepaint::request();
}

void UIWidget::setIconClip(const Rect& rect)
{
    lookChanged();
    m_iconClip = rect;
    uirepaint::request();
}

void UIWidget::setIconAlign(Fw::AlignmentFlag align)
{
    lookChanged();
    m_iconAlign = align;
    uirepaint::request();
}

void UIWidget::setImageClip(const Rect& rect)
{
    lookChanged();
    m_imageClip = rect;
    recomputeImage();
}

void UIWidget::setImageOffsetX(int x)
{
    lookChanged();
    m_imageRect.setLeft(x);
    recomputeImage();
}

void UIWidget::setImageOffsetY(int y)
{
    lookChanged();
    m_imageRect.setTop(y);
    recomputeImage();
}

void UIWidget::setImageOffset(const Point& offset)
{
    lookChanged();
    m_imageRect.moveTo(offset);
    recomputeImage();
}

void UIWidget::setImageWidth(int width)
{
    lookChanged();
    m_imageRect.setWidth(width);
    recomputeImage();
}

void UIWidget::setImageHeight(int height)
{
    lookChanged();
    m_imageRect.setHeight(height);
    recomputeImage();
}

void UIWidget::setImageSize(const Size& size)
{
    lookChanged();
    m_imageRect.resize(size);
    recomputeImage();
}

void UIWidget::setImageRect(const Rect& rect)
{
    lookChanged();
    m_imageRect = rect;
    recomputeImage();
}

void UIWidget::setImageColor(const Color& color)
{
    lookChanged();
    m_imageColor = color;
    recomputeImage();
}

void UIWidget::setImageFixedRatio(bool fixedRatio)
{
    setProp(PropImageFixedRatio, fixedRatio);
    recomputeImage();
}

void UIWidget::setImageRepeated(bool repeated)
{
    setProp(PropImageRepeated, repeated);
    recomputeImage();
}

void UIWidget::setImageBorderTop(int border)
{
    lookChanged();
    m_imageBorder.top = border;
    setImageBordered();
}

void UIWidget::setImageBorderRight(int border)
{
    lookChanged();
    m_imageBorder.right = border;
    setImageBordered();
}

void UIWidget::setImageBorderBottom(int border)
{
    lookChanged();
    m_imageBorder.bottom = border;
    setImageBordered();
}

void UIWidget::setImageBorderLeft(int border)
{
    lookChanged();
    m_imageBorder.left = border;
    setImageBordered();
}

void UIWidget::setImageBorder(int border)
{
    lookChanged();
    m_imageBorder = { border, border, border, border };
    setImageBordered();
}

void UIWidget::setImageBordered()
{
    setProp(PropImageBordered, true);
    recomputeImage();
}

void UIWidget::setTextOffset(const Point& offset)
{
    lookChanged();
    if (offset == m_textOffset)
        return;
    m_textOffset = offset;
    updateText();
}

void UIWidget::setTextWrap(bool wrap)
{
    if (hasProp(PropTextWrap) == wrap)
        return;
    setProp(PropTextWrap, wrap);
    updateText();
}

void UIWidget::setTextAutoResize(bool autoResize)
{
    if (hasProp(PropTextHorizontalAutoResize) == autoResize && hasProp(PropTextVerticalAutoResize) == autoResize)
        return;
    setProp(PropTextHorizontalAutoResize | PropTextVerticalAutoResize, autoResize);
    updateText();
}

void UIWidget::setTextHorizontalAutoResize(bool autoResize)
{
    if (hasProp(PropTextHorizontalAutoResize) == autoResize)
        return;
    setProp(PropTextHorizontalAutoResize, autoResize);
    updateText();
}

void UIWidget::setTextVerticalAutoResize(bool autoResize)
{
    if (hasProp(PropTextVerticalAutoResize) == autoResize)
        return;
    setProp(PropTextVerticalAutoResize, autoResize);
    updateText();
}

void UIWidget::setFontScale(float scale)
{
    lookChanged();
    m_fontScale = scale;
    m_textCachedRect = Rect();
    updateText();
}

void UIWidget::setTextOverflowLength(uint16_t length)
{
    m_textOverflowLength = length;
    updateText();
}

void UIWidget::setTextOverflowCharacter(const std::string& text)
{
    m_textOverflowCharacter = text;
    updateText();
}

void UIWidget::setColor(const Color& color)
{
    lookChanged();
    if (color == m_color)
        return;
    recolorDefaultTextSpans(color);
    m_color = color;
    uirepaint::request();
}

void UIWidget::setOpacity(float opacity)
{
    lookChanged();
    // Not-a-number is no opacity at all: it draws as fully transparent.
    m_opacity = opacity >= 0.0f ? std::min(opacity, 1.0f) : 0.0f;
    uirepaint::request();
}

void UIWidget::setRotation(float degrees)
{
    lookChanged();
    m_rotation = degrees;
    uirepaint::request();
}
