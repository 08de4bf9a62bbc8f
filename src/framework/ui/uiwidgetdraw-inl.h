// UIWidget's inline bodies of its drawing: shaders, the kept recording, the
// image and icon sources (declared in uiwidget.h).

#pragma once

#include "uiwidget.h"

inline const PainterShaderProgramPtr& UIWidget::getShader() const { return m_shader; }
inline const std::string& UIWidget::getShaderName() const { return m_shaderName; }
inline bool UIWidget::replaysDrawing() const { return true; }
inline UIDrawRecording* UIWidget::drawRecording() const { return m_drawRecording.get(); }
inline bool UIWidget::isDrawStale() const { return m_drawStale; }
inline const std::string& UIWidget::getImageSource() const { return m_imageSource; }
inline const TexturePtr& UIWidget::getImageTexture() const { return m_imageTexture; }
inline const TexturePtr& UIWidget::getIconTexture() const { return m_iconTexture; }
inline uint32_t UIWidget::getImageCoordsBuilds() const { return m_imageCoordsBuilds; }
inline bool UIWidget::hasShader() const { return m_shader != nullptr; }
