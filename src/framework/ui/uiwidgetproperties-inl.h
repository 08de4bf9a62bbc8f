// UIWidget's inline bodies of its appearance properties: draw orders,
// borders, background, icon, image, text placement and colour (declared in
// uiwidget.h).

#pragma once

#include "uiwidget.h"

inline void UIWidget::setX(int x) { move(x, m_rect.top()); }
inline void UIWidget::setY(int y) { move(m_rect.left(), y); }
inline void UIWidget::setPosition(const Point& position) { move(position.x, position.y); }
inline void UIWidget::setWidth(const std::string& length) { setCssDimension(true, length); }
inline void UIWidget::setHeight(const std::string& length) { setCssDimension(false, length); }
inline bool UIWidget::isMarginTopAuto() const { return m_autoMargin.top != 0; }
inline bool UIWidget::isMarginRightAuto() const { return m_autoMargin.right != 0; }
inline bool UIWidget::isMarginBottomAuto() const { return m_autoMargin.bottom != 0; }
inline bool UIWidget::isMarginLeftAuto() const { return m_autoMargin.left != 0; }
inline uint8_t UIWidget::getBackgroundDrawOrder() const { return m_drawOrders[0]; }
inline uint8_t UIWidget::getBorderDrawOrder() const { return m_drawOrders[1]; }
inline uint8_t UIWidget::getIconDrawOrder() const { return m_drawOrders[2]; }
inline uint8_t UIWidget::getImageDrawOrder() const { return m_drawOrders[3]; }
inline uint8_t UIWidget::getTextDrawOrder() const { return m_drawOrders[4]; }
inline int UIWidget::getBorderTopWidth() const { return m_borderWidth.top; }
inline int UIWidget::getBorderRightWidth() const { return m_borderWidth.right; }
inline int UIWidget::getBorderBottomWidth() const { return m_borderWidth.bottom; }
inline int UIWidget::getBorderLeftWidth() const { return m_borderWidth.left; }
inline const Color& UIWidget::getBorderTopColor() const { return m_borderColors[0]; }
inline const Color& UIWidget::getBorderRightColor() const { return m_borderColors[1]; }
inline const Color& UIWidget::getBorderBottomColor() const { return m_borderColors[2]; }
inline const Color& UIWidget::getBorderLeftColor() const { return m_borderColors[3]; }
inline const Color& UIWidget::getBackgroundColor() const { return m_backgroundColor; }
inline const Rect& UIWidget::getBackgroundRect() const { return m_backgroundRect; }
inline const Color& UIWidget::getIconColor() const { return m_iconColor; }
inline const Point& UIWidget::getIconOffset() const { return m_iconOffset; }
inline const Rect& UIWidget::getIconRect() const { return m_iconRect; }
inline const Rect& UIWidget::getIconClip() const { return m_iconClip; }
inline Fw::AlignmentFlag UIWidget::getIconAlign() const { return m_iconAlign; }
inline void UIWidget::setImageSmooth(bool smooth) { setProp(PropImageSmooth, smooth); }
inline void UIWidget::setImageAutoResize(bool autoResize) { setProp(PropImageAutoResize, autoResize); }
inline void UIWidget::setImageIndividualAnimation(bool individual) { setProp(PropImageIndividualAnimation, individual); }
inline const Rect& UIWidget::getImageClip() const { return m_imageClip; }
inline const Rect& UIWidget::getImageRect() const { return m_imageRect; }
inline const Color& UIWidget::getImageColor() const { return m_imageColor; }
inline const Rect& UIWidget::getImageCachedRect() const { return m_imageCachedRect; }
inline void UIWidget::setImageCachedRect(const Rect& rect) { m_imageCachedRect = rect; }
inline int UIWidget::getImageBorderTop() const { return m_imageBorder.top; }
inline int UIWidget::getImageBorderRight() const { return m_imageBorder.right; }
inline int UIWidget::getImageBorderBottom() const { return m_imageBorder.bottom; }
inline int UIWidget::getImageBorderLeft() const { return m_imageBorder.left; }
inline bool UIWidget::isImageBordered() const { return hasProp(PropImageBordered); }
inline bool UIWidget::isImageFixedRatio() const { return hasProp(PropImageFixedRatio); }
inline bool UIWidget::isImageRepeated() const { return hasProp(PropImageRepeated); }
inline bool UIWidget::isImageSmooth() const { return hasProp(PropImageSmooth); }
inline bool UIWidget::isImageAutoResize() const { return hasProp(PropImageAutoResize); }
inline bool UIWidget::isImageIndividualAnimation() const { return hasProp(PropImageIndividualAnimation); }
inline const Point& UIWidget::getTextOffset() const { return m_textOffset; }
inline bool UIWidget::isTextWrap() const { return hasProp(PropTextWrap); }
inline bool UIWidget::isTextHorizontalAutoResize() const { return hasProp(PropTextHorizontalAutoResize); }
inline bool UIWidget::isTextVerticalAutoResize() const { return hasProp(PropTextVerticalAutoResize); }
inline float UIWidget::getFontScale() const { return m_fontScale; }
inline uint16_t UIWidget::getTextOverflowLength() const { return m_textOverflowLength; }
inline const std::string& UIWidget::getTextOverflowCharacter() const { return m_textOverflowCharacter; }
inline const Color& UIWidget::getColor() const { return m_color; }
inline float UIWidget::getOpacity() const { return m_opacity; }
inline float UIWidget::getRotation() const { return m_rotation; }
