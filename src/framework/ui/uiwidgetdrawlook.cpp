// The widget's look as its drawing reads it (see UIDrawLook).

#include "uiwidget.h"

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/coordsbuffer.h>

#include "uidrawlook.h"

void UIWidget::captureDrawLook(UIDrawLook& look) const
{
    look.rect = m_rect;
    look.padding[0] = m_padding.top;
    look.padding[1] = m_padding.right;
    look.padding[2] = m_padding.bottom;
    look.padding[3] = m_padding.left;
    look.props = m_props;
    look.clipping = isClipping();
    look.rotation = m_rotation;
    look.overflow = static_cast<uint8_t>(m_overflow);
    look.shader = m_shader.get();
    for (size_t i = 0; i < 5; ++i)
        look.drawOrders[i] = m_drawOrders[i];

    look.backgroundColor = m_backgroundColor;
    look.backgroundRect = m_backgroundRect;
    look.borderWidth[0] = m_borderWidth.top;
    look.borderWidth[1] = m_borderWidth.right;
    look.borderWidth[2] = m_borderWidth.bottom;
    look.borderWidth[3] = m_borderWidth.left;
    for (size_t i = 0; i < 4; ++i)
        look.borderColors[i] = m_borderColors[i];

    look.imageTexture = m_imageTexture.get();
    look.imageCoords = m_imageCoords.get();
    look.imageCachedRect = m_imageCachedRect;
    look.imageClip = m_imageClip;
    look.imageRect = m_imageRect;
    look.imageBorder[0] = m_imageBorder.top;
    look.imageBorder[1] = m_imageBorder.right;
    look.imageBorder[2] = m_imageBorder.bottom;
    look.imageBorder[3] = m_imageBorder.left;
    look.imageColor = m_imageColor;

    look.iconTexture = m_iconTexture.get();
    look.iconRect = m_iconRect;
    look.iconClip = m_iconClip;
    look.iconOffset = m_iconOffset;
    look.iconAlign = static_cast<int>(m_iconAlign);
    look.iconColor = m_iconColor;

    look.drawText = m_drawText;
    look.font = m_font.get();
    look.fontTexture = m_font ? m_font->getTexture().get() : nullptr;
    look.color = m_color;
    look.textCachedRect = m_textCachedRect;
    look.textOffset = m_textOffset;
    look.textSize = m_textSize;
    look.textAlign = static_cast<int>(m_textAlign);
    look.fontScale = m_fontScale;
    look.drawnColorSpans = m_drawnColorSpans;
    look.coloredTextBuffers = m_coloredTextCoords.size();
    look.textCoords = m_textCoords.get();
    look.underline = m_textEventUnderline.get();
    look.underlineVertices = m_textEventUnderline ? m_textEventUnderline->getVertexCount() : 0;
}
