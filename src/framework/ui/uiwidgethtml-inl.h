// UIWidget's inline bodies of HTML documents: the node, the document and the
// CSS inputs of the HTML and flex placement (declared in uiwidget.h).

#pragma once

#include "uiwidget.h"

inline bool UIWidget::isOnHtml() const { return m_htmlNode != nullptr; }
inline const std::shared_ptr<HtmlNode>& UIWidget::getHtmlNode() const { return m_htmlNode; }

inline void UIWidget::setHtmlNode(std::shared_ptr<HtmlNode> node)
{
    lookChanged();
    m_htmlNode = std::move(node);
}

inline uint32_t UIWidget::getHtmlDocumentId() const { return m_htmlDocumentId; }
inline void UIWidget::setHtmlDocumentId(uint32_t id) { m_htmlDocumentId = id; }
inline std::string UIWidget::getHtmlId() const { return m_htmlId; }
inline void UIWidget::setHtmlId(std::string id) { m_htmlId = std::move(id); }
inline bool UIWidget::isHtmlFlow() const { return m_htmlFlow; }
inline bool UIWidget::isFlexLayoutRunning() const { return m_flexLayoutRunning; }
inline void UIWidget::setFlexLayoutRunning(bool running) { m_flexLayoutRunning = running; }
inline const Size& UIWidget::getHtmlTextSize() const { return m_htmlTextSize; }
inline void UIWidget::setHtmlTextSize(const Size& size) { m_htmlTextSize = size; }
inline Fw::AlignmentFlag UIWidget::getPlacement() const { return m_placement; }
inline UIWidgetPtr UIWidget::prepend(const std::string& html) { return insert(1, html); }
inline Css::DisplayType UIWidget::getDisplay() const { return m_display; }
inline Css::OverflowMode UIWidget::getOverflow() const { return m_overflow; }
inline Css::PositionType UIWidget::getPositionType() const { return m_positionType; }
inline uint8_t UIWidget::getFloat() const { return m_css.floatKind; }
inline uint8_t UIWidget::getClear() const { return m_css.clear; }
inline uint8_t UIWidget::getJustifyItems() const { return m_css.justifyItems; }
inline uint8_t UIWidget::getFlexDirection() const { return m_css.direction; }
inline uint8_t UIWidget::getFlexWrap() const { return m_css.wrap; }
inline uint8_t UIWidget::getJustifyContent() const { return m_css.justifyContent; }
inline uint8_t UIWidget::getAlignItems() const { return m_css.alignItems; }
inline uint8_t UIWidget::getAlignContent() const { return m_css.alignContent; }
inline int UIWidget::getRowGap() const { return m_css.rowGap; }
inline int UIWidget::getColumnGap() const { return m_css.columnGap; }
inline int UIWidget::getOrder() const { return m_css.order; }
inline float UIWidget::getFlexGrow() const { return m_css.grow; }
inline float UIWidget::getFlexShrink() const { return m_css.shrink; }
inline const Css::FlexBasis& UIWidget::getFlexBasis() const { return m_css.basis; }
inline uint8_t UIWidget::getAlignSelf() const { return m_css.alignSelf; }
inline const Css::Length& UIWidget::getCssWidth() const { return m_cssWidth; }
inline const Css::Length& UIWidget::getCssHeight() const { return m_cssHeight; }
inline const Css::Length& UIWidget::getCssLineHeight() const { return m_cssLineHeight; }
inline const Css::Length& UIWidget::getCssOffset(Css::Edge edge) const { return m_cssOffsets[edge]; }
inline void UIWidget::setCssLength(bool width, const Css::Length& length) { (width ? m_cssWidth : m_cssHeight) = length; }
