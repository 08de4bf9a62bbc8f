// UIWidget's inline bodies of its text: the text, the font, the laid-out
// text state and the text event listeners (declared in uiwidget.h).

#pragma once

#include "uiwidget.h"

inline bool UIWidget::isTextEdit() const { return false; }
inline void UIWidget::clearText() { setText({}); }
inline const std::string& UIWidget::getText() const { return m_text; }
inline const std::string& UIWidget::getDrawText() const { return m_drawText; }
inline const Size& UIWidget::getTextSize() const { return m_textSize; }
inline const BitmapFontPtr& UIWidget::getFontPtr() const { return m_font; }
inline int UIWidget::getStrokeWidth() const { return m_strokeWidth; }
inline const Color& UIWidget::getStrokeColor() const { return m_strokeColor; }
inline const std::string& UIWidget::getTTFFile() const { return m_ttfFile; }
inline int UIWidget::getTTFSize() const { return m_ttfSize; }
inline void UIWidget::setTextOnlyUpperCase(bool upperCase) { setProp(PropTextOnlyUpperCase, upperCase); }
inline bool UIWidget::isTextOnlyUpperCase() const { return hasProp(PropTextOnlyUpperCase); }
inline const Size& UIWidget::getNaturalTextSize() const { return m_naturalTextSize; }
inline TextLayoutOptions& UIWidget::getOwnTextLayoutOptions() { return m_textLayoutOptions; }
inline const std::vector<Point>& UIWidget::getGlyphPositions() const { return m_glyphsPositions; }
inline const std::vector<TextColorSpan>& UIWidget::getColorSpans() const { return m_colorSpans; }
inline const std::vector<TextColorSpan>& UIWidget::getDrawnColorSpans() const { return m_drawnColorSpans; }
inline const Color& UIWidget::getTextDefaultColor() const { return m_textDefaultColor; }
inline const std::vector<TextEvent>& UIWidget::getTextEvents() const { return m_textEvents; }
inline const std::vector<TextEventArea>& UIWidget::getTextEventAreas() const { return m_textEventAreas; }
inline const std::vector<Rect>& UIWidget::getGlyphRects() const { return m_glyphRects; }
inline const std::shared_ptr<CoordsBuffer>& UIWidget::getTextEventUnderline() const { return m_textEventUnderline; }
inline bool UIWidget::hasEventListener(uint8_t type) const { return (m_textEventListeners & type) != 0; }
inline void UIWidget::setFontObject(const BitmapFontPtr& font) { m_font = font; }
inline std::string& UIWidget::drawTextState() { return m_drawText; }
inline std::vector<Point>& UIWidget::glyphPositionsState() { return m_glyphsPositions; }
inline Size& UIWidget::textSizeState() { return m_textSize; }
inline std::vector<TextColorSpan>& UIWidget::drawnColorSpansState() { return m_drawnColorSpans; }
inline const std::shared_ptr<CoordsBuffer>& UIWidget::textCoordsState() const { return m_textCoords; }
inline std::vector<std::pair<Color, std::shared_ptr<CoordsBuffer>>>& UIWidget::coloredTextCoordsState() { return m_coloredTextCoords; }
